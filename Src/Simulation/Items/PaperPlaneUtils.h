#ifndef GW_PAPER_PLANE_UTILS_H
#define GW_PAPER_PLANE_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/GameItem.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// The paper plane: a light glider. Each simulation step, before the physics
// step, it gets lift that opposes its vertical motion and depends on how
// level it flies, a push along its nose, lift from horizontal speed and a
// torque that damps its turning. The forces are multiplied by the step time.
//
// Body 0 is dynamic in both modes; the nose lies on the body's local
// d * x side, d the mirror sign. The record is the item head alone.
namespace PaperPlaneUtils
{

// Builds body 0: the plane's outline and, in set-up, a selection box.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The point magnets pull: the nose.
Vec2 GetMagneticCenter(const PhysicsObject& object);

// The aerodynamic force and damping torque, once per simulation step of dt
// seconds, for every plane whose body 0 is dynamic. With a the object's
// angle, sigma its mirror sign, (vx, vy) the body's velocity and w its
// angular velocity: c = cos a (-0.2 cos a when negative, upside down),
// q = vy |vy|, the force (-5 sigma dt c q, (2 vx^2 - 10 c q) dt) at the
// centre of mass and the damping torque -w DampingFactor(body, dt), both
// waking the body.
void Update(float dt, GameItem* items, int count, HandleManager& handles, PhysicsObjectCollection& objects,
            ActionQueue& actions);

// The damping torque's factor: dt, but never more than stops the turning
// within the step, I / dt with I the body's inertia about its centre of
// mass. A light plane has so little inertia that a torque of -w dt would
// reverse its turning faster every step and shake it apart. 0 when dt is
// not positive.
float DampingFactor(const b2Body& body, float dt);

} // namespace PaperPlaneUtils

} // namespace gw

#endif
