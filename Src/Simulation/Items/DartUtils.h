#ifndef GW_DART_UTILS_H
#define GW_DART_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Random.h>
#include <Math/Range.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// The dart: a light, nose-heavy arrow. In the simulation its tip (a tiny
// circle of fixture group -8) sticks into stabbable items it strikes fast
// enough and nearly tip-first, and pops balloons. In set-up an idle dart
// sparkles now and then.
//
// Body 0 is dynamic in both modes. With d the mirror sign, the tip lies on
// the body's local d * x side.
namespace DartUtils
{

// The pause between two sparkles, in seconds.
extern const Range SparkleAnimationInterval;  // 3 to 10

// The fixture group of the tip.
constexpr int16_t TipGroup = -8;
// Below this relative speed a touching tip does not stab.
constexpr float Epsilon = 0.0001f;
// The tip must strike within acos(0.65), about 49.5 degrees, of its axis.
constexpr float MinStabCosine = 0.65f;

// Mass data of every dart, whatever its size: mass, centre of mass along the
// axis towards the tip (times the size), rotational inertia.
constexpr float Mass = 0.05f;
constexpr float CenterOfMass = 0.2f;
constexpr float Inertia = 0.001f;

// Builds body 0: the wedge-shaped shaft, in set-up a selection box, in the
// simulation the tip; then sets the fixed mass data.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The point magnets pull: 0.3 of the size from the centre along the axis,
// on the tip's side.
Vec2 GetMagneticCenter(const PhysicsObject& object);

// A new contact point of the dart's tip with a stabbable object.
// relativeVelocity is the dart's velocity relative to the other body at the
// point; normal is not used. A dart that is not stuck yet, striking at a
// speed of at least Epsilon with its tip leading (the direction of travel
// within acos(MinStabCosine) of the axis towards the tip), queues StickDart,
// makes the tip non-colliding and becomes stuck.
void HandleStabCollision(Dart& dart, const PhysicsObject& dartObject, const PhysicsObject& otherObject,
                         int dartBodyIndex, int otherBodyIndex, b2Fixture* tipFixture, const Vec2& point,
                         const Vec2& relativeVelocity, const Vec2& normal, ActionQueue& actions);

// The sparkle of every dart that is not stuck: in every set-up frame and
// once per frame of the simulation with the whole frame time.
void UpdateSetUpMode(float dt, Dart* items, int count, Random& random);

// Starts the pause before the first sparkle with a random length. The
// generator is seeded from the item's handle, so darts placed together do
// not sparkle in step and a level plays the same on every run.
void SetInitialState(Dart& dart);

} // namespace DartUtils

} // namespace gw

#endif
