#ifndef GW_LAUNDRY_BASKET_UTILS_H
#define GW_LAUNDRY_BASKET_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// The laundry basket: an open-topped basket, one dynamic body in both modes.
// A bottom, two flared walls and a rim plate (Topping); in the simulation a
// sensor over the inside (group -7) for the goal check, which has density and
// so adds to the basket's mass; in set-up a selection box. The mirror sign
// is not used.
namespace LaundryBasketUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace LaundryBasketUtils

} // namespace gw

#endif
