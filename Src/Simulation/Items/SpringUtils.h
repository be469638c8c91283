#ifndef GW_SPRING_UTILS_H
#define GW_SPRING_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Spring.h"

#include <box2d/box2d.h>

namespace gw
{

// A coil between a bottom plate (body 1) and a top plate (body 2) that slide
// along the spring's axis and are held apart by a soft distance joint. When
// the spring, compressed by more than MinCompression, starts to open again,
// the joint stiffens with the compression for the rest of that extension,
// throwing whatever sits on the top plate, and the spring plays its sound.
// Back at its length it relaxes. The coil (body 0) is kinematic and follows
// the plates; it never touches them.
//
// The physics library keeps only the stiffness derived from frequency,
// damping ratio and the plates' masses, so the record keeps frequency and
// damping ratio and Update gives the joint the stiffness they make with the
// current masses in every step: a change of either mass or of the frequency
// reaches the joint before the next physics step.
namespace SpringUtils
{

constexpr float MinFrequency = 12.0f;
constexpr float MaxFrequency = 90.0f;
constexpr float StiffDampingRatio = 0.1f;
constexpr float RestDampingRatio = 0.1f;
// The slide's travel either way, not scaled with the size.
constexpr float Travel = 0.16f;
// A smaller compression never stiffens the spring.
constexpr float MinCompression = 0.01f;
// Plate half-thickness and the coil's margin to the plates, not scaled.
constexpr float PlateHalfThickness = 0.03f;
constexpr float CoilMargin = 0.06f;
// The plates' centres sit this far inside the size from the spring's centre.
constexpr float PlateInset = 0.007f;
// Below this height the spring has fallen out of the level: it stays silent.
constexpr float SilentBelowY = -1.0f;
constexpr float MaxVolume = 1.0f;

// Bodies 0 (coil), 1 (bottom plate) and 2 (top plate); in the simulation
// the plates are joined by a prismatic joint limited to +-Travel and then by
// the soft distance joint at MinFrequency.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Once per simulation step, before the physics step. Springs without their
// bodies or their distance joint (set-up mode) are left alone.
void Update(float dt, Spring* items, int count, PhysicsObjectCollection& objects, ActionQueue& actions);

// The spring's distance joint: the one between its plates, or null.
b2DistanceJoint* GetSpringJoint(const PhysicsObject& object);

// Gives the joint the stiffness and damping of `frequency` and
// `dampingRatio` with its bodies' current masses.
void SetJointFrequency(b2DistanceJoint& joint, float frequency, float dampingRatio);

// The record's values back to a relaxed spring.
void SetInitialState(Spring& spring);

} // namespace SpringUtils

} // namespace gw

#endif
