#ifndef GW_GAME_SCREEN_TRANSITIONS_H
#define GW_GAME_SCREEN_TRANSITIONS_H

#include "GameScreen/GameTouchHandler.h"
#include "Simulation/CubicInterpolator.h"

#include <Core/Handle.h>

#include <type_traits>

namespace gw
{

struct Toolbox;

// The eased values of the game screen: the tray sliding in and out, the
// stopwatch, the toolbar button, the background slide between locations,
// the camera zooming back out and the highlight on a fixed item that refused
// to move. The controller starts them and copies some values where they are
// needed (the tray's button x, the camera zoom); the renderer reads the rest.
struct GameScreenTransitions
{
    CubicInterpolator trayPosition;                                    // the tray button's x
    CubicInterpolator trayEject;                                       // strip pull-out while closing
    CubicInterpolator trayOffset = CubicInterpolator::IdleAt(0.0f);    // vertical tray offset, stays 0
    CubicInterpolator itemHighlight = CubicInterpolator::IdleAt(0.0f); // 0 to 1
    CubicInterpolator stopwatch = CubicInterpolator::IdleAt(0.0f);     // 0 shown, 180 hidden
    CubicInterpolator toolbarButton = CubicInterpolator::IdleAt(130.0f); // 0 shown, 130 hidden
    CubicInterpolator cameraZoom = CubicInterpolator::IdleAt(1.0f);
    Handle highlightHandle;                                            // the highlighted item, 0 none
    float highlightAngle = 0.0f;                                       // radians
    CubicInterpolator background;                                      // world pixels
};

static_assert(std::is_trivially_copyable<GameScreenTransitions>::value, "transitions are plain data");

namespace GameScreenTransitionsUtils
{

// One key of a ValueAnim: ease from start to end over duration seconds.
struct ValueAnimKey
{
    float duration;
    float start;
    float end;
};

// A small key-framed animation: keys played one after the other.
struct ValueAnim
{
    const ValueAnimKey* keys;
    int keyIndex;
    float time;  // seconds into the current key
    int keyCount;
};

// The tray button's y: (FloorHeightInPixels - 39) * 0.04 + half the button
// frame's height + 2, in native pixels from the bottom.
float ToolboxY();

// Values back to rest (stopwatch, tray offset and highlight 0, toolbar
// button 130, zoom 1, highlight angle 0) without restarting anything; the
// highlighted item stays.
void Reset(GameScreenTransitions& transitions);

// Closes the tray: open 0, the strip pulled in over 0.3 s, then the button
// slides from where it is to 0.7 of its width beyond the screen's right
// edge over 0.3 s.
void RetractToolbox(GameScreenTransitions& transitions, Toolbox& toolbox);
// Opens the tray: the button at ToolboxY and sliding from where it is to
// 0.7 of its width inside the right edge over 0.6 s.
void DisplayToolbox(GameScreenTransitions& transitions, Toolbox& toolbox);

void RetractStopwatch(GameScreenTransitions& transitions);     // 0 to 180 over 0.2 s
void DisplayStopwatch(GameScreenTransitions& transitions);     // 180 to 0 over 0.2 s
void RetractToolbarButton(GameScreenTransitions& transitions); // current to 130 over 0.6 s
void DisplayToolbarButton(GameScreenTransitions& transitions); // current to 0 over 0.6 s
// The background slides from -1024 n world pixels to 0 over 0.5 s.
void SlideBackground(GameScreenTransitions& transitions, int n);
// The camera zoom eases from zoom back to 1 over 0.6 s.
void ZoomCameraOut(GameScreenTransitions& transitions, float zoom);

// Advances every value. The tray slides only once its strip is pulled in.
// A highlight that has reached full strength fades out over 1 s as soon as
// the finger no longer holds the fixed item (touch mode 9); the highlighted
// item is forgotten once the highlight rests, or once a fade-out falls to
// 0.8.
void Update(float dt, GameScreenTransitions& transitions, TouchMode::Enum touchMode);

// Advances the animation by dt and returns its value: a sine-squared ease
// through the current key. Passing the end of a key moves to the next one
// with its time at 0 (the excess is dropped, one key per call); after the
// last key the value is the last key's end.
float ValueAnimator(float dt, ValueAnim& anim);

} // namespace GameScreenTransitionsUtils

} // namespace gw

#endif
