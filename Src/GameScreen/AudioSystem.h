#ifndef GW_AUDIO_SYSTEM_H
#define GW_AUDIO_SYSTEM_H

#include "GameScreen/AudioId.h"

#include <Math/Vec2.h>
#include <lang/Array.h>

namespace audio
{
class AudioOutput;
}

namespace gw
{

// One clip the game asked the audio system to play.
struct SoundRequest
{
    int id;            // AudioId::Enum
    float volume;      // the requested volume times the system volume
    Vec2 position;     // world position of the sound
    bool loop;
    int instance;      // the instance id handed back
};

// The game's audio output with its list of playing clips; owned by the
// application object.
//
// Until the engine's audio output is attached, the audio system records every
// clip it is asked to play (the latest RequestLogSize requests) and hands out
// instance ids in order; the output plugs in later behind the same
// SoundSystemUtils interface.
struct AudioSystem
{
    enum
    {
        MaxPlaying = 20,      // ids held in `playing` at most
        RequestLogSize = 64,
    };

    audio::AudioOutput* output = nullptr;  // not owned; null until the output starts
    float volume = 1.0f;                   // 1 when sound is on, 0 muted
    lang::Array<int> playing;              // instance ids of one-shot sounds that may still sound

    int requestCount = 0;                  // clips requested so far
    SoundRequest requests[RequestLogSize] = {};

    // The request `back` places before the latest (0 the latest), or null
    // when it is no longer (or not yet) held.
    const SoundRequest* recentRequest(int back) const;
};

namespace SoundSystemUtils
{

// Audible area in world units, bounds included.
const float AudibleMinX = -1.0f;
const float AudibleMaxX = 4.41f;
const float AudibleMinY = -1.0f;
const float AudibleMaxY = 3.12459f;

// Plays a one-shot sound of the sound table at `volume` times the system
// volume and records its instance id in the playing list. Returns the
// instance id, or -1 without playing anything when the position lies outside
// the audible area or 20 ids are already held.
int Play(int id, float volume, const Vec2& position, AudioSystem& audio);

} // namespace SoundSystemUtils

} // namespace gw

#endif
