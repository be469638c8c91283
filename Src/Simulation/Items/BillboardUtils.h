#ifndef GW_BILLBOARD_UTILS_H
#define GW_BILLBOARD_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// The billboard: a picture in the scene that nothing collides with. One body,
// static in the simulation and dynamic in set-up, with a single selection box
// of half-extents s x s that only answers touches.
namespace BillboardUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace BillboardUtils

} // namespace gw

#endif
