#ifndef GW_GAME_BUTTON_H
#define GW_GAME_BUTTON_H

#include <Math/Vec2.h>

namespace gw
{

struct ActionQueue;
struct GameState;
struct Touches;

// An on-screen button of the game screen, apart from the toolkit's buttons:
// a plain record that reacts to the touch table's points (native screen
// pixels, y from the bottom) and presses with a short zoom. It takes
// touches only while shown, enabled and active are all set and its alpha is
// above 0.5.
struct Button
{
    bool shown = false;
    bool enabled = false;
    bool active = true;
    bool pressed = false;
    float animationTime = 10.0f;  // seconds since pressed last changed
    bool animated = false;        // the zoom runs only when set
    int unused[2] = {-1, -1};
    Vec2 offset = Vec2{0.0f, 0.0f};    // added to the position
    Vec2 position = Vec2{0.0f, 0.0f};  // centre
    int width = 0;
    int height = 0;
    float scale = 1.0f;           // current zoom
    float alpha = 0.0f;
    int pressSound = 0;           // sound played when pressed, 0 none
    int releaseSound = 0;         // sound played when released as a press, 0 none
};

namespace ButtonUtils
{

// Advances the zoom of every animated button: towards 1 while pressed (0.1 s),
// towards 0.7142857 while released (0.05 s).
void Update(float dt, Button* buttons, int count);

// The touch beginning at point presses the button when it takes touches
// and the point lies within 1.1 x its size; true then.
bool HandleTouchBegan(Button& button, const Vec2& point);

// The button stays pressed while the touch lies within 1.7 x its size and
// began within 1.1 x.
void HandleTouchMoved(Button& button, const Vec2& current, const Vec2& start);

// Releases the button; true when that counts as a press (it takes touches
// and the touch began within 1.1 x its size).
bool HandleTouchEnded(Button& button, const Vec2& current, const Vec2& start);

// Whether the point lies strictly inside the button's rectangle scaled by
// factor about its centre.
bool Contains(const Button& button, const Vec2& point, float factor);

} // namespace ButtonUtils

// The touch handler while the simulation runs: a tap stops the simulation
// (or skips the level-completed effect), a touch on a game button presses
// it. At most one touch event is handled per call, none while a toolkit
// button holds a touch; the rest of the frame's events are dropped.
namespace GameSimulationTouchHandler
{

enum
{
    ButtonCount = 11
};

// Simulation touch states of the game state.
enum
{
    Idle = 0,
    ButtonHeld = 1
};

void Process(Touches& touches, GameState& state, Button* buttons, ActionQueue& actions);

} // namespace GameSimulationTouchHandler

} // namespace gw

#endif
