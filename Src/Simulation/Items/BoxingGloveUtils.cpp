/*
 * Builds and drives the boxing glove. It has two bodies: a base, static in the simulation, and a
 * dynamic fist. In the simulation a braking prismatic joint holds the fist on the base. A hit on
 * the trigger with enough momentum fires the glove once: the brake is released and the trigger
 * stops colliding. From then on each Update pushes the fist with a damped spring and reshapes the
 * last-added base fixture to follow the distance between the bodies. Mirroring is applied through
 * scale.x, which flips only the x offsets.
 */
#include "Simulation/Items/BoxingGloveUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gw
{

namespace BoxingGloveUtils
{

namespace
{

constexpr int16_t kTriggerGroup = -4;
// Negative Box2D group indices stop fixtures of the same group from colliding, so the base plates
// and the fist's wrist, all in this group, never hit one another.
constexpr int16_t kGloveGroup = -5;

// The fist's offset from the base, in the unmirrored item frame.
constexpr float kFistX = 0.28f;
constexpr float kFistY = 0.01f;
// The hinge of the spring, along the base's x axis.
constexpr float kHingeX = -0.2f;
// The slide axis' downward slope.
constexpr float kSlideSlope = -0.15f;

// The folding arm.
constexpr float kArmOffset = 0.2f;
constexpr float kArmFolded = 0.21f;
constexpr float kArmScale = 1.3454423f;
constexpr float kArmHeight = 0.14865f;
constexpr float kArmDrop = -0.14f;

constexpr float kFistMass = 10.0f;
constexpr float kFistInertia = 0.01f;
constexpr float kEpsilon = 0.0001f;

// The group replaces the filter's own, and the selection bit makes the fixture pickable.
b2Filter WithSelection(b2Filter filter, int16_t group)
{
    filter.categoryBits |= CollisionFilters::SelectionBit;
    filter.groupIndex = group;
    return filter;
}

b2Fixture* AddFixture(b2Body* body, const b2Shape& shape, float friction, float restitution, float density,
                      uintptr_t tag, const b2Filter& filter)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = friction;
    def.restitution = restitution;
    def.density = density;
    def.userData.pointer = tag;
    def.filter = filter;
    return body->CreateFixture(&def);
}

// Base plates have zero density and user-data tag 1.
b2Fixture* AddBaseBox(b2Body* body, float hx, float hy, b2Vec2 centre, const b2Filter& filter)
{
    b2PolygonShape box;
    box.SetAsBox(hx, hy, centre, 0.0f);
    return AddFixture(body, box, 0.6f, 0.0f, 0.0f, 1, filter);
}

Vec2 BodyPos(const b2Body* body)
{
    const b2Vec2 p = body->GetPosition();
    return Vec2{p.x, p.y};
}

// Re-shapes the fixture most recently added to the base (the arm in the
// simulation, the selection box in set-up) from the distance between the two
// bodies.
void UpdateArm(BoxingGlove& glove, const PhysicsObject& object)
{
    // Both bodies are needed to measure the arm; an object without them is left unchanged.
    if (object.bodyCount < 2)
        return;
    b2Body* base = object.bodies[0];
    const float distance = Length(BodyPos(object.bodies[1]) - BodyPos(base));
    glove.armAngle = GetArmAngle(distance);

    b2Fixture* arm = base->GetFixtureList();  // Box2D keeps the newest fixture first
    // Only a polygon is reshaped, and it is changed in place, so the newest base fixture must be
    // the one meant to follow the fist.
    if (arm == nullptr || arm->GetType() != b2Shape::e_polygon)
        return;
    const float sigma = object.scale.x;
    // The half-height shrinks as the arm opens: 0.14865 at angle 0 and 0 at a right angle.
    const float h = kArmHeight * std::cos(glove.armAngle);
    auto* box = static_cast<b2PolygonShape*>(arm->GetShape());
    // The box spans half the distance each way; its centre's x offset is mirrored by sigma, its y
    // is not.
    box->SetAsBox(distance * 0.5f, h, b2Vec2((distance * 0.5f - kArmOffset) * sigma, h + kArmDrop), 0.0f);
    // A static base is never moved by the step, so its broad-phase boxes are
    // brought up to date here.
    if (!base->GetWorld()->IsLocked())
        base->SetTransform(base->GetPosition(), base->GetAngle());
}

} // namespace

float GetArmAngle(float distance)
{
    // The clamp keeps asin's argument in [-1, 1]: a distance of 0.01 gives angle 0, and about
    // 0.753 or more gives a right angle.
    const float e = std::min(std::max((distance + kArmOffset - kArmFolded) * kArmScale, -1.0f), 1.0f);
    return std::asin(e);
}

Vec2 GetSpringForce(const Vec2& d, const Vec2& v)
{
    const float length = Length(d);
    // A near-zero distance falls back to the +x direction instead of dividing by zero.
    const Vec2 u = length > kEpsilon ? d / length : Vec2{1.0f, 0.0f};
    // A distance shorter than SpringRestLength gives a force along d, pushing the fist away from
    // the hinge; the damping opposes the fist's velocity on each axis.
    return u * ((SpringRestLength - length) * SpringStiffness) + Vec2{-SpringDamping * v.x, -SpringDamping * v.y};
}

void CreatePhysics(BoxingGlove& glove, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const bool simulation = mode == PhysicsMode::Simulation;
    const float sigma = object.scale.x;
    const float a = object.angle;

    b2BodyDef baseDef;
    baseDef.type = simulation ? b2_staticBody : b2_dynamicBody;
    baseDef.position.Set(object.pos.x, object.pos.y);
    baseDef.angle = a;
    // Both bodies keep the object's address as user data, so the PhysicsObject must not move while
    // they exist.
    baseDef.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* base = world.CreateBody(&baseDef);
    PhysicsObjectUtils::AddBody(object, base);

    const b2Filter plate = WithSelection(CollisionFilters::Static, kGloveGroup);
    b2CircleShape trigger;
    trigger.m_radius = 0.05f;
    // The trigger sits above the base on the mirrored side; only its x is scaled by sigma.
    trigger.m_p.Set(-0.2f * sigma, 0.22813f);
    glove.triggerFixture =
        AddFixture(base, trigger, 0.6f, 0.0f, 0.0f, 1, WithSelection(CollisionFilters::Static, kTriggerGroup));
    AddBaseBox(base, 0.049951f, 0.20813f, b2Vec2(-0.2f * sigma, 0.01f), plate);
    AddBaseBox(base, 0.1f, 0.1f, b2Vec2(0.0f, 0.0f), plate);
    // Set-up alone gets the topping fixture and a larger selection box; in the simulation the
    // second plate is the last fixture added to the base.
    if (!simulation)
    {
        b2PolygonShape topping;
        topping.SetAsBox(0.18f, 0.18f, b2Vec2(-0.06f * sigma, 0.0f), 0.0f);
        AddFixture(base, topping, 0.2f, 0.0f, 50.0f, 0, CollisionFilters::Topping);
        AddBaseBox(base, 0.083252f, 0.249756f, b2Vec2(-0.2f * sigma, 0.05f), CollisionFilters::Selection);
    }

    // The fist starts at its offset from the base, turned with the item and mirrored on x.
    const Vec2 fistPos = object.pos + Rotate(a, Vec2{kFistX * sigma, kFistY});
    b2BodyDef fistDef;
    fistDef.type = b2_dynamicBody;
    fistDef.position.Set(fistPos.x, fistPos.y);
    fistDef.angle = a;
    fistDef.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* fist = world.CreateBody(&fistDef);
    PhysicsObjectUtils::AddBody(object, fist);

    // The ball keeps the Dynamic group so it can hit the base, while the wrist joins the glove
    // group and passes through the plates.
    const b2Filter fistFilter = WithSelection(CollisionFilters::Dynamic, CollisionFilters::Dynamic.groupIndex);
    b2CircleShape ball;
    ball.m_radius = 0.1f;
    AddFixture(fist, ball, 0.7f, 0.3f, 0.01f, 1, fistFilter);
    b2PolygonShape wrist;
    wrist.SetAsBox(0.06f, 0.05f, b2Vec2(-0.13f * sigma, 0.0f), 0.0f);
    AddFixture(fist, wrist, 0.7f, 0.3f, 0.01f, 1, WithSelection(CollisionFilters::Dynamic, kGloveGroup));
    // Set after the fixtures so that their density does not replace the fixed mass.
    b2MassData mass;
    mass.mass = kFistMass;
    mass.center.SetZero();
    mass.I = kFistInertia;
    fist->SetMassData(&mass);

    // Cleared in set-up, so HandleCollision has no joint to release there.
    glove.slideJoint = nullptr;
    if (simulation)
    {
        // The slide axis points along the mirrored x and slopes slightly down.
        const Vec2 axis = Rotate(a, Vec2{sigma, kSlideSlope});
        b2PrismaticJointDef def;
        def.Initialize(base, fist, base->GetWorldCenter(), b2Vec2(axis.x, axis.y));
        def.enableLimit = false;
        // A motor at zero speed with BrakeMaxForce holds the fist in place until the trigger turns
        // it off.
        def.enableMotor = true;
        def.motorSpeed = 0.0f;
        def.maxMotorForce = BrakeMaxForce;
        def.collideConnected = false;
        glove.slideJoint = static_cast<b2PrismaticJoint*>(world.CreateJoint(&def));
    }

    // Shapes the arm once at creation, before any Update.
    UpdateArm(glove, object);
}

void HandleCollision(BoxingGlove& glove, const PhysicsObject& gloveObject, const PhysicsObject& otherObject,
                     int otherBodyIndex, float approachSpeed, ActionQueue& actions)
{
    // A glove fires only once; later hits are ignored.
    if (glove.triggered != 0)
        return;
    if (otherBodyIndex < 0 || otherBodyIndex >= otherObject.bodyCount)
        return;
    // The momentum is the approach speed times the other body's mass; the body index is checked
    // first so an unknown body cannot be read.
    const float momentum = std::fabs(approachSpeed * otherObject.bodies[otherBodyIndex]->GetMass());
    // Negated so that a NaN momentum does not fire the glove.
    if (!(momentum >= TriggerMomentum))
        return;

    glove.triggered = 1;
    if (glove.slideJoint != nullptr)
        glove.slideJoint->EnableMotor(false);
    // The trigger stops colliding, so it reports no more contacts.
    if (glove.triggerFixture != nullptr)
        glove.triggerFixture->SetFilterData(CollisionFilters::NonCollidable);
    glove.buttonAnimation.Start(ButtonUp, ButtonDown, ButtonPressTime);

    Action sound(ActionType::PlaySound);
    sound.point = gloveObject.pos;
    sound.p0.i = AudioId::BoxingGloveTriggered;
    sound.p1.f = TriggeredVolume;
    ActionQueueUtils::Add(actions, sound);
}

void Update(float dt, BoxingGlove* items, int count, PhysicsObjectCollection& objects)
{
    for (int k = 0; k < count; ++k)
    {
        BoxingGlove& glove = items[k];
        // Armed gloves neither animate nor push.
        if (glove.triggered == 0)
            continue;
        ZO_ASSERT(glove.objectIndex >= 0 && glove.objectIndex < objects.count);
        const PhysicsObject& object = objects.objects[glove.objectIndex];
        // The button animation advances even when the object has no bodies.
        glove.buttonAnimation.Update(dt);
        // An object taken out of the world has nothing to push.
        if (object.bodyCount < 2)
            continue;
        b2Body* base = object.bodies[0];
        b2Body* fist = object.bodies[1];
        // The hinge is mirrored with scale.x and turned with the item, so the spring measures from
        // the same point in both orientations.
        const Vec2 hinge = Rotate(object.angle, Vec2{kHingeX * object.scale.x, 0.0f});
        const Vec2 d = BodyPos(fist) - BodyPos(base) - hinge;
        // Only a dynamic fist is pushed; it is woken so that a sleeping fist still moves.
        if (fist->GetType() == b2_dynamicBody)
        {
            fist->SetAwake(true);
            const b2Vec2 v = fist->GetLinearVelocity();
            const Vec2 f = GetSpringForce(d, Vec2{v.x, v.y});
            fist->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
        }
        UpdateArm(glove, object);
    }
}

void HandleCollisionSounds(const BoxingGlove& glove, const PhysicsObject& object, int bodyIndex, float impactSpeed,
                           ActionQueue& actions)
{
    // Only the fist (body 1) of a fired glove makes this sound, and only when both the impact and
    // the fist's own speed exceed HitSpeed.
    if (bodyIndex != 1 || !(impactSpeed > HitSpeed) || glove.triggered != 1 || object.bodyCount < 2)
        return;
    const b2Vec2 v = object.bodies[1]->GetLinearVelocity();
    if (!(v.Length() > HitSpeed))
        return;
    Action sound(ActionType::PlaySound, object.itemHandle);
    sound.point = object.pos;
    sound.p0.i = AudioId::BoxingGloveHit;
    // The volume grows with the impact and is clamped to [0.1, 1]: 3.5 gives 0.5, and 14 gives 1.
    sound.p1.f = std::min(std::max(impactSpeed / 7.0f, 0.1f), 1.0f);
    ActionQueueUtils::Add(actions, sound);
}

} // namespace BoxingGloveUtils

} // namespace gw
