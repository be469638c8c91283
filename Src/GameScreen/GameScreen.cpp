/*
 * Runs the game world's per-frame update. UpdateSimulation turns elapsed time into fixed physics
 * steps, calling the item kinds' own updates before and after each step and handing the action
 * queue to an optional processor. It then runs the per-call updates and the goal check and builds
 * an interpolated render world. UpdatePaused serves editing, ProcessSimulationAction carries out
 * simulation actions taken from the queue, and UpdateAnimations drives the visual-only animation.
 * Each kind's update receives that kind's contiguous run of item records and its count.
 */
#include "GameScreen/GameScreen.h"

#include "Simulation/Physics/ApplyForcesUtils.h"
#include "GameScreen/AudioSystem.h"
#include "Simulation/Items/Balloon.h"
#include "Simulation/Items/BalloonUtils.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/BoxingGloveUtils.h"
#include "Simulation/Items/Bumper.h"
#include "Simulation/Items/BumperUtils.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Items/DartUtils.h"
#include "Simulation/Physics/GameItemContacts.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/Physics/GamePhysicsWorld.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/GoalStar.h"
#include "Simulation/Items/GoalStarUtils.h"
#include "Simulation/GoalStateUtils.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/HelicopterUtils.h"
#include "Simulation/Items/Magnet.h"
#include "Simulation/Items/MagnetUtils.h"
#include "Simulation/Items/PaperPlaneUtils.h"
#include "Simulation/Items/PiggyBank.h"
#include "Simulation/Items/PiggyBankUtils.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/RadioControllerUtils.h"
#include "Simulation/Items/Scissors.h"
#include "Simulation/Items/ScissorsUtils.h"
#include "Simulation/Items/Spring.h"
#include "Simulation/Items/SpringUtils.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/TrapdoorUtils.h"
#include "Simulation/Items/Seesaw.h"
#include "Simulation/Items/SeesawUtils.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Items/TruckUtils.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Items/SlingshotUtils.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/WorldState.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

namespace gw
{

namespace GameScreen
{

namespace
{

// The kinds' own updates. Each kind's behaviour comes with its own item code
// and is called from here with the kind's run of records.

// Before each physics step, in this order.
void UpdateKindsBeforeStep(float h, GameState& state, ActionQueue& actions)
{
    WorldState& world = state.world;
    GameItemCollection& items = world.items;
    // GetStartOfType gives the first record of the kind and items.count gives its number; the cast
    // to the kind's record type depends on the run holding only that kind. Actions are queued in
    // the order of these calls.
    BalloonUtils::Update(h, static_cast<Balloon*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Balloon)),
                         items.count[ItemType::Balloon], world.objects, world.handles, actions);
    BoxingGloveUtils::Update(
        h, static_cast<BoxingGlove*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::BoxingGlove)),
        items.count[ItemType::BoxingGlove], world.objects);
    RadioControllerUtils::Update(
        h, static_cast<RadioController*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::RadioController)),
        items.count[ItemType::RadioController], world.objects, world.handles, actions);
    HelicopterUtils::Update(
        h, static_cast<Helicopter*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Helicopter)),
        items.count[ItemType::Helicopter], world.objects, world.handles, actions);
    // Slingshots get the whole game state rather than single parts of the world.
    SlingshotUtils::Update(
        h, static_cast<Slingshot*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Slingshot)),
        items.count[ItemType::Slingshot], state, actions);
    MagnetUtils::Update(h, static_cast<Magnet*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Magnet)),
                        items.count[ItemType::Magnet], world.handles, world.objects, actions);
    // Planes are passed the run's generic start, without a cast.
    PaperPlaneUtils::Update(h, GameItemCollectionUtils::GetStartOfType(items, ItemType::Plane),
                            items.count[ItemType::Plane], world.handles, world.objects, actions);
    SpringUtils::Update(h, static_cast<Spring*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Spring)),
                        items.count[ItemType::Spring], world.objects, actions);
    BumperUtils::Update(h, static_cast<Bumper*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Bumper)),
                        items.count[ItemType::Bumper], world.objects, actions);
    TrapdoorLeverUtils::Update(
        h, static_cast<TrapdoorLever*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::TrapdoorLever)),
        items.count[ItemType::TrapdoorLever], world.objects, world.handles, actions);
    SeesawUtils::Update(h, static_cast<Seesaw*>(GameItemCollectionUtils::GetStartOfType(items, ItemType::Seesaw)),
                        items.count[ItemType::Seesaw], world.objects, actions);
}

