/*
 * Builds the doll as a ragdoll: one dynamic body per entry of the part table, then five limited
 * hinges from the torso to the head, arms and legs. Each part's place and turn are rotated by the
 * doll's angle and mirrored in x when scale.x is negative. The parts have fixed dimensions that
 * ignore object.size. The arm hinges carry a zero-speed motor with a tiny torque, which acts as
 * slight stiffness. Impact sounds are chosen by body index, so only some parts make a sound.
 */
#include "Simulation/Items/DollUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Items/ItemSound.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <algorithm>

namespace gw
{

namespace DollUtils
{

namespace
{

using namespace ShapeBuilder;

constexpr float kPi = b2_pi;

// One part: where it sits on the torso and how it is turned (both before
// mirroring), and its shape.
struct Part
{
    Vec2 local;
    float turn;        // added to the doll's angle, times the mirror sign
    bool circle;
    float halfWidth;   // or the radius
    float halfHeight;
    Vec2 centre;
};

// One hinge from the torso to a part.
struct Hinge
{
    int part;
    Vec2 anchor;  // torso-local, before mirroring
    float lower;
    float upper;
    bool motor;
};

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum /*mode*/)
{
    const float sigma = object.scale.x < 0.0f ? -1.0f : 1.0f;
    const float a = object.angle;
    const Part parts[BodyCount] = {
        {Vec2{0.0f, 0.0f}, 0.0f, false, 0.06f, 0.08f, Vec2{0.0f, -0.015f}},
        {Vec2{0.0f, 0.13f}, 0.0f, true, 0.07f, 0.0f, Vec2{0.0f, 0.0f}},
        {Vec2{-0.06f, 0.015f}, -kPi / 8.0f, false, 0.015f, 0.05f, Vec2{0.0f, 0.0f}},
        {Vec2{0.06f, 0.015f}, kPi / 6.0f, false, 0.015f, 0.05f, Vec2{0.0f, 0.0f}},
        {Vec2{-0.04f, -0.15f}, -0.1f * kPi, false, 0.025f, 0.07f, Vec2{0.0f, 0.0f}},
        {Vec2{0.05f, -0.15f}, 0.0f, false, 0.025f, 0.07f, Vec2{0.0f, 0.0f}},
    };
    // Every part carries the selection bit, so any limb can be used to pick up the doll.
    const FixtureValues values = Values(0.8f, 0.3f, 9.0f, 1, WithSelectionBit(CollisionFilters::Dynamic));

    b2Body* bodies[BodyCount] = {};
    for (int i = 0; i < BodyCount; ++i)
    {
        const Part& part = parts[i];
        // Mirroring negates only the local x: the entry at (-0.06, 0.015) lands at (0.06, 0.015)
        // before the rotation by a.
        const Vec2 at = object.pos + Rotate(a, Vec2{sigma * part.local.x, part.local.y});
        // The turn is mirrored too, so a part turned by -π/8 starts at a + π/8 in a mirrored doll.
        b2Body* body = CreateBodyAt(object, world, b2_dynamicBody, at, a + sigma * part.turn);
        body->SetAngularDamping(0.1f);
        if (part.circle)
            AddCircle(body, part.halfWidth, values);
        else
            AddBox(body, part.halfWidth, part.halfHeight, values, b2Vec2(part.centre.x, part.centre.y));
        bodies[i] = body;
    }

    // The shoulders' limits mirror with the doll.
    const float shoulderLower = sigma > 0.0f ? -kPi / 8.0f : -2.0f * kPi / 3.0f;
    // Mirrored, the shoulder range [-π/8, 2π/3] becomes [-2π/3, π/8], the negated and swapped
    // bounds.
    const float shoulderUpper = sigma > 0.0f ? 2.0f * kPi / 3.0f : kPi / 8.0f;
    const Hinge hinges[] = {
        {Head, Vec2{0.0f, 0.09f}, -kPi / 4.0f, kPi / 4.0f, false},
        {FirstArm, Vec2{-0.04f, 0.04f}, shoulderLower, shoulderUpper, true},
        {SecondArm, Vec2{0.04f, 0.04f}, shoulderLower, shoulderUpper, true},
        {FirstLeg, Vec2{-0.04f, -0.05f}, -kPi / 4.0f, kPi / 4.0f, false},
        {SecondLeg, Vec2{0.05f, -0.05f}, -kPi / 4.0f, kPi / 4.0f, false},
    };
    for (const Hinge& hinge : hinges)
    {
        const Vec2 anchor = object.pos + Rotate(a, Vec2{sigma * hinge.anchor.x, hinge.anchor.y});
        b2RevoluteJointDef def;
        // The parts' start angles become the hinges' reference angles.
        def.Initialize(bodies[Torso], bodies[hinge.part], b2Vec2(anchor.x, anchor.y));
        def.enableLimit = true;
        def.lowerAngle = hinge.lower;
        def.upperAngle = hinge.upper;
        def.enableMotor = hinge.motor;
        def.motorSpeed = 0.0f;
        // A zero-speed motor with a torque of 0.001 only resists slow swinging, so the arms keep a
        // pose loosely; the other hinges swing freely within their limits.
        def.maxMotorTorque = hinge.motor ? 0.001f : 0.0f;
        // The torso and each hinged part do not collide with each other, so overlapping shapes at
        // a joint do not push apart.
        def.collideConnected = false;
        world.CreateJoint(&def);
    }
}

void HandleCollisionSounds(const PhysicsObject& object, int bodyIndex, float impactSpeed, ActionQueue& actions)
{
    switch (bodyIndex)
    {
    case Head:
    case FirstArm:
    case SecondLeg:
        // The volume is 0.2 × speed, clamped to [0.1, 1]: a speed of 2 gives 0.4, and 5 or more
        // gives 1.
        QueueItemSound(actions, object.itemHandle, object.pos, AudioId::DollImpact1,
                       Clamp(0.2f * impactSpeed, 0.1f, 1.0f));
        break;
    case Torso:
        // The torso only squeaks above SqueakSpeed; its volume is speed / 7, so a speed of 3.5
        // gives 0.5.
        if (impactSpeed > SqueakSpeed)
            QueueItemSound(actions, object.itemHandle, object.pos, AudioId::DollSqueak,
                           Clamp(impactSpeed / 7.0f, 0.1f, 1.0f));
        break;
    // Body indices not listed above make no sound.
    default:
        break;
    }
}

} // namespace DollUtils

} // namespace gw
