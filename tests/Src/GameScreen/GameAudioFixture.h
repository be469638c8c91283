#ifndef TESTS_SRC_GAMESCREEN_GAMEAUDIOFIXTURE_H
#define TESTS_SRC_GAMESCREEN_GAMEAUDIOFIXTURE_H

// The game's audio system on a real output (the null device of the tests),
// with the tiny test MP3 registered under the sound table's names on demand.

#include <zo3d/audio/AudioTestSupport.h>

#include <GameScreen/AudioSystem.h>

#include <audio/AudioOutput.h>
#include <audio/iPhone/AudioOutputImpl_IPHONE.h>
#include <game/Resources.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace gameaudio
{

using audiotest::waitFor;

class GameAudioFixture : public ::testing::Test
{
protected:
    void SetUp() override { gw::AudioSystemUtils::Init(audio); }
    void TearDown() override { gw::AudioSystemUtils::Shutdown(audio); }

    // Registers the test clip (0.3 s, decoded whole) under the sounds' names.
    void Register(std::initializer_list<int> ids)
    {
        for (int id : ids)
            gw::AudioSystemUtils::audioClips->createAudio(audiotest::dataPath("audio/tone_stereo_44100.mp3").c_str(), gw::AudioFilenames[id], false);
    }

    audio::AudioMixer& Mixer() { return audio.output->impl()->mixer(); }

    // The volume the mixer holds for the instance, -1 when it does not play.
    float ClipVolume(int instance) { return Mixer().getClipVolume(instance); }
    bool Playing(int instance) { return audio.output->isClipPlaying(instance); }

    gw::AudioSystem audio;
};

} // namespace gameaudio

#endif
