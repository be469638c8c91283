#include <gr/SortBuffer.h>

#include <lang/assert.h>

namespace gr
{

void SortBuffer::reset(int indexCount, int distanceCount)
{
    ZO_ASSERT(indexCount >= 0 && distanceCount >= 0);
    const int distanceBytes = distanceCount * static_cast<int>(sizeof(float));
    m_buf.resize(distanceBytes + indexCount * static_cast<int>(sizeof(uint16_t)));
    // The array's storage comes from new[], aligned for any fundamental type,
    // and the distances fill whole 4-byte words before the indices start.
    uint8_t* base = m_buf.data();
    m_distances = reinterpret_cast<float*>(base);
    m_indices = base ? reinterpret_cast<uint16_t*>(base + distanceBytes) : nullptr;
}

} // namespace gr
