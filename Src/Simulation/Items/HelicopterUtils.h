#ifndef GW_HELICOPTER_UTILS_H
#define GW_HELICOPTER_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/WorldState.h"

#include <Math/Vec2.h>
#include <box2d/box2d.h>

namespace gw
{

class HandleManager;

// A single rigid body (body 0) with a cabin, tail boom, tail rotor, skid and
// main rotor. Switched on by its radio controller, it lifts itself along its
// own up axis with a thrust that grows while it is not climbing, keeps its
// tilt within a band with corrective torques, leans into its flight while
// climbing, and its turning rotors push away what they hit and pop balloons.
// A helicopter from the tray carries its controller as body 1 until its
// first drag ends.
namespace HelicopterUtils
{

constexpr float MinThrust = 50.0f;
constexpr float MaxThrust = 100.0f;
constexpr float ThrustGrowth = 10.0f;   // per second while not climbing
constexpr float ClimbSpeed = 0.04f;     // at or above: climbing, thrust kept
constexpr float LeanSpeed = 0.028f;
constexpr float RotorPush = 80.0f;
constexpr float MassWhenNone = 100.0f;  // taken for a hit object without mass
constexpr float BladesVolume = 0.1f;
constexpr int16_t BladeGroup = -2;
constexpr int CarriedController = 1;

// Half the cabin's height for the size.
float HalfHeight(float size);

void CreatePhysics(Helicopter& helicopter, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

void SetInitialState(Helicopter& helicopter, bool fromTray);

// Switched on, both rotors join the blade group; off, they leave it.
void TurnOn(Helicopter& helicopter, PhysicsObject& object);
void TurnOff(Helicopter& helicopter, PhysicsObject& object);

// A new contact point of one of the helicopter's fixtures with another item;
// normal points from the helicopter towards it. A turning rotor pushes the
// two apart, in proportion to the other's mass share, and plays the blades
// sound; anything else does nothing.
void HandleCollision(Helicopter& helicopter, const PhysicsObject& helicopterObject, b2Fixture& fixture,
                     const PhysicsObject& otherObject, int otherBodyIndex, const Vec2& point, const Vec2& normal,
                     ActionQueue& actions);

// The tilt angle brought into [-2 pi, 2 pi] by whole turns.
float WrapTilt(float angle);

// Once per simulation step, before the physics step: the flight of the
// switched-on helicopters and every helicopter's rotor spins.
void Update(float dt, Helicopter* items, int count, PhysicsObjectCollection& objects, HandleManager& handles,
            ActionQueue& actions);

// At the end of a drag: a helicopter still carrying its controller places it
// where the carried body is and links the two both ways. `helicopter` is
// stale afterwards (adding the controller moves every helicopter record).
void ManipulationEnded(Helicopter& helicopter, PhysicsObject& object, WorldState& world);

} // namespace HelicopterUtils

} // namespace gw

#endif
