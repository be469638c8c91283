/*
 * Turns each frame's touch events into a gesture state machine, kept in the game state's
 * TouchState, and into actions queued for the simulation. Process is the entry point. It sends
 * each valid slot's Began, Moved, Ended or Cancelled event to a handler that switches on ts.mode,
 * then clears the ring and promotes a TouchDown whose hold timer has run out. Most gestures pass
 * through TouchDown, where a move or a hold leads to dragging, panning or a fixed-item touch. The
 * ring round a selected item, its flip handle and the tray start their own modes. Handlers write
 * the camera and tray directly but reach items only through queued actions.
 */
#include "GameScreen/GameTouchHandler.h"

#include <AppServices/AppServices.h>
#include "GameScreen/AudioId.h"
#include "GameScreen/AudioSystem.h"
#include "GameScreen/Camera.h"
#include "GameScreen/Rendering/ItemFlags.h"
#include "GameScreen/Toolbox.h"
#include "GameScreen/Touches.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/DeviceParams.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Physics/IntersectionQueries.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/WorldState.h"

#include <Math/MathConstants.h>
#include <UI/WDButton.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace
{

// Seconds a still finger must stay in TouchDown before Process turns it into a drag or a pan.
const float HoldTime = 0.2f;
// Squared pixel distances. A TouchDown finger must move more than 5 pixels to count as moving. A
// tray touch must move more than about 7.07 pixels before it chooses between scrolling and taking
// an item.
const float TouchDownMoveSquared = 25.0f;
const float TrayDecisionSquared = 50.0f;
// A tray drag steeper than this from the horizontal takes an item instead of scrolling.
const float TrayScrollMaxDegrees = 20.0f;
const float TraySlotTolerance = 20.0f;
// Ring radii in metres from the selected item's centre; a touch that lands between them turns the
// item.
const float RingInner = 0.23f;
const float RingOuter = 0.53f;
const float FlipHandleDistance = 0.4f;
// A gap between two samples longer than this counts as a pause while dragging. A lift within this
// many seconds of a pause discards the movement made since it.
const float PauseTime = 0.1f;
// Pinch zoom changes by this much per pixel of finger spread and is kept within MinZoom..MaxZoom.
// The view pans by PinchPanShare of the midpoint's movement.
const float ZoomPerPixel = 0.003f;
const float MinZoom = 1.0f;
const float MaxZoom = 2.5f;
const float PinchPanShare = 0.5f;
const float UiSoundVolume = 0.2f;

// The game's audio system, when the application has one.
void PlayUiSound(int id)
{
    gw::AppServices* app = gw::AppServices::current();
    AudioSystem* audio = app ? app->getAudioSystem() : nullptr;
    // With no application or no audio system nothing plays; otherwise the sound plays at the
    // origin at the fixed UI volume.
    if (audio)
        SoundSystemUtils::Play(id, UiSoundVolume, Vec2{0.0f, 0.0f}, *audio);
}

// References shared by every handler during one Process call: the same touch table, touch state,
// tray, action queue and item query.
struct Context
{
    Touches& touches;
    GameState& state;
    TouchState& ts;
    Toolbox& tray;
    ActionQueue& actions;
    GameTouchHandler::IntersectionQuery query;
};

// Returns null for -1 or any index past the live objects, so callers can pass TouchState indices
// without checking them first.
PhysicsObject* ObjectAt(GameState& state, int index)
{
    PhysicsObjectCollection& objects = state.world.objects;
    if (index < 0 || index >= objects.count)
        return nullptr;
    return &objects.objects[index];
}

using ItemFlags::CanBeFlipped;
using ItemFlags::CanBeTurned;
using ItemFlags::IsFixed;

// With a null object the action carries no item handle; TouchEnded and FixedItemReleased use it
// this way.
void Queue(Context& c, ActionType::Enum type, const PhysicsObject* object)
{
    ActionQueueUtils::Add(c.actions, object ? Action(type, object->itemHandle) : Action(type));
}

void QueueScroll(Context& c, const Vec2& movement)
{
    Action action(ActionType::Scroll);
    action.point = movement;
    ActionQueueUtils::Add(c.actions, action);
}

// Points on an edge count as outside; bottom lies below top, so y grows upward.
bool StrictlyInside(const Rect& r, const Vec2& p)
{
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}


float LengthSquared(const Vec2& v)
{
    return v.x * v.x + v.y * v.y;
}

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < Touches::SlotCount;
}

