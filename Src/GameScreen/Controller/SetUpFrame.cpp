// The set-up frame: the player places, turns and flips items, takes them
// from the tray and scrolls it; the camera follows a dragged item on phones.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/Tutorial.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/DeviceParams.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"
#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/IntersectionQueries.h"

#include <algorithm>
#include <cmath>

using namespace gw;
using namespace GameScreenControllerSupport;

// Runs one set-up frame in a fixed order. Animations advance first, then touches become queued
// actions, then the tray and camera ease toward their targets. Queued actions are applied twice:
// once before the paused-world update and once after it. The touch mode is sampled before and
// after touch processing, so the game UI is switched only when it moves between idle and busy. The
// held object is copied before touches can move it, so attachment sounds at the end can compare
// its old and new state.
void GameScreenController::setupFrame(const FrameTime& time)
{
    const float dt = time.real;
    GameState& state = State();
    ActionQueue& actions = *m_actions;
    TouchState& touch = state.touchState;

    // 1.
    updateGhostAnimation(dt);
    updateFlippingAnimation(dt);
    // 2.
    const bool manipulating = m_manipulationAnimation.kind != ManipulationAnimationState::None;
    const Handle manipulated = m_manipulationAnimation.handle;
    // Kind and handle are captured before Update, so this frame's scale is still written to the
    // item even if Update changes the animation state.
    ManipulationAnimationUtils::Update(dt, m_manipulationAnimation, actions);
    if (manipulating)
    {
        if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, manipulated)))
        {
            const float s = m_manipulationAnimation.itemScale;
            // Only the size comes from the animation; each axis keeps its sign, so a flipped item
            // stays flipped. For example, scale.x -0.9 with itemScale 1.1 becomes -1.1.
            object->scale.x = object->scale.x < 0.0f ? -s : s;
            object->scale.y = object->scale.y < 0.0f ? -s : s;
        }
    }
    // 3.
    if (touch.holdTimer > 0.0f)
        touch.holdTimer -= dt;
    // 4.
    PhysicsObject before;
    // This is a copy, not a reference, because touch processing below may move the object and the
    // end of the frame compares against this pre-touch state.
    const bool hadObject = touch.objectIndex >= 0 && touch.objectIndex < state.world.objects.count;
    if (hadObject)
        before = state.world.objects.objects[touch.objectIndex];
    // 5. to 7.
    const bool idleBefore = IsIdleTouchMode(touch.mode);
    const bool editing = m_mode == GameMode::Editor || m_mode == GameMode::TrayChoice;
    // In editor and tray-choice modes touches may pick billboards; in every other mode the picking
    // query skips them.
    GameTouchHandler::Process(m_touches, state, m_activeToolbox ? *m_activeToolbox : m_ownToolbox, m_buttons, actions,
                              editing ? &IntersectionQueries::GetNearestIntersectingObject
                                      : &IntersectionQueries::GetNearestIntersectingObjectMinusBillboards);
    const bool idleAfter = IsIdleTouchMode(touch.mode);
    // 8. The tray.
    if (Toolbox* tray = m_activeToolbox)
    {
        // The button scale eases toward 1.2 while pressed and 1.0 otherwise, at 3 units per
        // second. For example, from 1.0 at dt 0.02 it reaches 1.06. The clamp keeps it within
        // [1.0, 1.2].
        const float target = tray->buttonPressed ? 1.2f : 1.0f;
        if (tray->buttonScale < target)
            tray->buttonScale = std::min(target, tray->buttonScale + 3.0f * dt);
        else if (tray->buttonScale > target)
            tray->buttonScale = std::max(target, tray->buttonScale - 3.0f * dt);
        tray->buttonScale = std::min(1.2f, std::max(1.0f, tray->buttonScale));
        // The slide toward the target eject length is skipped while the tray-position transition
        // is active.
        if (!m_transitions.trayPosition.active)
        {
            float eject = 0.0f;
            if (tray->open == 1)
            {
                // An open tray targets the slots' width converted to an eject length, capped at
                // three quarters of the screen width inside the letterbox frames. A closed tray
                // targets 0.
                const float slots = tray->slotCount > 0 ? tray->ejectLengthFromDisplayLength(tray->totalSlotsWidth())
                                                        : 0.0f;
                const float room = 0.75f * (static_cast<float>(GameParams::NativeScreenWidth) -
                                            2.0f * GameParams::LetterBoxFrameWidth * GameParams::PixelScale);
                eject = std::min(slots, room);
            }
            const float step = 1000.0f * dt;
            // The tray moves 1000 units per second and snaps once it is within one step, so it
            // never overshoots; at dt 0.016 the step is 16.
            if (std::fabs(tray->ejectLength - eject) <= step)
            {
                tray->ejectLength = eject;
                // Reaching the target starts the tutorial in chapter and test-run modes; the flag
                // stops it from starting again on later arrivals.
                if ((m_mode == GameMode::Chapter || m_mode == GameMode::TestRun) && !m_tutorialStartedByTray)
                {
                    m_tutorialStartedByTray = true;
                    TutorialUtils::Start(state.tutorialState, state);
                }
            }
            else
                tray->ejectLength += tray->ejectLength < eject ? step : -step;
        }
        // When the tray is neither touched nor scrolled, overscroll springs back at 100 times the
        // square root of the overshoot. A scroll of -16 moves by 400·dt, and min/max stop it at
        // the bound.
        if (touch.mode != TouchMode::TrayTouched && touch.mode != TouchMode::ScrollTray)
        {
            if (tray->scroll < 0.0f)
                tray->scroll = std::min(0.0f, tray->scroll + 100.0f * std::sqrt(-tray->scroll) * dt);
            // This is the furthest scroll at which the slots still fill the display. When the
            // slots are narrower than the display it is negative, and only the lower bound
            // applies.
            const float largest = tray->totalSlotsWidth() - tray->getDisplayWidth();
            if (largest >= 0.0f && tray->scroll > largest)
                tray->scroll = std::max(largest, tray->scroll - 100.0f * std::sqrt(tray->scroll - largest) * dt);
        }
    }
    // 9. The camera follows a dragged item on phones.
    if (!DeviceParams::IsTablet)
    {
        Camera& camera = state.world.camera;
        if (touch.mode == TouchMode::MoveWaitingForSecondTouch && hadObject)
        {
            const Vec2 old = camera.center;
            const Vec2 item = WorldStateUtils::WorldPtToScreenPt(state.world.objects.objects[touch.objectIndex].pos,
                                                                 state.world);
            // Top and bottom are ordered with min/max, so the test works whichever way y runs.
            // mainTouch is range-checked before indexing the slots.
            bool overTray = false;
            if (m_activeToolbox && touch.mainTouch >= 0 && touch.mainTouch < Touches::SlotCount)
            {
                const Rect r = m_activeToolbox->getToolboxRectangle();
                const Vec2 p = m_touches.slots[touch.mainTouch].currentPosition;
                overTray = p.x > r.left && p.x < r.right && p.y > std::min(r.top, r.bottom) &&
                           p.y < std::max(r.top, r.bottom);
            }
            // After the camera moves, the grab and target points shift by the same distance in
            // meters, so the dragged item stays under the finger while the view scrolls.
            CameraUtils::Update(dt, camera, true, item, overTray, actions);
            const Vec2 moved = Vec2{camera.center.x - old.x, camera.center.y - old.y};
            // Moves shorter than 0.001 (squared length 1e-6) are ignored, so a still camera queues
            // no MoveItem.
            if (moved.x * moved.x + moved.y * moved.y > 1.0e-6f)
            {
                const float f = WorldStateUtils::GetPixelToMetersFactor(state.world);
                touch.grabPosition = Vec2{touch.grabPosition.x + moved.x * f, touch.grabPosition.y + moved.y * f};
                touch.targetPosition =
                    Vec2{touch.targetPosition.x + moved.x * f, touch.targetPosition.y + moved.y * f};
                // The queued MoveItem is handled by the first processActions call below.
                Action follow(ActionType::MoveItem, state.world.objects.objects[touch.objectIndex].itemHandle);
                ActionQueueUtils::Add(actions, follow);
            }
        }
        else
            CameraUtils::Update(dt, camera, false, Vec2{0.0f, 0.0f}, false, actions);
    }
    // 10.
    processActions(actions);
    // 11.
    if (idleBefore && !idleAfter)
        disableGameUI();
    else if (!idleBefore && idleAfter)
        enableGameUI();
    // 12.
    GameScreen::UpdatePaused(dt, state);
    // This second pass applies the actions queued by the paused-world update.
    processActions(actions);
    // 13.
    state.world.camera.center = CameraUtils::GetClampedCenter(state.world.camera, state.world.camera.center);
    // 14.
    VisualWorldState& visual = state.visualWorldState;
    // Any touch activity clears the goal markers, resets the idle timer and stops the tutorial;
    // goals animate only while touches are idle.
    if (touch.mode != TouchMode::Idle)
    {
        visual.markerCount = 0;
        visual.ghostMarkerCount = 0;
        visual.markerClock = 0.0f;
        visual.markerGate = 0.0f;
        m_idleTimer = 0.0f;
        TutorialUtils::Stop(state.tutorialState, state);
    }
    else
        VisualWorldStateUtils::UpdateGoals(dt, visual, state.levelInfo.goal, state.world);
    // 15.
    const int mode = touch.mode;
    // The touch mode is compared as an int. Only modes 2 to 5 with an in-range object index update
    // ghost placement and attachment sounds.
    if (mode >= 2 && mode <= 5 && touch.objectIndex >= 0 && touch.objectIndex < state.world.objects.count)
    {
        PhysicsObject& object = state.world.objects.objects[touch.objectIndex];
        GameItem* item = ItemOf(state.world, object.itemHandle);
        // The saved place is the held item's only.
        if (item && item->handle.value == m_activeItem.value)
            GhostManipulationUtils::Update(m_ghostPlacement, *item, object, false, state.world, actions,
                                           m_mode != GameMode::TrayChoice);
        // Sounds compare the object with its pre-touch copy, and only play when that copy was
        // taken and no ghost placement is active.
        if (!m_ghostPlacement.active && hadObject)
            AttachmentUtils::PlayAttachmentSounds(object, before, actions);
    }
}
