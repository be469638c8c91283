/*
 * Sets up a reader by zeroing its format and reading the header for the stream's kind, and
 * provides the helpers the header readers share. reset picks the header reader from the kind.
 * readData later dispatches on the kind the header left behind, which is WAV for raw PCM, so raw
 * data takes the WAV path. The MP3 case releases the decoder when its set-up or header fails;
 * otherwise the destructor releases it.
 */
#include <audio/AudioReader.h>

#include <io/IOException.h>
#include <lang/Format.h>

namespace audio
{

// Every field starts zeroed, with no decoder, before reset runs, because reset's first step calls
// deinit_mp3.
AudioReader::AudioReader(io::InputStream* stream, io::FileFormat kind)
    : m_stream(nullptr), m_kind(io::FILEFORMAT_UNKNOWN), m_audioFormat(0), m_channels(0), m_sampleRate(0),
      m_byteRate(0), m_blockAlign(0), m_bitsPerSample(0), m_dataSize(0), m_dataOffset(0), m_decoder(nullptr),
      m_mp3Counted(false)
{
    reset(stream, kind, AudioConfiguration());
}

AudioReader::AudioReader(io::InputStream* stream, const AudioConfiguration& configuration)
    : m_stream(nullptr), m_kind(io::FILEFORMAT_UNKNOWN), m_audioFormat(0), m_channels(0), m_sampleRate(0),
      m_byteRate(0), m_blockAlign(0), m_bitsPerSample(0), m_dataSize(0), m_dataOffset(0), m_decoder(nullptr),
      m_mp3Counted(false)
{
    reset(stream, io::FILEFORMAT_UNKNOWN, configuration);
}

AudioReader::~AudioReader()
{
    deinit_mp3();
}

void AudioReader::reset(io::InputStream* stream, io::FileFormat kind, const AudioConfiguration& configuration)
{
    ZO_ASSERT(stream != nullptr);
    deinit_mp3();
    m_stream = stream;
    m_kind = kind;
    m_audioFormat = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_byteRate = 0;
    m_blockAlign = 0;
    m_bitsPerSample = 0;
    m_dataSize = 0;
    m_dataOffset = 0;

    switch (kind)
    {
    case io::FILEFORMAT_UNKNOWN:
        readHeader_raw(configuration);
        break;
    case io::FILEFORMAT_WAV:
        readHeader_wav();
        break;
    case io::FILEFORMAT_MP3:
        // A failed header leaves no reader behind, so the decoder and the
        // library's reference go with it here.
        try
        {
            init_mp3();
            readHeader_mp3();
        }
        catch (...)
        {
            deinit_mp3();
            throw;
        }
        break;
    default:
        throw io::IOException(lang::Format("Unsupported audio file format while reading {0}", m_stream->toString()));
    }
}

int AudioReader::readData(void* buffer, int position, int bytes)
{
    switch (m_kind)
    {
    case io::FILEFORMAT_WAV:
        return readData_wav(buffer, position, bytes);
    case io::FILEFORMAT_MP3:
        return readData_mp3(buffer, position, bytes);
    // Raw readers never reach this branch, because their header reader switches the kind to WAV.
    default:
        throw io::IOException(lang::Format("Unsupported audio file format while reading {0}", m_stream->toString()));
    }
}

void AudioReader::readHeader_raw(const AudioConfiguration& configuration)
{
    m_audioFormat = 1;
    m_channels = configuration.channels;
    m_bitsPerSample = configuration.bitsPerSample;
    m_sampleRate = configuration.sampleRate;
    // Example: 2 channels of 16 bits give a block align of 4, and at 44100 frames per second a
    // byte rate of 176400. The data size is whatever the stream reports as available.
    m_blockAlign = m_channels * m_bitsPerSample / 8;
    m_byteRate = m_blockAlign * m_sampleRate;
    m_dataSize = m_stream->available();
    m_dataOffset = 0;
    // Switching the kind to WAV makes readData treat the raw bytes as WAV data that starts at
    // offset 0.
    m_kind = io::FILEFORMAT_WAV;
}

void AudioReader::readFully(io::InputStream* stream, void* buffer, int bytes)
{
    int total = 0;
    while (total < bytes)
    {
        // A read may return fewer bytes than asked, so the loop continues from total; a result of
        // zero or less means the stream ended or failed.
        const int n = stream->read(static_cast<char*>(buffer) + total, bytes - total);
        if (n <= 0)
            throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", bytes, stream->toString()));
        total += n;
    }
}

int AudioReader::getUInt16LE(const void* buffer, int offset)
{
    const unsigned char* b = static_cast<const unsigned char*>(buffer) + offset;
    // Example: bytes 0x34 then 0x12 give 0x1234.
    return b[0] | (b[1] << 8);
}

unsigned AudioReader::getUInt32LE(const void* buffer, int offset)
{
    const unsigned char* b = static_cast<const unsigned char*>(buffer) + offset;
    // Each byte is widened to unsigned before shifting, so the top byte shifted by 24 cannot
    // overflow a signed int.
    return static_cast<unsigned>(b[0]) | (static_cast<unsigned>(b[1]) << 8) | (static_cast<unsigned>(b[2]) << 16) |
           (static_cast<unsigned>(b[3]) << 24);
}

} // namespace audio
