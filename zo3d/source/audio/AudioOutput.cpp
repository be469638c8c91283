/*
 * Forwards each call of the game-facing output to its platform implementation; the clip and track
 * calls go straight to the mixer that implementation holds.
 */
#include <audio/AudioOutput.h>

#include <audio/iPhone/AudioOutputImpl_IPHONE.h>

namespace audio
{

// The implementation is built in the initializer, so any exception it throws for a bad
// configuration leaves no output behind.
AudioOutput::AudioOutput(const AudioConfiguration& configuration) : m_impl(new AudioOutputImpl(configuration)) {}

AudioOutput::~AudioOutput() {}

void AudioOutput::quietLibraryDiagnostics()
{
    AudioOutputImpl::quietLibraryDiagnostics();
}

bool AudioOutput::startOutput()
{
    // The implementation's result is not passed on; the caller always gets true.
    m_impl->startOutput();
    return true;
}

void AudioOutput::stopOutput()
{
    m_impl->stopOutput();
}

int AudioOutput::playClip(AudioClip* clip, float volume, bool loop, int track)
{
    return m_impl->mixer().playClip(clip, volume, loop, track);
}

void AudioOutput::stopClip(int id)
{
    m_impl->mixer().stopClip(id);
}

void AudioOutput::stopClip(AudioClip* clip)
{
    m_impl->mixer().stopClip(clip);
}

void AudioOutput::setClipVolume(int id, float volume)
{
    m_impl->mixer().setClipVolume(id, volume);
}

bool AudioOutput::isClipPlaying(int id)
{
    return m_impl->mixer().isClipPlaying(id);
}

float AudioOutput::getTrackVolume(int track) const
{
    return m_impl->mixer().getTrackVolume(track);
}

void AudioOutput::setTrackVolume(float volume, int track)
{
    m_impl->mixer().setTrackVolume(volume, track);
}

} // namespace audio
