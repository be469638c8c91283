/*
 * Turns an item's carried partner into an item of its own. It reads the carried body's position
 * and destroys that body, then adds the partner item and, when there is a physics world, builds
 * its set-up bodies. Finally it looks both records up again by handle.
 */
#include "Simulation/Items/CarriedPartnerUtils.h"

#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

namespace gw
{

namespace CarriedPartnerUtils
{

Pair Place(Handle owner, PhysicsObject& object, int carriedBody, const Vec2& fallback, ItemType::Enum partnerKind,
           WorldState& world)
{
    // The room check comes before any change, so a full world leaves the carried body in place.
    if (world.objects.count >= PhysicsObjectCollection::Capacity)
        return Pair();

    Vec2 at = fallback;
    // The carried body is only taken when it is the object's last body, so dropping bodyCount
    // leaves every other index valid.
    if (carriedBody >= 0 && object.bodyCount == carriedBody + 1)
    {
        b2Body* carried = object.bodies[carriedBody];
        at = Vec2{carried->GetPosition().x, carried->GetPosition().y};
        carried->GetWorld()->DestroyBody(carried);
        object.bodies[carriedBody] = nullptr;
        --object.bodyCount;
    }

    GameItem* added = WorldStateUtils::AddNewItem(world, partnerKind, at, 0.0f, false);
    ZO_ASSERT(added != nullptr);
    const Handle partnerHandle = added->handle;
    PhysicsObject& partnerObject = WorldStateUtils::GetObject(world, *added);
    if (world.physicsWorld != nullptr)
        PhysicsObjectUtils::CreatePhysics(partnerObject, *world.physicsWorld, world.handles, PhysicsMode::Setup);

    Pair pair;
    // The records are fetched by handle because AddNewItem may have moved them.
    pair.owner = static_cast<GameItem*>(world.handles.Get(owner));
    pair.partner = static_cast<GameItem*>(world.handles.Get(partnerHandle));
    ZO_ASSERT(pair.owner != nullptr && pair.partner != nullptr);
    return pair;
}

} // namespace CarriedPartnerUtils

} // namespace gw
