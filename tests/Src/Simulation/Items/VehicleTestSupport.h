#ifndef TESTS_SIMULATION_ITEMS_VEHICLE_TEST_SUPPORT_H
#define TESTS_SIMULATION_ITEMS_VEHICLE_TEST_SUPPORT_H

// Building items of the jointed and driven kinds for tests: an item added
// to a harness's world with its mirror sign, size and tray flag chosen
// before its bodies are built, and small readers of bodies, fixtures and
// joints.

#include <support/SimulationHarness.h>

#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

namespace vehicletest
{

struct Build
{
    gw::ItemType::Enum kind;
    gw::Vec2 pos;
    bool mirrored = false;
    float size = 0.0f;  // 0: the kind's own
    bool fromTray = false;
    float angle = 0.0f;
};

inline gw::PhysicsObject& Add(test::SimulationHarness& sim, const Build& b)
{
    gw::GameItem* record = gw::WorldStateUtils::AddNewItem(sim.World(), b.kind, b.pos, b.angle, b.fromTray);
    gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(sim.World(), *record);
    if (b.mirrored)
        object.scale.x = -1.0f;
    if (b.size > 0.0f)
        object.size = b.size;
    gw::PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

inline std::vector<b2Fixture*> Fixtures(b2Body* body)
{
    std::vector<b2Fixture*> found;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        found.insert(found.begin(), f);  // the list holds the newest first
    return found;
}

inline bool IsSelection(const b2Fixture* f)
{
    return f->GetFilterData().categoryBits == gw::CollisionFilters::Selection.categoryBits &&
           f->GetFilterData().maskBits == 0;
}

// The fixtures of the body that are not selection boxes, and the selection
// boxes.
inline int CountSelection(b2Body* body)
{
    int n = 0;
    for (b2Fixture* f : Fixtures(body))
        n += IsSelection(f) ? 1 : 0;
    return n;
}

// The joints of the kind between the two bodies (either way round).
template <typename J> std::vector<J*> JointsBetween(b2World& world, const b2Body* a, const b2Body* b, b2JointType type)
{
    std::vector<J*> found;
    for (b2Joint* j = world.GetJointList(); j != nullptr; j = j->GetNext())
        if (j->GetType() == type &&
            ((j->GetBodyA() == a && j->GetBodyB() == b) || (j->GetBodyA() == b && j->GetBodyB() == a)))
            found.push_back(static_cast<J*>(j));
    return found;
}

// The centre of a polygon fixture's shape in body coordinates.
inline b2Vec2 PolygonCentre(const b2Fixture* f)
{
    EXPECT_EQ(b2Shape::e_polygon, f->GetType());
    return static_cast<const b2PolygonShape*>(f->GetShape())->m_centroid;
}

// Half the width and height of a polygon fixture's bounds in body
// coordinates.
inline b2Vec2 HalfExtents(const b2Fixture* f)
{
    const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    b2Vec2 lo = polygon->m_vertices[0];
    b2Vec2 hi = lo;
    for (int i = 1; i < polygon->m_count; ++i)
    {
        lo = b2Min(lo, polygon->m_vertices[i]);
        hi = b2Max(hi, polygon->m_vertices[i]);
    }
    return 0.5f * (hi - lo);
}

// The spring stiffness and damping a wheel joint between the two bodies
// gets for the frequency and damping ratio.
inline b2Vec2 Spring(float frequency, float ratio, const b2Body* a, const b2Body* b)
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, frequency, ratio, a, b);
    return b2Vec2(stiffness, damping);
}

inline int CountActions(const gw::ActionQueue& queue, gw::ActionType::Enum type, int sound = -1)
{
    int n = 0;
    for (int i = 0; i < queue.count; ++i)
        n += queue.actions[i].type == type && (sound < 0 || queue.actions[i].p0.i == sound) ? 1 : 0;
    return n;
}

} // namespace vehicletest

#endif
