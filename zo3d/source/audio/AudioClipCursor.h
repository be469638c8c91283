#ifndef AUDIO_AUDIOCLIPCURSOR_H
#define AUDIO_AUDIOCLIPCURSOR_H

#include <lang/Object.h>

namespace audio
{

/**
 * A read position in a clip's PCM data, in bytes. Each playing of a clip
 * owns one, so several playings of one clip move independently.
 */
class AudioClipCursor : public lang::Object
{
public:
    AudioClipCursor() : m_position(0) {}

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }

private:
    int m_position;
};

} // namespace audio

#endif
