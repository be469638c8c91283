#ifndef GR_CONTEXT_H
#define GR_CONTEXT_H

#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <cstdint>

namespace io
{
class InputStream;
}

namespace math
{
class float2;
class float4;
class float3x4;
class float4x4;
} // namespace math

namespace gr
{

class CubeTexture;
class FrameDamage;
class FrameLayer;
class Image;
class Palette;
class Shader;
class Texture;
class VertexFormat;

/**
 * The rendering context: the one object through which everything is drawn.
 *
 * It creates the graphics resources (shaders, palettes, textures, images,
 * primitives), draws two-dimensional lines, rectangles, circles and images
 * under the render state returned by getRenderState2D(), holds the
 * viewport, the clip rectangle, the screen orientation and the projection,
 * and presents finished frames.
 *
 * Screen coordinates are pixels of the rotated screen (width() x height())
 * with the origin at the top left and y downwards; the framebuffer itself is
 * always in the device's native portrait layout. Colours given as uint32_t
 * are 0xAARRGGBB words (the SURFACE_A8R8G8B8 layout).
 *
 * Everything the context creates keeps a plain pointer back to it, so the
 * context must outlive its textures, images, primitives and shaders. The
 * context and its objects are used on the main thread only. Creation
 * operations report missing shader templates, oversized textures and
 * unsupported cube textures by throwing gr::GraphicsException.
 *
 * A frame: a RenderScene guard is made on the context; the render state is
 * reset to its defaults and setClipRect(getRenderState2D().clip) is called;
 * everything is drawn; present() is called; the guard ends.
 */
class Context : public lang::Object
{
public:
    /**
     * Counters kept for inspection; nothing in the program reads them.
     * They are unsigned so that a long run wraps them around harmlessly.
     */
    struct Statistics
    {
        uint32_t renderedFrames = 0;
        uint32_t renderedLines = 0;
        uint32_t renderedPoints = 0;
        uint32_t renderedTriangles = 0;
        uint32_t renderedPrimitives = 0;
        uint32_t renderedImages = 0;
        uint32_t renderedImageFlushes = 0;
        uint32_t allocatedTextureMemory = 0;
        uint32_t allocatedTextures = 0;
        uint32_t allocatedImageMemory = 0;
        uint32_t allocatedImages = 0;
    };

    /** The screen's rotation against the device's native portrait framebuffer. */
    enum OrientationType
    {
        /** Portrait, home button at the bottom. */
        ORIENTATION_PORTRAIT = 0,
        /** Landscape, home button on the right. */
        ORIENTATION_LANDSCAPE = 1,
        /** Portrait upside down. */
        ORIENTATION_PORTRAIT_FLIPPED = 2,
        /** Landscape, home button on the left. */
        ORIENTATION_LANDSCAPE_FLIPPED = 3
    };

    /** Names the implementation; the OpenGL ES context reports 1. */
    typedef int PlatformType;

    /**
     * How a primitive is drawn: USAGE_DYNAMIC from system memory, any other
     * value from buffer objects.
     */
    enum UsageFlags
    {
        USAGE_STATIC = 0,
        USAGE_DYNAMIC = 4
    };

    /** Brackets a scene: holds a counted reference, calls beginScene() when made and endScene() when it ends. */
    class RenderScene
    {
    public:
        explicit RenderScene(Context* context);
        ~RenderScene();

        RenderScene(const RenderScene&) = delete;
        RenderScene& operator=(const RenderScene&) = delete;

    private:
        lang::Ptr<Context> m_context;
    };

    Context();
    ~Context() override;

    // Resource creation.

