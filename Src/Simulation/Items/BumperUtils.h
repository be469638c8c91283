#ifndef GW_BUMPER_UTILS_H
#define GW_BUMPER_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Bumper.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// A fixed round pad that kicks away whatever touches it, harder for heavier
// items (KickForce per doubling of the mass plus one), and then rests for
// RestTime seconds. An item still touching when the rest ends is kicked
// again. The kick is a force queued as an action, applied before the next
// physics step.
namespace BumperUtils
{

constexpr float RestTime = 0.18f;
constexpr float KickForce = 300.0f;
constexpr float ImpactVolume = 1.0f;

// One body at the object's pose, static in the simulation and dynamic in
// set-up: a circle of 0.95 x size (1.1 x size in set-up, easier to pick).
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// A contact of the bumper with `otherObject`'s body `otherBodyIndex`, the
// normal pointing from the bumper towards the other item. A resting bumper
// does nothing; a ready one starts its rest, plays its sound and kicks.
void HandleCollision(Bumper& bumper, const PhysicsObject& bumperObject, const PhysicsObject& otherObject,
                     int otherBodyIndex, const Vec2& point, const Vec2& normal, ActionQueue& actions);

// Once per simulation step, before the physics step: the rest runs down; a
// ready bumper kicks the first item touching it.
void Update(float dt, Bumper* items, int count, const PhysicsObjectCollection& objects, ActionQueue& actions);

} // namespace BumperUtils

} // namespace gw

#endif
