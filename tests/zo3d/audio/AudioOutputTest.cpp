#include "AudioTestSupport.h"

#include <audio/AudioClip.h>
#include <audio/AudioOutput.h>
#include <audio/iPhone/AudioOutputImpl_IPHONE.h>
#include <audio/iPhone/AudioSession.h>

#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using audio::AudioClip;
using audio::AudioConfiguration;
using audio::AudioOutput;
using audio::AudioOutputImpl;

using audiotest::GAME;
using audiotest::waitFor;

// A stereo 16-bit sine of the given length at the game's rate.
lang::Ptr<AudioClip> toneClip(double seconds, double hz = 441.0, double amplitude = 10000.0)
{
    const int frames = static_cast<int>(44100 * seconds);
    std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        const int16_t v = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / 44100.0));
        s[2 * static_cast<size_t>(i)] = v;
        s[2 * static_cast<size_t>(i) + 1] = v;
    }
    const audiotest::Bytes pcm = audiotest::pcm16(s);
    return new AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), GAME);
}

TEST(AudioOutputTest, ConfigurationsTheOutputCannotPlayAreRefused)
{
    const struct
    {
        AudioConfiguration configuration;
        const char* message;
    } rows[] = {
        {AudioConfiguration(3, 16, 44100), "Unsupported count of channels while creating AudioOutput"},
        {AudioConfiguration(0, 12, 44000), "Unsupported count of channels while creating AudioOutput"},
        {AudioConfiguration(2, 12, 44100), "Unsupported bits per sample while creating AudioOutput"},
        {AudioConfiguration(2, 16, 44000), "Unsupported samples per second while creating AudioOutput"},
    };
    for (const auto& row : rows)
    {
        try
        {
            AudioOutput output(row.configuration);
            ADD_FAILURE() << "made an output for " << row.message;
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(row.message, audiotest::message(e));
        }
    }
}

TEST(AudioOutputTest, BuffersHoldAFortiethOfASecondRaisedToAPowerOfTwo)
{
    EXPECT_EQ(256, AudioOutputImpl::computeBufferSize(AudioConfiguration(1, 8, 8000)));
    EXPECT_EQ(8192, AudioOutputImpl::computeBufferSize(AudioConfiguration(2, 16, 48000)));
    EXPECT_EQ(8192, AudioOutputImpl::computeBufferSize(GAME));
    EXPECT_EQ(1024, AudioOutputImpl::computeBufferSize(AudioConfiguration(1, 16, 11025))); // 551 -> 552 -> 1024
    lang::Ptr<AudioOutputImpl> output = new AudioOutputImpl(AudioConfiguration(1, 8, 8000));
    EXPECT_EQ(256, output->bufferSize());
}

TEST(AudioOutputTest, StartedOutputPlaysClipsToTheirEndOnItsThread)
{
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    AudioOutputImpl* impl = output->impl();
    EXPECT_TRUE(impl->hasDevice()); // the null device of the tests
    const int started = AudioOutputImpl::outputStartedCount();
    lang::Ptr<AudioClip> clip = toneClip(0.1);
    EXPECT_EQ(-1, output->playClip(clip, 1.0f, false, 0));

    EXPECT_TRUE(output->startOutput());
    EXPECT_TRUE(output->startOutput());
    EXPECT_EQ(started + 1, AudioOutputImpl::outputStartedCount());
    EXPECT_TRUE(audio::AudioSessionIsActive());
    EXPECT_EQ(audio::kAudioSessionCategory_AmbientSound, audio::AudioSessionGetCategory());
    EXPECT_EQ(1.0f, impl->gain()); // the source's maximum gain

    const int id = output->playClip(clip, 1.0f, false, 0);
    EXPECT_EQ(0, id);
    EXPECT_TRUE(output->isClipPlaying(id));
    EXPECT_TRUE(waitFor([&] { return !output->isClipPlaying(id); }));

    // A looping clip plays until it is stopped: still playing once the output
    // has mixed twice its length (0.1 s is four blocks of a fortieth of a second).
    const int loop = output->playClip(clip, 0.5f, true, 1);
    EXPECT_TRUE(waitFor([&] { return impl->mixer().getClipPosition(loop) > 0; }));
    const unsigned long long mixed = impl->mixedBufferCount();
    EXPECT_TRUE(waitFor([&] { return impl->mixedBufferCount() >= mixed + 10; }));
    EXPECT_TRUE(output->isClipPlaying(loop));
    output->stopClip(clip.ptr());
    EXPECT_FALSE(output->isClipPlaying(loop));

    output->stopOutput();
    output->stopOutput();
    EXPECT_EQ(started, AudioOutputImpl::outputStartedCount());
    EXPECT_FALSE(audio::AudioSessionIsActive());
    EXPECT_FALSE(impl->isRunning());
    EXPECT_EQ(-1, output->playClip(clip, 1.0f, false, 0));

    // Started again, the same output plays again.
    output->startOutput();
    const int again = output->playClip(clip, 1.0f, false, 0);
    EXPECT_EQ(2, again);
    EXPECT_TRUE(waitFor([&] { return !output->isClipPlaying(again); }));
    output->stopOutput();
}

