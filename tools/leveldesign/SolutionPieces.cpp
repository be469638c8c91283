/*
 * Answers questions that code placing a level's solution piece by piece asks of the level, its
 * solution layout and a live world. InLevel, PartnerIn and BroughtAlong compare item records by
 * handle. A partner counts only when the two items name each other. ObjectByHandle, ObjectsOfKind
 * and NearestOfKind scan the physics collection in index order and skip entries without the Valid
 * flag. BandClear sweeps a square box along a segment with Box2D area queries. The SolidsInBox
 * callback's found flag carries over from one query to the next, so the sweep stops at the first
 * hit.
 */
#include "SolutionPieces.h"

#include <Simulation/GameItem.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace leveldesign
{

namespace
{

/** Finds whether any solid part of another item lies in a box. */
struct SolidsInBox : b2QueryCallback
{
    // Fixtures of this object never count, so an item being carried does not block its own band;
    // null skips nothing.
    const gw::PhysicsObject* ignore = nullptr;
    b2PolygonShape box;
    bool found = false;
    bool ReportFixture(b2Fixture* fixture) override
    {
        // Returning true lets Box2D's query go on to the next fixture, and false ends it. Sensors
        // and fixtures with category bits 0 or 0x0010 are never treated as solid.
        if (fixture->IsSensor() || fixture->GetFilterData().categoryBits == 0x0010 ||
            fixture->GetFilterData().categoryBits == 0)
            return true;
        if (ignore && gw::GetPhysicsObject(fixture->GetBody()) == ignore)
            return true;
        // The box's own outline against the fixture's, not their bounds.
        b2Transform at;
        // SetAsBox already places the box's vertices at the sweep point in world coordinates, so
        // its transform is the identity.
        at.SetIdentity();
        // Shapes with several children, such as chains, are tested edge by edge.
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&box, 0, fixture->GetShape(), child, at, fixture->GetBody()->GetTransform()))
            {
                found = true;
                // Stopping here also ends BandClear's loop, which checks found before each step.
                return false;
            }
        return true;
    }
};

} // namespace

bool InLevel(const gw::LevelLayout& level, const gw::LevelLayout::ItemInfo& item)
{
    for (int j = 0; j < level.itemCount; ++j)
        if (level.itemInfos[j].handle == item.handle)
            return true;
    return false;
}

// Only trucks and helicopters (radio controller) and trapdoors (lever) have partners, and itemData
// 0 means none. The link must hold both ways: a truck with handle 7 and itemData 12 pairs only
// with a controller whose handle is 12 and whose itemData is 7.
int PartnerIn(const gw::LevelLayout& solution, int i)
{
    const gw::LevelLayout::ItemInfo& piece = solution.itemInfos[i];
    int kind = 0;
    if (piece.type == gw::ItemType::Truck || piece.type == gw::ItemType::Helicopter)
        kind = gw::ItemType::RadioController;
    else if (piece.type == gw::ItemType::Trapdoor)
        kind = gw::ItemType::TrapdoorLever;
    if (kind == 0 || piece.itemData == 0)
        return -1;
    for (int j = 0; j < solution.itemCount; ++j)
        if (solution.itemInfos[j].type == kind &&
            solution.itemInfos[j].handle.value == static_cast<uint32_t>(piece.itemData) &&
            solution.itemInfos[j].itemData == static_cast<int32_t>(piece.handle.value))
            return j;
    return -1;
}

// Item i counts when another solution item, absent from the level and so placed by the player,
// names i as its partner.
bool BroughtAlong(const gw::LevelLayout& level, const gw::LevelLayout& solution, int i)
{
    for (int j = 0; j < solution.itemCount; ++j)
        if (j != i && !InLevel(level, solution.itemInfos[j]) && PartnerIn(solution, j) == i)
            return true;
    return false;
}

int ObjectByHandle(const gw::PhysicsObjectCollection& objects, gw::Handle handle)
{
    for (int i = 0; i < objects.count; ++i)
        if (objects.objects[i].itemHandle.value == handle.value &&
            (objects.objects[i].flags & gw::PhysicsObjectFlags::Valid))
            return i;
    return -1;
}

std::vector<int> ObjectsOfKind(const gw::PhysicsObjectCollection& objects, int kind)
{
    std::vector<int> found;
    for (int i = 0; i < objects.count; ++i)
        if (objects.objects[i].kind == kind && (objects.objects[i].flags & gw::PhysicsObjectFlags::Valid))
            found.push_back(i);
    return found;
}

int NearestOfKind(const gw::PhysicsObjectCollection& objects, int kind, const gw::Vec2& at)
{
    int best = -1;
    // If no live object has the kind, nothing beats this start value and -1 is returned.
    float bestDistance = 1e9f;
    for (int i : ObjectsOfKind(objects, kind))
    {
        const gw::Vec2 d = objects.objects[i].pos - at;
        const float distance = std::hypot(d.x, d.y);
        if (distance < bestDistance)
            best = i, bestDistance = distance;
    }
    return best;
}

bool BandClear(const gw::WorldState& world, const gw::Vec2& a, const gw::Vec2& b, float halfWidth, gw::Handle ignore)
{
    // Without a physics world there is nothing to meet, so the band is reported clear.
    if (!world.physicsWorld)
        return true;
    SolidsInBox query;
    // A zero handle, or one with no live object, ignores nothing.
    const int own = ignore.value != 0 ? ObjectByHandle(world.objects, ignore) : -1;
    query.ignore = own >= 0 ? &world.objects.objects[own] : nullptr;
    // One box every 0.04 m: a 0.2 m band gives 5 steps and 6 boxes. At least one step, so a
    // zero-length band still tests its point.
    const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.04f));
    for (int i = 0; i <= steps && !query.found; ++i)
    {
        // The point moves from a at i = 0 to b at i = steps.
        const gw::Vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
        b2AABB bounds;
        bounds.lowerBound = b2Vec2(p.x - halfWidth, p.y - halfWidth);
        bounds.upperBound = b2Vec2(p.x + halfWidth, p.y + halfWidth);
        query.box.SetAsBox(halfWidth, halfWidth, b2Vec2(p.x, p.y), 0.0f);
        world.physicsWorld->QueryAABB(&query, bounds);
    }
    return !query.found;
}

gw::Vec2 ShortOf(const gw::Vec2& from, const gw::Vec2& to)
{
    const gw::Vec2 d = to - from;
    const float length = std::hypot(d.x, d.y);
    // From (0, 0) towards (0.3, 0.4) the length is 0.5, giving (0.072, 0.096). A length of 0.12 or
    // less, zero included, returns `to` and never divides.
    return length <= 0.12f ? to : from + d * (0.12f / length);
}

} // namespace leveldesign
