/*
 * Holds palette entries as four-byte SURFACE_A8R8G8B8 words in a heap array and converts to and
 * from a caller's colour format through SurfaceFormat::copyPixels. In both directions the
 * destination's format does the copy. runLength checks the arguments and trims runs at the
 * palette's end; lock and unlock do nothing.
 */
#include <gr/ogles/EGL_Palette.h>

#include <lang/assert.h>

#include <cstddef>

namespace gr
{

EGL_Palette::EGL_Palette(int entries)
    : m_data(nullptr), m_entries(entries), m_format(SurfaceFormat::SURFACE_A8R8G8B8)
{
    // 2^24 entries would already be 64 MiB; the context makes 16 or 256.
    ZO_ASSERT(entries > 0 && entries <= (1 << 24));
    m_data = new uint8_t[static_cast<size_t>(entries) * 4];
}

EGL_Palette::~EGL_Palette()
{
    delete[] m_data;
}

void EGL_Palette::lock(LockType)
{
}

void EGL_Palette::unlock()
{
}

int EGL_Palette::runLength(int first, int count, const SurfaceFormat& format) const
{
    ZO_ASSERT(first >= 0 && first < entries());
    ZO_ASSERT(count >= 0);
    // Colours are given and taken as colours, never as palette indices.
    ZO_ASSERT(format.type() != SurfaceFormat::SURFACE_P4 && format.type() != SurfaceFormat::SURFACE_P8);
    // With 256 entries, first 250 and count 10, left is 6, so 6 entries are copied.
    const int left = m_entries - first;
    return count < left ? count : left;
}

void EGL_Palette::setEntries(int first, const void* data, const SurfaceFormat& format, int count)
{
    const int n = runLength(first, count, format);
    if (n == 0)
        return;
    // Neither side is indexed, so both palette-format arguments are empty and both palette
    // pointers are null.
    m_format.copyPixels(m_data + static_cast<size_t>(first) * 4, SurfaceFormat(), nullptr, format, data,
                        SurfaceFormat(), nullptr, n);
}

void EGL_Palette::getEntries(int first, void* data, const SurfaceFormat& format, int count)
{
    const int n = runLength(first, count, format);
    if (n == 0)
        return;
    format.copyPixels(data, SurfaceFormat(), nullptr, m_format, m_data + static_cast<size_t>(first) * 4,
                      SurfaceFormat(), nullptr, n);
}

} // namespace gr
