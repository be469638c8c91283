#ifndef GR_OGLES_EGL_TEXTURE_H
#define GR_OGLES_EGL_TEXTURE_H

#include <atomic>

#include <GLES/gl.h>
#include <gr/Texture.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <cstdint>

namespace gr
{

class EGL_Palette;
class EGL_TextureOwner;

/** One recorded upload of a texture, replayed when the texture is rebuilt. */
class ShadowingSurfaceData : public lang::Object
{
public:

    int x = 0;
    int y = 0;
    /** A copy of the format's memory size for w x h. */
    lang::Array<uint8_t> data;
    int pitch = 0;
    int level = 0;
    int w = 0;
    int h = 0;
    SurfaceFormat format;
    SurfaceFormat paletteFormat;
};

/**
 * An OpenGL ES 2-D texture, and for render targets (flag IS_RENDER_TARGET)
 * a framebuffer with a 16-bit depth buffer drawing into its level 0. A new
 * render target is cleared to magenta (scissor test off for the clear) and
 * leaves the owner's current framebuffer bound.
 *
 * A texture has mipLevels + 1 levels, level i being max(1, w >> i) x
 * max(1, h >> i); mipLevels is at most the full chain, floor(log2(max(w,
 * h))), and the full chain selects GL_LINEAR_MIPMAP_NEAREST minification.
 * Uncompressed levels are allocated at construction and filled by blt;
 * each level of a compressed format is created by its blt.
 *
 * Construction throws gr::GraphicsException, before any OpenGL object is
 * made, when a side exceeds the device's GL_MAX_TEXTURE_SIZE or the
 * engine's own limit MAX_TEXTURE_SIDE (whichever is smaller), or when the
 * format is PVRTC or ETC1 and the OpenGL extension list does not name the
 * matching extension. Formats with no OpenGL mapping (getGLFormat) are a
 * programming error: the context converts every format it is asked for
 * into one that maps.
 *
 * Textures bind through the state cache (EGL_State) on unit 0 and leave
 * unit 0 unbound. The owner is the context that made the texture (null
 * for a texture nothing lists); the destructor removes the texture from
 * it. Main thread only, with the texture's OpenGL context current.
 */
class EGL_Texture : public Texture
{
public:
    /**
     * Counts every change of any texture's pixels or storage (allocation,
     * upload, clearing, deletion): a frame may be taken as unchanged only
     * while this count is.
     */
    static unsigned changeCount();

    enum Flags
    {
        /** Textures read from files carry this bit; nothing tests it. */
        FROM_FILE = 2,
        IS_RENDER_TARGET = 8
    };

    /**
     * Sides above this are refused even where OpenGL allows more: a 4096 x
     * 4096 texture of 32-bit pixels is 64 MiB already, and sizes from files
     * must not make the driver allocate gigabytes.
     */
    static constexpr int MAX_TEXTURE_SIDE = 4096;

    EGL_Texture(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format,
                EGL_Palette* palette, int flags);
    ~EGL_Texture() override;

    EGL_Texture(const EGL_Texture&) = delete;
    EGL_Texture& operator=(const EGL_Texture&) = delete;

    /** Makes the OpenGL objects (deleting any earlier ones first). */
    void allocate(EGL_TextureOwner* owner, int w, int h, int mipLevels, const SurfaceFormat& format,
                  EGL_Palette* palette, int flags);

    /** Deletes the OpenGL objects that exist. */
    void deallocate();

    /**
     * Rebuilds the texture after deallocate: allocates it again with the
     * remembered arguments and replays the recorded uploads in order
     * (recorded only while the owner has texture shadowing on).
     */
    void restore();

    void lock(LockType type) override;
    void unlock() override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    SurfaceFormat format() const override { return m_format; }
    Rect rect() const override { return Rect(0, 0, m_width, m_height); }
    lang::String getName() const override { return m_name; }
    void setName(const lang::String& name) override { m_name = name; }

    /**
     * Uploads a w x h block (rows tightly packed; pitch only checked) at
     * (x, y) of a level, in the texture's own format. Compressed levels are
     * created whole by their upload; x and y play no part there.
     */
    void blt(int x, int y, const void* data, int pitch, int level, int w, int h, const SurfaceFormat& fmt,
             const void* palette, const SurfaceFormat& paletteFormat) override;

    /** Not implemented: stops the program. */
    void clear() override;
    /** Not implemented: stops the program. */
    void getData(void** data, int* pitch) const override;

    /** The OpenGL texture name (0 while deallocated). */
    GLuint textureName() const { return m_textureName; }
    /** The framebuffer of a render target, else 0. */
    GLuint framebufferName() const { return m_framebufferName; }
    /** The depth renderbuffer of a render target, else 0. */
    GLuint depthBufferName() const { return m_depthBufferName; }
    int mipLevels() const { return m_allocMipLevels; }
    int flags() const { return m_allocFlags; }
    bool isRenderTarget() const { return (m_allocFlags & IS_RENDER_TARGET) != 0; }
    /** The recorded uploads. */
    const lang::Array<lang::Ptr<ShadowingSurfaceData>>& shadowCopies() const { return m_shadowCopies; }

    /**
     * The OpenGL format and type of a pixel format (type 0 for compressed
     * formats, whose format is the internal one); false when it has none.
     */
    static bool getGLFormat(const SurfaceFormat& format, GLenum* glFormat, GLenum* glType);

    /** floor(log2(max(w, h))): how often the larger side halves before it reaches 1. */
    static int fullMipCount(int w, int h);

private:
    GLuint m_textureName;
    GLuint m_framebufferName;
    GLuint m_depthBufferName;
    int m_width;
    int m_height;
    SurfaceFormat m_format;
    lang::String m_name;
    EGL_TextureOwner* m_owner;
    int m_allocWidth;
    int m_allocHeight;
    int m_allocMipLevels;
    SurfaceFormat m_allocFormat;
    EGL_Palette* m_allocPalette;
    int m_allocFlags;
    lang::Array<lang::Ptr<ShadowingSurfaceData>> m_shadowCopies;
    bool m_restoring;

    void createRenderTarget(int w, int h);

private:
    static std::atomic<unsigned> s_changes;
};

} // namespace gr

#endif
