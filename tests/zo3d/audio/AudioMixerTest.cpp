/*
 * Checks AudioMixer's mixing rules on small PCM clips: play ids, stopping, summing with clamping,
 * volumes, mono-to-stereo spreading and 8-bit output. A mixer accepts plays only between start and
 * stop. Each mixUnlimited pass writes the whole buffer, advances the running instances by the
 * bytes they use and drops instances that were stopped or have ended. Clip positions count bytes
 * of the clip's own data.
 */
#include "AudioTestSupport.h"

#include <audio/AudioClip.h>
#include <audio/AudioMixer.h>

#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using audio::AudioClip;
using audio::AudioConfiguration;
using audio::AudioMixer;

// Configurations give channels, bits per sample and sample rate.
const AudioConfiguration STEREO16(2, 16, 44100);
const AudioConfiguration MONO16(1, 16, 44100);
const AudioConfiguration MONO8(1, 8, 8000);

lang::Ptr<AudioClip> clip16(const std::vector<int16_t>& samples, int channels)
{
    const audiotest::Bytes pcm = audiotest::pcm16(samples);
    // Each 16-bit sample becomes two bytes, so a clip of n samples holds 2n bytes.
    return new AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), AudioConfiguration(channels, 16, 44100));
}

lang::Ptr<AudioClip> clip8(const audiotest::Bytes& pcm)
{
    return new AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), MONO8);
}

std::vector<int16_t> mix16(AudioMixer& mixer, const AudioConfiguration& configuration, int samples)
{
    // Filled with 12345 first, so any sample a pass left unwritten would show; the mixer takes the
    // length in bytes, two per sample.
    std::vector<int16_t> out(static_cast<size_t>(samples), 12345);
    mixer.mixUnlimited16(configuration, out.data(), samples * 2);
    return out;
}

audiotest::Bytes mix8(AudioMixer& mixer, int bytes)
{
    // Filled with 7 for the same reason; 8-bit output takes one byte per sample.
    audiotest::Bytes out(static_cast<size_t>(bytes), 7);
    mixer.mixUnlimited8(MONO8, out.data(), bytes);
    return out;
}

TEST(AudioMixerTest, IdsAreHandedOutOnlyToAcceptedPlays)
{
    lang::Ptr<AudioClip> clip = clip16({1, 2}, 2);
    AudioMixer mixer;
    // Plays before start and after stop are refused with -1 and use up no id.
    EXPECT_EQ(-1, mixer.playClip(clip, 1.0f, false, 0));
    mixer.start();
    EXPECT_EQ(0, mixer.playClip(clip, 1.0f, false, 0));
    EXPECT_EQ(1, mixer.playClip(clip, 1.0f, true, 3));
    // Tracks run from 0 to 7. Other numbers throw and use no id either, so the next accepted play
    // gets id 2.
    EXPECT_THROW(mixer.playClip(clip, 1.0f, false, 8), lang::Exception);
    EXPECT_THROW(mixer.playClip(clip, 1.0f, false, -1), lang::Exception);
    mixer.stop();
    EXPECT_EQ(-1, mixer.playClip(clip, 1.0f, false, 0));
    mixer.start();
    EXPECT_EQ(2, mixer.playClip(clip, 1.0f, false, 0));
    // stop does not drop queued instances: track 0 still counts ids 0 and 2.
    EXPECT_EQ(2, mixer.getPlayingClipCount(0));
    EXPECT_EQ(1, mixer.getPlayingClipCount(3));
    EXPECT_EQ(0, mixer.getPlayingClipCount(7));
}

TEST(AudioMixerTest, StoppedInstancesStopPlayingAtOnceAndLeaveAtTheNextPass)
{
    lang::Ptr<AudioClip> a = clip16(std::vector<int16_t>(100, 1), 2);
    lang::Ptr<AudioClip> b = clip16(std::vector<int16_t>(100, 1), 2);
    AudioMixer mixer;
    mixer.start();
    const int a0 = mixer.playClip(a, 1.0f, false, 0);
    const int a1 = mixer.playClip(a, 1.0f, false, 1);
    const int b0 = mixer.playClip(b, 1.0f, false, 0);
    EXPECT_TRUE(mixer.isClipPlaying(a0)); // still queued
    EXPECT_EQ(0, mixer.getClipPosition(a0));

    // Stopping an id ends it at once for isClipPlaying and the counts, but it stays listed until
    // the next pass.
    mixer.stopClip(a0);
    EXPECT_FALSE(mixer.isClipPlaying(a0));
    EXPECT_EQ(1, mixer.getPlayingClipCount(0));

    // Four 16-bit stereo samples are 8 bytes, so each running instance moves to 8 and the stopped
    // one is gone.
    mix16(mixer, STEREO16, 4);
    EXPECT_EQ(-1, mixer.getClipPosition(a0)); // dropped by the pass
    EXPECT_EQ(8, mixer.getClipPosition(a1));
    EXPECT_EQ(8, mixer.getClipPosition(b0));

    // Stopping by clip stops every instance of that clip, here a1, and leaves b0 playing.
    mixer.stopClip(a.ptr());
    EXPECT_FALSE(mixer.isClipPlaying(a1));
    EXPECT_TRUE(mixer.isClipPlaying(b0));
    mix16(mixer, STEREO16, 4);
    EXPECT_EQ(-1, mixer.getClipPosition(a1));
    EXPECT_EQ(16, mixer.getClipPosition(b0));
    EXPECT_FALSE(mixer.isClipPlaying(12345));
}

