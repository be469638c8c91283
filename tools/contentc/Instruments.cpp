/*
 * Owns a FluidSynth settings object and synthesiser with one soundfont loaded. render first clears
 * any sound left by the last call. It then stable-sorts the events by frame and renders audio in
 * blocks up to each event's frame before applying that event. Afterwards it finishes up to the
 * requested length and interleaves the two channels.
 */
#include "Instruments.h"

#include <fluidsynth.h>

#include <algorithm>
#include <stdexcept>

namespace contentc
{

struct Instruments::Impl
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

Instruments::Instruments(const std::filesystem::path& soundfont) : m_impl(new Impl)
{
    // Only errors reach the console; the tool reports them itself.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    m_impl->settings = new_fluid_settings();
    if (!m_impl->settings)
    {
        delete m_impl;
        throw std::runtime_error("cannot start FluidSynth");
    }
    // This rate must match the 44100 used by the reverb drain in render.
    fluid_settings_setnum(m_impl->settings, "synth.sample-rate", 44100.0);
    fluid_settings_setint(m_impl->settings, "synth.chorus.active", 0);
    fluid_settings_setint(m_impl->settings, "synth.reverb.active", 1);
    fluid_settings_setint(m_impl->settings, "synth.cpu-cores", 1);
    fluid_settings_setint(m_impl->settings, "synth.polyphony", 256);
    fluid_settings_setnum(m_impl->settings, "synth.gain", 0.5);
    m_impl->synth = new_fluid_synth(m_impl->settings);
    // Any failure releases the synth, the settings and the Impl by hand, because the destructor
    // does not run when the constructor throws.
    if (!m_impl->synth || fluid_synth_sfload(m_impl->synth, soundfont.string().c_str(), 1) == FLUID_FAILED)
    {
        if (m_impl->synth)
            delete_fluid_synth(m_impl->synth);
        delete_fluid_settings(m_impl->settings);
        delete m_impl;
        throw std::runtime_error("FluidSynth cannot load the soundfont " + soundfont.string());
    }
}

Instruments::~Instruments()
{
    delete_fluid_synth(m_impl->synth);
    delete_fluid_settings(m_impl->settings);
    delete m_impl;
}

std::vector<float> Instruments::render(std::vector<MidiEvent> events, long frames)
{
    fluid_synth_t* synth = m_impl->synth;
    // Silence every voice and let the reverb of the last rendering die out
    // (below -140 dB after two seconds), so that renderings do not leak into
    // one another.
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_system_reset(synth);
    {
        std::vector<float> scratch(4096);
        // 2 * 44100 / 4096 + 1 = 22 blocks, or 90112 frames, about 2.04 s. Both channels are
        // written into the same scratch buffer, which is then thrown away.
        for (int i = 0; i < 2 * 44100 / 4096 + 1; ++i)
            fluid_synth_write_float(synth, 4096, scratch.data(), 0, 1, scratch.data(), 0, 1);
    }
    // A stable sort keeps same-frame events in order, so a NoteOff followed by a NoteOn on the
    // same key and frame still retriggers the note.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.frame < y.frame; });
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    long done = 0;
    // Renders from done up to the frame in blocks of at most 4096. From 0 to 10000 that is 4096,
    // 4096 and 1808. Frames past the end are clamped, so late events still change the synth but
    // add no samples.
    auto renderTo = [&](long frame) {
        frame = std::min(frame, frames);
        while (done < frame)
        {
            const int n = static_cast<int>(std::min<long>(frame - done, 4096));
            fluid_synth_write_float(synth, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += n;
        }
    };
    for (const MidiEvent& e : events)
    {
        renderTo(e.frame);
        switch (e.type)
        {
        case MidiEvent::NoteOff:
            fluid_synth_noteoff(synth, e.channel, e.a);
            break;
        case MidiEvent::NoteOn:
            fluid_synth_noteon(synth, e.channel, e.a, e.b);
            break;
        case MidiEvent::Program:
            fluid_synth_program_change(synth, e.channel, e.a);
            break;
        case MidiEvent::Control:
            fluid_synth_cc(synth, e.channel, e.a, e.b);
            break;
        }
    }
    renderTo(frames);
    // Interleaved as left then right for each frame, so the output holds 2 x frames samples.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (long i = 0; i < frames; ++i)
    {
        out[static_cast<size_t>(i) * 2] = left[static_cast<size_t>(i)];
        out[static_cast<size_t>(i) * 2 + 1] = right[static_cast<size_t>(i)];
    }
    return out;
}

} // namespace contentc
