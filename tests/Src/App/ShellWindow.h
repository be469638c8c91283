#ifndef TESTS_SRC_APP_SHELLWINDOW_H
#define TESTS_SRC_APP_SHELLWINDOW_H

// The shell's tests in a real X window on the tests' virtual display: the
// options of a run, an application that draws a marker at the last touch,
// the pixels and size the X server shows, and a window manager of the
// test's own that takes the window over.

#include <App/Shell/DesktopShell.h>
#include <support/TempFiles.h>
#include <support/VirtualDisplay.h>
#include <support/WaitUntil.h>

#include <framework/App.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace shellwindow
{

inline shell::Options headlessOptions(const std::string& appData)
{
    shell::Options o;
    o.headless = true;
    o.fixedDt = 1.f / 60.f;
    o.appDataDir = appData;
    o.dataDir = ZO_BUNDLE_DIR;
    o.screenshot = appData + "/shot.png";
    return o;
}

// Records what the shell delivers and draws a marker at the last touch.
class MarkerApp : public framework::App
{
public:
    explicit MarkerApp(framework::OSInterface* os) : framework::App(os) {}

    std::vector<std::string> log;
    int lastX = -1, lastY = -1;
    uint32_t background = 0xFF000000u;
    /** The marker's side; it is centred on the touch. */
    int markerSize = 1;

    void update(float, gr::Context* context, int) override
    {
        gr::Context::RenderScene scene(context);
        gr::RenderState2D state;
        context->setRenderState2D(state);
        context->setClipRect(state.clip);
        context->fillRect2D(background, 0, 0, context->width(), context->height());
        if (lastX >= 0)
            context->fillRect2D(0xFFFF0000u, lastX - markerSize / 2, lastY - markerSize / 2, markerSize, markerSize);
        context->present();
    }
    void touchBegan(const framework::TouchEvent& e) override { record("began", e); }
    void touchMoved(const framework::TouchEvent& e) override { record("moved", e); }
    void touchEnded(const framework::TouchEvent& e) override { record("ended", e); }
    void keyDown(KeyType k) override { log.push_back("key " + std::to_string(k)); }
    void keyUp(KeyType k) override { log.push_back("up " + std::to_string(k)); }

private:
    void record(const char* what, const framework::TouchEvent& e)
    {
        log.push_back(std::string(what) + " " + std::to_string(e.id) + " " + std::to_string(e.x) + "," +
                      std::to_string(e.y));
        lastX = e.x;
        lastY = e.y;
    }
};

// The size the X server gives the window, asked of the server itself.
inline bool XWindowSize(SDL_Window* window, int* w, int* h)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11)
        x11 = dlopen("libX11.so.6", RTLD_NOW);
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    using Sync = int (*)(Display*, int);
    const auto getGeometry = x11 ? reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry")) : nullptr;
    const auto sync = x11 ? reinterpret_cast<Sync>(dlsym(x11, "XSync")) : nullptr;
    if (!getGeometry || !sync)
        return false;
    sync(info.info.x11.display, 0);
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

// The pixels the X server shows in the window, 0xRRGGBB, rows from the top.
inline bool XWindowPixels(SDL_Window* window, int w, int h, std::vector<uint32_t>* pixels)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11)
        x11 = dlopen("libX11.so.6", RTLD_NOW);
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    using Sync = int (*)(Display*, int);
    const auto getImage = x11 ? reinterpret_cast<GetImage>(dlsym(x11, "XGetImage")) : nullptr;
    const auto sync = x11 ? reinterpret_cast<Sync>(dlsym(x11, "XSync")) : nullptr;
    if (!getImage || !sync)
        return false;
    sync(info.info.x11.display, 0);
    XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(w),
                             static_cast<unsigned>(h), ~0UL, ZPixmap);
    if (!image)
        return false;
    pixels->assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            (*pixels)[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(image->f.get_pixel(image, x, y)) & 0xFFFFFFu;
    image->f.destroy_image(image);
    return true;
}

// A real X window on the tests' virtual display (the tests draw offscreen
// otherwise), on fresh application data; the video driver chosen before is
// put back afterwards.
class ShellWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::StartVirtualDisplay());
        driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        appData = test::MakeTempDir("zo_shell");
        options = headlessOptions(appData);
        options.headless = false;
        options.screenshot.clear();
    }

    void TearDown() override
    {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        std::system(("rm -rf '" + appData + "'").c_str());
    }

    std::string driver;
    std::string appData;
    shell::Options options;
};

// An Xlib function, from the library SDL loaded.
template <typename F>
inline F X11Function(const char* name)
{
    static void* const x11 = dlopen("libX11.so.6", RTLD_NOW);
    return x11 ? reinterpret_cast<F>(dlsym(x11, name)) : nullptr;
}
#define ZO_X11(name) X11Function<decltype(&name)>(#name)

// A window manager started after the game, on a connection of its own: it
// takes the window over by reparenting it into a frame window (the server
// unmaps and maps it again, and its picture is gone) and may give the focus
// elsewhere, which makes the program inactive. Ending, it gives the window
// back to the root before its frame goes (the frame's children would go
// with it, under requests the game has not yet sent): it must end before
// the game's window does.
class TakeOverWindowManager
{
public:
    TakeOverWindowManager() : m_display(ZO_X11(XOpenDisplay)(nullptr)) {}
    ~TakeOverWindowManager()
    {
        if (!m_display)
            return;
        if (m_frame)
        {
            ZO_X11(XReparentWindow)(m_display, m_client, ZO_X11(XDefaultRootWindow)(m_display), 0, 0);
            ZO_X11(XDestroyWindow)(m_display, m_frame);
        }
        ZO_X11(XCloseDisplay)(m_display);
    }
    bool connected() const { return m_display != nullptr; }
    static Window windowOf(SDL_Window* window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
    }
    void focus(Window window)
    {
        ZO_X11(XSetInputFocus)(m_display, window, RevertToPointerRoot, CurrentTime);
        ZO_X11(XSync)(m_display, False);
    }
    /** Reparents the window into a new frame and maps it; the focus goes to the frame or back to the window. */
    void takeOver(Window window, int w, int h, bool takesFocus)
    {
        const Window root = ZO_X11(XDefaultRootWindow)(m_display);
        m_frame = ZO_X11(XCreateSimpleWindow)(m_display, root, 40, 20, static_cast<unsigned>(w + 20),
                                              static_cast<unsigned>(h + 40), 0, 0, 0x808080);
        m_client = window;
        ZO_X11(XReparentWindow)(m_display, window, m_frame, 10, 30);
        ZO_X11(XMapWindow)(m_display, m_frame);
        ZO_X11(XSync)(m_display, False);
        focus(takesFocus ? m_frame : window);
    }

private:
    Display* m_display;
    Window m_frame = 0;
    Window m_client = 0;
};

} // namespace shellwindow

#endif
