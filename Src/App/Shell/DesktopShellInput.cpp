/*
 * Turns desktop input into the application's touches and keys. handleEvent takes each SDL event:
 * mouse points are scaled to drawable pixels and fingers from SDL's 0–1 coordinates, then touch
 * clamps them into the picture and maps them to the screen with windowToScreen. Moves are held in
 * m_moves, one per touch id, until a touch begins or ends, a key arrives or flushMoves runs, so
 * the application sees events in the order they happened. pointerKey mirrors one chosen touch as
 * KEY_POINTER, and window events stop, resume or redraw the frames.
 */
#include <App/Shell/DesktopShell.h>
#include <App/Shell/ShellClock.h>

#include <pf/linux/LinuxTextInput.h>

#include <SDL.h>

// Input mapping: window points to the portrait device's screen, the mouse,
// fingers and keys to the application's touches and keys.

namespace shell
{

namespace
{

// Key codes of the application for the keys the desktop has.
const int KEY_ESCAPE = 40;
const int KEY_BACK = 86;
// The touch id the left mouse button reports as; fingers use SDL's finger ids instead.
const int MOUSE_TOUCH_ID = 1;

enum
{
    TOUCH_BEGAN,
    TOUCH_MOVED,
    TOUCH_ENDED
};

} // namespace

void screenToDevice(const gr::Context& context, int x, int y, int* px, int* py)
{
    const int W = context.width();
    const int H = context.height();
    switch (context.orientation())
    {
    // Example with width 480 and height 320 in landscape: point (10, 20) becomes device pixel
    // (300, 10), and deviceToScreen turns (300, 10) back into (10, 20).
    case gr::Context::ORIENTATION_LANDSCAPE:
        *px = H - y, *py = x;
        break;
    case gr::Context::ORIENTATION_PORTRAIT_FLIPPED:
        *px = W - x, *py = H - y;
        break;
    case gr::Context::ORIENTATION_LANDSCAPE_FLIPPED:
        *px = y, *py = W - x;
        break;
    default:
        *px = x, *py = y;
        break;
    }
}

void deviceToScreen(const gr::Context& context, float px, float py, float* x, float* y)
{
    const float W = static_cast<float>(context.width());
    const float H = static_cast<float>(context.height());
    switch (context.orientation())
    {
    case gr::Context::ORIENTATION_LANDSCAPE:
        *x = py, *y = H - px;
        break;
    case gr::Context::ORIENTATION_PORTRAIT_FLIPPED:
        *x = W - px, *y = H - py;
        break;
    case gr::Context::ORIENTATION_LANDSCAPE_FLIPPED:
        *x = W - py, *y = px;
        break;
    default:
        *x = px, *y = py;
        break;
    }
}

void windowToScreen(int wx, int wy, int windowWidth, int windowHeight, const gr::Context& context, int* sx,
                    int* sy)
{
    const int W = context.width();
    const int H = context.height();
    const WindowRect r = screenRect(windowWidth, windowHeight, W, H);
    // A point on a black bar is clamped to the picture's edge before scaling, so every result lies
    // on the screen: with r.x 80 and r.width 800, wx 20 becomes 0 and wx 900 becomes 799.
    wx = wx < r.x ? 0 : (wx >= r.x + r.width ? r.width - 1 : wx - r.x);
    wy = wy < r.y ? 0 : (wy >= r.y + r.height ? r.height - 1 : wy - r.y);
    // The product is taken in 64 bits so that large windows cannot overflow it; with r.width 960
    // and W 480, wx 500 becomes 250.
    const int x = r.width == W ? wx : static_cast<int>(static_cast<int64_t>(wx) * W / r.width);
    const int y = r.height == H ? wy : static_cast<int>(static_cast<int64_t>(wy) * H / r.height);
    int px, py;
    screenToDevice(context, x, y, &px, &py);
    context.transformPointToScreen(px, py);
    *sx = px;
    *sy = py;
}

void DesktopShell::pointerKey(int kind, int id, int x, int y)
{
    framework::App& app = *m_app;
    const int key = framework::App::KEY_POINTER;
    // The first touch that begins while none is held becomes the pointer; touches with other ids
    // never move the pointer or press its key until that one ends.
    if (kind == TOUCH_BEGAN && !m_hasSingleTouch)
    {
        m_hasSingleTouch = true;
        m_singleTouch = id;
    }
    if (!m_hasSingleTouch || m_singleTouch != id)
        return;
    app.mouseMove(x, y);
    if (kind == TOUCH_ENDED)
    {
        m_hasSingleTouch = false;
        if (app.isKeyDown(key))
        {
            app.keyUp(key);
            app.setKeyDown(key, false);
        }
    }
    else if (!app.isKeyDown(key))
    {
        app.keyDown(key);
        app.setKeyDown(key, true);
    }
}

void DesktopShell::touch(int kind, int id, int wx, int wy)
{
    if (!m_app || !m_context)
        return;
    int x, y;
    windowToScreen(wx, wy, m_windowWidth, m_windowHeight, *m_context, &x, &y);
    // A move only records the newest position for its id, replacing an older one, and is delivered
    // by flushMoves; it does not redraw the whole frame.
    if (kind == TOUCH_MOVED)
    {
        for (PendingMove& m : m_moves)
        {
            if (m.id == id)
            {
                m.x = x;
                m.y = y;
                return;
            }
        }
        m_moves.push_back(PendingMove{id, x, y});
        return;
    }
    // Held moves go out before the begin or end, so the application never sees a touch end before
    // its last move.
    flushMoves();
    // A finger that lands or lifts draws the whole next frame: what it
    // starts or ends is not left to the comparison with the last frame.
    m_context->invalidateFrame();
    framework::TouchEvent e;
    e.id = id;
    e.x = x;
    e.y = y;
    if (kind == TOUCH_BEGAN)
        m_app->touchBegan(e);
    else
        m_app->touchEnded(e);
    pointerKey(kind, id, x, y);
}

void DesktopShell::flushMoves()
{
    if (!m_app)
    {
        m_moves.clear();
        return;
    }
    std::vector<PendingMove> moves;
    // Swapping empties m_moves before delivery: moves added while the application handles these go
    // to the next flush instead of this loop.
    moves.swap(m_moves);
    for (const PendingMove& m : moves)
    {
        framework::TouchEvent e;
        e.id = m.id;
        e.x = m.x;
        e.y = m.y;
        m_app->touchMoved(e);
        pointerKey(TOUCH_MOVED, m.id, m.x, m.y);
    }
}

void DesktopShell::handleEvent(const SDL_Event& ev)
{
    // Window points of the drawable: the mouse reports in window points.
    int ww = m_windowWidth, wh = m_windowHeight;
    if (m_window && m_windowPointsWidth > 0 && m_windowPointsHeight > 0)
    {
        ww = m_windowPointsWidth;
        wh = m_windowPointsHeight;
    }
    // Converts window points to drawable pixels: with 800 points and a 1600-pixel drawable, x 100
    // becomes 200. A size of 0 leaves the point unchanged instead of dividing by it.
    auto toDrawable = [&](int x, int y, int* dx, int* dy) {
        *dx = ww > 0 ? static_cast<int>(static_cast<int64_t>(x) * m_windowWidth / ww) : x;
        *dy = wh > 0 ? static_cast<int>(static_cast<int64_t>(y) * m_windowHeight / wh) : y;
    };
    int x, y;
    // Text input takes events only while frames run; a web view comes next, and only events left
    // by both reach the game.
    if (m_framesRunning && pf::handleTextInputEvent(ev))
        return;
    if (routeToWebView(ev))
        return;
    switch (ev.type)
    {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event)
        {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // RESTORED is in both switches: it marks the picture lost here and resumes the frames
        // below.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window needs its picture again, whole, even if the frame
            // is unchanged: the system showed, uncovered, moved or resized
            // it (a window manager that takes the window over does several).
            windowPictureLost();
            break;
        default:
            break;
        }
        switch (ev.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A reported size change restarts the size check from scratch instead of continuing an
            // earlier settling period.
            m_sizeSettleUntil = 0;
            windowResized();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (m_allowUpdate)
            {
                m_allowUpdate = false;
                // Frames stopped by the platform interface are left as they are; only frames this
                // shell runs are stopped, and only a loss of focus draws a still frame, because a
                // minimised window is out of sight.
                if (m_os && !m_os->updatesStopped() && m_framesRunning)
                {
                    stopFrames();
                    // A window without the focus stays in sight.
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        stillFrame();
                }
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (!m_allowUpdate)
            {
                m_allowUpdate = true;
                // The clock restarts here, so the time spent unfocused is not counted as the first
                // frame's step.
                m_oldTime = nowMicros();
                if (m_os && !m_os->updatesStopped() && !m_framesRunning)
                    startFrames();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from fingers are skipped, since the fingers arrive as their
        // own events; m_mouseDown keeps a second press from beginning the touch again.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || m_mouseDown ||
            !m_framesRunning)
            break;
        m_mouseDown = true;
        toDrawable(ev.button.x, ev.button.y, &x, &y);
        touch(TOUCH_BEGAN, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_MOUSEMOTION:
        // Motion and release do not check whether frames run: stopFrames clears m_mouseDown, which
        // already ends them.
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            break;
        toDrawable(ev.motion.x, ev.motion.y, &x, &y);
        touch(TOUCH_MOVED, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
            break;
        m_mouseDown = false;
        toDrawable(ev.button.x, ev.button.y, &x, &y);
        touch(TOUCH_ENDED, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        if (!m_framesRunning)
            break;
        const int id = static_cast<int>(ev.tfinger.fingerId);
        // Finger positions come as fractions of the window: 0.5 on a 1600-pixel drawable gives
        // 800.
        x = static_cast<int>(ev.tfinger.x * m_windowWidth);
        y = static_cast<int>(ev.tfinger.y * m_windowHeight);
        if (ev.type == SDL_FINGERDOWN)
            touch(TOUCH_BEGAN, id, x, y);
        else if (ev.type == SDL_FINGERMOTION)
            touch(TOUCH_MOVED, id, x, y);
        else
            touch(TOUCH_ENDED, id, x, y);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // F11 is checked before repeats and running frames are, so fullscreen can be switched
        // while the game is inactive.
        if (ev.key.keysym.sym == SDLK_F11)
        {
            // The window's own key, not the game's.
            if (ev.type == SDL_KEYDOWN && !ev.key.repeat)
                toggleFullscreen();
            break;
        }
        if (ev.key.repeat || !m_app || !m_framesRunning)
            break;
        int key = -1;
        if (ev.key.keysym.sym == SDLK_ESCAPE)
            key = KEY_ESCAPE;
        else if (ev.key.keysym.sym == SDLK_AC_BACK)
            key = KEY_BACK;
        if (key < 0)
            break;
        // Held moves are delivered first so they reach the application before the key.
        flushMoves();
        if (ev.type == SDL_KEYDOWN)
        {
            m_app->setKeyDown(key, true);
            m_app->keyDown(key);
        }
        else
        {
            m_app->setKeyDown(key, false);
            m_app->keyUp(key);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace shell
