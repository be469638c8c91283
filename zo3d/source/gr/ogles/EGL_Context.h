#ifndef GR_OGLES_EGL_CONTEXT_H
#define GR_OGLES_EGL_CONTEXT_H

#include <gr/Context.h>
#include <gr/FrameDamage.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SortBuffer.h>
#include <gr/ogles/EGL_PrimitiveContext.h>
#include <gr/ogles/EGL_RenderBatcher.h>
#include <gr/ogles/EGL_RenderBatcherContext.h>
#include <gr/ogles/EGL_ShaderContext.h>
#include <gr/ogles/EGL_ShaderTemplates.h>
#include <gr/ogles/EGL_TextureOwner.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <memory>

namespace gr
{

class EGL_Primitive;
class EGL_Texture;

/**
 * The framebuffer of the view's back buffer, bound when drawing leaves a
 * render target. 0 for an SDL window or a pbuffer; a view that draws into a
 * framebuffer object of its own sets its name here before drawing.
 */
extern unsigned int EAGLBackbufferFrameBuffer;

/**
 * The texture format that holds pixels of the given format: R8G8B8 becomes
 * B8G8R8; A8R8G8B8, P4 and P8 become A8B8G8R8; ETC1 stays when the
 * extension list names "GL_OES_compressed_ETC1_RGB8_texture" as a whole word
 * and becomes R5G6B5 otherwise; every other format is returned unchanged.
 * extensions is the space-separated list to test (null names nothing).
 */
SurfaceFormat convertToCompatibleSurfaceFormat(const SurfaceFormat& format, const char* extensions);

/** The same against the current OpenGL context's GL_EXTENSIONS. */
SurfaceFormat convertToCompatibleSurfaceFormat(const SurfaceFormat& format);

/** Red, green, blue and alpha of an 0xAARRGGBB colour, each channel / 255. */
void EGL_colourToFloats(uint32_t argb, float* rgba);

/**
 * The fixed-function OpenGL ES 1.1 rendering context.
 *
 * The framebuffer is always in the device's native portrait layout; callers
 * see the rotated screen (width() x height(), origin top left), which the
 * viewport, the scissor box and the projection turn into the framebuffer.
 * All two-dimensional drawing is transformed into clip space on the
 * processor and collected by one render batcher; whatever changes state a
 * pending batch depends on, or shows the frame, flushes it first
 * (present, clear, setViewport, setRenderTarget, capture, flipWindingOrder,
 * a shader's begin()). setClipRect does not flush: a batch keeps its own
 * clip rectangle.
 *
 * The context owns the batcher, the sort buffer, the shader templates, the
 * dynamic primitives (created in multiples of 32 vertices and indices and
 * never removed), the list of textures it created and four cached sprite
 * shaders. Everything it creates keeps a plain pointer to it and must be
 * released before it. OpenGL state goes through the state cache
 * (EGL_State); every OpenGL call is followed by the no-error assertion.
 *
 * Image files given to createImage(stream, name) and createTexture(name)
 * are untrusted: a format no texture can hold, a side of 0 or a mip chain
 * longer than the sides allow throw gr::GraphicsException
 * "Cannot load image {0}: {1}" before any OpenGL object is made; oversized
 * sides throw "Texture is too large: ..." from the texture. A refused or
 * unreadable file leaves nothing listed or counted.
 *
 * Main thread only, with the OpenGL ES context current.
 */
class EGL_Context : public Context,
                    public EGL_ShaderContext,
                    public EGL_RenderBatcherContext,
                    public EGL_PrimitiveContext,
                    public EGL_TextureOwner
{
public:
    /**
     * A context on the current OpenGL ES context, which must be in its
     * starting state; present is called by present() to show the frame.
     * Use EGL_createContext, which also registers the shader templates.
     */
    EGL_Context(int width, int height, OrientationType orientation, void (*present)());
    ~EGL_Context() override;

    EGL_Context(const EGL_Context&) = delete;
    EGL_Context& operator=(const EGL_Context&) = delete;

    // Resources.

    /** A clone of the template named by the base name of name; flags are ignored. */
    Shader* createShader(const lang::String& name, int flags) override;
    Palette* createPalette(int entries) override;
    Texture* createTexture(const lang::String& fileName) override;
    Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette,
                           int flags) override;
    /** Throws gr::GraphicsException "Cube textures not supported". */
    CubeTexture* createCubeTexture(const lang::String& fileName) override;
    Image* createImage(io::InputStream& in, const lang::String& name) override;
    Image* createImage(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette) override;
    using Context::createImage;
    Primitive* createPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices, int indices,
                               UsageFlags usage) override;
    /**
     * The first dynamic primitive, in creation order, of this type and
     * format holding at least the given counts; else a new one with the
     * counts raised to multiples of 32.
     */
    Primitive* getDynamicPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices,
                                   int indices) override;

    // Two-dimensional drawing (EGL_Context2D.cpp).

    void begin2D() override {}
    void end2D() override {}
    void drawLine2D(uint32_t colour, int x0, int y0, int x1, int y1, int width) override;
    void drawLine2D(uint32_t, int*, int, int) override {}
    void drawCircle2D(uint32_t colour, int x, int y, int radius, int width) override;
    void fillTriangle2D(uint32_t, int, int, int, int, int, int) override {}
    void fillRect2D(uint32_t colour, int x, int y, int w, int h) override;
    void fillCircle2D(uint32_t colour, int x, int y, int radius) override;
    void texturizeTriangle2D(Image*, const math::float4&, int, int, int, int, int, int) override {}
    void texturizeRect2D(Image* image, const math::float4& mapping, int x, int y, int w, int h) override;
    void texturizeCircle2D(Image*, const math::float4&, int, int, int) override {}
    void drawImage2D(Image* image, float x, float y, float w, float h, const math::float2* uv) override;

    RenderState2D& getRenderState2D() override { return m_renderState; }

    // Queries.

    const Rect& viewport() const override { return m_viewport; }
    SurfaceFormat surfaceFormat() const override { return SurfaceFormat::SURFACE_R5G6B5; }
    int width() const override;
    int height() const override;
    int nativeWidth() const override { return m_nativeWidth; }
    int nativeHeight() const override { return m_nativeHeight; }
    float time() const override { return m_time; }
    const math::float3x4& customModelTransform() const override { return m_customModelTransform; }
    bool customModelTransformEnabled() const override { return m_customModelTransformEnabled; }
    const math::float4x4& projectionTransform() const override { return m_projection; }
    const math::float2& getFovScaleBias() const override { return m_fovScaleBias; }
    PlatformType platform() const override { return 1; }
    OrientationType orientation() const override { return m_orientation; }
    bool ready() const override { return true; }
    const lang::String& shaderPath() const override { return m_shaderPath; }

    // State.

    void setRenderState2D(const RenderState2D& state) override { m_renderState = state; }
    void setViewport(const Rect& rect) override;
    void setClipRect(const Rect& rect) override;
    void setRenderTarget(Texture* target) override;
    void setWireframeEnabled(bool) override {}
    void setOrientation(OrientationType orientation) override;
    void setFovScaleBias(const math::float2& scaleBias) override { m_fovScaleBias = scaleBias; }
    void setCustomModelTransform(const math::float3x4& transform) override { m_customModelTransform = transform; }
    void setCustomModelTransformEnabled(bool enabled) override { m_customModelTransformEnabled = enabled; }
    void setPerspectiveProjection(float horizontalFov, float front, float back, float aspect) override;
    void setOrthographicProjection() override;
    void setProjection(const math::float4x4& projection) override;
    void setTime(float time) override { m_time = time; }
    void setShaderPath(const lang::String& path) override { m_shaderPath = path; }
    void reset(int width, int height) override;
    void setNativeSize(int width, int height) override;

    // Frames.

    void beginScene() override {}
    void endScene() override {}
    void reloadShaders() override {}
    /**
     * Leaves out a frame equal to the last presented one, or one whose
     * differences draw nothing (its damage is empty). A frame that
     * differs from it only in small areas (its damage: the old and new
     * bounds of the elements that differ, the layers' own damage, together
     * at most half the framebuffer) is drawn, whole, once for each box of
     * its damage with the scissor cut to the box, over the last picture the
     * framebuffer holds; frameDamage() tells the present callback. Anything
     * else draws the whole frame: the first frame, a frame after
     * invalidateFrame, drawOutside, a clear, another viewport or a changed
     * texture, and a frame with other batches or layers than the last one.
     */
    void present() override;
    void drawOutside() override;
    /**
     * Queues the layer: it is drawn in order with the queue, and a frame
     * whose queue and layers equal the last presented frame's is left out.
     */
    void drawLayer(FrameLayer* layer) override;
    void invalidateFrame() override;
    int presentedFrames() const override { return m_presentedFrames; }
    int skippedFrames() const override { return m_skippedFrames; }
    int partialFrames() const override { return m_partialFrames; }
    const FrameDamage* frameDamage() const override { return m_presentDamage; }
    void clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer) override;
    void capture(const lang::String&) override {}
    /**
     * Reads the framebuffer into a landscape picture (framebuffer height
     * wide, width tall), alpha 255, and writes it into target, or into a
     * new A8R8G8B8 image when target is null; returns the image.
     */
    Image* capture(Image* target) override;
    void flipWindingOrder() override;
    /** With texture shadowing on: unbinds every unit and releases the OpenGL objects of every texture. */
    void hibernateContext() override;
    /** With texture shadowing on: rebuilds every texture and replays its recorded uploads. */
    void resumeContext() override;

    // Own operations.

    EGL_RenderBatcher& getBatcher() { return *m_batcher; }
    Shader* getSpriteShader();
    Shader* getSpriteAlphaShader();
    Shader* getPlainShader();
    Shader* getPlainAlphaShader();
    /** The front face: GL_CW or GL_CCW. */
    unsigned int frontFace() const { return m_frontFace; }
    /** The current render target, null for the back buffer. */
    Texture* renderTarget() const { return m_renderTarget; }
    /** The textures this context made that still exist, in creation order. */
    const lang::Array<EGL_Texture*>& textures() const { return m_textures; }
    int dynamicPrimitiveCount() const { return m_dynamicPrimitives.size(); }

    // EGL_ShaderContext.
    void flushBatcher() override;
    void setWorldMatrix(const math::float4x4& world) override;
    void setViewMatrix(const math::float4x4& view) override;
    void setEyePoint(const math::float4& eye) override { m_eyePoint = eye; }
    void applyViewMatrix() override;
    void applyModelViewMatrix(const math::float4& scaleBias) override;
    void addShaderTemplate(Shader* shader) override;

    // EGL_PrimitiveContext and EGL_RenderBatcherContext.
    const math::float4& eyePoint() const override { return m_eyePoint; }
    const math::float4x4& worldMatrix() const override { return m_worldMatrix; }
    SortBuffer& sortBuffer() override { return m_sortBuffer; }
    Statistics& statistics() override { return m_statistics; }
    const Statistics& statistics() const { return m_statistics; }

    // EGL_TextureOwner.
    void removeTexture(Texture* texture) override;
    bool textureShadowingEnabled() const override { return m_textureShadowing; }
    void releaseImage(Image* image) override;
    unsigned int currentFramebuffer() const override;

