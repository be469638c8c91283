#ifndef CONTENTC_SOUNDS_H
#define CONTENTC_SOUNDS_H

// The game's sounds and music from "content/sounds/sounds.txt": one file of
// the game's sound table a line, then settings as name=value:
//
//   UIButtonPush.mp3 seconds=0.08 tone=1200 to=900 decay=0.03
//   BalloonPop.mp3 seconds=0.25 noise=1 decay=0.05
//   Theme.mp3 seconds=4 notes="C4 E4 G4 C5" volume=0.4
//
// seconds is the length (above 0, at most 60); a sound effect is a tone
// (tone= start frequency in Hz, to= end frequency, sweeping between) mixed
// with seeded noise (noise= its share, 0 to 1) under an envelope that
// decays with the time constant decay=; a music piece (the first two files
// of the table) plays its notes one after the other in a loop of the
// length. loop=1 makes an effect a seamless loop instead: the tone with
// overtones, no decay, its frequency and that of an optional volume swing
// (wobble= in Hz) moved to whole cycles over the length. volume (0 to 1)
// scales the result. Effects are mono, music
// stereo, all 44100 Hz 16-bit PCM encoded as constant-bit-rate MP3 with the
// encoder's delay and padding recorded, so a decoder gives back exactly the
// recipe's frames. Every file of the table 1 to 70 must have a recipe.

#include "Source.h"

#include <cstdint>
#include <vector>

namespace contentc
{

/** Sample rate of every sound: the mixer and the output never resample. */
constexpr int SoundSampleRate = 44100;

/**
 * MP3 file of 16-bit samples at 44100 Hz, interleaved when channels is 2:
 * constant bit rate, sample rate unchanged, with the encoder's "Info" frame
 * (length, delay and padding) at its start. Failure throws std::runtime_error.
 */
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& samples, int channels);

/** Builds every sound into "Music_high/" and "Sounds_high/". */
void BuildSounds(const fs::path& content, const Output& out);

} // namespace contentc

#endif
