#include "Simulation/Items/BucketUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <algorithm>

namespace gw
{

namespace BucketUtils
{

namespace
{

// Fixtures that share filter group 10 meet each other although their filter
// has neither category nor mask: two buckets' handles (in the run) or inner
// areas (in set-up) touch.
constexpr int16_t HandleGroup = 10;
constexpr int16_t SensorGroup = -7;

constexpr float Mass = 0.5f;
constexpr float Inertia = 0.02f;
// The least rotational inertia about the centre of mass. Box2D needs it
// positive; the fixed inertia about the origin keeps it so for every bucket
// narrower than about 0.96 m (the game's is 0.12 m).
constexpr float MinCentralInertia = 0.0001f;

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    const float h = 0.9f * s / 1.3f;
    const float t = 0.85f * s / 1.3f;
    const float half = 0.5f * s;

    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    const FixtureValues wall = Values(0.7f, 0.4f, 70.0f, 1, CollisionFilters::Dynamic);

    const b2Vec2 bottom[] = {b2Vec2(half, -h), b2Vec2(half, -h + 0.02f), b2Vec2(-half, -h + 0.02f),
                             b2Vec2(-half, -h)};
    AddPolygon(body, bottom, 4, wall);
    const b2Vec2 left[] = {b2Vec2(-half, -h), b2Vec2(-half + 0.02f, -h), b2Vec2(-0.75f * s, t)};
    AddPolygon(body, left, 3, wall);
    const b2Vec2 right[] = {b2Vec2(half - 0.02f, -h), b2Vec2(half, -h), b2Vec2(0.75f * s, t)};
    AddPolygon(body, right, 3, wall);

    AddBox(body, 0.75f * s, 0.01f, Values(0.7f, 0.0f, 70.0f, 0, CollisionFilters::Topping), b2Vec2(0.0f, t));

    if (mode == PhysicsMode::Simulation)
    {
        const b2Vec2 inner[] = {b2Vec2(0.4f * s, 0.024f - h), b2Vec2(0.6f * s, 0.7f * t),
                                b2Vec2(-0.6f * s, 0.7f * t), b2Vec2(-0.4f * s, 0.024f - h)};
        AddPolygon(body, inner, 4,
                   Values(0.7f, 0.4f, 70.0f, 1, WithGroup(CollisionFilters::Dynamic, SensorGroup), true));
        AddBox(body, 0.75f * s, 0.05f * s,
               Values(0.7f, 0.4f, 70.0f, 1, WithGroup(CollisionFilters::NonCollidable, HandleGroup)),
               b2Vec2(0.0f, Dbl(1.1, t)));
    }
    else
    {
        const b2Vec2 area[] = {b2Vec2(0.4f * s, 0.024f - 0.2f * h), b2Vec2(0.7125f * s, 1.15f * t),
                               b2Vec2(-0.7125f * s, 1.15f * t), b2Vec2(-0.4f * s, 0.024f - 0.2f * h)};
        AddPolygon(body, area, 4, Values(0.7f, 0.4f, 70.0f, 1, WithGroup(CollisionFilters::NonCollidable, HandleGroup)));
        const FixtureValues selection = Values(0.7f, 0.4f, 0.0f, 1, CollisionFilters::Selection);
        AddBox(body, s, s / 1.3f, selection);
        AddCircle(body, 0.9f * s, selection, b2Vec2(0.0f, 0.75f * s));
    }

    // The fixtures' densities only shape the contacts; the bucket's mass is
    // fixed. The rotational inertia is about the body origin.
    b2MassData data;
    data.mass = Mass;
    data.center.Set(0.0f, -0.3f * h);
    data.I = std::max(Inertia, Mass * b2Dot(data.center, data.center) + MinCentralInertia);
    body->SetMassData(&data);
}

} // namespace BucketUtils

} // namespace gw
