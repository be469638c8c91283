/*
 * Gives the game screen its touch queue, tray lookup, timed animations for dragging, ghost returns
 * and flipping, eased screen-transition curves, goal-marker resets and a flat-colour world
 * renderer. Touches enter a fixed ring through TouchUtils::Queue, and the handlers drain the whole
 * ring on each call; the simulation handler turns any beginning touch into one SimulationTap
 * action. The animations share one pattern: a start function sets the fields and zeroes the time,
 * and Update adds dt, clamps progress to 1 and then marks the animation done. A finished removal
 * is reported back through the action queue. DrawWorld paints each valid object, bounds and return
 * areas aside, as an upright square in its kind's colour, both on screen and into an offscreen
 * frame buffer.
 */
#include "GameScreen/InterimParts.h"

#include "GameScreen/GameResources.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameParams.h"
#include "Simulation/Goal.h"
#include "Simulation/Storage/GameProgress.h"
#include "Simulation/WorldState.h"

#include <Graphics/GraphicsDevice.h>

#include <GLES/gl.h>

#include <cmath>

namespace gw
{

// ---- Touch table ----

namespace TouchUtils
{
// A full ring drops the new event rather than overwriting unread ones. The write index wraps
// modulo RingSize, so with a ring of 8, index 7 wraps to 0.
void Queue(Touches& touches, const TouchEvent& event)
{
    if (touches.count >= Touches::RingSize)
        return;
    touches.events[touches.write] = event;
    touches.write = (touches.write + 1) % Touches::RingSize;
    ++touches.count;
}
} // namespace TouchUtils

inline namespace interim
{

// ---- Buttons ----

namespace ButtonUtils
{
void Update(float, Button*, int) {}
} // namespace ButtonUtils

// ---- Touch handlers ----

namespace GameTouchHandler
{
// Discards every queued touch. Moving read to write with a count of zero empties the ring without
// touching the stored events.
void Process(Touches& touches, GameState&, Toolbox*, Button*, ActionQueue&, IntersectionQuery)
{
    touches.count = 0;
    touches.read = touches.write;
}
} // namespace GameTouchHandler

namespace GameSimulationTouchHandler
{
void Process(Touches& touches, GameState&, Button*, ActionQueue& actions)
{
    bool began = false;
    // Scans the queued events oldest first from read, wrapping around the ring; a phase of 0
    // counts as a touch beginning.
    for (int i = 0; i < touches.count; ++i)
        began = began || touches.events[(touches.read + i) % Touches::RingSize].phase == 0;
    touches.count = 0;
    touches.read = touches.write;
    // Only one SimulationTap is queued, however many touches began since the last call.
    if (began)
        ActionQueueUtils::Add(actions, Action(ActionType::SimulationTap));
}
} // namespace GameSimulationTouchHandler

} // namespace interim

// ---- Tray operations ----

namespace ToolboxUtils
{

// Scans the slots in order and returns the first one with the type, so a later duplicate is never
// found. Returns -1 when the type is absent or the tray has no slots.
int FindSlot(const Toolbox& tray, ItemType::Enum type)
{
    for (int i = 0; i < tray.slotCount; ++i)
        if (tray.slots[i].type == type)
            return i;
    return -1;
}

} // namespace ToolboxUtils

inline namespace interim
{

// ---- Dragging aids ----

namespace ManipulationAnimationUtils
{
namespace
{
// Restarting a running animation overwrites it and sets its time back to zero.
void Begin(ManipulationAnimationState& animation, int kind, Handle item, float scale)
{
    animation.kind = kind;
    animation.item = item;
    animation.time = 0.0f;
    animation.scale = scale;
}
} // namespace

void StartSelection(ManipulationAnimationState& a, Handle item) { Begin(a, ManipulationAnimationState::Selection, item, 1.0f); }
void StartDeselection(ManipulationAnimationState& a, Handle item) { Begin(a, ManipulationAnimationState::Deselection, item, 1.0f); }
// Starts at 0.6 so the first frame matches Update's growth curve for Adding, 0.6 + 0.4f.
void StartAdding(ManipulationAnimationState& a, Handle item) { Begin(a, ManipulationAnimationState::Adding, item, 0.6f); }
void StartRemoving(ManipulationAnimationState& a, Handle item) { Begin(a, ManipulationAnimationState::Removing, item, 1.0f); }

void Reset(ManipulationAnimationState& animation)
{
    animation = ManipulationAnimationState();
}

void Update(float dt, ManipulationAnimationState& animation, ActionQueue& actions)
{
    if (!animation.IsRunning())
        return;
    const float duration = 0.2f;
    animation.time += dt;
    const float f = animation.time >= duration ? 1.0f : animation.time / duration;
    switch (animation.kind)
    {
    case ManipulationAnimationState::Adding:
        animation.scale = 0.6f + 0.4f * f;
        break;
    case ManipulationAnimationState::Removing:
        animation.scale = 1.0f - 0.9f * f;
        break;
    default:
        animation.scale = 1.0f;
        animation.ringScale = 1.0f + 0.2f * (1.0f - f);
        break;
    }
    if (animation.time >= duration)
    {
        // Only Removing reports its end, as a RemovalFinished action carrying the item's handle.
        if (animation.kind == ManipulationAnimationState::Removing)
            ActionQueueUtils::Add(actions, Action(ActionType::RemovalFinished, animation.item));
        animation.kind = ManipulationAnimationState::None;
    }
}
} // namespace ManipulationAnimationUtils

namespace GhostManipulationUtils
{
// Overwrites any earlier good place with the item's handle and its object's present position and
// angle.
void SaveGoodState(GhostManipulationState& ghost, const GameItem& item, const PhysicsObject& object)
{
    ghost.hasGoodState = true;
    ghost.item = item.handle;
    ghost.goodPosition = object.pos;
    ghost.goodAngle = object.angle;
}

void Update(GhostManipulationState&, GameItem*, PhysicsObject*, bool, WorldState&, ActionQueue&, bool) {}

void ExitGhostState(GhostManipulationState& ghost)
{
    ghost = GhostManipulationState();
}

void RevertGhostState(GhostManipulationState& ghost, GameItem& item, PhysicsObject& object, WorldState&,
                      ActionQueue&)
{
    // The item moves only when a good place was saved. Active is cleared either way, but
    // hasGoodState stays set, so a later revert returns to the same place.
    if (ghost.hasGoodState)
    {
        GameItemUtils::SetPos(item, object, ghost.goodPosition);
        object.angle = ghost.goodAngle;
    }
    ghost.active = false;
}
} // namespace GhostManipulationUtils

namespace GhostAnimationUtils
{
void Start(GhostAnimationState& animation, const Vec2& from, const Vec2& to, Handle item)
{
    animation.state = GhostAnimationState::Running;
    animation.item = item;
    animation.from = from;
    animation.to = to;
    // Position starts at from, so a frame drawn before the first Update shows the start point.
    animation.position = from;
    animation.time = 0.0f;
}

void Update(float dt, GhostAnimationState& animation)
{
    if (animation.state != GhostAnimationState::Running)
        return;
    animation.time += dt;
    // Linear interpolation: with a duration of 0.5 s, position is halfway after 0.25 s. A zero
    // duration finishes on the first update without dividing.
    const float f = animation.time >= animation.duration ? 1.0f : animation.time / animation.duration;
    animation.position = Vec2{animation.from.x + f * (animation.to.x - animation.from.x),
                              animation.from.y + f * (animation.to.y - animation.from.y)};
    if (f >= 1.0f)
        animation.state = GhostAnimationState::Finished;
}
} // namespace GhostAnimationUtils

namespace FlippingAnimationUtils
{
void Start(FlippingAnimationState& animation, float currentScale, Handle item)
{
    animation.state = FlippingAnimationState::Running;
    animation.item = item;
    // Only the sign of the current scale is kept, so a partly flipped value still starts from a
    // full ±1.
    animation.fromScale = currentScale < 0.0f ? -1.0f : 1.0f;
    animation.scaleX = animation.fromScale;
    animation.time = 0.0f;
}

void Update(float dt, FlippingAnimationState& animation, HandleManager&, PhysicsObjectCollection&, ActionQueue&)
{
    if (animation.state != FlippingAnimationState::Running)
        return;
    animation.time += dt;
    const float f = animation.time >= animation.duration ? 1.0f : animation.time / animation.duration;
    // scaleX follows fromScale·cos(πf) and passes through zero at half time. On the last frame it
    // is set to exactly the negated start, so cosine rounding cannot leave it short.
    animation.scaleX = animation.fromScale * std::cos(3.1415927f * f);
    if (f >= 1.0f)
    {
        animation.scaleX = -animation.fromScale;
        animation.state = FlippingAnimationState::Finished;
    }
}
} // namespace FlippingAnimationUtils

// ---- Screen transitions ----

namespace GameScreenTransitionsUtils
{

ValueAnim MakeValueAnim(const float (*table)[3], int first, int count)
{
    ValueAnim anim;
    // Keys point into the caller's table from row first onward, so the table must outlive the
    // animation. ValueAnimator reads each row as duration, start value, end value.
    anim.keys = table + first;
    anim.current = 0;
    anim.time = 0.0f;
    anim.count = count;
    return anim;
}

// Time builds up within the current row. Once it passes that row's duration, the time resets and
// the next row starts, dropping the overshoot. Values ease by sin² of a quarter wave: for row
// {0.4, 0, 10} at 0.2 s, sin²(π/4) = 0.5 gives 5. After the last row, the last end value holds. A
// null table or zero count gives 0.
float ValueAnimator(float dt, ValueAnim& anim)
{
    if (!anim.keys || anim.count <= 0)
        return 0.0f;
    if (anim.current >= anim.count)
        return anim.keys[anim.count - 1][2];
    anim.time += dt;
    if (anim.time > anim.keys[anim.current][0])
    {
        anim.time = 0.0f;
        ++anim.current;
        if (anim.current >= anim.count)
            return anim.keys[anim.count - 1][2];
    }
    const float* key = anim.keys[anim.current];
    const float s = std::sin(1.5707964f * anim.time / key[0]);
    return key[1] + (key[2] - key[1]) * s * s;
}

void Update(float dt, GameScreenTransitions& t, int)
{
    t.trayPosition.Update(dt);
    t.trayEject.Update(dt);
    t.trayOffset.Update(dt);
    t.stopwatch.Update(dt);
    t.toolbarButton.Update(dt);
    t.background.Update(dt);
    t.cameraZoom.Update(dt);
    t.itemHighlight.Update(dt);
    // The highlight handle is cleared only once its animation has stopped and faded to zero or
    // below.
    if (!t.itemHighlight.active && t.itemHighlight.value <= 0.0f)
        t.highlightHandle = Handle(0);
}

void Reset(GameScreenTransitions& t)
{
    t = GameScreenTransitions();
}

float ToolboxShownX()
{
    // Shown puts the button's centre half a button width inside the right edge. ToolboxHiddenX
    // puts it a full width beyond that edge, off screen.
    return static_cast<float>(GameParams::NativeScreenWidth) - ToolboxUtils::ToolboxButtonSize.x / 2.0f;
}

float ToolboxHiddenX()
{
    return static_cast<float>(GameParams::NativeScreenWidth) + ToolboxUtils::ToolboxButtonSize.x;
}

void DisplayToolbox(GameScreenTransitions& t, Toolbox* tray)
{
    // Slides over 0.3 s from the tray button's present x when a tray exists, otherwise from the
    // hidden position.
    const float from = tray ? tray->buttonX : ToolboxHiddenX();
    t.trayPosition.Start(from, ToolboxShownX(), 0.3f);
}

void RetractToolbox(GameScreenTransitions& t, Toolbox* tray)
{
    const float from = tray ? tray->buttonX : ToolboxShownX();
    t.trayPosition.Start(from, ToolboxHiddenX(), 0.3f);
    // Retracting also marks the tray closed.
    if (tray)
        tray->open = 0;
}

void DisplayStopwatch(GameScreenTransitions& t) { t.stopwatch.Start(t.stopwatch.value, 0.0f, 0.3f); }
void RetractStopwatch(GameScreenTransitions& t) { t.stopwatch.Start(t.stopwatch.value, 180.0f, 0.3f); }
void DisplayToolbarButton(GameScreenTransitions& t) { t.toolbarButton.Start(t.toolbarButton.value, 0.0f, 0.3f); }
void RetractToolbarButton(GameScreenTransitions& t) { t.toolbarButton.Start(t.toolbarButton.value, 1.0f, 0.3f); }
void ZoomOutCamera(GameScreenTransitions& t, float fromZoom) { t.cameraZoom.Start(fromZoom, 1.0f, 0.3f); }

void SlideBackground(GameScreenTransitions& t, int direction)
{
    // Starts 1024 times the direction away and settles at 0 over 0.5 s, so direction −1 starts at
    // −1024.
    t.background.Start(1024.0f * static_cast<float>(direction), 0.0f, 0.5f);
}

} // namespace GameScreenTransitionsUtils

} // namespace interim

// ---- Goal markers and effects ----

namespace VisualWorldStateUtils
{

void PartialReset(VisualWorldState& visual, GameResources&)
{
    // The markers placed for the level stay; what shows of them goes.
    visual.markerCount = 0;
    visual.ghostMarkerCount = 0;
    visual.ghostFinished = false;
    visual.markerClock = 0.0f;
    visual.markerGate = 0.0f;
    // Stops the completion effect and clears its skip flag, so the next completion plays in full.
    visual.levelCompletedEffect.active = false;
    visual.levelCompletedEffect.skipped = false;
    visual.sparkleCount = 0;
    visual.confettiQuadCount = 0;
    visual.sparkleQuadCount = 0;
}


void UpdateGoals(float dt, VisualWorldState& visual, const GoalState&, const WorldState&)
{
    // The marker clock runs only while markers exist; PartialReset zeroes both.
    if (visual.markerCount > 0)
        visual.markerClock += dt;
}

void UpdateSparkles(float, VisualWorldState&, GameResources&) {}

} // namespace VisualWorldStateUtils

namespace LevelCompletedEffectUtils
{

void Update(float, LevelCompletedEffect&, VisualWorldState&, int, GameResources&, AudioSystem&) {}
} // namespace LevelCompletedEffectUtils

inline namespace interim
{

// ---- World renderer ----

namespace GameRenderer
{

unsigned KindColour(ItemType::Enum kind)
{
    // A fixed, distinct colour per kind.
    const unsigned k = static_cast<unsigned>(kind);
    // Each channel is (k·m mod 200) + 40, which stays within 40–239, so no kind is black or white.
    // Kind 1 gives 0x8961BF.
    return ((k * 97u) % 200u + 40u) << 16 | ((k * 57u) % 200u + 40u) << 8 | ((k * 151u) % 200u + 40u);
}

namespace
{

void Quad(float x0, float y0, float x1, float y1, unsigned colour)
{
    // Vertices run in strip order: bottom-left, bottom-right, top-left, top-right. The colour is
    // 0xRRGGBB drawn opaque. The caller must have the vertex array enabled.
    const GLfloat v[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    glColor4f(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
              static_cast<float>(colour & 0xFF) / 255.0f, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Draws the world in metres into the current viewport, whose bottom edge is
// `bottom` metres and top edge `top` metres, 3.41 m across.
void DrawWorld(const WorldState& world, float bottom, float top)
{
    // Both matrices are pushed here and popped at the end, so the caller's transforms are left
    // unchanged. The projection spans 0 to 3.41 m across.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(0.0f, 3.41f, bottom, top, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Sky fills from y = 0 up and the floor strip from bottom to 0. Object squares drawn
    // afterwards lie over both.
    Quad(0.0f, 0.0f, 3.41f, top, 0x8FC8E8u);   // sky
    Quad(0.0f, bottom, 3.41f, 0.0f, 0x6B4A2Bu); // floor strip
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        if (object.kind == ItemType::WorldBound || object.kind == ItemType::ReturnItemArea ||
            !(object.flags & PhysicsObjectFlags::Valid))
            continue;
        // The half side comes from size and |scale.y| only. Angle and scale.x are ignored, so a
        // flipped item with negative scale draws the same size.
        const float h = 0.5f * object.size * std::fabs(object.scale.y);
        Quad(object.pos.x - h, object.pos.y - h, object.pos.x + h, object.pos.y + h, KindColour(object.kind));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void Render(const GameRenderState& renderState, GraphicsDevice&, const WorldState& world, const VisualWorldState&,
            const Toolbox*, GameResources&)
{
    // On screen the view's bottom sits floorOffset below the floor line, and the top is fixed at
    // 2.12459 m.
    DrawWorld(world, -renderState.floorOffset, 2.12459f);
}

void RenderWorldToFrameBuffer(const WorldState& world, const VisualWorldState&, int frameBuffer,
                              GraphicsDevice& device, GameResources&)
{
    const int previous = device.GetFrameBuffer();
    const Rect viewport = device.GetViewport();
    device.SetFrameBuffer(frameBuffer);
    const GraphicsDevice::FrameBuffer& slot = device.GetSlot(frameBuffer);
    const float w = static_cast<float>(slot.width) * slot.scale;
    const float h = static_cast<float>(slot.height) * slot.scale;
    device.SetViewport(Rect{0.0f, h, 0.0f, w});
    // The picture rectangle, 0.119140625 to 0.75 of the edge, shows the
    // world from the floor line to its top.
    const float perMetre = (0.75f - 0.119140625f) / 2.12459f;
    // perMetre ≈ 0.29693, which gives bottom ≈ −0.4012 m and top ≈ 2.9666 m. Height 2.12459 m then
    // lands at (2.12459 + 0.4012) / 3.3678 ≈ 0.75 of the edge.
    DrawWorld(world, -0.119140625f / perMetre, (1.0f - 0.119140625f) / perMetre);
    // Blocks until drawing has ended, so the frame buffer holds the finished picture before the
    // target changes.
    glFinish();
    // The earlier target and viewport are restored only when a buffer was bound before (a
    // non-negative index). Otherwise the offscreen target stays set.
    if (previous >= 0)
    {
        device.SetFrameBuffer(previous);
        device.SetViewport(viewport);
    }
}

} // namespace GameRenderer

} // namespace interim

} // namespace gw
