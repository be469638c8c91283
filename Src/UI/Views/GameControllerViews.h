#ifndef UI_GAMECONTROLLERVIEWS_H
#define UI_GAMECONTROLLERVIEWS_H

// What the views that drive the game-screen controller share (the game
// view and the editor view): the game state, the controller's frame inside
// the view's Draw, the touch table and the bookkeeping of their animation
// identifiers. Main thread only.

#include "WDEvent.h"
#include "WDView.h"

#include <Graphics/DrawBatch.h>

#include <gr/FrameLayer.h>

class GameScreenController;

namespace gr
{
class Context;
}

namespace gw
{
class GraphicsDevice;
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

/**
 * The controller's drawing of a frame as a layer of the context's frame:
 * the world, the tray and what lies over them, recorded by the device's
 * batch while the controller's frame runs and drawn when the context draws
 * its queue. A frame whose user-interface drawing and world recording both
 * equal the last presented frame's is left out; one whose interface part
 * changed draws the recorded world under it again.
 */
class WorldLayer : public gr::FrameLayer
{
public:
    bool sameAsLast() const override { return m_current == m_last; }
    void draw(const gr::FrameBox* clip) override;
    /** Where the world's recording draws differently from the last presented one's (DrawBatch::Damage). */
    bool addDamage(gr::FrameDamage& damage, const gr::FrameBox& viewport) const override;
    void commitFrame() override;
    void dropFrame() override { m_current.Clear(); }

    /** Starts recording this frame's drawing on the device's batch. */
    void Record(gw::GraphicsDevice* device);
    /** Ends the recording started by Record. */
    void EndRecording();
    /** The recording of this frame, empty after it was presented or left out. */
    const gw::DrawBatch::Recording& Current() const { return m_current; }

private:
    gw::GraphicsDevice* m_device = nullptr;
    gw::DrawBatch::Recording m_current;
    gw::DrawBatch::Recording m_last;
};

/**
 * The views' Draw: the controller's frame (RunFrame) recorded into the
 * layer, which is then placed into the context's frame at this point.
 * Without a context or a device the frame draws at once, and the context
 * (if any) takes the frame as changed.
 */
void DrawFrame(gr::Context* context, WorldLayer& layer, GameScreenController* controller, float dt);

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
