/*
 * Tests for the sound system's Play, PlayLooping, Stop and Update calls, its request log, and
 * sound loading in GameResources. Play checks the position against an inclusive audible area and
 * scales the volume by the system volume. It logs each request in a fixed-size log and holds
 * one-shot ids in the playing list, refusing new one-shots once twenty are held; loops are not
 * held. Without an output the system still hands out instance numbers from 0. With the fixture's
 * mixer the ids come from the output, and Update drops held ids that are -1 or whose clips have
 * ended. Loading from a bundle registers the files named in AudioFilenames, and it throws naming a
 * bad file while keeping what it had already loaded.
 */
#include "GameAudioFixture.h"

#include <support/BundleApp.h>

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>

namespace
{

using gw::AudioSystem;
using gw::Vec2;
namespace Sound = gw::SoundSystemUtils;

TEST(SoundSystem, AudibleAreaIncludesItsBounds)
{
    // The area runs from −1 to 4.41 in x and from −1 to 3.12459 in y, edges included; points just
    // outside, such as 4.42, −1.0001, −1.01 and 3.125, are refused and not logged.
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
        // A fresh AudioSystem per case, with no output, so the counts reflect only that one Play.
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
    // NaN in either coordinate gives -1 and nothing is held.
    EXPECT_EQ(Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{nan, 0.0f}, audio), -1);
    EXPECT_EQ(Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{0.0f, nan}, audio), -1);
    EXPECT_EQ(audio.playing.size(), 0);
}

TEST(SoundSystem, TwentyFirstTrackedClipIsRefused)
{
    AudioSystem audio;
    // Without an output, instances number the accepted calls from 0, so the twenty plays get 0 to
    // 19.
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
    // 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(request->volume, 0.4f);
    EXPECT_EQ(request->position, (Vec2{2.0f, 1.5f}));
    EXPECT_FALSE(request->loop);
    EXPECT_EQ(request->instance, instance);
    // The held id is the same instance the log reports.
    EXPECT_EQ(audio.playing[0], instance);

    // Muted: the clip still plays, silently, and still counts.
    audio.volume = 0.0f;
    Sound::Play(gw::AudioId::Spring, 1.0f, Vec2{2.0f, 1.5f}, audio);
    EXPECT_EQ(audio.recentRequest(0)->volume, 0.0f);
    // recentRequest(1) is the request before the newest.
    EXPECT_EQ(audio.recentRequest(1)->id, gw::AudioId::GoalStarPickup2);
    EXPECT_EQ(audio.playing.size(), 2);
}

TEST(SoundSystem, RequestLogKeepsTheLatestRequests)
{
    AudioSystem audio;
    for (int i = 0; i < 100; ++i)
    {
        // Ids cycle through 3 to 62. Removing the last held id after each play keeps the list
        // below twenty, so all 100 plays are accepted and logged.
        Sound::Play(3 + i % 60, 1.0f, Vec2{0.0f, 0.0f}, audio);
        audio.playing.remove(audio.playing.size() - 1);
    }
    EXPECT_EQ(audio.requestCount, 100);
    EXPECT_EQ(audio.recentRequest(0)->instance, 99);
    EXPECT_EQ(audio.recentRequest(0)->id, 3 + 99 % 60);
    // The log keeps only the last RequestLogSize requests: the oldest it returns is instance 100 −
    // RequestLogSize, and one further back gives null.
    EXPECT_EQ(audio.recentRequest(AudioSystem::RequestLogSize - 1)->instance, 100 - AudioSystem::RequestLogSize);
    EXPECT_EQ(audio.recentRequest(AudioSystem::RequestLogSize), nullptr);
}

using SoundSystemOnOutput = gameaudio::GameAudioFixture;

