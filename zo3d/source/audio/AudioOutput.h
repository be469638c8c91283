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

    /**
     * Keeps the audio libraries from reporting each backend they try: when
     * the user has not set OpenAL Soft's log level (ALSOFT_LOGLEVEL), its
     * log is turned off and the ALSA library's error handler discards its
     * lines, so that a machine without a sound card hears of it once, from
     * the output itself ("No audio device found; sound is off."). With
     * ALSOFT_LOGLEVEL set both libraries report as usual. Call it once,
     * before the first output is made and while no other thread runs: it
     * may set an environment variable.
     */
    static void quietLibraryDiagnostics();

private:
    lang::Ptr<AudioOutputImpl> m_impl;
};

} // namespace audio

#endif
