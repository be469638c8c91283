/*
 * Applies queued forces to Box2D bodies, either to one body of an item or outward from a point to
 * the dynamic bodies nearby. An item is reached from its handle through its record's object index
 * and then its body array, and each step is range-checked, so a removed item or a stale index does
 * nothing. The radial path first collects bodies with an AABB query into a fixed array, then
 * applies the forces once the query has returned.
 */
#include "Simulation/Physics/ApplyForcesUtils.h"

#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace gw
{

namespace ApplyForcesUtils
{

namespace
{

// The physics object of a live item, or null.
const PhysicsObject* FindObject(Handle item, const HandleManager& handles, const PhysicsObjectCollection& objects)
{
    const GameItem* record = static_cast<const GameItem*>(handles.Get(item));
    // A null record or an objectIndex outside the collection means there is no object to push.
    if (record == nullptr || record->objectIndex < 0 || record->objectIndex >= objects.count)
        return nullptr;
    return &objects.objects[record->objectIndex];
}

struct RadialEntry
{
    b2Body* body;
    float distance;
    b2Vec2 direction;
};

// Collects the dynamic fixtures whose body origin lies inside the circle.
class RadialQuery : public b2QueryCallback
{
public:
    RadialQuery(const b2Vec2& centre, float radius) : m_centre(centre), m_radius(radius) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        // Fixtures without this category bit are skipped; returning true keeps the query going.
        if ((fixture->GetFilterData().categoryBits & 0x0002) == 0)
            return true;
        b2Body* body = fixture->GetBody();
        const b2Vec2 offset = body->GetPosition() - m_centre;
        const float distance = offset.Length();
        // The box query reports the whole square; this keeps only origins inside the circle,
        // dropping for example a body at 1.2 * radius in a corner. The negated test also drops a
        // NaN distance.
        if (!(distance < m_radius))
            return true;
        RadialEntry& entry = entries[count++];
        entry.body = body;
        entry.distance = distance;
        // A body sitting on the centre (a popping balloon's own) has no
        // direction: normalising would give non-numbers that poison its
        // whole island.
        entry.direction = distance < MinRadialDistance ? b2Vec2(0.0f, 0.0f)
                                                       : b2Vec2(offset.x / distance, offset.y / distance);
        // Returning false ends the query once the array is full, so entries is never overrun.
        return count < MaxRadialEntries;
    }

    RadialEntry entries[MaxRadialEntries];
    int count = 0;

private:
    b2Vec2 m_centre;
    float m_radius;
};

} // namespace

void ForceToItem(Handle item, int bodyIndex, const Vec2& force, const Vec2& point, const HandleManager& handles,
                 const PhysicsObjectCollection& objects)
{
    const PhysicsObject* object = FindObject(item, handles, objects);
    if (object == nullptr || bodyIndex < 0 || bodyIndex >= object->bodyCount)
        return;
    b2Body* body = object->bodies[bodyIndex];
    if (body->GetType() != b2_dynamicBody)
        return;
    body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
}

void ForceToRadius(const Vec2& centre, float radius, float strength, const HandleManager& /*handles*/,
                   const PhysicsObjectCollection& /*objects*/, b2World* world)
{
    // A null world or a radius that is zero, negative or NaN ends here; a zero radius would divide
    // by zero below.
    if (world == nullptr || !(radius > 0.0f))
        return;
    const b2Vec2 c(centre.x, centre.y);
    RadialQuery query(c, radius);
    b2AABB box;
    box.lowerBound = b2Vec2(c.x - radius, c.y - radius);
    box.upperBound = b2Vec2(c.x + radius, c.y + radius);
    world->QueryAABB(&query, box);

    for (int i = 0; i < query.count; ++i)
    {
        const RadialEntry& entry = query.entries[i];
        b2Body* body = entry.body;
        // The category bit alone does not prove the body is dynamic, so the type is checked again.
        if (body->GetType() != b2_dynamicBody)
            continue;
        const PhysicsObject* object = GetPhysicsObject(body);
        // The whole object's mass gives every body of a multi-body object the same scale; a body
        // without an object uses its own mass.
        const float mass = object != nullptr ? PhysicsObjectUtils::GetMass(*object) : body->GetMass();
        // Mass 3 at half the radius with strength 10 gives log2(4) * 0.5 * 10 = 10; the factor
        // falls to 0 at the rim.
        const float magnitude = std::log2(mass + 1.0f) * (1.0f - entry.distance / radius) * strength;
        body->ApplyForceToCenter(magnitude * entry.direction, true);
    }
}

} // namespace ApplyForcesUtils

} // namespace gw
