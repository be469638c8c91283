#ifndef GR_IMAGE_H
#define GR_IMAGE_H

#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>

namespace math
{
class float2;
}

namespace gr
{

class Context;
class Texture;

/**
 * A picture drawn in two dimensions, whose pixels live in a texture.
 * Sizes and source rectangles are in pixels of the image.
 */
class Image : public ContextObject
{
public:
    Image() : ContextObject(CLASSID_IMAGE) {}

    /**
     * Draws the source rectangle (srcX, srcY, srcW, srcH), in pixels of the
     * image's texture, into the screen rectangle at (x, y) of size w x h.
     */
    virtual void draw(Context* context, float x, float y, int srcX, int srcY, int srcW, int srcH, float w,
                      float h) = 0;

    /**
     * Draws the screen rectangle at (x, y) of size w x h with four texture
     * coordinates: top left, top right, bottom left, bottom right.
     */
    virtual void draw(Context* context, float x, float y, float w, float h, const math::float2* uv) = 0;

    /** Writes a w x h block of pixels in format fmt at (x, y) of mip level level. */
    virtual void blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
                     const void* palette, const SurfaceFormat& paletteFormat) = 0;

    virtual void clear() = 0;

    /** The image's own size in pixels. */
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual SurfaceFormat format() const = 0;

    virtual void getData(void** data, int* pitch) const = 0;

    /** The texture that holds the pixels; null unless a subclass has one. */
    virtual Texture* getTexture() const;
};

} // namespace gr

#endif
