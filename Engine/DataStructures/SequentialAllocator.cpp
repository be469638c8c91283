/*
 * Hands out aligned slices of a caller-owned byte array by moving an offset forward. AlignedOffset
 * rounds the offset up, GetFreeBytes measures from there, and Allocate moves the offset past the
 * new slice.
 */
#include <DataStructures/SequentialAllocator.h>

#include <lang/assert.h>

namespace gw
{

SequentialAllocator::SequentialAllocator(lang::Array<unsigned char>* buffer)
    : m_buffer(buffer)
    , m_offset(0)
{
}

void SequentialAllocator::SetBuffer(lang::Array<unsigned char>* buffer)
{
    m_buffer = buffer;
    m_offset = 0;
}

long long SequentialAllocator::AlignedOffset(int alignment) const
{
    ZO_ASSERT(alignment > 0 && (alignment & (alignment - 1)) == 0);
    // Computed in 64 bits so that nothing overflows near the int limit.
    const long long mask = alignment - 1;
    // Example: offset 13 with alignment 8 gives (13 + 7) & ~7 = 16.
    return (static_cast<long long>(m_offset) + mask) & ~mask;
}

int SequentialAllocator::GetFreeBytes(int alignment) const
{
    if (m_buffer == nullptr)
        return 0;
    const long long start = AlignedOffset(alignment);
    // An aligned start at or past the end leaves 0 free bytes.
    return start >= m_buffer->size() ? 0 : static_cast<int>(m_buffer->size() - start);
}

void* SequentialAllocator::Allocate(int size, int alignment)
{
    ZO_ASSERT(m_buffer != nullptr);
    ZO_ASSERT(size >= 0);
    const long long start = AlignedOffset(alignment);
    ZO_ASSERT(start + size <= m_buffer->size());

    // The padding skipped for alignment is lost until Reset.
    m_offset = static_cast<int>(start + size);
    return m_buffer->data() + start;
}

} // namespace gw
