#ifndef GW_SEESAW_UTILS_H
#define GW_SEESAW_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Seesaw.h"

#include <box2d/box2d.h>

namespace gw
{

// A heavy stand (body 0, static in the simulation) carrying a plank (body 1)
// on a hinge that swings at most MaxSwing either way against a light motor
// friction. The plank creaks when its swing reverses quickly.
namespace SeesawUtils
{

// The hinge's limits either way, in radians (40 degrees).
constexpr float MaxSwing = 40.0f * b2_pi / 180.0f;
// The hinge motor's maximum torque: a light friction.
constexpr float HingeFriction = 0.02f;
// A swing faster than this (relative angular speed, rad/s) may creak.
constexpr float LoudSwingSpeed = 4.0f;
constexpr float SoundVolume = 0.3f;

// Bodies 0 (stand) and 1 (plank) joined by the hinge, which is stored in
// the record in both modes.
void CreatePhysics(Seesaw& seesaw, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Once per simulation step, before the physics step: the creak. Seesaws
// without a hinge, or whose hinge no longer joins their bodies (their
// bodies were destroyed), are left alone.
void Update(float dt, Seesaw* items, int count, PhysicsObjectCollection& objects, ActionQueue& actions);

} // namespace SeesawUtils

} // namespace gw

#endif
