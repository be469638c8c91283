#include <audio/AudioClip.h>

#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>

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
    if (bytes <= 0)
        return 0;
    const int n = m_reader->readData(buffer, cursor->position(), bytes);
    if (n <= 0)
        return 0;
    cursor->setPosition(cursor->position() + n);
    return n;
}

} // namespace audio
