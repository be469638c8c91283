#ifndef AUDIO_AUDIOMIXER_H
#define AUDIO_AUDIOMIXER_H

#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <audio/AudioConfiguration.h>

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace audio
{

/**
 * The software mixer inside an audio output: eight tracks of clip instances,
 * summed with integer gains and clamped to the output's sample range. There
 * is no voice limit and no resampling: clips are mixed as stored, at the
 * output's rate and sample size.
 *
 * Threads: the main thread plays, stops and re-volumes instances; the output
 * thread calls the mixing operations once per output buffer. The mutex
 * guards the queue of new instances and the flags and volumes the main
 * thread changes; only the output thread changes the shape of the playing
 * list, in the flush at the start of each pass, so the rest of the pass reads
 * it without the lock. Flags, volumes, track volumes and the running flag are
 * atomic, so a change takes effect at once or at the next pass.
 *
 * Errors: a track outside 0 to 7 throws lang::Exception "Invalid track {0}"
 * from getPlayingClipCount, getTrackVolume and setTrackVolume (and so from
 * playClip); a refused play is the result -1.
 */
class AudioMixer : public lang::Object
{
public:
    enum { TRACK_COUNT = 8 };

    AudioMixer();
    ~AudioMixer() override;

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /** Lets playClip accept instances. */
    void start();

    /** Refuses new instances; the playing ones keep their positions. */
    void stop();

    bool isRunning() const { return m_running; }

    /**
     * Queues a new instance of clip at volume on track and returns its id
     * (0, 1, 2, ... per accepted instance), or -1 while the mixer is stopped
     * or the track is full.
     */
    int playClip(AudioClip* clip, float volume, bool loop, int track);

    /** Ends every instance with that id. */
    void stopClip(int id);

    /** Ends every instance of that clip. */
    void stopClip(AudioClip* clip);

    /** Sets the volume of every instance with that id, unclamped. */
    void setClipVolume(int id, float volume);

    /** Whether an unended instance with that id is queued or playing. */
    bool isClipPlaying(int id);

    /** Unended instances of the track, queued or playing. */
    int getPlayingClipCount(int track);

    float getTrackVolume(int track) const;

    /** Sets the track's volume, clamped to 0 to 1. */
    void setTrackVolume(float volume, int track);

    /**
     * Byte position in its clip of the instance with that id, queued or
     * playing, or -1 when there is none.
     */
    int getClipPosition(int id);

    /**
     * Volume of the unended instance with that id, queued or playing, or -1
     * when there is none.
     */
    float getClipVolume(int id);

    /** Fills out with bytes bytes of mixed signed 16-bit PCM for the configuration. */
    void mixUnlimited16(const AudioConfiguration& configuration, void* out, int bytes);

    /** Fills out with bytes bytes of mixed unsigned 8-bit PCM (128 is silence). */
    void mixUnlimited8(const AudioConfiguration& configuration, void* out, int bytes);

    /**
     * Moves the queued instances to the playing list and drops the ended
     * ones; the first step of every pass.
     */
    void flushQueueAndRemoveEndedClips();

    /**
     * Silence: nothing is decoded or mixed while nothing can be heard.
     *
     * An instance can be heard when it is not paused or ended and its volume
     * times its track's volume mixes to a non-zero gain, and only when the
     * output has a device (heard true). While none can (every track muted,
     * nothing playing, or no device), the output thread waits here instead of
     * mixing, until the main thread changes something (a clip played or
     * stopped, a clip's or a track's volume, the mixer started or stopped),
     * the output is stopped (running false, with wake()), or the next
     * one-shot instance is due to end. The game counts on one-shot clips
     * ending (a full track refuses new clips; a sound that restarts when its
     * clip has ended), so a one-shot instance that is not paused still ends
     * when what remains of its clip would have played, at the clip's byte
     * rate, measured from the moment the silence found it (at once when the
     * clip's length is unknown, as a compressed clip's is). A looping
     * instance waits where it is and goes on from there when heard again.
     *
     * Output thread. Flushes the queue first; returns false at once when an
     * instance can be heard (the caller mixes), true after a wait.
     */
    bool waitWhileSilent(bool heard, const std::atomic<bool>& running);

    /** Wakes the output thread from waitWhileSilent (its output is stopping). */
    void wake();

private:
    lang::Mutex m_mutex;
    std::atomic<float> m_trackVolumes[TRACK_COUNT];
    int m_trackLimits[TRACK_COUNT];
    lang::Array<unsigned char> m_mixBuffer;
    lang::Array<int> m_accumulator;
    lang::Array<AudioClipInstance> m_playing;
    lang::Array<AudioClipInstance> m_queue;
    int m_nextId;
    std::atomic<bool> m_running;
    // Wakes the output thread from a silence: changes counted under the mutex.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    unsigned m_changes;

    static void checkTrack(int track);

    // Fetches the instance's next data into the mix buffer; an instance
    // whose clip fails to read ends.
    static int fetch(AudioClipInstance& instance, unsigned char* buffer, int bytes);
};

} // namespace audio

#endif
