#ifndef GW_COUNTED_ARRAY_H
#define GW_COUNTED_ARRAY_H

#include <lang/assert.h>

namespace gw
{

// A fixed-capacity array over storage that someone else owns: capacity,
// count and a pointer to the elements. Appending is the caller's business
// (batches append without checks); readers that fill it from data check
// isFull() first.
template <class T>
struct CountedArray
{
    int capacity;
    int count;
    T* elements;

    CountedArray() : capacity(0), count(0), elements(nullptr) {}
    CountedArray(T* storage, int storageCapacity) : capacity(storageCapacity), count(0), elements(storage) {}

    bool isFull() const { return count >= capacity; }
    void clear() { count = 0; }

    // Appends a copy; appending to a full array is a programming error.
    void add(const T& element)
    {
        ZO_ASSERT(count < capacity);
        elements[count++] = element;
    }

    T& operator[](int index)
    {
        ZO_ASSERT(index >= 0 && index < count);
        return elements[index];
    }
    const T& operator[](int index) const
    {
        ZO_ASSERT(index >= 0 && index < count);
        return elements[index];
    }
};

// A CountedArray with inline room for N elements, pointing at it. Copies keep
// pointing at their own room.
template <class T, int N>
struct CountedArrayStorage : CountedArray<T>
{
    T storage[N];

    CountedArrayStorage() : CountedArray<T>(storage, N), storage() {}

    CountedArrayStorage(const CountedArrayStorage& other) : CountedArray<T>(storage, N), storage()
    {
        copyFrom(other);
    }

    CountedArrayStorage& operator=(const CountedArrayStorage& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }

private:
    void copyFrom(const CountedArrayStorage& other)
    {
        for (int i = 0; i < other.count; ++i)
            storage[i] = other.storage[i];
        this->count = other.count;
    }
};

} // namespace gw

#endif
