#ifndef GW_GOAL_STAR_UTILS_H
#define GW_GOAL_STAR_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Goal.h"
#include "Simulation/Items/GoalStar.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "GameScreen/VisualWorldState.h"

#include <Core/Handle.h>
#include <Math/Curve.h>

#include <box2d/box2d.h>

namespace gw
{

// A collectable star: a sensor circle that is collected the first time
// anything touches it during the simulation. The collection counts into the
// goal state, starts a sparkle, plays a pickup sound, and the star pops up
// and shrinks away in PickupTime seconds before it is removed.
namespace GoalStarUtils
{

// How long the pop-up and shrinking of a collected star lasts.
constexpr float PickupTime = 0.4f;
// The scale over the pickup, x running from 0 to 1 over PickupTime.
constexpr int PickupCurvePointCount = 6;
extern const CurvePoint PickupScaleCurve[PickupCurvePointCount];

// One body at the object's pose, dynamic in set-up mode and static in the
// simulation: a sensor circle of 1.1 x the size and, in set-up mode, a
// selection circle.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// After each physics step: waiting stars that touch something are
// collected; stars being collected grow and shrink and are removed at the
// end. Only the first four collected stars get a sparkle (the visual state
// has four), and stars beyond the third play the third pickup sound.
void Update(float dt, GoalStar* items, int count, GoalState& goal, const HandleManager& handles,
            PhysicsObjectCollection& objects, ActionQueue& actions, VisualWorldState& visual);

} // namespace GoalStarUtils

} // namespace gw

#endif
