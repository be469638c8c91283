#ifndef UI_GAMECONTROLLERVIEWS_H
#define UI_GAMECONTROLLERVIEWS_H

// What the views that drive the game-screen controller share (the game
// view and the editor view): the game state, the controller's frame inside
// the view's Draw, the touch table and the bookkeeping of their animation
// identifiers. Main thread only.

#include "WDEvent.h"
#include "WDView.h"

class GameScreenController;

namespace gw
{
struct GameState;
}

namespace UI
{
namespace GameControllerViews
{

/** The application's game state; null while there is no game application. */
gw::GameState* State();

/** Whether a level has been built to show and play: none before the first load. */
bool LevelLoaded();

/**
 * One frame of the controller with the stored time step (when there is a
 * controller and a built level), then the engine's cached OpenGL state back
 * to its defaults with identity matrices, ready for the views' drawing.
 */
void RunFrame(GameScreenController* controller, float dt);

enum TouchPhase
{
    TOUCH_BEGAN,
    TOUCH_MOVED,
    TOUCH_ENDED,
    TOUCH_CANCELLED
};

/** Records a touch event in the controller's touch table for its next frame; nothing without a controller. */
void QueueTouch(GameScreenController* controller, const Event& event, TouchPhase phase);

/** Cancels the animation when one is set, and clears the identifier. */
void Cancel(int& id);

/** Whether the identifier is set and its animation runs. */
bool Running(int id);

} // namespace GameControllerViews

/**
 * A view whose touches all go to the game-screen controller's touch table
 * for its next frame: the base of the game and editor views.
 */
class ControllerTouchView : public View
{
public:
    void TouchesStarted(const Event& event) override;
    void TouchesFinishedInside(const Event& event) override;
    void TouchesFinishedOutside(const Event& event) override;
    void TouchesMovedInside(const Event& event) override;
    void TouchesMovedOutside(const Event& event) override;
    void TouchesCancel(const Event& event) override;

protected:
    /** The controller driven by the view; not owned, null before SetGame. */
    GameScreenController* _controller = nullptr;
};

} // namespace UI

#endif
