#ifndef GW_HANGING_LAMP_UTILS_H
#define GW_HANGING_LAMP_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// The hanging lamp: a heavy shade open at the bottom, one dynamic body in
// both modes. A solid top, four thin walls flaring downwards and a rim plate
// (Topping); in set-up a selection box, in the simulation a sensor over the
// inside (group -7) through which the goal check tells whether goal items are
// under the shade. The mirror sign is not used.
namespace HangingLampUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace HangingLampUtils

} // namespace gw

#endif
