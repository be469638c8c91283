/*
 * Tests drive BackgroundMusic through Play, Update and Stop on the fixture's audio system, and
 * read the results from the mixer's track volumes and playing-clip counts. The piece being played
 * loops on the track numbered by its AudioId. Asking for a different piece starts a fade that
 * lowers the volume by twice that piece's music volume per second; after the volume reaches zero,
 * the next Update starts the pending piece with both tracks back at the system volume. The last
 * test plays real audio in a fresh process and checks that the capture is not silent.
 */
#include "GameAudioFixture.h"

#include <support/BundleApp.h>

#include <zo3d/audio/AudioTestSupport.h>

#include <GameScreen/AudioSystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using gw::AudioId;
using gw::BackgroundMusic;
namespace Music = gw::BackgroundMusicUtils;

// One frame at 60 Hz, about 0.0167 s; the fade-timing checks allow two frames of slack.
const float kFrameTime = 1.0f / 60.0f;

class BackgroundMusicTest : public gameaudio::GameAudioFixture
{
protected:
    void SetUp() override
    {
        GameAudioFixture::SetUp();
        Register({AudioId::Theme, AudioId::Music});
        // Play does nothing while enabled is false, so every test starts with it on.
        music.enabled = true;
    }

    float Track(int track) { return audio.output->getTrackVolume(track); }
    int OnTrack(int track) { return Mixer().getPlayingClipCount(track); }

    // Frames of Update until the fade is over, at most `limit`.
    int UpdateUntilFadeEnds(int limit = 1000)
    {
        int frames = 0;
        while (music.state == BackgroundMusic::Fading && frames < limit)
        {
            Music::Update(kFrameTime, music, audio);
            ++frames;
        }
        return frames;
    }

    void ExpectPlaying(AudioId::Enum piece)
    {
        EXPECT_EQ(music.state, BackgroundMusic::Playing);
        EXPECT_EQ(music.current, piece);
        EXPECT_EQ(music.pending, AudioId::None);
        EXPECT_EQ(OnTrack(piece), 1) << "the piece loops on the track of its number";
        // The other piece's track and track 0 must both be empty, so a switch never leaves two
        // pieces playing.
        EXPECT_EQ(OnTrack(piece == AudioId::Theme ? AudioId::Music : AudioId::Theme), 0);
        EXPECT_EQ(OnTrack(0), 0);
    }

    BackgroundMusic music;
};

TEST_F(BackgroundMusicTest, ANewPieceWaitsForTheFadeOutOfThePlayingOne)
{
    // Each row requests pieces while the theme plays; the last request that
    // differs from the theme wins.
    const struct
    {
        const char* name;
        std::vector<AudioId::Enum> requests;
        AudioId::Enum pending;
    } rows[] = {
        {"one request", {AudioId::Music}, AudioId::Music},
        {"the current piece asked again is ignored", {AudioId::Music, AudioId::Theme}, AudioId::Music},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // From idle, Play starts the piece at once with both tracks at full volume.
        Music::Play(music, AudioId::Theme, audio);
        ExpectPlaying(AudioId::Theme);
        EXPECT_EQ(Track(1), 1.0f);
        EXPECT_EQ(Track(2), 1.0f);

        for (AudioId::Enum id : row.requests)
            Music::Play(music, id, audio);
        EXPECT_EQ(music.state, BackgroundMusic::Fading);
        EXPECT_EQ(music.current, AudioId::Theme);
        EXPECT_EQ(music.pending, row.pending);

        // The theme's track goes down by 2 x 0.3 per second: about 1.67 s.
        Music::Update(0.5f, music, audio);
        // The fade rate is 2 x 0.3 = 0.6 per second, so after 0.5 s the track is at 1 - 0.3 = 0.7.
        EXPECT_FLOAT_EQ(Track(1), 0.7f);
        // Asking mid-fade for the piece already playing neither cancels the fade nor changes the
        // pending piece.
        Music::Play(music, AudioId::Theme, audio);
        EXPECT_EQ(music.pending, row.pending);
        const int frames = UpdateUntilFadeEnds();
        // The fade itself takes 1 / 0.6 s, about 1.67 s; the frame that starts the new piece comes
        // after the volume has reached zero, so it is left out of the sum.
        EXPECT_NEAR((frames - 1) * kFrameTime + 0.5f, 1.0f / 0.6f, 2 * kFrameTime);

        ExpectPlaying(row.pending);
        EXPECT_EQ(Track(1), 1.0f);
        EXPECT_EQ(Track(2), 1.0f);

        // Stopping here resets the state so the next row starts from idle again.
        Music::Stop(music, audio);
        EXPECT_EQ(OnTrack(1) + OnTrack(2), 0);
    }
}

