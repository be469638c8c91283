/*
 * Serves a clip's PCM bytes from an AudioReader over a file or memory stream. getData reads at a
 * caller's cursor and advances it, so the clip itself keeps no read position.
 */
#include <audio/AudioClip.h>

#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>

#include <climits>

namespace audio
{

AudioClip::AudioClip(AudioOutput*, const lang::String& fileName)
{
    m_stream = new io::FileInputStream(fileName);
    m_reader = new AudioReader(m_stream, io::guessFileFormat(fileName));
}

AudioClip::AudioClip(AudioOutput*, const void* data, int size, const AudioConfiguration& configuration)
{
    m_stream = new io::ByteArrayInputStream(data, size);
    m_reader = new AudioReader(m_stream, configuration);
}

AudioClip::~AudioClip()
{
    // The reader uses the stream: it goes first.
    m_reader.reset();
    m_stream.reset();
}

int AudioClip::getData(void* buffer, int bytes, AudioClipCursor* cursor)
{
    ZO_ASSERT(cursor != nullptr);
    const int position = cursor->position();
    // A clip ends where a byte offset no longer fits the cursor.
    if (bytes > INT_MAX - position)
        bytes = INT_MAX - position;
    if (bytes <= 0)
        return 0;
    const int n = m_reader->readData(buffer, position, bytes);
    if (n <= 0)
        return 0;
    // Counts at most the requested bytes, even if the reader reports more.
    const int count = n < bytes ? n : bytes;
    cursor->setPosition(position + count);
    return count;
}

} // namespace audio
