/*
 * Exercises the reading side of audio: AudioReader parsing RIFF/WAVE bytes from an in-memory
 * stream, AudioClip built from raw PCM or from a file whose suffix picks the reader, MP3 decoding,
 * and AudioClipInstance fetching for looping and one-shot play. WAV inputs are assembled by
 * WavWriter chunk by chunk. Their PCM comes from ramp, so every byte value gives away its
 * position. Reads go through an AudioClipCursor that holds a byte position, which getData and
 * fetchData advance by what they return.
 */
#include "AudioTestSupport.h"

#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioClipInstance.h>
#include <audio/AudioReader.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using audio::AudioClip;
using audio::AudioClipCursor;
using audio::AudioClipInstance;
using audio::AudioConfiguration;
using audio::AudioReader;
using audiotest::Bytes;
using audiotest::WavWriter;

struct WavOverBytes
{
    explicit WavOverBytes(const Bytes& bytes)
        : stream(new io::ByteArrayInputStream(bytes.data(), static_cast<int>(bytes.size()))),
          reader(new AudioReader(stream, io::FILEFORMAT_WAV))
    {
    }
    // Declared before reader on purpose: members are initialized in declaration order, so the
    // reader's initializer receives a stream that is already set. Since the reader parses the
    // header while being built, a damaged file makes constructing WavOverBytes itself throw.
    lang::Ptr<io::InputStream> stream;
    lang::Ptr<AudioReader> reader;
};

// The buffer is cut to the count readData returns, so a short read near the end gives a shorter
// vector and a read at or past the end gives an empty one; tests compare the result directly.
Bytes readAt(AudioReader& reader, int position, int bytes)
{
    Bytes out(static_cast<size_t>(bytes));
    const int n = reader.readData(out.data(), position, bytes);
    out.resize(static_cast<size_t>(n));
    return out;
}

// The 3-byte LIST body is followed by a pad byte that WavWriter adds; the reader must skip it as
// well or it would misread the fmt chunk that follows.
TEST(AudioReaderTest, WavSkipsOtherChunksAroundFmtWithTheirPadBytes)
{
    const Bytes pcm = audiotest::ramp(1000);
    const Bytes wav = WavWriter()
                          .chunk("LIST", Bytes{1, 2, 3}) // odd size: a pad byte follows
                          .fmt(2, 22050, 16)
                          .chunk("fact", Bytes{9, 9, 9, 9})
                          .data(pcm)
                          .bytes();
    WavOverBytes w(wav);
    AudioReader& r = *w.reader;
    EXPECT_EQ(1, r.audioFormat());
    EXPECT_EQ(2, r.channels());
    EXPECT_EQ(22050, r.sampleRate());
    // 22050 frames per second of 4-byte blocks (2 channels × 16 bits): 22050 × 4 = 88200.
    EXPECT_EQ(88200, r.byteRate());
    EXPECT_EQ(4, r.blockAlign());
    EXPECT_EQ(16, r.bitsPerSample());
    EXPECT_EQ(1000, r.dataSize());

    EXPECT_EQ(Bytes(pcm.begin(), pcm.begin() + 100), readAt(r, 0, 100));
    EXPECT_EQ(Bytes(pcm.begin() + 600, pcm.begin() + 700), readAt(r, 600, 100));
    // A request past the end gets the rest, and at the end nothing.
    EXPECT_EQ(Bytes(pcm.begin() + 900, pcm.end()), readAt(r, 900, 500));
    EXPECT_TRUE(readAt(r, 1000, 10).empty());
    // A position far past the data behaves like the end, not as an error.
    EXPECT_TRUE(readAt(r, 5000, 10).empty());
}

