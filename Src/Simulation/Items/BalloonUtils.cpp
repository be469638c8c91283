/*
 * Builds and drives the balloon. It creates a light dynamic body, then on each step gives unpopped
 * balloons an upward lift plus a drag against their speed. The lift depends on the mass hanging
 * from the balloon on a rope and on its height. Pop only marks the record and queues a sound and a
 * push. The next Update unties and destroys the bodies and counts the timer down to a queued
 * removal.
 */
#include "Simulation/Items/BalloonUtils.h"

#include "Simulation/Physics/AttachmentUtils.h"
#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gw
{

namespace BalloonUtils
{

namespace
{

constexpr float kFriction = 0.2f;
constexpr float kRestitution = 0.3f;
constexpr float kDensity = 0.01f;
constexpr float kMass = 0.1f;
// The mass and inertia set after the fixtures replace what the density would give.
constexpr float kInertia = 0.01f;
// The lift acts this share of the size above the centre, near the top.
constexpr float kLiftPointHeight = 0.8f;
// Below this height the load lift is strongest; above 3 m it is weakest.
constexpr float kLiftHeightRange = 3.0f;

// Each fixture uses the Dynamic filter plus the selection bit, so it both collides and can be
// picked, and carries user-data tag 1.
void AddFixture(b2Body* body, const b2Shape& shape)
{
    b2Filter filter = CollisionFilters::Dynamic;
    filter.categoryBits |= CollisionFilters::SelectionBit;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = kFriction;
    def.restitution = kRestitution;
    def.density = kDensity;
    def.userData.pointer = 1;
    def.filter = filter;
    body->CreateFixture(&def);
}

// Zero counts as positive; at zero speed the drag it scales is zero anyway.
float Sign(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

// A paired point's partner, or null: a free point refers to nothing.
const PhysicsObject* Partner(const AttachmentPoint& point, const PhysicsObjectCollection& objects)
{
    // An out-of-range partner index is treated like a free point, so a stale index is never read.
    if (point.state == AttachmentState::Free || point.partnerObject < 0 || point.partnerObject >= objects.count)
        return nullptr;
    return &objects.objects[point.partnerObject];
}

void UpdatePopped(float dt, Balloon& balloon, PhysicsObject& object, PhysicsObjectCollection& objects,
                  HandleManager& handles, ActionQueue& actions)
{
    // A negative timer means the removal is already queued; returning here keeps RemoveItem from
    // being queued again on later steps.
    if (balloon.popTimer < 0.0f)
        return;
    // Bodies are destroyed only on the first popped update, and the object is flagged Broken then,
    // which satisfies all-broken goals.
    if (object.bodyCount > 0)
    {
        // Untied first, so that no joint pointer (the tie's or a rope's
        // maximum-length joint) outlives the bodies.
        AttachmentUtils::RemoveAllAttachments(object, objects, handles);
        PhysicsObjectUtils::DestroyPhysics(object);
        object.stateFlags |= PhysicsObjectStateFlags::Broken;
    }
    balloon.popTimer -= dt;
    // With a delay of 0.15 and dt 0.1, the timer goes to 0.05 and then to -0.05, so removal is
    // queued on the second update.
    if (balloon.popTimer < 0.0f)
        ActionQueueUtils::Add(actions, Action(ActionType::RemoveItem, object.itemHandle));
}

void ApplyLiftAndDrag(float dt, PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    b2Body* body = object.bodies[0];
    const b2Vec2 position = body->GetPosition();
    // The offset turns with the body, so the upward lift applied there turns a tilted balloon back
    // toward upright.
    const Vec2 offset = Rotate(object.angle, Vec2{0.0f, kLiftPointHeight * object.size});
    const b2Vec2 point(position.x + offset.x, position.y + offset.y);

    const b2Vec2 v = body->GetLinearVelocity();
    // Drag grows with squared speed on each axis: at 2 m/s it is 400*4 = 1600, and at 4 m/s the
    // 6400 is capped at 5000.
    const float dragX = std::min(DragFactor * v.x * v.x, MaxDrag);
    const float dragY = std::min(DragFactor * v.y * v.y, MaxDrag);
    // The height is taken from the object's stored position, not the body's.
    const float lift = GetLift(GetLoad(object, objects), object.pos.y);

    // Box2D's apply-force skips bodies that are not dynamic.
    const b2Vec2 force(-Sign(v.x) * dragX * dt, (lift - Sign(v.y) * dragY) * dt);
    body->ApplyForce(force, point, true);
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world)
{
    b2Body* body = ShapeBuilder::CreateBody(object, world, b2_dynamicBody);

    b2CircleShape circle;
    circle.m_radius = object.size;
    AddFixture(body, circle);

    // Knot points are in body coordinates and sit below the centre, so the knot hangs under the
    // circle for any size.
    const b2Vec2 knot[3] = {b2Vec2(0.0f, -0.25f), b2Vec2(0.1f, -0.1f), b2Vec2(-0.1f, -0.1f)};
    b2PolygonShape triangle;
    triangle.Set(knot, 3);
    AddFixture(body, triangle);

    // Set last: adding fixtures with density recomputes the mass.
    b2MassData mass;
    mass.mass = kMass;
    mass.center.SetZero();
    mass.I = kInertia;
    body->SetMassData(&mass);
}

float GetLoad(const PhysicsObject& balloon, const PhysicsObjectCollection& objects)
{
    // A balloon with no attachments carries only its base load of 1.
    if (balloon.attachmentCount < 1)
        return 1.0f;
    const AttachmentPoint& tie = balloon.attachments[0];
    const PhysicsObject* rope = Partner(tie, objects);
    if (rope == nullptr || rope->kind != ItemType::Rope || rope->attachmentCount < 2)
        return 1.0f;
    // The far end is the rope's other point: a tie to point 0 looks at point 1, and a tie to any
    // other point looks at point 0.
    const AttachmentPoint& farEnd = rope->attachments[tie.partnerPoint == 0 ? 1 : 0];
    const PhysicsObject* load = Partner(farEnd, objects);
    if (load == nullptr)
        return 1.0f;
    // With load 1, log2 is 0, so an unloaded balloon's lift is just Buoyancy.
    return 1.0f + PhysicsObjectUtils::GetMass(*load);
}

float GetLift(float load, float y)
{
    // h is the clamped nearness to the ground: 1 at y 0 or below, 0.5 at y 1.5, and 0 from y 3 up.
    const float h = std::min(std::max((kLiftHeightRange - y) / kLiftHeightRange, 0.0f), 1.0f);
    // For a load of 2 the lift is 350*(1+3.2*0.8) = 1246 at y 3 and 350*4.2 = 1470 at y 0.
    return Buoyancy * (1.0f + LoadFactor * std::log2(load) * ((1.0f - HeightWeight) + HeightWeight * h));
}

void Update(float dt, Balloon* items, int count, PhysicsObjectCollection& objects, HandleManager& handles,
            ActionQueue& actions)
{
    for (int k = 0; k < count; ++k)
    {
        Balloon& balloon = items[k];
        ZO_ASSERT(balloon.objectIndex >= 0 && balloon.objectIndex < objects.count);
        PhysicsObject& object = objects.objects[balloon.objectIndex];
        // A popped balloon gets no lift even while its bodies still exist.
        if (balloon.popped)
            UpdatePopped(dt, balloon, object, objects, handles, actions);
        else if (object.bodyCount > 0)
            ApplyLiftAndDrag(dt, object, objects);
    }
}

void Pop(Balloon& balloon, const PhysicsObject& object, ActionQueue& actions)
{
    balloon.popped = true;
    balloon.popTimer = PopRemovalDelay;

    Action sound(ActionType::PlaySound);
    sound.point = object.pos;
    sound.p0.i = AudioId::BalloonPop;
    sound.p1.f = PopVolume;
    ActionQueueUtils::Add(actions, sound);

    // The radial push is only queued here; it is applied wherever the action queue is processed.
    Action push(ActionType::RadialForce);
    push.point = object.pos;
    push.p0.f = PopRadius;
    push.p1.f = PopStrength;
    ActionQueueUtils::Add(actions, push);
}

} // namespace BalloonUtils

} // namespace gw
