/*
 * Parses a RIFF/WAVE header chunk by chunk. A fmt chunk fills the format fields, the first data
 * chunk records where the samples start and how many bytes there are, and any other chunk is
 * skipped. readData_wav then serves each read by seeking to m_dataOffset plus the position.
 * Parsing ends at the first data chunk, so chunks after it are never read.
 */
#include <audio/AudioReader.h>

#include <lang/Exception.h>
#include <lang/Format.h>

#include <cstring>

namespace audio
{

namespace
{

const int FMT_BUFFER_SIZE = 128;
const int FMT_MIN_SIZE = 16;

// A chunk size as a count of bytes that the stream really has left.
int clampToAvailable(unsigned long long size, int available)
{
    // A negative count of remaining bytes is treated as nothing left.
    if (available < 0)
        return 0;
    // A data chunk claiming 0xFFFFFFFF bytes with 1000 left gives 1000. The 64-bit size lets size
    // plus the pad byte go past 32 bits without wrapping.
    return size > static_cast<unsigned long long>(available) ? available : static_cast<int>(size);
}

} // namespace

void AudioReader::readHeader_wav()
{
    // Offsets are counted from the stream position where the header read began.
    const int total = m_stream->available();

    unsigned char riff[12];
    readFully(m_stream, riff, 12);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw lang::Exception(lang::Format("Only RIFF/WAVE sounds are currently supported"));

    bool formatSeen = false;
    while (m_stream->available() >= 1)
    {
        unsigned char header[8];
        readFully(m_stream, header, 8);
        const unsigned size = getUInt32LE(header, 4);
        // Chunks are padded to an even size; the pad byte is not counted.
        const bool padded = (size & 1u) != 0;

        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            // Kept within 16 to 128 bytes so the chunk fits the fixed buffer; the 16-byte minimum
            // covers every field read below.
            if (size < static_cast<unsigned>(FMT_MIN_SIZE) || size > static_cast<unsigned>(FMT_BUFFER_SIZE))
                throw lang::Exception(lang::Format("Invalid fmt chunk size {0} in wav file", size));
            unsigned char fmt[FMT_BUFFER_SIZE];
            std::memset(fmt, 0, sizeof(fmt));
            readFully(m_stream, fmt, static_cast<int>(size));
            const int tag = getUInt16LE(fmt, 0);
            if (tag != 1)
                throw lang::Exception(lang::Format("WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}", tag));
            m_audioFormat = tag;
            m_channels = getUInt16LE(fmt, 2);
            // Masked to 31 bits so that the int is never negative.
            m_sampleRate = static_cast<int>(getUInt32LE(fmt, 4) & 0x7FFFFFFFu);
            m_byteRate = static_cast<int>(getUInt32LE(fmt, 8) & 0x7FFFFFFFu);
            m_blockAlign = getUInt16LE(fmt, 12);
            m_bitsPerSample = getUInt16LE(fmt, 14);
            formatSeen = true;
            // The pad is skipped so the next chunk header is read on its even boundary.
            if (padded && m_stream->available() > 0)
                m_stream->skip(1);
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            if (!formatSeen)
                throw lang::Exception(lang::Format("Missing fmt chunk before data chunk in wav file"));
            const int available = m_stream->available();
            m_dataSize = clampToAvailable(size, available);
            // For example, with total 5000 and 4956 left after the 12+8+16+8 header bytes, the
            // data starts at offset 44.
            m_dataOffset = total - available;
            return;
        }
        else
        {
            const int skip = clampToAvailable(static_cast<unsigned long long>(size) + (padded ? 1u : 0u), m_stream->available());
            // A short skip means the stream ended, so the search stops.
            if (m_stream->skip(skip) != skip)
                break;
        }
    }
    // No "data" chunk: the sound is silent.
    m_dataSize = 0;
}

int AudioReader::readData_wav(void* buffer, int position, int bytes)
{
    // With no data chunk m_dataSize is 0, so every read returns 0.
    if (position < 0 || bytes <= 0 || position >= m_dataSize)
        return 0;
    const int left = m_dataSize - position;
    // For example, m_dataSize 1000, position 900 and bytes 256 give n = 100.
    const int n = bytes < left ? bytes : left;
    if (!m_stream->seek(m_dataOffset + position, io::InputStream::SEEKMODE_BEGIN))
        return 0;
    const int read = m_stream->read(buffer, n);
    // Read errors are reported as 0 bytes.
    return read > 0 ? read : 0;
}

} // namespace audio
