#ifndef GW_DOLL_UTILS_H
#define GW_DOLL_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// A rag doll of six dynamic bodies: torso (body 0), head (1), first and
// second arm (2, 3), first and second leg (4, 5), each hinged to the torso
// with limits. The shoulders carry a weak motor at speed 0 that acts as
// friction. The parts keep their sizes whatever the item's size; a mirrored
// doll has its limbs on the other sides, turned the other way. Its own
// fixtures carry the selection bit, so it has no selection box.
namespace DollUtils
{

enum Body
{
    Torso = 0,
    Head = 1,
    FirstArm = 2,
    SecondArm = 3,
    FirstLeg = 4,
    SecondLeg = 5,
    BodyCount = 6
};

// A torso hit squeaks only above this approach speed.
constexpr float SqueakSpeed = 3.0f;

// The mode makes no difference: the doll is built the same in both.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The sound of a hit on the body with the index at the approach speed: the
// head, the first arm and the second leg thud, the torso squeaks when hit
// harder than SqueakSpeed, the other limbs are silent.
void HandleCollisionSounds(const PhysicsObject& object, int bodyIndex, float impactSpeed, ActionQueue& actions);

} // namespace DollUtils

} // namespace gw

#endif
