#ifndef GW_PULLEY_UTILS_H
#define GW_PULLEY_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// A fixed wheel over which ropes run; no behaviour of its own.
namespace PulleyUtils
{

// One body (static in the simulation) with one circle of radius size that
// ropes collide with and that can be picked.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace PulleyUtils

} // namespace gw

#endif
