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

void* SequentialAllocator::Allocate(int size, int alignment)
{
    ZO_ASSERT(m_buffer != nullptr);
    ZO_ASSERT(size >= 0);
    ZO_ASSERT(alignment > 0 && (alignment & (alignment - 1)) == 0);

    // Computed in 64 bits so that nothing overflows near the int limit.
    const long long mask = alignment - 1;
    const long long start = (static_cast<long long>(m_offset) + mask) & ~mask;
    ZO_ASSERT(start + size <= m_buffer->size());

    m_offset = static_cast<int>(start + size);
    return m_buffer->data() + start;
}

} // namespace gw