// Shorthand for the cast start of a kind's run.
template <typename T> T* Run(GameItemCollection& items, ItemType::Enum kind)
{
    return static_cast<T*>(GameItemCollectionUtils::GetStartOfType(items, kind));
}

// After each physics step: scissors, then collectable stars.
void UpdateKindsAfterStep(float h, GameState& state, ActionQueue& actions)
{
    WorldState& world = state.world;
    GameItemCollection& items = world.items;
    ScissorsUtils::Update(h, Run<Scissors>(items, ItemType::Scissors), items.count[ItemType::Scissors],
                          world.handles, world.objects, state.random, actions);
    GoalStarUtils::Update(h, Run<GoalStar>(items, ItemType::Star), items.count[ItemType::Star], state.goalState,
                          world.handles, world.objects, actions, state.visualWorldState);
}

// Once per call with the whole time: piggy banks, then the darts' set-up.
void UpdateKindsPerCall(float t, GameState& state)
{
    GameItemCollection& items = state.world.items;
    // These run once per call with the whole time, not once per step, so they advance even when t
    // is shorter than one step.
    PiggyBankUtils::Update(t, Run<PiggyBank>(items, ItemType::Piggy), items.count[ItemType::Piggy], state.world.objects);
    // Darts run their set-up update here as well as in UpdateKindsPaused.
    DartUtils::UpdateSetUpMode(t, Run<Dart>(items, ItemType::Dart), items.count[ItemType::Dart], state.random);
}

// While the player edits: slingshots, scissors, darts.
void UpdateKindsPaused(float dt, GameState& state)
{
    GameItemCollection& items = state.world.items;
    SlingshotUtils::UpdateSetUpMode(dt, Run<Slingshot>(items, ItemType::Slingshot), items.count[ItemType::Slingshot]);
    ScissorsUtils::UpdateSetUpMode(dt, Run<Scissors>(items, ItemType::Scissors), items.count[ItemType::Scissors],
                                   state.random);
    DartUtils::UpdateSetUpMode(dt, Run<Dart>(items, ItemType::Dart), items.count[ItemType::Dart], state.random);
}

} // namespace

float UpdateSimulation(float t, GameState& state, WorldState& render, WorldState& previous, ActionQueue& actions,
                       ActionProcessor* processor)
{
    WorldState& world = state.world;
    ZO_ASSERT(world.physicsWorld != nullptr);
    // The loop consumes t, but the per-call updates and the goal check need the original value.
    const float whole = t;

    // Set for the whole call, including the processor's work, and cleared only at the end.
    world.objects.stepping = true;
    // Example: t = 0.02 runs two steps and leaves about 0.00333, giving an interpolation factor of
    // about 0.4. A t under one step runs no steps and only re-interpolates.
    while (t >= StepTime)
    {
        // Only the poses of the previous world are read (LerpState).
        WorldStateUtils::CopyPoses(previous, world);
        t -= StepTime;
        UpdateKindsBeforeStep(StepTime, state, actions);
        // The order is Step, then ClearForces, then reading the state back, so forces the kinds
        // applied before the step act on this step only.
        world.physicsWorld->Step(StepTime, VelocityIterations, PositionIterations);
        world.physicsWorld->ClearForces();
        // The kinds' after-step updates see the poses of the step just taken.
        GamePhysicsUtils::GetStateFromPhysics(world);
        UpdateKindsAfterStep(StepTime, state, actions);
        // Without a processor, the step's actions stay in the queue for the caller.
        if (processor != nullptr)
            processor->processActions(actions);
    }

    UpdateKindsPerCall(whole, state);

    // Goal checking stops once reached is set; until then, GoalReached is queued on every call
    // that finds the goal complete.
    if (!state.goalState.reached)
    {
        GoalStateUtils::Update(whole, state.goalState, state.levelInfo, world);
        if (GoalStateUtils::IsGoalComplete(state.goalState, state.levelInfo, world))
            ActionQueueUtils::Add(actions, Action(ActionType::GoalReached));
    }

    // The live world is copied whole, then its poses are blended with previous.
    WorldStateUtils::CopyWorldInUse(render, world);
    // The leftover is below one step, so the factor t * LerpScale stays between 0 and just under
    // 1.
    GamePhysicsUtils::LerpState(render, previous, world, t * LerpScale);
    world.objects.stepping = false;
    return t;
}