// Clears the mode, slots and object links, but keeps selectedObject, the hold timer and the stored
// positions and angles.
void Reset(TouchState& ts)
{
    ts.mode = TouchMode::Idle;
    ts.objectIndex = -1;
    ts.mainTouch = -1;
    ts.secondTouch = -1;
    ts.slingshotIndex = -1;
}

Vec2 World(const Context& c, const Vec2& p)
{
    return GameTouchHandler::ScreenToWorld(p, c.state);
}

// A still finger has been held, or a finger has moved, in TouchDown: it
// drags the item under its start, or pans the view when there is none.
void HandleTransitionToMoveWaitingForSecondTouch(Context& c, const Touch& touch)
{
    IntersectionQueries::Result result;
    const bool found = c.query(result, World(c, touch.startPosition), c.state);
    // If nothing was hit, or the item is fixed, the gesture becomes a camera pan instead.
    if (!found || !result.object || IsFixed(*result.object))
    {
        c.ts.mode = TouchMode::PanCamera;
        c.ts.slingshotIndex = -1;
        c.ts.secondTouch = -1;
        return;
    }
    const PhysicsObject& object = *result.object;
    c.ts.mode = TouchMode::MoveWaitingForSecondTouch;
    c.ts.objectIndex = object.index;
    c.ts.bodyIndex = result.bodyIndex;
    c.ts.grabPosition = result.position;
    // Grab, target and reference all start at the hit point, so the first MoveItem asks for no
    // movement.
    c.ts.targetPosition = result.position;
    c.ts.referencePosition = result.position;
    c.ts.startAngle = object.angle;
    c.ts.angle = object.angle;
    c.ts.slingshotIndex = result.pouchObject;
    Queue(c, ActionType::StartManipulation, &object);
}

// The turn of the selected item that the finger asks for, from where it
// came down on the ring to where it is.
void UpdateRotation(Context& c, const Touch& touch)
{
    const PhysicsObject* object = ObjectAt(c.state, c.ts.objectIndex);
    if (!object)
        return;
    // Example: a start vector of (1,0) and a current vector of (0,1) give cosine 0, acos pi/2 and
    // a positive cross product, so the angle is startAngle plus pi/2. A finger exactly on the
    // centre makes a zero-length vector and a NaN cosine, which becomes -1. The cross product is
    // then 0, so the angle stays at startAngle.
    const Vec2 a = World(c, touch.startPosition) - object->pos;
    const Vec2 b = World(c, touch.currentPosition) - object->pos;
    float cosine = (a.x * b.x + a.y * b.y) / (Length(a) * Length(b));
    if (std::isnan(cosine))
        cosine = -1.0f;
    cosine = std::min(1.0f, std::max(-1.0f, cosine));
    // The cross product's sign picks the turning direction, because acos alone only yields 0..pi.
    const float cross = a.x * b.y - a.y * b.x;
    const float sign = cross > 0.0f ? 1.0f : (cross < 0.0f ? -1.0f : 0.0f);
    c.ts.angle = c.ts.startAngle + std::acos(cosine) * sign;
}

