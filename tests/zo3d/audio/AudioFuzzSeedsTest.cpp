#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

using audiotest::Bytes;
using audiotest::WavWriter;

// The seeds of the WAV reader's fuzz target, made by the tests' writer: good
// files of every layout the reader takes, and the damaged ones it refuses.
std::vector<std::pair<std::string, Bytes>> wavSeeds()
{
    const Bytes pcm = audiotest::ramp(200);
    Bytes fmtShort;
    audiotest::putU16(fmtShort, 1);
    audiotest::putU16(fmtShort, 2);
    return {
        {"mono8.wav", WavWriter().fmt(1, 8000, 8).data(pcm).bytes()},
        {"stereo16_chunks_around_fmt.wav",
         WavWriter().chunk("LIST", Bytes{1, 2, 3}).fmt(2, 44100, 16).chunk("fact", Bytes{0, 0, 0, 0}).data(pcm).bytes()},
        {"fmt_with_extra_bytes.wav", WavWriter().fmt(2, 22050, 16, 1, 2).data(pcm).bytes()},
        {"data_size_beyond_file.wav", WavWriter().fmt(1, 8000, 8).data(pcm, 0x7FFFFFF0LL).bytes()},
        {"chunk_size_beyond_file.wav", WavWriter().fmt(1, 8000, 8).chunk("junk", Bytes{1}, 0xFFFFFFFFLL).bytes()},
        {"no_data.wav", WavWriter().fmt(1, 8000, 8).bytes()},
        {"data_before_fmt.wav", WavWriter().data(pcm).fmt(1, 8000, 8).bytes()},
        {"not_pcm.wav", WavWriter().fmt(2, 8000, 16, 0xFFFE, 24).data(pcm).bytes()},
        {"fmt_too_short.wav", WavWriter().chunk("fmt ", fmtShort).data(pcm).bytes()},
        {"not_wave.wav", WavWriter().fmt(1, 8000, 8).data(pcm).bytes("RIFF", "AVI ")},
        {"cut_header.wav", Bytes{'R', 'I', 'F', 'F', 0, 0}},
    };
}

// The MP3 seeds: the test data's tones, whole and cut.
std::vector<std::pair<std::string, Bytes>> mp3Seeds()
{
    const Bytes stereo = audiotest::readFile(audiotest::dataPath("audio/tone_stereo_44100.mp3"));
    const Bytes mono = audiotest::readFile(audiotest::dataPath("audio/tone_mono_22050.mp3"));
    return {
        {"tone_stereo_44100.mp3", stereo},
        {"tone_mono_22050.mp3", mono},
        {"tone_stereo_cut.mp3", Bytes(stereo.begin(), stereo.begin() + static_cast<long>(stereo.size() / 3))},
        {"tone_mono_without_start.mp3", Bytes(mono.begin() + 300, mono.end())},
    };
}

// With ZO_WRITE_AUDIO_SEEDS set the test writes the fuzz corpora; otherwise
// it checks that they hold exactly these seeds.
TEST(AudioFuzzSeedsTest, TheFuzzCorporaHoldTheWritersFiles)
{
    const bool write = std::getenv("ZO_WRITE_AUDIO_SEEDS") != nullptr;
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, Bytes>>>> corpora = {
        {"wav_reader", wavSeeds()},
        {"mp3_reader", mp3Seeds()},
    };
    for (const auto& corpus : corpora)
    {
        for (const auto& seed : corpus.second)
        {
            const std::string path = audiotest::dataPath("fuzz/" + corpus.first + "/" + seed.first);
            SCOPED_TRACE(path);
            ASSERT_FALSE(seed.second.empty());
            if (write)
                audiotest::writeFile(path, seed.second);
            else
                EXPECT_EQ(seed.second, audiotest::readFile(path));
        }
    }
}

} // namespace
