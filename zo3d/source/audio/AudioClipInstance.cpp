/*
 * Holds one playing of a clip: the clip, its own cursor, a buffer, a volume and the loop, pause
 * and end flags. volume, paused and ended are atomic, so copying reads each one with load.
 * fetchData pulls bytes from the clip and rewinds the cursor when a looping clip runs out.
 */
#include <audio/AudioClipInstance.h>

namespace audio
{

AudioClipInstance::AudioClipInstance()
    : volume(1.0f), id(0), track(0), loop(false), paused(false), ended(false), silentEnd(-1)
{
}

// std::atomic cannot be copied, so each atomic member is built from the other object's loaded
// value.
AudioClipInstance::AudioClipInstance(const AudioClipInstance& other)
    : clip(other.clip), cursor(other.cursor), buffer(other.buffer), volume(other.volume.load()), id(other.id),
      track(other.track), loop(other.loop), paused(other.paused.load()), ended(other.ended.load()),
      silentEnd(other.silentEnd)
{
}

AudioClipInstance& AudioClipInstance::operator=(const AudioClipInstance& other)
{
    clip = other.clip;
    cursor = other.cursor;
    buffer = other.buffer;
    volume = other.volume.load();
    id = other.id;
    track = other.track;
    loop = other.loop;
    paused = other.paused.load();
    ended = other.ended.load();
    silentEnd = other.silentEnd;
    return *this;
}

int AudioClipInstance::fetchData(void* buffer, int bytes)
{
    ZO_ASSERT(clip != nullptr && cursor != nullptr);
    if (bytes <= 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    // Without loop, this makes a single read, which may return fewer bytes than asked; ended is
    // set only when a later call gets nothing. With loop, it reads again until the buffer is full.
    do
    {
        const int n = clip->getData(out + total, bytes - total, cursor);
        if (n <= 0)
        {
            // Rewinds only when the cursor has moved. A looping clip that gives nothing at
            // position 0 is marked ended instead of spinning forever.
            if (loop && cursor->position() != 0)
            {
                cursor->setPosition(0);
            }
            else
            {
                // The end, or a looping clip with nothing to give.
                ended = true;
                break;
            }
        }
        else
        {
            total += n;
        }
    } while (loop && total < bytes);
    return total;
}

} // namespace audio
