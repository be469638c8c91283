#include <App/Shell/DesktopShell.h>
#include <App/Shell/ShellClock.h>

#include <SDL.h>

// Frame pacing: starting and stopping the frames, one frame with the
// measured (or fixed) time step, and the wait before the next one.

namespace shell
{

void DesktopShell::startFrames()
{
    m_hasSingleTouch = false;
    if (m_app)
    {
        m_app->activate(true);
        m_app->activateAudio(true);
    }
    if (!m_framesRunning)
    {
        m_framesRunning = true;
        m_oldTime = nowMicros();
    }
}

void DesktopShell::stopFrames()
{
    m_moves.clear();
    m_hasSingleTouch = false;
    m_mouseDown = false;
    m_framesRunning = false;
    if (m_app)
    {
        m_app->activate(false);
        m_app->activateAudio(false);
    }
}

void DesktopShell::frame()
{
    if (m_insideUpdate || !m_framesRunning || !m_app)
        return;
    m_insideUpdate = true;
    const int64_t now = nowMicros();
    const float elapsed = static_cast<float>(now - m_oldTime);
    m_oldTime = now;
    m_lastFrameStart = now;
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_insideUpdate};
    chooseFrameSize();
    if (m_context->ready())
    {
        float dt = m_options.fixedDt > 0.f ? m_options.fixedDt : elapsed * 0.000001f;
        dt = dt < 0.f ? 0.f : (dt > 0.1f ? 0.1f : dt);
        m_context->setTime(m_context->time() + dt);
        m_app->update(dt, m_context, 3);
    }
    ++m_framesRun;
}

void DesktopShell::stillFrame()
{
    if (m_insideUpdate || m_framesRunning || !m_app || !m_context->ready())
        return;
    m_insideUpdate = true;
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_insideUpdate};
    chooseFrameSize();
    m_app->update(0.f, m_context, 3);
}

void DesktopShell::pace()
{
    if (m_options.fixedDt > 0.f && !m_options.paced)
        return;
    if (!m_framesRunning)
    {
        SDL_Delay(16);
        return;
    }
    // A presented frame's swap may already have waited for the display, so
    // that the frame's length has passed; one that came back early (a
    // display that does not wait, such as a virtual one, or a frame left
    // out as unchanged) waits here for the rest.
    const int64_t length = m_options.fixedDt > 0.f ? static_cast<int64_t>(m_options.fixedDt * 1e6f) : 1000000 / 60;
    const int64_t target = m_lastFrameStart + length;
    const int64_t now = nowMicros();
    if (now < target)
        SDL_Delay(static_cast<Uint32>((target - now) / 1000));
}

} // namespace shell
