#ifndef GW_SCISSORS_UTILS_H
#define GW_SCISSORS_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Scissors.h"

#include <Core/Handle.h>
#include <Core/Random.h>
#include <Math/Range.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// Scissors hang open; a hard enough hit closes them, and when the blades
// meet they cut every rope link lying between them. Their tips are sharp
// (fixture group -2) and pop balloons.
//
// Bodies of the physics object: 0 the top half, 1 the bottom half; both are
// dynamic in set-up mode and kinematic in the simulation, posed from the
// object's position and angle and the record's open angle. The object's own
// pose never follows the bodies.
namespace ScissorsUtils
{

// The pause between two glints, in seconds.
extern const Range ShineAnimationInterval;  // 3 to 10

// Blade closing speed, radians per second.
constexpr float CloseSpeed = 2.0f;
// |approach speed x mass of the other body| must exceed this to close them.
constexpr float CloseImpulse = 0.01f;
// The most rope bodies one cut looks at.
constexpr int MaxCutBodies = 16;

// Builds the two blade bodies for the mode and poses them.
void CreatePhysics(const Scissors& scissors, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Starts the glint pause with a random length. The generator is seeded from
// the item's handle, so every item gets its own pause and a level plays the
// same on every run.
void SetInitialState(Scissors& scissors);

// Poses the two blades from the object's position and angle and the open
// angle.
void UpdateAngle(const Scissors& scissors, PhysicsObject& object);

// A new contact point of a scissors fixture with the other body at the
// approach speed: open scissors hit hard enough start closing and queue the
// closing sound.
void HandleCollision(Scissors& scissors, const PhysicsObject& scissorsObject, const b2Body& otherBody,
                     float approachSpeed, ActionQueue& actions);

// After each physics step: closing scissors close further and cut when the
// blades meet; every pair glints.
void Update(float dt, Scissors* items, int count, const HandleManager& handles, PhysicsObjectCollection& objects,
            Random& random, ActionQueue& actions);

// While the player edits: only the glint runs.
void UpdateSetUpMode(float dt, Scissors* items, int count, Random& random);

// Positions of body 0 (top half) and body 1 (bottom half).
Vec2 GetTopHalfPos(const PhysicsObject& object);
Vec2 GetBottomHalfPos(const PhysicsObject& object);

} // namespace ScissorsUtils

} // namespace gw

#endif
