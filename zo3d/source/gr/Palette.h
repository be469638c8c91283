#ifndef GR_PALETTE_H
#define GR_PALETTE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace gr
{

/**
 * The colour table of a palettised surface (SURFACE_P4 with 16 entries,
 * SURFACE_P8 with 256). Entries are written and read as runs of colours in
 * any non-palettised, uncompressed pixel format and converted on the way.
 */
class Palette : public ContextObject
{
public:
    Palette() : ContextObject(CLASSID_PALETTE) {}
    ~Palette() override;

    /** Converts count colours from format at data into the entries from entry first on. */
    virtual void setEntries(int first, const void* data, const SurfaceFormat& format, int count) = 0;

    /** Converts count entries from entry first on into data (from its start) in format. */
    virtual void getEntries(int first, void* data, const SurfaceFormat& format, int count) = 0;

    /** The number of entries. */
    virtual int entries() const = 0;
};

} // namespace gr

#endif
