// A paged scroll view of coloured pages inside a clipping parent, drawn
// headless through the OpenGL ES context before and after a flick, and read
// back. Both frames are written as JPEG files into the test's temporary
// folder: the first shows page one, the second page two.
//
// The test needs the OpenGL ES rendering context; it is compiled in when
// that context's header is present.

#if __has_include(<gr/ogles/EGL_Context.h>)

#include <WDAnimator.h>
#include <WDEventHandler.h>
#include <WDScrollView.h>
#include <WDView.h>

#include <support/EglTestContext.h>
#include <support/FrameFiles.h>

#include <gr/Context.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

const int W = 128;
const int H = 64;
const uint32_t BLACK = 0xFF000000u;
const uint32_t RED = 0xFFFF0000u;
const uint32_t GREEN = 0xFF00FF00u;
const uint32_t BLUE = 0xFF0000FFu;

class ScrollViewPixels : public test::EglTest
{
protected:
    lang::Ptr<gr::EGL_Context> context;

    int surfaceWidth() const override { return W; }
    int surfaceHeight() const override { return H; }

    static void Presented() {}

    void TearDown() override
    {
        delete UI::Animator::ExistingInstance();
        context = nullptr;
        // Later suites start from the state cache of a fresh process.
        gr::EGL_State::sm_current = gr::EGL_State();
        gr::EGL_State::sm_defaults = gr::EGL_State();
        test::EglTest::TearDown();
    }

    /** Draws the tree and writes the frame into the folder. */
    void DrawFrame(UI::View& root, const std::string& path)
    {
        gr::Context::RenderScene scene(context);
        context->getRenderState2D() = gr::RenderState2D();
        context->setClipRect(context->getRenderState2D().clip);
        root.BaseDraw(context, root.GetFrame());
        context->clear(0, false, false, false);
        EXPECT_GT(test::WriteFrameJpeg(W, H, path), 0u);
        std::printf("scroll view frame written to %s\n", path.c_str());
    }

    /** Screen (x, y) from the top left; GL reads from the bottom left. */
    uint32_t At(int x, int y) { return egl().readPixel(x, H - 1 - y) | 0xFF000000u; }
};

UI::Event TouchAt(float x, double time)
{
    UI::Event e;
    e.identifier = 1;
    e.kind = UI::Event::KIND_TOUCH;
    e.x = x;
    e.y = 30.0f;
    e.time = time;
    e.taps = 1;
    return e;
}

TEST_F(ScrollViewPixels, AFlickShowsTheSecondPageAndNothingOutsideTheClip)
{
    context = gr::EGL_createContext(W, H, gr::Context::ORIENTATION_PORTRAIT, &Presented);
    ASSERT_NE(nullptr, context.get());
    const std::string folder = test::MakeFrameFolder("scroll_view_pixels");
    ASSERT_FALSE(folder.empty());

    // A 96 x 48 window at (16, 8) onto three pages of 96 pixels.
    UI::View root, parent, pages[3];
    UI::ScrollView scroll;
    root.Init(UIRect(0, 0, W, H));
    root.SetBackgroundColor(BLACK);
    parent.Init(UIRect(16, 8, 96, 48));
    parent.SetClipSubviews(true);
    scroll.Init(UIRect(0, 0, 96, 48));
    scroll.SetVerticalScrolling(false);
    scroll.SetPaging(true);
    scroll.SetContentSize(UISize(288, 48));
    root.AddSubview(parent);
    parent.AddSubview(scroll);
    const uint32_t colours[] = {RED, GREEN, BLUE};
    for (int i = 0; i < 3; ++i)
    {
        pages[i].Init(UIRect(96.0f * i, 0, 96, 48));
        pages[i].SetBackgroundColor(colours[i]);
        scroll.AddSubview(pages[i]);
    }

    UI::EventHandler touches;
    touches.SetRootView(root);
    auto frame = [&root] {
        UI::Animator::Instance()->Update(0.02f);
        root.Update(0.02f);
    };
    frame();

    DrawFrame(root, folder + "/before_glide.jpg");
    EXPECT_EQ(RED, At(64, 32));
    EXPECT_EQ(BLACK, At(8, 32));
    EXPECT_EQ(BLACK, At(120, 32)); // the green page, clipped

    // A short flick to the left at 1300 pixels per second.
    touches.TouchesStarted(TouchAt(100, 0.0));
    frame();
    touches.TouchesMoved(TouchAt(80, 0.1));
    frame();
    touches.TouchesMoved(TouchAt(67, 0.11));
    frame();
    touches.TouchesFinished(TouchAt(67, 0.12));
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_EQ(1, scroll.GetActivePage());

    DrawFrame(root, folder + "/after_glide.jpg");
    EXPECT_EQ(GREEN, At(64, 32));
    EXPECT_EQ(GREEN, At(17, 32));
    EXPECT_EQ(GREEN, At(110, 32));
    EXPECT_EQ(BLACK, At(8, 32));   // the red page, clipped
    EXPECT_EQ(BLACK, At(120, 32)); // the blue page, clipped
    EXPECT_EQ(BLACK, At(64, 60));
}

} // namespace

#endif