    /** An instance of the named shader; flags are left to the implementation. */
    virtual Shader* createShader(const lang::String& name, int flags) = 0;
    virtual Palette* createPalette(int entries) = 0;
    virtual Texture* createTexture(const lang::String& fileName) = 0;
    virtual Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette,
                                   int flags) = 0;
    virtual CubeTexture* createCubeTexture(const lang::String& fileName) = 0;
    /** An image read from the stream; name names it in messages. */
    virtual Image* createImage(io::InputStream& in, const lang::String& name) = 0;
    virtual Image* createImage(int w, int h, int mipLevels, const SurfaceFormat& format, Palette* palette) = 0;
    /**
     * Reads an image from a data file by its path (io::FileInputStream).
     * The file is closed when the call ends, also when it throws. A context
     * for tests may hand out images without files.
     */
    virtual Image* createImage(const lang::String& fileName);
    virtual Primitive* createPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices, int indices,
                                       UsageFlags usage) = 0;
    /** A shared system-memory primitive of at least the given size, for drawing once. */
    virtual Primitive* getDynamicPrimitive(Primitive::PrimType type, const VertexFormat& vf, int vertices,
                                           int indices) = 0;

    // Two-dimensional drawing, under the render state.

    virtual void begin2D() = 0;
    virtual void end2D() = 0;
    virtual void drawLine2D(uint32_t colour, int x0, int y0, int x1, int y1, int width) = 0;
    /** A polyline of count points given as x, y pairs. */
    virtual void drawLine2D(uint32_t colour, int* coords, int count, int width) = 0;
    virtual void drawCircle2D(uint32_t colour, int x, int y, int radius, int width) = 0;
    virtual void fillTriangle2D(uint32_t colour, int x0, int y0, int x1, int y1, int x2, int y2) = 0;
    virtual void fillRect2D(uint32_t colour, int x, int y, int w, int h) = 0;
    virtual void fillCircle2D(uint32_t colour, int x, int y, int radius) = 0;
    virtual void texturizeTriangle2D(Image* image, const math::float4& mapping, int x0, int y0, int x1, int y1,
                                     int x2, int y2) = 0;
    virtual void texturizeRect2D(Image* image, const math::float4& mapping, int x, int y, int w, int h) = 0;
    virtual void texturizeCircle2D(Image* image, const math::float4& mapping, int x, int y, int radius) = 0;

    /** The context's own render state; writes apply to every later two-dimensional draw. */
    virtual RenderState2D& getRenderState2D() = 0;

    // Queries.

    /** The last rectangle given to setViewport. */
    virtual const Rect& viewport() const = 0;
    virtual SurfaceFormat surfaceFormat() const = 0;
    /** Width of the rotated screen: the framebuffer's height in orientations 1 and 3, else its width. */
    virtual int width() const = 0;
    /** Height of the rotated screen: the framebuffer's width in orientations 1 and 3, else its height. */
    virtual int height() const = 0;
    virtual int nativeWidth() const = 0;
    virtual int nativeHeight() const = 0;
    virtual float time() const = 0;
    virtual const math::float3x4& customModelTransform() const = 0;
    virtual bool customModelTransformEnabled() const = 0;
    virtual const math::float4x4& projectionTransform() const = 0;
    virtual const math::float2& getFovScaleBias() const = 0;
    virtual PlatformType platform() const = 0;
    virtual OrientationType orientation() const = 0;
    virtual bool ready() const = 0;
    virtual const lang::String& shaderPath() const = 0;

    // State.

    /** Copies the whole record into the context's render state. */
    virtual void setRenderState2D(const RenderState2D& state) = 0;
    virtual void setViewport(const Rect& rect) = 0;
    virtual void setClipRect(const Rect& rect) = 0;
    /** Draws into the texture from now on; null draws into the framebuffer again. */
    virtual void setRenderTarget(Texture* target) = 0;
    virtual void setWireframeEnabled(bool enabled) = 0;
    virtual void setOrientation(OrientationType orientation) = 0;
    virtual void setFovScaleBias(const math::float2& scaleBias) = 0;
    virtual void setCustomModelTransform(const math::float3x4& transform) = 0;
    virtual void setCustomModelTransformEnabled(bool enabled) = 0;
    virtual void setPerspectiveProjection(float horizontalFov, float front, float back, float aspect) = 0;
    virtual void setOrthographicProjection() = 0;
    virtual void setProjection(const math::float4x4& projection) = 0;
    virtual void setTime(float time) = 0;
    virtual void setShaderPath(const lang::String& path) = 0;
    /** Sets the framebuffer's (unrotated) size. */
    virtual void reset(int width, int height) = 0;
    virtual void setNativeSize(int width, int height) = 0;

    // Frames.

    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void reloadShaders() = 0;
    /**
     * Shows the frame. A frame whose queued two-dimensional drawing, clip and
     * state equal the last presented frame's, with no other drawing and no
     * texture changed since, is neither drawn nor shown again (the window
     * keeps showing the same picture).
     */
    virtual void present() = 0;
    /**
     * Drawing is about to happen outside the context (OpenGL calls of the
     * caller's own): what is queued is drawn first, and this frame is drawn
     * and presented whatever it holds. Nothing in the base.
     */
    virtual void drawOutside();
    /**
     * Places a layer drawn with OpenGL calls of its own at this point of the
     * frame (see FrameLayer). The base draws and commits it at once, after
     * drawOutside().
     */
    virtual void drawLayer(FrameLayer* layer);
    /** The next frame is drawn and presented even when unchanged (a capture waits for it). Nothing in the base. */
    virtual void invalidateFrame();
    /** Frames presented and frames left out as unchanged so far; 0 in the base. */
    virtual int presentedFrames() const;
    virtual int skippedFrames() const;
    /** Of the presented frames, those drawn only where they differed from the last one; 0 in the base. */
    virtual int partialFrames() const;
    /**
     * While the present callback runs: the parts of the framebuffer that
     * this frame changed when it was drawn only there (the rest holds the
     * last presented picture), null when it was drawn whole. Null in the
     * base and at any other time.
     */
    virtual const FrameDamage* frameDamage() const;
    virtual void clear(uint32_t colour, bool colourBuffer, bool depthBuffer, bool stencilBuffer) = 0;
    virtual void capture(const lang::String& fileName) = 0;
    virtual Image* capture(Image* target) = 0;
    virtual void flipWindingOrder() = 0;
    /** Gives up what the platform may take away while the program sleeps; nothing in the base. */
    virtual void hibernateContext();
    /** Restores what hibernateContext gave up; nothing in the base. */
    virtual void resumeContext();

    // Non-virtual helpers.

    /**
     * Maps a point of the unrotated framebuffer into the rotated screen,
     * with W = width() and H = height(): orientation 1 gives (y, H - x),
     * 2 gives (W - x, H - y), 3 gives (W - y, x), 0 leaves the point.
     */
    void transformPointToScreen(int& x, int& y) const;

    /**
     * Reads an image from a file of the application data, by its name
     * relative to the application-data root (io::AppDataInputStream). The
     * file is closed when the call ends, also when it throws.
     */
    Image* createImageFromAppData(const lang::String& fileName);

    /** Whether textures keep a system-memory copy of their pixels; false. */
    bool isTextureShadowingEnabled() const { return m_textureShadowing; }

    /** The counters, for the implementation and its helpers to update. */
    Statistics& statistics() { return m_statistics; }
    const Statistics& statistics() const { return m_statistics; }

protected:
    Statistics m_statistics;
    bool m_textureShadowing;
};

} // namespace gr

#endif
