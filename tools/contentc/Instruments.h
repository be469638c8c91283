#ifndef CONTENTC_INSTRUMENTS_H
#define CONTENTC_INSTRUMENTS_H

// General MIDI instruments from a soundfont, played by FluidSynth (called
// as a library, without an audio driver) into sample buffers.

#include <filesystem>
#include <string>
#include <vector>

namespace contentc
{

/** One MIDI message at a frame of the rendering. */
struct MidiEvent
{
    enum Type
    {
        NoteOff, // a = key
        NoteOn,  // a = key, b = velocity
        Program, // a = program (bank 0; channel 9 plays the percussion kit)
        Control, // a = controller, b = value
    };
    long frame = 0;
    int channel = 0;
    Type type = NoteOn;
    int a = 0;
    int b = 0;
};

/** FluidSynth with one soundfont loaded, at 44100 Hz, chorus off. */
class Instruments
{
public:
    /** Loads the soundfont; a file FluidSynth cannot load throws std::runtime_error. */
    explicit Instruments(const std::filesystem::path& soundfont);
    ~Instruments();
    Instruments(const Instruments&) = delete;
    Instruments& operator=(const Instruments&) = delete;

    /**
     * Plays the events (in any order; equal frames keep their order) from a
     * reset synthesiser and returns frames stereo frames, interleaved.
     */
    std::vector<float> render(std::vector<MidiEvent> events, long frames);

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace contentc

#endif
