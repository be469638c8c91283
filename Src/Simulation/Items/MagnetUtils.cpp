/*
 * Builds the fixed magnet's body and, each step, pulls magnetic objects towards its pole point.
 * Update hands each magnet's object to Pull, which scans the whole object collection. Pull filters
 * by the magnetic flag, the squared distance window and the cone, then adds a force at each
 * target's magnetic centre on its body 0. It resets attracting and nearestDistanceSq on every
 * call, so they describe only the latest step, and the animation advances only when something was
 * pulled.
 */
#include "Simulation/Items/MagnetUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gw
{

namespace MagnetUtils
{

// About 0.1736. A target whose direction from the pole makes a wider angle with the axis has a
// smaller cosine and is skipped.
const float ConeCosine = static_cast<float>(std::cos(80.0 * 3.14159265358979323846 / 180.0));

namespace
{

constexpr float kFriction = 0.3f;
constexpr float kTipHalfWidth = 0.02f;
// The pole tips keep these half extents whatever the magnet's size.
constexpr float kTipHalfHeight = 0.044f;

void AddFixture(b2Body* body, const b2Shape& shape, const b2Filter& filter)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = kFriction;
    def.restitution = 0.0f;
    def.density = 0.0f;
    def.userData.pointer = 1;
    def.filter = filter;
    body->CreateFixture(&def);
}

void AddCircle(b2Body* body, float radius, b2Vec2 centre, const b2Filter& filter)
{
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = centre;
    AddFixture(body, circle, filter);
}

void AddTip(b2Body* body, double x, double y)
{
    b2PolygonShape box;
    box.SetAsBox(kTipHalfWidth, kTipHalfHeight, b2Vec2(static_cast<float>(x), static_cast<float>(y)), 0.0f);
    AddFixture(body, box, CollisionFilters::Static);
}

void Animate(float dt, Magnet& magnet)
{
    magnet.frameTimer -= dt;
    if (magnet.frameTimer <= 0.0f)
    {
        // Frames run 0 to 5 and wrap. A timer at 0, as in a new record, advances the frame on the
        // first pulling step.
        magnet.frame = magnet.frame >= FrameCount - 1 ? 0 : magnet.frame + 1;
        magnet.frameTimer = FrameTime;
    }
}

void Pull(float dt, Magnet& magnet, const PhysicsObject& object, PhysicsObjectCollection& objects)
{
    const float sigma = object.scale.x;
    const Vec2 axis = Rotate(object.angle, Vec2{sigma, 0.0f});
    // The pole point lies size along axis, which is (sigma, 0) turned by the magnet's angle.
    const Vec2 pole = object.pos + axis * object.size;

    magnet.attracting = false;
    magnet.nearestDistanceSq = NoDistanceSq;
    for (int i = 0; i < objects.count; ++i)
    {
        PhysicsObject& other = objects.objects[i];
        // An object without bodies (taken out of the world) has nothing to
        // pull.
        if ((other.flags & PhysicsObjectFlags::Magnetic) == 0 || other.bodyCount == 0)
            continue;
        const Vec2 d = other.pos - pole;
        const float q = d.x * d.x + d.y * d.y;
        if (!(q >= MinDistanceSq && q <= MaxDistanceSq))
            continue;
        const Vec2 n = d / std::sqrt(q);
        if (axis.x * n.x + axis.y * n.y < ConeCosine)
            continue;
        // Only body 0's mass is used and only body 0 is pushed. Worked example: a 1 kg body 0.5 m
        // from the pole has q = 0.25, and at dt = 1/60 it gets 3000 x 0.75 / 60 = 37.5 towards the
        // pole; at 1 m it gets nothing.
        b2Body* body = other.bodies[0];
        const float mass = body->GetMass();
        // The force acts at the item's magnetic centre, so when that point is off the centre of
        // mass it also turns the body.
        const Vec2 centre = GameItemUtils::GetMagneticCenter(other);
        // Never positive: towards the pole.
        const float f = 300.0f * (q - 1.0f) * 10.0f * mass * dt;
        // Box2D's apply-force skips bodies that are not dynamic.
        body->ApplyForce(b2Vec2(n.x * f, n.y * f), b2Vec2(centre.x, centre.y), true);
        magnet.attracting = true;
        magnet.nearestDistanceSq = std::min(magnet.nearestDistanceSq, q);
    }
    if (magnet.attracting)
        Animate(dt, magnet);
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    b2Body* body = ShapeBuilder::CreateBody(object, world, ShapeBuilder::StaticInSimulation(mode));

    const float s = object.size;
    const float sigma = object.scale.x;
    // The circle sits slightly to the side away from the tips, flipped with the mirror sign.
    AddCircle(body, 0.85f * s, b2Vec2(-0.015f * sigma, 0.0f), CollisionFilters::Static);
    const double tipX = 0.8 * static_cast<double>(s) * static_cast<double>(sigma);
    AddTip(body, tipX, 0.43 * static_cast<double>(s));
    AddTip(body, tipX, -0.45 * static_cast<double>(s));
    if (mode == PhysicsMode::Setup)
        AddCircle(body, 1.3f * s, b2Vec2(0.0f, 0.0f), CollisionFilters::Selection);
}

void Update(float dt, Magnet* items, int count, const HandleManager& /*handles*/, PhysicsObjectCollection& objects,
            ActionQueue& /*actions*/)
{
    for (int k = 0; k < count; ++k)
    {
        Magnet& magnet = items[k];
        ZO_ASSERT(magnet.objectIndex >= 0 && magnet.objectIndex < objects.count);
        Pull(dt, magnet, objects.objects[magnet.objectIndex], objects);
    }
}

} // namespace MagnetUtils

} // namespace gw
