/*
 * Creates, fills, rebuilds and deletes OpenGL ES textures and the framebuffer of render-target
 * textures. allocate checks the size and format, makes the texture name and its empty levels, and
 * adds a framebuffer with a depth buffer when asked; blt uploads pixels and can record each
 * upload, which restore replays after allocating again. Every bind goes through the EGL_State
 * cache on unit 0 and ends with unit 0 unbound. Each call that changes storage or pixels bumps one
 * shared counter, which changeCount reads.
 */
#include <gr/ogles/EGL_Texture.h>

#include <gr/GraphicsException.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_Palette.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_TextureOwner.h>
#include <gr/ogles/GLCheck.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <GLES/glext.h>

#include <cstring>

namespace gr
{

namespace
{

/** The extension a compressed format needs, or null. */
const char* requiredExtension(const SurfaceFormat& format)
{
    // PVRTC formats of either bit depth share one extension; uncompressed formats need none.
    switch (format.type())
    {
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:
        return "GL_IMG_texture_compression_pvrtc";
    case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
        return "GL_OES_compressed_ETC1_RGB8_texture";
    default:
        return nullptr;
    }
}

/** The OpenGL format and type of a format the texture must be able to hold. */
void glFormatOf(const SurfaceFormat& format, GLenum* glFormat, GLenum* glType)
{
    // On an unmapped format this prints the format's name and then stops the program, leaving the
    // outputs as the caller set them.
    if (!EGL_Texture::getGLFormat(format, glFormat, glType))
    {
        lang::Debug::printf("Trying to create texture with undefined color format: %s\n", format.toString());
        ZO_ASSERT(!"Undefined color format!");
    }
}

void bindOnUnit0(GLuint name)
{
    // Through the cache, so glActiveTexture and glBindTexture reach OpenGL only when the unit or
    // the binding changes.
    EGL_State::activeTexture(GL_TEXTURE0);
    EGL_State::bindTexture(GL_TEXTURE_2D, name);
}

} // namespace

EGL_Texture::EGL_Texture(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format,
                         EGL_Palette* palette, int flags)
    : m_textureName(0), m_framebufferName(0), m_depthBufferName(0), m_width(w), m_height(h), m_format(format),
      m_owner(owner), m_allocWidth(w), m_allocHeight(h), m_allocMipLevels(mipLevels), m_allocFormat(format),
      m_allocPalette(palette), m_allocFlags(flags), m_restoring(false)
{
    // The names are zeroed in the initializer list, so the deallocate that allocate starts with
    // finds nothing to delete.
    allocate(owner, w, h, mipLevels, format, palette, flags);
}

EGL_Texture::~EGL_Texture()
{
    // The owner forgets the texture before its OpenGL objects go, while the texture is still
    // whole.
    if (m_owner)
        m_owner->removeTexture(this);
    deallocate();
}

std::atomic<unsigned> EGL_Texture::s_changes{0};

unsigned EGL_Texture::changeCount()
{
    // Relaxed order is enough: callers compare two readings of the count and never order other
    // memory by it.
    return s_changes.load(std::memory_order_relaxed);
}

bool EGL_Texture::getGLFormat(const SurfaceFormat& format, GLenum* glFormat, GLenum* glType)
{
    GLenum f = 0;
    GLenum t = 0;
    switch (format.type())
    {
    case SurfaceFormat::SURFACE_R8G8B8:
    case SurfaceFormat::SURFACE_B8G8R8:
        // Both byte orders of 24-bit colour map to GL_RGB and both of 32-bit to GL_RGBA; the
        // channel order is not passed to OpenGL here.
        f = GL_RGB;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_A8R8G8B8:
    case SurfaceFormat::SURFACE_A8B8G8R8:
        f = GL_RGBA;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_R5G6B5:
        f = GL_RGB;
        t = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case SurfaceFormat::SURFACE_P8:
    case SurfaceFormat::SURFACE_L8:
        // Paletted pixels are uploaded as luminance bytes, the same as L8.
        f = GL_LUMINANCE;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_A8L8:
        f = GL_LUMINANCE_ALPHA;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_R4G4B4A4:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case SurfaceFormat::SURFACE_R5G5B5A1:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:
        // Compressed formats leave t at 0.
        f = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:
        f = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:
        f = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:
        f = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
        f = GL_ETC1_RGB8_OES;
        break;
    default:
        return false;
    }
    // Either output may be null when the caller needs only the return value.
    if (glFormat)
        *glFormat = f;
    if (glType)
        *glType = t;
    return true;
}

int EGL_Texture::fullMipCount(int w, int h)
{
    int larger = w > h ? w : h;
    int count = 0;
    // For 256 x 64 the larger side halves 8 times (128, 64, ..., 1), giving 8; for 300 it halves
    // 150, 75, 37, 18, 9, 4, 2, 1, also 8; for 1 x 1 the loop never runs, giving 0.
    while (larger > 1)
    {
        larger >>= 1;
        ++count;
    }
    return count;
}

void EGL_Texture::allocate(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format,
                           EGL_Palette* palette, int flags)
{
    // Counted even when the later checks throw.
    s_changes.fetch_add(1, std::memory_order_relaxed);
    deallocate();

    // The arguments are remembered before any check so that restore can repeat this exact call.
    m_owner = owner;
    m_allocWidth = w;
    m_allocHeight = h;
    m_allocMipLevels = mipLevels;
    m_allocFormat = format;
    m_allocPalette = palette;
    m_allocFlags = flags;

    ZO_ASSERT(w > 0 && h > 0);
    const int fullMips = fullMipCount(m_width, m_height);
    const int mipcount = mipLevels;
    ZO_ASSERT(mipcount >= 0 && mipcount <= fullMips);

    GLint deviceMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceMax);
    ZO_GL_CHECK();
    // The smaller of the two limits wins: a device reporting 2048 refuses a 4096-wide texture even
    // though MAX_TEXTURE_SIDE allows it.
    const int maxSize = deviceMax < MAX_TEXTURE_SIDE ? deviceMax : MAX_TEXTURE_SIDE;
    if (w > maxSize || h > maxSize)
        throw GraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", w,
                                             h, maxSize, maxSize));

    const EGL_Palette* pal = palette;
    ZO_ASSERT(0 == pal);
    const bool isRenderTarget = (flags & IS_RENDER_TARGET) != 0;
    if (isRenderTarget)
    {
        ZO_ASSERT(!(m_format.compressed() && isRenderTarget));
        ZO_ASSERT(!(mipcount > 1 && isRenderTarget));
    }

    GLenum glFormat = 0;
    GLenum glType = 0;
    glFormatOf(format, &glFormat, &glType);
    // Our own assets never use PVRTC, but a file may: refuse what the device cannot sample.
    const char* extension = requiredExtension(format);
    if (extension && !EGL_hasExtension(extension))
        throw GraphicsException(
            lang::Format("Texture format {0} is not supported by this device", lang::String(format.toString())));

    glGenTextures(1, &m_textureName);
    ZO_GL_CHECK();
    bindOnUnit0(m_textureName);

    // A mipmapping filter is chosen only for the full chain; with fewer levels the texture would
    // not be mipmap-complete in OpenGL and could not be sampled that way, so plain linear
    // filtering is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipLevels == fullMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    ZO_GL_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ZO_GL_CHECK();

    if (!format.compressed())
    {
        // Levels run 0 to mipLevels inclusive; each side halves and stops at 1, so level 7 of a
        // 256 x 64 texture is 2 x 1. Passing null data allocates storage without filling it.
        for (int level = 0; level <= mipLevels; ++level)
        {
            const int lw = (w >> level) > 1 ? (w >> level) : 1;
            const int lh = (h >> level) > 1 ? (h >> level) : 1;
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(glFormat), lw, lh, 0, glFormat, glType, nullptr);
            ZO_GL_CHECK();
        }
    }

    // The texture is still bound on unit 0 here, so the wrap settings createRenderTarget makes
    // apply to it.
    if (isRenderTarget)
        createRenderTarget(w, h);

    // Leaves unit 0 unbound, as every operation here does.
    bindOnUnit0(0);
}

