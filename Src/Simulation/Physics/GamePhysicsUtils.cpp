/*
 * Answers whether an object rests on the floor by walking the Box2D contact edges of each of its
 * bodies and looking for the floor fixture.
 */
#include "Simulation/Physics/GamePhysicsUtils.h"

#include "Simulation/WorldState.h"

#include <box2d/box2d.h>

namespace gw
{

namespace GamePhysicsUtils
{

namespace
{

// The floor fixture, or null when the world has no world bound with bodies.
const b2Fixture* FindFloor(const WorldState& world)
{
    // This is checked first, so GetStartOfType is only asked for a kind that has records.
    if (world.items.count[ItemType::WorldBound] == 0)
        return nullptr;
    const GameItem* bound = GameItemCollectionUtils::GetStartOfType(world.items, ItemType::WorldBound);
    const PhysicsObject& object = WorldStateUtils::GetObject(world, *bound);
    if (object.bodyCount == 0)
        return nullptr;
    return object.bodies[0]->GetFixtureList();
}

} // namespace

bool IsFloorCollidingWith(const WorldState& world, const PhysicsObject& object)
{
    const b2Fixture* floor = FindFloor(world);
    if (floor == nullptr)
        return false;
    for (int b = 0; b < object.bodyCount; ++b)
    {
        for (const b2ContactEdge* edge = object.bodies[b]->GetContactList(); edge != nullptr; edge = edge->next)
        {
            const b2Contact* contact = edge->contact;
            // Box2D lists a contact as soon as the fixtures' bounding boxes overlap, so only
            // touching ones count.
            if (contact->IsTouching() && (contact->GetFixtureA() == floor || contact->GetFixtureB() == floor))
                return true;
        }
    }
    return false;
}

} // namespace GamePhysicsUtils

} // namespace gw
