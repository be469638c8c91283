/*
 * Implements the OpenGL ES rendering context: logical screen size and orientation, the mapping of
 * viewports, scissors and projections into the framebuffer, frame presentation, and the creation
 * and loading of textures, images, shaders and primitives. Drawing goes through an
 * EGL_RenderBatcher that queues batches during a frame. Any call that is about to change OpenGL
 * state or the render target first calls flushBatcher, which draws the queue at once and marks the
 * frame as drawn outside the queue. present compares the queued frame with the last one and then
 * drops it, draws it only inside damaged boxes, or draws it whole, before calling the shell's
 * present callback. Loaders check a file's header with checkLoadable, create the target, then read
 * every mip level, and undo the allocation counters if anything throws.
 */
#include <gr/ogles/EGL_Context.h>

#include <gr/GraphicsException.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_Palette.h>
#include <gr/ogles/EGL_Primitive.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/GLCheck.h>
#include <img/ImageReader.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/Math.h>
#include <lang/assert.h>
#include <math/float3x3.h>

#include <GLES/glext.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gr
{

// The framebuffer name bound when no render target is set (see currentFramebuffer); it starts at
// 0.
unsigned int EAGLBackbufferFrameBuffer = 0;

namespace
{

// The extension that must be listed for ETC1 data to be uploaded as is.
const char* const ETC1_EXTENSION = "GL_OES_compressed_ETC1_RGB8_texture";

// Rounds up to a multiple of 32. For example, 33 gives 64, while 32 and 0 stay as they are.
int roundUpTo32(int n)
{
    return (n + 31) / 32 * 32;
}

/** The orientation's turn of a rectangle of the w x h screen into the framebuffer (top-down rows). */
Rect rotateToFramebuffer(const Rect& r, Context::OrientationType orientation, int w, int h)
{
    // w and h are the logical sizes. For example, in LANDSCAPE with w = 480 and h = 320, the
    // rectangle (10, 20)-(50, 60) becomes (320 - 60, 10)-(320 - 20, 50) = (260, 10)-(300, 50) in
    // the 320-wide framebuffer.
    switch (orientation)
    {
    case Context::ORIENTATION_LANDSCAPE:
        return Rect(h - r.bottom(), r.left(), h - r.top(), r.right());
    case Context::ORIENTATION_PORTRAIT_FLIPPED:
        return Rect(w - r.right(), h - r.bottom(), w - r.left(), h - r.top());
    case Context::ORIENTATION_LANDSCAPE_FLIPPED:
        return Rect(r.top(), w - r.right(), r.bottom(), w - r.left());
    default:
        return r;
    }
}

/** The side of the texture an image of side n gets; sides past the limit stay (the texture refuses them). */
int imageTextureSide(int n)
{
    // Sides of 0 or less and sides over MAX_TEXTURE_SIDE pass through unchanged, so checkLoadable
    // and the texture see them as given.
    return n > 0 && n <= EGL_Texture::MAX_TEXTURE_SIDE ? EGL_Image::powerOfTwoAtLeast(n) : n;
}

/**
 * Refuses a file whose pixels cannot become a texture of textureW x
 * textureH in textureFormat: the format must have an OpenGL form, the sides
 * must not be 0 and the mip chain must fit the texture. Throws
 * gr::GraphicsException "Cannot load image {0}: {1}" naming the file.
 */
void checkLoadable(const lang::String& name, const img::ImageReader& reader, const SurfaceFormat& textureFormat,
                   int textureW, int textureH)
{
    // The checks run in order and the first failing one gives the reason.
    const char* reason = nullptr;
    if (reader.surfaceWidth() <= 0 || reader.surfaceHeight() <= 0)
        reason = "it has no pixels";
    else if (!EGL_Texture::getGLFormat(textureFormat, nullptr, nullptr))
        reason = "its pixel format has no texture format";
    else if (reader.mipLevels() < 1 || reader.mipLevels() - 1 > EGL_Texture::fullMipCount(textureW, textureH))
        reason = "its mip levels do not fit its size";
    if (!reason)
        return;
    // snprintf truncates the detail to fit the 96-byte buffer.
    char detail[96];
    std::snprintf(detail, sizeof detail, " (%s, %dx%d, %d mip levels)", reader.format().toString(),
                  reader.surfaceWidth(), reader.surfaceHeight(), reader.mipLevels());
    throw GraphicsException(lang::Format("Cannot load image {0}: {1}", name, lang::String(reason) + detail));
}

/**
 * Reads every level of the reader into a texture-like target through blt,
 * in the target's format; returns the memory of the levels after the first.
 */
template <class Target> int readLevels(img::ImageReader& reader, Target* target, const SurfaceFormat& format)
{
    int extraMemory = 0;
    const int levels = reader.mipLevels();
    // The reader writes every byte of a surface or throws (a cut JPEG is
    // delivered whole), so the buffer is not cleared first: clearing the
    // large pages cost as much as a fifth of the boot. The first level is
    // the largest; the buffer serves them all.
    std::unique_ptr<unsigned char[]> buffer;
    size_t capacity = 0;
    for (int level = 0; level < levels; ++level)
    {
        // The sides are asked of the reader on every pass rather than halved here.
        const int w = reader.surfaceWidth();
        const int h = reader.surfaceHeight();
        const int bytes = format.getMemoryUsage(w, h);
        // One row in the target format. For a block format this is a whole block row; for example,
        // DXT1 with w = 16 gives 4 blocks of 8 bytes, 32 bytes.
        const int pitch = format.getMemoryUsage(w, 1);
        // The buffer only grows, so smaller later levels reuse the allocation made for an earlier,
        // larger one.
        if (static_cast<size_t>(bytes) > capacity)
        {
            capacity = static_cast<size_t>(bytes);
            buffer.reset(new unsigned char[capacity]);
        }
        reader.readSurface(buffer.get(), pitch, w, h, format, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
        target->blt(0, 0, buffer.get(), pitch, level, w, h, format, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
        // The first level's memory is counted when the texture or image is created, so only the
        // later levels are added here.
        if (level > 0)
            extraMemory += bytes;
    }
    return extraMemory;
}

} // namespace

// Converts one A8R8G8B8 word into four floats in the order red, green, blue, alpha, the array
// layout of SURFACE_A32B32G32R32F.
void EGL_colourToFloats(uint32_t argb, float* rgba)
{
    const SurfaceFormat floats(SurfaceFormat::SURFACE_A32B32G32R32F);
    floats.copyPixels(rgba, SurfaceFormat::SURFACE_UNKNOWN, nullptr, SurfaceFormat::SURFACE_A8R8G8B8, &argb,
                      SurfaceFormat::SURFACE_UNKNOWN, nullptr, 1);
}

// Maps a format to the one that is uploaded: R8G8B8 becomes B8G8R8; A8R8G8B8 and both palette
// formats become A8B8G8R8; ETC1 stays only when the extension list names ETC1_EXTENSION and
// otherwise becomes R5G6B5.
SurfaceFormat convertToCompatibleSurfaceFormat(const SurfaceFormat& format, const char* extensions)
{
    switch (format.type())
    {
    case SurfaceFormat::SURFACE_R8G8B8:
        return SurfaceFormat::SURFACE_B8G8R8;
    case SurfaceFormat::SURFACE_A8R8G8B8:
    case SurfaceFormat::SURFACE_P4:
    case SurfaceFormat::SURFACE_P8:
        return SurfaceFormat::SURFACE_A8B8G8R8;
    case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
        return EGL_extensionListed(extensions, ETC1_EXTENSION) ? format
                                                               : SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5);
    default:
        return format;
    }
}

SurfaceFormat convertToCompatibleSurfaceFormat(const SurfaceFormat& format)
{
    // Only ETC1 looks at the driver's extension string, so glGetString is not called for any other
    // format.
    if (format.type() != SurfaceFormat::SURFACE_ETC1_RGB_4BPP)
        return convertToCompatibleSurfaceFormat(format, nullptr);
    return convertToCompatibleSurfaceFormat(format, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

// m_width and m_height start at 0, so reset below never takes its early return and does set the
// viewport. The orientation starts as portrait, so setOrientation sees a change when another
// orientation is asked for.
EGL_Context::EGL_Context(int width, int height, OrientationType orientation, void (*present)())
    : m_boneTransforms(), m_eyePoint(0, 0, 0, 1), m_sortBuffer(), m_templates(), m_dynamicPrimitives(),
      m_batcher(), m_renderState(), m_worldMatrix(1.f), m_viewMatrix(1.f), m_projection(1.f), m_modelView(1.f),
      m_customModelTransform(1.f), m_viewport(-32000, -32000, 32000, 32000), m_width(0), m_height(0),
      m_nativeWidth(width), m_nativeHeight(height), m_frontFace(GL_CW), m_customModelTransformEnabled(false),
      m_modelViewStale(false), m_orientation(ORIENTATION_PORTRAIT), m_renderTarget(nullptr), m_time(0.f),
      m_fovScaleBias(1.f, 0.f), m_shaderPath(), m_textures(), m_present(present), m_frameDrawnOutside(false),
      m_lastFrameComparable(false), m_drawingQueue(false), m_lastTextureChanges(0), m_presentedFrames(0),
      m_skippedFrames(0), m_partialFrames(0), m_damage(), m_damageClip(nullptr), m_presentDamage(nullptr)
{
    m_batcher.reset(new EGL_RenderBatcher(this));
    // Deferred: batches are queued for present to compare and draw, rather than drawn as they
    // arrive.
    m_batcher->setDeferred(true);
    EGL_State::frontFace(GL_CW);
    EGL_State::enable(GL_DEPTH_TEST);
    reset(width, height);
    if (orientation != ORIENTATION_PORTRAIT)
        setOrientation(orientation);
}

EGL_Context::~EGL_Context()
{
    // The batcher is emptied first; then the shader, template and primitive references are
    // dropped, and the cached OpenGL state is released last.
    m_batcher->reset();
    m_batcher->releaseFrames();
    m_plainShader = nullptr;
    m_plainAlphaShader = nullptr;
    m_spriteShader = nullptr;
    m_spriteAlphaShader = nullptr;
    m_templates.clear();
    m_dynamicPrimitives.clear();
    EGL_State::release();
    // The texture list goes with the context without touching the textures,
    // which are gone by now.
}

EGL_Context* EGL_createContext(int width, int height, Context::OrientationType orientation, void (*present)())
{
    // The OpenGL context is in its starting state, and so is the cache:
    // a context made after another was destroyed starts from scratch.
    EGL_State::sm_current = EGL_State();
    EGL_State::sm_defaults = EGL_State();
    EGL_Context* context = new EGL_Context(width, height, orientation, present);
    // The shaders are created only after the context is fully constructed.
    createShaders(context);
    return context;
}

// Sizes, viewport, clip, projection.

int EGL_Context::width() const
{
    // In both landscape orientations the logical width is the framebuffer's height. For example, a
    // 320 x 480 framebuffer is 480 wide.
    return (m_orientation == ORIENTATION_LANDSCAPE || m_orientation == ORIENTATION_LANDSCAPE_FLIPPED) ? m_height
                                                                                                       : m_width;
}

int EGL_Context::height() const
{
    return (m_orientation == ORIENTATION_LANDSCAPE || m_orientation == ORIENTATION_LANDSCAPE_FLIPPED) ? m_width
                                                                                                       : m_height;
}

void EGL_Context::reset(int w, int h)
{
    // An unchanged size does nothing, so the viewport and the frame-comparison flag stay as they
    // are.
    if (w == m_width && h == m_height)
        return;
    m_width = w;
    m_height = h;
    setViewport(Rect(0, 0, width(), height()));
}

void EGL_Context::setOrientation(OrientationType orientation)
{
    // An unchanged orientation leaves the viewport alone; otherwise the viewport is reset to the
    // new logical full screen.
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    setViewport(Rect(0, 0, width(), height()));
}

void EGL_Context::setNativeSize(int w, int h)
{
    // Only stored here; nothing in this code reads the values back.
    m_nativeWidth = w;
    m_nativeHeight = h;
}

// Turns a top-down logical rectangle into OpenGL's box, whose y is counted from the bottom. A
// render target is never rotated. For example, with a target 256 tall, the rectangle (0, 10)-(100,
// 50) gives x 0, y 206, w 100, h 40.
void EGL_Context::toFramebufferBox(const Rect& r, int* x, int* y, int* w, int* h) const
{
    if (m_renderTarget)
    {
        *x = r.left();
        *y = m_renderTarget->height() - r.bottom();
        *w = r.right() - r.left();
        *h = r.bottom() - r.top();
        return;
    }
    // After the turn, y is flipped against m_height, the framebuffer's own height, because the
    // rectangle is already in framebuffer axes.
    const Rect q = rotateToFramebuffer(r, m_orientation, width(), height());
    *x = q.left();
    *y = m_height - q.bottom();
    *w = q.right() - q.left();
    *h = q.bottom() - q.top();
}

void EGL_Context::setViewport(const Rect& rect)
{
    // Queued batches are drawn under the old viewport before it changes.
    flushBatcher();
    // Another viewport changes how the queue would be drawn.
    if (!(rect == m_viewport))
        m_frameDrawnOutside = true;
    m_viewport = rect;
    int x, y, w, h;
    toFramebufferBox(rect, &x, &y, &w, &h);
    EGL_State::viewport(x, y, w, h);
}

void EGL_Context::setClipRect(const Rect& rect)
{
    EGL_State::enable(GL_SCISSOR_TEST);
    int x, y, w, h;
    toFramebufferBox(rect, &x, &y, &w, &h);
    // Negative sizes from an inverted rectangle are clamped to 0.
    FrameBox box{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
    // A frame drawn only where it changed draws nothing outside the box at hand.
    if (m_damageClip)
        box = box.intersection(*m_damageClip);
    // The intersection with the damage box can be empty, so the sizes are clamped again.
    EGL_State::scissor(box.x, box.y, box.w < 0 ? 0 : box.w, box.h < 0 ? 0 : box.h);
}

// A null target returns drawing to the back buffer. In both cases the viewport is reset to the
// full target.
void EGL_Context::setRenderTarget(Texture* target)
{
    flushBatcher();
    m_frameDrawnOutside = true;
    m_renderTarget = target;
    const EGL_FramebufferFunctions& fb = EGL_framebufferFunctions();
    // Render-target switching needs the framebuffer-object functions to be available.
    ZO_ASSERT(fb.ok);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, currentFramebuffer());
    ZO_GL_CHECK();
    if (target)
        setViewport(Rect(0, 0, target->width(), target->height()));
    else
        setViewport(Rect(0, 0, width(), height()));
}

unsigned int EGL_Context::currentFramebuffer() const
{
    if (m_renderTarget)
        return static_cast<EGL_Texture*>(m_renderTarget)->framebufferName();
    return EAGLBackbufferFrameBuffer;
}

void EGL_Context::setProjection(const math::float4x4& projection)
{
    EGL_State::setMatrixMode(GL_PROJECTION);
    m_projection = orientedProjection(projection);
    EGL_State::loadMatrixf(&m_projection(0, 0));
}

// Rotates clip space about z so that drawing follows the screen orientation: -90 degrees for
// LANDSCAPE, 180 for PORTRAIT_FLIPPED and +90 for LANDSCAPE_FLIPPED. Render targets get the
// projection unchanged.
math::float4x4 EGL_Context::orientedProjection(const math::float4x4& projection) const
{
    float angle = 0.f;
    if (!m_renderTarget)
    {
        switch (m_orientation)
        {
        case ORIENTATION_LANDSCAPE:
            angle = -lang::Math::PI * 0.5f;
            break;
        case ORIENTATION_PORTRAIT_FLIPPED:
            angle = lang::Math::PI;
            break;
        case ORIENTATION_LANDSCAPE_FLIPPED:
            angle = lang::Math::PI * 0.5f;
            break;
        default:
            break;
        }
    }
    if (angle == 0.f)
        return projection;
    const math::float4x4 rotation(math::float3x3(math::float3(0, 0, 1), angle), math::float3(0, 0, 0));
    // The rotation multiplies from the left, so it acts after the projection, on clip coordinates.
    return rotation * projection;
}

void EGL_Context::setOrthographicProjection()
{
    // With the identity, vertices are given directly in clip coordinates, which the orientation
    // then turns.
    setProjection(math::float4x4(1.f));
}

void EGL_Context::setPerspectiveProjection(float horizontalFov, float front, float back, float aspect)
{
    math::float4x4 projection;
    projection.setPerspectiveProjection(horizontalFov, front, back, aspect);
    setProjection(projection);
}

// Transforms used by shaders.

void EGL_Context::setWorldMatrix(const math::float4x4& world)
{
    m_worldMatrix = world;
    // The product is formed lazily in applyModelViewMatrix, so a world and a view change together
    // cost one multiplication.
    m_modelViewStale = true;
}

void EGL_Context::setViewMatrix(const math::float4x4& view)
{
    m_viewMatrix = view;
    m_modelViewStale = true;
}

void EGL_Context::applyViewMatrix()
{
    EGL_State::setMatrixMode(GL_MODELVIEW);
    EGL_State::loadMatrixf(&m_viewMatrix(0, 0));
}

// scaleBias.x is a uniform scale and y, z, w a model-space offset. The first three columns are
// scaled, and the fourth is the unscaled modelView applied to the offset point, so the offset
// itself is not scaled. For example, an identity modelView with scale 2 and offset (1, 0, 0) loads
// diagonal (2, 2, 2, 1) with (1, 0, 0, 1) as its last column.
void EGL_Context::applyModelViewMatrix(const math::float4& scaleBias)
{
    if (m_modelViewStale)
    {
        m_modelView = m_viewMatrix * m_worldMatrix;
        m_modelViewStale = false;
    }
    math::float4x4 m = m_modelView;
    const float s = scaleBias.x;
    if (s != 1.f)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                m(row, column) *= s;
    }
    const math::float4 t = m_modelView.transform(math::float4(scaleBias.y, scaleBias.z, scaleBias.w, 1.f));
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    m(3, 3) = t.w;
    EGL_State::setMatrixMode(GL_MODELVIEW);
    EGL_State::loadMatrixf(&m(0, 0));
}

void EGL_Context::flushBatcher()
{
    m_batcher->flush();
    // Something is about to change OpenGL state or the target: the frame's
    // queue is drawn now, and the frame can no longer be compared as a whole.
    if (m_drawingQueue || m_batcher->queuedBatches() == 0)
        return;
    m_drawingQueue = true;
    m_batcher->drawQueued();
    m_drawingQueue = false;
    // The drawn queue is discarded, so present does not draw it a second time.
    m_batcher->dropFrame();
    m_frameDrawnOutside = true;
}

// Frames.

class EGL_Context::Placement : public EGL_DamagePlacement
{
public:
    // Maps batch vertices to framebuffer pixels for the damage search, using the same turned
    // projection and viewport box the batches are drawn with.
    explicit Placement(const EGL_Context& context)
        : m_context(context), m_projection(context.orientedProjection(math::float4x4(1.f))),
          m_viewport(context.clipBoxOf(context.m_viewport))
    {
    }

    void place(const math::float3& p, float* x, float* y) const override
    {
        // The batches are drawn under the orthographic projection with
        // identity world and view matrices: clip space, turned, then the
        // viewport.
        const math::float4 c = m_projection.transform(math::float4(p.x, p.y, p.z, 1.f));
        // A zero w is treated as 1 to avoid dividing by zero.
        const float w = c.w != 0.f ? c.w : 1.f;
        *x = static_cast<float>(m_viewport.x) + (c.x / w + 1.f) * 0.5f * static_cast<float>(m_viewport.w);
        *y = static_cast<float>(m_viewport.y) + (c.y / w + 1.f) * 0.5f * static_cast<float>(m_viewport.h);
    }

    FrameBox clipBox(const Rect& clip) const override { return m_context.clipBoxOf(clip); }

    FrameBox viewport() const override { return m_viewport; }

private:
    const EGL_Context& m_context;
    math::float4x4 m_projection;
    FrameBox m_viewport;
};

FrameBox EGL_Context::clipBoxOf(const Rect& r) const
{
    int x, y, w, h;
    toFramebufferBox(r, &x, &y, &w, &h);
    return FrameBox{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
}

bool EGL_Context::findDamage()
{
    // Render targets are never compared box by box; false means no partial draw.
    if (m_renderTarget)
        return false;
    m_damage.reset(m_width, m_height);
    if (!m_batcher->damage(m_damage, Placement(*this)))
        return false;
    // Beyond half the screen a frame costs about as much drawn whole, and
    // each box draws the frame's geometry again.
    return m_damage.area() * 2 <= m_damage.framebuffer().area();
}

void EGL_Context::present()
{
    m_batcher->flush();
    const unsigned textureChanges = EGL_Texture::changeCount();
    // A frame can be compared only if the last one was fully queue-drawn, nothing was drawn
    // outside the queue since, and no texture changed.
    const bool comparable = m_lastFrameComparable && !m_frameDrawnOutside && textureChanges == m_lastTextureChanges;
    if (comparable && m_batcher->sameAsLast())
    {
        m_batcher->dropFrame();
        ++m_skippedFrames;
        return;
    }
    // The framebuffer holds the last presented picture: a frame that
    // differs from it in small areas is drawn, whole, only there.
    const bool partial = comparable && findDamage();
    if (partial && m_damage.empty())
    {
        // What differs draws nothing (fully transparent triangles moving):
        // the picture is the last one's.
        m_batcher->dropFrame();
        ++m_skippedFrames;
        return;
    }
    m_drawingQueue = true;
    if (partial)
    {
        // Clears m_damageClip on every exit from the block, including an exception from
        // drawQueued, so later setClipRect calls are not narrowed by a stale box.
        struct ClipScope
        {
            const FrameBox*& clip;
            ~ClipScope() { clip = nullptr; }
        } scope{m_damageClip};
        for (int i = 0; i < m_damage.count(); ++i)
        {
            // While this box is set, setClipRect intersects every scissor with it, so each pass
            // redraws the whole queue clipped to one box.
            m_damageClip = &m_damage.box(i);
            m_batcher->drawQueued(m_damageClip);
        }
        ++m_partialFrames;
    }
    else
    {
        m_batcher->drawQueued();
    }
    m_drawingQueue = false;
    m_batcher->commitFrame();
    // Only a frame drawn entirely from the queue can serve as the reference for the next
    // comparison.
    m_lastFrameComparable = !m_frameDrawnOutside;
    m_frameDrawnOutside = false;
    ++m_presentedFrames;
    if (m_present)
    {
        // The damage boxes are visible only while the callback runs, and only for a partial frame.
        m_presentDamage = partial ? &m_damage : nullptr;
        m_present();
        m_presentDamage = nullptr;
    }
    // The shell's presentation may upload nothing, but what it reads is now
    // the reference for the next frame.
    m_lastTextureChanges = EGL_Texture::changeCount();
}

void EGL_Context::drawOutside()
{
    // For callers that draw with OpenGL directly: the queue is drawn first and the frame can no
    // longer be compared.
    flushBatcher();
    m_frameDrawnOutside = true;
}

void EGL_Context::drawLayer(FrameLayer* layer)
{
    ZO_ASSERT(layer);
    m_batcher->flush();
    // Earlier batches are flushed first, so the layer sits after them in the queue.
    m_batcher->enqueueLayer(layer);
}

void EGL_Context::invalidateFrame()
{
    // Forces the next present to draw the whole frame.
    m_lastFrameComparable = false;
}

void EGL_Context::clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer)
{
    flushBatcher();
    // The clear is limited to the current clip rectangle through the scissor.
    setClipRect(m_renderState.clip);
    GLbitfield bits = 0;
    if (colourBuffer)
    {
        float rgba[4];
        EGL_colourToFloats(colour, rgba);
        EGL_State::clearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depthBuffer)
    {
        // Depth writes are switched on only for the clear and switched off afterwards, so they end
        // up off whatever their state before.
        EGL_State::depthMask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencilBuffer)
        bits |= GL_STENCIL_BUFFER_BIT;
    if (bits)
    {
        // A clear changes the picture outside the queue, so the frame cannot be compared.
        m_frameDrawnOutside = true;
        glClear(bits);
        ZO_GL_CHECK();
    }
    if (depthBuffer)
        EGL_State::depthMask(false);
}

void EGL_Context::flipWindingOrder()
{
    flushBatcher();
    m_frameDrawnOutside = true;
    // Toggles between GL_CW and GL_CCW.
    m_frontFace = m_frontFace == GL_CCW ? GL_CW : GL_CCW;
    EGL_State::frontFace(m_frontFace);
}

// Reads the framebuffer (w x h, rows bottom-up) and rotates it into a picture h wide and w tall.
// Unless the orientation is LANDSCAPE_FLIPPED, picture row r, column c comes from framebuffer row
// h - 1 - c, column w - 1 - r; for example, with w = 320 and h = 480 the picture's first pixel
// comes from row 479, column 319.
Image* EGL_Context::capture(Image* target)
{
    flushBatcher();
    const int w = m_width;
    const int h = m_height;
    std::vector<unsigned char> read(static_cast<size_t>(w) * h * 4);
    // Pixels of 4 bytes with alignment 4 leave no row padding, so the read stride is exactly w *
    // 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ZO_GL_CHECK();
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    ZO_GL_CHECK();

    Image* image = target ? target : createImage(h, w, 0, SurfaceFormat::SURFACE_A8R8G8B8, nullptr);

    // The picture is the landscape screen: h wide and w tall, bytes R, G, B, A.
    std::vector<unsigned char> picture(static_cast<size_t>(w) * h * 4);
    for (int r = 0; r < w; ++r)
    {
        for (int c = 0; c < h; ++c)
        {
            const int readColumn = m_orientation == ORIENTATION_LANDSCAPE_FLIPPED ? r : w - 1 - r;
            const int readRow = m_orientation == ORIENTATION_LANDSCAPE_FLIPPED ? c : h - 1 - c;
            const unsigned char* src = &read[(static_cast<size_t>(readRow) * w + readColumn) * 4];
            unsigned char* dst = &picture[(static_cast<size_t>(r) * h + c) * 4];
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            // Alpha is forced to opaque, whatever the framebuffer holds.
            dst[3] = 255;
        }
    }

    const SurfaceFormat pictureFormat(SurfaceFormat::SURFACE_A8B8G8R8);
    const SurfaceFormat imageFormat = image->format();
    // A_8B8G8R8 matches the R, G, B, A byte order of the picture, so it is written without
    // conversion.
    if (imageFormat == pictureFormat)
    {
        image->blt(0, 0, picture.data(), 4 * h, 0, h, w, imageFormat, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
    }
    else
    {
        // One row of the image's own format, h pixels wide.
        const int pitch = imageFormat.getMemoryUsage(h, 1);
        std::vector<unsigned char> converted(static_cast<size_t>(imageFormat.getMemoryUsage(h, w)));
        imageFormat.copyPixels(converted.data(), pitch, SurfaceFormat::SURFACE_UNKNOWN, nullptr, pictureFormat,
                               picture.data(), 4 * h, SurfaceFormat::SURFACE_UNKNOWN, nullptr, h, w);
        image->blt(0, 0, converted.data(), pitch, 0, h, w, imageFormat, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
    }
    return image;
}

void EGL_Context::hibernateContext()
{
    lang::Debug::printf("Before release:\n");
    // Only with texture shadowing: every unit is unbound before the textures give up their
    // storage, and glFinish waits for the driver.
    if (m_textureShadowing)
    {
        for (int unit = 0; unit < EGL_State::TEXTURE_UNITS; ++unit)
        {
            EGL_State::activeTexture(GL_TEXTURE0 + unit);
            EGL_State::bindTexture(GL_TEXTURE_2D, 0);
        }
        EGL_State::activeTexture(GL_TEXTURE0);
        for (EGL_Texture* texture : m_textures)
            texture->deallocate();
        glFinish();
        ZO_GL_CHECK();
    }
    lang::Debug::printf("After release:\n");
}

void EGL_Context::resumeContext()
{
    lang::Debug::printf("resumeContext\n");
    if (m_textureShadowing)
    {
        // Each registered texture is restored; glFinish below runs in any case.
        for (EGL_Texture* texture : m_textures)
            texture->restore();
    }
    glFinish();
    ZO_GL_CHECK();
}

// Resources.

void EGL_Context::addShaderTemplate(Shader* shader)
{
    m_templates.add(shader);
}

Shader* EGL_Context::createShader(const lang::String& name, int)
{
    return m_templates.createShader(name);
}

// Creates the shader on first use from m_shaderPath and the template name, adding a '/' when it is
// missing. For example, "shaders" gives "shaders/sprite", and an empty path gives the bare name.
// Later calls return the cached shader.
Shader* EGL_Context::cachedShader(lang::Ptr<Shader>& slot, const char* templateName)
{
    if (!slot)
    {
        lang::String path = m_shaderPath;
        if (path.length() > 0 && !path.endsWith("/"))
            path += "/";
        path += templateName;
        slot = createShader(path, 0);
    }
    return slot;
}

Shader* EGL_Context::getSpriteShader()
{
    return cachedShader(m_spriteShader, "sprite");
}

Shader* EGL_Context::getSpriteAlphaShader()
{
    return cachedShader(m_spriteAlphaShader, "sprite-alpha");
}

Shader* EGL_Context::getPlainShader()
{
    return cachedShader(m_plainShader, "sprite-plain");
}

Shader* EGL_Context::getPlainAlphaShader()
{
    return cachedShader(m_plainAlphaShader, "sprite-alphaplain");
}

Palette* EGL_Context::createPalette(int entries)
{
    return new EGL_Palette(entries);
}

Texture* EGL_Context::createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette,
                                    int flags)
{
    // Palettes are not supported here: the palette must be null.
    ZO_ASSERT(palette == nullptr);
    EGL_Texture* texture = new EGL_Texture(this, w, h, mipLevels, convertToCompatibleSurfaceFormat(format),
                                           static_cast<EGL_Palette*>(palette), flags);
    // Registered so that hibernateContext and resumeContext reach it; removeTexture takes it out.
    m_textures.add(texture);
    m_statistics.allocatedTextures += 1;
    // Counted in the converted format, the size that is actually uploaded.
    m_statistics.allocatedTextureMemory += static_cast<uint32_t>(texture->format().getMemoryUsage(w, h));
    return texture;
}

Image* EGL_Context::createImage(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette)
{
    Image* image = new EGL_Image(this, w, h, mipLevels, convertToCompatibleSurfaceFormat(format), palette);
    m_statistics.allocatedImages += 1;
    m_statistics.allocatedImageMemory += static_cast<uint32_t>(image->format().getMemoryUsage(w, h));
    return image;
}

Image* EGL_Context::createImage(io::InputStream& in, const lang::String& name)
{
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(&in, io::guessFileFormat(name));
    const SurfaceFormat readerFormat = reader->format();
    const int w = reader->surfaceWidth();
    const int h = reader->surfaceHeight();
    // The check uses the power-of-two texture sides, while the image is created with the file's
    // own sides.
    checkLoadable(name, *reader, convertToCompatibleSurfaceFormat(readerFormat), imageTextureSide(w),
                  imageTextureSide(h));
    // A side over the limit is refused by the texture, before any level is read.
    const Statistics before = m_statistics;
    // The file's level count includes the base level, so mipLevels - 1 extra levels are asked for.
    Image* image = createImage(w, h, reader->mipLevels() - 1, readerFormat, nullptr);
    try
    {
        image->getTexture()->setName(name);
        lang::Debug::printf("Loading image %s: %dx%d %s (as %dx%d %s) mips: %d\n", name.c_str(), w, h,
                            readerFormat.toString(), image->getTexture()->width(), image->getTexture()->height(),
                            image->format().toString(), reader->mipLevels());
        // Adds the memory of the levels after the first, which createImage did not count.
        m_statistics.allocatedImageMemory += static_cast<uint32_t>(readLevels(*reader, image, image->format()));
    }
    catch (...)
    {
        // A file that cannot be read leaves nothing behind, in the list or
        // in the counters.
        delete image;
        forgetAllocations(before);
        throw;
    }
    return image;
}

Texture* EGL_Context::createTexture(const lang::String& fileName)
{
    io::FileInputStream in(fileName);
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(&in, io::guessFileFormat(fileName));
    const SurfaceFormat readerFormat = reader->format();
    const int w = reader->surfaceWidth();
    const int h = reader->surfaceHeight();
    // Unlike images, textures are checked at the file's own sides.
    checkLoadable(fileName, *reader, convertToCompatibleSurfaceFormat(readerFormat), w, h);
    const Statistics before = m_statistics;
    Texture* texture = createTexture(w, h, reader->mipLevels() - 1, readerFormat, nullptr, EGL_Texture::FROM_FILE);
    try
    {
        texture->setName(fileName);
        lang::Debug::printf("Loading texture %s: %dx%d %s (as %s) mips: %d\n", fileName.c_str(), w, h,
                            readerFormat.toString(), texture->format().toString(), reader->mipLevels());
        m_statistics.allocatedTextureMemory +=
            static_cast<uint32_t>(readLevels(*reader, texture, texture->format()));
    }
    catch (...)
    {
        delete texture;
        forgetAllocations(before);
        throw;
    }
    return texture;
}

// Restores only the four allocation counters; any other statistics are kept.
void EGL_Context::forgetAllocations(const Statistics& before)
{
    m_statistics.allocatedTextureMemory = before.allocatedTextureMemory;
    m_statistics.allocatedTextures = before.allocatedTextures;
    m_statistics.allocatedImageMemory = before.allocatedImageMemory;
    m_statistics.allocatedImages = before.allocatedImages;
}

CubeTexture* EGL_Context::createCubeTexture(const lang::String&)
{
    // Cube textures are never created: every call throws.
    throw GraphicsException(lang::Format("Cube textures not supported"));
}

Primitive* EGL_Context::createPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices,
                                        int indices, UsageFlags usage)
{
    return new EGL_Primitive(this, type, vf, vertices, indices, usage);
}

// Reuses the first cached dynamic primitive with an equal vertex format, the same type and enough
// room. Otherwise it creates one with both counts rounded up to 32 (for example, 70 vertices get
// 96) and caches it. Vertex-format equality ignores alignment.
Primitive* EGL_Context::getDynamicPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices,
                                            int indices)
{
    for (const lang::Ptr<EGL_Primitive>& p : m_dynamicPrimitives)
    {
        if (p->vertexFormat() == vf && p->type() == type && p->vertices() >= vertices && p->indices() >= indices)
            return p;
    }
    lang::Ptr<EGL_Primitive> p =
        new EGL_Primitive(this, type, vf, roundUpTo32(vertices), roundUpTo32(indices), USAGE_DYNAMIC);
    m_dynamicPrimitives.add(p);
    return p;
}

void EGL_Context::removeTexture(Texture* texture)
{
    // Walks backwards, so a removal does not shift entries not yet visited; every copy of the
    // pointer is removed.
    for (int i = m_textures.size() - 1; i >= 0; --i)
    {
        if (m_textures[i] == texture)
            m_textures.remove(i);
    }
}

void EGL_Context::releaseImage(Image* image)
{
    // Flushes only when the batcher's current image is the one being released.
    if (m_batcher && m_batcher->getImage() == image)
        m_batcher->flush();
}

} // namespace gr
