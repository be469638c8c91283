#ifndef GW_DATASTRUCTURES_SEQUENTIALALLOCATOR_H
#define GW_DATASTRUCTURES_SEQUENTIALALLOCATOR_H

#include <lang/Array.h>

namespace gw
{

// Bump allocator over a byte array owned by the caller. Allocations are
// never freed one by one; Reset starts again from the beginning. The array
// is neither grown nor moved: its owner sizes it for everything allocated
// between two resets, and allocating past its end asserts.
class SequentialAllocator
{
public:
    explicit SequentialAllocator(lang::Array<unsigned char>* buffer = nullptr);

    // Uses another array, from its start.
    void SetBuffer(lang::Array<unsigned char>* buffer);
    void Reset() { m_offset = 0; }
    bool HasBuffer() const { return m_buffer != nullptr; }
    int GetOffset() const { return m_offset; }

    // The largest size that Allocate with this alignment can still give: 0
    // without an array.
    int GetFreeBytes(int alignment) const;

    // size bytes at the current offset rounded up to a multiple of alignment
    // (a power of two).
    void* Allocate(int size, int alignment);

private:
    lang::Array<unsigned char>* m_buffer;

    // The offset rounded up to a multiple of alignment (a power of two).
    long long AlignedOffset(int alignment) const;

    int m_offset;
};

} // namespace gw

#endif
