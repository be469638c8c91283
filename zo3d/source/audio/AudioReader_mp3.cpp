/*
 * Decodes MP3 through mpg123 in feed mode. init_mp3 takes a process-wide reference on the library:
 * the first reader initialises it and the last one to release in deinit_mp3 ends it.
 * readHeader_mp3 creates the decoder and feeds it stream bytes until it reports the output format.
 * readData_mp3 turns a byte position in the decoded PCM into a sample offset, seeks both decoder
 * and stream when needed, and decodes into the caller's buffer. One mutex guards the shared count
 * together with the library's init and exit.
 */
#include <audio/AudioReader.h>

#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/Mutex.h>

#include <mpg123.h>

#include <cstdio>

namespace audio
{

// Count of readers holding the library; read and changed only under libraryMutex.
int AudioReader::sm_refCount = 0;

namespace
{

// Input is fed to the decoder in pieces of this many bytes.
const int FEED_SIZE = 2048;

// A function-local static is built on its first call, so the mutex exists before any reader can
// use it.
lang::Mutex& libraryMutex()
{
    static lang::Mutex mutex;
    return mutex;
}

} // namespace

int AudioReader::mp3ReaderCount()
{
    lang::MutexLock lock(libraryMutex());
    return sm_refCount;
}

void AudioReader::init_mp3()
{
    {
        lang::MutexLock lock(libraryMutex());
        // When init fails the throw comes before the increment, so the count stays 0 and
        // m_mp3Counted stays false; deinit_mp3 then releases nothing for this reader.
        if (sm_refCount == 0 && mpg123_init() != MPG123_OK)
            throw io::IOException(lang::Format("Failed to initialize MPG123 while reading {0}", m_stream->toString()));
        ++sm_refCount;
        m_mp3Counted = true;
    }
}

void AudioReader::deinit_mp3()
{
    // The decoder is freed before the library reference is dropped, because mpg123_exit may
    // follow.
    if (m_decoder)
    {
        mpg123_delete(m_decoder);
        m_decoder = nullptr;
    }
    if (m_mp3Counted)
    {
        lang::MutexLock lock(libraryMutex());
        // Cleared first, so a second deinit_mp3 call never decrements the count twice.
        m_mp3Counted = false;
        if (--sm_refCount == 0)
            mpg123_exit();
    }
}

void AudioReader::readHeader_mp3()
{
    int error = MPG123_OK;
    m_decoder = mpg123_new(nullptr, &error);
    if (!m_decoder || error != MPG123_OK)
        throw io::IOException(lang::Format("Failed to allocate MPG123 while reading {0}", m_stream->toString()));
    // Damaged files are expected: the decoder reports them by its results,
    // not on the standard error stream.
    mpg123_param(m_decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open_feed(m_decoder) != MPG123_OK)
        throw io::IOException(lang::Format("Failed to open MPG123 feed while reading {0}", m_stream->toString()));

    unsigned char input[FEED_SIZE];
    // Feeds 2048-byte pieces with no output buffer until the decoder has parsed enough for a
    // format; the fed bytes stay in the decoder and readData_mp3 decodes them later.
    for (;;)
    {
        const int n = m_stream->read(input, FEED_SIZE);
        // The stream ended or failed before any format was found.
        if (n <= 0)
            throw io::IOException(lang::Format("Failed to read MP3 header while reading {0}", m_stream->toString()));
        size_t done = 0;
        const int result = mpg123_decode(m_decoder, input, static_cast<size_t>(n), nullptr, 0, &done);
        if (result == MPG123_NEW_FORMAT)
            break;
        if (result != MPG123_NEED_MORE)
            throw io::IOException(lang::Format("Failed to read MP3 header while reading {0}", m_stream->toString()));
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_decoder, &rate, &channels, &encoding) != MPG123_OK)
        throw io::IOException(lang::Format("Failed to read MP3 header while reading {0}", m_stream->toString()));
    // Tested from 8 bits upward on the encoding's bit flags; a signed 16-bit encoding carries the
    // 16 flag and gives 16.
    if ((encoding & MPG123_ENC_8) == MPG123_ENC_8)
        m_bitsPerSample = 8;
    else if ((encoding & MPG123_ENC_16) == MPG123_ENC_16)
        m_bitsPerSample = 16;
    else if ((encoding & MPG123_ENC_32) == MPG123_ENC_32)
        m_bitsPerSample = 32;
    else
        throw io::IOException(lang::Format("Invalid bits per sample while reading {0}", m_stream->toString()));
    m_audioFormat = 1;
    m_sampleRate = static_cast<int>(rate);
    m_channels = channels;
    // For example, stereo 16-bit at 44100 Hz gives blockAlign 2*2=4 and byteRate 4*44100=176400.
    m_blockAlign = m_channels * (m_bitsPerSample / 8);
    m_byteRate = m_blockAlign * m_sampleRate;
    // The decoded length is unknown without decoding the whole stream.
    m_dataSize = -1;
}

int AudioReader::readData_mp3(void* buffer, int position, int bytes)
{
    ZO_ASSERT(position >= 0);
    ZO_ASSERT(bytes >= 0);
    const int frameBytes = m_channels * (m_bitsPerSample / 8);
    if (!m_decoder || frameBytes <= 0 || bytes == 0)
        return 0;

    unsigned char input[FEED_SIZE];
    // Byte position to sample frames: position 40000 with 4-byte frames gives 10000. When the
    // decoder already stands there, as on sequential reads, no seek is made.
    const off_t target = position / frameBytes;
    if (mpg123_tell(m_decoder) != target)
    {
        // One seek is enough: the decoder may answer an earlier offset (the
        // start of the frame it resumes from) and then drops the samples
        // before the target itself, provided the next input comes from the
        // offset it gives.
        off_t inputOffset = 0;
        const off_t reached = mpg123_feedseek(m_decoder, target, SEEK_SET, &inputOffset);
        // An input offset beyond int range cannot be passed to the stream's seek, so the read
        // yields 0 bytes.
        if (reached < 0 || inputOffset < 0 || inputOffset > 0x7FFFFFFF ||
            !m_stream->seek(static_cast<int>(inputOffset), io::InputStream::SEEKMODE_BEGIN))
            return 0;
    }

    unsigned char* out = static_cast<unsigned char*>(buffer);
    int total = 0;
    const unsigned char* in = nullptr;
    size_t inSize = 0;
    while (total < bytes)
    {
        size_t done = 0;
        // The first pass feeds nothing and drains what the decoder already holds; each piece of
        // input is consumed by one call, which is why in and inSize are reset after it.
        const int result = mpg123_decode(m_decoder, in, inSize, out + total, static_cast<size_t>(bytes - total), &done);
        in = nullptr;
        inSize = 0;
        total += static_cast<int>(done);
        if (result == MPG123_NEED_MORE)
        {
            const int n = m_stream->read(input, FEED_SIZE);
            if (n <= 0)
                break;
            in = input;
            inSize = static_cast<size_t>(n);
        }
        else if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0))
        {
            continue;
        }
        else
        {
            // The end of the stream, a decoder error, or no progress.
            break;
        }
    }
    // Fewer than the requested bytes at the stream's end or on a decoder error; 0 when nothing
    // more could be decoded.
    return total;
}

} // namespace audio