TEST(AudioReaderTest, WavSizesBeyondTheFileAreCutToWhatIsThere)
{
    // A data chunk claiming 4 GB holds only the bytes present.
    WavOverBytes big(WavWriter().fmt(1, 8000, 8).data(audiotest::ramp(30), 0xFFFFFFFFLL).bytes());
    // The stated size 0xFFFFFFFF is cut to the 30 bytes that actually follow the header.
    EXPECT_EQ(30, big.reader->dataSize());
    EXPECT_EQ(audiotest::ramp(30), readAt(*big.reader, 0, 100));

    // A chunk that claims to run past the end, and a file without "data": silent.
    WavOverBytes skipped(WavWriter().fmt(1, 8000, 8).chunk("junk", Bytes{1, 2}, 0xFFFFFFFFLL).bytes());
    // A chunk whose stated size runs past the file is skipped without error; with no data chunk
    // found, the size is 0 and reads are empty.
    EXPECT_EQ(0, skipped.reader->dataSize());
    EXPECT_TRUE(readAt(*skipped.reader, 0, 10).empty());
}

TEST(AudioReaderTest, DamagedWavFilesAreRefusedWithTheirMessages)
{
    const Bytes pcm = audiotest::ramp(8);
    // Only the format tag and the channel count, 4 bytes, so a chunk built from it states size 4.
    Bytes shortFmt;
    audiotest::putU16(shortFmt, 1);
    audiotest::putU16(shortFmt, 1);
    struct Row
    {
        std::string name;
        Bytes bytes;
        std::string message;
        // Which catch branch the row's exception must land in: true for the io::IOException of a
        // short stream read, false for a lang::Exception about the content.
        bool io;
    };
    // Expected numbers follow from the bytes: the empty file fails on the 12-byte RIFF header,
    // fmt_too_long states 16 + 200 = 216, and fmt_cut states 16 bytes but holds only 4, so the
    // body read fails.
    const std::vector<Row> rows = {
        {"empty", Bytes(), "Failed to read 12 bytes from ByteArrayInputStream", true},
        {"not_riff", WavWriter().fmt(1, 8000, 8).data(pcm).bytes("RIFX"), "Only RIFF/WAVE sounds are currently supported",
         false},
        {"not_wave", WavWriter().fmt(1, 8000, 8).data(pcm).bytes("RIFF", "AVI "),
         "Only RIFF/WAVE sounds are currently supported", false},
        {"float_tag", WavWriter().fmt(1, 8000, 32, 3).data(pcm).bytes(), "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x3",
         false},
        {"extensible_tag", WavWriter().fmt(2, 8000, 16, 0xFFFE, 24).data(pcm).bytes(),
         "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0xfffe", false},
        {"data_before_fmt", WavWriter().data(pcm).fmt(1, 8000, 8).bytes(), "Missing fmt chunk before data chunk in wav file",
         false},
        {"fmt_too_short", WavWriter().chunk("fmt ", shortFmt).data(pcm).bytes(), "Invalid fmt chunk size 4 in wav file",
         false},
        {"fmt_too_long", WavWriter().fmt(1, 8000, 8, 1, 200).data(pcm).bytes(), "Invalid fmt chunk size 216 in wav file",
         false},
        {"fmt_cut", WavWriter().chunk("fmt ", shortFmt, 16).bytes(), "Failed to read 16 bytes from ByteArrayInputStream",
         true},
        {"chunk_header_cut", [] {
             // A complete header and fmt chunk followed by two bytes of the next chunk's 8-byte
             // header, so that header read falls short.
             Bytes b = WavWriter().fmt(1, 8000, 8).bytes();
             b.push_back('d');
             b.push_back('a');
             return b;
         }(),
         "Failed to read 8 bytes from ByteArrayInputStream", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        try
        {
            WavOverBytes w(row.bytes);
            ADD_FAILURE() << "read without error";
        }
        catch (const io::IOException& e)
        {
            EXPECT_TRUE(row.io);
            EXPECT_EQ(row.message, audiotest::message(e));
        }
        catch (const lang::Exception& e)
        {
            EXPECT_FALSE(row.io);
            EXPECT_EQ(row.message, audiotest::message(e));
        }
    }
}

TEST(AudioReaderTest, InMemoryClipIsRawPcmOfItsConfiguration)
{
    const Bytes pcm = audiotest::ramp(400);
    // Raw PCM has no header: the format comes wholly from the configuration, with PCM tag 1, a
    // block of 2 × 16 / 8 = 4 bytes and a byte rate of 44100 × 4 = 176400.
    lang::Ptr<AudioClip> clip =
        new AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), AudioConfiguration(2, 16, 44100));
    EXPECT_EQ(1, clip->audioFormat());
    EXPECT_EQ(2, clip->channels());
    EXPECT_EQ(16, clip->bitsPerSample());
    EXPECT_EQ(44100, clip->sampleRate());
    EXPECT_EQ(4, clip->blockAlign());
    EXPECT_EQ(176400, clip->byteRate());
    EXPECT_EQ(400, clip->dataSize());

    lang::Ptr<AudioClipCursor> cursor = new AudioClipCursor();
    Bytes out(300);
    EXPECT_EQ(300, clip->getData(out.data(), 300, cursor));
    EXPECT_EQ(300, cursor->position());
    // Only 100 of the 400 bytes remain after the first 300, and the cursor then stays at 400 while
    // later reads return 0.
    EXPECT_EQ(100, clip->getData(out.data(), 300, cursor));
    EXPECT_EQ(Bytes(pcm.begin() + 300, pcm.end()), Bytes(out.begin(), out.begin() + 100));
    EXPECT_EQ(0, clip->getData(out.data(), 300, cursor));
    EXPECT_EQ(400, cursor->position());
}

