#ifndef GW_PIGGY_BANK_UTILS_H
#define GW_PIGGY_BANK_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/PiggyBank.h"

#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// A piggy bank is a breakable body that shatters into a shell and three coins
// thrown upwards when it takes a hard hit in the simulation.
namespace PiggyBankUtils
{

// breakTime stops counting once it is above this.
constexpr float BreakTimeLimit = 0.2f;
constexpr float BreakVolume = 0.5f;

// One dynamic body at the object's pose with the belly and feet boxes (both
// pickable), with fixed mass data (1 kg, centre at the origin, inertia
// 0.001). The same in both modes.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The pig stops following its first body, which turns static and
// non-colliding; a debris shell and three debris coins are added at its
// position and the coins are thrown upwards with a force that grows with the
// impulse's length (2 to 4 times the coin's direction); the break sound is
// queued. Called once, when the object becomes broken.
void Break(PiggyBank& piggy, PhysicsObject& object, const Vec2& impact, ActionQueue& actions);

// The throw factor of an impulse of the given length: 2 to 4.
float GetThrowFactor(float impactLength);

// Once per frame of the running simulation: broken piggy banks count their
// time since the break until it is above BreakTimeLimit.
void Update(float dt, PiggyBank* items, int count, PhysicsObjectCollection& objects);

} // namespace PiggyBankUtils

} // namespace gw

#endif
