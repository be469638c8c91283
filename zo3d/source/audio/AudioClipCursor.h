#ifndef AUDIO_AUDIOCLIPCURSOR_H
#define AUDIO_AUDIOCLIPCURSOR_H

#include <lang/Object.h>

#include <atomic>

namespace audio
{

/**
 * A read position in a clip's PCM data, in bytes. Each playing of a clip
 * owns one, so several playings of one clip move independently. The output
 * thread moves it while the main thread may read it, so it is atomic.
 */
class AudioClipCursor : public lang::Object
{
public:
    AudioClipCursor() : m_position(0) {}

    int position() const { return m_position.load(std::memory_order_relaxed); }
    void setPosition(int position) { m_position.store(position, std::memory_order_relaxed); }

private:
    std::atomic<int> m_position;
};

} // namespace audio

#endif