TEST_F(SoundSystemOnOutput, OneShotsPlayOnTrackZeroInsideTheAudibleArea)
{
    // Only BalloonPop is loaded on the mixer for this test.
    Register({gw::AudioId::BalloonPop});
    const struct
    {
        Vec2 position;
        bool plays;
    } cases[] = {
        {{4.41f, 3.12459f}, true},
        {{-1.0f, -1.0f}, true},
        {{4.42f, 0.0f}, false},
        {{0.0f, -1.01f}, false},
    };
    for (const auto& c : cases)
    {
        // Counts are read before each Play because the cases share one audio system and accepted
        // clips keep playing.
        const int held = audio.playing.size();
        const int onTrack = Mixer().getPlayingClipCount(0);
        const int instance = Sound::Play(gw::AudioId::BalloonPop, 0.5f, c.position, audio);
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        if (c.plays)
        {
            ASSERT_GE(instance, 0);
            EXPECT_TRUE(Playing(instance));
            EXPECT_FLOAT_EQ(ClipVolume(instance), 0.5f);
            EXPECT_EQ(Mixer().getPlayingClipCount(0), onTrack + 1);
            EXPECT_EQ(audio.playing.size(), held + 1);
            EXPECT_EQ(audio.playing[held], instance);
            // With an output attached, the logged instance is the mixer's clip id.
            EXPECT_EQ(audio.recentRequest(0)->instance, instance); // the log keeps the mixer's id
        }
        else
        {
            EXPECT_EQ(instance, -1);
            EXPECT_EQ(audio.playing.size(), held);
            EXPECT_EQ(Mixer().getPlayingClipCount(0), onTrack);
        }
    }
}

TEST_F(SoundSystemOnOutput, TwentyHeldIdsRefuseOneShotsUntilUpdateDropsAFinishedOne)
{
    Register({gw::AudioId::BumperImpact, gw::AudioId::SkateboardRoll});
    const Vec2 at{1.0f, 1.0f};
    // Fill the held list to its limit with one-shots.
    for (int i = 0; i < AudioSystem::MaxPlaying; ++i)
        ASSERT_GE(Sound::Play(gw::AudioId::BumperImpact, 1.0f, at, audio), 0);
    EXPECT_EQ(Sound::Play(gw::AudioId::BumperImpact, 1.0f, at, audio), -1);
    EXPECT_EQ(audio.playing.size(), AudioSystem::MaxPlaying);

    // Loops are not held, so never refused for the count.
    const int loop = Sound::PlayLooping(gw::AudioId::SkateboardRoll, 1.0f, at, audio);
    ASSERT_GE(loop, 0);
    EXPECT_TRUE(Playing(loop));
    EXPECT_EQ(audio.playing.size(), AudioSystem::MaxPlaying);

    // Update keeps the ids that still sound; once the clips end it drops them.
    Sound::Update(audio);
    EXPECT_EQ(Sound::Play(gw::AudioId::BumperImpact, 1.0f, at, audio), -1);
    // Update is repeated until a clip ends and its id is dropped; the assertion fails if waitFor
    // gives up first.
    ASSERT_TRUE(gameaudio::waitFor([&] {
        Sound::Update(audio);
        return audio.playing.size() < AudioSystem::MaxPlaying;
    }));
    EXPECT_GE(Sound::Play(gw::AudioId::BumperImpact, 1.0f, at, audio), 0);
    // Update leaves the unheld loop playing; only Stop ends it.
    EXPECT_TRUE(Playing(loop));
    Sound::Stop(loop, audio);
    EXPECT_FALSE(Playing(loop));
}

TEST_F(SoundSystemOnOutput, RefusalsByTheOutputAreHeldUntilTheNextUpdate)
{
    Register({gw::AudioId::Spring});
    const Vec2 at{1.0f, 1.0f};

    // Muted: the sound plays at volume 0 and counts.
    gw::AudioSystemUtils::Mute(audio);
    // Muted, Play still returns a real clip, plays it at volume 0 and holds its id.
    const int silent = Sound::Play(gw::AudioId::Spring, 1.0f, at, audio);
    ASSERT_GE(silent, 0);
    EXPECT_EQ(ClipVolume(silent), 0.0f);
    EXPECT_EQ(audio.playing.size(), 1);
    gw::AudioSystemUtils::Unmute(audio);

    // A sound that is not loaded, and any sound while the output is
    // stopped (the application went inactive), give -1, which stays in the
    // list until the next update.
    EXPECT_EQ(Sound::Play(gw::AudioId::CrowdCheer, 1.0f, at, audio), -1);
    // With the output stopped, both Play and PlayLooping return -1 until startAudioOutput.
    gw::AudioSystemUtils::audioClips->stopAudioOutput();
    EXPECT_EQ(Sound::Play(gw::AudioId::Spring, 1.0f, at, audio), -1);
    EXPECT_EQ(Sound::PlayLooping(gw::AudioId::Spring, 1.0f, at, audio), -1);
    // Three ids are held: the silent clip and the two refused one-shots as -1; the refused loop
    // adds nothing.
    ASSERT_EQ(audio.playing.size(), 3);
    EXPECT_EQ(audio.playing[1], -1);
    EXPECT_EQ(audio.playing[2], -1);
    // Update drops the -1 entries, and the silent clip too if it has ended, so at most one id is
    // left.
    Sound::Update(audio);
    EXPECT_LE(audio.playing.size(), 1);
    for (int i = 0; i < audio.playing.size(); ++i)
        EXPECT_EQ(audio.playing[i], silent);

    gw::AudioSystemUtils::audioClips->startAudioOutput();
    EXPECT_GE(Sound::Play(gw::AudioId::Spring, 1.0f, at, audio), 0);
}