// The finger that moved an item is lifted: the item goes back to the tray
// when it was dropped on it or on the return area, otherwise it stays.
void EndMainTouch(Context& c, const Touch& touch)
{
    PhysicsObject* object = ObjectAt(c.state, c.ts.objectIndex);
    if (!object)
    {
        Reset(c.ts);
        return;
    }
    const WorldState& world = c.state.world;
    // The drop rectangle is in pixel coordinates, so the item's world centre is taken to screen
    // and then to pixel space first.
    const Vec2 onScreen =
        CameraUtils::ScreenToPixelPos(WorldStateUtils::WorldPtToScreenPt(object->pos, world), world.camera);
    bool back = StrictlyInside(c.tray.getDropRectangle(), onScreen);
    // The return area is checked only when the tray did not take the item, and only if the world
    // has one; the first item of that type is used.
    if (!back && world.items.count[ItemType::ReturnItemArea] > 0)
    {
        const GameItem* area = GameItemCollectionUtils::GetStartOfType(world.items, ItemType::ReturnItemArea);
        const PhysicsObject* areaObject = ObjectAt(c.state, area->objectIndex);
        // Only an item let go with its centre in the strip below the floor
        // line goes back; one that merely reaches into it (dropped a pixel
        // too low) is lifted onto the floor line when it is let go.
        // A rope's place is its first end: its centre lies halfway to the other.
        Vec2 centre = object->pos;
        if (object->kind == ItemType::Rope)
            if (const auto* rope = static_cast<const Rope*>(world.handles.Get(object->itemHandle)))
                centre = object->pos + rope->endOffset * 0.5f;
        back = areaObject && centre.y < 0.0f && PhysicsObjectUtils::OverlapsAnother(*object, *areaObject);
    }
    if (back)
    {
        Queue(c, ActionType::ReturnToTray, object);
        c.ts.mode = TouchMode::ReturnToTray;
        c.ts.selectedObject = -1;
        c.ts.mainTouch = -1;
        c.ts.secondTouch = -1;
        c.ts.slingshotIndex = -1;
        return;
    }
    // Example: a pause recorded at 3.00 s and a lift at 3.05 s fall within 0.1 s, so the target
    // goes back to where the pause left it. fingerDelta is then recomputed from the discarded
    // step.
    if (touch.time - c.ts.referenceTime < PauseTime)
    {
        // Lifted just after moving on from a pause: the last small movement
        // was the finger leaving the screen, not a wish to move.
        c.ts.fingerDelta = pixelSizeToWorld(c.ts.targetPosition - c.ts.referencePosition);
        c.ts.targetPosition = c.ts.referencePosition;
    }
    Action end(ActionType::EndManipulation, object->itemHandle);
    end.p0.i = 1;
    end.p1.i = c.ts.bodyIndex;
    ActionQueueUtils::Add(c.actions, end);
    c.ts.mode = TouchMode::Idle;
    // Only items that can turn stay selected after a drag, which lets a later touch on their ring
    // or flip handle act on them.
    if (CanBeTurned(*object))
        c.ts.selectedObject = object->index;
    c.ts.objectIndex = -1;
    c.ts.mainTouch = -1;
    c.ts.secondTouch = -1;
    c.ts.slingshotIndex = -1;
}

// The main finger is lifted: the held item is let go, or without one the
// gesture simply ends.
void EndHeldItem(Context& c, const Touch& touch)
{
    // objectIndex is -1 when no item was picked up, as after a pan or a tray scroll.
    if (c.ts.objectIndex != -1)
    {
        EndMainTouch(c, touch);
        return;
    }
    Reset(c.ts);
    // A referencePosition x of 0 marks the tray's previous finger position as unrecorded for the
    // next tray gesture.
    c.ts.referencePosition = Vec2{0.0f, 0.0f};
}

