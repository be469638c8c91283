/*
 * Sets up the game's audio registry and output, loads and unloads the sound table, and plays
 * sounds for the game screen. AudioSystemUtils creates the registry that owns the output.
 * SoundSystemUtils plays one-shot and looping clips through it, and records each request in a
 * 64-entry ring on the AudioSystem. BackgroundMusicUtils runs a small Idle, Playing and Fading
 * state machine that plays each music piece on the mixer track numbered by its identifier. Init
 * must run before any Load or music call, those calls assert on it, and Shutdown nulls the output
 * so later sound calls do nothing.
 */
#include "GameScreen/AudioSystem.h"

#include "GameScreen/GameResources.h"

#include "Simulation/Storage/SerializationUtils.h"

#include <audio/AudioConfiguration.h>
#include <audio/AudioOutput.h>
#include <game/Resources.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>

namespace gw
{

const SoundRequest* AudioSystem::recentRequest(int back) const
{
    // back must be below both the number of requests made and the ring size, since older entries
    // have been overwritten; with requestCount 70 and back 0 the slot is (70 - 1 - 0) % 64 = 5.
    if (back < 0 || back >= requestCount || back >= RequestLogSize)
        return nullptr;
    return &requests[(requestCount - 1 - back) % RequestLogSize];
}

namespace AudioSystemUtils
{

game::Resources* audioClips = nullptr;

namespace
{
// The game's one output.
const int Channels = 2;
const int BitsPerSample = 16;
const int SampleRate = 44100;
} // namespace

void Init(AudioSystem& audio)
{
    ZO_ASSERT(audioClips == nullptr);
    // The assertion above rejects a second Init, so only one registry exists at a time.
    audioClips = new game::Resources(nullptr);
    audio.output = audioClips->createAudioOutput(audio::AudioConfiguration(Channels, BitsPerSample, SampleRate));
    audioClips->startAudioOutput();
}

void Shutdown(AudioSystem& audio)
{
    if (audioClips)
    {
        // The output is stopped, then released, then the registry is deleted. The output pointer
        // is cleared even when no registry exists, so IsPlaying, Stop and SetClipVolume become
        // no-ops.
        audioClips->stopAudioOutput();
        audioClips->releaseAudioOutput();
        delete audioClips;
        audioClips = nullptr;
    }
    audio.output = nullptr;
}

void Load(const char* name, const char* folder, bool stream)
{
    ZO_ASSERT(audioClips != nullptr);
    // The path is "<folder>/<name>" resolved inside the bundle, and the sound is registered under
    // the bare name that later play and release calls use.
    const lang::String file =
        SerializationUtils::AllocPathFromBundle(lang::Format("{0}/{1}", folder, name).format());
    audioClips->createAudio(file, name, stream);
}

void Unload(const char* name)
{
    ZO_ASSERT(audioClips != nullptr);
    audioClips->releaseAudio(name);
}

void Mute(AudioSystem& audio)
{
    audio.volume = 0.0f;
}

void Unmute(AudioSystem& audio)
{
    audio.volume = 1.0f;
}

bool IsHighQualityAudio()
{
    return true;
}

} // namespace AudioSystemUtils

// The sound part of the game-screen resources.
void GameResources::LoadSound()
{
    const char* quality = AudioSystemUtils::IsHighQualityAudio() ? "_high" : "_low";
    // Starts at 1 to skip entry 0 (None). Identifiers 1 and 2 are streamed from "Music_high";
    // every other one is decoded whole from "Sounds_high".
    for (int i = 1; i < AudioId::Count; ++i)
    {
        const bool music = i <= AudioId::Music;
        const lang::String folder = lang::Format("{0}{1}", music ? "Music" : "Sounds", quality).format();
        AudioSystemUtils::Load(AudioFilenames[i], folder.c_str(), music);
    }
}

void GameResources::UnloadSound()
{
    // Releases in the reverse of the load order, from the last identifier down to 1.
    for (int i = AudioId::Count - 1; i >= 1; --i)
        AudioSystemUtils::Unload(AudioFilenames[i]);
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

// Plays the clip on track 0 when the output runs through the registry, and
// logs the request either way. Without an output the instance ids count the
// requests.
int StartClip(int id, float volume, const Vec2& position, bool loop, AudioSystem& audio)
{
    ZO_ASSERT(id >= 0 && id < AudioId::Count);
    int instance = audio.requestCount;
    if (audio.output && AudioSystemUtils::audioClips)
        instance = AudioSystemUtils::audioClips->playAudio(AudioFilenames[id], volume, loop, 0);

    // The ring slot is requestCount % 64, so request 64 overwrites request 0. Without an output,
    // the instance returned is the request's own index.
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
    // An off-screen sound or a full list of 20 ids returns -1 before anything is logged. A -1 from
    // the mixer is still added to the list.
    if (!IsAudible(position))
        return -1;
    if (audio.playing.size() >= AudioSystem::MaxPlaying)
        return -1;
    const int instance = StartClip(id, volume * audio.volume, position, false, audio);
    audio.playing.add(instance);
    return instance;
}

int PlayLooping(int id, float volume, const Vec2& position, AudioSystem& audio)
{
    if (!IsAudible(position))
        return -1;
    // Looping clips are not added to the playing list, so the 20-id cap never refuses them.
    return StartClip(id, volume * audio.volume, position, true, audio);
}

void Stop(int instance, AudioSystem& audio)
{
    if (audio.output)
        audio.output->stopClip(instance);
}

void SetClipVolume(int instance, float volume, AudioSystem& audio)
{
    if (audio.output)
        audio.output->setClipVolume(instance, volume);
}

bool IsPlaying(int instance, const AudioSystem& audio)
{
    return audio.output && audio.output->isClipPlaying(instance);
}

void Update(AudioSystem& audio)
{
    ZO_ASSERT(audio.output && "audio.audioOutput");
    // Walks from the back so that removing an entry does not shift any entry not yet checked.
    for (int i = audio.playing.size() - 1; i >= 0; --i)
        if (!audio.output->isClipPlaying(audio.playing[i]))
            audio.playing.remove(i);
}

} // namespace SoundSystemUtils

namespace BackgroundMusicUtils
{

float MusicVolume(int id)
{
    return id == AudioId::Theme ? 0.3f : 0.2f;
}

namespace
{
void SetMusicTracks(float volume, AudioSystem& audio)
{
    // Both music tracks are set, whichever piece is current, so mute and unmute apply to either
    // piece.
    audio.output->setTrackVolume(volume, AudioId::Theme);
    audio.output->setTrackVolume(volume, AudioId::Music);
}
} // namespace

void Play(BackgroundMusic& music, AudioId::Enum id, AudioSystem& audio)
{
    if (!music.enabled || id == music.current)
        return;
    ZO_ASSERT(id >= 0 && id < AudioId::Count);
    ZO_ASSERT(audio.output && AudioSystemUtils::audioClips);
    switch (music.state)
    {
    case BackgroundMusic::Idle:
        // The piece plays looping on the track whose number is its identifier. Its clip volume is
        // 0.3 or 0.2, while the track volume follows the system volume.
        AudioSystemUtils::audioClips->playAudio(AudioFilenames[id], MusicVolume(id), true, id);
        SetMusicTracks(audio.volume, audio);
        music.state = BackgroundMusic::Playing;
        music.current = id;
        break;
    case BackgroundMusic::Playing:
        // The new piece is not started here; Update fades the current track out and then starts
        // whatever is pending.
        music.state = BackgroundMusic::Fading;
        music.pending = id;
        break;
    case BackgroundMusic::Fading:
        // A later request replaces the one that was waiting, so only the last one plays after the
        // fade.
        music.pending = id;
        break;
    default:
        ZO_ASSERT(!"music state");
    }
}

void Stop(BackgroundMusic& music, AudioSystem& audio)
{
    if (!music.enabled)
        return;
    ZO_ASSERT(audio.output && AudioSystemUtils::audioClips);
    AudioSystemUtils::audioClips->stopAudio(AudioFilenames[music.current]);
    music.state = BackgroundMusic::Idle;
    music.current = AudioId::None;
    music.pending = AudioId::None;
}

void Update(float dt, BackgroundMusic& music, AudioSystem& audio)
{
    if (!music.enabled)
        return;
    switch (music.state)
    {
    case BackgroundMusic::Playing:
        SetMusicTracks(audio.volume, audio);
        break;
    case BackgroundMusic::Fading:
    {
        // The track starts at the system volume, 1 when unmuted. The theme drops 2 x 0.3 = 0.6 per
        // second, about 1.7 s to silence, and the other piece drops 0.4 per second, 2.5 s. When
        // muted the product is 0, so the next frame ends the fade.
        const float v = audio.output->getTrackVolume(music.current);
        if (v > 0.0f)
        {
            const float lowered = std::max(0.0f, v - 2.0f * MusicVolume(music.current) * dt);
            audio.output->setTrackVolume(lowered * audio.volume, music.current);
        }
        else
        {
            // The state is set to Idle first so that the Play call below takes its start path.
            // pending is cleared only after that call.
            AudioSystemUtils::audioClips->stopAudio(AudioFilenames[music.current]);
            music.state = BackgroundMusic::Idle;
            Play(music, music.pending, audio);
            music.pending = AudioId::None;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace BackgroundMusicUtils

} // namespace gw
