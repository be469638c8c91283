#include "GameScreen/SoundRenderer.h"

#include "GameScreen/AudioSystem.h"
#include "Simulation/Items/Magnet.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Skateboard.h"
#include "Simulation/Items/ZipLine.h"
#include "Simulation/Items/ZipLineUtils.h"
#include "Simulation/WorldState.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace SoundRenderer
{

namespace
{

// Wheel spin (rad/s) above which a skateboard starts rolling audibly, and at
// or above which the roll keeps playing.
const float SkateboardMinSpin = 8.0f;
// Wire speed (m/s) of the same role for the zip line.
const float ZipLineMinSpeed = 0.1f;

float Clamp(float v, float lo, float hi)
{
    return std::min(hi, std::max(lo, v));
}

// The faster wheel's spin: the joint speed of each wheel joint (the
// difference of the angular speeds of its two bodies). A skateboard that
// lost a wheel joint does not roll.
float WheelSpin(const Skateboard& board)
{
    if (!board.rearWheelJoint || !board.frontWheelJoint)
        return 0.0f;
    return std::max(std::fabs(board.rearWheelJoint->GetJointAngularSpeed()),
                    std::fabs(board.frontWheelJoint->GetJointAngularSpeed()));
}

// Speed of the zip line's handle, the part that slides along the wire (its
// anchors never move in the run); 0 for a zip line without bodies.
float HandleSpeed(const PhysicsObject& object)
{
    const b2Body* handle = ZipLineUtils::GetHandleBody(object);
    return handle ? handle->GetLinearVelocity().Length() : 0.0f;
}

// A loop whose level follows a speed: starts above `threshold`, keeps
// playing at or above it, and stops below it.
void RenderSpeedLoop(int& loop, int sound, float speed, float threshold, float level, const Vec2& position,
                     AudioSystem& audio)
{
    if (loop == -1)
    {
        if (speed > threshold)
        {
            loop = SoundSystemUtils::PlayLooping(sound, 0.3f, position, audio);
            if (loop != -1)
                SoundSystemUtils::SetClipVolume(loop, level * audio.volume, audio);
        }
    }
    else if (speed >= threshold)
    {
        SoundSystemUtils::SetClipVolume(loop, level * audio.volume, audio);
    }
    else
    {
        SoundSystemUtils::Stop(loop, audio);
        loop = -1;
    }
}

void RenderMagnet(Magnet& magnet, const Vec2& position, AudioSystem& audio)
{
    if (!magnet.attracting)
    {
        if (magnet.loopClip != -1)
        {
            SoundSystemUtils::Stop(magnet.loopClip, audio);
            magnet.loopClip = -1;
        }
        return;
    }
    if (magnet.loopClip == -1)
    {
        magnet.loopClip = SoundSystemUtils::PlayLooping(AudioId::MagnetActive, 1.0f, position, audio);
        if (magnet.loopClip == -1)
            return;
    }
    // Louder as the nearest attracted object comes closer, never quite
    // silent once it is within reach.
    const float b = magnet.nearestDistanceSq - 0.006f;
    const float level = b > 0.0f ? Clamp(1.0f - b, 0.0f, 1.0f) : Clamp(1.0f + 200.0f * b, 0.1f, 1.0f);
    SoundSystemUtils::SetClipVolume(magnet.loopClip, level * audio.volume, audio);
}

// The motor of the driven vehicle: a start sound while the button goes
// down, a loop once the start has played out, and an end sound when the
// button is released.
void RenderRadioController(RadioController& controller, const Vec2& position, AudioSystem& audio)
{
    const bool truck = controller.target.Type() == ItemType::Truck;
    const int start = truck ? AudioId::RCTruckStart : AudioId::HelicopterStart;
    const int loop = truck ? AudioId::RCTruckLoop : AudioId::HelicopterLoop;
    const int end = truck ? AudioId::RCTruckEnd : AudioId::HelicopterEnd;
    const float volume = 0.2f;

    const bool finished =
        controller.motorSound == start && !SoundSystemUtils::IsPlaying(controller.motorClip, audio);

    if (controller.active)
    {
        if (controller.motorSound == end)
        {
            SoundSystemUtils::Stop(controller.motorClip, audio);
            controller.motorClip = SoundSystemUtils::Play(start, volume, position, audio);
            controller.motorSound = start;
        }
        else if (controller.motorClip == -1)
        {
            controller.motorClip = SoundSystemUtils::Play(start, volume, position, audio);
            controller.motorSound = start;
        }
    }
    else if ((controller.motorSound == loop || finished) && controller.motorClip != -1)
    {
        SoundSystemUtils::Stop(controller.motorClip, audio);
        controller.motorClip = SoundSystemUtils::Play(end, volume, position, audio);
        controller.motorSound = end;
        return;
    }

    if (finished && controller.motorSound == start)
    {
        SoundSystemUtils::Stop(controller.motorClip, audio);
        controller.motorClip = SoundSystemUtils::PlayLooping(loop, volume, position, audio);
        controller.motorSound = loop;
    }
}

// The item record of an object; null when the item is gone (a stale
// handle).
GameItem* RecordOf(WorldState& world, const PhysicsObject& object)
{
    return static_cast<GameItem*>(world.handles.Get(object.itemHandle));
}

// The instance field of the kind's loop (the radio controller's motor
// sound), or null for a kind without one.
int* LoopOf(ItemType::Enum kind, GameItem& record)
{
    switch (kind)
    {
    case ItemType::Skateboard:
        return &static_cast<Skateboard&>(record).loopClip;
    case ItemType::Magnet:
        return &static_cast<Magnet&>(record).loopClip;
    case ItemType::RadioController:
        return &static_cast<RadioController&>(record).motorClip;
    case ItemType::ZipLine:
        return &static_cast<ZipLine&>(record).wireClip;
    default:
        return nullptr;
    }
}

void StopLoop(int& loop, AudioSystem& audio)
{
    if (loop != -1)
    {
        SoundSystemUtils::Stop(loop, audio);
        loop = -1;
    }
}

} // namespace

void Render(WorldState& world, const GameResources& /*resources*/, AudioSystem& audio)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        GameItem* record = RecordOf(world, object);
        if (!record)
            continue;
        switch (object.kind)
        {
        case ItemType::Skateboard:
        {
            Skateboard& board = *static_cast<Skateboard*>(record);
            const float spin = WheelSpin(board);
            const float level = Clamp((spin - SkateboardMinSpin) * 0.02f, 0.0f, 0.5f);
            RenderSpeedLoop(board.loopClip, AudioId::SkateboardRoll, spin, SkateboardMinSpin, level, object.pos,
                            audio);
            break;
        }
        case ItemType::Magnet:
            RenderMagnet(*static_cast<Magnet*>(record), object.pos, audio);
            break;
        case ItemType::RadioController:
            RenderRadioController(*static_cast<RadioController*>(record), object.pos, audio);
            break;
        case ItemType::ZipLine:
        {
            ZipLine& line = *static_cast<ZipLine*>(record);
            const float speed = HandleSpeed(object);
            const float level = Clamp(speed - ZipLineMinSpeed, 0.0f, 0.2f);
            RenderSpeedLoop(line.wireClip, AudioId::ZipLineLoop, speed, ZipLineMinSpeed, level, object.pos, audio);
            break;
        }
        default:
            break;
        }
    }
}

void StopLoopingSounds(WorldState& world, AudioSystem& audio)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        if (GameItem* record = RecordOf(world, object))
            if (int* loop = LoopOf(object.kind, *record))
                StopLoop(*loop, audio);
    }
}

} // namespace SoundRenderer

} // namespace gw
