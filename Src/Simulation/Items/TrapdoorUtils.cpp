/*
 * Builds the trapdoor and its lever and links the two. Trapdoor CreatePhysics makes a frame, two
 * doors hinged at their outer ends and, while needsLever is set, a carried lever body. When a drag
 * ends, ManipulationEnded turns that carried body into a separate TrapdoorLever item and stores
 * each handle in the other. Each step, TrapdoorLeverUtils::Update watches every lever's hinge: it
 * plays a sound on the first fast swing. Past TriggerAngle it finds the trapdoor by handle and
 * calls Unlock, which lets the doors fall.
 */
#include "Simulation/Items/TrapdoorUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Items/CarriedPartnerUtils.h"
#include "Simulation/Items/ItemSound.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameParams.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <Core/Handle.h>
#include <lang/assert.h>

#include <cmath>
#include <initializer_list>

namespace gw
{

namespace
{

using namespace ShapeBuilder;

constexpr int FrameBody = 0;
constexpr int LeftDoor = 1;
constexpr int RightDoor = 2;
// Only present while the trapdoor still carries its lever; it comes after the frame and both
// doors.
constexpr int CarriedLever = 3;

// About 108 degrees of swing for each door.
constexpr float kDoorLimit = 0.6f * b2_pi;
constexpr float kDoorHingeFriction = 0.005f;
constexpr float kLeverHingeTorque = 0.2f;

b2Vec2 ToB2(const Vec2& v)
{
    return b2Vec2(v.x, v.y);
}

// Called with the same body twice, it puts both boxes on a single body, as for the carried lever.
void AddLeverBoxes(b2Body* base, b2Body* stick, const FixtureValues& v)
{
    AddBox(base, TrapdoorShapes::BaseHalfWidth, TrapdoorShapes::BaseHalfHeight, v);
    AddBox(stick, TrapdoorShapes::StickHalfWidth, TrapdoorShapes::StickHalfHeight, v,
           b2Vec2(0.0f, TrapdoorShapes::StickCentreY));
}

// A motor at zero speed with a small maximum torque acts as friction in the hinge; the two hinged
// bodies never collide with each other.
b2RevoluteJoint* AddHinge(b2World& world, b2Body* a, b2Body* b, const Vec2& anchor, float lower, float upper,
                          float torque)
{
    b2RevoluteJointDef def;
    def.Initialize(a, b, ToB2(anchor));
    def.enableLimit = true;
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.enableMotor = true;
    def.motorSpeed = 0.0f;
    def.maxMotorTorque = torque;
    def.collideConnected = false;
    return static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
}


} // namespace

namespace TrapdoorUtils
{

void CreatePhysics(Trapdoor& trapdoor, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    const float a = object.angle;
    // Each door's half-length.
    const float L = 0.3f * s;
    const b2BodyType type = StaticInSimulation(mode);
    const FixtureValues frameValues = Values(0.5f, 0.3f, 50.0f, 1, CollisionFilters::Static);

    b2Body* frame = CreateBody(object, world, type);
    AddBox(frame, Dbl(0.16, s), 0.12f * s, frameValues, b2Vec2(Dbl(-0.8, s), 0.01f));
    AddBox(frame, Dbl(0.16, s), 0.12f * s, frameValues, b2Vec2(Dbl(0.8, s), 0.01f));
    if (mode == PhysicsMode::Setup)
        AddBox(frame, s, Dbl(0.2, s), Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));

    // Example with s = 1: L = 0.3, the left body sits at −0.627 and its box, shifted +L, spans
    // −0.627 to −0.027. The hinge is at −0.625.
    const Vec2 leftPos = object.pos + Rotate(a, Vec2{-2.09f * L, 0.0f});
    b2Body* left = CreateBodyAt(object, world, type, leftPos, a);
    AddBox(left, L, 0.04f * s, frameValues, b2Vec2(L, 0.0f));
    // The limits allow only negative (clockwise) turns, so the left door's inner end drops; the
    // right door mirrors this with positive limits.
    AddHinge(world, frame, left, object.pos + Rotate(a, Vec2{-(2.0f * L + 0.025f), -0.03f}), -kDoorLimit, 0.0f,
             kDoorHingeFriction);

    const Vec2 rightPos = object.pos + Rotate(a, Vec2{2.09f * L, 0.0f});
    b2Body* right = CreateBodyAt(object, world, type, rightPos, a);
    AddBox(right, L, 0.04f * s, frameValues, b2Vec2(-L, 0.0f));
    AddHinge(world, frame, right, object.pos + Rotate(a, Vec2{2.0f * L + 0.025f, -0.03f}), 0.0f, kDoorLimit,
             kDoorHingeFriction);