void EGL_Texture::createRenderTarget(int w, int h)
{
    s_changes.fetch_add(1, std::memory_order_relaxed);
    const EGL_FramebufferFunctions& fb = EGL_framebufferFunctions();
    ZO_ASSERT(fb.ok);

    fb.genFramebuffers(1, &m_framebufferName);
    ZO_GL_CHECK();
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_framebufferName);
    ZO_GL_CHECK();
    fb.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_textureName, 0);
    ZO_GL_CHECK();

    fb.genRenderbuffers(1, &m_depthBufferName);
    ZO_GL_CHECK();
    fb.bindRenderbuffer(GL_RENDERBUFFER_OES, m_depthBufferName);
    ZO_GL_CHECK();
    fb.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, w, h);
    ZO_GL_CHECK();
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthBufferName);
    ZO_GL_CHECK();

    // The framebuffer is checked only after both the colour texture and the depth buffer are
    // attached.
    const GLenum status = fb.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    ZO_GL_CHECK();
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE_OES;
    ZO_ASSERT(complete);

    // Applies to the texture bound on unit 0 by allocate.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ZO_GL_CHECK();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ZO_GL_CHECK();

    // The whole target starts magenta, whatever scissor box the drawing
    // has set.
    const bool scissor = EGL_State::isEnabled(GL_SCISSOR_TEST);
    EGL_State::disable(GL_SCISSOR_TEST);
    // Depth writes must be on for glClear to clear the depth buffer; afterwards the cache holds
    // depth writes off and the clear colour magenta.
    EGL_State::depthMask(true);
    EGL_State::clearColor(1.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZO_GL_CHECK();
    EGL_State::depthMask(false);
    // Scissoring is turned back on only if it was on before, so the caller's scissor state is
    // unchanged.
    if (scissor)
        EGL_State::enable(GL_SCISSOR_TEST);

    fb.bindRenderbuffer(GL_RENDERBUFFER_OES, 0);
    ZO_GL_CHECK();
    // Drawing goes on where it went before the target was made.
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_owner ? m_owner->currentFramebuffer() : 0);
    ZO_GL_CHECK();
}