// MoveWaitingForSecondTouch, FixedItemTouched and ScrollTray ignore a finger other than the main
// one. Every other mode ends on whichever finger is lifted.
void HandleEndTouchMode(Context& c, int slot, const Touch& touch)
{
    TouchState& ts = c.ts;
    const bool main = slot == ts.mainTouch;
    switch (ts.mode)
    {
    case TouchMode::TouchDown:
    {
        const PhysicsObject* object = ObjectAt(c.state, ts.objectIndex);
        if (object && IsFixed(*object))
            Queue(c, ActionType::FixedItemReleased, object);
        else if (object && CanBeTurned(*object))
            ts.selectedObject = object->index;
        // A double tap by the main finger queues no TouchEnded.
        if (!(main && touch.tapCount == 2))
            Queue(c, ActionType::TouchEnded, nullptr);
        Reset(ts);
        break;
    }
    case TouchMode::MoveWaitingForSecondTouch:
        if (main)
            EndHeldItem(c, touch);
        break;
    case TouchMode::RotateSelected:
        Queue(c, ActionType::EndManipulation, ObjectAt(c.state, ts.objectIndex));
        Reset(ts);
        break;
    case TouchMode::FlipSelected:
        Reset(ts);
        break;
    case TouchMode::FixedItemTouched:
        if (!main)
            break;
        Queue(c, ActionType::FixedItemReleased, nullptr);
        Reset(ts);
        break;
    case TouchMode::ScrollTray:
        if (!main)
            break;
        QueueScroll(c, ts.referencePosition - touch.currentPosition);
        EndHeldItem(c, touch);
        break;
    // Any other mode, including pan, pinch and the tray-button press, ends fully and also drops
    // the selection.
    default:
        Reset(ts);
        ts.selectedObject = -1;
        break;
    }
}

// A new finger starts a gesture only from Idle. In TouchDown it becomes the second touch, and any
// other mode ignores it.
void Began(Context& c, int slot)
{
    TouchState& ts = c.ts;
    const Touch& touch = c.touches.slots[slot];
    if (ts.mode == TouchMode::TouchDown)
    {
        // On a tablet, TouchDown stays as it is with two fingers down; other devices switch to
        // pinching.
        if (!DeviceParams::IsTablet)
            ts.mode = TouchMode::PinchCamera;
        ts.secondTouch = slot;
        return;
    }
    if (ts.mode != TouchMode::Idle)
        return;

    const Vec2 p = touch.currentPosition;
    // The tray comes before the world: a touch over it goes to its button or its body, never to an
    // item beneath it.
    if (ToolboxUtils::IsOverToolbox(c.tray, p))
    {
        ts.selectedObject = -1;
        if (StrictlyInside(c.tray.getToolboxButtonRectangle(), p))
        {
            ts.mode = TouchMode::TrayButtonPressed;
            PlayUiSound(AudioId::UIButtonPush);
        }
        else
        {
            ts.mode = TouchMode::TrayTouched;
            ts.mainTouch = slot;
            // An x of 0 means no previous position yet, so the first move only records one.
            ts.referencePosition = Vec2{0.0f, 0.0f};
        }
        return;
    }

    const Vec2 w = World(c, p);
    if (PhysicsObject* selected = ObjectAt(c.state, ts.selectedObject))
    {
        // The flip handle: a square 45 degrees up and right of the item,
        // whatever its angle or mirroring.
        const float diagonal = FlipHandleDistance * std::cos(Pi / 4.0f);
        const Vec2 handle = selected->pos + Vec2{diagonal, diagonal};
        const Rect& box = GameParams::flippingGizmoTouchRect;
        const Vec2 d = w - handle;
        // The flip handle is tested before the ring, so a touch that falls on both flips the item.
        if (CanBeFlipped(*selected) && d.x > box.left && d.x < box.right && d.y > box.bottom && d.y < box.top)
        {
            Queue(c, ActionType::FlipItem, selected);
            ts.mode = TouchMode::FlipSelected;
            return;
        }
        const float distance = Length(w - selected->pos);
        // Example: an item at the origin touched at (0.3, 0.2) is about 0.36 m away, inside
        // 0.23..0.53, so the item turns.
        if (distance >= RingInner && distance <= RingOuter)
        {
            ts.mode = TouchMode::RotateSelected;
            ts.mainTouch = slot;
            ts.objectIndex = selected->index;
            ts.startAngle = selected->angle;
            ts.angle = selected->angle;
            ts.grabPosition = selected->pos;
            return;
        }
    }

    IntersectionQueries::Result result;
    const bool found = c.query(result, w, c.state) && result.object;
    // Any other touch becomes TouchDown with the hold timer armed, whether or not it hit an item.
    ts.mode = TouchMode::TouchDown;
    ts.holdTimer = HoldTime;
    ts.mainTouch = slot;
    if (!found)
    {
        // No item: none is handled, even one a return to the tray left.
        ts.objectIndex = -1;
        ts.selectedObject = -1;
        return;
    }
    const PhysicsObject& object = *result.object;
    ts.objectIndex = object.index;
    ts.bodyIndex = result.bodyIndex;
    ts.startAngle = object.angle;
    ts.angle = object.angle;
    if (IsFixed(object))
    {
        ts.selectedObject = -1;
        return;
    }
    // Touching a different item drops the old selection; touching the selected item keeps it, so
    // its ring and handle stay usable.
    if (ts.selectedObject != object.index)
        ts.selectedObject = -1;
    Queue(c, ActionType::SelectItem, &object);
}