TEST(AudioOutputTest, OutputThreadSleepsBetweenPolls)
{
    // The window is counted in buffers, not in time: the device takes them
    // at the pace they play, and the thread refills them as it finds them
    // played. Each pass of its loop sleeps a few milliseconds, so it polls the
    // source some ten times per buffer; a bare yield would poll thousands of
    // times, however busy the machine.
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    AudioOutputImpl* impl = output->impl();
    lang::Ptr<AudioClip> music = toneClip(2.0);
    output->startOutput();
    output->playClip(music, 1.0f, true, 1);
    ASSERT_TRUE(waitFor([&] { return impl->mixedBufferCount() > 0; })) << "the source did not play";
    const unsigned long long polls0 = impl->pollCount();
    const unsigned long long mixed0 = impl->mixedBufferCount();
    const unsigned long long window = 12;
    ASSERT_TRUE(waitFor([&] { return impl->mixedBufferCount() >= mixed0 + window; }));
    const unsigned long long polls = impl->pollCount() - polls0;
    const unsigned long long mixed = impl->mixedBufferCount() - mixed0;
    output->stopOutput();

    // Played buffers are found by polling: a refill follows at least one poll.
    EXPECT_GE(polls, 1u);
    EXPECT_LT(polls, 100u * mixed) << polls << " polls for " << mixed << " buffers mixed";
}

TEST(AudioOutputTest, WhileNothingCanBeHeardTheThreadWaitsAndOneShotClipsStillEnd)
{
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    AudioOutputImpl* impl = output->impl();
    audio::AudioMixer& mixer = impl->mixer();
    lang::Ptr<AudioClip> music = toneClip(2.0);
    lang::Ptr<AudioClip> effect = toneClip(0.2);
    output->startOutput();
    // Muted: every track at volume 0, the music looping on track 1.
    for (int track = 0; track < audio::AudioMixer::TRACK_COUNT; ++track)
        mixer.setTrackVolume(0.0f, track);
    const int loop = output->playClip(music, 1.0f, true, 1);
    const unsigned long long mixed = impl->mixedBufferCount();
    const unsigned long long polls = impl->pollCount();

    // A one-shot clip ends when it would have finished playing.
    const auto begin = std::chrono::steady_clock::now();
    const int id = output->playClip(effect, 1.0f, false, 0);
    ASSERT_TRUE(waitFor([&] { return !output->isClipPlaying(id); }));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(ms, 150);
    // Meanwhile nothing was decoded or mixed, and the thread woke only for
    // the changes and the clip's end (polling, it would have passed some
    // hundred times in the clip's length).
    EXPECT_EQ(impl->mixedBufferCount(), mixed);
    EXPECT_EQ(mixer.getClipPosition(loop), 0);
    EXPECT_LT(impl->pollCount() - polls, 10u);
    EXPECT_TRUE(output->isClipPlaying(loop));

    // Heard again, the music goes on.
    mixer.setTrackVolume(1.0f, 1);
    EXPECT_TRUE(waitFor([&] { return mixer.getClipPosition(loop) > 0 && impl->mixedBufferCount() > mixed; }));
    // Muted again, the stop still reaches a waiting thread.
    mixer.setTrackVolume(0.0f, 1);
    output->stopOutput();
    EXPECT_FALSE(impl->isRunning());
}

