#ifndef GR_OGLES_EGL_IMAGE_H
#define GR_OGLES_EGL_IMAGE_H

#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Ptr.h>

namespace gr
{

class EGL_TextureOwner;
class Palette;

/**
 * An image of any size held in the top left of one texture whose sides
 * are the next powers of two (an image of 100 x 50 has a 128 x 64
 * texture), made by the owner's createTexture at construction; width() and
 * height() are the image's own size.
 *
 * Both draw operations go through the owner that made the image (its
 * drawImage2D, the context's two-dimensional drawing); the context given
 * to draw is not read. Source rectangles are in pixels of the texture, so
 * texture coordinates are taken over the texture's size, not the image's.
 *
 * A side above 2^30 cannot be rounded to a power of two in an int and is
 * refused like any other oversized texture (gr::GraphicsException).
 */
class EGL_Image : public Image
{
public:
    EGL_Image(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette);
    ~EGL_Image() override;

    EGL_Image(const EGL_Image&) = delete;
    EGL_Image& operator=(const EGL_Image&) = delete;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    SurfaceFormat format() const override;
    Texture* getTexture() const override { return m_texture.get(); }

    /**
     * Draws the source rectangle (in texture pixels) into the screen
     * rectangle at (x, y) of size w x h.
     */
    void draw(Context* context, float x, float y, int srcX, int srcY, int srcW, int srcH, float w,
              float h) override;
    /** Draws the screen rectangle with the four texture coordinates of uv. */
    void draw(Context* context, float x, float y, float w, float h, const math::float2* uv) override;

    /** The texture's blt: image pixels live in the top left of the texture. */
    void blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
             const void* palette, const SurfaceFormat& paletteFormat) override;

    /** Not implemented: stops the program. */
    void clear() override;
    /** Not implemented: stops the program. */
    void getData(void** data, int* pitch) const override;

    EGL_TextureOwner* owner() const { return m_owner; }

    /** The smallest power of two not below n (1 for n <= 1); n at most 2^30. */
    static int powerOfTwoAtLeast(int n);

private:
    EGL_TextureOwner* m_owner;
    lang::Ptr<Texture> m_texture;
    int m_width;
    int m_height;
};

} // namespace gr

#endif
