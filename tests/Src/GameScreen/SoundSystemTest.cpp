#include <GameScreen/AudioSystem.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{

using gw::AudioSystem;
using gw::Vec2;
namespace Sound = gw::SoundSystemUtils;

TEST(SoundSystem, AudibleAreaIncludesItsBounds)
{
    const struct
    {
        Vec2 position;
        bool plays;
    } cases[] = {
        {{-1.0f, 0.0f}, true},        {{4.41f, 0.0f}, true},     {{-1.0001f, 0.0f}, false},
        {{4.42f, 0.0f}, false},       {{0.0f, 3.12459f}, true},  {{4.41f, 3.12459f}, true},
        {{0.0f, -1.0f}, true},        {{0.0f, -1.01f}, false},   {{0.0f, 3.125f}, false},
    };
    for (const auto& c : cases)
    {
        AudioSystem audio;
        const int instance = Sound::Play(gw::AudioId::BalloonPop, 1.0f, c.position, audio);
        EXPECT_EQ(instance >= 0, c.plays) << c.position.x << ", " << c.position.y;
        EXPECT_EQ(audio.playing.size(), c.plays ? 1 : 0);
        EXPECT_EQ(audio.requestCount, c.plays ? 1 : 0);
    }
}

TEST(SoundSystem, PositionThatIsNotANumberDoesNotPlay)
{
    AudioSystem audio;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{nan, 0.0f}, audio), -1);
    EXPECT_EQ(Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{0.0f, nan}, audio), -1);
    EXPECT_EQ(audio.playing.size(), 0);
}

TEST(SoundSystem, TwentyFirstTrackedClipIsRefused)
{
    AudioSystem audio;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Sound::Play(gw::AudioId::BumperImpact, 1.0f, Vec2{1.0f, 1.0f}, audio), i);
    EXPECT_EQ(Sound::Play(gw::AudioId::BumperImpact, 1.0f, Vec2{1.0f, 1.0f}, audio), -1);
    EXPECT_EQ(audio.playing.size(), 20);
    EXPECT_EQ(audio.requestCount, 20);

    // Once a tracked clip is gone, playing works again.
    audio.playing.remove(0);
    EXPECT_EQ(Sound::Play(gw::AudioId::BumperImpact, 1.0f, Vec2{1.0f, 1.0f}, audio), 20);
}

TEST(SoundSystem, RecordsTheClipWithItsVolumeScaledByTheSystemVolume)
{
    AudioSystem audio;
    audio.volume = 0.5f;
    const int instance = Sound::Play(gw::AudioId::GoalStarPickup2, 0.8f, Vec2{2.0f, 1.5f}, audio);
    const gw::SoundRequest* request = audio.recentRequest(0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->id, gw::AudioId::GoalStarPickup2);
    EXPECT_FLOAT_EQ(request->volume, 0.4f);
    EXPECT_EQ(request->position, (Vec2{2.0f, 1.5f}));
    EXPECT_FALSE(request->loop);
    EXPECT_EQ(request->instance, instance);
    EXPECT_EQ(audio.playing[0], instance);

    // Muted: the clip still plays, silently, and still counts.
    audio.volume = 0.0f;
    Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{2.0f, 1.5f}, audio);
    EXPECT_EQ(audio.recentRequest(0)->volume, 0.0f);
    EXPECT_EQ(audio.recentRequest(1)->id, gw::AudioId::GoalStarPickup2);
    EXPECT_EQ(audio.playing.size(), 2);
}

TEST(SoundSystem, RequestLogKeepsTheLatestRequests)
{
    AudioSystem audio;
    for (int i = 0; i < 100; ++i)
    {
        Sound::Play(3 + i % 60, 1.0f, Vec2{0.0f, 0.0f}, audio);
        audio.playing.remove(audio.playing.size() - 1);
    }
    EXPECT_EQ(audio.requestCount, 100);
    EXPECT_EQ(audio.recentRequest(0)->instance, 99);
    EXPECT_EQ(audio.recentRequest(0)->id, 3 + 99 % 60);
    EXPECT_EQ(audio.recentRequest(AudioSystem::RequestLogSize - 1)->instance, 100 - AudioSystem::RequestLogSize);
    EXPECT_EQ(audio.recentRequest(AudioSystem::RequestLogSize), nullptr);
}

TEST(AudioFilenames, TableMatchesTheIdentifiers)
{
    EXPECT_STREQ(gw::AudioFilenames[gw::AudioId::None], "");
    EXPECT_STREQ(gw::AudioFilenames[1], "Theme.mp3");
    EXPECT_STREQ(gw::AudioFilenames[gw::AudioId::BumperImpact], "BumperImpact.mp3");
    EXPECT_EQ(gw::AudioId::BumperImpact, 23);
    EXPECT_STREQ(gw::AudioFilenames[gw::AudioId::HelicopterBladesImpact], "HelicopterBladesImpact.mp3");
    EXPECT_EQ(gw::AudioId::HelicopterBladesImpact, 56);
    EXPECT_STREQ(gw::AudioFilenames[gw::AudioId::GoalStarPickup3], "GoalStarPickup3.mp3");
    EXPECT_EQ(gw::AudioId::GoalStarPickup3, 63);
    EXPECT_STREQ(gw::AudioFilenames[70], "ResultScreenStar3.mp3");
}

} // namespace
