#ifndef AUDIO_AUDIOCLIPINSTANCE_H
#define AUDIO_AUDIOCLIPINSTANCE_H

#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>

#include <lang/Object.h>
#include <lang/Ptr.h>

#include <atomic>

namespace audio
{

/**
 * One playing of a clip with its own read position: a record copied by
 * value, whose references are counted on copy.
 *
 * The flags and the volume are set by the main thread while the output
 * thread mixes, so they are atomic; copying copies their current values.
 * The buffer reference is always null: every instance reads its clip.
 */
struct AudioClipInstance
{
    lang::Ptr<AudioClip> clip;
    lang::Ptr<AudioClipCursor> cursor;
    lang::Ptr<lang::Object> buffer;
    std::atomic<float> volume;
    int id;
    int track;
    bool loop;
    std::atomic<bool> paused;
    std::atomic<bool> ended;
    /**
     * While nothing can be heard: when this one-shot instance ends as if it
     * had played (steady-clock microseconds), -1 when not set. Output
     * thread only.
     */
    long long silentEnd;

    /** No clip, cursor or buffer. */
    AudioClipInstance();
    AudioClipInstance(const AudioClipInstance& other);
    AudioClipInstance& operator=(const AudioClipInstance& other);

    /**
     * Fills buffer with up to bytes bytes from the clip and returns the count
     * written. A looping instance starts again from the clip's beginning
     * until the request is full; any other instance reads once per call and
     * is marked ended when a read finds nothing left. A looping instance of a
     * clip that yields nothing even from its beginning ends as well.
     */
    int fetchData(void* buffer, int bytes);
};

} // namespace audio

#endif
