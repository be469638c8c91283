#ifndef CONTENTC_SOUNDS_H
#define CONTENTC_SOUNDS_H

// The game's sounds and music from "content/sounds/sounds.txt". Lines:
//
//   soundfont TimGM6mb.sf2 package=timgm6mb-soundfont
//   group ui loudness=-24
//   Theme.mp3 score=Theme.score group=music
//   UIButtonPush.mp3 seconds=0.12 group=ui
//   tone 1400 wave=triangle decay=0.02
//   noise highpass=3000 decay=0.004 level=0.4
//
// soundfont names the General MIDI soundfont (looked for in the system's
// soundfont folders) and the Debian package that installs it. A group gives
// the loudness its sounds are levelled to, in LUFS: for music the
// integrated loudness of the whole piece, for an effect the loudest 200 ms
// of it. A music piece (the first two files of the sound table) is a score
// under content/music/ (Score.h) played by the soundfont's instruments;
// the sound after its last bar is laid over its start, so the piece loops
// without a seam. An effect lasts seconds= (above 0, at most 60) and is the
// sum of the layer lines below it:
//
//   tone F     an oscillator at F Hz or a note name (C5): wave=sine,
//              triangle, saw or square; to= glides to another frequency
//              over glide= seconds; partials="1 2.76:0.5 ..." adds
//              partials (ratio:amplitude) whose decay shortens with
//              ratio^damp; vibrato= rate in Hz with depth= in semitones
//   noise      seeded noise: color=white, pink or brown; grains= turns it
//              into that many short crackles a second
//   note N     the soundfont's program=N (0 to 127) playing key= (a note
//              name), velocity=, for length= seconds
//   drum K     the percussion kit's key K (35 to 81), velocity=
//
// Every layer also takes at= (start in seconds), length=, attack=, decay=
// (exponential time constant), level=, am= with amdepth= (a swing of its
// volume), and a filter: lowpass=, highpass= or bandpass= a frequency or
// a sweep "F1-F2", with q=. loop=1 makes an effect a seamless loop: its
// tones are moved to whole cycles over the length, its end is blended
// into its start, and it is turned to begin at its smoothest, quietest
// frame, so that the seam never lies on a steep slope. Effects are mono, music stereo, all 44100 Hz 16-bit PCM
// encoded as constant-bit-rate MP3 with the encoder's delay and padding
// recorded, so a decoder gives back exactly the rendered frames. Every file
// of the table 1 to 70 must have a recipe.

#include "Source.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace contentc
{

/** Sample rate of every sound: the mixer and the output never resample. */
constexpr int SoundSampleRate = 44100;

/** Frames of a loop's end and start encoded before and after it (one MP3 frame). */
constexpr int LoopWrapFrames = 1152;

/**
 * MP3 file of 16-bit samples at 44100 Hz, interleaved when channels is 2:
 * constant bit rate, sample rate unchanged, with the encoder's "Info" frame
 * (length, delay and padding) at its start. A loop is encoded between its
 * own end and start (recorded as delay and padding), so that its seam is
 * coded like the rest of it. Failure throws std::runtime_error.
 */
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& samples, int channels, bool loop);

/**
 * The sound recipes and the scores they name, read and checked against the
 * game's sound table, and the soundfont found: every fault of the sound
 * sources shows here, before anything is rendered.
 */
struct SoundSources
{
    struct Parsed;
    std::shared_ptr<const Parsed> parsed;
};

SoundSources ReadSounds(const fs::path& content);

/** Renders every sound into "Music_high/" and "Sounds_high/". */
void BuildSounds(const SoundSources& sources, const Output& out);

} // namespace contentc

#endif
