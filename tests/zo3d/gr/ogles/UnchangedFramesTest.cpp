// A frame whose queued drawing equals the last presented frame's is neither
// drawn nor presented again; any change, down to one pixel's worth, is.

#include "EglContextFixture.h"

#include <support/ArgbColours.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using gr::Context;

using test::RED;
using test::WHITE;

class UnchangedFrames : public test::EglContextTest
{
protected:
    // A frame of the main menu's kind: a background and a marker at x,
    // drawn only through the context's queue, then presented.
    void Frame(int x, uint32_t marker = RED)
    {
        ctx->getRenderState2D() = gr::RenderState2D();
        ctx->setClipRect(ctx->getRenderState2D().clip);
        ctx->fillRect2D(WHITE, 0, 0, ctx->width(), ctx->height());
        ctx->fillRect2D(marker, x, 10, 20, 20);
        ctx->present();
    }
};

TEST_F(UnchangedFrames, OnlyChangedFramesAreDrawnAndPresented)
{
    make(Context::ORIENTATION_LANDSCAPE);
    // Setting the context up set its viewport, outside any frame's queue:
    // the first frame is drawn, and the next is the first one to compare with.
    Frame(10);
    Frame(10);
    ASSERT_EQ(2, presents());
    EXPECT_EQ(RED, pixel(10, 10));
    EXPECT_EQ(WHITE, pixel(30, 10));
    const std::vector<uint32_t> first = screen();

    // The same frame again: nothing drawn, nothing presented, same picture.
    const unsigned primitives = ctx->statistics().renderedPrimitives;
    Frame(10);
    EXPECT_EQ(2, presents());
    EXPECT_EQ(1, ctx->skippedFrames());
    EXPECT_EQ(primitives, ctx->statistics().renderedPrimitives);
    EXPECT_TRUE(first == screen());

    // One pixel further: drawn and presented.
    Frame(11);
    EXPECT_EQ(3, presents());
    EXPECT_EQ(WHITE, pixel(10, 10));
    EXPECT_EQ(RED, pixel(30, 10));

    // One step of one colour channel: drawn and presented.
    Frame(11, 0xFFFE0000u);
    EXPECT_EQ(4, presents());
    EXPECT_EQ(0xFFFE0000u, pixel(30, 10));
    Frame(11, 0xFFFE0000u);
    EXPECT_EQ(4, presents());

    // Another clip, with the same elements: drawn.
    ctx->getRenderState2D() = gr::RenderState2D();
    gr::RenderState2D& state = ctx->getRenderState2D();
    state.clip = gr::Rect(0, 0, ctx->width(), 25);
    ctx->setClipRect(state.clip);
    ctx->fillRect2D(WHITE, 0, 0, ctx->width(), ctx->height());
    ctx->fillRect2D(0xFFFE0000u, 11, 10, 20, 20);
    ctx->present();
    EXPECT_EQ(5, presents());
    EXPECT_EQ(0xFFFE0000u, pixel(20, 20));

    // A frame asked for (a capture waits for it) is presented though unchanged.
    Frame(11);
    EXPECT_EQ(6, presents());
    Frame(11);
    EXPECT_EQ(6, presents());
    ctx->invalidateFrame();
    Frame(11);
    EXPECT_EQ(7, presents());

    // Drawing outside the context makes the frame count as changed.
    ctx->drawOutside();
    Frame(11);
    EXPECT_EQ(8, presents());
    // So does a clear, which goes straight to the target.
    ctx->clear(WHITE, true, false, false);
    Frame(11);
    EXPECT_EQ(9, presents());
    EXPECT_EQ(RED, pixel(30, 10));
}

// A texture's pixels are part of what a frame shows: the same queue over a
// changed image is drawn again.
TEST_F(UnchangedFrames, ChangedTexturesAreDrawn)
{
    make(Context::ORIENTATION_PORTRAIT);
    lang::Ptr<gr::Image> image = ctx->createImage(4, 4, 0, gr::SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    ASSERT_TRUE(image);
    auto fill = [&](uint32_t argb) {
        const uint8_t texel[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                  static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i)
            texels.insert(texels.end(), texel, texel + 4);
        image->blt(0, 0, texels.data(), 16, 0, 4, 4, gr::SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                   gr::SurfaceFormat::SURFACE_UNKNOWN);
    };
    auto frame = [&]() {
        ctx->getRenderState2D() = gr::RenderState2D();
        ctx->setClipRect(ctx->getRenderState2D().clip);
        image->draw(ctx, 0, 0, 0, 0, 4, 4, 40, 40);
        ctx->present();
    };
    fill(RED);
    frame();
    frame();
    EXPECT_EQ(2, presents());
    EXPECT_EQ(RED, pixel(20, 20));
    frame();
    EXPECT_EQ(2, presents());
    fill(0xFF0000FFu);
    frame();
    EXPECT_EQ(3, presents());
    EXPECT_EQ(0xFF0000FFu, pixel(20, 20));
}

} // namespace
