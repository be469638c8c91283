// A view tree drawn headless through the OpenGL ES context and read back:
// a half-transparent parent that clips a child reaching past its edge.
// The frame is also written as a JPEG file into the test's temporary folder.
//
// The test needs the OpenGL ES rendering context; it is compiled in when
// that context's header is present.

#if __has_include(<gr/ogles/EGL_Context.h>)

#include <WDView.h>

#include <support/EglTestContext.h>

#include <gr/Context.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Array.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class ViewPixels : public test::EglTest
{
protected:
    lang::Ptr<gr::EGL_Context> context;

    static void Presented() {}

    void TearDown() override
    {
        context = nullptr;
        // Later suites start from the state cache of a fresh process.
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        test::EglTest::TearDown();
    }
};

int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

TEST_F(ViewPixels, ClippedChildUnderAHalfTransparentParent)
{
    context = gr::EGL_createContext(64, 64, gr::Context::ORIENTATION_PORTRAIT, &Presented);
    ASSERT_NE(nullptr, context.get());

    UI::View root, parent, child;
    root.Init(UIRect(0, 0, 64, 64));
    root.SetBackgroundColor(0xFF000000u);
    parent.Init(UIRect(8, 8, 48, 48));
    parent.SetAlpha(0.5f);
    parent.SetBackgroundColor(0xFFFF0000u);
    parent.SetClipSubviews(true);
    child.Init(UIRect(24, 24, 40, 40)); // reaches 16 pixels past the parent
    child.SetBackgroundColor(0xFF00FF00u);
    root.AddSubview(parent);
    parent.AddSubview(child);

    {
        gr::Context::RenderScene scene(context);
        context->getRenderState2D() = gr::RenderState2D();
        context->setClipRect(context->getRenderState2D().clip);
        root.BaseDraw(context, root.GetFrame());
        context->clear(0, false, false, false);

        // Screen (x, y) from the top left; GL reads from the bottom left.
        auto at = [this](int x, int y) { return egl().readPixel(x, 63 - y); };
        const uint32_t outside = at(4, 4);
        const uint32_t blended = at(16, 16);
        const uint32_t shown = at(40, 40);
        const uint32_t clipped = at(60, 60);
        EXPECT_EQ(0, Channel(outside, 16));
        EXPECT_NEAR(127, Channel(blended, 16), 2);
        EXPECT_EQ(0, Channel(blended, 8));
        EXPECT_EQ(255, Channel(shown, 8));
        EXPECT_EQ(0, Channel(shown, 16));
        EXPECT_EQ(0, Channel(clipped, 8));

        // The frame as a JPEG: rows top-down, A8R8G8B8 words (B, G, R, A).
        std::vector<uint8_t> rgba(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> argb(rgba.size());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const uint8_t* s = &rgba[((63 - y) * 64 + x) * 4];
                uint8_t* d = &argb[(y * 64 + x) * 4];
                d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 0xFF;
            }
        lang::Array<unsigned char> jpeg;
        {
            io::ByteArrayOutputStream out(&jpeg);
            img::ImageWriter::writeJPG(&out, argb.data(), 64, 64, gr::SurfaceFormat::SURFACE_A8R8G8B8, 95);
        }
        char folder[] = "/tmp/view_pixels_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        const std::string path = std::string(folder) + "/view_tree.jpg";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
        EXPECT_GT(jpeg.size(), 0);
        std::printf("view tree frame written to %s\n", path.c_str());
    }
}

} // namespace

#endif