TEST(AudioReaderTest, StreamedClipIsReadByTheKindItsNameSuggests)
{
    audiotest::TempDir dir;
    const Bytes pcm = audiotest::ramp(64);
    const Bytes wav = WavWriter().fmt(1, 11025, 8).data(pcm).bytes();

    // The suffix is matched regardless of case: ".WAV" is read as a WAV file and yields the
    // header's format and its 64 data bytes.
    lang::Ptr<AudioClip> fromWav = new AudioClip(nullptr, dir.file("sound.WAV", wav).c_str());
    EXPECT_EQ(1, fromWav->channels());
    EXPECT_EQ(11025, fromWav->sampleRate());
    EXPECT_EQ(64, fromWav->dataSize());
    lang::Ptr<AudioClipCursor> cursor = new AudioClipCursor();
    Bytes out(64);
    EXPECT_EQ(64, fromWav->getData(out.data(), 64, cursor));
    EXPECT_EQ(pcm, out);

    // A name of no known kind: the whole file as raw bytes, configuration all zero.
    lang::Ptr<AudioClip> raw = new AudioClip(nullptr, dir.file("sound.pcm", wav).c_str());
    EXPECT_EQ(0, raw->channels());
    EXPECT_EQ(0, raw->sampleRate());
    EXPECT_EQ(static_cast<int>(wav.size()), raw->dataSize());

    // An image suffix is no sound.
    const std::string png = dir.file("sound.png", wav);
    try
    {
        AudioClip clip(nullptr, png.c_str());
        ADD_FAILURE() << "an image name was read as sound";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Unsupported audio file format while reading " + png, audiotest::message(e));
    }
    // A missing file is refused while the clip is being constructed, with an io::IOException.
    EXPECT_THROW(AudioClip(nullptr, (dir.path() + "/missing.wav").c_str()), io::IOException);
}

// The whole PCM of a clip, read in pieces through one cursor.
Bytes decodeAll(AudioClip& clip, int piece)
{
    // One cursor carries the position from piece to piece. The loop stops on the first read that
    // returns 0, and the size check flags a decoder that never stops producing.
    lang::Ptr<AudioClipCursor> cursor = new AudioClipCursor();
    Bytes all;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;)
    {
        const int n = clip.getData(buffer.data(), piece, cursor);
        if (n == 0)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + n);
        EXPECT_LT(all.size(), 10000000u);
    }
    return all;
}

