#ifndef GW_GAME_TOUCH_HANDLER_H
#define GW_GAME_TOUCH_HANDLER_H

#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

// What the finger driving the set-up touch handler is doing. The numbers are
// fixed; 3, 4 and 12 are unused.
struct TouchMode
{
    enum Enum
    {
        Idle = 0,
        TouchDown = 1,
        MoveWaitingForSecondTouch = 2,
        RotateSelected = 5,
        FlipSelected = 6,
        TakeFromTray = 7,
        ReturnToTray = 8,
        FixedItemTouched = 9,
        PinchCamera = 10,
        PanCamera = 11,
        TrayTouched = 13,
        TrayButtonPressed = 14,
        ScrollTray = 15,
    };
};

// The set-up touch handler's state, kept inside the game state. Positions in
// metres are world positions; a slot is one of the 16 touch-table entries.
struct TouchState
{
    TouchMode::Enum mode = TouchMode::Idle;
    int mainTouch = -1;                  // slot of the finger that drives the mode
    int secondTouch = -1;                // slot of a second finger
    float holdTimer = 0.0f;              // seconds
    int objectIndex = -1;                // physics object of the item being handled
    int bodyIndex = -1;                  // body of that object under the finger
    Vec2 grabPosition = Vec2{0.0f, 0.0f};    // where the item was when the drag began
    Vec2 targetPosition = Vec2{0.0f, 0.0f};  // where the finger wants the item now
    Vec2 fingerDelta = Vec2{0.0f, 0.0f};     // last finger movement in metres
    float startAngle = 0.0f;             // the item's angle when the turn began
    float angle = 0.0f;                  // the angle the finger asks for
    int slingshotIndex = -1;             // a slingshot whose pouch is under the finger
    // Mode 2: the target position when the finger last paused (metres);
    // modes 13 and 15: the finger's previous position in screen pixels, with
    // x exactly 0 meaning none recorded yet.
    Vec2 referencePosition = Vec2{0.0f, 0.0f};
    double referenceTime = 0.0;          // seconds; when referencePosition was taken in mode 2
    int selectedObject = -1;             // the selected item's physics object
};

static_assert(std::is_trivially_copyable<TouchState>::value, "the touch state is plain data");

struct ActionQueue;
struct Button;
struct GameState;
struct Toolbox;
struct Touches;
namespace IntersectionQueries
{
struct Result;
}

// A pixel distance of the native screen in metres: 3.41 m per
// GameParams::NativeScreenWidth pixels, per component.
Vec2 pixelSizeToWorld(const Vec2& pixels);

// The touch handler of the set-up: turns the frame's queued touches into
// gestures (select, hold, drag, turn, flip, take from and give back to the
// tray, scroll the tray, its open-and-close button, pan and pinch) kept in
// the game state's TouchState, and queues the actions that carry them out.
// It changes no item itself; it writes only the camera's centre and zoom
// and the tray's button flag and open state. Main thread only.
namespace GameTouchHandler
{

typedef bool (*IntersectionQuery)(IntersectionQueries::Result& result, const Vec2& point, const GameState& state);

// Handles every queued touch event (none while a toolkit button holds a
// touch), empties the ring, then lets a finger held still in TouchDown for
// the hold time pick up an item or start panning. `toolbox` is the tray on
// screen; the buttons are not driven here; `query` finds the item under a
// world point.
void Process(Touches& touches, GameState& state, Toolbox& toolbox, Button* buttons, ActionQueue& actions,
             IntersectionQuery query);

// The world point in metres under a native screen point (y from the
// bottom), through the current world's camera.
Vec2 ScreenToWorld(const Vec2& point, const GameState& state);

} // namespace GameTouchHandler

} // namespace gw

#endif
