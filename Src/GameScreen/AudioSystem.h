#ifndef GW_AUDIO_SYSTEM_H
#define GW_AUDIO_SYSTEM_H

#include "GameScreen/AudioId.h"

#include <Math/Vec2.h>
#include <lang/Array.h>

#include <cstdint>

namespace audio
{
class AudioOutput;
}

namespace game
{
class Resources;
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
// The audio system records every clip it is asked to play (the latest
// RequestLogSize requests). After AudioSystemUtils::Init the clips play
// through the audio registry's output and the log holds the mixer's instance
// ids; without it nothing sounds and the log hands out instance ids in
// order, which is what the simulation's tests read.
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

// The background music: one of the two pieces loops on the mixer track
// whose number is its identifier, and a new piece waits for the fade-out of
// the one playing. Owned by the application object.
struct BackgroundMusic
{
    enum State : int32_t
    {
        Idle = 0,
        Playing = 1,
        Fading = 2,
    };

    bool enabled = false;               // while false the music operations do nothing
    int32_t state = Idle;
    AudioId::Enum current = AudioId::None;  // playing or fading out; None when idle after a stop
    AudioId::Enum pending = AudioId::None;  // started when the fade-out ends; None when none
};

namespace AudioSystemUtils
{

// The registry that owns the output and the game's sounds; made by Init and
// deleted by Shutdown, null otherwise. Main thread only.
extern game::Resources* audioClips;

// Creates the registry with the game's output (stereo, 16 bits, 44100 Hz)
// and starts it. Calling it again without Shutdown is a programming error.
void Init(AudioSystem& audio);

// Stops and drops the output and deletes the registry; nothing when not
// initialised.
void Shutdown(AudioSystem& audio);

// Registers the bundle file "<folder>/<name>" under name, streamed or
// decoded whole. The reader's exception reaches the caller.
void Load(const char* name, const char* folder, bool stream);

// Releases the sound registered under name; nothing when none is.
void Unload(const char* name);

void Mute(AudioSystem& audio);    // volume 0
void Unmute(AudioSystem& audio);  // volume 1

// The sounds come from the "_high" folders.
bool IsHighQualityAudio();

} // namespace AudioSystemUtils

namespace SoundSystemUtils
{

// Audible area in world units, bounds included.
const float AudibleMinX = -1.0f;
const float AudibleMaxX = 4.41f;
const float AudibleMinY = -1.0f;
const float AudibleMaxY = 3.12459f;

// Plays a one-shot sound of the sound table on track 0 at `volume` times the
// system volume and records its instance id in the playing list, -1
// included (the next Update drops it). Returns the instance id, or -1 without
// playing anything when the position lies outside the audible area or 20 ids
// are already held; -1 also when the output refuses (stopped) or the sound
// is not loaded.
int Play(int id, float volume, const Vec2& position, AudioSystem& audio);

// The same for a looping sound, which is not held in the playing list and
// is therefore never refused for its count.
int PlayLooping(int id, float volume, const Vec2& position, AudioSystem& audio);

// Ends the instance; nothing without an output.
void Stop(int instance, AudioSystem& audio);

// Sets the instance's volume as given (callers apply the system volume);
// nothing without an output.
void SetClipVolume(int instance, float volume, AudioSystem& audio);

// Whether the output still plays the instance; false without an output.
bool IsPlaying(int instance, const AudioSystem& audio);

// Drops from the playing list, last to first, every id the output no longer
// plays. Needs the output.
void Update(AudioSystem& audio);

} // namespace SoundSystemUtils

namespace BackgroundMusicUtils
{

// Clip volume of a music piece: 0.3 for the theme, 0.2 for any other.
float MusicVolume(int id);

// Starts the piece when idle, else lets the playing one fade out first (the
// last request wins). The piece that is current is never restarted.
void Play(BackgroundMusic& music, AudioId::Enum id, AudioSystem& audio);

// Stops the current piece at once; the track volumes stay as they are.
void Stop(BackgroundMusic& music, AudioSystem& audio);

// One frame: keeps the music tracks at the system volume while playing, and
// lowers the fading track by 2 x its piece's volume x dt (times the system
// volume), starting the pending piece once the track is silent.
void Update(float dt, BackgroundMusic& music, AudioSystem& audio);

} // namespace BackgroundMusicUtils

} // namespace gw

#endif
