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

// A frame that differs from the last one in a small area is drawn only
// there, over the picture the framebuffer holds, and shows what the whole
// frame shows; one that differs in much of the screen is drawn whole.
TEST_F(UnchangedFrames, AFrameChangedInASmallAreaIsDrawnOnlyThere)
{
    const Context::OrientationType orientations[] = {Context::ORIENTATION_PORTRAIT, Context::ORIENTATION_LANDSCAPE,
                                                     Context::ORIENTATION_PORTRAIT_FLIPPED,
                                                     Context::ORIENTATION_LANDSCAPE_FLIPPED};
    for (Context::OrientationType o : orientations)
    {
        SCOPED_TRACE(static_cast<int>(o));
        make(o);
        Frame(10);
        Frame(10);
        EXPECT_EQ(0, ctx->partialFrames());

        // The marker moves: drawn where it was and where it is.
        Frame(40);
        EXPECT_EQ(1, ctx->partialFrames());
        EXPECT_EQ(WHITE, pixel(15, 15));
        EXPECT_EQ(RED, pixel(45, 15));
        const std::vector<uint32_t> partial = screen();
        ctx->invalidateFrame();
        Frame(40);
        EXPECT_EQ(1, ctx->partialFrames());
        EXPECT_TRUE(partial == screen()) << "the frame drawn only where it changed differs from the whole frame";

        // A mark the context knows nothing of, away from the marker, stays
        // through the next partial frame: nothing else was drawn.
        int fx = 0, fy = 0;
        framebufferPixel(o, ctx->width() - 10, ctx->height() - 10, &fx, &fy);
        // (Behind the state cache's back: what it changes is put back.)
        GLint box[4] = {0, 0, 0, 0};
        GLfloat clearColour[4] = {0.f, 0.f, 0.f, 0.f};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glEnable(GL_SCISSOR_TEST);
        glScissor(fx - 2, fy - 2, 4, 4);
        glClearColor(0.f, 1.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(box[0], box[1], box[2], box[3]);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        if (!scissor)
            glDisable(GL_SCISSOR_TEST);
        Frame(41);
        EXPECT_EQ(2, ctx->partialFrames());
        EXPECT_EQ(0xFF00FF00u, pixel(ctx->width() - 10, ctx->height() - 10));
        EXPECT_EQ(RED, pixel(58, 15));

        // The background changes colour: the whole frame is drawn.
        ctx->getRenderState2D() = gr::RenderState2D();
        ctx->setClipRect(ctx->getRenderState2D().clip);
        ctx->fillRect2D(0xFF0000FFu, 0, 0, ctx->width(), ctx->height());
        ctx->fillRect2D(RED, 41, 10, 20, 20);
        ctx->present();
        EXPECT_EQ(2, ctx->partialFrames());
        EXPECT_EQ(0xFF0000FFu, pixel(ctx->width() - 10, ctx->height() - 10));
    }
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
