/*
 * Handles the on-screen game buttons and the touches of a running simulation. Process takes the
 * first touch event. On a begin, it offers the start point to each button, marks the game state
 * ButtonHeld when one takes it, and otherwise queues a tap. Moves update every button's pressed
 * flag. An end or cancel releases the buttons and queues ButtonPressed for the first one that
 * counts. ButtonUtils::Update then animates each zoom from the button's pressed flag and animation
 * time.
 */
#include "GameScreen/GameButton.h"

#include "GameScreen/Touches.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/ItemSound.h"

#include <Math/Curve.h>
#include <Math/Rect.h>
#include <UI/WDButton.h>

namespace gw
{

namespace
{
const float PressFactor = 1.1f;
const float HoldFactor = 1.7f;
const float ReleasedScale = 0.7142857f;
const float SoundVolume = 0.2f;

bool TakesTouches(const Button& button)
{
    return button.shown && button.enabled && button.active;
}
} // namespace

namespace ButtonUtils
{

bool Contains(const Button& button, const Vec2& point, float factor)
{
    const Vec2 c = button.position + button.offset;
    // Integer halving: a width of 5 gives a half width of 2.
    const float hw = static_cast<float>(button.width / 2);
    const float hh = static_cast<float>(button.height / 2);
    const Rect r = Scale(Rect{c.y + hh, c.y - hh, c.x - hw, c.x + hw}, factor);
    // The comparisons are strict, so a point exactly on the edge is outside.
    return point.x > r.left && point.x < r.right && point.y > r.bottom && point.y < r.top;
}

void Update(float dt, Button* buttons, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Button& b = buttons[i];
        if (!b.animated)
            continue;
        b.animationTime += dt;
        if (b.pressed)
            b.scale = b.animationTime > 0.1f ? 1.0f : CubicInterp(ReleasedScale, 1.0f, b.animationTime * 10.0f);
        else
            b.scale = b.animationTime > 0.05f ? ReleasedScale
                                               : CubicInterp(1.0f, ReleasedScale, b.animationTime * 20.0f);
    }
}

bool HandleTouchBegan(Button& button, const Vec2& point)
{
    // A second touch beginning on a button that is already pressed is ignored.
    if (button.pressed)
        return false;
    if (TakesTouches(button) && button.alpha > 0.5f && Contains(button, point, PressFactor))
    {
        button.pressed = true;
        button.animationTime = 0.0f;
        return true;
    }
    button.pressed = false;
    return false;
}

void HandleTouchMoved(Button& button, const Vec2& current, const Vec2& start)
{
    // Sliding back into range presses the button again; the zoom restarts only when the state
    // actually changes.
    const bool pressed =
        TakesTouches(button) && Contains(button, current, HoldFactor) && Contains(button, start, PressFactor);
    if (pressed != button.pressed)
    {
        button.pressed = pressed;
        button.animationTime = 0.0f;
    }
}

bool HandleTouchEnded(Button& button, const Vec2&, const Vec2& start)
{
    if (!button.pressed)
        return false;
    button.pressed = false;
    button.animationTime = 0.0f;
    // Only the start point is checked, so where the touch ended does not matter.
    return TakesTouches(button) && Contains(button, start, PressFactor);
}

} // namespace ButtonUtils

namespace GameSimulationTouchHandler
{

void Process(Touches& touches, GameState& state, Button* buttons, ActionQueue& actions)
{
    // While a toolkit button holds touches nothing is handled, but the events are still cleared
    // below.
    if (touches.count > 0 && !UI::Button::TouchEventsReservedForButton())
    {
        // Only event 0 is handled in each call.
        const TouchEvent event = TouchUtils::GetEvent(touches, 0);
        const Touch& touch = touches.slots[event.slot];
        switch (event.phase)
        {
        case TouchEvent::Began:
            if (state.simulationTouchState == Idle)
            {
                bool taken = false;
                // The lowest-indexed button that takes the touch wins; the buttons after it are
                // not offered the touch.
                for (int i = 0; i < ButtonCount && !taken; ++i)
                {
                    if (!ButtonUtils::HandleTouchBegan(buttons[i], touch.startPosition))
                        continue;
                    taken = true;
                    if (buttons[i].pressSound > 0)
                        QueueItemSound(actions, Handle(), Vec2{0.0f, 0.0f}, buttons[i].pressSound, SoundVolume);
                    state.simulationTouchState = ButtonHeld;
                }
                if (!taken)
                {
                    // While the level-completed effect is active, a tap queues the alternate tap
                    // action instead.
                    const bool effect = state.visualWorldState.levelCompletedEffect.active;
                    ActionQueueUtils::Add(actions, Action(effect ? ActionType::SimulationTapAlternate
                                                                 : ActionType::SimulationTap));
                }
            }
            break;
        case TouchEvent::Moved:
            if (state.simulationTouchState == ButtonHeld)
                for (int i = 0; i < ButtonCount; ++i)
                    ButtonUtils::HandleTouchMoved(buttons[i], touch.currentPosition, touch.startPosition);
            break;
        case TouchEvent::Ended:
        // A cancelled touch is released like an ended one and can still count as a press.
        case TouchEvent::Cancelled:
            if (state.simulationTouchState == ButtonHeld)
            {
                for (int i = 0; i < ButtonCount; ++i)
                {
                    if (!ButtonUtils::HandleTouchEnded(buttons[i], touch.currentPosition, touch.startPosition))
                        continue;
                    if (buttons[i].releaseSound > 0)
                        QueueItemSound(actions, Handle(), Vec2{0.0f, 0.0f}, buttons[i].releaseSound, SoundVolume);
                    Action press(ActionType::ButtonPressed);
                    // The button's index travels as the action's item handle.
                    press.item = Handle(static_cast<uint32_t>(i));
                    ActionQueueUtils::Add(actions, press);
                    // At most one press is queued, and the buttons after it are not released here.
                    break;
                }
                // Returns to Idle even when no button counted as pressed.
                state.simulationTouchState = Idle;
            }
            break;
        default:
            break;
        }
    }
    // Every event of the frame is dropped, whether it was handled or not.
    TouchUtils::ClearEvents(touches);
}

} // namespace GameSimulationTouchHandler

} // namespace gw
