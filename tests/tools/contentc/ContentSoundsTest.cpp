// The bundle's sounds decoded by the engine's audio reader.

#include "ContentTestSupport.h"

#include <GameScreen/AudioId.h>

#include <audio/AudioReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace
{

// Frames each recipe asks for: its seconds at 44100 Hz.
std::map<std::string, long> recipeFrames()
{
    std::map<std::string, long> frames;
    std::istringstream lines(test::readText(test::fs::path(ZO_CONTENT_DIR) / "sounds" / "sounds.txt"));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string name = line.substr(0, line.find(' '));
        const size_t at = line.find(" seconds=");
        if (at != std::string::npos)
            frames[name] = std::lround(std::strtod(line.c_str() + at + 9, nullptr) * 44100.0);
    }
    return frames;
}

TEST(ContentSounds, EveryTableFileDecodesAt44100HzWithTheRecipesFrames)
{
    const std::map<std::string, long> frames = recipeFrames();
    std::vector<unsigned char> buffer(1 << 16);
    for (int id = 1; id < gw::AudioId::Count; ++id)
    {
        const std::string name = gw::AudioFilenames[id];
        SCOPED_TRACE(name);
        const bool music = id == gw::AudioId::Theme || id == gw::AudioId::Music;
        const test::fs::path path = test::bundleDir() / (music ? "Music_high" : "Sounds_high") / name;
        ASSERT_TRUE(test::fs::exists(path));
        ASSERT_EQ(frames.count(name), 1u);

        io::FileInputStream in(path.string().c_str());
        audio::AudioReader reader(&in, io::FILEFORMAT_MP3);
        EXPECT_EQ(reader.sampleRate(), 44100);
        EXPECT_EQ(reader.bitsPerSample(), 16);
        EXPECT_EQ(reader.channels(), music ? 2 : 1);
        long bytes = 0;
        for (;;)
        {
            const int n = reader.readData(buffer.data(), static_cast<int>(bytes), static_cast<int>(buffer.size()));
            if (n <= 0)
                break;
            bytes += n;
        }
        EXPECT_EQ(bytes / reader.blockAlign(), frames.at(name));
    }
}

} // namespace
