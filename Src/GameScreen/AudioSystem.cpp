#include "GameScreen/AudioSystem.h"

#include <lang/assert.h>

namespace gw
{

const SoundRequest* AudioSystem::recentRequest(int back) const
{
    if (back < 0 || back >= requestCount || back >= RequestLogSize)
        return nullptr;
    return &requests[(requestCount - 1 - back) % RequestLogSize];
}

namespace SoundSystemUtils
{

namespace
{
bool IsAudible(const Vec2& p)
{
    // Written so that a position that is not a number is not audible.
    return p.x >= AudibleMinX && p.x <= AudibleMaxX && p.y >= AudibleMinY && p.y <= AudibleMaxY;
}

int StartClip(int id, float volume, const Vec2& position, bool loop, AudioSystem& audio)
{
    const int instance = audio.requestCount;
    SoundRequest& request = audio.requests[audio.requestCount % AudioSystem::RequestLogSize];
    request.id = id;
    request.volume = volume;
    request.position = position;
    request.loop = loop;
    request.instance = instance;
    audio.requestCount += 1;
    return instance;
}
} // namespace

int Play(int id, float volume, const Vec2& position, AudioSystem& audio)
{
    ZO_ASSERT(id >= 0 && id < AudioId::Count);
    if (!IsAudible(position))
        return -1;
    if (audio.playing.size() >= AudioSystem::MaxPlaying)
        return -1;
    const int instance = StartClip(id, volume * audio.volume, position, false, audio);
    audio.playing.add(instance);
    return instance;
}

} // namespace SoundSystemUtils

} // namespace gw
