#ifndef GR_OGLES_EGL_TEXTUREOWNER_H
#define GR_OGLES_EGL_TEXTUREOWNER_H

#include <gr/SurfaceFormat.h>

namespace math
{
class float2;
}

namespace gr
{

class Image;
class Palette;
class Texture;

/**
 * What OpenGL ES textures and images need of the context that creates
 * them. The OpenGL ES context implements it (its createTexture serves both
 * this interface and gr::Context) and passes itself to every texture and
 * image it makes; it must outlive them. Tests implement it directly.
 */
class EGL_TextureOwner
{
public:
    virtual ~EGL_TextureOwner();

    /** Forgets every occurrence of a texture that is being destroyed. */
    virtual void removeTexture(Texture* texture) = 0;

    /** Whether textures record their uploads so that they can be rebuilt (off in this program). */
    virtual bool textureShadowingEnabled() const = 0;

    /** Creates a texture; images make theirs through it. */
    virtual Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette,
                                   int flags) = 0;

    /**
     * Called first by an image's destructor: drawing batched with the image
     * as its batch image is flushed, since the image's texture goes next.
     */
    virtual void releaseImage(Image* image) = 0;

    /**
     * Draws the screen rectangle at (x, y) of size w x h with an image, under
     * the owner's two-dimensional render state; uv holds the texture
     * coordinates of the top left, top right, bottom left and bottom right
     * corners. Images draw through the owner that made them.
     */
    virtual void drawImage2D(Image* image, float x, float y, float w, float h, const math::float2* uv) = 0;

    /**
     * The framebuffer drawing goes to: the current render target's, else the
     * back buffer's. A render target binds it again once its own framebuffer
     * is set up.
     */
    virtual unsigned int currentFramebuffer() const = 0;
};

} // namespace gr

#endif
