#ifndef GW_DATASTRUCTURES_QUEUE_H
#define GW_DATASTRUCTURES_QUEUE_H

#include <lang/assert.h>

namespace gw
{

// A first-in, first-out ring of at most Capacity values with inline storage:
// pushing never allocates. Pushing onto a full queue drops the oldest value,
// so the queue keeps the latest Capacity values (such as recent frame
// times).
template <class T>
struct Queue
{
    enum { Capacity = 200 };

    T items[Capacity] = {};
    int head = 0;   // index of the oldest value
    int count = 0;

    int Size() const { return count; }
    bool IsEmpty() const { return count == 0; }

    void Push(const T& value)
    {
        if (count == Capacity)
        {
            items[head] = value;
            head = (head + 1) % Capacity;
            return;
        }
        items[(head + count) % Capacity] = value;
        ++count;
    }

    // Removes and returns the oldest value; popping an empty queue is a
    // programming error.
    T Pop()
    {
        ZO_ASSERT(count > 0);
        const T value = items[head];
        head = (head + 1) % Capacity;
        --count;
        return value;
    }

    // The i-th value, oldest first.
    const T& operator[](int i) const
    {
        ZO_ASSERT(i >= 0 && i < count);
        return items[(head + i) % Capacity];
    }

    void Clear()
    {
        head = 0;
        count = 0;
    }
};

} // namespace gw

#endif
