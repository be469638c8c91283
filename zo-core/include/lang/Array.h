#ifndef LANG_ARRAY_H
#define LANG_ARRAY_H

#include <lang/assert.h>

#include <new>

namespace lang
{

[[noreturn]] void throw_OutOfMemoryException();

/**
 * Growable array of values (data, size, capacity), copied by value with deep
 * copies of the elements.
 *
 * Storage holds `capacity` default-constructed elements; slots beyond the size
 * are always in their default state, so shortening the array releases what
 * the vacated elements held (string buffers, counted references).
 *
 * Growth: twice the old capacity, but at least enough elements to fill 32
 * bytes, and at least the requested count. Capacity never shrinks. A failed
 * allocation throws lang::OutOfMemoryException and keeps the old storage.
 */
template <class T>
class Array
{
public:
    Array() : m_data(nullptr), m_size(0), m_cap(0) {}

    explicit Array(int size) : m_data(nullptr), m_size(0), m_cap(0) { resize(size); }

    Array(const Array& other) : m_data(nullptr), m_size(0), m_cap(0) { *this = other; }

    ~Array() { delete[] m_data; }

    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        if (other.m_size > m_cap)
        {
            // Every old element is overwritten: the size was at most the old capacity.
            setNewCapacity(other.m_size);
            for (int i = 0; i < other.m_size; ++i)
                m_data[i] = other.m_data[i];
        }
        else
        {
            for (int i = 0; i < other.m_size; ++i)
                m_data[i] = other.m_data[i];
            for (int i = other.m_size; i < m_size; ++i)
                m_data[i] = T();
        }
        m_size = other.m_size;
        return *this;
    }

    T& operator[](int index)
    {
        ZO_ASSERT(index >= 0 && index < m_size);
        return m_data[index];
    }

    const T& operator[](int index) const
    {
        ZO_ASSERT(index >= 0 && index < m_size);
        return m_data[index];
    }

    int size() const { return m_size; }
    int capacity() const { return m_cap; }
    bool empty() const { return m_size == 0; }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    T& last()
    {
        ZO_ASSERT(m_size > 0);
        return m_data[m_size - 1];
    }

    const T& last() const
    {
        ZO_ASSERT(m_size > 0);
        return m_data[m_size - 1];
    }

    /** Appends a copy; the item may be an element of this array. */
    void add(const T& item)
    {
        if (m_size >= m_cap)
        {
            T copy(item);
            setNewCapacity(m_size + 1);
            m_data[m_size++] = copy;
        }
        else
        {
            m_data[m_size++] = item;
        }
    }

    /** Inserts a copy before index; the item may be an element of this array. */
    void add(int index, const T& item)
    {
        ZO_ASSERT(index >= 0 && index <= size());
        T copy(item);
        resize(m_size + 1);
        for (int i = m_size - 1; i > index; --i)
            m_data[i] = m_data[i - 1];
        m_data[index] = copy;
    }

    /** Replaces the elements [index, endindex) by count elements copied from items. */
    void add(int index, int endindex, const T* items, int count)
    {
        ZO_ASSERT(index >= 0 && index <= size());
        ZO_ASSERT(endindex >= 0 && endindex <= size());
        ZO_ASSERT(index <= endindex);
        ZO_ASSERT(count >= 0);
        const T* item = items;
        ZO_ASSERT(item != 0);

        // Copy the new elements first: they may come from this array.
        Array<T> copy;
        if (count > 0)
        {
            copy.setNewCapacity(count);
            for (int i = 0; i < count; ++i)
                copy.m_data[i] = items[i];
            copy.m_size = count;
        }

        const int removed = endindex - index;
        const int oldSize = m_size;
        const int newSize = oldSize - removed + count;
        if (count > removed)
        {
            resize(newSize);
            for (int i = oldSize - 1; i >= endindex; --i)
                m_data[i - removed + count] = m_data[i];
        }
        else if (count < removed)
        {
            for (int i = endindex; i < oldSize; ++i)
                m_data[i - removed + count] = m_data[i];
            resize(newSize);
        }
        for (int i = 0; i < count; ++i)
            m_data[index + i] = copy.m_data[i];
    }

    void remove(int index)
    {
        ZO_ASSERT(index >= 0 && index < size());
        for (int i = index + 1; i < m_size; ++i)
            m_data[i - 1] = m_data[i];
        m_data[--m_size] = T();
    }

    /** Removes the elements [begin, end). */
    void remove(int begin, int end)
    {
        ZO_ASSERT(begin >= 0 && begin <= end);
        ZO_ASSERT(end >= 0 && end <= m_size);
        const int count = end - begin;
        if (count == 0)
            return;
        for (int i = end; i < m_size; ++i)
            m_data[i - count] = m_data[i];
        for (int i = m_size - count; i < m_size; ++i)
            m_data[i] = T();
        m_size -= count;
    }

    void resize(int n, const T& fill = T())
    {
        ZO_ASSERT(n >= 0);
        if (n > m_cap)
        {
            T copy(fill); // fill may be an element of this array
            setNewCapacity(n);
            for (int i = m_size; i < n; ++i)
                m_data[i] = copy;
        }
        else
        {
            for (int i = m_size; i < n; ++i)
                m_data[i] = fill;
            for (int i = n; i < m_size; ++i)
                m_data[i] = T();
        }
        m_size = n;
    }

    /** Exchanges the contents (storage, size and capacity) of two arrays without copying elements. */
    void swap(Array& other)
    {
        T* data = m_data;
        m_data = other.m_data;
        other.m_data = data;
        const int size = m_size;
        m_size = other.m_size;
        other.m_size = size;
        const int cap = m_cap;
        m_cap = other.m_cap;
        other.m_cap = cap;
    }

    /** Empties the array; the storage stays. */
    void clear()
    {
        // Shortens only: through resize(0), g++ -O2 also sees the growing path.
        for (int i = 0; i < m_size; ++i)
            m_data[i] = T();
        m_size = 0;
    }

    /** Index of the first element equal to item, -1 when none. */
    int indexOf(const T& item) const
    {
        for (int i = 0; i < m_size; ++i)
        {
            if (m_data[i] == item)
                return i;
        }
        return -1;
    }

    /**
     * Grows the storage to hold at least n elements: twice the old capacity,
     * raised to fill at least 32 bytes, and at least n.
     */
    void setNewCapacity(int n)
    {
        int cap = m_cap * 2;
        if (static_cast<unsigned long>(cap) * sizeof(T) < 32u)
            cap = static_cast<int>((32u + sizeof(T) - 1) / sizeof(T));
        if (cap < n)
            cap = n;
        if (cap <= m_cap)
            return;

        T* data = new (std::nothrow) T[cap];
        if (!data)
            throw_OutOfMemoryException();
        const int count = m_size < cap ? m_size : cap;
        for (int i = 0; i < count; ++i)
        {
            data[i] = m_data[i];
            m_data[i] = T();
        }
        delete[] m_data;
        m_data = data;
        m_cap = cap;
    }

private:
    T* m_data;
    int m_size;
    int m_cap;
};

} // namespace lang

#endif
