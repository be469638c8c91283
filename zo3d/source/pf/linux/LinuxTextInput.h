#ifndef PF_LINUX_LINUXTEXTINPUT_H
#define PF_LINUX_LINUXTEXTINPUT_H

union SDL_Event;

namespace pf
{

/** Starts SDL's text input with the candidate window beside the given rectangle (window pixels). */
void startPlatformTextInput(int x, int y, int width, int height);
/** Stops SDL's text input. */
void stopPlatformTextInput();
/** Moves the candidate window beside the given rectangle. */
void setPlatformTextInputRect(int x, int y, int width, int height);

/**
 * Hands an SDL event to the active text input: a typed chunk
 * (SDL_TEXTINPUT) is offered as an insertion, Backspace removes the last
 * character. While an input is active every key but Escape and the back key
 * belongs to it and never reaches the game as a key. Returns whether the event was
 * taken; with no active input nothing is taken.
 */
bool handleTextInputEvent(const SDL_Event& event);

} // namespace pf

#endif
