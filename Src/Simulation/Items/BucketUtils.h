#ifndef GW_BUCKET_UTILS_H
#define GW_BUCKET_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// The bucket: a heavy open container whose behaviour is all in its shape.
// One dynamic body in both modes. With s the size, h = 0.9 s / 1.3 the depth
// of the bottom below the origin and t = 0.85 s / 1.3 the rim height, it has
// a bottom, two flared walls and a rim bar (Topping); in the simulation an
// inner sensor (group -7, the goal's container sensor) and a handle that only
// meets other handles (group 10); in set-up an inner area (group 10) and two
// selection fixtures. Its mass is 0.5 kg whatever its size, centred 0.3 h
// below the origin.
namespace BucketUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace BucketUtils

} // namespace gw

#endif
