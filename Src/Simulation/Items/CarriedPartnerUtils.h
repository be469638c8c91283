#ifndef GW_CARRIED_PARTNER_UTILS_H
#define GW_CARRIED_PARTNER_UTILS_H

#include "Simulation/GameItem.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/WorldState.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

// Items that come in pairs (a trapdoor and its lever, a truck or helicopter
// and its radio controller) leave the tray as one: the first item carries
// its partner along as its last body until the end of its first drag, which
// places the partner as an item of its own.
namespace CarriedPartnerUtils
{

// The two records of a placed pair, found again by handle after the partner
// was added (adding an item moves the records behind it).
struct Pair
{
    GameItem* owner = nullptr;
    GameItem* partner = nullptr;
};

// Places the partner of kind partnerKind for the owner item whose object
// this is: where the carried body (the object's body carriedBody, when it is
// the last) is, or else at fallback; the carried body goes. The partner is
// added with angle 0 and gets its bodies in set-up mode when the world has a
// physics world. A world without room for another item changes nothing and
// yields an empty pair: the owner keeps carrying and tries again at the end
// of its next drag. The caller links the two through the returned records;
// any record reference it held before is stale.
Pair Place(Handle owner, PhysicsObject& object, int carriedBody, const Vec2& fallback, ItemType::Enum partnerKind,
           WorldState& world);

} // namespace CarriedPartnerUtils

} // namespace gw

#endif
