/*
 * Decides whether a level's goal holds, finding each goal item in the live world through its
 * handle. Update keeps one timer per goal item pair, counting how long the second item has touched
 * a sensor fixture on the first. IsGoalComplete reads those timers for sensor goals. For the other
 * kinds it checks floor contact, broken flags or position thresholds. Update must run each step
 * before IsGoalComplete reads the timers.
 */
#include "Simulation/GoalStateUtils.h"

#include "Simulation/Physics/GamePhysicsUtils.h"
#include "Simulation/WorldState.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

namespace gw
{

namespace GoalStateUtils
{

namespace
{

// Filter group of the containers' inner sensors.
constexpr int16 SensorGroup = -7;

// The goal item's object, or null when the item no longer exists.
const PhysicsObject* FindObject(const WorldState& world, Handle handle)
{
    const GameItem* record = static_cast<const GameItem*>(world.handles.Get(handle));
    if (record == nullptr)
        return nullptr;
    return &WorldStateUtils::GetObject(world, *record);
}

// Walks the bodies in order and each body's fixture list, returning the first fixture in the
// sensor group, or null when none has it.
const b2Fixture* FindSensor(const PhysicsObject& object)
{
    for (int b = 0; b < object.bodyCount; ++b)
    {
        for (const b2Fixture* f = object.bodies[b]->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            if (f->GetFilterData().groupIndex == SensorGroup)
                return f;
        }
    }
    return nullptr;
}

// Only contacts Box2D reports as touching count, so mere overlap of bounding boxes is not enough;
// the fixture may be on either side of the contact.
bool TouchesFixture(const PhysicsObject& object, const b2Fixture* fixture)
{
    for (int b = 0; b < object.bodyCount; ++b)
    {
        for (const b2ContactEdge* edge = object.bodies[b]->GetContactList(); edge != nullptr; edge = edge->next)
        {
            const b2Contact* contact = edge->contact;
            if (contact->IsTouching() && (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture))
                return true;
        }
    }
    return false;
}

void CheckItemCount(const Goal& goal)
{
    // Checked at each entry, so the per-item arrays are never indexed past their size.
    ZO_ASSERT(goal.itemCount >= 0 && goal.itemCount <= Goal::MaxItems);
}

} // namespace

void Update(float dt, GoalState& state, const LevelInfo& level, const WorldState& world)
{
    const Goal& goal = level.goal;
    CheckItemCount(goal);
    // Timers are left untouched for every other kind, since only the sensor goal reads them.
    if (goal.type != GoalType::InSensor)
        return;
    for (int i = 0; i < goal.itemCount; ++i)
    {
        const PhysicsObject* a = FindObject(world, goal.itemHandles[i]);
        const b2Fixture* sensor = a != nullptr ? FindSensor(*a) : nullptr;
        const PhysicsObject* b = FindObject(world, goal.itemHandles2[i]);
        // Any missing item, a missing sensor or a broken touch resets the timer, so contact must
        // be unbroken: at dt 0.15 two touching steps reach exactly InSensorTime.
        if (sensor != nullptr && b != nullptr && TouchesFixture(*b, sensor))
            state.timers[i] += dt;
        else
            state.timers[i] = 0.0f;
    }
}

bool IsGoalComplete(const GoalState& state, const LevelInfo& level, const WorldState& world)
{
    const Goal& goal = level.goal;
    CheckItemCount(goal);
    switch (goal.type)
    {
    case GoalType::OnFloor:
        for (int i = 0; i < goal.itemCount; ++i)
        {
            const PhysicsObject* object = FindObject(world, goal.itemHandles[i]);
            // Every item must exist and touch the floor; an empty item list passes at once.
            if (object == nullptr || !GamePhysicsUtils::IsFloorCollidingWith(world, *object))
                return false;
        }
        return true;

    case GoalType::AllBroken:
        for (int i = 0; i < goal.itemCount; ++i)
        {
            const PhysicsObject* object = FindObject(world, goal.itemHandles[i]);
            // A removed item counts as broken, so an item that has left the world never blocks
            // this goal.
            if (object != nullptr && (object->stateFlags & PhysicsObjectStateFlags::Broken) == 0)
                return false;
        }
        return true;

    case GoalType::AboveHeight:
    case GoalType::BelowHeight:
    case GoalType::RightOfWidth:
    case GoalType::LeftOfWidth:
        for (int i = 0; i < goal.itemCount; ++i)
        {
            const PhysicsObject* object = FindObject(world, goal.itemHandles[i]);
            if (object == nullptr)
                return false;
            bool holds = false;
            // The outer case limits the kind to these four, so the default here stands for
            // LeftOfWidth.
            switch (goal.type)
            {
            // The bounds are inclusive: an item exactly at the height or width counts.
            case GoalType::AboveHeight: holds = object->pos.y >= goal.height; break;
            case GoalType::BelowHeight: holds = object->pos.y <= goal.height; break;
            case GoalType::RightOfWidth: holds = object->pos.x >= goal.width; break;
            default: holds = object->pos.x <= goal.width; break;
            }
            if (!holds)
                return false;
        }
        return true;

    case GoalType::InSensor:
        for (int i = 0; i < goal.itemCount; ++i)
        {
            // Written as a negation so that a NaN timer fails the goal.
            if (!(state.timers[i] >= InSensorTime))
                return false;
        }
        return true;

    default:
        return false;
    }
}

} // namespace GoalStateUtils

} // namespace gw