TEST(AudioMixerTest, InstancesAddUpAndTheSumIsClamped)
{
    lang::Ptr<AudioClip> clip = clip16({1000, 20000, -20000, 30000, -7, 7}, 2);
    AudioMixer mixer;
    mixer.start();
    // Two instances double each sample: 1000 gives 2000, while 40000 clamps to 32767, -40000 to
    // -32768 and 60000 to 32767.
    mixer.playClip(clip, 1.0f, false, 0);
    mixer.playClip(clip, 1.0f, false, 0);
    // Beyond the clip's end the output is silent.
    EXPECT_EQ((std::vector<int16_t>{2000, 32767, -32768, 32767, -14, 14, 0, 0}), mix16(mixer, STEREO16, 8));
    // Both one-shot instances ended in the first pass, so the next pass writes pure silence over
    // the 12345 fill.
    EXPECT_EQ(std::vector<int16_t>(8, 0), mix16(mixer, STEREO16, 8));
}

TEST(AudioMixerTest, InstanceAndTrackVolumesScaleTheSamples)
{
    lang::Ptr<AudioClip> clip = clip16(std::vector<int16_t>(64, 8000), 1);
    AudioMixer mixer;
    mixer.start();
    const int id = mixer.playClip(clip, 1.0f, true, 2);
    mixer.setTrackVolume(0.5f, 2);
    // 8000 times instance volume 1 and track volume 0.5 gives 4000. Later, 8000·0.25·0.5 = 1000
    // and 8000·3·1 = 24000.
    EXPECT_EQ(std::vector<int16_t>(4, 4000), mix16(mixer, MONO16, 4));
    mixer.setClipVolume(id, 0.25f);
    EXPECT_EQ(std::vector<int16_t>(4, 1000), mix16(mixer, MONO16, 4));
    // Instance volumes are stored unclamped.
    mixer.setClipVolume(id, 3.0f);
    mixer.setTrackVolume(1.0f, 2);
    EXPECT_EQ(std::vector<int16_t>(4, 24000), mix16(mixer, MONO16, 4));

    // Track volumes are clamped to the range 0 to 1, and an untouched track reports 1.
    mixer.setTrackVolume(1.5f, 1);
    EXPECT_EQ(1.0f, mixer.getTrackVolume(1));
    mixer.setTrackVolume(-0.5f, 1);
    EXPECT_EQ(0.0f, mixer.getTrackVolume(1));
    EXPECT_EQ(1.0f, mixer.getTrackVolume(7));
    EXPECT_THROW(mixer.getTrackVolume(8), lang::Exception);
    EXPECT_THROW(mixer.setTrackVolume(0.5f, -1), lang::Exception);
    // Track 8 is out of range for each of the track accessors.
    EXPECT_THROW(mixer.getPlayingClipCount(8), lang::Exception);
}

TEST(AudioMixerTest, SilentInstanceStillAdvancesAndEnds)
{
    lang::Ptr<AudioClip> clip = clip16({5000, 5000, 5000, 5000}, 2);
    AudioMixer mixer;
    mixer.start();
    const int id = mixer.playClip(clip, 0.0f, false, 0);
    // Volume 0 writes zeros but still moves the position by 8 bytes, the clip's whole length; the
    // instance leaves only at the next pass.
    EXPECT_EQ(std::vector<int16_t>(4, 0), mix16(mixer, STEREO16, 4));
    EXPECT_EQ(8, mixer.getClipPosition(id));
    EXPECT_TRUE(mixer.isClipPlaying(id));
    mix16(mixer, STEREO16, 4);
    EXPECT_FALSE(mixer.isClipPlaying(id));
}

TEST(AudioMixerTest, MonoClipOnStereoOutputIsHeardOnBothChannelsAtHalfTheBytes)
{
    lang::Ptr<AudioClip> mono = clip16({100, 200, -300, 400, 500, 600}, 1);
    lang::Ptr<AudioClip> stereo = clip16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2);
    AudioMixer mixer;
    mixer.start();
    const int m = mixer.playClip(mono, 1.0f, false, 0);
    const int s = mixer.playClip(stereo, 1.0f, false, 1);
    // Each mono sample goes to both channels: 100+1 and 100+2, then 200+3 and 200+4, and so on.
    // Four frames use 4 mono samples (8 bytes) but 8 stereo samples (16 bytes).
    EXPECT_EQ((std::vector<int16_t>{101, 102, 203, 204, -295, -294, 407, 408}), mix16(mixer, STEREO16, 8));
    EXPECT_EQ(8, mixer.getClipPosition(m));
    EXPECT_EQ(16, mixer.getClipPosition(s));
}

TEST(AudioMixerTest, EightBitOutputIsClampedToTheByteRange)
{
    lang::Ptr<AudioClip> clip = clip8({228, 28, 128, 130});
    AudioMixer mixer;
    mixer.start();
    mixer.playClip(clip, 1.0f, false, 0);
    // Samples are unsigned around 128. The fifth byte lies past the 4-byte clip and is written as
    // 128, which is silence.
    EXPECT_EQ((audiotest::Bytes{228, 28, 128, 130, 128}), mix8(mixer, 5));

    // The first instance ended in the last pass, so two instances are playing. 228 and 28 lie 100
    // above and below 128, giving sums of ±200 that clamp to 255 and 0, and 130 becomes 128 + 4 =
    // 132.
    mixer.playClip(clip, 1.0f, false, 0);
    mixer.playClip(clip, 1.0f, false, 0);
    // Entries of 200 and -200 are written as 255 and 0.
    EXPECT_EQ((audiotest::Bytes{255, 0, 128, 132}), mix8(mixer, 4));
}

} // namespace
