/*
 * Builds a piggy bank's physics and, when it breaks, replaces it with debris. The pig is made
 * non-colliding and stops being followed. A shell and three coins are appended to the same object
 * as Debris bodies at its position, and the coins get an upward force scaled by the hit's impulse.
 * A sound action is then queued. Update reads nothing that Break writes: it counts breakTime from
 * the object's Broken state flag alone.
 */
#include "Simulation/Items/PiggyBankUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstdint>

namespace gw
{

namespace PiggyBankUtils
{

namespace
{

constexpr float kFriction = 0.6f;
constexpr float kDensity = 1.0f;
constexpr float kMass = 1.0f;
constexpr float kInertia = 0.001f;

constexpr float kShellHalfWidth = 0.5f;
constexpr float kShellHalfHeight = 0.2f;

// The coins' throw directions, left-upwards, upwards, right-upwards.
const Vec2 kCoinDirections[3] = {Vec2{-1.0f, 1.0f}, Vec2{0.1f, 2.0f}, Vec2{0.8f, 1.3f}};

// The impulse length at which the throw factor grows by one.
constexpr float kImpactPerFactor = 9.0f;

// Every pig fixture, intact or debris, has this friction and density and no bounce. The density
// only shapes the debris masses, because the intact body's mass data is overwritten after its
// fixtures are added.
void AddFixture(b2Body* body, const b2Shape& shape, const b2Filter& filter)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = kFriction;
    def.restitution = 0.0f;
    def.density = kDensity;
    def.userData.pointer = 1;
    def.filter = filter;
    body->CreateFixture(&def);
}

// Appends one dynamic, unturned body at the object's current position to the object. Its user data
// points back at the object, and it gets a single Debris-filtered fixture of the given shape.
b2Body* AddDebrisBody(PhysicsObject& object, b2World& world, const b2Shape& shape)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(object.pos.x, object.pos.y);
    def.angle = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    PhysicsObjectUtils::AddBody(object, body);
    AddFixture(body, shape, CollisionFilters::Debris);
    return body;
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum /*mode*/)
{
    b2Body* body = ShapeBuilder::CreateBody(object, world, b2_dynamicBody);

    const float s = object.size;
    // scale.x multiplies the x offsets of both boxes, so a negative scale mirrors them: with
    // scale.x -1 the belly moves to +0.02 and the feet to -0.02.
    const float sigma = object.scale.x;
    b2Filter filter = CollisionFilters::Dynamic;
    filter.categoryBits |= CollisionFilters::SelectionBit;

    b2PolygonShape belly;
    belly.SetAsBox(0.9f * s, 0.6f * s, b2Vec2(-0.02f * sigma, 0.02f), 0.0f);
    AddFixture(body, belly, filter);
    b2PolygonShape feet;
    feet.SetAsBox(0.6f * s, 0.1f * s, b2Vec2(0.02f * sigma, -0.09f), 0.0f);
    AddFixture(body, feet, filter);

    // This is set after the fixtures, because adding a fixture with density recomputes the mass
    // from the shapes and would replace these fixed values.
    b2MassData mass;
    mass.mass = kMass;
    mass.center.SetZero();
    mass.I = kInertia;
    body->SetMassData(&mass);
}

float GetThrowFactor(float impactLength)
{
    // With an impulse of length 9 the ratio is 1, giving 3. Length 27 gives 3, clamped to 2,
    // giving 4. Zero or a negative length gives 2.
    return std::min(std::max(impactLength / kImpactPerFactor, 0.0f), 2.0f) + 2.0f;
}

void Break(PiggyBank& /*piggy*/, PhysicsObject& object, const Vec2& impact, ActionQueue& actions)
{
    // An object taken out of the world has nothing to shatter.
    if (object.bodyCount == 0)
        return;
    b2World& world = *object.bodies[0]->GetWorld();

    // The object stops taking its pose from its bodies and loses its rotation. The debris bodies
    // below are all created unturned at object.pos to match.
    object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::FollowsPhysics);
    object.angle = 0.0f;
    PhysicsObjectUtils::SetNonCollidable(object);

    // The shell, then the three coins; the object has room for them (five
    // bodies of sixteen).
    ZO_ASSERT(object.bodyCount + 4 <= PhysicsObject::MaxBodies);
    // The shell scales with size: size 0.4 gives half-extents 0.2 by 0.08. The coin triangle below
    // is 0.2 wide and 0.15 tall whatever the size.
    const float s = object.size;
    b2PolygonShape shell;
    shell.SetAsBox(kShellHalfWidth * s, kShellHalfHeight * s);
    AddDebrisBody(object, world, shell);

    // k is computed once and shared by all three coins. An impulse of length 18 gives 4, so the
    // upward coin gets a force of (0.4, 8.0).
    const float k = GetThrowFactor(Length(impact));
    b2PolygonShape coin;
    const b2Vec2 corners[3] = {b2Vec2(0.0f, -0.075f), b2Vec2(0.1f, 0.075f), b2Vec2(-0.1f, 0.075f)};
    coin.Set(corners, 3);
    for (const Vec2& c : kCoinDirections)
    {
        b2Body* body = AddDebrisBody(object, world, coin);
        if (body->GetType() == b2_dynamicBody)
        {
            body->SetAwake(true);
            // The force is applied once, at the body's centre, so it acts for a single step and
            // gives no spin. The coin is woken first so that this step does not skip it.
            body->ApplyForce(b2Vec2(c.x * k, c.y * k), body->GetPosition(), true);
        }
    }

    // p0 carries the sound identifier and p1 the volume.
    Action sound(ActionType::PlaySound);
    sound.point = object.pos;
    sound.p0.i = AudioId::PiggyBankBreak1;
    sound.p1.f = BreakVolume;
    ActionQueueUtils::Add(actions, sound);
}

// Each item finds its object through objectIndex, which must index into objects.
void Update(float dt, PiggyBank* items, int count, PhysicsObjectCollection& objects)
{
    for (int k = 0; k < count; ++k)
    {
        PiggyBank& piggy = items[k];
        ZO_ASSERT(piggy.objectIndex >= 0 && piggy.objectIndex < objects.count);
        const PhysicsObject& object = objects.objects[piggy.objectIndex];
        // The test is "not above" rather than "below", so a time equal to the limit still grows
        // once more. With dt 0.1 the time goes 0, 0.1, about 0.2, then about 0.3, and stops.
        if ((object.stateFlags & PhysicsObjectStateFlags::Broken) != 0 && !(piggy.breakTime > BreakTimeLimit))
            piggy.breakTime += dt;
    }
}

} // namespace PiggyBankUtils

} // namespace gw