TEST(AudioReaderTest, Mp3ClipDecodesItsWholeToneAndSeeksForEveryCursor)
{
    lang::Ptr<AudioClip> clip = new AudioClip(nullptr, audiotest::dataPath("audio/tone_stereo_44100.mp3").c_str());
    EXPECT_EQ(2, clip->channels());
    EXPECT_EQ(44100, clip->sampleRate());
    EXPECT_EQ(16, clip->bitsPerSample());
    EXPECT_EQ(4, clip->blockAlign());
    // An MP3 clip reports -1 for its data size: its length is only known once it has been decoded.
    EXPECT_EQ(-1, clip->dataSize());

    const Bytes all = decodeAll(*clip, 3000);
    // 0.3 s of frames; the encoder may add up to a couple of MPEG frames.
    const int frames = static_cast<int>(all.size() / 4);
    // 0.3 s at 44100 Hz is 13230 frames. 1152 is the number of samples in one MPEG Layer III
    // frame, which is what the margins allow for.
    EXPECT_GE(frames, 13230 - 1152);
    EXPECT_LE(frames, 13230 + 2 * 1152);
    // The tone is there: 440 Hz at about a third of full scale on the left.
    const std::vector<int16_t> s = audiotest::samples16(all.data(), static_cast<int>(all.size()));
    double sum = 0;
    int crossings = 0;
    // Starting at sample index 2000 (1000 frames in), every second sample is a left-channel
    // sample; 4410 of them make 0.1 s.
    for (size_t i = 2000; i + 2 < s.size() && i < 2000 + 2 * 4410; i += 2)
    {
        sum += static_cast<double>(s[i]) * s[i];
        if ((s[i] < 0) != (s[i + 2] < 0))
            ++crossings;
    }
    const double rms = std::sqrt(sum / 4410);
    EXPECT_GT(rms, 6000);
    EXPECT_LT(rms, 10000);
    EXPECT_NEAR(88, crossings, 4); // 440 Hz over 0.1 s crosses zero 88 times

    // Two cursors at different places share the one decoder: every read seeks.
    lang::Ptr<AudioClipCursor> a = new AudioClipCursor();
    lang::Ptr<AudioClipCursor> b = new AudioClipCursor();
    // Positions are in bytes at 4 per frame, so a starts at frame 5000 and b at frame 100. Each
    // round checks both reads against the sequential decode at the position the cursor held before
    // reading.
    a->setPosition(4 * 5000);
    b->setPosition(4 * 100);
    Bytes pa(1000), pb(1000);
    for (int round = 0; round < 4; ++round)
    {
        const int posA = a->position();
        const int posB = b->position();
        ASSERT_EQ(1000, clip->getData(pa.data(), 1000, a));
        ASSERT_EQ(1000, clip->getData(pb.data(), 1000, b));
        EXPECT_EQ(Bytes(all.begin() + posA, all.begin() + posA + 1000), pa) << "round " << round;
        EXPECT_EQ(Bytes(all.begin() + posB, all.begin() + posB + 1000), pb) << "round " << round;
    }
    // A cursor back at the start reads the beginning again.
    lang::Ptr<AudioClipCursor> c = new AudioClipCursor();
    ASSERT_EQ(1000, clip->getData(pa.data(), 1000, c));
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 1000), pa);
}

TEST(AudioReaderTest, Mp3ReadersShareTheLibraryAndBadMp3FilesAreRefused)
{
    // mp3ReaderCount counts the live MP3 readers; comparing against the value at the start keeps
    // the test independent of readers made elsewhere.
    const int before = AudioReader::mp3ReaderCount();
    {
        lang::Ptr<AudioClip> mono = new AudioClip(nullptr, audiotest::dataPath("audio/tone_mono_22050.mp3").c_str());
        EXPECT_EQ(before + 1, AudioReader::mp3ReaderCount());
        lang::Ptr<AudioClip> stereo =
            new AudioClip(nullptr, audiotest::dataPath("audio/tone_stereo_44100.mp3").c_str());
        EXPECT_EQ(before + 2, AudioReader::mp3ReaderCount());
        EXPECT_EQ(1, mono->channels());
        EXPECT_EQ(22050, mono->sampleRate());
        // Mono 16-bit is 2 bytes per frame, and 0.2 s at 22050 Hz is 4410 frames; the piece of 778
        // bytes does not divide the decoded length evenly.
        const int frames = static_cast<int>(decodeAll(*mono, 778).size() / 2);
        EXPECT_GE(frames, 4410 - 1152);
        EXPECT_LE(frames, 4410 + 2 * 1152);
    }
    EXPECT_EQ(before, AudioReader::mp3ReaderCount());

    audiotest::TempDir dir;
    const Bytes real = audiotest::readFile(audiotest::dataPath("audio/tone_stereo_44100.mp3"));
    // Each of these fails at the MP3 header check: an empty file, bytes of no format, and a WAV
    // file given an .mp3 name.
    const std::vector<std::pair<std::string, Bytes>> bad = {
        {"empty.mp3", Bytes()},
        {"noise.mp3", audiotest::ramp(5000)},
        {"wave.mp3", WavWriter().fmt(1, 8000, 8).data(audiotest::ramp(100)).bytes()},
    };
    for (const auto& file : bad)
    {
        SCOPED_TRACE(file.first);
        const std::string path = dir.file(file.first, file.second);
        try
        {
            AudioClip clip(nullptr, path.c_str());
            ADD_FAILURE() << "read without error";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Failed to read MP3 header while reading " + path, audiotest::message(e));
        }
        // A failed reader gives its share of the library back.
        EXPECT_EQ(before, AudioReader::mp3ReaderCount());
    }

    // A cut file plays what it has and then ends.
    const std::string cut = dir.file("cut.mp3", Bytes(real.begin(), real.begin() + real.size() / 2));
    // Half of the file decodes to a number of frames between 3000 and 10000, about half of the
    // full 13230, and then ends without an exception.
    lang::Ptr<AudioClip> clip = new AudioClip(nullptr, cut.c_str());
    const size_t half = decodeAll(*clip, 4096).size();
    EXPECT_GT(half, 4u * 3000);
    EXPECT_LT(half, 4u * 10000);
}

