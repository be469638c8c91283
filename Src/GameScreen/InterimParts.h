#ifndef GW_INTERIM_PARTS_H
#define GW_INTERIM_PARTS_H

// Reduced forms of the game screen's input and drawing parts, as far as the
// game-screen controller calls them: the touch table, the game buttons, the
// set-up and simulation touch handlers, the tray operations, the dragging
// aids, the screen transitions, the goal markers, the level-completed effect
// and the world renderer. Each keeps the name and the call of the full part,
// which takes its place; this header then goes.

#include "GameScreen/Toolbox.h"
#include "Simulation/CubicInterpolator.h"
#include "Simulation/GameItem.h"

#include <Core/Handle.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

struct ActionQueue;
struct AudioSystem;
struct GameItem;
struct GameProgress;
struct GameResources;
struct GameState;
struct Goal;
struct GoalState;
struct LevelCompletedEffect;
struct PhysicsObject;
struct VisualWorldState;
struct WorldState;
class GraphicsDevice;
class HandleManager;
struct PhysicsObjectCollection;

namespace IntersectionQueries
{
struct Result;
}

// ---- Touch table --------------------------------------------------------

// One queued touch event: phase 0 began, 1 moved, 2 ended, 3 cancelled;
// the finger's identifier and its point in native pixels, y from the bottom.
struct TouchEvent
{
    int phase = 0;
    int finger = 0;
    Vec2 point = Vec2{0.0f, 0.0f};
};

// The 16 touch slots and the ring of events the views queue between frames.
struct Touches
{
    enum { SlotCount = 16, RingSize = 64 };

    bool slotUsed[SlotCount] = {};
    Vec2 slotPoint[SlotCount] = {};
    int slotFinger[SlotCount] = {};
    TouchEvent events[RingSize];
    int count = 0;
    int read = 0;
    int write = 0;
};

namespace TouchUtils
{
// Queues an event; a full ring drops it.
void Queue(Touches& touches, const TouchEvent& event);
} // namespace TouchUtils

// Most reduced parts live in their own inline namespace: the full parts
// that share their names are built into the same library.
inline namespace interim
{

// ---- Game buttons -------------------------------------------------------

struct Button
{
    bool visible = false;
    bool enabled = false;
    bool pressed = false;
};

namespace ButtonUtils
{
void Update(float dt, Button* buttons, int count);
} // namespace ButtonUtils

// ---- Touch handlers ------------------------------------------------------

typedef bool (*IntersectionQuery)(IntersectionQueries::Result& result, const Vec2& point, const GameState& state);

namespace GameTouchHandler
{
// The set-up touch handler: consumes the queued events.
void Process(Touches& touches, GameState& state, Toolbox* tray, Button* buttons, ActionQueue& actions,
             IntersectionQuery query);
} // namespace GameTouchHandler

namespace GameSimulationTouchHandler
{
// The running-simulation touch handler: a touch that begins and hits no game
// button asks to stop the simulation (action kind 21).
void Process(Touches& touches, GameState& state, Button* buttons, ActionQueue& actions);
} // namespace GameSimulationTouchHandler

} // namespace interim

// ---- Tray operations -----------------------------------------------------

namespace ToolboxUtils
{
// The slot of a kind, -1 when none.
int FindSlot(const Toolbox& tray, ItemType::Enum type);
} // namespace ToolboxUtils

