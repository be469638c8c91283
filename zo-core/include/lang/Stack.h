#ifndef LANG_STACK_H
#define LANG_STACK_H

#include <lang/Array.h>

namespace lang
{

/** Last-in first-out stack on a lang::Array. */
template <class T>
class Stack
{
public:
    void push(const T& item) { m_items.add(item); }

    /** Removes the top element; the stack must not be empty. */
    void pop()
    {
        ZO_ASSERT(!empty());
        m_items.remove(m_items.size() - 1);
    }

    T& top()
    {
        ZO_ASSERT(!empty());
        return m_items[m_items.size() - 1];
    }

    const T& top() const
    {
        ZO_ASSERT(!empty());
        return m_items[m_items.size() - 1];
    }

    bool empty() const { return m_items.size() == 0; }
    int size() const { return m_items.size(); }
    void clear() { m_items.clear(); }

    /** Element i from the bottom (0) up. */
    T& operator[](int index) { return m_items[index]; }
    const T& operator[](int index) const { return m_items[index]; }

private:
    Array<T> m_items;
};

} // namespace lang

#endif
