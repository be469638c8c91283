#include "Simulation/Items/DartUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

namespace gw
{

namespace DartUtils
{

const Range SparkleAnimationInterval = {3.0f, 10.0f};

namespace
{

constexpr float kPi = 3.14159265358979f;
// The sparkle spins at this rate, radians per second.
constexpr float kSparkleSpin = -2.0f * kPi;
// A sparkle grows from this scale at kSparkleGrowth per second up to 1,
// then shrinks; it shows for kSparkleTime seconds.
constexpr float kSparkleStartScale = 0.2f;
constexpr float kSparkleGrowth = 4.0f;
constexpr float kSparkleTime = 0.5f;

constexpr float kTipRadius = 0.001f;

float MirrorSign(const PhysicsObject& object)
{
    return object.scale.x < 0.0f ? -1.0f : 1.0f;
}

void UpdateSparkle(float dt, Dart& dart, Random& random)
{
    dart.sparkleTimer -= dt;
    if (dart.sparkling)
    {
        dart.sparkleAngle += kSparkleSpin * dt;
        dart.sparkleScale += kSparkleGrowth * dart.sparkleDirection * dt;
        if (dart.sparkleDirection > 0.0f && dart.sparkleScale >= 1.0f)
            dart.sparkleDirection = -1.0f;
        if (dart.sparkleTimer <= 0.0f)
        {
            dart.sparkling = false;
            dart.sparkleTimer = random.GetFloat(SparkleAnimationInterval);
        }
    }
    else if (dart.sparkleTimer <= 0.0f)
    {
        dart.sparkling = true;
        dart.sparkleAngle = random.GetFloat(-kPi, kPi);
        dart.sparkleScale = kSparkleStartScale;
        dart.sparkleDirection = 1.0f;
        dart.sparkleTimer = kSparkleTime;
    }
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const float s = object.size;
    const float d = MirrorSign(object);
    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    body->SetLinearDamping(0.01f);
    body->SetAngularDamping(0.01f);

    // A wedge whose thin end is the tip.
    const b2Vec2 shaft[4] = {b2Vec2(d * 0.95f * s, d * 0.005f), b2Vec2(-d * 0.95f * s, d * 0.2f * s),
                             b2Vec2(-d * 0.95f * s, -d * 0.2f * s), b2Vec2(d * 0.95f * s, -d * 0.005f)};
    AddPolygon(body, shaft, 4, Values(0.5f, 0.0f, 5.0f, 1, CollisionFilters::Dynamic));
    if (mode == PhysicsMode::Setup)
        AddBox(body, Dbl(1.1, s), 0.7f * s, Values(0.5f, 0.0f, 5.0f, 1, CollisionFilters::Selection));
    else
        AddCircle(body, kTipRadius, Values(0.5f, 0.0f, 5.0f, 1, WithGroup(CollisionFilters::Dynamic, TipGroup)),
                  b2Vec2(d * s, 0.0f));

    // Nose-heavy whatever its size; set after every fixture, since adding
    // one recomputes the mass from the densities.
    b2MassData mass;
    mass.mass = Mass;
    mass.center.Set(CenterOfMass * d * s, 0.0f);
    mass.I = Inertia;
    body->SetMassData(&mass);
}

Vec2 GetMagneticCenter(const PhysicsObject& object)
{
    return object.pos + 0.3f * object.size * Rotate(object.angle, Vec2{object.scale.x, 0.0f});
}

void HandleStabCollision(Dart& dart, const PhysicsObject& dartObject, const PhysicsObject& otherObject,
                         int dartBodyIndex, int otherBodyIndex, b2Fixture* tipFixture, const Vec2& point,
                         const Vec2& relativeVelocity, const Vec2& /*normal*/, ActionQueue& actions)
{
    // A tip that touches two targets in one step reports both before its
    // new filter takes effect; it sticks in the first only.
    if (dart.stuck)
        return;
    const float v = Length(relativeVelocity);
    if (!(v >= Epsilon))
        return;
    // The direction of the tip, on the mirrored side for a mirrored dart.
    const Vec2 f = Rotate(dartObject.angle, Vec2{MirrorSign(dartObject), 0.0f});
    const Vec2 u = relativeVelocity / v;
    if (u.x * f.x + u.y * f.y < MinStabCosine)
        return;

    Action action(ActionType::StickDart, dart.handle);
    action.point = point;
    action.p0.i = dartBodyIndex;
    action.p1.i = static_cast<int32_t>(otherObject.itemHandle.value);
    action.p2.i = otherBodyIndex;
    action.p3.f = v;
    ActionQueueUtils::Add(actions, action);

    ZO_ASSERT(tipFixture != nullptr);
    tipFixture->SetFilterData(CollisionFilters::NonCollidable);
    dart.stuck = true;
}

void UpdateSetUpMode(float dt, Dart* items, int count, Random& random)
{
    for (int k = 0; k < count; ++k)
        if (!items[k].stuck)
            UpdateSparkle(dt, items[k], random);
}

void SetInitialState(Dart& dart)
{
    Random random;
    random.SetSeed(static_cast<int>(dart.handle.value));
    dart.sparkleTimer = random.GetFloat(SparkleAnimationInterval);
}

} // namespace DartUtils

} // namespace gw
