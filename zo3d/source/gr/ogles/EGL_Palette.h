#ifndef GR_OGLES_EGL_PALETTE_H
#define GR_OGLES_EGL_PALETTE_H

#include <gr/Palette.h>

#include <cstdint>

namespace gr
{

/**
 * A palette kept in system memory only, each entry an SURFACE_A8R8G8B8
 * word (alpha in the top byte). Entries are undefined until written.
 *
 * A run that starts inside the palette but reaches past its last entry is
 * cut short at the last entry; a first entry outside the palette and a
 * negative count are programming errors.
 */
class EGL_Palette : public Palette
{
public:
    /** A palette of entries (1 or more) undefined colours. */
    explicit EGL_Palette(int entries);
    ~EGL_Palette() override;

    EGL_Palette(const EGL_Palette&) = delete;
    EGL_Palette& operator=(const EGL_Palette&) = delete;

    void lock(LockType type) override;
    void unlock() override;

    void setEntries(int first, const void* data, const SurfaceFormat& format, int count) override;
    void getEntries(int first, void* data, const SurfaceFormat& format, int count) override;
    int entries() const override { return m_entries; }

    /** The storage format, SURFACE_A8R8G8B8. */
    const SurfaceFormat& format() const { return m_format; }

private:
    uint8_t* m_data;
    int m_entries;
    SurfaceFormat m_format;

    /** count limited to the entries from first on, after checking the arguments. */
    int runLength(int first, int count, const SurfaceFormat& format) const;
};

} // namespace gr

#endif
