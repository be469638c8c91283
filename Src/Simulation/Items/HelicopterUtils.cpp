/*
 * Builds the helicopter's body and flies it. CreatePhysics keeps pointers to the two rotor
 * fixtures; TurnOn and TurnOff move them in and out of BladeGroup, and HandleCollision uses them
 * to tell a rotor hit from any other. Update runs before the physics step: it applies lift and
 * tilt-correcting torque to switched-on helicopters through Fly, and advances every helicopter's
 * rotor spin through Spin, so rotors wind down after switching off. Rotor hits do not touch bodies
 * directly but queue ForceToItem actions for both items.
 */
#include "Simulation/Items/HelicopterUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Action.h"
#include "Simulation/Items/ItemSound.h"
#include "Simulation/Items/RadioControllerUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace HelicopterUtils
{

namespace
{

using namespace ShapeBuilder;

constexpr float kDegree = b2_pi / 180.0f;
constexpr float kUpperLean = 50.0f * kDegree;
constexpr float kRearTarget = -10.0f * kDegree;
constexpr float kFrontLimit = 60.0f * kDegree;
constexpr float kRearLimit = -60.0f * kDegree;
constexpr float kTwoPi = 2.0f * b2_pi;

void SetRotorGroup(Helicopter& helicopter, const PhysicsObject& object, int16_t group)
{
    // Without bodies (removed during the step) the fixtures are gone too.
    if (object.bodyCount < 1)
        return;
    // A negative group in a Box2D filter keeps fixtures that share it from colliding with each
    // other; null entries are skipped.
    for (b2Fixture* rotor : {helicopter.mainRotorFixture, helicopter.tailRotorFixture})
        if (rotor != nullptr)
            rotor->SetFilterData(WithGroup(CollisionFilters::Dynamic, group));
}

void PushItem(Handle item, int bodyIndex, const Vec2& point, const Vec2& force, ActionQueue& actions)
{
    Action action(ActionType::ForceToItem, item);
    action.point = point;
    action.p0.f = force.x;
    action.p1.f = force.y;
    action.p2.i = bodyIndex;
    ActionQueueUtils::Add(actions, action);
}

void Spin(Helicopter& h, float dt)
{
    if (h.on)
    {
        // Switched on, the main rotor reaches 15 from rest in 1.5 s and the tail rotor reaches 100
        // in about 1.7 s. Switched off, the tail winds down at a third of its spin-up rate.
        h.mainSpin = std::min(h.mainSpin + 10.0f * dt, 15.0f);
        h.mainRotorAngle += h.mainSpin * dt;
        h.tailSpin = std::min(h.tailSpin + 60.0f * dt, 100.0f);
        h.tailRotorAngle += h.tailSpin * dt;
    }
    else
    {
        h.mainSpin = std::max(0.0f, h.mainSpin - 10.0f * dt);
        h.mainRotorAngle += h.mainSpin * dt;
        h.tailSpin = std::max(0.0f, h.tailSpin - 20.0f * dt);
        h.tailRotorAngle += h.tailSpin * dt;
    }
}

void Fly(Helicopter& h, b2Body& body, float d, float dt)
{
    // theta is the tilt seen unmirrored: multiplying by d makes a mirrored helicopter use the same
    // bands.
    const float theta = WrapTilt(d * body.GetAngle());
    // A body whose pose has blown up gets no force that would spread it.
    if (!std::isfinite(theta))
        return;
    const float vy = body.GetLinearVelocity().y;
    const float w = body.GetAngularVelocity() * d;

    float front = 10.0f * kDegree;
    // While not climbing, thrust grows and the allowed forward tilt widens from 10 to 55 degrees.
    if (vy < ClimbSpeed)
    {
        h.thrust = std::min(std::max(h.thrust + ThrustGrowth * dt, MinThrust), MaxThrust);
        front = 1.1f * kUpperLean;
    }

    float torque = 0.0f;
    if (theta >= kRearLimit && theta < kRearTarget)
    {
        // k is 1 when the body already turns back (w > 0) and otherwise grows with the wrong-way
        // turn. For theta = -20 degrees and w = 0, k = 10 and the torque is 100 x 0.1745 x 10 x d
        // x dt, about 2.9 d at dt = 1/60.
        const float k = w > 0.0f ? 1.0f : 10.0f * (1.0f - w);
        torque += 100.0f * d * dt * (kRearTarget - theta) * k;
    }
    else if (theta > front && theta <= kFrontLimit)
    {
        const float k = w >= 0.0f ? 10.0f * (w + 1.0f) : 1.0f;
        torque += -100.0f * d * dt * (theta - front) * k;
    }
    if (vy >= LeanSpeed && theta <= kUpperLean)
        torque += 0.8f * d * dt;

    // d * theta is the body's wrapped angle, so the thrust points along the body's own up axis in
    // world space.
    const Vec2 lift = Rotate(d * theta, Vec2{0.0f, h.thrust});
    body.ApplyTorque(torque, true);
    body.ApplyForceToCenter(b2Vec2(lift.x, lift.y), true);
}

} // namespace

float HalfHeight(float size)
{
    // For size 2 the half height is 0.5.
    return 0.25f * size;
}

void CreatePhysics(Helicopter& helicopter, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    // d, the mirror sign, flips every part's x offset, so a mirrored helicopter is built as the
    // reflection.
    const float d = object.scale.x < 0.0f ? -1.0f : 1.0f;
    const float sd = s * d;
    const float H = HalfHeight(s);

    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    const b2Filter filter = CollisionFilters::Dynamic;
    AddBox(body, 0.65f * s, H, Values(0.6f, 0.4f, 150.0f, 0, filter), b2Vec2(-0.4f * sd, 0.0f));
    AddBox(body, 0.32f * s, 0.3f * H, Values(0.6f, 0.4f, 5.0f, 0, filter), b2Vec2(0.57f * sd, 0.28f * H));
    helicopter.tailRotorFixture =
        AddBox(body, 0.12f * s, 1.2f * H, Values(0.6f, 0.4f, 5.0f, 0, filter), b2Vec2(sd, 0.4f * H));
    AddBox(body, 0.53f * s, 0.4f * H, Values(1.0f, 0.4f, 0.0f, 0, filter), b2Vec2(-0.43f * sd, -1.4f * H));
    helicopter.mainRotorFixture =
        AddBox(body, 1.1f * s, Dbl(0.2, H), Values(0.1f, 0.4f, 0.0f, 0, filter),
               b2Vec2(static_cast<float>(-0.36 * static_cast<double>(s) * d), 1.9f * H));
    if (mode == PhysicsMode::Setup)
        AddBox(body, 1.2f * s, 2.0f * H, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));

    if (helicopter.needsController)
        RadioControllerUtils::AddCarriedController(object, world, Dbl(0.8, H));
}

