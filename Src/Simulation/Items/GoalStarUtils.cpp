/*
 * Builds the star's sensor body and runs its pickup. Update polls each star's object after a
 * physics step; on the first contact of a waiting star, Collect adds a sparkle, queues a pickup
 * sound and counts the star into the goal state. The star then moves to state 1, where its scale
 * follows PickupScaleCurve over PickupTime seconds. At the end a RemoveItem action is queued and
 * the star enters state 2, which Update skips.
 */
#include "Simulation/Items/GoalStarUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameParams.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstdint>

namespace gw
{

namespace GoalStarUtils
{

// Six points with x from 0 to 1: the star swells to 1.6 at x 0.25, then shrinks to nothing at x 1.
const CurvePoint PickupScaleCurve[PickupCurvePointCount] = {
    {0.0f, 1.0f}, {0.1f, 1.4f}, {0.25f, 1.6f}, {0.45f, 1.2f}, {0.7f, 0.5f}, {1.0f, 0.0f},
};

namespace
{

constexpr float kPickupVolume = 0.5f;
// The curve's x per second: 1 / PickupTime.
constexpr float kCurveRate = 2.5f;
// Pickup sounds exist for the first three stars of a run.
constexpr int kPickupSoundCount = 3;

void AddCircle(b2Body* body, float radius, bool sensor, const b2Filter& filter)
{
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef def;
    def.shape = &circle;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    // Zero density: the sensor adds no mass to the body.
    def.density = 0.0f;
    def.isSensor = sensor;
    def.userData.pointer = 1;
    def.filter = filter;
    body->CreateFixture(&def);
}

void Collect(const PhysicsObject& object, GoalState& goal, ActionQueue& actions, VisualWorldState& visual)
{
    // Stars beyond the four sparkle effects go without one.
    VisualWorldStateUtils::StartSparkle(visual, object.pos);

    Action sound(ActionType::PlaySound);
    sound.point = object.pos;
    // goal.stars is read before the increment. The first star plays GoalStarPickup1, the second
    // the next identifier, and the third and every later one GoalStarPickup1 + 2; a negative count
    // is clamped to 0.
    sound.p0.i = AudioId::GoalStarPickup1 + std::min(std::max(goal.stars, 0), kPickupSoundCount - 1);
    sound.p1.f = kPickupVolume;
    ActionQueueUtils::Add(actions, sound);

    ++goal.stars;
}

} // namespace

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    b2Body* body = ShapeBuilder::CreateBody(object, world, ShapeBuilder::StaticInSimulation(mode));
    // The touch radius scales with the item's size; the set-up selection circle below does not.
    AddCircle(body, 1.1f * object.size, true, CollisionFilters::Dynamic);
    if (mode == PhysicsMode::Setup)
        AddCircle(body, GameParams::MinSelectionRadius, false, CollisionFilters::Selection);
}

void Update(float dt, GoalStar* items, int count, GoalState& goal, const HandleManager& /*handles*/,
            PhysicsObjectCollection& objects, ActionQueue& actions, VisualWorldState& visual)
{
    for (int k = 0; k < count; ++k)
    {
        GoalStar& star = items[k];
        ZO_ASSERT(star.objectIndex >= 0 && star.objectIndex < objects.count);
        PhysicsObject& object = objects.objects[star.objectIndex];
        switch (star.pickupState)
        {
        case 0:
            if (PhysicsObjectUtils::IsColliding(object))
            {
                star.pickupState = 1;
                Collect(object, goal, actions, visual);
            }
            break;
        case 1:
        {
            star.pickupTime += dt;
            // Worked example: after 0.1 s, x = 0.25 and the scale is 1.6. x is held at 1 so the
            // curve is never read past its end.
            const float x = std::min(star.pickupTime * kCurveRate, 1.0f);
            const float scale = CurveUtils::GetValueAt(x, PickupScaleCurve, PickupCurvePointCount);
            object.scale = Vec2{scale, scale};
            if (star.pickupTime >= PickupTime)
            {
                ActionQueueUtils::Add(actions, Action(ActionType::RemoveItem, star.handle));
                star.pickupState = 2;
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace GoalStarUtils

} // namespace gw
