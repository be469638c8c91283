#ifndef AUDIO_AUDIOREADER_H
#define AUDIO_AUDIOREADER_H

#include <audio/AudioConfiguration.h>

#include <io/FileFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>

struct mpg123_handle_struct;

namespace audio
{

/**
 * Turns a byte stream into PCM: RIFF/WAVE files with PCM data, MP3 files
 * (decoded through libmpg123's feed interface while they are read) and raw
 * PCM of a known configuration.
 *
 * The reader reads the header when it is made, so a bad file yields no
 * reader. Sound files are outside data: every size and count in them is
 * checked against the bytes that are really there.
 *
 * Failures while reading the header:
 * - io::IOException "Unsupported audio file format while reading {0}" for a
 *   kind other than none, WAV and MP3;
 * - io::IOException "Failed to read {0} bytes from {1}" for a cut header;
 * - lang::Exception "Only RIFF/WAVE sounds are currently supported",
 *   "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}",
 *   "Missing fmt chunk before data chunk in wav file" and
 *   "Invalid fmt chunk size {0} in wav file" (a "fmt " chunk of fewer than 16
 *   or more than 128 bytes);
 * - io::IOException "Failed to initialize MPG123 while reading {0}",
 *   "Failed to allocate MPG123 while reading {0}", "Failed to open MPG123
 *   feed while reading {0}", "Failed to read MP3 header while reading {0}"
 *   (also when the stream ends before the decoder finds a format) and
 *   "Invalid bits per sample while reading {0}".
 * {0} is the stream's name.
 *
 * A "data" chunk that claims more bytes than the file holds is cut to what
 * is there; an odd-sized chunk is followed by its pad byte. Reads of MP3 data
 * end early, without an error, when the decoder reports an error, the stream
 * ends or a seek target cannot be reached.
 *
 * A reader is used by one thread at a time; the count of live MP3 readers,
 * which guards libmpg123's global set-up, is locked.
 */
class AudioReader : public lang::Object
{
public:
    /** Reader of a file kind; a raw kind (none) gets an all-zero configuration. */
    AudioReader(io::InputStream* stream, io::FileFormat kind);

    /** Reader of raw PCM in the given configuration. */
    AudioReader(io::InputStream* stream, const AudioConfiguration& configuration);

    ~AudioReader() override;

    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    /** Stores stream and kind, zeroes the format and reads the header. */
    void reset(io::InputStream* stream, io::FileFormat kind, const AudioConfiguration& configuration);

    /**
     * Copies up to bytes PCM bytes, starting at byte position of the PCM
     * data, into buffer; returns the count, 0 at the end.
     */
    int readData(void* buffer, int position, int bytes);

    int audioFormat() const { return m_audioFormat; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    int byteRate() const { return m_byteRate; }
    int blockAlign() const { return m_blockAlign; }
    int bitsPerSample() const { return m_bitsPerSample; }
    /** PCM bytes available; -1 for MP3, whose size shows only when decoding ends. */
    int dataSize() const { return m_dataSize; }
    /** The kind the reader reads by (raw readers read as WAV). */
    io::FileFormat kind() const { return m_kind; }

    /** Reads exactly bytes bytes or throws io::IOException "Failed to read {0} bytes from {1}". */
    static void readFully(io::InputStream* stream, void* buffer, int bytes);

    /** Little-endian unsigned 16-bit field at offset. */
    static int getUInt16LE(const void* buffer, int offset);

    /** Little-endian unsigned 32-bit field at offset. */
    static unsigned getUInt32LE(const void* buffer, int offset);

    /** Number of MP3 readers alive in the process. */
    static int mp3ReaderCount();

private:
    io::InputStream* m_stream;
    io::FileFormat m_kind;
    int m_audioFormat;
    int m_channels;
    int m_sampleRate;
    int m_byteRate;
    int m_blockAlign;
    int m_bitsPerSample;
    int m_dataSize;
    int m_dataOffset;
    mpg123_handle_struct* m_decoder;
    bool m_mp3Counted;

    static int sm_refCount;

    void readHeader_raw(const AudioConfiguration& configuration);
    void readHeader_wav();
    int readData_wav(void* buffer, int position, int bytes);
    void init_mp3();
    void readHeader_mp3();
    int readData_mp3(void* buffer, int position, int bytes);
    void deinit_mp3();
};

} // namespace audio

#endif
