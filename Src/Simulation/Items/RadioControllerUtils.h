#ifndef GW_RADIO_CONTROLLER_UTILS_H
#define GW_RADIO_CONTROLLER_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/CarriedPartnerUtils.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/WorldState.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>
#include <lang/assert.h>
#include <box2d/box2d.h>

namespace gw
{

class HandleManager;

namespace RCParams
{
// The button body's offset from the controller's position, in its frame.
const Vec2 ButtonOffset{0.0f, 0.072f};
} // namespace RCParams

// A box (body 0) with a spring-loaded button (body 1) on top: the button
// slides on a prismatic joint from 0 down to -0.04, pushed back up by a
// motor of 2 N. Pressed deeper than PressedTranslation, it switches its
// linked truck or helicopter on; back up, it switches it off. The boxes keep
// their sizes whatever the item's size.
namespace RadioControllerUtils
{

constexpr double PressedTranslation = -0.03;
constexpr float DriveSpeed = 15.0f;  // rad/s of a driven truck's wheels
constexpr float ButtonForce = 2.0f;
constexpr float ButtonSpeed = 1.0f;

void CreatePhysics(RadioController& controller, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Whether the button joint's translation counts as pressed (compared in
// double precision, so a translation of exactly -0.03f does not).
bool IsPressed(float translation);

// How far left of a vehicle from the tray its controller is carried: the
// whole base lies beyond the selected vehicle's turning ring (0.53 m from
// its centre), so that a finger that takes the controller after the drop
// moves it instead of turning the vehicle.
constexpr float CarriedControllerDistance = 0.72f;

// The controller a truck or helicopter from the tray carries along until its
// first drag ends: both boxes on one dynamic body of no density,
// CarriedControllerDistance to the left of the vehicle and `drop` below it,
// unturned, appended to the vehicle's bodies.
b2Body* AddCarriedController(PhysicsObject& vehicle, b2World& world, float drop);

// At the end of a drag, a truck or helicopter (Vehicle, with the fields
// needsController and controller) that still carries its controller as
// body carriedBody places it there (or at fallback when the body is gone)
// and links the two both ways. `vehicle` is stale afterwards: adding the
// controller moves the records of every later kind.
template <typename Vehicle>
void PlaceCarriedController(Vehicle& vehicle, PhysicsObject& object, int carriedBody, const Vec2& fallback,
                            WorldState& world)
{
    if (!vehicle.needsController)
        return;
    const Handle vehicleHandle = vehicle.handle;
    const ItemType::Enum kind = vehicle.GetType();
    const CarriedPartnerUtils::Pair pair =
        CarriedPartnerUtils::Place(vehicleHandle, object, carriedBody, fallback, ItemType::RadioController, world);
    if (pair.partner == nullptr)
        return;
    ZO_ASSERT(pair.owner->GetType() == kind);
    auto& owner = static_cast<Vehicle&>(*pair.owner);
    owner.needsController = false;
    owner.controller = pair.partner->handle;
    static_cast<RadioController&>(*pair.partner).target = vehicleHandle;
}

// Once per simulation step, before the physics step: every controller whose
// target is a live truck or helicopter (the record's own kind decides; a
// stale or foreign link does nothing) switches it on when its button is
// pressed, with the click sound, and off, silently, when it comes back up.
void Update(float dt, RadioController* items, int count, PhysicsObjectCollection& objects,
            const HandleManager& handles, ActionQueue& actions);

// Once per frame: the signal waves of the active controllers, at most three,
// one every third of a second, each living one second.
void UpdateAnimation(float dt, RadioController* items, int count);

} // namespace RadioControllerUtils

} // namespace gw

#endif
