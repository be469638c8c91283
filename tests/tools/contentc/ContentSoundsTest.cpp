// The bundle's sounds decoded by the engine's audio reader and measured:
// lengths, clipping, loudness, loop seams and how far apart the effects
// sound. Each measure is first shown to catch a fault on a small fixture.

#include "ContentTestSupport.h"
#include "SoundMeasures.h"

#include <GameScreen/AudioId.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace
{

// Log-mel distance (dB) below which two effects sound alike: the old
// effects, one recipe at several pitches, all fall below it.
constexpr double kDistinct = 7.0;

struct Recipe
{
    std::string group;
    bool loop = false;
    long frames = -1; // effects only
};

struct SoundTable
{
    std::map<std::string, double> loudness; // by group
    std::map<std::string, Recipe> sounds;
};

// The recipes' groups, loops and lengths, read from the sound recipes.
SoundTable readSoundTable()
{
    SoundTable table;
    std::istringstream lines(test::readText(test::fs::path(ZO_CONTENT_DIR) / "sounds" / "sounds.txt"));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "group")
        {
            std::string name, setting;
            words >> name >> setting;
            table.loudness[name] = std::strtod(setting.c_str() + setting.find('=') + 1, nullptr);
        }
        else if (head.size() > 4 && head.compare(head.size() - 4, 4, ".mp3") == 0)
        {
            Recipe r;
            std::string word;
            while (words >> word)
            {
                if (word.rfind("group=", 0) == 0)
                    r.group = word.substr(6);
                else if (word == "loop=1")
                    r.loop = true;
                else if (word.rfind("seconds=", 0) == 0)
                    r.frames = std::lround(std::strtod(word.c_str() + 8, nullptr) * 44100.0);
            }
            table.sounds[head] = r;
        }
    }
    return table;
}

bool isMusic(int id)
{
    return id == gw::AudioId::Theme || id == gw::AudioId::Music;
}

test::fs::path soundPath(int id)
{
    return test::bundleDir() / (isMusic(id) ? "Music_high" : "Sounds_high") / gw::AudioFilenames[id];
}

// Every file of the table, decoded once for all the tests.
const std::map<int, test::Pcm>& bundleSounds()
{
    static const std::map<int, test::Pcm> sounds = [] {
        std::map<int, test::Pcm> all;
        for (int id = 1; id < gw::AudioId::Count; ++id)
        {
            if (test::fs::exists(soundPath(id)))
                all[id] = test::decodeMp3(soundPath(id).string());
        }
        return all;
    }();
    return sounds;
}

test::Pcm sine(double frequency, double amplitude, double seconds, int channels = 1)
{
    test::Pcm pcm;
    pcm.channels = channels;
    const long frames = std::lround(seconds * test::kRate);
    for (long i = 0; i < frames; ++i)
    {
        const double v = std::max(-1.0, std::min(1.0, amplitude * std::sin(2.0 * M_PI * frequency * i / test::kRate)));
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(static_cast<float>(std::round(v * 32767.0) / 32768.0));
    }
    return pcm;
}

