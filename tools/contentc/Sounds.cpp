#include "Sounds.h"

#include <GameScreen/AudioId.h>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace contentc
{

namespace
{

struct SoundRecipe
{
    std::string file;
    int line = 0;
    double seconds = -1.0;
    double tone = 440.0;
    double to = -1.0; // the start frequency when not given
    double noise = 0.0;
    double decay = -1.0; // a quarter of the length when not given
    double volume = 0.7;
    bool loop = false;      // a steady sound that repeats without a seam
    double wobble = 0.0;    // loops: rate of the volume's swing in Hz, 0 none
    std::vector<double> notes; // frequencies, music only
};

// Frequency of a note name such as "A4", "C#5" or "Eb3".
bool NoteFrequency(const std::string& name, double& frequency)
{
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (name.size() < 2 || !steps.count(name[0]))
        return false;
    int semitone = steps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b')
    {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return false;
    semitone += (name[i] - '4') * 12;
    frequency = 440.0 * std::pow(2.0, semitone / 12.0);
    return true;
}

std::vector<SoundRecipe> ReadSoundRecipes(const fs::path& path)
{
    std::vector<SoundRecipe> sounds;
    std::set<std::string> names;
    for (const SourceLine& line : ReadRecipe(path))
    {
        SoundRecipe s;
        s.file = line.words[0];
        s.line = line.number;
        if (!names.insert(s.file).second)
            throw SourceError(path.string(), line.number, "sound " + s.file + " given twice");
        for (size_t i = 1; i < line.words.size(); ++i)
        {
            const auto [key, value] = ParseSetting(path, line.number, line.words[i]);
            if (key == "seconds")
                s.seconds = ParseNumber(path, line.number, value, 0.0, 60.0, "seconds");
            else if (key == "tone")
                s.tone = ParseNumber(path, line.number, value, 20.0, 20000.0, "tone");
            else if (key == "to")
                s.to = ParseNumber(path, line.number, value, 20.0, 20000.0, "to");
            else if (key == "noise")
                s.noise = ParseNumber(path, line.number, value, 0.0, 1.0, "noise");
            else if (key == "decay")
                s.decay = ParseNumber(path, line.number, value, 0.001, 60.0, "decay");
            else if (key == "volume")
                s.volume = ParseNumber(path, line.number, value, 0.0, 1.0, "volume");
            else if (key == "loop")
                s.loop = ParseInt(path, line.number, value, 0, 1, "loop (0 or 1)") == 1;
            else if (key == "wobble")
                s.wobble = ParseNumber(path, line.number, value, 0.0, 50.0, "wobble");
            else if (key == "notes")
            {
                std::istringstream notes(value);
                std::string note;
                while (notes >> note)
                {
                    double f = 0.0;
                    if (!NoteFrequency(note, f))
                        throw SourceError(path.string(), line.number, "unknown note \"" + note + "\"");
                    s.notes.push_back(f);
                }
            }
            else
                throw SourceError(path.string(), line.number, "unknown setting \"" + key + "\"");
        }
        // Nothing resamples a sound, and a sound of no frames plays nothing.
        if (s.seconds * SoundSampleRate < 1.0)
            throw SourceError(path.string(), line.number, "a sound needs a length above 0 (seconds=)");
        sounds.push_back(s);
    }
    return sounds;
}

// Seeded noise: the same recipe always gives the same samples.
class Noise
{
public:
    explicit Noise(const std::string& seed)
    {
        for (char c : seed)
            m_state = (m_state ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    double next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    uint64_t m_state = 14695981039346656037ull;
};

int16_t ToSample(double v)
{
    v = std::max(-1.0, std::min(1.0, v));
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

// Short fades at both ends keep the sound free of clicks.
double Fade(int i, int frames)
{
    const int fade = std::min(220, frames / 4 + 1);
    return std::min(1.0, std::min(static_cast<double>(i) / fade, static_cast<double>(frames - 1 - i) / fade));
}

std::vector<int16_t> SynthesizeEffect(const SoundRecipe& s, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    Noise noise(s.file);
    const double to = s.to > 0.0 ? s.to : s.tone;
    const double decay = s.decay > 0.0 ? s.decay : s.seconds / 4.0;
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / SoundSampleRate;
        const double f = s.tone + (to - s.tone) * (static_cast<double>(i) / frames);
        phase += 2.0 * M_PI * f / SoundSampleRate;
        const double tone = std::sin(phase);
        const double v = (1.0 - s.noise) * tone + s.noise * noise.next();
        samples[static_cast<size_t>(i)] = ToSample(s.volume * std::exp(-t / decay) * Fade(i, frames) * v);
    }
    return samples;
}

// The frequency nearest f that fits a whole number of cycles (at least one)
// into the length, so that the last frame leads into the first.
double WholeCycles(double f, int frames)
{
    const double seconds = static_cast<double>(frames) / SoundSampleRate;
    return std::max(1.0, std::round(f * seconds)) / seconds;
}

// A loop: the tone with three overtones and a volume swing, every part
// running whole cycles over the length, so the sound repeats seamlessly. No
// decay, no fades and no noise, which would break the seam.
std::vector<int16_t> SynthesizeLoop(const SoundRecipe& s, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    const double f = WholeCycles(s.tone, frames);
    const double w = s.wobble > 0.0 ? WholeCycles(s.wobble, frames) : 0.0;
    for (int i = 0; i < frames; ++i)
    {
        // Starting a quarter cycle in puts the seam where the wave is flat.
        const double phase = 2.0 * M_PI * f * i / SoundSampleRate + M_PI / 2.0;
        const double swing = 1.0 - 0.3 * (1.0 - std::cos(2.0 * M_PI * w * i / SoundSampleRate)) / 2.0;
        const double v = (std::sin(phase) + 0.5 * std::sin(2.0 * phase) + 0.25 * std::sin(3.0 * phase) +
                          0.125 * std::sin(4.0 * phase)) /
                         1.875;
        samples[static_cast<size_t>(i)] = ToSample(s.volume * swing * v);
    }
    return samples;
}

std::vector<int16_t> SynthesizeMusic(const SoundRecipe& s, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    const std::vector<double> notes = s.notes.empty() ? std::vector<double>{s.tone} : s.notes;
    const int noteFrames = std::max(1, frames / static_cast<int>(notes.size()));
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const size_t n = std::min(notes.size() - 1, static_cast<size_t>(i / noteFrames));
        const int inNote = i - static_cast<int>(n) * noteFrames;
        phase += 2.0 * M_PI * notes[n] / SoundSampleRate;
        const double env = std::exp(-static_cast<double>(inNote) / (0.6 * noteFrames)) *
                           std::min(1.0, inNote / 220.0) * Fade(i, frames);
        const double left = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        const double right = std::sin(phase) + 0.3 * std::sin(3.0 * phase);
        samples[static_cast<size_t>(i) * 2] = ToSample(s.volume * env * left / 1.3);
        samples[static_cast<size_t>(i) * 2 + 1] = ToSample(s.volume * env * right / 1.3);
    }
    return samples;
}

struct Lame
{
    lame_global_flags* flags = lame_init();
    ~Lame()
    {
        if (flags)
            lame_close(flags);
    }
};

} // namespace

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& samples, int channels)
{
    if (channels != 1 && channels != 2)
        throw std::runtime_error("MP3 sounds are mono or stereo");
    const int frames = static_cast<int>(samples.size()) / channels;
    Lame lame;
    if (!lame.flags)
        throw std::runtime_error("cannot start the MP3 encoder");
    lame_set_in_samplerate(lame.flags, SoundSampleRate);
    lame_set_out_samplerate(lame.flags, SoundSampleRate);
    lame_set_num_channels(lame.flags, channels);
    lame_set_mode(lame.flags, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame.flags, vbr_off);
    lame_set_brate(lame.flags, channels == 1 ? 96 : 128);
    lame_set_quality(lame.flags, 5);
    // The "Info" frame tells the decoder the encoder's delay and padding.
    lame_set_bWriteVbrTag(lame.flags, 1);
    if (lame_init_params(lame.flags) < 0)
        throw std::runtime_error("the MP3 encoder refuses its settings");

    std::vector<uint8_t> out(static_cast<size_t>(frames) * 5 / 4 + 7200);
    std::vector<int16_t> pcm = samples; // the encoder takes non-const buffers
    const int written = channels == 1
                            ? lame_encode_buffer(lame.flags, pcm.data(), nullptr, frames, out.data(),
                                                 static_cast<int>(out.size()))
                            : lame_encode_buffer_interleaved(lame.flags, pcm.data(), frames, out.data(),
                                                             static_cast<int>(out.size()));
    if (written < 0)
        throw std::runtime_error("MP3 encoding failed");
    std::vector<uint8_t> tail(7200);
    const int flushed = lame_encode_flush(lame.flags, tail.data(), static_cast<int>(tail.size()));
    if (flushed < 0)
        throw std::runtime_error("MP3 encoding failed");
    out.resize(static_cast<size_t>(written));
    out.insert(out.end(), tail.begin(), tail.begin() + flushed);

    // The encoder left room for the Info frame at the start.
    std::vector<uint8_t> tag(2880);
    const size_t tagSize = lame_get_lametag_frame(lame.flags, tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size())
        throw std::runtime_error("the MP3 encoder gave no Info frame");
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
    return out;
}

void BuildSounds(const fs::path& content, const Output& out)
{
    const fs::path path = content / "sounds" / "sounds.txt";
    const std::vector<SoundRecipe> recipes = ReadSoundRecipes(path);
    std::map<std::string, int> table;
    for (int id = 1; id < gw::AudioId::Count; ++id)
        table[gw::AudioFilenames[id]] = id;
    std::set<std::string> done;
    for (const SoundRecipe& s : recipes)
    {
        auto found = table.find(s.file);
        if (found == table.end())
            throw SourceError(path.string(), s.line, s.file + " is not a file of the game's sound table");
        const bool music = found->second == gw::AudioId::Theme || found->second == gw::AudioId::Music;
        const int frames = static_cast<int>(std::lround(s.seconds * SoundSampleRate));
        const std::vector<int16_t> samples =
            music ? SynthesizeMusic(s, frames) : s.loop ? SynthesizeLoop(s, frames) : SynthesizeEffect(s, frames);
        out.write(std::string(music ? "Music_high/" : "Sounds_high/") + s.file, EncodeMp3(samples, music ? 2 : 1));
        done.insert(s.file);
    }
    for (const auto& [file, id] : table)
    {
        if (!done.count(file))
            throw SourceError(path.string(), 0, "no recipe for " + file + " of the game's sound table");
    }
}

} // namespace contentc