void UpdatePaused(float dt, GameState& state)
{
    ZO_ASSERT(state.world.physicsWorld != nullptr);
    // One velocity and one position iteration are enough, since the time step is 0.
    state.world.physicsWorld->Step(0.0f, 1, 1);
    UpdateKindsPaused(dt, state);
}

bool ProcessSimulationAction(const Action& action, GameState& state, GameResources& /*resources*/,
                             AudioSystem& audio, ActionQueue& actions)
{
    WorldState& world = state.world;
    switch (action.type)
    {
    case ActionType::RemoveItem:
        // A handle that no longer resolves gives null; the removal is then skipped but still
        // reported as handled.
        if (GameItem* record = static_cast<GameItem*>(world.handles.Get(action.item)))
            WorldStateUtils::InvalidateItem(*record, world);
        return true;
    case ActionType::BreakItem:
        // A break queued for an item that has gone since is dropped.
        if (GameItem* record = static_cast<GameItem*>(world.handles.Get(action.item)))
            GameItemUtils::Break(*record, WorldStateUtils::GetObject(world, *record),
                                 Vec2{action.p0.f, action.p1.f}, actions);
        return true;
    case ActionType::PlaySound:
        SoundSystemUtils::Play(action.p0.i, action.p1.f, action.point, audio);
        return true;
    case ActionType::StickDart:
        // p1 carries a handle's raw value as an integer; p0, p2 and p3 are passed through as read.
        GameItemUtils::AttachSharpObject(action.item, action.p0.i, Handle(static_cast<uint32_t>(action.p1.i)),
                                         action.p2.i, action.point, action.p3.f, world.handles, world.objects,
                                         actions);
        return true;
    case ActionType::ForceToItem:
        // The force vector is built from p0 and p1 as floats and applied at the action's point.
        ApplyForcesUtils::ForceToItem(action.item, action.p2.i, Vec2{action.p0.f, action.p1.f}, action.point,
                                      world.handles, world.objects);
        return true;
    case ActionType::RadialForce:
        // A radial force centred on the point, with p0 and p1 as its parameters; unlike
        // ForceToItem, it also needs the physics world.
        ApplyForcesUtils::ForceToRadius(action.point, action.p0.f, action.p1.f, world.handles, world.objects,
                                        world.physicsWorld);
        return true;
    default:
        // Other kinds are left for the caller to route elsewhere.
        return false;
    }
}

void UpdateAnimations(float dt, WorldState& world, VisualWorldState& visual)
{
    // Stars are passed as const here; the visual state is what the call may change.
    const GoalStar* stars =
        static_cast<const GoalStar*>(GameItemCollectionUtils::GetStartOfType(world.items, ItemType::Star));
    VisualWorldStateUtils::UpdateStars(dt, visual, stars, world.items.count[ItemType::Star]);
    RadioControllerUtils::UpdateAnimation(dt, Run<RadioController>(world.items, ItemType::RadioController),
                                          world.items.count[ItemType::RadioController]);
    TruckUtils::UpdateAnimation(dt, Run<Truck>(world.items, ItemType::Truck), world.items.count[ItemType::Truck],
                                world);
}

} // namespace GameScreen

} // namespace gw