lang::Ptr<AudioClip> rampClip(int bytes)
{
    const Bytes pcm = audiotest::ramp(bytes);
    // Mono 8-bit at 8000 Hz, so one byte is one frame and cursor positions count bytes of the
    // ramp.
    return new AudioClip(nullptr, pcm.data(), bytes, AudioConfiguration(1, 8, 8000));
}

AudioClipInstance instanceOf(AudioClip* clip, bool loop)
{
    AudioClipInstance instance;
    instance.clip = clip;
    // A fresh cursor starts at position 0; the instance holds the clip as a plain pointer, so the
    // caller keeps the clip alive.
    instance.cursor = new AudioClipCursor();
    instance.loop = loop;
    return instance;
}

TEST(AudioClipInstanceTest, LoopingInstanceFillsTheRequestFromTheClipStart)
{
    lang::Ptr<AudioClip> clip = rampClip(10);
    AudioClipInstance instance = instanceOf(clip, true);
    Bytes out(25);
    // 25 bytes from a 10-byte clip wrap around twice and leave the cursor at 25 mod 10 = 5.
    EXPECT_EQ(25, instance.fetchData(out.data(), 25));
    const Bytes r = audiotest::ramp(10);
    Bytes expected;
    for (int i = 0; i < 25; ++i)
        expected.push_back(r[static_cast<size_t>(i % 10)]);
    EXPECT_EQ(expected, out);
    EXPECT_FALSE(instance.ended);
    EXPECT_EQ(5, instance.cursor->position());
}

TEST(AudioClipInstanceTest, OneShotInstanceReturnsTheRestThenEndsOnItsNextCall)
{
    lang::Ptr<AudioClip> clip = rampClip(10);
    AudioClipInstance instance = instanceOf(clip, false);
    Bytes out(8);
    EXPECT_EQ(8, instance.fetchData(out.data(), 8));
    // The call that drains the remaining 2 bytes does not end the instance yet; ended is set only
    // by the following call, which returns 0.
    EXPECT_EQ(2, instance.fetchData(out.data(), 8));
    EXPECT_FALSE(instance.ended);
    EXPECT_EQ(0, instance.fetchData(out.data(), 8));
    EXPECT_TRUE(instance.ended);
}

TEST(AudioClipInstanceTest, LoopingInstanceOfAnEmptyClipEndsInsteadOfSpinning)
{
    lang::Ptr<AudioClip> clip = rampClip(0);
    AudioClipInstance instance = instanceOf(clip, true);
    Bytes out(8);
    // With nothing to read, wrapping to the start would never fill the request, so the looping
    // instance ends instead.
    EXPECT_EQ(0, instance.fetchData(out.data(), 8));
    EXPECT_TRUE(instance.ended);
}

} // namespace
