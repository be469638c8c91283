// Two-dimensional drawing of the OpenGL ES context: the clip-space geometry
// and shader each operation hands to the batcher, images drawn pixel for
// pixel from small files, batching and the operations that flush first, and
// a whole landscape frame written out as a JPEG into the build tree.
#include <support/ArgbColours.h>
#include "EglContextFixture.h"

#include <gr/Image.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <img/ImageReader.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using gr::Context;
using gr::EGL_RenderBatcher;
using gr::SurfaceFormat;
using lang::Ptr;
using math::float2;
using math::float3;
using math::float4;

namespace
{

// The colour of a cleared screen: all four channels zero.
const uint32_t CLEAR = 0x00000000u;
using test::WHITE;
using test::BLACK;
using test::RED;
using test::GREEN;
using test::BLUE;

// Fixture adding image helpers on top of the EGL context fixture, which supplies ctx, make,
// present, pixel reads and test data paths.
class Draw2DTest : public test::EglContextTest
{
protected:
    // The batcher that collects 2D geometry until the context flushes it.
    EGL_RenderBatcher& batcher() { return ctx->getBatcher(); }

    /** A w x h image of one 0xAARRGGBB colour (stored premultiplied as given). */
    Ptr<gr::Image> solidImage(uint32_t argb, int w = 2, int h = 2)
    {
        // The image is created empty, and its texels are then uploaded with blt.
        Ptr<gr::Image> image = ctx->createImage(w, h, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
        // Reorders the 0xAARRGGBB word into the byte sequence red, green, blue, alpha used for
        // each texel.
        const uint8_t texel[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                  static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
        std::vector<uint8_t> texels;
        for (int i = 0; i < w * h; ++i)
            texels.insert(texels.end(), texel, texel + 4);
        // Copies the w x h texels with a row pitch of 4 * w bytes and no palette.
        image->blt(0, 0, texels.data(), 4 * w, 0, w, h, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                   SurfaceFormat::SURFACE_UNKNOWN);
        return image;
    }

    // Loads an image from the test data directory through the context.
    Ptr<gr::Image> fileImage(const char* name) { return ctx->createImage(lang::String(dataPath(name).c_str())); }

    // Draws the image's full source rectangle, scaled to fill w x h at (x, y).
    static void drawWhole(gr::Image* image, Context* context, float x, float y, float w, float h)
    {
        image->draw(context, x, y, 0, 0, image->width(), image->height(), w, h);
    }
};

/** A quarter turn (rotation 0, 1, -1, 0) about the middle of a 100 x 50 element; angle left alone. */
void quarterTurnAboutTheMiddle(gr::RenderState2D& s)
{
    // The matrix (0, 1, -1, 0) turns a point (dx, dy) into (-dy, dx).
    s.rotation[0] = 0;
    s.rotation[1] = 1;
    s.rotation[2] = -1;
    s.rotation[3] = 0;
    s.pivot = float2(50, 25);
}

void expectNearVertex(const float3& expected, const float3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    // z is a fixed depth of 0.001, so it is held to a tighter tolerance than x and y.
    EXPECT_NEAR(expected.z, actual.z, 1e-7f);
}

TEST_F(Draw2DTest, OperationsHandTheBatcherClipSpaceGeometryAndTheirShader)
{
    // 320 x 480 framebuffer in landscape: a 480 x 320 screen.
    make(Context::ORIENTATION_LANDSCAPE);
    // Landscape swaps the framebuffer's sides, so the screen is 480 wide and 320 high.
    ASSERT_EQ(480, ctx->width());
    ASSERT_EQ(320, ctx->height());
    Ptr<gr::Image> wide = ctx->createImage(100, 50, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    // R5G6B5 has no alpha channel, so this image counts as opaque.
    Ptr<gr::Image> opaque = ctx->createImage(64, 64, 0, SurfaceFormat::SURFACE_R5G6B5, nullptr);

    using Batch = EGL_RenderBatcher;
    struct Case
    {
        const char* name;
        std::function<void(gr::RenderState2D&)> draw;
        int vertices;
        const char* shader;
        std::function<void(const Batch&)> check;
    };
    // Maps screen pixels to clip space: x 0..480 becomes -1..1, and y 0..320 becomes 1..-1. For
    // example, (120, 100) maps to (-0.5, 0.375, 0.001).
    const auto corner = [](float x, float y) { return float3(x * 2.f / 480.f - 1.f, 1.f - y * 2.f / 320.f, 0.001f); };
    const Case cases[] = {
        {"full-screen fill", [&](auto&) { ctx->fillRect2D(GREEN, 0, 0, 480, 320); }, 6, "sprite-plain",
         [&](const Batch& b) {
             // Corners 0, 1, 2, 2, 1, 3 of the quad.
             expectNearVertex(float3(-1, 1, 0.001f), b.positions()[0]);
             // Vertex 1 is the top right corner, and vertex 5 (the repeated corner 3) is the
             // bottom right.
             expectNearVertex(float3(1, 1, 0.001f), b.positions()[1]);
             expectNearVertex(float3(-1, -1, 0.001f), b.positions()[2]);
             expectNearVertex(float3(1, -1, 0.001f), b.positions()[5]);
             const float4 c = b.colours()[0];
             // Colours reach the batcher as floats on the 0..255 scale.
             EXPECT_EQ(float4(0, 255, 0, 255), c);
         }},
        {"translucent fill", [&](auto&) { ctx->fillRect2D(0x8000FF00u, 0, 0, 480, 320); }, 6, "sprite-alphaplain",
         nullptr},
        {"fill under alpha factor 0.5",
         [&](auto& s) {
             s.alphaFactor = 0.5f;
             // An alpha factor below one makes even an opaque fill use the blending shader.
             ctx->fillRect2D(GREEN, 0, 0, 10, 10);
         },
         6, "sprite-alphaplain", nullptr},
        {"fill starting at x 480 is off screen", [&](auto&) { ctx->fillRect2D(GREEN, 480, 0, 10, 10); }, 0, nullptr,
         nullptr},
        {"fill ending at x 0 is drawn", [&](auto&) { ctx->fillRect2D(GREEN, -10, 0, 10, 10); }, 6, "sprite-plain",
         [&](const Batch& b) { EXPECT_FLOAT_EQ(-1.f, b.positions()[1].x); }},
        {"horizontal line under scale (2, 1)",
         [&](auto& s) {
             s.scale = float2(2, 1);
             ctx->drawLine2D(RED, 10, 10, 100, 10, 1);
         },
         2, "sprite-plain", [&](const Batch& b) { EXPECT_EQ(1, b.lineWidth()); }},
        {"vertical line under scale (2, 1)",
         [&](auto& s) {
             s.scale = float2(2, 1);
             ctx->drawLine2D(RED, 10, 10, 10, 100, 1);
         },
         2, "sprite-plain", [&](const Batch& b) { EXPECT_EQ(2, b.lineWidth()); }},
        {"diagonal line under scale (2, 1)",
         [&](auto& s) {
             s.scale = float2(2, 1);
             ctx->drawLine2D(RED, 10, 10, 100, 100, 1);
         },
         2, "sprite-plain",
         [&](const Batch& b) {
             EXPECT_EQ(1, b.lineWidth());
             // The x scale doubles the distance from the origin, so clip x uses 4 / 480 instead of
             // 2 / 480.
             expectNearVertex(float3(10 * 4.f / 480.f - 1.f, 1.f - 10 * 2.f / 320.f, 0.001f), b.positions()[0]);
             expectNearVertex(float3(100 * 4.f / 480.f - 1.f, 1.f - 100 * 2.f / 320.f, 0.001f), b.positions()[1]);
         }},
        {"line with equal ends", [&](auto&) { ctx->drawLine2D(RED, 10, 10, 10, 10, 1); }, 0, nullptr, nullptr},
        {"filled circle", [&](auto&) { ctx->fillCircle2D(BLUE, 100, 100, 20); }, 96, "sprite-plain",
         [&](const Batch& b) {
             // The first segment starts on the x axis and meets the centre.
             expectNearVertex(corner(120, 100), b.positions()[0]);
             expectNearVertex(corner(100, 100), b.positions()[1]);
         }},
        {"outlined circle", [&](auto&) { ctx->drawCircle2D(0x80FFFFFFu, 100, 100, 20, 3); }, 64,
         "sprite-alphaplain", [&](const Batch& b) { EXPECT_EQ(3, b.lineWidth()); }},
        {"image coordinates over the texture's size",
         [&](auto&) { wide->draw(ctx, 0, 0, 0, 0, 100, 50, 100, 50); }, 6, "sprite-alpha",
         [&](const Batch& b) {
             // The 100 x 50 image lives in a larger texture, 128 wide and, from the ratio, 64
             // high, so the far texture coordinates are 100 / 128 = 50 / 64 = 0.78125.
             EXPECT_EQ(float2(0.78125f, 0), b.textureCoordinates()[1]);
             EXPECT_EQ(float2(0.78125f, 0.78125f), b.textureCoordinates()[5]);
         }},
        {"image drawn without a context argument goes to its own",
         [&](auto&) { wide->draw(nullptr, 0, 0, 0, 0, 100, 50, 100, 50); }, 6, "sprite-alpha", nullptr},
        {"image with angle bits zero ignores the rotation",
         [&](auto& s) {
             quarterTurnAboutTheMiddle(s);
             wide->draw(ctx, 100, 100, 0, 0, 100, 50, 100, 50);
         },
         6, "sprite-alpha",
         [&](const Batch& b) {
             expectNearVertex(corner(100, 100), b.positions()[0]);
             // A +0.0 angle skips the rotation, so the corners stay at (100, 100) and (200, 150).
             expectNearVertex(corner(200, 150), b.positions()[5]);
         }},
        {"image with angle -0.0 turns about the pivot",
         [&](auto& s) {
             quarterTurnAboutTheMiddle(s);
             // -0.0 equals zero, but its sign bit is set, so its bits are not zero and the
             // rotation applies.
             s.angle = -0.0f;
             wide->draw(ctx, 100, 100, 0, 0, 100, 50, 100, 50);
         },
         6, "sprite-alpha",
         [&](const Batch& b) {
             // Top left (0, 0) is (-50, -25) from the pivot and turns to (25, -50).
             expectNearVertex(corner(175, 75), b.positions()[0]);
             // Bottom right (100, 50) is (50, 25) from the pivot and turns to (-25, 50).
             expectNearVertex(corner(125, 175), b.positions()[5]);
         }},
        {"opaque image under alpha factor 0.5",
         [&](auto& s) {
             s.alphaFactor = 0.5f;
             // The alpha factor moves the opaque image from "sprite" to "sprite-alpha".
             drawWhole(opaque, ctx, 0, 0, 64, 64);
         },
         6, "sprite-alpha", nullptr},
        {"opaque image", [&](auto&) { drawWhole(opaque, ctx, 0, 0, 64, 64); }, 6, "sprite", nullptr},
        {"image above the screen", [&](auto&) { drawWhole(opaque, ctx, 0, -65, 64, 64); }, 0, nullptr, nullptr},
        {"image starting at x 480", [&](auto&) { drawWhole(opaque, ctx, 480, 0, 64, 64); }, 0, nullptr, nullptr},
        {"image ending at x 0", [&](auto&) { drawWhole(opaque, ctx, -64, 0, 64, 64); }, 6, "sprite", nullptr},
    };
    for (const Case& c : cases)
    {
        // Each case starts with an empty batch and a default render state, so that no case sees
        // what the previous one queued or set.
        SCOPED_TRACE(c.name);
        batcher().reset();
        ctx->getRenderState2D() = gr::RenderState2D();
        c.draw(ctx->getRenderState2D());
        EXPECT_EQ(c.vertices, batcher().vertexCount());
        if (c.shader)
        {
            ASSERT_NE(nullptr, batcher().getShader());
            EXPECT_STREQ(c.shader, batcher().getShader()->name().c_str());
        }
        if (c.check)
            c.check(batcher());
    }
    // Discards the last case's queued geometry so that it is never drawn.
    batcher().reset();
}

TEST_F(Draw2DTest, ImagesFromFilesAreDrawnPixelForPixel)
{
    make(Context::ORIENTATION_LANDSCAPE);
    clearScreen(CLEAR);

    // Top row red, green, blue; bottom row white, black, (40, 80, C0).
    Ptr<gr::Image> small = fileImage("rgb_3x2.bmp");
    // Drawn at its own size of 3 x 2, so each texel lands on exactly one pixel.
    drawWhole(small, ctx, 10, 20, 3, 2);
    // Texel (x, y) is (2x, 4y, 80) and opaque.
    Ptr<gr::Image> gradient = fileImage("gradient_100x50.tga");
    ASSERT_EQ(100, gradient->width());
    // The 100-wide image sits in a texture 128 wide.
    ASSERT_EQ(128, gradient->getTexture()->width());
    drawWhole(gradient, ctx, 200, 100, 100, 50);
    // The same small image, pinned to the screen by its mapping: a texel to
    // a pixel from (10, 200).
    ctx->texturizeRect2D(small, float4(16.f / 3.f, 2.f, -10.f, -200.f), 10, 200, 3, 2);
    ctx->present();

    // Both copies of the small image are checked: the one from drawWhole at y 20 and the
    // texturized one at y 200.
    for (int y0 : {20, 200})
    {
        SCOPED_TRACE(y0);
        EXPECT_EQ(RED, pixel(10, y0));
        EXPECT_EQ(GREEN, pixel(11, y0));
        EXPECT_EQ(BLUE, pixel(12, y0));
        EXPECT_EQ(WHITE, pixel(10, y0 + 1));
        EXPECT_EQ(BLACK, pixel(11, y0 + 1));
        EXPECT_EQ(0xFF4080C0u, pixel(12, y0 + 1));
        // The pixels just right of and just below each copy stay clear.
        EXPECT_EQ(CLEAR, pixel(13, y0));
        EXPECT_EQ(CLEAR, pixel(10, y0 + 2));
    }
    int wrong = 0;
    // The outermost row and column of the gradient are left out of the count.
    for (int y = 1; y < 49; ++y)
    {
        for (int x = 1; x < 99; ++x)
        {
            // The expected colour of texel (x, y): red 2x, green 4y, blue 0x80. For example, (10,
            // 5) gives 0xFF141480.
            const uint32_t expected = 0xFF000080u | static_cast<uint32_t>(2 * x) << 16 | static_cast<uint32_t>(4 * y) << 8;
            if (pixel(200 + x, 100 + y) != expected)
                ++wrong;
        }
    }
    // Wrong pixels are counted rather than asserted one by one, so a failure reports once.
    EXPECT_EQ(0, wrong) << "pixels of the gradient differ from its texels";
}

TEST_F(Draw2DTest, EveryTextureFormatShowsItsColour)
{
    make(Context::ORIENTATION_PORTRAIT);
    struct Row
    {
        const char* file;
        uint32_t argb;
    };
    // Colours with alpha are stored premultiplied, as "sprite-alpha" expects.
    const Row rows[] = {
        {"r5g6b5.ntx", 0xFFFF8200u},   {"r4g4b4a4.ntx", 0x88884400u}, {"r5g5b5a1.ntx", 0xFFFF0084u},
        {"l8.ntx", 0xFF606060u},       {"a8l8.ntx", 0x80404040u},     {"b8g8r8.ntx", 0xFF0AC81Eu},
        {"a8b8g8r8.ntx", 0xA0285014u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        // Each file is drawn on a freshly cleared screen, so no earlier image can show through.
        clearScreen(CLEAR);
        Ptr<gr::Image> image = fileImage(row.file);
        drawWhole(image, ctx, 0, 0, 16, 16);
        ctx->present();
        // nearColour allows for the precision each format loses. The pixel at (20, 8) lies outside
        // the 16 x 16 quad.
        EXPECT_TRUE(test::nearColour(row.argb, pixel(8, 8)));
        EXPECT_EQ(CLEAR, pixel(20, 8));
    }

    // Half the opacity of an opaque image over white.
    clearScreen(WHITE);
    Ptr<gr::Image> image = fileImage("b8g8r8.ntx");
    ctx->getRenderState2D().alphaFactor = 0.5f;
    drawWhole(image, ctx, 0, 0, 16, 16);
    ctx->present();
    // Half of 0x0AC81E over white: (10 + 255) / 2 rounds to 0x85, (200 + 255) / 2 to 0xE4, and (30
    // + 255) / 2 to 0x8F.
    EXPECT_TRUE(test::nearColour(0xFF85E48Fu, pixel(8, 8)));
}

TEST_F(Draw2DTest, RunsOfEqualElementsAreOneDrawLayeredInOrder)
{
    make(Context::ORIENTATION_LANDSCAPE);
    clearScreen(BLACK);
    Ptr<gr::Image> red = solidImage(RED);
    // A reference, so the counts build up over the whole test rather than resetting at each
    // present.
    const Context::Statistics& stats = ctx->statistics();

    // Two quads of one image: one draw of 12 vertices.
    drawWhole(red, ctx, 0, 0, 40, 40);
    drawWhole(red, ctx, 100, 0, 40, 40);
    EXPECT_EQ(12, batcher().vertexCount());
    ctx->present();
    EXPECT_EQ(1, presents());
    EXPECT_EQ(1u, stats.renderedPrimitives);
    EXPECT_EQ(2u, stats.renderedImages);
    // Two images went out in one flush, which was one draw.
    EXPECT_EQ(1u, stats.renderedImageFlushes);

    // Image, fill, image: three draws, each over the one before.
    drawWhole(red, ctx, 200, 0, 40, 40);
    ctx->fillRect2D(GREEN, 220, 20, 40, 40);
    drawWhole(red, ctx, 240, 40, 40, 40);
    ctx->present();
    EXPECT_EQ(4u, stats.renderedPrimitives);
    // The fill breaks the image run, so this frame adds three draws and three flushes to the
    // earlier counts.
    EXPECT_EQ(3u, stats.renderedImageFlushes);
    EXPECT_EQ(RED, pixel(210, 10));
    EXPECT_EQ(GREEN, pixel(230, 30));
    EXPECT_EQ(RED, pixel(250, 50));
    // (230, 30) shows the fill over the first red square. (250, 50) shows the last red over the
    // fill. (225, 55) is covered by the fill alone.
    EXPECT_EQ(GREEN, pixel(225, 55));

    // The opacity breaks a run, the translation does not.
    gr::RenderState2D& state = ctx->getRenderState2D();
    drawWhole(red, ctx, 0, 100, 10, 10);
    state.translation = float2(20, 0);
    drawWhole(red, ctx, 0, 100, 10, 10);
    // The translation changes only the vertex positions, so the second quad joins the batch of the
    // first.
    EXPECT_EQ(12, batcher().vertexCount());
    state.alphaFactor = 0.5f;
    drawWhole(red, ctx, 0, 120, 10, 10);
    // The new alpha factor flushes the two queued quads and starts a batch of its own.
    EXPECT_EQ(6, batcher().vertexCount());
    ctx->present();
    EXPECT_EQ(6u, stats.renderedPrimitives);
    // The translated quad covers x 20..30, so (25, 105) is red.
    EXPECT_EQ(RED, pixel(25, 105));
    // Resets the state so that the alpha factor does not carry over to the fills below.
    state = gr::RenderState2D();

    // An opaque fill and a translucent one: the second is blended.
    ctx->fillRect2D(WHITE, 0, 200, 20, 20);
    ctx->fillRect2D(0x800000FFu, 0, 200, 20, 20);
    ctx->present();
    // An opaque and a translucent fill use different shaders, so they make two draws, raising the
    // total from 6 to 8.
    EXPECT_EQ(8u, stats.renderedPrimitives);
    // Half blue over white; the destination alpha is blended too (0.5 * 0.5 + 0.5).
    EXPECT_TRUE(test::nearColour(0xBF7F7FFFu, pixel(10, 210)));
}

TEST_F(Draw2DTest, OperationsThatDependOnTheBatchFlushItFirst)
{
    make(Context::ORIENTATION_LANDSCAPE);
    Ptr<gr::Shader> shader = ctx->createShader("unlit-plain", 0);
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        bool flushes;
    };
    const Case cases[] = {
        {"present", [&] { ctx->present(); }, true},
        {"clear without buffers", [&] { ctx->clear(0, false, false, false); }, true},
        {"setViewport", [&] { ctx->setViewport(ctx->viewport()); }, true},
        {"flipWindingOrder", [&] { ctx->flipWindingOrder(); }, true},
        {"setRenderTarget", [&] { ctx->setRenderTarget(nullptr); }, true},
        {"capture", [&] { Ptr<gr::Image> picture = ctx->capture(static_cast<gr::Image*>(nullptr)); }, true},
        {"a shader's begin",
         [&] {
             shader->begin();
             shader->end();
         },
         true},
        {"setClipRect", [&] { ctx->setClipRect(gr::Rect(0, 0, 10, 10)); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counts are cleared for each case, so renderedPrimitives counts only the flush this case
        // triggers.
        ctx->statistics() = Context::Statistics();
        ctx->fillRect2D(GREEN, 0, 0, 10, 10);
        c.operation();
        // A flushing operation draws the queued fill and leaves nothing pending. setClipRect keeps
        // the fill queued.
        EXPECT_EQ(!c.flushes, batcher().pending());
        EXPECT_EQ(c.flushes ? 1u : 0u, ctx->statistics().renderedPrimitives);
        // Drops any fill still queued, so the next case starts with an empty batch.
        batcher().reset();
    }
}

TEST_F(Draw2DTest, LandscapeFrameIsDrawnAndWrittenAsJpeg)
{
    make(Context::ORIENTATION_LANDSCAPE);
    const int w = ctx->width();
    const int h = ctx->height();
    gr::RenderState2D& state = ctx->getRenderState2D();
    state = gr::RenderState2D();
    // Starts with the default clip applied to the context.
    ctx->setClipRect(state.clip);
    clearScreen(BLACK);

    ctx->fillRect2D(0xFF204080u, 20, 20, 200, 120);
    ctx->fillCircle2D(0xFFFFFF00u, 360, 80, 50);
    ctx->drawLine2D(RED, 0, 200, 480, 200, 1);
    ctx->drawLine2D(GREEN, 240, 160, 240, 320, 1);
    Ptr<gr::Image> gradient = fileImage("gradient_100x50.tga");
    drawWhole(gradient, ctx, 40, 240, 100, 50);
    // A translucent panel clipped to its left half.
    state.clip = gr::Rect(300, 220, 350, 300);
    ctx->fillRect2D(0x80FFFFFFu, 300, 220, 100, 80);
    state.clip = gr::RenderState2D().clip;
    ctx->present();

    EXPECT_EQ(0xFF204080u, pixel(120, 80));
    EXPECT_EQ(0xFFFFFF00u, pixel(360, 80));
    // (360, 40) is 40 pixels from the circle's centre, inside its radius of 50. (360, 20) is 60
    // pixels away and stays black.
    EXPECT_EQ(0xFFFFFF00u, pixel(360, 40));
    EXPECT_EQ(BLACK, pixel(360, 20));
    EXPECT_EQ(RED, pixel(100, 200));
    EXPECT_EQ(GREEN, pixel(240, 300));
    // Gradient texel (40, 25) is (80, 100, 0x80), which is 0xFF506480.
    EXPECT_EQ(0xFF506480u, pixel(40 + 40, 240 + 25));
    // Half white over black inside the clip. Past x 350, the clip keeps the panel out, so (380,
    // 260) stays black.
    EXPECT_TRUE(test::nearColour(0xBF808080u, pixel(320, 260)));
    EXPECT_EQ(BLACK, pixel(380, 260));

    // The screen, top row first, as A8R8G8B8 words.
    const std::vector<uint32_t> pixels = screen();
    io::ByteArrayOutputStream out;
    // Encodes the screen as a JPEG at quality 90 into memory.
    img::ImageWriter::writeJPG(&out, pixels.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 90);
    {
        // The copy on disk goes to the working directory. Only the in-memory copy is decoded
        // below.
        std::ofstream file("draw2d_landscape_frame.jpg", std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.buffer().data()), out.size());
        ASSERT_TRUE(file.good());
    }

    // The file reads back at the screen's size with the panel's colour.
    io::ByteArrayInputStream in(out.buffer().data(), out.size());
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    ASSERT_EQ(w, reader.surfaceWidth());
    ASSERT_EQ(h, reader.surfaceHeight());
    std::vector<uint32_t> decoded(static_cast<size_t>(w) * h);
    reader.readSurface(decoded.data(), 4 * w, w, h, SurfaceFormat::SURFACE_A8R8G8B8, nullptr,
                       SurfaceFormat::SURFACE_UNKNOWN);
    // JPEG is lossy, so the fill's colour is compared with a tolerance of 8. The index 80 * w +
    // 120 is pixel (120, 80), counting rows from the top.
    EXPECT_TRUE(test::nearColour(0xFF204080u, decoded[static_cast<size_t>(80) * w + 120], 8));
}

} // namespace
