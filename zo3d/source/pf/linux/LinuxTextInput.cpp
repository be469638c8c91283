/*
 * Connects the platform text-input calls to SDL's text input and routes SDL text and key events to
 * the one active TextInputImpl.
 */
#include <pf/linux/LinuxTextInput.h>

#include <pf/TextInput.h>

#include <SDL.h>

namespace pf
{

void startPlatformTextInput(int x, int y, int width, int height)
{
    // The rectangle is set before input starts, so the candidate window opens in place.
    setPlatformTextInputRect(x, y, width, height);
    SDL_StartTextInput();
}

void stopPlatformTextInput()
{
    SDL_StopTextInput();
}

void setPlatformTextInputRect(int x, int y, int width, int height)
{
    SDL_Rect rect{x, y, width, height};
    SDL_SetTextInputRect(&rect);
}

bool handleTextInputEvent(const SDL_Event& event)
{
    TextInputImpl* active = TextInputImpl::ActiveTextInput;
    if (!active)
        return false;
    switch (event.type)
    {
    case SDL_TEXTINPUT:
        active->insert(event.text.text);
        return true;
    // Composition text is taken and not shown; only committed text is inserted.
    case SDL_TEXTEDITING:
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Escape and the back key stay the game's.
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
            return false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE)
            active->deleteBackward();
        return true;
    default:
        return false;
    }
}

} // namespace pf
