#ifndef GW_PIPE_UTILS_H
#define GW_PIPE_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// Pipes: fixed tubes that objects roll through. One body each, dynamic in
// set-up (so that it can be dragged) and static in the simulation. The walls
// are thin Static fixtures that every item meets; the inside is a Topping
// fixture that dynamic items pass through. In set-up a PipeFilling fixture
// (which meets the floor, the return area and other pipes' fillings) and a
// selection fixture are added. Pipe ends snap to each other through their
// attachment points (AttachmentUtils).
namespace PipeUtils
{

// The straight pipe: walls 2 r apart, r = 0.23589744 s.
void CreatePhysicsStraight(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The 90-degree pipe, bending from the opening on the left to the opening at
// the top. Its shapes ignore the mirror sign.
void CreatePhysics90(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace PipeUtils

} // namespace gw

#endif
