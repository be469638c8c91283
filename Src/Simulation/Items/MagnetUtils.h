#ifndef GW_MAGNET_UTILS_H
#define GW_MAGNET_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Magnet.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>

#include <box2d/box2d.h>

namespace gw
{

// A fixed horseshoe magnet. During the simulation it pulls every magnetic
// object (flag 0x20) whose position lies within 1 m of its pole point and
// inside an 80-degree cone around its axis, harder towards the pole; while
// it pulls, its six-frame animation runs. The pull is multiplied by the step
// time before it is added to the body's force accumulator.
namespace MagnetUtils
{

// The farthest squared distance from the pole point that is pulled.
constexpr float MaxDistanceSq = 1.0f;
// Nearer than this (squared) an object sits on the pole and is not pulled.
constexpr float MinDistanceSq = 0.0001f;
// The pull is PullFactor x mass x (1 - q) x dt at squared distance q.
constexpr float PullFactor = 3000.0f;
// nearestDistanceSq when nothing was pulled.
constexpr float NoDistanceSq = 10000.0f;
constexpr int FrameCount = 6;
constexpr float FrameTime = 0.033333335f;

// The cosine of the cone's half angle, cos(80 degrees).
extern const float ConeCosine;

// One body at the object's pose, dynamic in set-up mode and static in the
// simulation: the magnet's circle, its two pole tips and, in set-up mode, a
// selection circle.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Once per simulation step, before the physics step: each magnet pulls the
// magnetic objects in front of it and runs its animation while it pulls.
// The handles and the actions are not used.
void Update(float dt, Magnet* items, int count, const HandleManager& handles, PhysicsObjectCollection& objects,
            ActionQueue& actions);

} // namespace MagnetUtils

} // namespace gw

#endif