private:
    lang::Array<math::float4x4> m_boneTransforms;
    math::float4 m_eyePoint;
    SortBuffer m_sortBuffer;
    EGL_ShaderTemplates m_templates;
    lang::Array<lang::Ptr<EGL_Primitive>> m_dynamicPrimitives;
    std::unique_ptr<EGL_RenderBatcher> m_batcher;
    RenderState2D m_renderState;
    math::float4x4 m_worldMatrix;
    math::float4x4 m_viewMatrix;
    math::float4x4 m_projection;
    math::float4x4 m_modelView;
    math::float3x4 m_customModelTransform;
    Rect m_viewport;
    int m_width;
    int m_height;
    int m_nativeWidth;
    int m_nativeHeight;
    unsigned int m_frontFace;
    bool m_customModelTransformEnabled;
    bool m_modelViewStale;
    OrientationType m_orientation;
    /** Not counted. */
    Texture* m_renderTarget;
    float m_time;
    math::float2 m_fovScaleBias;
    lang::String m_shaderPath;
    lang::Ptr<Shader> m_plainShader;
    lang::Ptr<Shader> m_plainAlphaShader;
    lang::Ptr<Shader> m_spriteShader;
    lang::Ptr<Shader> m_spriteAlphaShader;
    /** Not counted. */
    lang::Array<EGL_Texture*> m_textures;
    void (*m_present)();
    // Frames: what the frame did besides queuing, whether the last presented
    // frame's queue may be compared with, and the texture change count then.
    bool m_frameDrawnOutside;
    bool m_lastFrameComparable;
    bool m_drawingQueue;
    unsigned m_lastTextureChanges;
    int m_presentedFrames;
    int m_skippedFrames;
    int m_partialFrames;
    // A frame drawn only where it changed: its damage, the box being drawn
    // (the clip rectangles are cut to it), and the damage while the present
    // callback runs.
    FrameDamage m_damage;
    const FrameBox* m_damageClip;
    const FrameDamage* m_presentDamage;

    /** Where the queue lands in the back buffer, for the damage of a frame. */
    class Placement;
    /** The projection as drawing applies it: turned by the orientation unless a target is bound. */
    math::float4x4 orientedProjection(const math::float4x4& projection) const;
    /** The cached instance of a template, made on first use. */
    Shader* cachedShader(lang::Ptr<Shader>& slot, const char* templateName);
    /** The framebuffer box (x, y from the bottom, w, h) of a rectangle of the screen or the target. */
    void toFramebufferBox(const Rect& r, int* x, int* y, int* w, int* h) const;
    /** The same as a box, negative sides made 0. */
    FrameBox clipBoxOf(const Rect& r) const;
    /**
     * Whether the queued frame, which differs from the last presented one,
     * may be drawn only where it differs: its damage then is in m_damage.
     */
    bool findDamage();
    /** Puts the allocation counters back to what they were before a load that failed. */
    void forgetAllocations(const Statistics& before);

    // Two-dimensional drawing helpers (EGL_Context2D.cpp).
    /** The screen position of the local offset (u, v) of an element anchored at (x, y), before scaling. */
    math::float2 place2D(float x, float y, float u, float v) const;
    /** A screen position scaled into clip space. */
    math::float3 toClip(const math::float2& p) const;
    /** The full transform of the local offset (u, v) of an element anchored at (x, y), into clip space. */
    math::float3 transform2D(float x, float y, float u, float v) const;
    /** A circle's centre and radii in clip space. */
    struct Circle2D
    {
        math::float3 centre;
        float rx;
        float ry;
        /** The point of the rim at an angle. */
        math::float3 at(float angle) const;
    };
    Circle2D circle2D(int x, int y, int radius) const;
    /** "sprite-alphaplain" for a translucent colour or alpha factor, else "sprite-plain". */
    Shader* plainShaderFor(uint32_t colour);
    /** "sprite-alpha" for a texture with alpha or an alpha factor below 1, else "sprite". */
    Shader* imageShaderFor(const Image* image);
};

/**
 * Creates the context on the current OpenGL ES context for a framebuffer of
 * width x height in the given orientation, with the state cache started
 * afresh and the thirteen shader templates registered.
 */
EGL_Context* EGL_createContext(int width, int height, Context::OrientationType orientation, void (*present)());

} // namespace gr

#endif
