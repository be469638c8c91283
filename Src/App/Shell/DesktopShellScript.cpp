/*
 * Plays a mouse script by pushing synthetic events into SDL's queue. setMouseScript arms it,
 * playScript is called repeatedly to push the steps due so far, and writeScriptShot finishes a
 * screenshot step. The pending screenshot path links the two: while it is set, playScript pushes
 * nothing, and writeScriptShot clears it once the capture has been taken.
 */
#include <App/Shell/DesktopShell.h>

#include <SDL.h>

#include <cstdio>

// Mouse-script playback: the script's due steps become SDL events, and its
// screenshots are written once their frame has been captured.

namespace shell
{

void DesktopShell::setMouseScript(const MouseScript& script)
{
    m_script = script;
    m_scripted = true;
    // Timing restarts: the start time is taken by the next playScript, and any screenshot still
    // pending is dropped.
    m_scriptStarted = false;
    m_pendingShot.clear();
}

void DesktopShell::playScript()
{
    if (!m_scripted || !m_context || !m_framesRunning || !m_pendingShot.empty())
        return;
    if (!m_scriptStarted)
    {
        m_scriptStarted = true;
        // Script time counts from the first call that passes the guards, not from setMouseScript.
        m_scriptStart = m_context->time();
    }
    const Uint32 window = m_window ? SDL_GetWindowID(m_window) : 0;
    for (const MouseScript::Step& s : m_script.due(m_context->time() - m_scriptStart))
    {
        SDL_Event e{};
        switch (s.kind)
        {
        case MouseScript::DOWN:
        case MouseScript::UP:
            e.type = s.kind == MouseScript::DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = s.kind == MouseScript::DOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = s.x;
            e.button.y = s.y;
            SDL_PushEvent(&e);
            break;
        case MouseScript::MOVE:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = window;
            // The left-button mask makes every move a drag.
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = s.x;
            e.motion.y = s.y;
            SDL_PushEvent(&e);
            break;
        case MouseScript::KEY:
            // A key step is a full press: the same event is pushed as down, then as up.
            e.type = SDL_KEYDOWN;
            e.key.windowID = window;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = s.key;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
            break;
        case MouseScript::SHOT:
            // The steps after a screenshot wait for its frame.
            m_pendingShot = s.file;
            requestCapture();
            break;
        }
    }
}

void DesktopShell::writeScriptShot()
{
    // A capture still requested has not been drawn yet, so a later call writes it.
    if (m_pendingShot.empty() || m_captureRequested)
        return;
    if (saveCapture(m_pendingShot))
        std::printf("%s\n", m_pendingShot.c_str());
    else
        std::fprintf(stderr, "widgetron: cannot write the screen to %s\n", printable(m_pendingShot).c_str());
    // Cleared on failure too, so playback resumes either way.
    m_pendingShot.clear();
}

} // namespace shell