// Example: fingers spreading from 200 to 300 pixels raise the zoom by 0.3, clamped to 1..2.5. The
// centre moves by half of the midpoint's movement in screen units and is then clamped by the
// camera.
void Pinch(Context& c)
{
    TouchState& ts = c.ts;
    if (!ValidSlot(ts.mainTouch) || !ValidSlot(ts.secondTouch))
        return;
    const Touch& a = c.touches.slots[ts.mainTouch];
    const Touch& b = c.touches.slots[ts.secondTouch];
    Camera& camera = c.state.world.camera;
    const float before = Length(a.previousPosition - b.previousPosition);
    const float now = Length(a.currentPosition - b.currentPosition);
    const Vec2 previousMid = CameraUtils::PixelToScreenPos((a.previousPosition + b.previousPosition) * 0.5f, camera);
    const Vec2 currentMid = CameraUtils::PixelToScreenPos((a.currentPosition + b.currentPosition) * 0.5f, camera);
    const float zoom = std::min(MaxZoom, std::max(MinZoom, camera.zoom + (now - before) * ZoomPerPixel));
    const Vec2 centre = camera.center + (previousMid - currentMid) * PinchPanShare;
    camera.zoom = zoom;
    camera.center = CameraUtils::GetClampedCenter(camera, centre);
}

// A choice is made once the finger is far enough from its start and a previous position exists. A
// nearly level drag scrolls a scrollable tray; any other drag tries to take the item in the slot
// under the start. The previous position is updated on every move, even when no choice is made.
void TrayTouchedMoved(Context& c, int slot, const Touch& touch)
{
    TouchState& ts = c.ts;
    const Vec2 d = touch.currentPosition - touch.startPosition;
    if (LengthSquared(d) > TrayDecisionSquared && ts.referencePosition.x != 0.0f)
    {
        // A dx of zero becomes 1 so the angle stays defined. Example: a drag of (10, 3) is about
        // 16.7 degrees and scrolls; a drag of (3, 10) is about 73 degrees and takes an item.
        const float dx = std::fabs(d.x) == 0.0f ? 1.0f : std::fabs(d.x);
        const float degrees = std::atan2(std::fabs(d.y), dx) * 57.29578f;
        if (c.tray.isScrollable() && degrees <= TrayScrollMaxDegrees)
            ts.mode = TouchMode::ScrollTray;
        else
        {
            const Vec2 button{c.tray.buttonX, c.tray.buttonY};
            const int i = ToolboxUtils::GetSlotForPos(c.tray, touch.startPosition - button);
            // An item is taken only if the slot exists and is not empty, and the start lies
            // vertically within the slot's height plus the tolerance from the button line.
            if (i >= 0 && c.tray.slots[i].amount != 0 &&
                std::fabs(touch.startPosition.y - c.tray.buttonY) <= c.tray.slots[i].height + TraySlotTolerance)
            {
                Action take(ActionType::TakeFromTray);
                take.p0.i = c.tray.slots[i].type;
                ActionQueueUtils::Add(c.actions, take);
                ts.mode = TouchMode::TakeFromTray;
                ts.mainTouch = slot;
                ts.bodyIndex = 0;
                // The new item starts unturned at the slot's centre in world space, held by body
                // 0.
                const Vec2 centre = World(c, ToolboxUtils::GetCenterForSlot(c.tray, i) + button);
                ts.grabPosition = centre;
                ts.targetPosition = centre;
                ts.startAngle = 0.0f;
                ts.angle = 0.0f;
            }
        }
    }
    ts.referencePosition = touch.currentPosition;
}

