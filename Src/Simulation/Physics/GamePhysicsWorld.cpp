/*
 * Builds, tears down and reads back the Box2D world behind a WorldState. CreateWorld makes the
 * world with its destruction and contact listeners. CreateDynamicPhysics then gives each object
 * its bodies, and CreateAttachments adds the joints of tied points and settles the ropes; this
 * order is needed because joints need bodies. DestroyWorld deletes the world and nulls every body,
 * joint and fixture pointer that objects and item records keep into it. The remaining functions
 * copy body poses back into objects, blend two states between steps, and check for runaway or
 * moving bodies.
 */
#include "Simulation/Physics/GamePhysicsWorld.h"

#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/Seesaw.h"
#include "Simulation/Items/Skateboard.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Physics/WorldContactListener.h"
#include "Simulation/WorldState.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

#include <cmath>

namespace gw
{

namespace GamePhysicsUtils
{

namespace
{

// Clears every joint pointer of every object; nothing that destroyed them
// told the game.
PhysicsDestructionListener g_destructionListener;

// The records of one kind, walked as their own type.
template <class T>
T* Records(WorldState& world, ItemType::Enum kind, int& count)
{
    // count is written even when the kind has no records, so the loops below then run zero times.
    count = world.items.count[kind];
    return static_cast<T*>(GameItemCollectionUtils::GetStartOfType(world.items, kind));
}

// The joint and fixture pointers that item records keep into the physics
// world are nulled.
void ClearRecordPointers(WorldState& world)
{
    // Each of these records points into the world that DestroyWorld has just freed.
    int count = 0;
    Rope* ropes = Records<Rope>(world, ItemType::Rope, count);
    for (int i = 0; i < count; ++i)
        ropes[i].joint = nullptr;
    BoxingGlove* gloves = Records<BoxingGlove>(world, ItemType::BoxingGlove, count);
    for (int i = 0; i < count; ++i)
    {
        gloves[i].slideJoint = nullptr;
        gloves[i].triggerFixture = nullptr;
    }
    Skateboard* boards = Records<Skateboard>(world, ItemType::Skateboard, count);
    for (int i = 0; i < count; ++i)
    {
        boards[i].rearWheelJoint = nullptr;
        boards[i].frontWheelJoint = nullptr;
    }
    Seesaw* seesaws = Records<Seesaw>(world, ItemType::Seesaw, count);
    for (int i = 0; i < count; ++i)
        seesaws[i].hinge = nullptr;
    Truck* trucks = Records<Truck>(world, ItemType::Truck, count);
    for (int i = 0; i < count; ++i)
    {
        trucks[i].rearWheelJoint = nullptr;
        trucks[i].frontWheelJoint = nullptr;
    }
    RadioController* controllers = Records<RadioController>(world, ItemType::RadioController, count);
    for (int i = 0; i < count; ++i)
        controllers[i].buttonJoint = nullptr;
    TrapdoorLever* levers = Records<TrapdoorLever>(world, ItemType::TrapdoorLever, count);
    for (int i = 0; i < count; ++i)
        levers[i].hingeJoint = nullptr;
    Helicopter* helicopters = Records<Helicopter>(world, ItemType::Helicopter, count);
    for (int i = 0; i < count; ++i)
    {
        helicopters[i].mainRotorFixture = nullptr;
        helicopters[i].tailRotorFixture = nullptr;
    }
}

bool IsMoving(const b2Body* body)
{
    const b2Vec2 v = body->GetLinearVelocity();
    // Each velocity component is tested on its own, so (0.8, 0.8) times the threshold counts as
    // still, although its speed is about 1.13 times it.
    return std::fabs(v.x) > MotionThreshold || std::fabs(v.y) > MotionThreshold;
}

} // namespace

void CreateWorld(GameState& state, ActionQueue& actions, PhysicsMode::Enum mode)
{
    WorldState& world = state.world;
    // Any earlier world and the pointers into it are cleared first, so CreateWorld can be called
    // again on a live state.
    DestroyWorld(world);

    CollisionFiltersUtils::Create();
    b2World* physics = new b2World(b2Vec2(0.0f, Gravity));
    physics->SetAllowSleeping(true);
    // With auto-clear off, Box2D keeps applied forces across steps until ClearForces is called.
    physics->SetAutoClearForces(false);
    // Box2D then reports each joint it destroys with a body, so the attachment points holding that
    // joint are cleared.
    physics->SetDestructionListener(&g_destructionListener);
    b2ContactListener* listener = nullptr;
    if (mode == PhysicsMode::Simulation)
        listener = new WorldContactListener(state, actions);
    else
        listener = new WorldContactListenerSetUp(state, actions);
    physics->SetContactListener(listener);
    world.physicsWorld = physics;
    // The world state owns both objects; DestroyWorld deletes them.
    world.contactListener = listener;
}

void DestroyWorld(WorldState& world)
{
    // With no physics world there is nothing to free, and the object pointers are left as they
    // are.
    if (world.physicsWorld == nullptr)
        return;
    // The listener is detached before it is deleted, so the world never holds a pointer to a freed
    // listener.
    world.physicsWorld->SetContactListener(nullptr);
    delete world.contactListener;
    world.contactListener = nullptr;
    delete world.physicsWorld;
    world.physicsWorld = nullptr;

    // Deleting the world freed every body and joint; these nulls keep later code from reaching
    // them through objects.
    for (int i = 0; i < world.objects.count; ++i)
    {
        PhysicsObject& object = world.objects.objects[i];
        for (b2Body*& body : object.bodies)
            body = nullptr;
        object.bodyCount = 0;
        for (AttachmentPoint& point : object.attachments)
            point.joint = nullptr;
    }
    ClearRecordPointers(world);
}

void CreateDynamicPhysics(WorldState& world, PhysicsMode::Enum mode)
{
    // CreateWorld must run first.
    ZO_ASSERT(world.physicsWorld != nullptr);
    for (int i = 0; i < world.objects.count; ++i)
    {
        PhysicsObject& object = world.objects.objects[i];
        // The count starts at zero before CreatePhysics builds the object's bodies.
        object.bodyCount = 0;
        PhysicsObjectUtils::CreatePhysics(object, *world.physicsWorld, world.handles, mode);
    }
}

void CreateAttachments(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        PhysicsObject& object = world.objects.objects[i];
        for (int p = 0; p < object.attachmentCount; ++p)
        {
            const AttachmentPoint& point = object.attachments[p];
            // CreateJoint stores the joint in both points, so the partner's point is skipped when
            // the loop reaches it.
            if (point.state == AttachmentState::Attached && point.joint == nullptr)
                AttachmentUtils::CreateJoint(object, p, world.objects, world.handles);
        }
    }
    // Ropes are then re-posed from the items they are tied to. A rope tied
    // to two points farther apart than a rope reaches cannot hold both: its
    // second end lets go, as when a tied item is dragged out of its reach,
    // and the rope hangs from its first end at its own length.
    int count = 0;
    Rope* ropes = Records<Rope>(world, ItemType::Rope, count);
    for (int i = 0; i < count; ++i)
    {
        PhysicsObject& object = WorldStateUtils::GetObject(world, ropes[i]);
        const AttachmentPoint& first = object.attachments[0];
        const AttachmentPoint& second = object.attachments[1];
        if (first.state == AttachmentState::Attached && second.state == AttachmentState::Attached)
        {
            // The distance is measured between the partner points the two ends are tied to, not
            // between the rope's own ends.
            const Vec2 a = AttachmentUtils::GetPosWS(world.objects.objects[first.partnerObject], first.partnerPoint);
            const Vec2 b = AttachmentUtils::GetPosWS(world.objects.objects[second.partnerObject], second.partnerPoint);
            if (Length(b - a) > RopeUtils::TiedReach)
                AttachmentUtils::Detach(object, 1, world.objects, world.handles);
        }
        // Every rope is re-posed, tied or not.
        RopeUtils::UpdatePosFromAttachedObjects(ropes[i], object, world.objects);
    }
}

void GetStateFromPhysics(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        PhysicsObject& object = world.objects.objects[i];
        // Objects that do not follow physics, or that have no bodies yet, keep their stored pose.
        if ((object.flags & PhysicsObjectFlags::FollowsPhysics) == 0 || object.bodyCount < 1)
            continue;
        // Body 0 stands for the whole object.
        const b2Body* body = object.bodies[0];
        const b2Vec2& position = body->GetPosition();
        object.pos = Vec2{position.x, position.y};
        object.angle = body->GetAngle();
    }
}

