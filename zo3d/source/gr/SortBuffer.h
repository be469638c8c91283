#ifndef GR_SORTBUFFER_H
#define GR_SORTBUFFER_H

#include <lang/Array.h>

#include <cmath>
#include <cstdint>

namespace gr
{

/**
 * Scratch memory of the triangle sorts: one byte array holding a distance
 * array (floats, at the start) followed by a triangle-index array (16-bit).
 * The OpenGL ES context owns one and lends it to the primitives it draws.
 */
class SortBuffer
{
public:
    SortBuffer() : m_distances(nullptr), m_indices(nullptr) {}

    SortBuffer(const SortBuffer&) = delete;
    SortBuffer& operator=(const SortBuffer&) = delete;

    /**
     * Sizes the buffer for distanceCount floats followed by indexCount 16-bit
     * values and points the two views at them. Bytes beyond the previous size
     * are zeroed; the capacity never shrinks.
     */
    void reset(int indexCount, int distanceCount);

    float* distances() { return m_distances; }
    uint16_t* indices() { return m_indices; }

    /** Bytes in use since the last reset. */
    int size() const { return m_buf.size(); }

private:
    lang::Array<uint8_t> m_buf;
    float* m_distances;
    uint16_t* m_indices;
};

/**
 * Orders triangle numbers by their distances, larger first. A NaN distance
 * counts as larger than every number, so the order stays strict and weak.
 */
class SortGreater
{
public:
    explicit SortGreater(const float* distances) : m_distances(distances) {}
    bool operator()(uint16_t a, uint16_t b) const { return key(m_distances[a]) > key(m_distances[b]); }

    static float key(float d) { return std::isnan(d) ? INFINITY : d; }

private:
    const float* m_distances;
};

/** Orders triangle numbers by their distances, smaller first; NaN counts as the largest. */
class SortLess
{
public:
    explicit SortLess(const float* distances) : m_distances(distances) {}
    bool operator()(uint16_t a, uint16_t b) const
    {
        return SortGreater::key(m_distances[a]) < SortGreater::key(m_distances[b]);
    }

private:
    const float* m_distances;
};

} // namespace gr

#endif