TEST_F(BackgroundMusicTest, MusicPiecesHaveTheirOwnVolumes)
{
    EXPECT_FLOAT_EQ(Music::MusicVolume(AudioId::Theme), 0.3f);
    EXPECT_FLOAT_EQ(Music::MusicVolume(AudioId::Music), 0.2f);

    // The second piece fades at 2 x 0.2 per second: 2.5 s.
    Music::Play(music, AudioId::Music, audio);
    Music::Play(music, AudioId::Theme, audio);
    Music::Update(1.0f, music, audio);
    // At 2 x 0.2 = 0.4 per second, one second takes the track from 1 to 0.6.
    EXPECT_FLOAT_EQ(Track(2), 0.6f);
    Music::Update(1.5f, music, audio);
    // After 2.5 s in all the volume is zero, yet the state stays Fading until one more Update
    // starts the pending piece.
    EXPECT_FLOAT_EQ(Track(2), 0.0f);
    EXPECT_EQ(music.state, BackgroundMusic::Fading);
    Music::Update(kFrameTime, music, audio);
    ExpectPlaying(AudioId::Theme);
}

TEST_F(BackgroundMusicTest, MutingReachesTheMusicWithinAnUpdate)
{
    Music::Play(music, AudioId::Theme, audio);
    // Muting reaches the tracks only at the next Update, not when Mute is called.
    gw::AudioSystemUtils::Mute(audio);
    Music::Update(kFrameTime, music, audio);
    EXPECT_EQ(Track(1), 0.0f);
    EXPECT_EQ(Track(2), 0.0f);
    gw::AudioSystemUtils::Unmute(audio);
    Music::Update(kFrameTime, music, audio);
    EXPECT_EQ(Track(1), 1.0f);

    // Muted, a fade is over at the next update and the pending piece starts
    // at the one after.
    gw::AudioSystemUtils::Mute(audio);
    Music::Play(music, AudioId::Music, audio);
    Music::Update(kFrameTime, music, audio);
    // Muted, the theme's track is zero at the first update, which ends the fade; the state still
    // reads Fading until the next update.
    EXPECT_EQ(music.state, BackgroundMusic::Fading);
    EXPECT_EQ(Track(1), 0.0f);
    Music::Update(kFrameTime, music, audio);
    ExpectPlaying(AudioId::Music);
    // The new piece starts, but its track stays at zero while muted.
    EXPECT_EQ(Track(2), 0.0f);
}

TEST_F(BackgroundMusicTest, StopEndsThePieceAtOnceAndKeepsTheTrackVolumes)
{
    Music::Play(music, AudioId::Theme, audio);
    audio.volume = 0.5f;
    // This Update carries the system volume of 0.5 to both tracks.
    Music::Update(kFrameTime, music, audio);
    Music::Play(music, AudioId::Music, audio); // fading, Music pending
    // Stopping mid-fade stops the clip and drops the pending request, but leaves the track volumes
    // as they were.
    Music::Stop(music, audio);
    EXPECT_EQ(music.state, BackgroundMusic::Idle);
    EXPECT_EQ(music.current, AudioId::None);
    EXPECT_EQ(music.pending, AudioId::None);
    EXPECT_EQ(OnTrack(1), 0);
    EXPECT_EQ(Track(1), 0.5f);
    EXPECT_EQ(Track(2), 0.5f);
    Music::Update(10.0f, music, audio);
    EXPECT_EQ(music.state, BackgroundMusic::Idle);
    EXPECT_EQ(OnTrack(2), 0) << "the request pending at the stop is forgotten";

    // Then a piece starts at once, the tracks at the system volume.
    audio.volume = 1.0f;
    // From idle the new piece starts at once, and both tracks return to the system volume.
    Music::Play(music, AudioId::Music, audio);
    ExpectPlaying(AudioId::Music);
    EXPECT_EQ(Track(1), 1.0f);
    EXPECT_EQ(Track(2), 1.0f);
}

