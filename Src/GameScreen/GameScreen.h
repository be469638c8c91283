#ifndef GW_GAME_SCREEN_H
#define GW_GAME_SCREEN_H

#include "Simulation/Action.h"
#include "Simulation/ActionProcessor.h"
#include "Simulation/ActionQueue.h"

namespace gw
{

struct AudioSystem;
struct GameResources;
struct GameState;
struct VisualWorldState;
struct WorldState;

// Advances the game's world: fixed physics steps while the level plays, a
// zero step while the player edits, the actions that belong to the
// simulation, and the purely visual animations. The game screen's per-frame
// controller calls these.
namespace GameScreen
{

// The fixed physics step, 1/120 s.
constexpr float StepTime = 0.008333334f;
// Solver iterations of a simulation step.
constexpr int VelocityIterations = 10;
constexpr int PositionIterations = 10;
// The leftover time is turned into an interpolation factor with this; it
// keeps the factor just below 1.
constexpr float LerpScale = 119.99999f;

// Runs as many fixed steps as fit in t. Each step keeps the live world in
// `previous`, runs the kinds' updates, steps the physics world and clears
// its forces, reads the poses back, runs the kinds' updates that follow a
// step and hands the queue to the processor. Then, once per call and with
// the whole t, the updates that run per frame and the goal check (a reached
// goal queues GoalReached, carried out in the next processing pass); last
// `render` becomes the live world interpolated between `previous` and the
// live world by the leftover. Returns the leftover (0 <= leftover < h), which
// the caller adds to the next frame's time. Allocates nothing.
//
// `render` and `previous` are byte copies of the live world kept by the
// caller (on the heap: the record is large); the caller copies the live
// world into `previous` when the simulation starts.
float UpdateSimulation(float t, GameState& state, WorldState& render, WorldState& previous, ActionQueue& actions,
                       ActionProcessor* processor);

// Set-up: steps the physics world with a zero time step (contacts are found,
// nothing moves) and runs the set-up updates.
void UpdatePaused(float dt, GameState& state);

// Carries out the actions that belong to the simulation: removals, breaks,
// sounds, stuck darts and forces. True when the action is of one of those
// kinds (also when its item no longer exists), false for every other kind.
// The resources are not used.
bool ProcessSimulationAction(const Action& action, GameState& state, GameResources& resources, AudioSystem& audio,
                             ActionQueue& actions);

// Advances the purely visual animations: the collectable stars' twinkle and
// the radio controllers' and trucks' animations.
void UpdateAnimations(float dt, WorldState& world, VisualWorldState& visual);

} // namespace GameScreen

} // namespace gw

#endif
