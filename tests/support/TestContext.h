/*
 * Gives drawing code a context that only records, plus an image type that has a size and a format
 * but no pixels, so a test can compare log lines instead of reading pixels. TestImage is declared
 * before TestContext, but its two draw bodies are defined after it, because they downcast the
 * context and call its write(). Every log line goes through write(). Framebuffer size, native size
 * and orientation are stored separately. Only width() and height() combine them, through
 * landscape().
 */
#ifndef TESTS_SUPPORT_TESTCONTEXT_H
#define TESTS_SUPPORT_TESTCONTEXT_H

// A gr::Context for tests of code that only draws through the interface.
//
// Every operation has a trivial body. Sizes follow the rules of the real
// context: reset() sets the framebuffer size, and width() and height() swap
// it in the landscape orientations. State setters store their values and the
// queries return them. Drawing and frame operations append one line each to
// `log` (for example "fillRect2D ff102030 1 2 3 4"), so a test can check
// what was drawn and in which order. Resource creation returns null, except
// createImage(w, h, ...), which returns a TestImage, createImage(stream,
// name), which calls `onCreateImage` when it is set, and createImage(path),
// which calls `onCreateImageFile` instead of opening the file when it is set.

#include <gr/Context.h>
#include <gr/Image.h>
#include <io/InputStream.h>
#include <lang/String.h>
#include <math/float2.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace test
{

// Forward declaration only: the TestImage draw bodies need the complete class, so they are defined
// at the end.
class TestContext;

/** An image that only knows its size and format; drawing goes to the context's log. */
class TestImage : public gr::Image
{
public:
    // Keeps only the size and format; no pixel storage is allocated.
    TestImage(int w, int h, const gr::SurfaceFormat& format) : m_width(w), m_height(h), m_format(format) {}

    void draw(gr::Context* context, float x, float y, int srcX, int srcY, int srcW, int srcH, float w,
              float h) override;
    void draw(gr::Context* context, float x, float y, float w, float h, const math::float2* uv) override;

    // Every argument is ignored and nothing is stored, which is why getData() has no data to
    // report.
    void blt(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*,
             const gr::SurfaceFormat&) override
    {
    }
    void clear() override {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    gr::SurfaceFormat format() const override { return m_format; }
    void getData(void** data, int* pitch) const override
    {
        // Null out-pointers are skipped. Otherwise the data pointer becomes null and the pitch 0,
        // because the image holds no pixels.
        if (data)
            *data = nullptr;
        if (pitch)
            *pitch = 0;
    }

private:
    int m_width;
    int m_height;
    gr::SurfaceFormat m_format;
};

// Every override does one of three things: it stores its argument in a member, it appends a log
// line through write(), or it returns null or nothing.
class TestContext : public gr::Context
{
public:
    /** Lines written by the drawing and frame operations, in call order. */
    std::vector<std::string> log;

    /** Called by createImage(stream, name) when set; otherwise it returns null. */
    std::function<gr::Image*(io::InputStream&, const lang::String&)> onCreateImage;

    /** Called by createImage(path) in place of opening the file, when set. */
    std::function<gr::Image*(const lang::String&)> onCreateImageFile;

    /** A framebuffer of w x h in the given orientation. */
    TestContext(int w = 320, int h = 480, OrientationType orientation = ORIENTATION_PORTRAIT)
        : m_fbWidth(w), m_fbHeight(h), m_nativeWidth(w), m_nativeHeight(h), m_orientation(orientation),
          m_viewport(-32000, -32000, 32000, 32000), m_projection(1.0f), m_customTransform(1.0f),
          m_fovScaleBias(1.0f, 0.0f)
    {
    }

    // Formats with printf rules into a 256-byte buffer. vsnprintf cuts longer lines to 255
    // characters and always terminates the string. The format attribute counts the implicit this
    // as argument 1, so fmt is argument 2 and the variadic arguments start at 3.
    void write(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[256];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, args);
        va_end(args);
        log.push_back(buf);
    }

    gr::Shader* createShader(const lang::String&, int) override { return nullptr; }
    gr::Palette* createPalette(int) override { return nullptr; }
    gr::Texture* createTexture(const lang::String&) override { return nullptr; }
    gr::Texture* createTexture(int, int, int, const gr::SurfaceFormat&, gr::Palette*, int) override { return nullptr; }
    gr::CubeTexture* createCubeTexture(const lang::String&) override { return nullptr; }
    gr::Image* createImage(io::InputStream& in, const lang::String& name) override
    {
        // Passes the stream and name through to the hook unchanged.
        return onCreateImage ? onCreateImage(in, name) : nullptr;
    }
    gr::Image* createImage(int w, int h, int, const gr::SurfaceFormat& format, gr::Palette*) override
    {
        // Depth and palette are ignored. Each call returns a new TestImage that this class neither
        // keeps nor deletes.
        return new TestImage(w, h, format);
    }
    gr::Image* createImage(const lang::String& fileName) override
    {
        // Without the hook, the base gr::Context implementation handles the file name.
        return onCreateImageFile ? onCreateImageFile(fileName) : gr::Context::createImage(fileName);
    }
    gr::Primitive* createPrimitive(gr::Primitive::PrimType, const gr::VertexFormat&, int, int, UsageFlags) override
    {
        return nullptr;
    }
    gr::Primitive* getDynamicPrimitive(gr::Primitive::PrimType, const gr::VertexFormat&, int, int) override
    {
        // Always null, so code that needs a dynamic primitive cannot draw through this context.
        return nullptr;
    }

    void begin2D() override { write("begin2D"); }
    void end2D() override { write("end2D"); }
    void drawLine2D(uint32_t c, int x0, int y0, int x1, int y1, int w) override
    {
        // Colours print as eight hex digits, for example 0xff102030 prints as "ff102030".
        write("drawLine2D %08x %d %d %d %d %d", c, x0, y0, x1, y1, w);
    }
    // The point array is never read; only the colour, the count and the width are logged.
    void drawLine2D(uint32_t c, int*, int count, int w) override { write("drawLine2D %08x n=%d %d", c, count, w); }
    void drawCircle2D(uint32_t c, int x, int y, int r, int w) override
    {
        write("drawCircle2D %08x %d %d %d %d", c, x, y, r, w);
    }
    void fillTriangle2D(uint32_t c, int x0, int y0, int x1, int y1, int x2, int y2) override
    {
        write("fillTriangle2D %08x %d %d %d %d %d %d", c, x0, y0, x1, y1, x2, y2);
    }
    void fillRect2D(uint32_t c, int x, int y, int w, int h) override
    {
        write("fillRect2D %08x %d %d %d %d", c, x, y, w, h);
    }
    void fillCircle2D(uint32_t c, int x, int y, int r) override { write("fillCircle2D %08x %d %d %d", c, x, y, r); }
    void texturizeTriangle2D(gr::Image*, const math::float4&, int, int, int, int, int, int) override
    {
        // Logs only the name; the image, colour and corners are dropped.
        write("texturizeTriangle2D");
    }
    void texturizeRect2D(gr::Image*, const math::float4&, int x, int y, int w, int h) override
    {
        write("texturizeRect2D %d %d %d %d", x, y, w, h);
    }
    void texturizeCircle2D(gr::Image*, const math::float4&, int, int, int) override { write("texturizeCircle2D"); }

    gr::RenderState2D& getRenderState2D() override { return m_renderState; }

    const gr::Rect& viewport() const override { return m_viewport; }
    gr::SurfaceFormat surfaceFormat() const override { return gr::SurfaceFormat::SURFACE_R5G6B5; }
    // Example: TestContext(320, 480, ORIENTATION_LANDSCAPE) gives width() 480 and height() 320,
    // while the stored framebuffer stays 320 x 480.
    int width() const override { return landscape() ? m_fbHeight : m_fbWidth; }
    int height() const override { return landscape() ? m_fbWidth : m_fbHeight; }
    int nativeWidth() const override { return m_nativeWidth; }
    int nativeHeight() const override { return m_nativeHeight; }
    float time() const override { return m_time; }
    const math::float3x4& customModelTransform() const override { return m_customTransform; }
    bool customModelTransformEnabled() const override { return m_customTransformEnabled; }
    const math::float4x4& projectionTransform() const override { return m_projection; }
    const math::float2& getFovScaleBias() const override { return m_fovScaleBias; }
    // Always reports platform 0.
    PlatformType platform() const override { return 0; }
    OrientationType orientation() const override { return m_orientation; }
    bool ready() const override { return true; }
    const lang::String& shaderPath() const override { return m_shaderPath; }

    void setRenderState2D(const gr::RenderState2D& state) override { m_renderState = state; }
    void setViewport(const gr::Rect& r) override { m_viewport = r; }
    void setClipRect(const gr::Rect& r) override
    {
        // Both stores and logs. The log line uses left, top, right and bottom, not a width and
        // height.
        m_clip = r;
        write("setClipRect %d %d %d %d", r.left(), r.top(), r.right(), r.bottom());
    }
    void setRenderTarget(gr::Texture*) override {}
    void setWireframeEnabled(bool) override {}
    void setOrientation(OrientationType o) override { m_orientation = o; }
    void setFovScaleBias(const math::float2& v) override { m_fovScaleBias = v; }
    void setCustomModelTransform(const math::float3x4& m) override { m_customTransform = m; }
    void setCustomModelTransformEnabled(bool e) override { m_customTransformEnabled = e; }
    void setPerspectiveProjection(float, float, float, float) override {}
    // Does nothing, so projectionTransform() changes only through setProjection().
    void setOrthographicProjection() override {}
    void setProjection(const math::float4x4& m) override { m_projection = m; }
    void setTime(float t) override { m_time = t; }
    void setShaderPath(const lang::String& p) override { m_shaderPath = p; }
    void reset(int w, int h) override
    {
        // Changes neither the native size nor the orientation. width() and height() still swap
        // these values whenever the orientation is landscape.
        m_fbWidth = w;
        m_fbHeight = h;
    }
    void setNativeSize(int w, int h) override
    {
        m_nativeWidth = w;
        m_nativeHeight = h;
    }

    void beginScene() override { write("beginScene"); }
    void endScene() override { write("endScene"); }
    void reloadShaders() override {}
    void present() override { write("present"); }
    void clear(uint32_t c, bool colour, bool depth, bool stencil) override
    {
        // The three flags are promoted to int and print as 0 or 1.
        write("clear %08x %d %d %d", c, colour, depth, stencil);
    }
    void capture(const lang::String&) override {}
    // Hands back the target unchanged; no pixels are written into it.
    gr::Image* capture(gr::Image* target) override { return target; }
    void flipWindingOrder() override {}

    /** The last rectangle given to setClipRect. */
    const gr::Rect& clipRect() const { return m_clip; }

private:
    int m_fbWidth;
    int m_fbHeight;
    int m_nativeWidth;
    int m_nativeHeight;
    OrientationType m_orientation;
    // Starts as the -32000..32000 rectangle set in the constructor, until setViewport() replaces
    // it.
    gr::Rect m_viewport;
    // Default-constructed until the first setClipRect() call, and that is what clipRect() returns
    // before then.
    gr::Rect m_clip;
    gr::RenderState2D m_renderState;
    math::float4x4 m_projection;
    math::float3x4 m_customTransform;
    bool m_customTransformEnabled = false;
    math::float2 m_fovScaleBias;
    float m_time = 0.0f;
    lang::String m_shaderPath;

    bool landscape() const
    {
        // Only these two orientations swap the reported width and height.
        return m_orientation == ORIENTATION_LANDSCAPE || m_orientation == ORIENTATION_LANDSCAPE_FLIPPED;
    }
};

inline void TestImage::draw(gr::Context* context, float x, float y, int srcX, int srcY, int srcW, int srcH,
                            float w, float h)
{
    // dynamic_cast yields null for any other context type, so drawing into a different context
    // writes nothing.
    if (TestContext* tc = dynamic_cast<TestContext*>(context))
        tc->write("image %g %g %d %d %d %d %g %g", x, y, srcX, srcY, srcW, srcH, w, h);
}

inline void TestImage::draw(gr::Context* context, float x, float y, float w, float h, const math::float2*)
{
    // The UV array is ignored; only the destination rectangle is logged.
    if (TestContext* tc = dynamic_cast<TestContext*>(context))
        tc->write("image-uv %g %g %g %g", x, y, w, h);
}

} // namespace test

#endif
