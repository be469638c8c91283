#ifndef GW_SHAPE_BUILDER_H
#define GW_SHAPE_BUILDER_H

// Small helpers for the kinds whose physics is only bodies and fixtures:
// a body placed at the object's pose and appended to it, and fixtures with
// the values the kinds list (friction, restitution, density, part tag,
// filter, sensor flag).

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

#include <cstdint>

namespace gw
{

namespace ShapeBuilder
{

// The values of one fixture.
struct FixtureValues
{
    float friction;
    float restitution;
    float density;
    uintptr_t tag;
    b2Filter filter;
    bool sensor;
};

inline FixtureValues Values(float friction, float restitution, float density, uintptr_t tag,
                            const b2Filter& filter, bool sensor = false)
{
    return FixtureValues{friction, restitution, density, tag, filter, sensor};
}

// A filter with another group index.
inline b2Filter WithGroup(b2Filter filter, int16_t group)
{
    filter.groupIndex = group;
    return filter;
}

// A filter whose fixtures a touch can pick.
inline b2Filter WithSelectionBit(b2Filter filter)
{
    filter.categoryBits |= CollisionFilters::SelectionBit;
    return filter;
}

// A body of the type at the position and angle, with the object as its
// user data, appended to the object's bodies.
inline b2Body* CreateBodyAt(PhysicsObject& object, b2World& world, b2BodyType type, const Vec2& position,
                            float angle)
{
    b2BodyDef def;
    def.type = type;
    def.position.Set(position.x, position.y);
    def.angle = angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    PhysicsObjectUtils::AddBody(object, body);
    return body;
}

// A body of the type at the object's position and angle.
inline b2Body* CreateBody(PhysicsObject& object, b2World& world, b2BodyType type)
{
    return CreateBodyAt(object, world, type, object.pos, object.angle);
}

// Static in the simulation, dynamic (so that it can be dragged) in set-up.
inline b2BodyType StaticInSimulation(PhysicsMode::Enum mode)
{
    return mode == PhysicsMode::Simulation ? b2_staticBody : b2_dynamicBody;
}

inline b2Fixture* AddShape(b2Body* body, const b2Shape& shape, const FixtureValues& v)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = v.friction;
    def.restitution = v.restitution;
    def.density = v.density;
    def.isSensor = v.sensor;
    def.userData.pointer = v.tag;
    def.filter = v.filter;
    return body->CreateFixture(&def);
}

// A convex polygon through the points in body coordinates (any winding).
inline b2Fixture* AddPolygon(b2Body* body, const b2Vec2* points, int count, const FixtureValues& v)
{
    ZO_ASSERT(count >= 3 && count <= b2_maxPolygonVertices);
    b2PolygonShape polygon;
    polygon.Set(points, count);
    return AddShape(body, polygon, v);
}

// A box of the half-extents centred at the point and turned by the angle.
inline b2Fixture* AddBox(b2Body* body, float halfWidth, float halfHeight, const FixtureValues& v,
                         b2Vec2 centre = b2Vec2(0.0f, 0.0f), float angle = 0.0f)
{
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, centre, angle);
    return AddShape(body, box, v);
}

inline b2Fixture* AddCircle(b2Body* body, float radius, const FixtureValues& v,
                            b2Vec2 centre = b2Vec2(0.0f, 0.0f))
{
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = centre;
    return AddShape(body, circle, v);
}

// A wheel hung from the chassis on a sprung line joint: the wheel's centre
// slides along the axis fixed in the chassis, held by a spring of the
// frequency and damping ratio, and the wheel turns freely (or by its motor,
// speed 0 until set). The spring's stiffness comes from both bodies' masses,
// so both must have their fixtures first.
inline b2WheelJoint* AddWheelJoint(b2World& world, b2Body* chassis, b2Body* wheel, const b2Vec2& axis,
                                   float frequency, float dampingRatio, float maxMotorTorque,
                                   bool collideConnected)
{
    b2WheelJointDef def;
    def.Initialize(chassis, wheel, wheel->GetWorldCenter(), axis);
    b2LinearStiffness(def.stiffness, def.damping, frequency, dampingRatio, chassis, wheel);
    def.enableMotor = maxMotorTorque > 0.0f;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = 0.0f;
    def.collideConnected = collideConnected;
    return static_cast<b2WheelJoint*>(world.CreateJoint(&def));
}

// A product formed in double precision and rounded once to single.
inline float Dbl(double factor, float value)
{
    return static_cast<float>(factor * static_cast<double>(value));
}

} // namespace ShapeBuilder

} // namespace gw

#endif
