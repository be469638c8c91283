/*
 * Turns contacts into queued actions: an impact sound chosen by item kind and speed, and the
 * revolute joint that holds a dart in its target. Before a sound is added, the queue is scanned so
 * each item sounds once per pass and each identifier is capped. The boxing glove and the doll hand
 * off to their own helpers. The bouncy ball picks one of three sounds from a clock that
 * SetImpactSoundClock can replace.
 */
#include "Simulation/Physics/GameItemContacts.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/BoxingGloveUtils.h"
#include "Simulation/Items/DollUtils.h"
#include "Simulation/TimeUtils.h"

#include <Core/Random.h>
#include <lang/assert.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>

namespace gw
{

namespace GameItemUtils
{

namespace
{

// Null means the wall clock; only SetImpactSoundClock changes it.
ClockFunction g_clock = nullptr;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// One of the three bouncy-ball sounds, drawn from a generator seeded with the
// whole seconds of the clock.
int DrawBouncyBallSound()
{
    const double now = g_clock != nullptr ? g_clock() : TimeUtils::GetAbsoluteTime();
    // Whole seconds, wrapped to 32 bits (the seed is a 32-bit word).
    const uint32_t seconds = static_cast<uint32_t>(static_cast<int64_t>(now));
    Random random;
    // Every draw within the same whole second gets the same seed, so times 12.2 and 12.9 both pick
    // the same sound.
    random.SetSeed(static_cast<int>(seconds));
    return AudioId::BouncyBallImpact1 + random.GetInt(0, 2);
}

PhysicsObject* FindObject(Handle item, const HandleManager& handles, PhysicsObjectCollection& objects)
{
    // The handle may name an item that is gone, or whose object index no longer fits the
    // collection; both give null.
    const GameItem* record = static_cast<const GameItem*>(handles.Get(item));
    if (record == nullptr || record->objectIndex < 0 || record->objectIndex >= objects.count)
        return nullptr;
    return &objects.objects[record->objectIndex];
}

} // namespace

void SetImpactSoundClock(ClockFunction clock)
{
    g_clock = clock;
}

bool GetImpactSound(ItemType::Enum kind, float speed, int& sound, float& volume)
{
    // Worked values: speed 3 gives c = 0.6 and e = 0.67; speed 0.3 gives c = 0.1 from the floor;
    // speed 8 gives c = 1 and e = 1; speed 1 gives e = 0.
    const float c = Clamp(0.2f * speed, 0.1f, 1.0f);
    const float e = Clamp((speed - 1.0f) / 3.0f, 0.0f, 1.0f);
    switch (kind)
    {
    case ItemType::TennisBall: sound = AudioId::TennisBallImpact; volume = c; return true;
    case ItemType::BowlingBall: sound = AudioId::BowlingBallImpact; volume = c; return true;
    case ItemType::SoccerBall: sound = AudioId::SoccerBallImpact; volume = c; return true;
    case ItemType::Bucket: sound = AudioId::BucketImpact; volume = 0.5f * c; return true;
    case ItemType::MediumBox: sound = AudioId::CardboardBoxImpact; volume = 0.6f * c; return true;
    case ItemType::SmallBox: sound = AudioId::CardboardBoxImpact; volume = 0.4f * c; return true;
    case ItemType::Book: sound = AudioId::BookImpact; volume = 0.7f * c; return true;
    case ItemType::BilliardsBall: sound = AudioId::BilliardBallImpact; volume = c; return true;
    case ItemType::Skateboard: sound = AudioId::SkateboardWheelImpact; volume = 0.2f * c; return true;
    case ItemType::Pinball: sound = AudioId::PinballImpact; volume = c; return true;
    case ItemType::Plane: sound = AudioId::PaperPlaneImpact; volume = c; return true;
    case ItemType::Lamp: sound = AudioId::LampImpact; volume = 0.4f * c; return true;
    case ItemType::Basket: sound = AudioId::LaundryBasketImpact; volume = 0.1f * c; return true;
    // At speeds of 1 or less e is 0, so the volume check in HandleCollisionSounds drops the sound.
    case ItemType::Truck: sound = AudioId::TruckImpact; volume = e; return true;
    case ItemType::RadioController: sound = AudioId::RCRemoteImpact; volume = 0.4f * c; return true;
    case ItemType::Helicopter: sound = AudioId::HelicopterImpact; volume = e; return true;
    case ItemType::BouncyBall: sound = DrawBouncyBallSound(); volume = c; return true;
    default: return false;
    }
}

void HandleCollisionSounds(const GameItem& record, const PhysicsObject& object, int bodyIndex, float speed,
                           ActionQueue& actions)
{
    // The boxing glove and the doll make their own impact sounds.
    if (object.kind == ItemType::BoxingGlove)
    {
        BoxingGloveUtils::HandleCollisionSounds(static_cast<const BoxingGlove&>(record), object, bodyIndex, speed,
                                                actions);
        return;
    }
    if (object.kind == ItemType::Doll)
    {
        DollUtils::HandleCollisionSounds(object, bodyIndex, speed, actions);
        return;
    }

    int sound = 0;
    float volume = 0.0f;
    if (!GetImpactSound(object.kind, speed, sound, volume))
        return;
    if (volume < SoundEpsilon)
        return;

    int sameSound = 0;
    for (int i = 0; i < actions.count; ++i)
    {
        const Action& queued = actions.actions[i];
        if (queued.type == ActionType::PlaySound && queued.item == object.itemHandle)
            return;
        // Any queued action whose p0.i equals the sound counts, whatever its type; the tenth such
        // action stops the new sound.
        if (queued.p0.i == sound && ++sameSound >= MaxSoundsPerId)
            return;
    }

    // Tagging the action with the item lets later calls in the same pass find it and stay silent.
    Action action(ActionType::PlaySound, object.itemHandle);
    // The sound plays at the object's position, not at the contact point.
    action.point = object.pos;
    action.p0.i = sound;
    action.p1.f = volume;
    ActionQueueUtils::Add(actions, action);
}

void AttachSharpObject(Handle dart, int dartBody, Handle target, int targetBody, const Vec2& point, float speed,
                       const HandleManager& handles, PhysicsObjectCollection& objects, ActionQueue& actions)
{
    // The handles come from a queued action, so either item may be gone by now.
    PhysicsObject* dartObject = FindObject(dart, handles, objects);
    PhysicsObject* targetObject = FindObject(target, handles, objects);
    if (dartObject == nullptr || targetObject == nullptr)
        return;
    // The body indexes come from the contact that queued the action; an item
    // rebuilt since then may no longer have them.
    if (dartBody < 0 || dartBody >= dartObject->bodyCount || targetBody < 0 || targetBody >= targetObject->bodyCount)
        return;

    const float v = Clamp(0.2f * speed, 0.1f, 1.0f);
    b2Body* bodyA = dartObject->bodies[dartBody];
    b2Body* bodyB = targetObject->bodies[targetBody];
    b2RevoluteJointDef def;
    // Initialize fixes the anchor at the impact point in both bodies' local frames, taken from
    // their current poses.
    def.Initialize(bodyA, bodyB, b2Vec2(point.x, point.y));
    def.collideConnected = true;
    def.enableLimit = false;
    // A motor held at speed 0 with limited torque resists turning about the anchor like friction;
    // a larger torque makes the dart swing.
    def.enableMotor = true;
    def.motorSpeed = 0.0f;
    // For example, speed 2 gives v = 0.4 and torque 0.64; speed 5 or more gives v = 1 and torque
    // 4; speed below 0.5 gives v = 0.1 and torque 0.04.
    def.maxMotorTorque = 4.0f * v * v;
    // The joint is not recorded anywhere; Box2D destroys it along with either body.
    bodyA->GetWorld()->CreateJoint(&def);

    // This action names no item, so the per-item check in HandleCollisionSounds does not see it.
    Action sound(ActionType::PlaySound);
    sound.point = point;
    sound.p0.i = AudioId::DartImpact;
    sound.p1.f = v;
    ActionQueueUtils::Add(actions, sound);
}

} // namespace GameItemUtils

} // namespace gw
