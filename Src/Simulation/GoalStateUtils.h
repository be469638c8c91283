#ifndef GW_GOAL_STATE_UTILS_H
#define GW_GOAL_STATE_UTILS_H

#include "Simulation/Goal.h"
#include "Simulation/Levels/LevelInfo.h"

namespace gw
{

struct WorldState;

// The goal check of the kinds decided by the world's state (3 and 5 to 10);
// kinds 1 and 2 are decided by contacts. Goal items are looked up in the live
// world by handle; their positions are their physics objects' positions.
// A goal's itemCount must be 0 to 9 (level files with anything else are
// refused when read).
namespace GoalStateUtils
{

// How long a kind-7 pair must stay in contact, in seconds.
constexpr float InSensorTime = 0.3f;

// Advances the kind-7 timers by dt: a pair whose second item touches its goal
// item's sensor (the goal item's first fixture, in body order, whose filter
// group is -7) gains dt; any other pair's timer goes back to 0. The whole
// time given is added, whatever part of it the physics has simulated.
void Update(float dt, GoalState& state, const LevelInfo& level, const WorldState& world);

// Whether the level's goal holds now. Kinds 3 and 5 to 10 with no goal items
// hold at once; kinds 0, 1, 2 and 4 never do here.
bool IsGoalComplete(const GoalState& state, const LevelInfo& level, const WorldState& world);

} // namespace GoalStateUtils

} // namespace gw

#endif