void SetInitialState(Helicopter& helicopter, bool fromTray)
{
    helicopter.needsController = fromTray;
}

void TurnOn(Helicopter& helicopter, PhysicsObject& object)
{
    helicopter.on = true;
    SetRotorGroup(helicopter, object, BladeGroup);
}

void TurnOff(Helicopter& helicopter, PhysicsObject& object)
{
    helicopter.on = false;
    SetRotorGroup(helicopter, object, 0);
}

void HandleCollision(Helicopter& helicopter, const PhysicsObject& helicopterObject, b2Fixture& fixture,
                     const PhysicsObject& otherObject, int otherBodyIndex, const Vec2& point, const Vec2& normal,
                     ActionQueue& actions)
{
    if (!helicopter.on || (&fixture != helicopter.mainRotorFixture && &fixture != helicopter.tailRotorFixture))
        return;
    // Box2D gives a static body mass 0; such targets, and a non-number, count as MassWhenNone.
    float mo = PhysicsObjectUtils::GetMass(otherObject);
    if (!(mo > 0.0f))
        mo = MassWhenNone;
    const float mh = PhysicsObjectUtils::GetMass(helicopterObject);
    // RotorPush is split by the other item's share of the combined mass. At masses of 100 and 100
    // each gets 40; a 1 kg item hit by a 100 kg helicopter gets about 79.2, and the helicopter
    // about 0.8.
    PushItem(otherObject.itemHandle, otherBodyIndex, point, normal * (RotorPush * mh / (mh + mo)), actions);
    PushItem(helicopterObject.itemHandle, 0, point, -normal * (RotorPush * mo / (mh + mo)), actions);
    QueueItemSound(actions, helicopterObject.itemHandle, helicopterObject.pos, AudioId::HelicopterBladesImpact,
                   BladesVolume);
}

float WrapTilt(float angle)
{
    // A non-finite angle is passed through so that Fly can detect it and skip the step.
    if (!std::isfinite(angle))
        return angle;
    // A few turns are taken one by one; a level may hold angles of a
    // million radians, whose whole turns are removed at once.
    if (std::fabs(angle) > 4.0f * kTwoPi)
    {
        const double turn = static_cast<double>(kTwoPi);
        const double whole = std::trunc(static_cast<double>(angle) / turn);
        angle = static_cast<float>(static_cast<double>(angle) - whole * turn);
    }
    // For example, 7 becomes about 0.717, while exactly 2 pi is left as it is.
    while (angle < -kTwoPi)
        angle += kTwoPi;
    while (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

void Update(float dt, Helicopter* items, int count, PhysicsObjectCollection& objects, HandleManager& /*handles*/,
            ActionQueue& /*actions*/)
{
    for (int i = 0; i < count; ++i)
    {
        Helicopter& h = items[i];
        if (h.on && h.objectIndex >= 0 && h.objectIndex < objects.count)
        {
            const PhysicsObject& object = objects.objects[h.objectIndex];
            // Only a dynamic body 0 gets flight forces; Spin below still runs for every
            // helicopter, on or off.
            if (object.bodyCount > 0 && object.bodies[0]->GetType() == b2_dynamicBody)
                Fly(h, *object.bodies[0], object.scale.x < 0.0f ? -1.0f : 1.0f, dt);
        }
        Spin(h, dt);
    }
}

void ManipulationEnded(Helicopter& helicopter, PhysicsObject& object, WorldState& world)
{
    // The controller's kind comes before the helicopter's: placing it moves
    // this record, which is written only as found again by its handle.
    const Vec2 fallback{object.pos.x - RadioControllerUtils::CarriedControllerDistance, object.pos.y - Dbl(0.8, HalfHeight(object.size))};
    RadioControllerUtils::PlaceCarriedController(helicopter, object, CarriedController, fallback, world);
}

} // namespace HelicopterUtils

} // namespace gw