inline namespace interim
{

// ---- Dragging aids --------------------------------------------------------

struct ManipulationAnimationState
{
    enum Kind { None = 0, Selection, Deselection, Adding, Removing };
    int kind = None;
    Handle item;
    float time = 0.0f;
    float scale = 1.0f;
    float ringScale = 1.0f;
    bool IsRunning() const { return kind != None; }
};

namespace ManipulationAnimationUtils
{
void StartSelection(ManipulationAnimationState& animation, Handle item);
void StartDeselection(ManipulationAnimationState& animation, Handle item);
void StartAdding(ManipulationAnimationState& animation, Handle item);
void StartRemoving(ManipulationAnimationState& animation, Handle item);
void Reset(ManipulationAnimationState& animation);
// Advances the animation; a finished removal queues the removal's
// completion (action kind 10) for its item.
void Update(float dt, ManipulationAnimationState& animation, ActionQueue& actions);
} // namespace ManipulationAnimationUtils

struct GhostManipulationState
{
    bool active = false;        // the item stands where it may not stay
    bool hasGoodState = false;  // a last good pose was saved
    Handle item;
    Vec2 goodPosition = Vec2{0.0f, 0.0f};
    float goodAngle = 0.0f;
};

namespace GhostManipulationUtils
{
void SaveGoodState(GhostManipulationState& ghost, const GameItem& item, const PhysicsObject& object);
void Update(GhostManipulationState& ghost, GameItem* item, PhysicsObject* object, bool force, WorldState& world,
            ActionQueue& actions, bool mayTouchStars);
void ExitGhostState(GhostManipulationState& ghost);
void RevertGhostState(GhostManipulationState& ghost, GameItem& item, PhysicsObject& object, WorldState& world,
                      ActionQueue& actions);
} // namespace GhostManipulationUtils

struct GhostAnimationState
{
    enum { Idle = 0, Running = 1, Finished = 2 };
    int state = Idle;
    Handle item;
    Vec2 from = Vec2{0.0f, 0.0f};
    Vec2 to = Vec2{0.0f, 0.0f};
    Vec2 position = Vec2{0.0f, 0.0f};
    float time = 0.0f;
    float duration = 0.3f;
};

namespace GhostAnimationUtils
{
void Start(GhostAnimationState& animation, const Vec2& from, const Vec2& to, Handle item);
void Update(float dt, GhostAnimationState& animation);
} // namespace GhostAnimationUtils

struct FlippingAnimationState
{
    enum { Idle = 0, Running = 1, Finished = 2 };
    int state = Idle;
    Handle item;
    float fromScale = 1.0f;
    float scaleX = 1.0f;
    float time = 0.0f;
    float duration = 0.25f;
};

namespace FlippingAnimationUtils
{
void Start(FlippingAnimationState& animation, float currentScale, Handle item);
void Update(float dt, FlippingAnimationState& animation, HandleManager& handles, PhysicsObjectCollection& objects,
            ActionQueue& actions);
} // namespace FlippingAnimationUtils

// ---- Screen transitions --------------------------------------------------

struct GameScreenTransitions
{
    CubicInterpolator trayPosition;
    CubicInterpolator trayEject;
    CubicInterpolator trayOffset;
    CubicInterpolator stopwatch;
    CubicInterpolator toolbarButton;
    CubicInterpolator background;
    CubicInterpolator cameraZoom;
    CubicInterpolator itemHighlight;
    float highlightAngle = 0.0f;
    Handle highlightHandle;
};

namespace GameScreenTransitionsUtils
{
// Keys of (duration s, start, end), eased by ValueAnimator.
struct ValueAnim
{
    const float (*keys)[3] = nullptr;
    int current = 0;
    float time = 0.0f;
    int count = 0;
    bool HasKeysLeft() const { return current < count; }
};
// Starts an animation on `count` keys from `first`.
ValueAnim MakeValueAnim(const float (*table)[3], int first, int count);
// Adds dt; moves to the next key with time 0 when the time exceeds the
// key's duration; start + (end - start) x sin^2(pi/2 x time / duration), or
// the last key's end after the last key.
float ValueAnimator(float dt, ValueAnim& anim);

void Update(float dt, GameScreenTransitions& transitions, int touchMode);
void Reset(GameScreenTransitions& transitions);
void DisplayToolbox(GameScreenTransitions& transitions, Toolbox* tray);
void RetractToolbox(GameScreenTransitions& transitions, Toolbox* tray);
void DisplayStopwatch(GameScreenTransitions& transitions);
void RetractStopwatch(GameScreenTransitions& transitions);
void DisplayToolbarButton(GameScreenTransitions& transitions);
void RetractToolbarButton(GameScreenTransitions& transitions);
void ZoomOutCamera(GameScreenTransitions& transitions, float fromZoom);
// The new background slides in from +-1024 pixels over 0.5 s.
void SlideBackground(GameScreenTransitions& transitions, int direction);
// Where the tray button rests when shown and when retracted.
float ToolboxShownX();
float ToolboxHiddenX();
} // namespace GameScreenTransitionsUtils

} // namespace interim

// ---- Goal markers and effects ----------------------------------------------

namespace VisualWorldStateUtils
{
// Clears the goal markers and their ghosts, the stars' twinkle, the
// sparkles and stops the level-completed effect; the props stay.
void PartialReset(VisualWorldState& visual, GameResources& resources);
// Places a marker on every goal item (up to the markers' capacity).
void SetGoalMarkers(VisualWorldState& visual, const Goal& goal, const WorldState& world);
void UpdateGoals(float dt, VisualWorldState& visual, const GoalState& goal, const WorldState& world);
void UpdateSparkles(float dt, VisualWorldState& visual, GameResources& resources);
} // namespace VisualWorldStateUtils

namespace LevelCompletedEffectUtils
{
void Start(LevelCompletedEffect& effect, int stars, const Vec2& position);
void Update(float dt, LevelCompletedEffect& effect, VisualWorldState& visual, int background,
            GameResources& resources, AudioSystem& audio);
void Skip(LevelCompletedEffect& effect);
} // namespace LevelCompletedEffectUtils

inline namespace interim
{

// ---- World renderer -------------------------------------------------------

struct GameRenderState
{
    Rect viewRect = Rect{0.0f, 0.0f, 0.0f, 0.0f};
    float pixelToMeters = 0.0f;
    float floorOffset = 0.0f;
    float backgroundOffset = 0.0f;
    float trayOffset = 0.0f;
    bool drawTray = true;
    float gizmoScale = 1.0f;
    bool gizmoWarning = false;
    float fixedHighlight = 0.0f;
    float flipMarkerAngle = 0.0f;
    int gizmoKind = 0;
    int selectedObject = -1;
    Vec2 selectedPosition = Vec2{0.0f, 0.0f};
    float gizmoAngle = 0.0f;
};

namespace GameRenderer
{
// Draws the world into the bound frame buffer: a sky, the floor strip and
// every object as a square of its kind's colour.
void Render(const GameRenderState& renderState, GraphicsDevice& device, const WorldState& world,
            const VisualWorldState& visual, const Toolbox* tray, GameResources& resources);
// Draws the world, filling the whole frame buffer slot, and leaves the
// device's bound slot as it was.
void RenderWorldToFrameBuffer(const WorldState& world, const VisualWorldState& visual, int frameBuffer,
                              GraphicsDevice& device, GameResources& resources);
// The colour (0xRRGGBB) an object of the kind is drawn with.
unsigned KindColour(ItemType::Enum kind);
} // namespace GameRenderer

} // namespace interim

} // namespace gw

#endif
