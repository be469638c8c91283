#ifndef AUDIO_AUDIOCLIP_H
#define AUDIO_AUDIOCLIP_H

#include <audio/AudioClipCursor.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioReader.h>

#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace audio
{

class AudioOutput;

/**
 * A piece of PCM sound that the mixer pulls from a few thousand bytes at a
 * time, on the output thread. The samples come either from a sound file that
 * stays open and is decoded while the clip plays (a streamed clip) or from a
 * block of raw PCM held in memory.
 *
 * Every playing of a clip shares the clip's one reader and stream; each
 * reads at its own cursor. Creation reads the header, so a failing file
 * yields no clip (see AudioReader for the errors).
 */
class AudioClip : public lang::Object
{
public:
    /**
     * A streamed clip of the file fileName, read by the kind its name
     * suggests (io::guessFileFormat); a name of no known kind is read as raw
     * bytes with an all-zero configuration. The output is not used.
     */
    AudioClip(AudioOutput* output, const lang::String& fileName);

    /** A clip over a copy of size bytes of raw PCM in the given configuration. The output is not used. */
    AudioClip(AudioOutput* output, const void* data, int size, const AudioConfiguration& configuration);

    ~AudioClip() override;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /**
     * Reads up to bytes PCM bytes from the cursor's position into buffer,
     * advances the cursor by the count read and returns the count; 0 at the
     * end of the data.
     */
    virtual int getData(void* buffer, int bytes, AudioClipCursor* cursor);

    virtual int audioFormat() const { return m_reader->audioFormat(); }
    virtual int channels() const { return m_reader->channels(); }
    virtual int sampleRate() const { return m_reader->sampleRate(); }
    virtual int byteRate() const { return m_reader->byteRate(); }
    virtual int blockAlign() const { return m_reader->blockAlign(); }
    virtual int bitsPerSample() const { return m_reader->bitsPerSample(); }
    virtual int dataSize() const { return m_reader->dataSize(); }

private:
    lang::Ptr<io::InputStream> m_stream;
    lang::Ptr<AudioReader> m_reader;
};

} // namespace audio

#endif