// Most modes follow only the main finger. Pinch follows both fingers, and the tray-touch and
// tray-button modes react to any finger.
void Moved(Context& c, int slot)
{
    TouchState& ts = c.ts;
    const Touch& touch = c.touches.slots[slot];
    const bool main = slot == ts.mainTouch;
    switch (ts.mode)
    {
    case TouchMode::TouchDown:
        if (!main || LengthSquared(touch.currentPosition - touch.startPosition) <= TouchDownMoveSquared)
            break;
        if (const PhysicsObject* object = ObjectAt(c.state, ts.objectIndex))
        {
            if (IsFixed(*object))
            {
                ts.mode = TouchMode::FixedItemTouched;
                Queue(c, ActionType::FixedItemTouched, object);
                break;
            }
        }
        HandleTransitionToMoveWaitingForSecondTouch(c, touch);
        break;
    case TouchMode::MoveWaitingForSecondTouch:
    {
        if (!main)
            break;
        // A gap longer than PauseTime since the last sample counts as a pause: the current target
        // becomes the reference that a quick lift returns to.
        if (touch.time - touch.previousTime > PauseTime)
        {
            ts.referencePosition = ts.targetPosition;
            ts.referenceTime = touch.time;
        }
        // The target is the grab point moved by the finger's world displacement since its start,
        // so the offset between finger and item is kept.
        ts.targetPosition = ts.grabPosition + (World(c, touch.currentPosition) - World(c, touch.startPosition));
        ts.fingerDelta = pixelSizeToWorld(touch.currentPosition - touch.previousPosition);
        Queue(c, ActionType::MoveItem, ObjectAt(c.state, ts.objectIndex));
        break;
    }
    case TouchMode::RotateSelected:
        if (!main)
            break;
        UpdateRotation(c, touch);
        Queue(c, ActionType::RotateItem, ObjectAt(c.state, ts.objectIndex));
        break;
    case TouchMode::PinchCamera:
        if (main || slot == ts.secondTouch)
            Pinch(c);
        break;
    case TouchMode::PanCamera:
    {
        if (!main)
            break;
        Camera& camera = c.state.world.camera;
        // Panning moves the centre opposite to the finger's pixel step, then clamps it.
        camera.center =
            CameraUtils::GetClampedCenter(camera, camera.center + (touch.previousPosition - touch.currentPosition));
        break;
    }
    case TouchMode::TrayTouched:
        TrayTouchedMoved(c, slot, touch);
        break;
    case TouchMode::TrayButtonPressed:
        // Sliding off the tray button cancels the press and ends the gesture without toggling the
        // tray.
        if (StrictlyInside(c.tray.getToolboxButtonRectangle(), touch.currentPosition))
            c.tray.buttonPressed = true;
        else
        {
            c.tray.buttonPressed = false;
            Reset(ts);
        }
        break;
    case TouchMode::ScrollTray:
        // An x of 0 means no previous position yet, so no scroll step is queued until one is
        // recorded.
        if (!main || ts.referencePosition.x == 0.0f)
            break;
        QueueScroll(c, ts.referencePosition - touch.currentPosition);
        ts.referencePosition = touch.currentPosition;
        break;
    default:
        break;
    }
}

