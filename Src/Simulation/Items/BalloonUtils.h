#ifndef GW_BALLOON_UTILS_H
#define GW_BALLOON_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Balloon.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>

#include <box2d/box2d.h>

namespace gw
{

// A balloon floats up with a lift that grows with the weight hanging from it
// on a rope, is slowed by a quadratic air drag, and pops when a sharp fixture
// (a scissors tip, a dart's tip, a switched-on helicopter rotor) touches it.
// A popped balloon plays its sound, pushes nearby objects away, loses its
// bodies in the next update and is removed PopRemovalDelay seconds later.
//
// The lift and drag are multiplied by the step time before they are added to
// the body's force accumulator.
namespace BalloonUtils
{

// The base lift.
constexpr float Buoyancy = 350.0f;
// Drag per squared speed, on each axis.
constexpr float DragFactor = 400.0f;
// The cap of the drag on each axis.
constexpr float MaxDrag = 5000.0f;
// The share of the load lift that depends on the height.
constexpr float HeightWeight = 0.2f;
// The lift per doubling of the carried load.
constexpr float LoadFactor = 3.2f;

// Seconds from the pop to the removal.
constexpr float PopRemovalDelay = 0.15f;
// The push of the pop: radius and strength of the radial force.
constexpr float PopRadius = 0.5f;
constexpr float PopStrength = 25.0f;
constexpr float PopVolume = 1.0f;

// One dynamic body at the object's pose: a circle of the object's size and
// the knot triangle below it (not scaled), both pickable, with fixed mass
// data (0.1 kg, centre at the origin, inertia 0.01). The same in both modes.
void CreatePhysics(PhysicsObject& object, b2World& world);

// Once per simulation step, before the physics step: popped balloons lose
// their bodies (untied first) and are removed when their timer runs out;
// the others get lift and drag. Records whose object has no bodies get no
// force.
void Update(float dt, Balloon* items, int count, PhysicsObjectCollection& objects, HandleManager& handles,
            ActionQueue& actions);

// The balloon pops: its timer starts, and a pop sound and a radial push are
// queued at its position. Not guarded: each sharp touch queues both again.
void Pop(Balloon& balloon, const PhysicsObject& object, ActionQueue& actions);

// The load L the lift grows with: 1, or, when the balloon's tie point holds a
// rope whose other end is tied to an object, 1 + that object's mass.
float GetLoad(const PhysicsObject& balloon, const PhysicsObjectCollection& objects);

// The lift of a balloon carrying `load` (1 + the hanging object's mass, or 1)
// at height y.
float GetLift(float load, float y);

} // namespace BalloonUtils

} // namespace gw

#endif
