// The two-dimensional render batcher against a real OpenGL ES 1.1 context:
// lines and quads are batched, drawn through a dynamic primitive into the
// pbuffer under a pixel projection (y down, as the context's orthographic
// projection), and checked by the number of draw calls and by the pixels
// read back. The context side is the double in tests/support.
#include <gr/RenderState2D.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_RenderBatcher.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/EGL_TextureOwner.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

#include <support/EglTestContext.h>
#include <support/TestBatcherContext.h>
#include <support/TestShaderContext.h>
#include <support/ArgbColours.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using gr::Context;
using gr::EGL_RenderBatcher;
using gr::EGL_State;
using gr::Primitive;
using gr::Rect;
using gr::Shader;
using gr::SurfaceFormat;
using gr::VertexFormat;
using lang::Ptr;
using math::float2;
using math::float3;
using math::float4;

namespace
{

using test::rgba;

const int SIDE = 64;
using test::BLACK;
using test::RED;
using test::GREEN;
using test::BLUE;

/** Shaders flush the batcher from begin(), as under the OpenGL ES context. */
class FlushingShaderContext : public test::TestShaderContext
{
public:
    EGL_RenderBatcher* batcher = nullptr;

    void flushBatcher() override
    {
        TestShaderContext::flushBatcher();
        if (batcher)
            batcher->flush();
    }
};

class TextureOwner : public gr::EGL_TextureOwner
{
public:
    void removeTexture(gr::Texture*) override {}
    bool textureShadowingEnabled() const override { return false; }
    gr::Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, gr::Palette*,
                               int flags) override
    {
        return new gr::EGL_Texture(this, w, h, mipLevels, format, nullptr, flags);
    }
    void releaseImage(gr::Image*) override {}
    // The batcher tests hand images to the batcher themselves.
    void drawImage2D(gr::Image*, float, float, float, float, const float2*) override { ADD_FAILURE(); }
    unsigned int currentFramebuffer() const override { return 0; }
};