void EGL_Texture::deallocate()
{
    // Counted on every call, even when there is nothing to delete.
    s_changes.fetch_add(1, std::memory_order_relaxed);
    if (!m_textureName && !m_depthBufferName && !m_framebufferName)
        return;
    if (m_textureName)
    {
        // OpenGL unbinds a deleted texture from every unit; the cache must
        // forget it too, or a later texture given the same name would not
        // be bound.
        for (GLuint& bound : EGL_State::sm_current.m_boundTextures)
            if (bound == m_textureName)
                bound = 0;
        glDeleteTextures(1, &m_textureName);
        ZO_GL_CHECK();
        m_textureName = 0;
    }
    // The framebuffer entry points are looked up only when a render-target object exists.
    if (m_depthBufferName || m_framebufferName)
    {
        const EGL_FramebufferFunctions& fb = EGL_framebufferFunctions();
        ZO_ASSERT(fb.ok);
        if (m_depthBufferName)
        {
            fb.deleteRenderbuffers(1, &m_depthBufferName);
            ZO_GL_CHECK();
            m_depthBufferName = 0;
        }
        if (m_framebufferName)
        {
            fb.deleteFramebuffers(1, &m_framebufferName);
            ZO_GL_CHECK();
            m_framebufferName = 0;
        }
    }
    // glFinish returns only after OpenGL has carried out every earlier command, the deletions
    // included.
    glFinish();
    ZO_GL_CHECK();
}

void EGL_Texture::restore()
{
    allocate(m_owner, m_allocWidth, m_allocHeight, m_allocMipLevels, m_allocFormat, m_allocPalette, m_allocFlags);
    // Set during the replay so that blt does not record the replayed uploads a second time.
    m_restoring = true;
    for (const lang::Ptr<ShadowingSurfaceData>& copy : m_shadowCopies)
        blt(copy->x, copy->y, copy->data.data(), copy->pitch, copy->level, copy->w, copy->h, copy->format, nullptr,
            copy->paletteFormat);
    m_restoring = false;
}

void EGL_Texture::lock(LockType)
{
}

void EGL_Texture::unlock()
{
}

void EGL_Texture::blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
                      const void* palette, const SurfaceFormat& paletteFormat)
{
    s_changes.fetch_add(1, std::memory_order_relaxed);
    // The assertion texts name the conditions as written here.
    // clang-format off
    ZO_ASSERT(pitch*8 >= w*fmt.bitsPerPixel());
    ZO_ASSERT(x >= 0);
    ZO_ASSERT(y >= 0);
    ZO_ASSERT(w > 0);
    ZO_ASSERT(h > 0);
    ZO_ASSERT(x+w <= width());
    ZO_ASSERT(y+h <= height());
    // clang-format on
    const void* pal = palette;
    ZO_ASSERT(pal == 0);
    ZO_ASSERT(fmt == m_format);
    ZO_ASSERT(level >= 0 && level <= m_allocMipLevels);
    ZO_ASSERT(m_textureName != 0);

    // The byte count comes from the format, not from pitch: the upload reads exactly this many
    // bytes, and the recorded copy takes the same number.
    const int bytes = fmt.getMemoryUsage(w, h);
    // An upload is recorded only while the owner asks for shadowing, and not during a restore,
    // whose replayed uploads are already recorded.
    if (m_owner && m_owner->textureShadowingEnabled() && !m_restoring)
    {
        lang::Ptr<ShadowingSurfaceData> copy = new ShadowingSurfaceData;
        copy->x = x;
        copy->y = y;
        copy->data.resize(bytes);
        std::memcpy(copy->data.data(), data, static_cast<size_t>(bytes));
        copy->pitch = pitch;
        copy->level = level;
        copy->w = w;
        copy->h = h;
        copy->format = fmt;
        copy->paletteFormat = paletteFormat;
        m_shadowCopies.add(copy);
    }

    GLenum glFormat = 0;
    GLenum glType = 0;
    glFormatOf(m_format, &glFormat, &glType);

    bindOnUnit0(m_textureName);
    if (!fmt.compressed())
    {
        // Alignment 1 matches rows that are tightly packed, such as 3-byte RGB rows of odd width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        ZO_GL_CHECK();
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, glFormat, glType, data);
        ZO_GL_CHECK();
    }
    else
    {
        // A compressed upload replaces the whole level with a w x h image, so each level is
        // created by its own blt.
        glCompressedTexImage2D(GL_TEXTURE_2D, level, glFormat, w, h, 0, bytes, data);
        ZO_GL_CHECK();
    }
    // Unbinds unit 0 again, keeping the rule that textures leave it unbound.
    bindOnUnit0(0);
}

void EGL_Texture::clear()
{
    s_changes.fetch_add(1, std::memory_order_relaxed);
    ZO_ASSERT(!"Not implemented!");
}

void EGL_Texture::getData(void**, int*) const
{
    ZO_ASSERT(!"Not implemented!");
}

} // namespace gr