TEST(AudioOutputTest, InterruptionStopsTheOutputAndItsEndResumesWhereTheMusicWas)
{
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    AudioOutputImpl* impl = output->impl();
    lang::Ptr<AudioClip> music = toneClip(3.0);
    output->startOutput();
    const int id = output->playClip(music, 1.0f, false, 1);
    ASSERT_TRUE(waitFor([&] { return impl->mixer().getClipPosition(id) > 0; }));

    audio::AudioSessionInterrupt(true);
    EXPECT_FALSE(impl->isRunning());
    EXPECT_FALSE(audio::AudioSessionIsActive());
    EXPECT_EQ(-1, output->playClip(music, 1.0f, false, 0));
    const int paused = impl->mixer().getClipPosition(id);
    lang::Thread::sleep(100);
    EXPECT_EQ(paused, impl->mixer().getClipPosition(id));
    EXPECT_TRUE(output->isClipPlaying(id));

    audio::AudioSessionInterrupt(false);
    EXPECT_TRUE(impl->isRunning());
    EXPECT_TRUE(audio::AudioSessionIsActive());
    EXPECT_TRUE(waitFor([&] { return impl->mixer().getClipPosition(id) > paused; }));
    output->stopOutput();

    // A destroyed output hears no more interruptions: the end of one, which
    // a listening output answers by activating the session, leaves the
    // session as it was.
    output = nullptr;
    audio::AudioSessionSetActive(false);
    audio::AudioSessionInterrupt(false);
    EXPECT_FALSE(audio::AudioSessionIsActive());
    audio::AudioSessionInterrupt(true);
}

bool playsSilentlyWithoutADevice()
{
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    if (output->impl()->hasDevice())
        return false;
    lang::Ptr<AudioClip> clip = toneClip(0.2);
    output->startOutput();
    const auto begin = std::chrono::steady_clock::now();
    const int id = output->playClip(clip, 1.0f, false, 0);
    if (id != 0 || !waitFor([&] { return !output->isClipPlaying(id); }))
        return false;
    // Mixed at the pace it would be heard, not all at once.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    output->stopOutput();
    // Nothing is heard, so nothing was mixed.
    return ms.count() >= 150 && !output->impl()->isRunning() && output->impl()->mixedBufferCount() == 0;
}

TEST(AudioOutputTest, WithoutADeviceTheOutputRunsSilently)
{
    EXPECT_IN_FRESH_PROCESS(playsSilentlyWithoutADevice());
}

bool captureTone()
{
    lang::Ptr<AudioOutput> output = new AudioOutput(GAME);
    if (!output->impl()->hasDevice())
        return false;
    lang::Ptr<AudioClip> clip = toneClip(0.3, 441.0, 10000.0);
    output->startOutput();
    const int id = output->playClip(clip, 1.0f, false, 0);
    const bool ended = waitFor([&] { return !output->isClipPlaying(id); });
    // The queued buffers reach the file: a buffer is mixed again only once the
    // device has played it, and the ring holds BUFFER_COUNT of them, so every
    // buffer that held the tone was played once as many more were mixed (one
    // more, as the count follows the block whose mix ended the clip).
    const unsigned long long mixed = output->impl()->mixedBufferCount();
    const bool played = waitFor(
        [&] { return output->impl()->mixedBufferCount() >= mixed + audio::AudioOutputImpl::BUFFER_COUNT + 1; });
    output->stopOutput();
    output = nullptr; // closes the device and the file
    return ended && played;
}

TEST(AudioOutputTest, WaveDeviceCapturesTheMix)
{
    const std::vector<int16_t> s = audiotest::captureInFreshProcess(captureTone);
    ASSERT_GT(s.size(), 2u * 44100 * 3 / 10);

    // Find the tone: the loudest stretch of 0.1 s holds a 441 Hz sine of
    // amplitude 10000 on both channels.
    size_t first = 0;
    while (first < s.size() && std::abs(s[first]) < 1000)
        ++first;
    first = (first / 2) * 2 + 2 * 4410; // 0.05 s into the tone
    ASSERT_LT(first + 2 * 4410, s.size());
    double sum = 0;
    int crossings = 0;
    for (size_t i = first; i < first + 2 * 4410; i += 2)
    {
        sum += static_cast<double>(s[i]) * s[i];
        if ((s[i] < 0) != (s[i + 2] < 0))
            ++crossings;
        EXPECT_NEAR(s[i], s[i + 1], 2);
    }
    const double rms = std::sqrt(sum / 4410);
    EXPECT_NEAR(10000 / std::sqrt(2.0), rms, 800);
    EXPECT_NEAR(88, crossings, 3);
}

} // namespace