    if (trapdoor.needsLever)
    {
        // Placed half a unit to the left and upright, whatever the trapdoor's angle.
        b2Body* lever = CreateBodyAt(object, world, b2_dynamicBody, Vec2{object.pos.x - 0.5f, object.pos.y}, 0.0f);
        AddLeverBoxes(lever, lever, Values(0.7f, 0.4f, 0.0f, 0, CollisionFilters::Dynamic));
    }
}

void SetInitialState(Trapdoor& trapdoor, bool fromTray)
{
    // Only a trapdoor taken from the tray carries a lever.
    trapdoor.needsLever = fromTray;
}

void Unlock(const Trapdoor& trapdoor, const PhysicsObject& object, ActionQueue& actions)
{
    // Without the door bodies, only the sound is queued.
    if (object.bodyCount > RightDoor)
    {
        for (int i : {LeftDoor, RightDoor})
        {
            b2Body* door = object.bodies[i];
            // Changing the type drops the door's contacts; whatever rests on
            // it may be asleep and would stay hanging in the air.
            for (b2ContactEdge* edge = door->GetContactList(); edge != nullptr; edge = edge->next)
                edge->other->SetAwake(true);
            door->SetType(b2_dynamicBody);
        }
    }
    QueueItemSound(actions, trapdoor.handle, object.pos, AudioId::TrapdoorOpen, DoorSoundVolume);
}

void ManipulationEnded(Trapdoor& trapdoor, PhysicsObject& object, WorldState& world)
{
    if (!trapdoor.needsLever)
        return;
    // The code reaches the owner afterwards through pair.owner rather than through `trapdoor`, so
    // the handle is copied first.
    const Handle trapdoorHandle = trapdoor.handle;
    const CarriedPartnerUtils::Pair pair =
        CarriedPartnerUtils::Place(trapdoorHandle, object, CarriedLever, Vec2{object.pos.x - 0.5f, object.pos.y},
                                   ItemType::TrapdoorLever, world);
    // With no lever placed, needsLever stays set and the next drag end tries again.
    if (pair.partner == nullptr)
        return;
    ZO_ASSERT(pair.owner->GetType() == ItemType::Trapdoor);
    auto& owner = static_cast<Trapdoor&>(*pair.owner);
    // Links both ways, so the lever can find its trapdoor in Update.
    owner.needsLever = false;
    owner.lever = pair.partner->handle;
    static_cast<TrapdoorLever&>(*pair.partner).trapdoor = trapdoorHandle;
}

} // namespace TrapdoorUtils

namespace TrapdoorLeverUtils
{

void CreatePhysics(TrapdoorLever& lever, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    b2Body* base = CreateBody(object, world, StaticInSimulation(mode));
    // Only the stick swings; the base takes the mode's type.
    b2Body* stick = CreateBody(object, world, b2_dynamicBody);
    AddLeverBoxes(base, stick, Values(0.7f, 0.4f, 8.0f, 0, CollisionFilters::Dynamic));
    // ±0.2π limits; TriggerAngle at 0.1π is halfway to a limit.
    lever.hingeJoint = AddHinge(world, base, stick, object.pos, -0.2f * b2_pi, 0.2f * b2_pi, kLeverHingeTorque);
    if (mode == PhysicsMode::Setup)
        AddBox(base, GameParams::MinSelectionRadius, Dbl(1.2, s),
               Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection), b2Vec2(0.0f, Dbl(0.85, s)));
}

void Update(float /*dt*/, TrapdoorLever* items, int count, PhysicsObjectCollection& objects,
            const HandleManager& handles, ActionQueue& actions)
{
    for (int i = 0; i < count; ++i)
    {
        TrapdoorLever& lever = items[i];
        // A lever whose bodies are gone (removed during the step) has lost its
        // hinge with them.
        if (lever.triggered || lever.hingeJoint == nullptr || objects.objects[lever.objectIndex].bodyCount < 2)
            continue;
        b2RevoluteJoint& hinge = *lever.hingeJoint;
        // At most one sound per run, the first time the hinge spins faster than SoundSpeed either
        // way.
        if (!lever.soundPlayed && std::fabs(hinge.GetJointSpeed()) > SoundSpeed)
        {
            lever.soundPlayed = true;
            QueueItemSound(actions, lever.handle, objects.objects[lever.objectIndex].pos, AudioId::TrapdoorLever,
                           SoundVolume);
        }
        // Within ±0.1π (18°) the lever stays armed.
        if (std::fabs(hinge.GetJointAngle()) <= TriggerAngle)
            continue;
        // The handle table does not check kinds: the record's own kind does.
        const auto* record = static_cast<const GameItem*>(handles.Get(lever.trapdoor));
        if (record == nullptr || record->GetType() != ItemType::Trapdoor)
            continue;
        const auto& trapdoor = static_cast<const Trapdoor&>(*record);
        TrapdoorUtils::Unlock(trapdoor, objects.objects[trapdoor.objectIndex], actions);
        // Set only after a successful unlock, so each lever opens its trapdoor at most once.
        lever.triggered = true;
    }
}

} // namespace TrapdoorLeverUtils

} // namespace gw
