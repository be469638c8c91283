/*
 * Builds the bodies of the straight and 90-degree pipes with ShapeBuilder helpers: thin wall
 * fixtures around an inside fixture, plus filling and selection fixtures in set-up only. The
 * straight pipe's proportions follow from its size through r. The bend's polygons come from a
 * fixed table that is scaled to the size at build time.
 */
#include "Simulation/Items/PipeUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

namespace gw
{

namespace PipeUtils
{

namespace
{

using ShapeBuilder::FixtureValues;
using ShapeBuilder::Values;

// These wall and inside fixture settings are shared by both pipe shapes, so a change here affects
// both alike.
FixtureValues WallValues()
{
    return Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Static);
}

FixtureValues InsideValues()
{
    return Values(0.7f, 0.4f, 50.0f, 0, CollisionFilters::Topping);
}

// The 90-degree pipe's polygons, in units of which 53.5 make the size.
struct Outline
{
    float points[4][2];
    bool wall;
};

// The table holds five wall strips (wall true) and two inside quads (wall false), each with four
// corners in table units.
const Outline kBend[] = {
    {{{-50.0f, 0.0f}, {-17.0f, 14.0f}, {-19.5f, 17.5f}, {-50.0f, 3.0f}}, true},
    {{{-1.0f, 50.0f}, {-19.5f, 17.0f}, {-16.5f, 14.1f}, {2.0f, 50.0f}}, true},
    {{{36.5f, 1.0f}, {49.0f, 50.0f}, {46.0f, 50.0f}, {33.5f, 3.5f}}, true},
    {{{1.0f, -36.5f}, {36.5f, 0.0f}, {34.0f, 2.0f}, {-1.5f, -34.0f}}, true},
    {{{-50.0f, -47.0f}, {-0.5f, -37.5f}, {-2.5f, -33.5f}, {-50.0f, -44.0f}}, true},
    {{{-50.0f, -44.0f}, {-2.5f, -33.5f}, {-16.5f, 14.1f}, {-50.0f, 0.0f}}, false},
    {{{34.0f, 2.0f}, {46.0f, 50.0f}, {2.0f, 50.0f}, {-16.5f, 14.1f}}, false},
};

// Table coordinates are multiplied by size / 53.5: with size 0.5, a corner at -50 lands at about
// -0.467.
constexpr float BendUnits = 53.5f;

} // namespace

void CreatePhysicsStraight(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    // Size 0.5 gives r of about 0.118, half the distance between the walls.
    const float r = 0.23589744f * s;
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode));

    // The two walls have half-length s and half-thickness 0.005 and are centred at plus and minus
    // r. The inside box between them spans the full 2 r.
    AddBox(body, s, 0.005f, WallValues(), b2Vec2(0.0f, r));
    AddBox(body, s, 0.005f, WallValues(), b2Vec2(0.0f, -r));
    AddBox(body, s, r, InsideValues());
    // The filling box matches the inside box. The selection box is 1.3 times as tall, so the pipe
    // can be picked a little beyond its walls.
    if (mode == PhysicsMode::Setup)
    {
        AddBox(body, s, r, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::PipeFilling));
        AddBox(body, s, 1.3f * r, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
    }
}

void CreatePhysics90(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode));

    for (const Outline& outline : kBend)
    {
        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i)
            points[i].Set(outline.points[i][0] * s / BendUnits, outline.points[i][1] * s / BendUnits);
        AddPolygon(body, points, 4, outline.wall ? WallValues() : InsideValues());
    }
    if (mode == PhysicsMode::Setup)
    {
        AddBox(body, s, s, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
        // The filling circles keep their size whatever the pipe's.
        const FixtureValues filling = Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::PipeFilling);
        AddCircle(body, 0.07f, filling, b2Vec2(-0.09f, -0.06f));
        AddCircle(body, 0.07f, filling, b2Vec2(0.06f, 0.09f));
    }
}

} // namespace PipeUtils

} // namespace gw
