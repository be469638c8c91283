/*
 * Builds the bumper's body and runs its cycle of kicking and resting. Update runs once per step. A
 * resting bumper counts its timer down. A ready bumper walks its body's contacts and hands the
 * first touching, non-sensor contact with a known owner to HandleCollision, with the normal turned
 * to point away from the bumper. HandleCollision puts the bumper to rest first, so it kicks at
 * most once per rest. It then queues an impact sound and a force on the touched body. The Bumper
 * record's hitState and restTimer are the only state these share.
 */
#include "Simulation/Items/BumperUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <cmath>
#include <cstdint>

namespace gw
{

namespace BumperUtils
{

namespace
{

constexpr float kFriction = 0.2f;
constexpr float kRestitution = 0.4f;
constexpr float kDensity = 50.0f;
constexpr float kSimulationRadius = 0.95f;
constexpr float kSetupRadius = 1.1f;

// Looks only at body 0's contact list and returns after the first contact it passes on, so one
// step kicks at most one item even when several touch.
void KickFirstTouching(Bumper& bumper, const PhysicsObject& object, ActionQueue& actions)
{
    if (object.bodyCount < 1)
        return;
    b2Body* body = object.bodies[0];
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        // Contacts that are not touching, or that involve a sensor fixture on either side, are
        // skipped.
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
            continue;
        const PhysicsObject* other = GetPhysicsObject(edge->other);
        if (other == nullptr)
            continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The manifold's normal points from fixture A to fixture B.
        b2Vec2 n = manifold.normal;
        // When the bumper is fixture B, the normal is flipped so that it always points from the
        // bumper towards the other item.
        if (contact->GetFixtureA()->GetBody() != body)
            n = -n;
        HandleCollision(bumper, object, *other, PhysicsObjectUtils::GetBodyIndex(*other, edge->other), object.pos,
                        Vec2{n.x, n.y}, actions);
        return;
    }
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const bool simulation = mode == PhysicsMode::Simulation;
    // In the simulation the body is static, so kicks and impacts never move the bumper.
    b2Body* body = ShapeBuilder::CreateBody(object, world, simulation ? b2_staticBody : b2_dynamicBody);

    b2CircleShape circle;
    circle.m_radius = (simulation ? kSimulationRadius : kSetupRadius) * object.size;
    b2Filter filter = CollisionFilters::Dynamic;
    // Adding the selection bit to the category lets this one circle also serve for picking the
    // bumper.
    filter.categoryBits |= CollisionFilters::SelectionBit;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = kFriction;
    fixture.restitution = kRestitution;
    fixture.density = kDensity;
    fixture.userData.pointer = 1;
    fixture.filter = filter;
    body->CreateFixture(&fixture);
}

void HandleCollision(Bumper& bumper, const PhysicsObject& bumperObject, const PhysicsObject& otherObject,
                     int otherBodyIndex, const Vec2& /*point*/, const Vec2& normal, ActionQueue& actions)
{
    if (bumper.hitState == 1)
        return;
    // Resting starts before the sound and the kick are queued, so a second report in the same step
    // is ignored by the check above.
    bumper.hitState = 1;
    bumper.restTimer = RestTime;

    Action sound(ActionType::PlaySound);
    sound.point = bumperObject.pos;
    sound.p0.i = AudioId::BumperImpact;
    sound.p1.f = ImpactVolume;
    ActionQueueUtils::Add(actions, sound);

    // A body the object does not own (or an object without bodies) gets no
    // kick; the bumper rests all the same.
    if (otherBodyIndex < 0 || otherBodyIndex >= otherObject.bodyCount)
        return;
    const float m = PhysicsObjectUtils::GetMass(otherObject);
    // The force grows with the base-2 log of the mass plus one: m = 1 gives 300, m = 3 gives 600,
    // and m = 0 gives no push.
    const float strength = KickForce * std::log(m + 1.0f) / std::log(2.0f);
    // The force is applied at the touched body's origin, and p2 carries which of the object's
    // bodies receives it.
    const b2Vec2 at = otherObject.bodies[otherBodyIndex]->GetPosition();
    Action kick(ActionType::ForceToItem, otherObject.itemHandle);
    kick.p0.f = normal.x * strength;
    kick.p1.f = normal.y * strength;
    kick.p2.i = otherBodyIndex;
    kick.point = Vec2{at.x, at.y};
    ActionQueueUtils::Add(actions, kick);
}

void Update(float dt, Bumper* items, int count, const PhysicsObjectCollection& objects, ActionQueue& actions)
{
    for (int k = 0; k < count; ++k)
    {
        Bumper& bumper = items[k];
        ZO_ASSERT(bumper.objectIndex >= 0 && bumper.objectIndex < objects.count);
        if (bumper.hitState == 1)
        {
            bumper.restTimer -= dt;
            // With RestTime 0.18 and dt = 1/60, the timer first reaches zero or below on the 11th
            // step.
            if (bumper.restTimer <= 0.0f)
            {
                bumper.hitState = 0;
                // Clearing the negative remainder keeps the next rest exactly RestTime long.
                bumper.restTimer = 0.0f;
            }
            // The step in which the rest ends does not kick; a still-touching item is kicked on
            // the following step.
            continue;
        }
        KickFirstTouching(bumper, objects.objects[bumper.objectIndex], actions);
    }
}

} // namespace BumperUtils

} // namespace gw
