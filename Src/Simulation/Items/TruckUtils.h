#ifndef GW_TRUCK_UTILS_H
#define GW_TRUCK_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/WorldState.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace gw
{

// A sprung car body (body 0) on a rear and a front wheel (bodies 1 and 2)
// with motors, which its radio controller drives. The chassis scales with
// the size; the wheels and their drop below it do not, and the chassis
// carries its mass at the axles' height midway between the wheels so that a
// small truck stays on its wheels when it starts and stops. A truck taken
// from the tray carries its controller as body 3 until its first drag ends.
namespace TruckUtils
{

constexpr float WheelRadius = 0.085f;
constexpr float WheelDrop = 0.1f;
constexpr float MotorTorque = 5.0f;
constexpr float SuspensionFrequency = 25.0f;
constexpr float SuspensionDampingRatio = 0.8f;
constexpr int CarriedController = 3;
// The collision group of the wheels: wheels do not collide with each other
// (no other part uses this group).
constexpr int16_t WheelGroup = -3;

// Half the chassis's height for the size.
float HalfHeight(float size);

void CreatePhysics(Truck& truck, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

void SetInitialState(Truck& truck, bool fromTray);

// At the end of a drag: a truck still carrying its controller places it
// where the carried body is and links the two both ways. `truck` is stale
// afterwards (the records may have moved).
void ManipulationEnded(Truck& truck, PhysicsObject& object, WorldState& world);

// Once per frame: the exhaust puffs of linked trucks whose controller is
// active, at most three, one every third of a second, each living one
// second.
void UpdateAnimation(float dt, Truck* items, int count, const WorldState& world);

} // namespace TruckUtils

} // namespace gw

#endif
