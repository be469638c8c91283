/*
 * Builds the spring's bodies and drives its stiffness during the run. CreatePhysics adds the coil,
 * bottom plate and top plate in that order. In the simulation it also joins the plates with a
 * limited slide and a soft distance joint. Once per step, Update hands each record to
 * UpdateSpring. UpdateSpring reads the plates' separation and relative velocity and sets the
 * record's frequency: raised while a compressed spring reopens, reset once it is back at length.
 * It then rebuilds the joint's stiffness from the record, so mass changes count, and reshapes and
 * moves the coil to span the plates.
 */
#include "Simulation/Items/SpringUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstdint>

namespace gw
{

namespace SpringUtils
{

namespace
{

// Body indices follow the order of the AddBody calls in CreatePhysics.
constexpr int CoilBody = 0;
constexpr int BottomPlate = 1;
constexpr int TopPlate = 2;

constexpr float kCoilFriction = 1.0f;
constexpr float kCoilDensity = 0.5f;
constexpr float kPlateFriction = 0.6f;
constexpr float kPlateDensity = 10.0f;
// Plates move apart faster than this (along their offset) when opening.
constexpr double kOpeningSpeed = 0.0001;
// A spring below this frequency is relaxed and may stiffen.
constexpr double kRelaxedBelow = MinFrequency + 0.1;
// The coil's half-height never falls below this, so that its box stays a
// valid polygon however small the spring or however far it is compressed.
constexpr float kMinCoilHalfHeight = 0.005f;

// A box centred on the body's origin, with no bounce; `tag` goes into the fixture's user data.
b2Fixture* AddBox(b2Body* body, float hx, float hy, float friction, float density, uintptr_t tag,
                  const b2Filter& filter)
{
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    b2FixtureDef def;
    def.shape = &box;
    def.friction = friction;
    def.restitution = 0.0f;
    def.density = density;
    def.userData.pointer = tag;
    def.filter = filter;
    return body->CreateFixture(&def);
}

// Each body starts at the object's angle, points back to the object through its user data, and is
// registered with it.
b2Body* AddBody(PhysicsObject& object, b2World& world, b2BodyType type, const Vec2& pos)
{
    b2BodyDef def;
    def.type = type;
    def.position.Set(pos.x, pos.y);
    def.angle = object.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    PhysicsObjectUtils::AddBody(object, body);
    return body;
}

// Silent as soon as any one body has fallen below SilentBelowY. The volume is twice the
// compression share, capped at MaxVolume: k = 0.25 gives 0.5, and k = 0.7 gives 1.0.
void PlaySpringSound(const PhysicsObject& object, float k, ActionQueue& actions)
{
    for (int i = 0; i < object.bodyCount; ++i)
        if (object.bodies[i]->GetPosition().y < SilentBelowY)
            return;
    Action sound(ActionType::PlaySound);
    sound.point = object.pos;
    sound.p0.i = AudioId::Spring;
    sound.p1.f = 2.0f * k < MaxVolume ? 2.0f * k : MaxVolume;
    ActionQueueUtils::Add(actions, sound);
}

void UpdateSpring(Spring& spring, PhysicsObject& object, ActionQueue& actions)
{
    // Guards against a spring whose bodies are gone; a set-up spring has its three bodies but no
    // distance joint, so it stops at the next check.
    if (object.bodyCount < 3)
        return;
    b2DistanceJoint* joint = GetSpringJoint(object);
    if (joint == nullptr)
        return;
    b2Body* bottom = object.bodies[BottomPlate];
    b2Body* top = object.bodies[TopPlate];
    const b2Vec2 p1 = bottom->GetTransform().p;
    const b2Vec2 p2 = top->GetTransform().p;
    const b2Vec2 delta = p2 - p1;
    const float length = delta.Length();
    const float rest = joint->GetLength();

    const b2Vec2 dv = top->GetLinearVelocity() - bottom->GetLinearVelocity();
    // The dot product of relative velocity and separation is positive while the plates move apart;
    // it grows with the separation as well as with the speed.
    const double opening = static_cast<double>(dv.x) * delta.x + static_cast<double>(dv.y) * delta.y;
    // The frequency test lets only a relaxed spring stiffen. Once stiffened it keeps its frequency
    // for the rest of the extension, and the sound plays once per stroke.
    if (length < rest - MinCompression && opening > kOpeningSpeed &&
        static_cast<double>(spring.frequency) < kRelaxedBelow)
    {
        // The compression as a share of the travel; the limit lets the plates
        // pass it by a slop, which must not push the spring past its maximum.
        const float k = (rest - length) / Travel;
        // Example: rest 0.5, length 0.46 gives k = 0.04 / 0.16 = 0.25, so the frequency is 12 + 78
        // × 0.25 = 31.5 Hz.
        spring.frequency = std::min(MinFrequency + (MaxFrequency - MinFrequency) * k, MaxFrequency);
        spring.dampingRatio = StiffDampingRatio;
        PlaySpringSound(object, k, actions);
    }
    else if (length >= rest)
    {
        // Back at or beyond its rest length the spring relaxes. Between the two cases, the record
        // keeps whatever it had.
        spring.frequency = MinFrequency;
        spring.dampingRatio = RestDampingRatio;
    }
    // Runs every step, not only on change, because the stiffness depends on the plates' current
    // masses.
    SetJointFrequency(*joint, spring.frequency, spring.dampingRatio);

    // The coil stretches between the plates. Reshaping a fixture leaves its
    // broad-phase proxy as it was, so the coil is moved after it.
    b2Body* coil = object.bodies[CoilBody];
    b2Fixture* last = coil->GetFixtureList();  // fixtures are listed newest first
    if (last != nullptr && last->GetType() == b2Shape::e_polygon)
    {
        // Example: plates 0.3 apart give a half-height of (0.3 − 0.06) × 0.5 = 0.12.
        const float halfHeight = std::max((length - CoilMargin) * 0.5f, kMinCoilHalfHeight);
        // In the simulation the newest fixture is the 0.5 × s box, because the selection box is
        // only added in set-up.
        static_cast<b2PolygonShape*>(last->GetShape())->SetAsBox(0.6f * object.size, halfHeight);
    }
    // Centres the coil between the plate origins at the bottom plate's angle; in the simulation
    // the coil is kinematic, so this places it directly.
    coil->SetTransform(p1 + 0.5f * delta, bottom->GetAngle());
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const bool simulation = mode == PhysicsMode::Simulation;
    const float s = object.size;

    // Kinematic in the simulation, so the plates drive it and the coil has no mass; dynamic in
    // set-up.
    b2Body* coil = AddBody(object, world, simulation ? b2_kinematicBody : b2_dynamicBody, object.pos);
    b2Filter plateFilter = CollisionFilters::Dynamic;
    plateFilter.categoryBits |= CollisionFilters::SelectionBit;
    // A flat sliver that can also be selected.
    AddBox(coil, 0.6f * s, 0.001f, kCoilFriction, kCoilDensity, 1, plateFilter);
    AddBox(coil, 0.6f * s, 0.5f * s, kCoilFriction, kCoilDensity, 2, CollisionFilters::Dynamic);
    if (!simulation)
        AddBox(coil, 0.8f * s, 1.3f * s, kCoilFriction, kCoilDensity, 1, CollisionFilters::Selection);

    // Each plate sits s − PlateInset from the centre along the rotated up axis; for s = 0.5 that
    // is 0.493.
    const Vec2 offset = Rotate(object.angle, Vec2{0.0f, s - PlateInset});
    b2Body* bottom = AddBody(object, world, b2_dynamicBody, Vec2{object.pos.x - offset.x, object.pos.y - offset.y});
    b2Body* top = AddBody(object, world, b2_dynamicBody, Vec2{object.pos.x + offset.x, object.pos.y + offset.y});
    for (b2Body* plate : {bottom, top})
        AddBox(plate, 0.9f * s, PlateHalfThickness, kPlateFriction, kPlateDensity, 1, CollisionFilters::Dynamic);
    // Set-up gets no joints, so GetSpringJoint returns null there and Update leaves the spring
    // alone.
    if (!simulation)
        return;

    const Vec2 axis = Rotate(object.angle, Vec2{0.0f, 1.0f});
    b2PrismaticJointDef slide;
    // The slide runs along the spring's up axis, through the bottom plate's centre.
    slide.Initialize(bottom, top, bottom->GetWorldCenter(), b2Vec2(axis.x, axis.y));
    slide.enableLimit = true;
    slide.lowerTranslation = -Travel;
    slide.upperTranslation = Travel;
    slide.enableMotor = false;
    slide.collideConnected = true;
    world.CreateJoint(&slide);

    // Two-sided and soft: filled by hand, its Initialize would make it rigid.
    b2DistanceJointDef def;
    def.bodyA = bottom;
    def.bodyB = top;
    def.localAnchorA = bottom->GetLocalCenter();
    def.localAnchorB = top->GetLocalCenter();
    // The rest length is the starting separation, 2 × (s − PlateInset), which is 0.986 for s =
    // 0.5.
    def.length = b2Distance(bottom->GetWorldCenter(), top->GetWorldCenter());
    def.minLength = 0.0f;
    def.maxLength = 1.0e4f;
    def.collideConnected = true;
    // The joint starts at MinFrequency and RestDampingRatio, the same values SetInitialState gives
    // the record.
    b2LinearStiffness(def.stiffness, def.damping, MinFrequency, RestDampingRatio, bottom, top);
    world.CreateJoint(&def);
}

b2DistanceJoint* GetSpringJoint(const PhysicsObject& object)
{
    if (object.bodyCount < 3)
        return nullptr;
    const b2Body* top = object.bodies[TopPlate];
    // Skips the prismatic slide by type: only the distance joint to the top plate is returned.
    for (b2JointEdge* edge = object.bodies[BottomPlate]->GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->other == top && edge->joint->GetType() == e_distanceJoint)
            return static_cast<b2DistanceJoint*>(edge->joint);
    return nullptr;
}

void SetJointFrequency(b2DistanceJoint& joint, float frequency, float dampingRatio)
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    // b2LinearStiffness derives both values from the two bodies' masses.
    b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
    joint.SetStiffness(stiffness);
    joint.SetDamping(damping);
}

void Update(float /*dt*/, Spring* items, int count, PhysicsObjectCollection& objects, ActionQueue& actions)
{
    for (int k = 0; k < count; ++k)
    {
        Spring& spring = items[k];
        // Each record must point at an existing physics object.
        ZO_ASSERT(spring.objectIndex >= 0 && spring.objectIndex < objects.count);
        UpdateSpring(spring, objects.objects[spring.objectIndex], actions);
    }
}

// Matches the values the distance joint is created with.
void SetInitialState(Spring& spring)
{
    spring.frequency = MinFrequency;
    spring.dampingRatio = RestDampingRatio;
}

} // namespace SpringUtils

} // namespace gw
