#ifndef APP_SHELL_DESKTOPSHELL_H
#define APP_SHELL_DESKTOPSHELL_H

#include <App/Shell/CommandLine.h>
#include <App/Shell/MouseScript.h>

#include <framework/App.h>
#include <gr/FrameDamage.h>
#include <framework/linux/LinuxOSInterface.h>
#include <pf/LocalNotifications.h>

#include <lang/Ptr.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace shell
{

/**
 * The portrait device pixel that the context shows at a screen point: the
 * inverse of gr::Context::transformPointToScreen.
 */
void screenToDevice(const gr::Context& context, int x, int y, int* px, int* py);

/** The screen point that the context shows at a portrait device pixel: the inverse of screenToDevice. */
void deviceToScreen(const gr::Context& context, float px, float py, float* x, float* y);

/** A rectangle of window pixels, rows from the top. */
struct WindowRect
{
    int x;
    int y;
    int width;
    int height;
};

/**
 * Where the screen is drawn in a window: the largest rectangle with the
 * screen's aspect ratio that fits (its sides rounded to whole pixels, at
 * least one), centred; the rest of the window shows black bars.
 */
WindowRect screenRect(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

/**
 * Where a window point lands on the screen of the context: the point is
 * clamped into the rectangle the screen is drawn in (screenRect; a point on
 * a black bar goes to the nearest edge of the picture) and scaled to the
 * screen, turned back into the portrait device's pixels by the inverse of
 * the context's rotation and then through
 * gr::Context::transformPointToScreen, like a device touch.
 */
void windowToScreen(int wx, int wy, int windowWidth, int windowHeight, const gr::Context& context, int* sx,
                    int* sy);

/**
 * The desktop platform shell: an SDL2 window (or SDL's offscreen driver)
 * with an OpenGL ES 1.1 context. The engine draws the portrait device
 * screen into a frame-buffer object of that size, named in
 * gr::EAGLBackbufferFrameBuffer; presenting draws its texture rotated into
 * the landscape window, scaled to the window with its aspect ratio kept and
 * black bars beside or above and below it (screenRect), and swaps. The
 * window can be resized and maximised; F11 switches fullscreen. The
 * screen's own size stays the one of the launch.
 *
 * The shell runs one application, created by the game hook framework::init
 * (or the given factory), feeds it frames with the measured frame time
 * clamped to 0.1 s (or the fixed step), turns the mouse, fingers and keys
 * into touches and keys, stops the frames while the window is unfocused or
 * minimised, and drains the main-thread task queue every loop iteration.
 * Main thread only.
 */
class DesktopShell : public framework::ShellControl
{
public:
    typedef std::function<framework::App*(framework::OSInterface*, gr::Context*)> AppFactory;

    explicit DesktopShell(const Options& options);
    /** Terminates when still launched. */
    ~DesktopShell() override;

    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    /** Replaces framework::init as the maker of the application (before launch). */
    void setAppFactory(AppFactory factory) { m_factory = std::move(factory); }
    /** Tells a headless run without --frames that the first screen is up (default: after one frame). */
    void setFirstScreenTest(std::function<bool()> test) { m_firstScreen = std::move(test); }

    /**
     * Floating-point mode, application-data root, video driver, window,
     * context, frame buffer, platform interface, the game hooks and the first
     * activation. False with a message when the display cannot be used.
     */
    bool launch(std::string* error);

    /**
     * One loop iteration: the pending events, the task queue, then one frame
     * while frames run, paced unless a fixed step is set. False once the
     * window was closed, the program interrupted or the application asked
     * to quit (framework::App::quit); no frame runs after that.
     */
    bool step();

    /**
     * The whole program after launch: steps until the window closes, the
     * application asks to quit, the frame count is reached or, headless, the
     * first screen is up and saved; then terminates. Returns the exit
     * status: the code the application quit with (0 otherwise), or 1 after
     * an exception escaped a frame (reported on standard error).
     */
    int run();

    /** Deactivates, drops queued tasks, deletes the application and releases the context and the window. */
    void terminate();

    /**
     * Ends SDL for the process, once every shell has terminated: releases
     * the hold on the OpenGL library that the first launch took (which ends
     * the EGL display), then quits SDL. The shared libraries loaded by then
     * stay mapped until the process ends. A later launch starts over.
     */
    static void quit();

    /**
     * Captures the window's pixels at the next present (0xAARRGGBB, rows from
     * the top); that frame is drawn in full and presented even when unchanged.
     */
    void requestCapture()
    {
        m_captureRequested = true;
        if (m_context)
            m_context->invalidateFrame();
    }
    const std::vector<uint32_t>& capturedPixels() const { return m_captured; }
    /** The window's drawable size in pixels. */
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    /** Writes the captured pixels as PNG; false when nothing was captured or the file cannot be written. */
    bool saveCapture(const std::string& path) const;

    /**
     * Plays the script from the next loop iteration on: each step, when its
     * time of frame clock has come, becomes an SDL event on SDL's queue (or
     * a screenshot of the next frame, written as PNG).
     */
    void setMouseScript(const MouseScript& script);
    /** Whether a script was set and every step of it has been played and every screenshot written. */
    bool mouseScriptFinished() const { return m_scripted && m_script.finished() && m_pendingShot.empty(); }

    /** Handles one SDL event as the loop would. */
    void handleEvent(const SDL_Event& event);
    /** Delivers the touch moves collected since the last delivery, one per touch. */
    void flushMoves();

    /** The window; null before launch and after termination. */
    SDL_Window* window() const { return m_window; }

    /**
     * The application's badge number. The desktop shows none; it is kept
     * for the rule a phone applies to its icon: one less at launch and at
     * every local notification received while running, never below 0.
     */
    int badgeNumber() const { return m_badge; }
    void setBadgeNumber(int badge) { m_badge = badge < 0 ? 0 : badge; }
    /**
     * A local notification received while the program runs: the badge goes
     * down by one when above 0, and the notification's event name, when it
     * has one, goes to the local-notification listeners.
     */
    void localNotificationReceived(const pf::LocalNotification& notification);

    /**
     * Presents that copied only the changed parts of the screen into the
     * window (the window kept the rest of its picture), and whether the
     * window keeps its picture across a swap at all (a preserved back
     * buffer, or the offscreen driver's pbuffer).
     */
    int partialPresents() const { return m_partialPresents; }
    bool windowKeepsPicture() const { return m_windowKeepsPicture; }
    /** The parts of the frame buffer the last present copied, when it copied only them; empty otherwise. */
    const gr::FrameDamage& presentedDamage() const { return m_presentedDamage; }
    /**
     * Reads the window's pixels as they are now, the last presented frame
     * (0xAARRGGBB, rows from the top), without drawing; empty when the window
     * does not keep its picture. The frame buffer stays bound.
     */
    std::vector<uint32_t> readWindow();

    framework::App* app() const { return m_app; }
    framework::LinuxOSInterface* osInterface() const { return m_os; }
    int framesRun() const { return m_framesRun; }
    bool framesRunning() const { return m_framesRunning; }
    int contextReferences() const;
    /** The context's references when termination released it (1: the shell held the last one). */
    int referencesAtRelease() const { return m_referencesAtRelease; }

    // framework::ShellControl
    gr::Context* context() override { return m_context; }
    bool updatesAllowed() const override { return m_allowUpdate; }
    void startFrames() override;
    void stopFrames() override;
    void setScreenSaver(bool enabled) override;

private:
    struct PendingMove
    {
        int id;
        int x;
        int y;
    };
    /** A web view's latest picture as a texture. */
    struct WebViewTexture
    {
        unsigned view;
        unsigned texture;
        unsigned serial;
    };

    Options m_options;
    AppFactory m_factory;
    std::function<bool()> m_firstScreen;
    SDL_Window* m_window;
    void* m_glContext;
    bool m_sdlStarted;
    bool m_offscreen;
    // The drawable's size as the window system has it (see windowResized).
    int m_windowWidth;
    int m_windowHeight;
    // The same window in the points its mouse events report.
    int m_windowPointsWidth = 0;
    int m_windowPointsHeight = 0;
    // Until this time (nowMicros) the window's real size is read at every
    // step, 0 when it agrees with SDL's: a window manager may apply a size
    // after SDL has already reported it, and without one it never applies.
    int64_t m_sizeSettleUntil = 0;
    unsigned m_fbo;
    unsigned m_fboTexture;
    unsigned m_fboDepth;
    /** The one-pixel colour and depth the frame buffer draws into while nobody sees its frames. */
    unsigned m_fboBlindTexture;
    unsigned m_fboBlindDepth;
    bool m_fboBlind;
    int m_portraitWidth;
    int m_portraitHeight;
    lang::Ptr<gr::Context> m_context;
    framework::LinuxOSInterface* m_os;
    framework::App* m_app;
    framework::App::Configuration m_config;
    bool m_allowUpdate;
    bool m_framesRunning;
    bool m_insideUpdate;
    bool m_quit;
    /** The code of the application's quit request, kept past its deletion. */
    int m_exitCode;
    int64_t m_oldTime;
    int64_t m_lastFrameStart;
    int m_framesRun;
    bool m_mouseDown;
    bool m_hasSingleTouch;
    int m_singleTouch;
    std::vector<PendingMove> m_moves;
    bool m_captureRequested;
    std::vector<uint32_t> m_captured;
    // Whether the window's back buffer keeps its pixels across a swap, and
    // whether it holds the last presented picture whole: only then may a
    // present copy no more than the parts of the screen a frame changed.
    bool m_windowKeepsPicture = false;
    bool m_windowPictureValid = false;
    // The frame buffer's texture holds a frame drawn for the window.
    bool m_frameInTexture = false;
    // Web pages were drawn over the window's last picture.
    bool m_webViewsOnWindow = false;
    int m_partialPresents = 0;
    gr::FrameDamage m_presentedDamage;
    int m_referencesAtRelease;
    MouseScript m_script;
    bool m_scripted;
    bool m_scriptStarted;
    double m_scriptStart;
    std::string m_pendingShot;
    std::vector<WebViewTexture> m_webTextures;
    /** The web view that took the mouse's press (its id), 0: none. */
    unsigned m_webGrab;
    /** The mouse's last position over the screen, in screen points. */
    int m_pointerX;
    int m_pointerY;
    int m_badge;

    static DesktopShell* sm_current;
    /** Whether a launch holds the OpenGL library for the rest of the process (until quit). */
    static bool sm_glHeld;

    // The window and its surface (DesktopShellSurface.cpp).
    /** The window, its OpenGL ES 1.1 context and the frame buffer; false with a message when one fails. */
    bool openSurface(std::string* error);
    /** Deletes the frame buffer and the OpenGL context (the window stays). */
    void releaseSurface();
    bool createFramebuffer(std::string* error);
    /**
     * Without a window nobody sees a frame but the ones captured: the others
     * are drawn into one pixel, so every draw runs and only its pixels are
     * skipped. Full size with a window and for a captured frame.
     */
    void chooseFrameSize();
    /**
     * Reads the drawable's size again after the window changed size, or may
     * have: the size the window system gives the drawable (its EGL surface,
     * asked of the server), not the one SDL reports, which is the size it
     * asked for: without a window manager a fullscreen request changes SDL's
     * size and not the window's, and the picture must follow the window.
     * While the two differ they are compared again at each step for two
     * seconds. Returns whether the size changed.
     */
    bool windowResized();
    /** Between a window and the desktop's whole screen (nothing offscreen). */
    void toggleFullscreen();
    static void presentCallback();
    /** The context's present: the frame buffer's new frame into the window. */
    void present();
    /**
     * While no frames run (the program inactive) nothing presents: a window
     * that lost its picture meanwhile (shown, uncovered, or taken over by a
     * window manager, which takes the focus too) gets the last frame again,
     * whole. Nothing before the first frame.
     */
    void showLastFrame();
    /**
     * Draws the frame buffer's texture into the window (only the damaged
     * parts when damage is given and allowed, see drawToWindow) and leaves
     * the frame buffer bound with the state the context relies on.
     */
    void copyToWindow(const gr::FrameDamage* damage);
    /**
     * Whether the window keeps its back buffer's pixels across a swap: a
     * pbuffer (the offscreen driver), which a swap leaves alone, or a window
     * whose back buffer could be made preserved (EGL_BUFFER_PRESERVED).
     */
    bool makeWindowKeepPicture();
    /** The window's picture is gone (resized, exposed, shown again): the next present copies it all. */
    void windowPictureLost();
    /**
     * Draws the frame buffer's texture rotated into the window (read back
     * when captured) and swaps. With damage (the parts of the frame buffer
     * the frame changed), where the window holds the last picture and no
     * web page lies over it, only the window pixels that show those parts
     * are drawn.
     */
    void drawToWindow(const gr::FrameDamage* damage);
    /**
     * The window pixels (OpenGL's rows from the bottom) that show a box of
     * the frame buffer: its corners turned and scaled as the picture is,
     * grown by a texel for the filtering and to whole pixels, cut to the
     * picture's rectangle; false when nothing is left.
     */
    bool windowBoxOf(const gr::FrameBox& box, int* x, int* y, int* w, int* h) const;
    /** Whether a web page is drawn over the game now. */
    bool webViewShown() const;
    /** The window's pixels (0xAARRGGBB, rows from the top) from the bound back buffer. */
    void readWindowPixels(std::vector<uint32_t>* pixels) const;

    /** Whether the loop ends: the window closed, an interrupt, or the application's quit request. */
    bool quitting();

    // Web views over the game (DesktopShellWebView.cpp).
    /** Draws the shown web views' pictures over the window's picture. */
    void drawWebViews();
    void releaseWebViewTextures();
    /** Gives mouse, wheel and key events over a shown web view to its page; true when taken. */
    bool routeToWebView(const SDL_Event& event);

    // Input mapping (DesktopShellInput.cpp).
    void touch(int kind, int id, int wx, int wy);
    void pointerKey(int kind, int id, int x, int y);

    // Frame pacing (DesktopShellFrames.cpp).
    void frame();
    /**
     * One frame that advances nothing (a time step of 0), drawn right after
     * the frames stopped for a window that stays in sight: the window then
     * shows the game as going inactive left it (a level's pause menu), not
     * the frame before.
     */
    void stillFrame();
    void pace();

    // Mouse-script playback (DesktopShellScript.cpp).
    /** Pushes the script's due steps onto SDL's queue; a screenshot step asks for the next frame. */
    void playScript();
    /** Writes the screenshot asked for once its frame has been captured. */
    void writeScriptShot();
};

} // namespace shell

#endif