/** A 2 x 2 image of one colour. */
class SolidImage : public gr::EGL_Image
{
public:
    SolidImage(gr::EGL_TextureOwner* owner, uint32_t argb) :
        EGL_Image(owner, 2, 2, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr)
    {
        const uint8_t texel[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                  static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
        const uint8_t texels[16] = {texel[0], texel[1], texel[2], texel[3], texel[0], texel[1], texel[2], texel[3],
                                    texel[0], texel[1], texel[2], texel[3], texel[0], texel[1], texel[2], texel[3]};
        blt(0, 0, texels, 8, 0, 2, 2, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
    }
};

/** An 0xAARRGGBB colour with channels 0 to 255. */
struct Quad
{
    float3 corners[4];
    float2 uv[4] = {float2(0, 0), float2(1, 0), float2(0, 1), float2(1, 1)};
    float4 colours[4];

    /** Top left, top right, bottom left, bottom right of a pixel box. */
    Quad(float x0, float y0, float x1, float y1, uint32_t argb = 0xFFFFFFFFu) :
        corners{float3(x0, y0, 0), float3(x1, y0, 0), float3(x0, y1, 0), float3(x1, y1, 0)},
        colours{rgba(argb), rgba(argb), rgba(argb), rgba(argb)}
    {
    }
};

struct Line
{
    float3 points[2];
    float4 colours[2];

    /** A horizontal line through the middle of pixel row y. */
    Line(float y, uint32_t argb) :
        points{float3(0, y + 0.5f, 0), float3(SIDE, y + 0.5f, 0)}, colours{rgba(argb), rgba(argb)}
    {
    }
};

class EGL_RenderBatcherTest : public test::EglTest
{
public:
    test::TestBatcherContext ctx{SIDE, SIDE};
    FlushingShaderContext shaderCtx;
    TextureOwner owner;
    Ptr<Shader> plain;
    Ptr<Shader> plain2;
    Ptr<Shader> sprite;
    Ptr<Shader> lines;
    Ptr<gr::Image> red;
    Ptr<gr::Image> green;

    void SetUp() override
    {
        test::EglTest::SetUp();
        EGL_State::sm_current = EGL_State::sm_defaults;
        gr::createShaders(&shaderCtx);
        plain = shaderCtx.templates.createShader("sprite-plain");
        plain2 = shaderCtx.templates.createShader("sprite-alphaplain");
        sprite = shaderCtx.templates.createShader("sprite");
        lines = shaderCtx.templates.createShader("lines-debug");
        red = new SolidImage(&owner, RED);
        green = new SolidImage(&owner, GREEN);
        EGL_State::clearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        ctx.release();
        plain = plain2 = sprite = lines = nullptr;
        red = green = nullptr;
        test::EglTest::TearDown();
    }

    /** The pixel at x, y counted from the top left. */
    uint32_t pixel(int x, int y) { return egl().readPixel(x, SIDE - 1 - y); }

    static void image(EGL_RenderBatcher& b, Shader* shader, gr::Image* img, const Quad& q)
    {
        b.render(EGL_RenderBatcher::TYPE_IMAGE, shader, q.corners, q.uv, nullptr, img, 1);
    }

    static void fill(EGL_RenderBatcher& b, Shader* shader, const Quad& q, int lineWidth = 1)
    {
        b.render(EGL_RenderBatcher::TYPE_FILL, shader, q.corners, nullptr, q.colours, nullptr, lineWidth);
    }

    static void line(EGL_RenderBatcher& b, Shader* shader, const Line& l, int width)
    {
        b.render(EGL_RenderBatcher::TYPE_LINE, shader, l.points, nullptr, l.colours, nullptr, width);
    }
};

TEST_F(EGL_RenderBatcherTest, ImagesOfOneImageAreOneDrawCall)
{
    EGL_RenderBatcher b(&ctx);
    EXPECT_FALSE(b.pending());
    EXPECT_EQ(nullptr, b.getImage());

    image(b, sprite, red, Quad(0, 0, 16, 16));
    image(b, sprite, red, Quad(32, 32, 48, 48));
    EXPECT_EQ(12, b.vertexCount());
    EXPECT_EQ(red.get(), b.getImage());
    EXPECT_EQ(0u, ctx.stats.renderedPrimitives);

    b.flush();
    EXPECT_FALSE(b.pending());
    EXPECT_EQ(nullptr, b.getImage());
    EXPECT_EQ(1u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(2u, ctx.stats.renderedImages);
    EXPECT_EQ(1u, ctx.stats.renderedImageFlushes);
    EXPECT_EQ(1, ctx.projections);
    ASSERT_EQ(1u, ctx.clips.size());
    EXPECT_TRUE(ctx.clips[0] == gr::RenderState2D().clip);
    EXPECT_EQ(Primitive::PRIM_TRI, ctx.dynamic->type());
    EXPECT_EQ(0, ctx.dynamic->vertexRangeBegin());
    EXPECT_EQ(12, ctx.dynamic->vertexRangeEnd());

    EXPECT_EQ(RED, pixel(8, 8));
    EXPECT_EQ(RED, pixel(40, 40));
    EXPECT_EQ(BLACK, pixel(24, 24));
    EXPECT_EQ(BLACK, pixel(8, 40));
    // Both triangles of each quad are drawn (corners 0, 1, 2 and 2, 1, 3).
    EXPECT_EQ(RED, pixel(2, 13));
    EXPECT_EQ(RED, pixel(13, 2));
}

TEST_F(EGL_RenderBatcherTest, FillsAndLinesDrawTheirColours)
{
    EGL_RenderBatcher b(&ctx);
    fill(b, plain, Quad(0, 0, 32, 32, BLUE));
    fill(b, plain, Quad(32, 32, 64, 64, GREEN));
    line(b, lines, Line(40, RED), 1);
    line(b, lines, Line(50, GREEN), 1);
    line(b, lines, Line(10, RED), 2);
    b.flush();

    EXPECT_EQ(3u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(0u, ctx.stats.renderedImages);
    EXPECT_EQ(0u, ctx.stats.renderedImageFlushes);
    EXPECT_EQ(Primitive::PRIM_LINE, ctx.dynamic->type());

    EXPECT_EQ(BLUE, pixel(16, 16));
    EXPECT_EQ(GREEN, pixel(48, 60));
    EXPECT_EQ(BLACK, pixel(48, 16));
    // Lines are drawn over the fills they follow.
    EXPECT_EQ(RED, pixel(8, 40));
    EXPECT_EQ(RED, pixel(48, 40));
    EXPECT_EQ(GREEN, pixel(8, 50));
    EXPECT_EQ(BLACK, pixel(8, 41));
    // Width 2 covers a second row.
    EXPECT_EQ(RED, pixel(48, 10));
    EXPECT_EQ(2, [&] {
        int rows = 0;
        for (int y = 8; y <= 12; ++y)
            rows += pixel(48, y) == RED ? 1 : 0;
        return rows;
    }());
}

TEST_F(EGL_RenderBatcherTest, RunsBreakOnlyWhereTheyMust)
{
    const Quad q(0, 0, 8, 8);
    const Line l(4, RED);
    struct Case
    {
        const char* name;
        std::function<void(EGL_RenderBatcherTest&, EGL_RenderBatcher&)> second;
        uint32_t draws;
    };
    // The first element of every case is an opaque fill with "sprite-plain"
    // or, where the case says so, an image or a line.
    const Case cases[] = {
        {"fill, other line width", [&](auto& t, auto& b) { fill(b, t.plain, q, 5); }, 1},
        {"fill, other shader", [&](auto& t, auto& b) { fill(b, t.plain2, q); }, 2},
        {"fill, other translation and scale",
         [&](auto& t, auto& b) {
             t.ctx.state.translation = float2(10, 10);
             t.ctx.state.scale = float2(2, 2);
             fill(b, t.plain, q);
         },
         1},
        {"fill, other alpha factor",
         [&](auto& t, auto& b) {
             t.ctx.state.alphaFactor = 0.5f;
             fill(b, t.plain, q);
         },
         2},
        {"fill, negative zero alpha factor after zero",
         [&](auto& t, auto& b) {
             t.ctx.state.alphaFactor = 0.f;
             fill(b, t.plain, q);
             t.ctx.state.alphaFactor = -0.f;
             fill(b, t.plain, q);
         },
         3},
        {"fill, other clip",
         [&](auto& t, auto& b) {
             t.ctx.state.clip = Rect(0, 0, 32, 32);
             fill(b, t.plain, q);
         },
         2},
        {"image after fill", [&](auto& t, auto& b) { image(b, t.sprite, t.red, q); }, 2},
        {"image of another image",
         [&](auto& t, auto& b) {
             image(b, t.sprite, t.red, q);
             image(b, t.sprite, t.green, q);
         },
         3},
        {"image of the same image",
         [&](auto& t, auto& b) {
             image(b, t.sprite, t.red, q);
             image(b, t.sprite, t.red, q);
         },
         2},
        {"fill without colours",
         [&](auto& t, auto& b) {
             b.render(EGL_RenderBatcher::TYPE_FILL, t.plain, q.corners, nullptr, nullptr, nullptr, 1);
         },
         2},
        {"line after fill", [&](auto& t, auto& b) { line(b, t.lines, l, 1); }, 2},
        {"lines of widths 1 and 2",
         [&](auto& t, auto& b) {
             line(b, t.lines, l, 1);
             line(b, t.lines, l, 2);
         },
         3},
        {"lines of one width",
         [&](auto& t, auto& b) {
             line(b, t.lines, l, 3);
             line(b, t.lines, l, 3);
         },
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ctx.stats = Context::Statistics();
        ctx.state = gr::RenderState2D();
        EGL_RenderBatcher b(&ctx);
        fill(b, plain, q);
        c.second(*this, b);
        b.flush();
        EXPECT_EQ(c.draws, ctx.stats.renderedPrimitives);
        EXPECT_FALSE(b.pending());
    }
}

TEST_F(EGL_RenderBatcherTest, BatchKeepsItsFirstStateAndBreaksOnItsShader)
{
    EGL_RenderBatcher b(&ctx);
    // Opaque blue with "sprite-plain", then half-transparent green with
    // "sprite-alphaplain" over a white pixel: two runs, the second blended.
    ctx.state.clip = Rect(0, 0, 40, 40);
    fill(b, plain, Quad(16, 0, 32, 16, 0xFFFFFFFFu));
    b.flush();
    ctx.clips.clear();
    ctx.stats = Context::Statistics();
    fill(b, plain, Quad(0, 0, 16, 16, BLUE));
    fill(b, plain2, Quad(16, 0, 32, 16, 0x8000FF00u));
    // A new clip on the context after the runs are complete goes with the
    // next run; the pending one keeps its own.
    ctx.state.clip = Rect(0, 0, 64, 64);
    b.flush();
    EXPECT_EQ(2u, ctx.stats.renderedPrimitives);
    ASSERT_EQ(2u, ctx.clips.size());
    EXPECT_TRUE(ctx.clips[0] == Rect(0, 0, 40, 40));
    EXPECT_TRUE(ctx.clips[1] == Rect(0, 0, 40, 40));
    EXPECT_EQ(BLUE, pixel(8, 8));
    // Green at half strength over white: red and blue keep about half.
    const uint32_t blended = pixel(24, 8);
    EXPECT_NEAR(0x7F, static_cast<int>((blended >> 16) & 0xFF), 1);
    EXPECT_EQ(0xFFu, (blended >> 8) & 0xFF);
    EXPECT_NEAR(0x7F, static_cast<int>(blended & 0xFF), 1);
}

TEST_F(EGL_RenderBatcherTest, FlushWithNothingPendingOrInsideAFlushDoesNothing)
{
    EGL_RenderBatcher b(&ctx);
    shaderCtx.batcher = &b;
    b.flush();
    EXPECT_EQ(0u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(0, ctx.projections);

    // The shader's begin() asks for a flush while the batch is drawn.
    image(b, sprite, red, Quad(0, 0, 64, 64));
    shaderCtx.log.clear();
    b.flush();
    EXPECT_EQ(std::vector<std::string>({"flush", "world", "view"}),
              std::vector<std::string>(shaderCtx.log.begin(), shaderCtx.log.begin() + 3));
    EXPECT_EQ(1u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(1u, ctx.stats.renderedImageFlushes);
    EXPECT_EQ(RED, pixel(32, 32));

    // A later batch is drawn again: the ready flag came back.
    fill(b, plain, Quad(0, 0, 64, 64, BLUE));
    b.flush();
    EXPECT_EQ(2u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(BLUE, pixel(32, 32));

    // Drawing with a shader outside the batcher draws what is pending first.
    fill(b, plain, Quad(0, 0, 64, 64, GREEN));
    sprite->begin();
    sprite->end();
    EXPECT_FALSE(b.pending());
    EXPECT_EQ(GREEN, pixel(32, 32));
    shaderCtx.batcher = nullptr;
}

TEST_F(EGL_RenderBatcherTest, ResetDropsTheBatchAndReleasesItsObjects)
{
    EGL_RenderBatcher b(&ctx);
    {
        Ptr<gr::Image> img = new SolidImage(&owner, GREEN);
        Ptr<Shader> shader = shaderCtx.templates.createShader("sprite");
        image(b, shader, img, Quad(0, 0, 64, 64));
        EXPECT_EQ(2, img->references());
        EXPECT_EQ(2, shader->references());
        b.reset();
        EXPECT_EQ(1, img->references());
        EXPECT_EQ(1, shader->references());
    }
    EXPECT_FALSE(b.pending());
    b.flush();
    EXPECT_EQ(0u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(BLACK, pixel(32, 32));
}

TEST_F(EGL_RenderBatcherTest, BatchWithoutShaderIsDroppedUndrawn)
{
    EGL_RenderBatcher b(&ctx);
    image(b, nullptr, red, Quad(0, 0, 64, 64));
    b.flush();
    EXPECT_FALSE(b.pending());
    EXPECT_EQ(nullptr, b.getImage());
    EXPECT_EQ(0u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(BLACK, pixel(32, 32));

    // Neither image nor shader: nothing to draw with, nothing kept.
    b.render(EGL_RenderBatcher::TYPE_FILL, nullptr, Quad(0, 0, 8, 8).corners, nullptr, nullptr, nullptr, 1);
    b.flush();
    EXPECT_FALSE(b.pending());
    EXPECT_EQ(0u, ctx.stats.renderedPrimitives);
}

TEST_F(EGL_RenderBatcherTest, StorageAndPrimitiveAreReusedAcrossFrames)
{
    EGL_RenderBatcher b(&ctx);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 40; ++i)
            image(b, sprite, red, Quad(static_cast<float>(i), 0, static_cast<float>(i + 1), 8));
        b.flush();
    }
    EXPECT_EQ(1, ctx.primitivesMade);
    EXPECT_EQ(3u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(RED, pixel(20, 4));
}

} // namespace
