/*
 * Holds helpers shared by views that drive the game-screen controller: game-state lookup, one
 * controller frame, recording that frame for the context, touch forwarding and
 * animation-identifier bookkeeping. DrawFrame sets the order: Record starts the device batch on
 * the layer's current recording, RunFrame fills it, EndRecording stops it, and the context then
 * takes the layer. WorldLayer keeps two recordings: commitFrame turns the presented one into
 * m_last and empties m_current. sameAsLast and addDamage compare m_current against m_last.
 */
#include "Views/GameControllerViews.h"

#include "WDAnimator.h"

#include <AppServices/AppServices.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Touches.h>
#include <Simulation/GameState.h>

#include <Graphics/GraphicsDevice.h>

#include <gr/Context.h>
#include <gr/ogles/EGL_State.h>

#include <utility>

namespace UI
{
namespace GameControllerViews
{

gw::GameState* State()
{
    gw::AppServices* app = gw::AppServices::current();
    return app ? app->getGameState() : nullptr;
}

bool LevelLoaded()
{
    const gw::GameState* state = State();
    // A level counts as loaded once its world has a physics world.
    return state && state->world.physicsWorld;
}

void RunFrame(GameScreenController* controller, float dt)
{
    if (controller && LevelLoaded())
        controller->doFrame(dt);
    // The reset runs even when no frame ran, so the views' drawing always starts from default GL
    // state.
    gr::EGL_State::resetToDefaults();
}

void WorldLayer::draw(const gr::FrameBox* clip)
{
    if (m_device && !m_current.Empty())
        m_device->Batch().Draw(m_current, clip);
}

bool WorldLayer::addDamage(gr::FrameDamage& damage, const gr::FrameBox& viewport) const
{
    return gw::DrawBatch::Damage(m_current, m_last, viewport, damage);
}

void WorldLayer::commitFrame()
{
    std::swap(m_current, m_last);
    // After the swap m_last holds the presented frame, and m_current is emptied for the next
    // recording.
    m_current.Clear();
}

void WorldLayer::Record(gw::GraphicsDevice* device)
{
    m_device = device;
    m_device->Batch().StartRecording(&m_current);
}

void WorldLayer::EndRecording()
{
    m_device->Batch().StopRecording();
}

void DrawFrame(gr::Context* context, WorldLayer& layer, GameScreenController* controller, float dt)
{
    gw::GraphicsDevice* device = controller ? controller->device() : nullptr;
    // Without a device there is nothing to record into.
    if (!context || !device)
    {
        // The context, when present, is told the frame was drawn outside it, then the controller
        // draws directly.
        if (context)
            context->drawOutside();
        RunFrame(controller, dt);
        return;
    }
    // The recording ends however the frame does.
    struct Recording
    {
        WorldLayer& layer;
        // The destructor stops the batch's recording even if the controller's frame throws.
        ~Recording() { layer.EndRecording(); }
    };
    {
        layer.Record(device);
        const Recording recording{layer};
        RunFrame(controller, dt);
    }
    // The layer joins the context's frame only after its recording has ended.
    context->drawLayer(&layer);
}

void QueueTouch(GameScreenController* controller, const Event& event, TouchPhase phase)
{
    if (!controller)
        return;
    switch (phase)
    {
    case TOUCH_BEGAN:
        gw::TouchUtils::QueueTouchesBegan(event, controller->touches());
        break;
    case TOUCH_MOVED:
        gw::TouchUtils::QueueTouchesMoved(event, controller->touches());
        break;
    case TOUCH_ENDED:
        gw::TouchUtils::QueueTouchesEnded(event, controller->touches());
        break;
    case TOUCH_CANCELLED:
        gw::TouchUtils::QueueTouchesCancel(event, controller->touches());
        break;
    }
}

void Cancel(int& id)
{
    if (id != 0)
        if (Animator* animator = Animator::ExistingInstance())
            animator->CancelAnimation(id);
    // The identifier is cleared even when no animator remains to cancel it.
    id = 0;
}

bool Running(int id)
{
    const Animator* animator = Animator::ExistingInstance();
    return id != 0 && animator && animator->IsRunning(id);
}

} // namespace GameControllerViews
using GameControllerViews::QueueTouch;

void ControllerTouchView::TouchesStarted(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_BEGAN);
}

// A touch ending outside the view still ends in the controller, so it never stays pressed.
void ControllerTouchView::TouchesFinishedInside(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_ENDED);
}

void ControllerTouchView::TouchesFinishedOutside(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_ENDED);
}

void ControllerTouchView::TouchesMovedInside(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_MOVED);
}

void ControllerTouchView::TouchesMovedOutside(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_MOVED);
}

void ControllerTouchView::TouchesCancel(const Event& event)
{
    QueueTouch(_controller, event, GameControllerViews::TOUCH_CANCELLED);
}

} // namespace UI