// An effect as the sounds were made before: a sine sweeping from tone to
// half of it, mixed half and half with seeded noise, decaying.
std::vector<float> oldRecipe(double tone, double to, double noise, double decay, double seconds, uint64_t seed)
{
    const long frames = std::lround(seconds * test::kRate);
    std::vector<float> out(static_cast<size_t>(frames));
    double phase = 0.0;
    uint64_t state = seed;
    for (long i = 0; i < frames; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double n = static_cast<double>(state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
        phase += 2.0 * M_PI * (tone + (to - tone) * i / frames) / test::kRate;
        const double t = static_cast<double>(i) / test::kRate;
        out[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::exp(-t / decay) * ((1.0 - noise) * std::sin(phase) + noise * n));
    }
    return out;
}

TEST(SoundMeasures, ClippingIsFoundInACutOffSine)
{
    EXPECT_GT(test::clippedSamples(sine(440.0, 1.3, 0.1)), 100u);
    EXPECT_EQ(test::clippedSamples(sine(440.0, 0.9, 0.1)), 0u);
}

TEST(SoundMeasures, LoudnessOfTheReferenceSineAndOfAQuieterCopy)
{
    // BS.1770: a full-scale 997 Hz sine reads -3.01 LUFS in one channel, 0 in two.
    EXPECT_NEAR(test::integratedLoudness(sine(997.0, 1.0, 3.0, 1)), -3.01, 0.1);
    EXPECT_NEAR(test::integratedLoudness(sine(997.0, 1.0, 3.0, 2)), 0.0, 0.1);
    // Levelled 5 dB too low, an effect misses its group's 3 dB band.
    const double full = test::effectLoudness(sine(997.0, 0.5, 0.5));
    const double low = test::effectLoudness(sine(997.0, 0.5 * std::pow(10.0, -5.0 / 20.0), 0.5));
    EXPECT_NEAR(full, -3.01 - 6.02, 0.1); // one channel, half amplitude
    EXPECT_GT(std::fabs(low - full), 3.0);
}

TEST(SoundMeasures, ASeamCutMidCycleStandsOut)
{
    // 440 whole cycles in a second repeat seamlessly; 440.5 break off mid-cycle.
    EXPECT_LT(test::seamJump(sine(440.0, 0.5, 1.0, 2)), 1.5);
    EXPECT_GT(test::seamJump(sine(440.5, 0.5, 1.0, 2)), 10.0);
}

TEST(SoundMeasures, OldRecipePairsFallBelowTheDistinctnessThreshold)
{
    // Pairs the old effects made of one recipe: the same sweep with another
    // noise seed (two impacts), the same click at other pitches, the same
    // rising chirp at other pitches.
    const double sameImpact = test::melDistance(test::logMel(oldRecipe(456, 228, 0.5, 0.04, 0.18, 1)),
                                                test::logMel(oldRecipe(456, 228, 0.5, 0.04, 0.18, 2)));
    const double impacts = test::melDistance(test::logMel(oldRecipe(437, 218, 0.5, 0.04, 0.18, 1)),
                                             test::logMel(oldRecipe(524, 262, 0.5, 0.04, 0.18, 2)));
    const double clicks = test::melDistance(test::logMel(oldRecipe(368, 368, 0.0, 0.05, 0.12, 1)),
                                            test::logMel(oldRecipe(478, 478, 0.0, 0.05, 0.12, 1)));
    const double chirps = test::melDistance(test::logMel(oldRecipe(1464, 1964, 0.0, 0.15, 0.4, 1)),
                                            test::logMel(oldRecipe(1289, 1789, 0.0, 0.15, 0.4, 1)));
    EXPECT_LT(sameImpact, kDistinct);
    EXPECT_LT(impacts, kDistinct);
    EXPECT_LT(clicks, kDistinct);
    EXPECT_LT(chirps, kDistinct);
    // A click and a noise burst are far apart.
    EXPECT_GT(test::melDistance(test::logMel(oldRecipe(368, 368, 0.0, 0.05, 0.12, 1)),
                                test::logMel(oldRecipe(456, 228, 1.0, 0.04, 0.18, 1))),
              kDistinct);
}

TEST(ContentSounds, EveryTableFileDecodesAt44100HzWithTheRecipesFrames)
{
    const SoundTable table = readSoundTable();
    for (int id = 1; id < gw::AudioId::Count; ++id)
    {
        const std::string name = gw::AudioFilenames[id];
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::fs::exists(soundPath(id)));
        ASSERT_EQ(table.sounds.count(name), 1u);

        io::FileInputStream in(soundPath(id).string().c_str());
        audio::AudioReader reader(&in, io::FILEFORMAT_MP3);
        EXPECT_EQ(reader.sampleRate(), 44100);
        EXPECT_EQ(reader.bitsPerSample(), 16);
        EXPECT_EQ(reader.channels(), isMusic(id) ? 2 : 1);
        const size_t frames = bundleSounds().at(id).frames();
        if (isMusic(id))
            EXPECT_GE(frames, 60u * 44100u);
        else
            EXPECT_EQ(static_cast<long>(frames), table.sounds.at(name).frames);
    }
}

TEST(ContentSounds, NothingClips)
{
    for (const auto& [id, pcm] : bundleSounds())
        EXPECT_EQ(test::clippedSamples(pcm), 0u) << gw::AudioFilenames[id];
}

TEST(ContentSounds, EffectsSitNearTheirGroupsLoudnessAndMusicAtMinus16Lufs)
{
    const SoundTable table = readSoundTable();
    for (const auto& [id, pcm] : bundleSounds())
    {
        const std::string name = gw::AudioFilenames[id];
        if (isMusic(id))
        {
            EXPECT_NEAR(test::integratedLoudness(pcm), -16.0, 2.0) << name;
            continue;
        }
        ASSERT_EQ(table.loudness.count(table.sounds.at(name).group), 1u) << name;
        EXPECT_NEAR(test::effectLoudness(pcm), table.loudness.at(table.sounds.at(name).group), 3.0) << name;
    }
}

TEST(ContentSounds, LoopsAndMusicRepeatWithoutASeam)
{
    const SoundTable table = readSoundTable();
    int loops = 0;
    for (const auto& [id, pcm] : bundleSounds())
    {
        if (!isMusic(id) && !table.sounds.at(gw::AudioFilenames[id]).loop)
            continue;
        ++loops;
        EXPECT_LT(test::seamJump(pcm), 2.0) << gw::AudioFilenames[id];
    }
    // The two pieces and the item loops (truck, magnet, skateboard, helicopter, zip line).
    EXPECT_EQ(loops, 7);
}

TEST(ContentSounds, EveryPairOfEffectsSoundsDifferent)
{
    std::map<int, std::vector<double>> spectra;
    for (const auto& [id, pcm] : bundleSounds())
    {
        if (!isMusic(id))
            spectra[id] = test::logMel(pcm.channel(0));
    }
    ASSERT_EQ(spectra.size(), 68u);
    for (auto a = spectra.begin(); a != spectra.end(); ++a)
    {
        for (auto b = std::next(a); b != spectra.end(); ++b)
            EXPECT_GT(test::melDistance(a->second, b->second), kDistinct)
                << gw::AudioFilenames[a->first] << " and " << gw::AudioFilenames[b->first];
    }
}

TEST(ContentSounds, TheSoundFoldersStayUnder10MB)
{
    uintmax_t bytes = 0;
    for (const char* folder : {"Music_high", "Sounds_high"})
    {
        for (const auto& entry : test::fs::directory_iterator(test::bundleDir() / folder))
            bytes += entry.file_size();
    }
    EXPECT_LT(bytes, 10u * 1024u * 1024u);
}

} // namespace
