#ifndef GW_GAME_PHYSICS_UTILS_H
#define GW_GAME_PHYSICS_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

namespace gw
{

struct WorldState;

// Operations on the live world's physics world.
namespace GamePhysicsUtils
{

// Whether the item lies on the floor: one of its bodies has a touching
// contact with the floor, the first fixture of body 0 of the world's first
// world-bound item (with a floor gap, the left floor piece). False when the
// world has no world bound or its bound has no bodies.
bool IsFloorCollidingWith(const WorldState& world, const PhysicsObject& object);

} // namespace GamePhysicsUtils

} // namespace gw

#endif