TEST_F(BackgroundMusicTest, NothingHappensWhileDisabled)
{
    // While disabled Play starts nothing, and state, current piece and tracks stay as they are.
    music.enabled = false;
    Music::Play(music, AudioId::Theme, audio);
    Music::Update(kFrameTime, music, audio);
    EXPECT_EQ(music.state, BackgroundMusic::Idle);
    EXPECT_EQ(music.current, AudioId::None);
    EXPECT_EQ(OnTrack(1), 0);

    music.enabled = true;
    Music::Play(music, AudioId::Theme, audio);
    music.enabled = false;
    // Both the new request and the stop are ignored while disabled, so the theme keeps playing.
    Music::Play(music, AudioId::Music, audio);
    Music::Stop(music, audio);
    Music::Update(kFrameTime, music, audio);
    EXPECT_EQ(music.state, BackgroundMusic::Playing);
    EXPECT_EQ(music.current, AudioId::Theme);
    EXPECT_EQ(OnTrack(1), 1);
}

} // namespace

namespace
{

// In a fresh process writing to a wave file: the theme from the generated
// bundle plays, then fades into the music.
bool playThemeIntoMusic()
{
    test::BundleOS os(ZO_BUNDLE_DIR);
    test::BundleApp app(&os);
    gw::AudioSystem audio;
    gw::AudioSystemUtils::Init(audio);
    // With no output device nothing is loaded or played, and the function reports failure.
    if (!audio.output->impl()->hasDevice())
        return false;
    gw::AudioSystemUtils::Load(gw::AudioFilenames[AudioId::Theme], "Music_high", true);
    gw::AudioSystemUtils::Load(gw::AudioFilenames[AudioId::Music], "Music_high", true);

    BackgroundMusic music;
    music.enabled = true;
    // A 0.05 s step with a 50 ms sleep keeps game time close to real time, so the capture lasts
    // about as long as the music.
    const float dt = 0.05f;
    auto frame = [&] {
        Music::Update(dt, music, audio);
        gw::SoundSystemUtils::Update(audio);
        lang::Thread::sleep(50);
    };
    Music::Play(music, AudioId::Theme, audio);
    for (int i = 0; i < 8; ++i)
        frame();
    Music::Play(music, AudioId::Music, audio);
    // The fade should take about 1.67 s; 100 frames, about 5 s, bounds the wait.
    for (int i = 0; i < 100 && music.state == BackgroundMusic::Fading; ++i)
        frame();
    // The result is read before the last frames, which only keep the new piece playing into the
    // capture.
    const bool switched = music.state == BackgroundMusic::Playing && music.current == AudioId::Music;
    for (int i = 0; i < 8; ++i)
        frame();
    gw::AudioSystemUtils::Shutdown(audio);
    return switched;
}

TEST(BackgroundMusicCaptureTest, ThemeFadingIntoMusicIsHeard)
{
    const std::vector<int16_t> s = audiotest::captureInFreshProcess(playThemeIntoMusic);
    // Eight frames, the fade and eight more frames at 50 ms each should give more than two seconds
    // of samples.
    ASSERT_GT(s.size(), 2u * 44100) << "about two seconds were played";
    int loud = 0;
    int peak = 0;
    for (int16_t v : s)
    {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Samples louder than 300 count as heard; more than 44100 of them together with a peak
        // above 1000 tell real music from silence or faint noise.
        if (std::abs(static_cast<int>(v)) > 300)
            ++loud;
    }
    std::printf("music capture: %zu samples, peak %d, %d above 300\n", s.size(), peak, loud);
    EXPECT_GT(peak, 1000);
    EXPECT_GT(loud, 44100) << "the capture is mostly silent";
}

} // namespace