TEST(SoundSystemDeathTest, UpdateWithoutAnOutputIsAProgrammingError)
{
    AudioSystem audio;
    // Update asserts that an output is attached; the expected message escapes its opening
    // parenthesis for the regex.
    EXPECT_DEATH(Sound::Update(audio), "Assertion failed: audio.output && \"audio.audioOutput\" \\(");
}

TEST_F(SoundSystemOnOutput, LoadSoundRegistersTheBundlesSoundsAndUnloadSoundReleasesThem)
{
    // BundleOS over the bundle folder makes LoadSound read the files shipped with the game.
    test::BundleOS os(ZO_BUNDLE_DIR);
    test::BundleApp app(&os);
    gw::GameResources resources;
    resources.LoadSound();
    // Id 0 is None, with an empty filename, so the loop starts at 1; each sound is played at
    // volume 0 on track 0 and stopped at once.
    for (int id = 1; id < gw::AudioId::Count; ++id)
    {
        const int instance = gw::AudioSystemUtils::audioClips->playAudio(gw::AudioFilenames[id], 0.0f, false, 0);
        EXPECT_GE(instance, 0) << gw::AudioFilenames[id];
        audio.output->stopClip(instance);
    }
    // After UnloadSound every name is refused with -1.
    resources.UnloadSound();
    for (int id = 1; id < gw::AudioId::Count; ++id)
        EXPECT_EQ(gw::AudioSystemUtils::audioClips->playAudio(gw::AudioFilenames[id], 0.0f, false, 0), -1)
            << gw::AudioFilenames[id];
}

TEST_F(SoundSystemOnOutput, LoadSoundThrowsNamingABadFileAndKeepsWhatItLoaded)
{
    namespace fs = std::filesystem;
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    } rows[] = {
        {"missing", [](const fs::path& file) { fs::remove(file); }},
        {"damaged", [](const fs::path& file) { audiotest::writeFile(file.string(), audiotest::Bytes(3000, 0xFF)); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The folder name carries the process id so parallel runs do not share it; it is cleared
        // first in case a run left it behind.
        const fs::path copy = fs::temp_directory_path() / ("zo-sounds-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const char* folder : {"Music_high", "Sounds_high"})
            fs::copy(fs::path(ZO_BUNDLE_DIR) / folder, copy / folder, fs::copy_options::recursive);
        // DollSqueak.mp3 is removed or overwritten with 3000 bytes of 0xFF, so LoadSound meets one
        // bad file among good ones.
        row.spoil(copy / "Sounds_high" / "DollSqueak.mp3");

        test::BundleOS os(copy.string());
        test::BundleApp app(&os);
        gw::GameResources resources;
        std::string message;
        try
        {
            resources.LoadSound();
        }
        catch (const lang::Exception& e)
        {
            // message stays empty if nothing is thrown, and the find check below then fails.
            message = e.getMessage().format().c_str();
        }
        EXPECT_NE(message.find("DollSqueak.mp3"), std::string::npos) << message;
        auto plays = [&](int id) {
            const int instance = gw::AudioSystemUtils::audioClips->playAudio(gw::AudioFilenames[id], 0.0f, false, 0);
            audio.output->stopClip(instance);
            return instance >= 0;
        };
        // After the throw, DollImpact1 is still loaded while DollSqueak and BalloonPop are not.
        EXPECT_TRUE(plays(gw::AudioId::DollImpact1));
        EXPECT_FALSE(plays(gw::AudioId::DollSqueak));
        EXPECT_FALSE(plays(gw::AudioId::BalloonPop));
        resources.UnloadSound();
        // UnloadSound after a failed load releases the music and the sounds that did load.
        EXPECT_FALSE(plays(gw::AudioId::Theme));
        EXPECT_FALSE(plays(gw::AudioId::DollImpact1));
        fs::remove_all(copy);
    }
}

TEST(AudioFilenames, TableMatchesTheIdentifiers)
{
    // None maps to an empty name; the ids and names pinned below check that the table lines up
    // with the enum.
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
