// Bodies of the hanging lamp, the laundry basket and the billboard: kinds
// that are only shapes, with no update and no reactions of their own.

#include "Simulation/Items/BillboardUtils.h"
#include "Simulation/Items/HangingLampUtils.h"
#include "Simulation/Items/LaundryBasketUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

namespace gw
{

namespace
{

// The goal check finds a container's inside by this group index.
constexpr int16_t SensorGroup = -7;

// One degree in radians, used for the wall angles below.
constexpr float Degree = 0.017453292f;

} // namespace

namespace HangingLampUtils
{

// Builds one dynamic body carrying a heavy triangular top, four thin shade walls, a bottom rim,
// and either a selection box or an inside sensor.
void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    // t is the half-height. For s = 1, t = 0.75, so the apex sits at 0.75 and the rim at 0.04 -
    // 0.75 = -0.71.
    const float t = 0.75f * s;
    b2Body* body = CreateBody(object, world, b2_dynamicBody);

    // The top's density of 100, against 5 for the walls, puts most of the mass near the top.
    const b2Vec2 top[] = {b2Vec2(0.0f, t), b2Vec2(-Dbl(0.35, s), Dbl(0.2, t)), b2Vec2(Dbl(0.35, s), Dbl(0.2, t))};
    AddPolygon(body, top, 3, Values(0.7f, 0.4f, 100.0f, 1, CollisionFilters::Dynamic));

    const FixtureValues wall = Values(0.7f, 0.4f, 5.0f, 1, CollisionFilters::Dynamic);
    // The walls come in mirrored pairs tilted ±20° and ±60°. Their 0.01 half-thickness does not
    // scale.
    AddBox(body, 0.01f, Dbl(0.4, t), wall, b2Vec2(-Dbl(0.4, s), -Dbl(0.1, t)), -20.0f * Degree);
    AddBox(body, 0.01f, Dbl(0.4, t), wall, b2Vec2(Dbl(0.4, s), -Dbl(0.1, t)), 20.0f * Degree);
    AddBox(body, 0.01f, Dbl(0.37, t), wall, b2Vec2(-Dbl(0.72, s), -Dbl(0.63, t)), -60.0f * Degree);
    AddBox(body, 0.01f, Dbl(0.37, t), wall, b2Vec2(Dbl(0.72, s), -Dbl(0.63, t)), 60.0f * Degree);

    // Unlike the other fixtures, the rim has tag 0 and the Topping filter.
    AddBox(body, s, 0.01f, Values(0.4f, 0.6f, 70.0f, 0, CollisionFilters::Topping), b2Vec2(0.0f, 0.04f - t));

    // Only set-up gets the selection box; every other mode gets the inside sensor.
    if (mode == PhysicsMode::Setup)
    {
        AddBox(body, s, t, Values(0.7f, 0.4f, 5.0f, 1, CollisionFilters::Selection));
    }
    else
    {
        const b2Vec2 inside[] = {b2Vec2(Dbl(0.6, s), -Dbl(0.8, t)), b2Vec2(0.25f * s, Dbl(0.15, t)),
                                 b2Vec2(-0.25f * s, Dbl(0.15, t)), b2Vec2(-Dbl(0.6, s), -Dbl(0.8, t))};
        // A massless sensor in SensorGroup marks the shade's inside for the goal check.
        AddPolygon(body, inside, 4,
                   Values(0.7f, 0.4f, 0.0f, 1, WithGroup(CollisionFilters::Dynamic, SensorGroup), true));
    }
}

} // namespace HangingLampUtils

namespace LaundryBasketUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float w = object.size;
    // Fixes the basket's height-to-width ratio. For w = 1, h ≈ 0.471.
    const float h = 0.47093025f * w;
    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    const FixtureValues solid = Values(0.7f, 0.4f, 50.0f, 0, CollisionFilters::Dynamic);

    // The floor at -0.9h spans ±0.75w. The walls flare out from its ends to ±0.95w at 0.85h.
    AddBox(body, 0.75f * w, 0.009f, solid, b2Vec2(0.0f, -0.9f * h));
    // The wall thickness of 0.018 is absolute and does not scale with w.
    const b2Vec2 left[] = {b2Vec2(-0.75f * w, -0.9f * h), b2Vec2(0.018f - 0.75f * w, -0.9f * h),
                           b2Vec2(0.018f - 0.95f * w, 0.85f * h), b2Vec2(-0.95f * w, 0.85f * h)};
    AddPolygon(body, left, 4, solid);
    const b2Vec2 right[] = {b2Vec2(0.75f * w - 0.018f, -0.9f * h), b2Vec2(0.75f * w, -0.9f * h),
                            b2Vec2(0.95f * w, 0.85f * h), b2Vec2(0.95f * w - 0.018f, 0.85f * h)};
    AddPolygon(body, right, 4, solid);
    // The rim across the top uses the Topping filter.
    AddBox(body, 0.95f * w, 0.009f, Values(0.7f, 0.4f, 50.0f, 0, CollisionFilters::Topping), b2Vec2(0.0f, 0.85f * h));

    // The sensor exists only in the simulation; every other mode gets the selection box instead.
    if (mode == PhysicsMode::Simulation)
    {
        // The sensor sits inside the walls: 0.675w at the floor, against the floor's 0.75w, and
        // 0.6375h at the top, against the rim's 0.85h.
        const b2Vec2 inside[] = {b2Vec2(0.675f * w, 0.018f - 0.9f * h), b2Vec2(0.8075f * w, 0.6375f * h),
                                 b2Vec2(-0.8075f * w, 0.6375f * h), b2Vec2(-0.675f * w, 0.018f - 0.9f * h)};
        AddPolygon(body, inside, 4,
                   Values(0.7f, 0.4f, 50.0f, 0, WithGroup(CollisionFilters::Dynamic, SensorGroup), true));
    }
    else
    {
        AddBox(body, w, h, Values(0.7f, 0.4f, 0.0f, 1, CollisionFilters::Selection));
    }
}

} // namespace LaundryBasketUtils

namespace BillboardUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    // The billboard's single fixture is a selection box, so in the simulation nothing collides
    // with it through a Dynamic filter.
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode));
    AddBox(body, s, s, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
}

} // namespace BillboardUtils

} // namespace gw
