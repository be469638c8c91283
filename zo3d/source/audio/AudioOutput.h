#ifndef AUDIO_AUDIOOUTPUT_H
#define AUDIO_AUDIOOUTPUT_H

#include <audio/AudioClip.h>
#include <audio/AudioConfiguration.h>

#include <lang/Object.h>
#include <lang/Ptr.h>

namespace audio
{

class AudioOutputImpl;

/**
 * The streaming audio output the rest of the game holds: a facade over the
 * platform implementation (AudioOutputImpl), which plays the mix of an
 * eight-track mixer. Creation throws lang::Exception for a configuration the
 * output cannot play; a missing audio device makes a silent output instead.
 */
class AudioOutput : public lang::Object
{
public:
    explicit AudioOutput(const AudioConfiguration& configuration);
    ~AudioOutput() override;

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /** Starts playing; always true. */
    bool startOutput();
    void stopOutput();

    int playClip(AudioClip* clip, float volume, bool loop, int track);
    void stopClip(int id);
    void stopClip(AudioClip* clip);
    void setClipVolume(int id, float volume);
    bool isClipPlaying(int id);
    float getTrackVolume(int track) const;
    void setTrackVolume(float volume, int track);

    /** The platform implementation. */
    AudioOutputImpl* impl() const { return m_impl; }

private:
    lang::Ptr<AudioOutputImpl> m_impl;
};

} // namespace audio

#endif
