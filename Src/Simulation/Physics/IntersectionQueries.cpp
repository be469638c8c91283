/*
 * Picks the item under a touch point in the live world. Query resets the shared Result, builds a
 * box reaching QueryHalfSize on each side of the point and lets Box2D's AABB query pass every
 * fixture in that box to TouchQuery. TouchQuery keeps the best candidate so far in the Result and
 * its squared distance in m_best. The three public functions differ only in the category mask and
 * in whether billboards count. The Result is reset before anything else, so when no world exists
 * or nothing is hit it comes back with its defaults and the call returns false.
 */
#include "Simulation/Physics/IntersectionQueries.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameState.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <box2d/box2d.h>

namespace gw
{

namespace IntersectionQueries
{

namespace
{

constexpr int PouchTag = 2;
// m_best only starts at this value. The first accepted hit always replaces it before any
// comparison reads it.
constexpr float NoHitDistance = 1000000.0f;

bool IsFixed(const PhysicsObject& object)
{
    return (object.flags & PhysicsObjectFlags::Fixed) != 0;
}

class TouchQuery : public b2QueryCallback
{
public:
    TouchQuery(Result& result, const b2Vec2& point, int mask, bool withBillboards)
        : m_result(result), m_point(point), m_mask(mask), m_withBillboards(withBillboards)
    {
    }

    // Always returns true, so Box2D keeps reporting fixtures and every fixture in the box is
    // weighed. Each early return skips one fixture without ending the query.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if ((fixture->GetFilterData().categoryBits & m_mask) == 0)
            return true;
        b2Body* body = fixture->GetBody();
        PhysicsObject* object = GetPhysicsObject(body);
        if (object == nullptr)
            return true;
        // The part tag stored when the fixture was made. Tag 0 means no part and passes. Tags 1 to
        // MaxParts index partFlags[tag - 1]. Negative tags and tags above MaxParts are skipped.
        const int tag = static_cast<int>(fixture->GetUserData().pointer);
        if (tag < 0 || tag > PhysicsObject::MaxParts)
            return true;
        if (tag != 0 && (object->partFlags[tag - 1] & 1) == 0)
            return true;
        if (!m_withBillboards && object->kind == ItemType::Billboard)
            return true;
        // The AABB query only finds fixtures whose bounds touch the box, so the exact containment
        // test is done here.
        if (!fixture->TestPoint(m_point))
            return true;

        // pouchObject is recorded for any such fixture that passed the filters, even when the
        // object is not taken below.
        const bool pouch = object->kind == ItemType::Slingshot && tag == PouchTag && !IsFixed(*object);
        if (pouch)
            m_result.pouchObject = object->index;

        const b2Vec2& position = body->GetPosition();
        const float d2 = b2DistanceSquared(m_point, position);
        // The first hit is always taken. A pouch hit never replaces a movable current hit. Two
        // hits with the same mobility are decided by the squared distance from the point to the
        // body origin. Otherwise the new hit wins only when it is movable and the current one is
        // fixed. Example: current fixed shelf at d2 0.001, new movable ball at d2 0.002 gives
        // currentFixed && !newFixed, so the ball is taken.
        bool take = false;
        if (m_result.object == nullptr)
            take = true;
        else
        {
            const bool currentFixed = IsFixed(*m_result.object);
            const bool newFixed = IsFixed(*object);
            if (pouch && !currentFixed)
                take = false;
            else if (currentFixed == newFixed)
                take = d2 < m_best;
            else
                take = currentFixed && !newFixed;
        }
        if (take)
        {
            m_best = d2;
            m_result.object = object;
            m_result.bodyIndex = PhysicsObjectUtils::GetBodyIndex(*object, body);
            // -1 for a tag-0 fixture.
            m_result.partIndex = tag - 1;
            m_result.position = Vec2{position.x, position.y};
        }
        return true;
    }

private:
    Result& m_result;
    b2Vec2 m_point;
    int m_mask;
    bool m_withBillboards;
    float m_best = NoHitDistance;
};

bool Query(Result& result, const Vec2& point, const GameState& state, int mask, bool withBillboards)
{
    result = Result();
    b2World* world = state.world.physicsWorld;
    if (world == nullptr)
        return false;
    const b2Vec2 p(point.x, point.y);
    TouchQuery query(result, p, mask, withBillboards);
    b2AABB box;
    box.lowerBound = b2Vec2(p.x - QueryHalfSize, p.y - QueryHalfSize);
    box.upperBound = b2Vec2(p.x + QueryHalfSize, p.y + QueryHalfSize);
    world->QueryAABB(&query, box);
    return result.object != nullptr;
}

} // namespace

bool GetNearestIntersectingObject(Result& result, const Vec2& point, const GameState& state)
{
    return Query(result, point, state, CollisionFilters::SelectionBit, true);
}

bool GetNearestIntersectingObjectMinusBillboards(Result& result, const Vec2& point, const GameState& state)
{
    return Query(result, point, state, CollisionFilters::SelectionBit, false);
}

bool GetNearestIntersectingObjectWithFilter(Result& result, const Vec2& point, const GameState& state,
                                            int categoryMask)
{
    return Query(result, point, state, categoryMask, false);
}

} // namespace IntersectionQueries

} // namespace gw
