#ifndef GR_TEXTURE_H
#define GR_TEXTURE_H

#include <gr/BaseTexture.h>
#include <gr/Rect.h>
#include <lang/String.h>

namespace gr
{

/**
 * A two-dimensional texture with optional mip levels. Level i of a texture
 * of w x h pixels is max(1, w >> i) x max(1, h >> i).
 */
class Texture : public BaseTexture
{
public:
    Texture() : BaseTexture(CLASSID_TEXTURE) {}
    ~Texture() override;

    /**
     * Writes a w x h block of pixels in format fmt, rows pitch bytes apart,
     * at (x, y) of mip level level.
     */
    virtual void blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
                     const void* palette, const SurfaceFormat& paletteFormat) = 0;

    virtual void clear() = 0;

    /** (0, 0, width(), height()). */
    virtual Rect rect() const = 0;

    virtual void getData(void** data, int* pitch) const = 0;

    /** The name the texture was given, for messages; empty until setName. */
    virtual lang::String getName() const = 0;
    virtual void setName(const lang::String& name) = 0;
};

} // namespace gr

#endif
