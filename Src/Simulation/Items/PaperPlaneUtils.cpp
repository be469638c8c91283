/*
 * Builds the paper plane's body and applies its glide forces. Update reads each plane's body 0
 * velocity and angle, turns them into a force at the centre of mass, and adds a damping torque
 * scaled by DampingFactor. GetMagneticCenter gives the nose point that magnets pull.
 */
#include "Simulation/Items/PaperPlaneUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace PaperPlaneUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    const FixtureValues plane = Values(0.8f, 0.0f, 0.5f, 1, CollisionFilters::Dynamic);
    if (object.scale.x < 0.0f)
    {
        // The mirror of the outline below in x, listed in reverse order so both outlines keep the
        // same winding.
        const b2Vec2 outline[4] = {b2Vec2(-s, -0.135f * s), b2Vec2(0.72f * s, -0.45f * s), b2Vec2(s, 0.405f * s),
                                   b2Vec2(-s, 0.0f)};
        AddPolygon(body, outline, 4, plane);
    }
    else
    {
        const b2Vec2 outline[4] = {b2Vec2(s, 0.0f), b2Vec2(-s, 0.405f * s), b2Vec2(-0.72f * s, -0.45f * s),
                                   b2Vec2(s, -0.135f * s)};
        AddPolygon(body, outline, 4, plane);
    }
    if (mode == PhysicsMode::Setup)
        AddBox(body, s, 0.3f * s, Values(0.8f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
}

Vec2 GetMagneticCenter(const PhysicsObject& object)
{
    return object.pos + object.size * Rotate(object.angle, Vec2{object.scale.x, 0.0f});
}

float DampingFactor(const b2Body& body, float dt)
{
    if (!(dt > 0.0f))
        return 0.0f;
    const b2Vec2 c = body.GetLocalCenter();
    // Box2D's inertia is about the body origin; subtracting m |c|^2 moves it to the centre of
    // mass.
    const float inertia = body.GetInertia() - body.GetMass() * b2Dot(c, c);  // about the centre of mass
    // At dt = 1/60, I = 0.001 gives dt, while I = 0.0001 gives 0.006.
    return std::min(dt, inertia / dt);
}

void Update(float dt, GameItem* items, int count, HandleManager& /*handles*/, PhysicsObjectCollection& objects,
            ActionQueue& /*actions*/)
{
    for (int k = 0; k < count; ++k)
    {
        const GameItem& plane = items[k];
        ZO_ASSERT(plane.objectIndex >= 0 && plane.objectIndex < objects.count);
        const PhysicsObject& object = objects.objects[plane.objectIndex];
        // A removed plane keeps its record until the frame ends but has no
        // bodies.
        if (object.bodyCount < 1)
            continue;
        b2Body* body = object.bodies[0];
        if (body->GetType() != b2_dynamicBody)
            continue;

        float c = std::cos(object.angle);
        // Upside down, at angle pi, c becomes 0.2.
        if (c < 0.0f)
            c = -0.2f * c;  // upside down: a fifth of the effect
        const b2Vec2 v = body->GetLinearVelocity();
        const float q = v.y * std::fabs(v.y);
        const float fx = static_cast<float>(-5.0 * static_cast<double>(object.scale.x) * static_cast<double>(dt) *
                                            static_cast<double>(c) * static_cast<double>(q));
        // Worked example: level flight (c = 1) with sigma 1, vx = 3 and vy = -2 gives q = -4, fx =
        // 20 dt forward and fy = 58 dt, about 0.97 at dt = 1/60.
        const float fy = (2.0f * v.x * v.x - 10.0f * c * q) * dt;
        body->ApplyForceToCenter(b2Vec2(fx, fy), true);
        body->ApplyTorque(-body->GetAngularVelocity() * DampingFactor(*body, dt), true);
    }
}

} // namespace PaperPlaneUtils

} // namespace gw
