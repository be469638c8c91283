#ifndef GW_APPLY_FORCES_UTILS_H
#define GW_APPLY_FORCES_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

class b2World;

namespace gw
{

// Carry out the queued force actions after a physics step. The forces are
// added to the bodies' accumulated forces and act in the next step (the
// world's automatic clearing of forces is off; the simulation step clears
// them after each step).
namespace ApplyForcesUtils
{

// Below this distance from the centre a body has no direction away from it
// and a radial force pushes it nowhere.
constexpr float MinRadialDistance = 0.0001f;

// Most fixtures one radial force reaches; further ones are ignored.
constexpr int MaxRadialEntries = 32;

// Adds the force at the world point to the item's body of that index, waking
// it: its force and the torque (point - centre of mass) x force. Nothing when
// the item no longer exists, has no such body or the body is not dynamic.
void ForceToItem(Handle item, int bodyIndex, const Vec2& force, const Vec2& point, const HandleManager& handles,
                 const PhysicsObjectCollection& objects);

// Pushes dynamic bodies away from the centre: every fixture overlapping the
// box centre +- radius whose category has the dynamic bit, and whose body's
// origin lies closer than radius to the centre, gives its body the force
// direction * log2(mass + 1) * (1 - d / radius) * strength, with d the
// distance of the body's origin from the centre and mass the whole mass of
// the body's object; no torque. A body with several such fixtures is pushed
// once per fixture; at most 32 fixtures are taken. A body whose origin lies
// within MinRadialDistance of the centre gets no force.
void ForceToRadius(const Vec2& centre, float radius, float strength, const HandleManager& handles,
                   const PhysicsObjectCollection& objects, b2World* world);

} // namespace ApplyForcesUtils

} // namespace gw

#endif