void Ended(Context& c, int slot, bool cancelled)
{
    // A release on the tray button toggles the tray's open state between 1 and 0 and plays the
    // release sound; a cancel only un-presses the button. Other open values are left unchanged.
    if (c.ts.mode == TouchMode::TrayButtonPressed)
    {
        c.tray.buttonPressed = false;
        if (!cancelled)
        {
            PlayUiSound(AudioId::UIButtonRelease);
            if (c.tray.open == 1)
                c.tray.open = 0;
            else if (c.tray.open == 0)
                c.tray.open = 1;
        }
    }
    // Every lifted or cancelled finger then ends the current mode, whether or not it was on the
    // tray button.
    HandleEndTouchMode(c, slot, c.touches.slots[slot]);
}

} // namespace

Vec2 pixelSizeToWorld(const Vec2& pixels)
{
    return pixels * (3.41f / static_cast<float>(GameParams::NativeScreenWidth));
}

namespace GameTouchHandler
{

Vec2 ScreenToWorld(const Vec2& p, const GameState& state)
{
    const Camera& camera = state.world.camera;
    // The screen point is scaled, offset by the letterbox frame, the floor height and a fixed
    // point, and divided by zoom, so a higher zoom covers less world. It is then added to the
    // camera centre and converted to metres.
    const Vec2 pixel = camera.center + (p * GameParams::WorldScaleWithFloor -
                                        Vec2{GameParams::LetterBoxFrameWidth, GameParams::FloorHeightInPixels} -
                                        Vec2{512.0f, 319.0f}) /
                                           camera.zoom;
    return pixel * WorldStateUtils::GetPixelToMetersFactor(state.world);
}

void Process(Touches& touches, GameState& state, Toolbox& toolbox, Button*, ActionQueue& actions,
             IntersectionQuery query)
{
    Context c{touches, state, state.touchState, toolbox, actions, query};
    // While a toolkit button holds touches no event is handled, yet the ring is still cleared
    // below, so those events are dropped.
    const int n = UI::Button::TouchEventsReservedForButton() ? 0 : std::min(touches.count, touches.capacity);
    for (int i = 0; i < n; ++i)
    {
        const TouchEvent event = TouchUtils::GetEvent(touches, i);
        if (!ValidSlot(event.slot))
            continue;
        switch (event.phase)
        {
        case TouchEvent::Began:
            Began(c, event.slot);
            break;
        case TouchEvent::Moved:
            Moved(c, event.slot);
            break;
        case TouchEvent::Ended:
            Ended(c, event.slot, false);
            break;
        case TouchEvent::Cancelled:
            Ended(c, event.slot, true);
            break;
        default:
            break;
        }
    }
    TouchUtils::ClearEvents(touches);

    TouchState& ts = state.touchState;
    // This runs after all events, so a finger that left TouchDown earlier in this frame is not
    // promoted. A fixed item under a held finger becomes FixedItemTouched instead of being
    // dragged.
    if (ts.mode == TouchMode::TouchDown && ts.holdTimer <= Epsilon)
    {
        const PhysicsObject* object = ObjectAt(state, ts.objectIndex);
        if (object && IsFixed(*object))
        {
            ts.mode = TouchMode::FixedItemTouched;
            Queue(c, ActionType::FixedItemTouched, object);
        }
        else if (ValidSlot(ts.mainTouch))
            HandleTransitionToMoveWaitingForSecondTouch(c, touches.slots[ts.mainTouch]);
    }
}

} // namespace GameTouchHandler

} // namespace gw
