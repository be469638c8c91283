#ifndef GW_ITEM_SOUND_H
#define GW_ITEM_SOUND_H

#include "Simulation/Action.h"
#include "Simulation/ActionQueue.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

// Queues a PlaySound action: the item it belongs to (or 0), where it plays,
// the sound identifier and the volume.
inline void QueueItemSound(ActionQueue& actions, Handle item, const Vec2& at, int sound, float volume)
{
    Action action(ActionType::PlaySound, item);
    action.point = at;
    action.p0.i = sound;
    action.p1.f = volume;
    ActionQueueUtils::Add(actions, action);
}

} // namespace gw

#endif
