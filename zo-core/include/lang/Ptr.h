#ifndef LANG_PTR_H
#define LANG_PTR_H

#include <lang/Object.h>

namespace lang
{

/**
 * Counted pointer to a class derived from lang::Object.
 *
 * Taking an object (construction, copy, assignment) adds a reference;
 * releasing (reset, reassignment, destruction) gives it back and deletes the
 * object through its virtual destructor when the count reaches 0. Assignment
 * takes the new object before releasing the old one, so self-assignment is
 * safe. A null pointer is allowed.
 */
template <class T>
class Ptr
{
public:
    Ptr() : m_obj(nullptr) {}
    Ptr(T* obj) : m_obj(obj) { if (m_obj) m_obj->addReference(); }
    Ptr(const Ptr& other) : m_obj(other.m_obj) { if (m_obj) m_obj->addReference(); }
    template <class U>
    Ptr(const Ptr<U>& other) : m_obj(other.ptr()) { if (m_obj) m_obj->addReference(); }

    ~Ptr() { if (m_obj) m_obj->release(); }

    Ptr& operator=(const Ptr& other) { set(other.m_obj); return *this; }
    template <class U>
    Ptr& operator=(const Ptr<U>& other) { set(other.ptr()); return *this; }
    Ptr& operator=(T* obj) { set(obj); return *this; }

    /** Releases the object (if any) and becomes null. */
    void reset() { set(nullptr); }

    T* ptr() const { return m_obj; }
    T* get() const { return m_obj; }
    T* operator->() const { ZO_ASSERT(m_obj != nullptr); return m_obj; }
    T& operator*() const { ZO_ASSERT(m_obj != nullptr); return *m_obj; }
    operator T*() const { return m_obj; }

private:
    T* m_obj;

    void set(T* obj)
    {
        if (obj)
            obj->addReference();
        T* old = m_obj;
        m_obj = obj;
        if (old)
            old->release();
    }
};

} // namespace lang

#endif
