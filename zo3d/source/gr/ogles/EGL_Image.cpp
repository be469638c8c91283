/*
 * Backs an image with a texture whose sides are rounded up to powers of two, asked of the owner at
 * construction, while reporting the image's own size. Drawing turns a source rectangle in texture
 * pixels into four texture coordinates and hands them, with the screen rectangle, to the owner's
 * drawImage2D. blt writes straight into the texture. The destructor tells the owner releaseImage
 * before dropping its texture reference.
 */
#include <gr/ogles/EGL_Image.h>

#include <gr/GraphicsException.h>
#include <gr/ogles/EGL_TextureOwner.h>
#include <lang/Format.h>
#include <lang/assert.h>
#include <math/float2.h>

namespace gr
{

namespace
{

// The largest power of two an int holds; doubling it would overflow.
const int LARGEST_POWER_OF_TWO = 1 << 30;

} // namespace

// 100 gives 128, 128 gives 128, and 0 or a negative n gives 1. The bound keeps p from doubling
// past 2^30.
int EGL_Image::powerOfTwoAtLeast(int n)
{
    ZO_ASSERT(n <= LARGEST_POWER_OF_TWO);
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

EGL_Image::EGL_Image(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format,
                     Palette* palette)
    : m_owner(owner), m_width(w), m_height(h)
{
    ZO_ASSERT(owner != nullptr);
    if (w > LARGEST_POWER_OF_TWO || h > LARGEST_POWER_OF_TWO)
        throw GraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", w,
                                             h, LARGEST_POWER_OF_TWO, LARGEST_POWER_OF_TWO));
    m_texture = owner->createTexture(powerOfTwoAtLeast(w), powerOfTwoAtLeast(h), mipLevels, format, palette, 0);
    ZO_ASSERT(m_texture.get() != nullptr);
}

EGL_Image::~EGL_Image()
{
    m_owner->releaseImage(this);
    m_texture = nullptr;
}

SurfaceFormat EGL_Image::format() const
{
    return m_texture->format();
}

void EGL_Image::draw(Context*, float x, float y, int srcX, int srcY, int srcW, int srcH, float w, float h)
{
    const float tw = static_cast<float>(m_texture->width());
    const float th = static_cast<float>(m_texture->height());
    // Divides by the texture's size, not the image's: srcX + srcW = 100 on a 128 texture gives
    // right = 0.78125.
    const float left = static_cast<float>(srcX) / tw;
    const float top = static_cast<float>(srcY) / th;
    const float right = static_cast<float>(srcX + srcW) / tw;
    const float bottom = static_cast<float>(srcY + srcH) / th;
    const math::float2 uv[4] = {math::float2(left, top), math::float2(right, top), math::float2(left, bottom),
                                math::float2(right, bottom)};
    m_owner->drawImage2D(this, x, y, w, h, uv);
}

void EGL_Image::draw(Context*, float x, float y, float w, float h, const math::float2* uv)
{
    ZO_ASSERT(uv != nullptr);
    m_owner->drawImage2D(this, x, y, w, h, uv);
}

void EGL_Image::blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
                    const void* palette, const SurfaceFormat& paletteFormat)
{
    m_texture->blt(x, y, data, pitch, level, w, h, fmt, palette, paletteFormat);
}

void EGL_Image::clear()
{
    ZO_ASSERT(!"Not implemented!");
}

void EGL_Image::getData(void**, int*) const
{
    ZO_ASSERT(!"Not implemented!");
}

} // namespace gr