void LerpState(WorldState& out, const WorldState& a, const WorldState& b, float t)
{
    // out, a and b must hold the same objects in the same order, since each is indexed by i. With
    // t = 0.25, a pos of (0, 0) in a and (4, 0) in b gives (1, 0).
    for (int i = 0; i < out.objects.count; ++i)
    {
        PhysicsObject& object = out.objects.objects[i];
        if ((object.flags & PhysicsObjectFlags::FollowsPhysics) == 0)
            continue;
        const PhysicsObject& from = a.objects.objects[i];
        const PhysicsObject& to = b.objects.objects[i];
        object.pos = from.pos + t * (to.pos - from.pos);
        object.angle = from.angle + t * (to.angle - from.angle);
    }
}

void StopRunawayObjects(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        PhysicsObject& object = world.objects.objects[i];
        for (int b = 0; b < object.bodyCount; ++b)
        {
            b2Body* body = object.bodies[b];
            // Static bodies and bodies at rest are skipped.
            if (body->GetType() == b2_staticBody || !IsMoving(body))
                continue;
            const b2Vec2& position = body->GetPosition();
            // Only the velocity is zeroed; the body stays where it is.
            if (std::fabs(position.x) > RunawayMaxAbsX || position.y < RunawayMinY)
            {
                body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                body->SetAngularVelocity(0.0f);
            }
        }
    }
}

bool HasMovingObjects(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        // A rope's body 0 is its handle, not part of the chain.
        const int first = object.kind == ItemType::Rope ? 1 : 0;
        // The first moving body ends the search; an object without bodies counts as still.
        for (int b = first; b < object.bodyCount; ++b)
        {
            const b2Body* body = object.bodies[b];
            if (IsMoving(body) || std::fabs(body->GetAngularVelocity()) > MotionThreshold)
                return true;
        }
    }
    return false;
}

} // namespace GamePhysicsUtils

} // namespace gw
