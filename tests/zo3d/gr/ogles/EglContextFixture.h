#ifndef TESTS_ZO3D_GR_OGLES_EGLCONTEXTFIXTURE_H
#define TESTS_ZO3D_GR_OGLES_EGLCONTEXTFIXTURE_H

// The real OpenGL ES context on a 320 x 480 pbuffer (the portrait
// framebuffer), made by each test in the orientation it needs, with a
// present callback that counts its calls. Pixels are read in screen
// coordinates of the context's orientation (origin top left).

#include <gr/RenderState2D.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>

#include <support/EglTestContext.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace test
{

class EglContextTest : public EglTest
{
protected:
    static constexpr int FB_W = 320;
    static constexpr int FB_H = 480;

    lang::Ptr<gr::EGL_Context> ctx;

    static int& presents()
    {
        static int count = 0;
        return count;
    }
    static void countPresent() { ++presents(); }

    int surfaceWidth() const override { return FB_W; }
    int surfaceHeight() const override { return FB_H; }

    void SetUp() override
    {
        EglTest::SetUp();
        presents() = 0;
    }

    void TearDown() override
    {
        ctx = nullptr;
        // The context empties the state cache when it goes; other suites
        // start from the cache a fresh process has.
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        EglTest::TearDown();
    }

    /** A new context in the orientation (the previous one goes first). */
    gr::EGL_Context* make(gr::Context::OrientationType orientation)
    {
        ctx = nullptr;
        ctx = gr::EGL_createContext(FB_W, FB_H, orientation, &countPresent);
        return ctx;
    }

    /** The framebuffer pixel (OpenGL's origin, bottom left) showing screen pixel (x, y). */
    static void framebufferPixel(gr::Context::OrientationType o, int x, int y, int* fx, int* fy)
    {
        switch (o)
        {
        case gr::Context::ORIENTATION_LANDSCAPE:
            *fx = FB_W - 1 - y;
            *fy = FB_H - 1 - x;
            break;
        case gr::Context::ORIENTATION_PORTRAIT_FLIPPED:
            *fx = FB_W - 1 - x;
            *fy = y;
            break;
        case gr::Context::ORIENTATION_LANDSCAPE_FLIPPED:
            *fx = y;
            *fy = x;
            break;
        default:
            *fx = x;
            *fy = FB_H - 1 - y;
            break;
        }
    }

    /** Screen pixel (x, y) of the current context's orientation as 0xAARRGGBB. */
    uint32_t pixel(int x, int y)
    {
        int fx = 0;
        int fy = 0;
        framebufferPixel(ctx->orientation(), x, y, &fx, &fy);
        return egl().readPixel(fx, fy);
    }

    /** The whole screen of the current orientation, top row first, as 0xAARRGGBB words. */
    std::vector<uint32_t> screen()
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(FB_W) * FB_H * 4);
        glReadPixels(0, 0, FB_W, FB_H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const int w = ctx->width();
        const int h = ctx->height();
        std::vector<uint32_t> words(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int fx = 0;
                int fy = 0;
                framebufferPixel(ctx->orientation(), x, y, &fx, &fy);
                const uint8_t* p = &rgba[(static_cast<size_t>(fy) * FB_W + fx) * 4];
                words[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(p[3]) << 24 |
                                                        static_cast<uint32_t>(p[0]) << 16 |
                                                        static_cast<uint32_t>(p[1]) << 8 | p[2];
            }
        }
        return words;
    }

    /** Clears the whole screen (no clip) to an 0xAARRGGBB colour. */
    void clearScreen(uint32_t colour)
    {
        gr::RenderState2D& state = ctx->getRenderState2D();
        const gr::Rect clip = state.clip;
        state.clip = gr::RenderState2D().clip;
        ctx->clear(colour, true, false, false);
        state.clip = clip;
    }

    static std::string dataPath(const char* name) { return std::string(ZO_TEST_DATA_DIR) + "/gr/" + name; }
};

/** Channels of two 0xAARRGGBB colours differ by at most tolerance. */
inline ::testing::AssertionResult nearColour(uint32_t expected, uint32_t actual, int tolerance = 1)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        if (std::abs(e - a) > tolerance)
        {
            char buf[96];
            std::snprintf(buf, sizeof buf, "expected %08X, got %08X", static_cast<unsigned>(expected),
                          static_cast<unsigned>(actual));
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace test

#endif
