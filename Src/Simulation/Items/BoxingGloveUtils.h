#ifndef GW_BOXING_GLOVE_UTILS_H
#define GW_BOXING_GLOVE_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// A boxing glove is a spring-loaded punch: a base with a trigger button holds
// a fist on a slide. A hard enough hit on the trigger during the simulation
// releases the brake on the slide and a damped spring drives the fist out,
// while the folding arm between base and fist grows.
namespace BoxingGloveUtils
{

// The smallest |approach speed x mass| of the striking body that fires.
constexpr float TriggerMomentum = 0.2f;
// The spring: stiffness, rest length of the hinge-to-fist distance, damping
// per unit of fist velocity.
constexpr float SpringStiffness = 5850.0f;
constexpr float SpringRestLength = 0.75f;
constexpr float SpringDamping = 40.0f;
// The slide's brake before firing.
constexpr float BrakeMaxForce = 10000.0f;
// The button's press animation.
constexpr float ButtonUp = 36.0f;
constexpr float ButtonDown = 8.0f;
constexpr float ButtonPressTime = 0.06f;
constexpr float TriggeredVolume = 0.4f;
// The hit sound needs both the impact and the fist faster than this.
constexpr float HitSpeed = 3.0f;

// Body 0, the base (static in the simulation, dynamic in set-up) with the
// trigger circle, the back plate, the arm box and in set-up the topping box
// and the selection box; body 1, the fist (dynamic) with its circle and
// wrist, of fixed mass 10 kg. In the simulation the slide joint with its
// brake joins them. Ends with the arm update.
void CreatePhysics(BoxingGlove& glove, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// A new contact on the trigger: an armed glove fires when |approachSpeed x
// the other body's mass| is at least TriggerMomentum.
void HandleCollision(BoxingGlove& glove, const PhysicsObject& gloveObject, const PhysicsObject& otherObject,
                     int otherBodyIndex, float approachSpeed, ActionQueue& actions);

// Once per simulation step before the physics step: fired gloves advance the
// button animation, push the fist with the damped spring and update the arm.
void Update(float dt, BoxingGlove* items, int count, PhysicsObjectCollection& objects);

// The fist's hit sound of a fired glove.
void HandleCollisionSounds(const BoxingGlove& glove, const PhysicsObject& object, int bodyIndex, float impactSpeed,
                           ActionQueue& actions);

// The spring force on a fist at offset d from the hinge moving at velocity v.
Vec2 GetSpringForce(const Vec2& d, const Vec2& v);

// The arm's opening angle for a base-to-fist distance D.
float GetArmAngle(float distance);

} // namespace BoxingGloveUtils

} // namespace gw

#endif
