/*
 * Reads the sound recipes (a soundfont, loudness groups, and sounds made of layers or of a score),
 * checks them against the game's sound table, then renders and encodes each sound as MP3.
 * ReadSounds does all the checking first, reading every score and locating the soundfont;
 * BuildSounds then renders from the shared Parsed state it returns. An effect is a sum of layers
 * (synthesised tones, seeded noise, or soundfont notes and drums), each with its own filter and
 * envelope; music is the score played through Instruments. Each result is scaled to its group's
 * loudness, refused if it peaks too high, and encoded. Looping sounds are kept seamless in several
 * steps: whole-cycle frequencies, a crossfaded overhang, a rotation to a quiet start, and MP3 wrap
 * frames.
 */
#include "Sounds.h"

#include "Instruments.h"
#include "Score.h"

#include <GameScreen/AudioId.h>

#include <ebur128.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace contentc
{

namespace
{

// The shapes Oscillator draws, each over one cycle from -1 to 1.
enum class Wave
{
    Sine,
    Triangle,
    Saw,
    Square
};

enum class Filter
{
    None,
    Lowpass,
    Highpass,
    Bandpass
};

// One layer line of an effect. Fields set to -1 mean "not given", and the code treats them
// differently from 0.
struct Layer
{
    enum Kind
    {
        Tone,
        Noise,
        Note,
        Drum
    } kind = Tone;
    int line = 0;
    // Times and lengths are in seconds from the start of the sound.
    double at = 0.0;
    double length = -1.0; // to the sound's end when not given
    double attack = 0.001;
    double decay = -1.0; // no decay when not given
    double level = 1.0;
    // Amplitude modulation: am is a rate in Hz, and amDepth is how far the envelope dips.
    double am = 0.0, amDepth = 0.5;
    Filter filter = Filter::None;
    // The filter cutoff sweeps from cutoff to cutoffTo over the layer's length; with no cutoffTo
    // it stays where it is.
    double cutoff = 1000.0, cutoffTo = -1.0, q = 0.707;
    // tone
    Wave wave = Wave::Sine;
    // A tone slides from frequency to "to" over glide seconds, or over its whole length when glide
    // is not given.
    double frequency = 440.0, to = -1.0, glide = -1.0;
    // Pairs of frequency ratio and amplitude; the default is the fundamental alone.
    std::vector<std::pair<double, double>> partials = {{1.0, 1.0}};
    // Makes higher partials fade faster than the fundamental, but only when a decay is given.
    double damp = 0.0;
    // Vibrato rate in Hz and its depth in semitones.
    double vibrato = 0.0, depth = 0.0;
    // noise
    int color = 0; // white, pink, brown
    // Average crackle grains per second; 0 leaves the noise steady.
    double grains = 0.0;
    // note, drum
    int program = 0, key = 60, velocity = 100;
};

// One sound line of sounds.txt: an effect made of the layer lines after it, or music when it has
// score=.
struct Recipe
{
    std::string file;
    int line = 0;
    std::string group;
    double seconds = -1.0;
    bool loop = false;
    std::string score;
    std::vector<Layer> layers;
};

struct Group
{
    double loudness = -20.0;
};

// Everything sounds.txt holds, with the sounds in file order.
struct Recipes
{
    std::string soundfont;
    std::string package;
    int soundfontLine = 0;
    std::map<std::string, Group> groups;
    std::vector<Recipe> sounds;
};

// Accepts a note name or a number of Hz: key 69 (A4) gives 440, and C4 (key 60) gives 440 *
// 2^(-9/12), about 261.6.
double Frequency(const fs::path& path, int line, const std::string& word, const char* what)
{
    const int key = NoteKey(word);
    if (key >= 0)
        return 440.0 * std::pow(2.0, (key - 69) / 12.0);
    return ParseNumber(path, line, word, 10.0, 20000.0, what);
}

// "800" sets a fixed cutoff, and "800-3000" sweeps the cutoff from 800 to 3000.
void ParseFilter(const fs::path& path, int line, Filter kind, const std::string& value, Layer& layer)
{
    layer.filter = kind;
    const size_t dash = value.find('-');
    layer.cutoff = ParseNumber(path, line, value.substr(0, dash), 10.0, 20000.0, "filter frequency");
    if (dash != std::string::npos)
        layer.cutoffTo = ParseNumber(path, line, value.substr(dash + 1), 10.0, 20000.0, "filter frequency");
}

// The first word chooses the kind; any word other than tone, noise or note is read as a drum,
// which is all that ReadSoundRecipes passes here. A setting that belongs to another kind (such as
// wave= on a noise) falls through to "unknown setting".
Layer ParseLayer(const fs::path& path, const SourceLine& line)
{
    const int n = line.number;
    Layer l;
    l.line = n;
    const std::string& kind = line.words[0];
    size_t first = 1;
    if (kind == "tone")
    {
        l.kind = Layer::Tone;
        if (line.words.size() < 2)
            throw SourceError(path.string(), n, "a tone needs its frequency");
        l.frequency = Frequency(path, n, line.words[1], "tone frequency");
        first = 2;
    }
    else if (kind == "noise")
        l.kind = Layer::Noise;
    else if (kind == "note")
    {
        l.kind = Layer::Note;
        if (line.words.size() < 2)
            throw SourceError(path.string(), n, "a note needs its program");
        l.program = ParseInt(path, n, line.words[1], 0, 127, "program (0 to 127)");
        first = 2;
    }
    else
    {
        l.kind = Layer::Drum;
        if (line.words.size() < 2)
            throw SourceError(path.string(), n, "a drum needs its key");
        l.key = ParseInt(path, n, line.words[1], 35, 81, "percussion key (35 to 81)");
        first = 2;
    }
    for (size_t i = first; i < line.words.size(); ++i)
    {
        const auto [key, value] = ParseSetting(path, n, line.words[i]);
        if (key == "at")
            l.at = ParseNumber(path, n, value, 0.0, 60.0, "at");
        else if (key == "length")
            l.length = ParseNumber(path, n, value, 0.0, 60.0, "length");
        else if (key == "attack")
            l.attack = ParseNumber(path, n, value, 0.0, 60.0, "attack");
        else if (key == "decay")
            l.decay = ParseNumber(path, n, value, 0.0005, 60.0, "decay");
        else if (key == "level")
            l.level = ParseNumber(path, n, value, 0.0, 4.0, "level");
        else if (key == "am")
            l.am = ParseNumber(path, n, value, 0.0, 200.0, "am");
        else if (key == "amdepth")
            l.amDepth = ParseNumber(path, n, value, 0.0, 1.0, "amdepth");
        else if (key == "lowpass")
            ParseFilter(path, n, Filter::Lowpass, value, l);
        else if (key == "highpass")
            ParseFilter(path, n, Filter::Highpass, value, l);
        else if (key == "bandpass")
            ParseFilter(path, n, Filter::Bandpass, value, l);
        else if (key == "q")
            l.q = ParseNumber(path, n, value, 0.1, 40.0, "q");
        else if (key == "wave" && l.kind == Layer::Tone)
        {
            static const std::map<std::string, Wave> waves = {
                {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"square", Wave::Square}};
            if (!waves.count(value))
                throw SourceError(path.string(), n, "unknown wave \"" + value + "\"");
            l.wave = waves.at(value);
        }
        else if (key == "to" && l.kind == Layer::Tone)
            l.to = Frequency(path, n, value, "to");
        else if (key == "glide" && l.kind == Layer::Tone)
            l.glide = ParseNumber(path, n, value, 0.001, 60.0, "glide");
        else if (key == "partials" && l.kind == Layer::Tone)
        {
            // The value is split at whitespace into words "RATIO" or "RATIO:AMPLITUDE", and the
            // amplitude defaults to 1.
            l.partials.clear();
            std::istringstream words(value);
            std::string word;
            while (words >> word)
            {
                const size_t colon = word.find(':');
                const double ratio = ParseNumber(path, n, word.substr(0, colon), 0.01, 100.0, "partial ratio");
                const double amplitude = colon == std::string::npos
                                             ? 1.0
                                             : ParseNumber(path, n, word.substr(colon + 1), 0.0, 1.0, "partial amplitude");
                l.partials.emplace_back(ratio, amplitude);
            }
            if (l.partials.empty())
                throw SourceError(path.string(), n, "partials needs at least one ratio");
        }
        else if (key == "damp" && l.kind == Layer::Tone)
            l.damp = ParseNumber(path, n, value, 0.0, 4.0, "damp");
        else if (key == "vibrato" && l.kind == Layer::Tone)
            l.vibrato = ParseNumber(path, n, value, 0.0, 100.0, "vibrato");
        else if (key == "depth" && l.kind == Layer::Tone)
            l.depth = ParseNumber(path, n, value, 0.0, 24.0, "depth");
        else if (key == "color" && l.kind == Layer::Noise)
        {
            static const std::map<std::string, int> colors = {{"white", 0}, {"pink", 1}, {"brown", 2}};
            if (!colors.count(value))
                throw SourceError(path.string(), n, "unknown noise color \"" + value + "\"");
            l.color = colors.at(value);
        }
        else if (key == "grains" && l.kind == Layer::Noise)
            l.grains = ParseNumber(path, n, value, 0.0, 20000.0, "grains");
        else if (key == "key" && l.kind == Layer::Note)
        {
            l.key = NoteKey(value);
            if (l.key < 0)
                throw SourceError(path.string(), n, "unknown note \"" + value + "\"");
        }
        else if (key == "velocity" && (l.kind == Layer::Note || l.kind == Layer::Drum))
            l.velocity = ParseInt(path, n, value, 1, 127, "velocity (1 to 127)");
        else
            throw SourceError(path.string(), n, "unknown setting \"" + key + "\" of a " + kind);
    }
    return l;
}

// Layer lines join the sound line above them; sound lines and groups may come in any order, but a
// group must appear above the sounds that use it. Later soundfont or group lines replace earlier
// ones.
Recipes ReadSoundRecipes(const fs::path& path)
{
    Recipes recipes;
    std::set<std::string> names;
    for (const SourceLine& line : ReadRecipe(path))
    {
        const std::string& head = line.words[0];
        const int n = line.number;
        if (head == "soundfont")
        {
            if (line.words.size() != 3)
                throw SourceError(path.string(), n, "soundfont FILE package=PACKAGE");
            recipes.soundfont = line.words[1];
            recipes.package = ParseSetting(path, n, line.words[2]).value;
            recipes.soundfontLine = n;
            continue;
        }
        if (head == "group")
        {
            if (line.words.size() != 3)
                throw SourceError(path.string(), n, "group NAME loudness=LUFS");
            const Setting s = ParseSetting(path, n, line.words[2]);
            if (s.key != "loudness")
                throw SourceError(path.string(), n, "group NAME loudness=LUFS");
            recipes.groups[line.words[1]].loudness = ParseNumber(path, n, s.value, -60.0, 0.0, "loudness (LUFS)");
            continue;
        }
        if (head == "tone" || head == "noise" || head == "note" || head == "drum")
        {
            // Refused before the first sound and after a music sound, since score-based sounds
            // take no layers.
            if (recipes.sounds.empty() || !recipes.sounds.back().score.empty())
                throw SourceError(path.string(), n, "a " + head + " layer outside an effect");
            recipes.sounds.back().layers.push_back(ParseLayer(path, line));
            continue;
        }
        Recipe s;
        s.file = head;
        s.line = n;
        if (!names.insert(s.file).second)
            throw SourceError(path.string(), n, "sound " + s.file + " given twice");
        for (size_t i = 1; i < line.words.size(); ++i)
        {
            const auto [key, value] = ParseSetting(path, n, line.words[i]);
            if (key == "seconds")
                s.seconds = ParseNumber(path, n, value, 0.0, 60.0, "seconds");
            else if (key == "group")
            {
                if (!recipes.groups.count(value))
                    throw SourceError(path.string(), n, "no group " + value + " above");
                s.group = value;
            }
            else if (key == "loop")
                s.loop = ParseInt(path, n, value, 0, 1, "loop (0 or 1)") == 1;
            else if (key == "score")
                s.score = value;
            else
                throw SourceError(path.string(), n, "unknown setting \"" + key + "\"");
        }
        if (s.group.empty())
            throw SourceError(path.string(), n, "a sound needs its group=");
        // Nothing resamples a sound, and a sound of no frames plays nothing.
        if (s.score.empty() && s.seconds * SoundSampleRate < 1.0)
            throw SourceError(path.string(), n, "a sound needs a length above 0 (seconds=)");
        recipes.sounds.push_back(s);
    }
    // Checked after the whole file is read, because layers follow their sound line.
    for (const Recipe& s : recipes.sounds)
    {
        if (s.score.empty() && s.layers.empty())
            throw SourceError(path.string(), s.line, s.file + " has no layers");
    }
    return recipes;
}

// Seeded noise: the same recipe always gives the same samples.
class Noise
{
public:
    // Mixes each byte of the seed into the state, so different seeds start the generator at
    // different points.
    explicit Noise(const std::string& seed)
    {
        for (char c : seed)
            m_state = (m_state ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    // One 64-bit multiply-add step; the top 53 bits give a value in [0, 1), which is mapped to
    // [-1, 1).
    double next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    uint64_t m_state = 14695981039346656037ull;
};

// A second-order filter (the audio cookbook's), its frequency moved at will.
class Biquad
{
public:
    // Clamps the frequency to 0.45 of the sample rate and divides every coefficient by a0. The
    // filter's history is left as it is, so AddLayer can call this every 16 frames while a sweep
    // plays, without a restart.
    void set(Filter kind, double f, double q)
    {
        f = std::min(f, SoundSampleRate * 0.45);
        const double w = 2.0 * M_PI * f / SoundSampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0 = 1, b1 = 0, b2 = 0;
        switch (kind)
        {
        case Filter::Lowpass:
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
            break;
        case Filter::Highpass:
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
            break;
        case Filter::Bandpass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        case Filter::None:
            break;
        }
        const double a0 = 1 + alpha;
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0, m_a1 = -2 * c / a0, m_a2 = (1 - alpha) / a0;
    }
    // Direct form I: each output uses the last two inputs and the last two outputs.
    double run(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1, m_x1 = x, m_y2 = m_y1, m_y1 = y;
        return y;
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// The frequency nearest f that fits a whole number of cycles (at least one)
// into the length, so that the last frame leads into the first.
double WholeCycles(double f, double seconds)
{
    // Over a loop of 0.5 s, 441.3 Hz gives round(220.65) = 221 cycles, so 442 Hz; 0.3 Hz in 1 s
    // rounds to 0 cycles and is raised to one, giving 1 Hz.
    return std::max(1.0, std::round(f * seconds)) / seconds;
}

double Oscillator(Wave wave, double phase)
{
    const double p = phase - std::floor(phase); // cycles
    switch (wave)
    {
    case Wave::Sine:
        return std::sin(2.0 * M_PI * p);
    case Wave::Triangle:
        // The triangle starts at 0 and rises to 1 at a quarter cycle, falls to -1 at three
        // quarters, and rises back to 0.
        return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Square:
        return p < 0.5 ? 1 : -1;
    }
    return 0.0;
}

// The layer's own source, before its filter and envelope: frames from its start.
std::vector<double> LayerSource(const Layer& l, const Recipe& s, int index, long frames, Instruments* instruments)
{
    std::vector<double> out(static_cast<size_t>(frames));
    const double rate = SoundSampleRate;
    if (l.kind == Layer::Tone)
    {
        // In a loop, the start frequency, end frequency and vibrato rate each snap to whole cycles
        // of the sound's seconds, so the wave meets itself at the seam.
        const double from = s.loop ? WholeCycles(l.frequency, s.seconds) : l.frequency;
        const double to = l.to > 0 ? (s.loop ? WholeCycles(l.to, s.seconds) : l.to) : from;
        const double vibrato = s.loop && l.vibrato > 0 ? WholeCycles(l.vibrato, s.seconds) : l.vibrato;
        const double glide = l.glide > 0 ? l.glide : frames / rate;
        // The sum of the amplitudes scales the mix back to the range of a single oscillator.
        double total = 0.0;
        for (const auto& [ratio, amplitude] : l.partials)
            total += amplitude;
        std::vector<double> phases(l.partials.size(), 0.0);
        for (long i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            // The sweep is exponential: from 200 Hz to 800 Hz with a glide of 1 s, the frequency
            // at t = 0.5 is 200 * 4^0.5 = 400 Hz, and after the glide it holds at 800 Hz.
            double f = from * std::pow(to / from, std::min(1.0, t / glide));
            if (vibrato > 0)
                f *= std::pow(2.0, l.depth / 12.0 * std::sin(2.0 * M_PI * vibrato * t));
            double v = 0.0;
            for (size_t k = 0; k < l.partials.size(); ++k)
            {
                const auto [ratio, amplitude] = l.partials[k];
                double a = amplitude;
                // A partial of ratio r fades by exp(-t / decay * (r^damp - 1)) on top of the
                // envelope: ratio 2 with damp 1 fades at 1/decay, and the fundamental does not
                // fade here.
                if (l.decay > 0 && l.damp > 0 && ratio > 1.0)
                    a *= std::exp(-t / l.decay * (std::pow(ratio, l.damp) - 1.0));
                // Partials above 0.45 of the sample rate are left silent, but their phases keep
                // advancing.
                if (f * ratio < rate * 0.45)
                    v += a * Oscillator(l.wave, phases[k]);
                phases[k] += f * ratio / rate;
                // The phase is kept in [0, 1) so that it does not lose precision over long sounds.
                phases[k] -= std::floor(phases[k]);
            }
            out[static_cast<size_t>(i)] = v / total;
        }
    }
    else if (l.kind == Layer::Noise)
    {
        // Seeded with the file name and the layer's index, so two noise layers of one sound
        // differ, while a rebuild repeats them exactly.
        Noise noise(s.file + "#" + std::to_string(index));
        double b0 = 0, b1 = 0, b2 = 0, brown = 0, grain = 0;
        for (long i = 0; i < frames; ++i)
        {
            const double w = noise.next();
            double v = w;
            if (l.color == 1)
            {
                // Pink: three first-order bands summed (Paul Kellet's economy filter).
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                v = (b0 + b1 + b2 + w * 0.1848) * 0.25;
            }
            else if (l.color == 2)
            {
                brown = 0.995 * brown + 0.1 * w;
                v = brown;
            }
            if (l.grains > 0)
            {
                // A crackle: a grain starts with probability grains / rate and dies within a few milliseconds.
                grain *= std::exp(-1.0 / (0.0015 * rate));
                // Each frame, a grain starts with probability grains / rate, at a level from 0.3
                // to 1; it then fades with a time constant of 1.5 ms. These draws take values from
                // the same generator, so adding grains changes the noise as well.
                if ((noise.next() + 1.0) * 0.5 < l.grains / rate)
                    grain = 0.3 + 0.7 * (noise.next() + 1.0) * 0.5;
                v *= grain;
            }
            out[static_cast<size_t>(i)] = v;
        }
    }
    else
    {
        // Notes and drums come from the soundfont: drums on channel 9, notes on channel 0 after a
        // program change. The key is held for length seconds, or until the layer's end, and
        // released at frame 1 at the earliest; the layer then renders on to its end, so the note
        // can ring out.
        const bool drum = l.kind == Layer::Drum;
        const int channel = drum ? 9 : 0;
        const long held = l.length >= 0 ? std::lround(l.length * rate) : frames;
        std::vector<MidiEvent> events = {
            {0, channel, MidiEvent::Control, 91, 0},
            {0, channel, MidiEvent::Control, 93, 0},
            {0, channel, MidiEvent::Control, 7, 127},
            {0, channel, MidiEvent::NoteOn, drum ? l.key : l.key, l.velocity},
            {std::max(1L, held), channel, MidiEvent::NoteOff, l.key, 0},
        };
        if (!drum)
            events.insert(events.begin(), {0, channel, MidiEvent::Program, l.program, 0});
        // render returns interleaved stereo; each frame's two samples are averaged to mono.
        const std::vector<float> stereo = instruments->render(events, frames);
        for (long i = 0; i < frames; ++i)
            out[static_cast<size_t>(i)] = 0.5 * (stereo[static_cast<size_t>(i) * 2] + stereo[static_cast<size_t>(i) * 2 + 1]);
    }
    return out;
}

// One layer with its filter and envelope, added into mix from its start.
void AddLayer(const Layer& l, const Recipe& s, int index, std::vector<double>& mix, Instruments* instruments)
{
    const double rate = SoundSampleRate;
    // A layer that starts at or after the end of the mix adds nothing.
    const long start = std::lround(l.at * rate);
    const long total = static_cast<long>(mix.size());
    if (start >= total)
        return;
    // Notes ring on after their length; other layers stop there.
    const bool rings = l.kind == Layer::Note || l.kind == Layer::Drum;
    // A tone or noise layer with a length lasts that long, at least one frame and at most up to
    // the mix's end; otherwise the layer runs to the end. For example, at=0.1 length=0.2 in a 1 s
    // sound covers 0.2 s starting at 0.1 s.
    const long frames = l.length >= 0 && !rings ? std::min(total - start, std::max(1L, std::lround(l.length * rate)))
                                                : total - start;
    std::vector<double> v = LayerSource(l, s, index, frames, instruments);
    Biquad filter;
    // The layer fades out over 5 ms at the end of its length, or over a quarter of it when the
    // layer is shorter than 20 ms.
    const double release = std::min(0.005 * rate, frames / 4.0);
    const double am = s.loop && l.am > 0 ? WholeCycles(l.am, s.seconds) : l.am;
    for (long i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        // The coefficients are renewed every 16 frames along an exponential sweep: from 500 Hz to
        // 2000 Hz, the cutoff is 1000 Hz halfway through.
        if (l.filter != Filter::None && i % 16 == 0)
        {
            const double to = l.cutoffTo > 0 ? l.cutoffTo : l.cutoff;
            filter.set(l.filter, l.cutoff * std::pow(to / l.cutoff, static_cast<double>(i) / frames), l.q);
        }
        double x = l.filter != Filter::None ? filter.run(v[static_cast<size_t>(i)]) : v[static_cast<size_t>(i)];
        // A linear attack, then an exponential decay that starts after it: with attack 0.01 and
        // decay 0.1, the envelope at t = 0.11 is exp(-1), about 0.37.
        double env = l.attack > 0 ? std::min(1.0, t / l.attack) : 1.0;
        if (l.decay > 0)
            env *= std::exp(-std::max(0.0, t - l.attack) / l.decay);
        if (l.length >= 0 && !rings)
            env *= std::min(1.0, (frames - 1 - i) / release);
        if (am > 0)
            env *= 1.0 - l.amDepth * 0.5 * (1.0 - std::cos(2.0 * M_PI * am * t));
        mix[static_cast<size_t>(start + i)] += l.level * env * x;
    }
}

// Loudness of an effect: the loudest 200 ms of it (K-weighted, LUFS).
double EffectLoudness(const std::vector<float>& mono)
{
    // Momentary mode is enough for a 200 ms window, and the deleter frees the meter on every path,
    // including a throw.
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(ebur128_init(1, SoundSampleRate, EBUR128_MODE_M),
                                                                 [](ebur128_state* p) { ebur128_destroy(&p); });
    if (!st)
        throw std::runtime_error("cannot start the loudness meter");
    double loudest = -HUGE_VAL;
    // Audio goes in 10 ms hops, with the 200 ms window read after each hop; the result stays
    // -HUGE_VAL when no reading succeeds, and Level then refuses the sound as silent.
    const size_t hop = SoundSampleRate / 100;
    for (size_t i = 0; i < mono.size(); i += hop)
    {
        ebur128_add_frames_float(st.get(), mono.data() + i, std::min(hop, mono.size() - i));
        double l = -HUGE_VAL;
        if (ebur128_loudness_window(st.get(), 200, &l) == EBUR128_SUCCESS)
            loudest = std::max(loudest, l);
    }
    return loudest;
}

// Integrated loudness (ITU-R BS.1770 with gating) of interleaved stereo, LUFS.
double IntegratedLoudness(const std::vector<float>& stereo)
{
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(ebur128_init(2, SoundSampleRate, EBUR128_MODE_I),
                                                                 [](ebur128_state* p) { ebur128_destroy(&p); });
    if (!st)
        throw std::runtime_error("cannot start the loudness meter");
    // The buffer holds interleaved pairs, so the frame count is half the sample count.
    ebur128_add_frames_float(st.get(), stereo.data(), stereo.size() / 2);
    double l = -HUGE_VAL;
    ebur128_loudness_global(st.get(), &l);
    return l;
}

// Scales the samples to the loudness and gives them as 16-bit samples; a
// peak above -1 dBFS at that loudness stops the build.
std::vector<int16_t> Level(std::vector<float> samples, double loudness, double target, const fs::path& path,
                           const Recipe& s)
{
    if (!std::isfinite(loudness))
        throw SourceError(path.string(), s.line, s.file + " is silent");
    // A sound at -26 LUFS aimed at -20 gets 10^(6/20), about 2.0 times its level.
    const double gain = std::pow(10.0, (target - loudness) / 20.0);
    double peak = 0.0;
    for (float& x : samples)
    {
        x = static_cast<float>(x * gain);
        peak = std::max(peak, std::fabs(static_cast<double>(x)));
    }
    // 0.891 is about -1 dBFS, since 20 * log10(0.891) is about -1.0.
    if (peak > 0.891)
    {
        std::ostringstream reason;
        reason << s.file << " peaks at " << 20.0 * std::log10(peak) << " dBFS at its group's loudness ("
               << target << " LUFS): soften its attack or lower the group";
        throw SourceError(path.string(), s.line, reason.str());
    }
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0));
    return out;
}

// Turns a loop to start at its smoothest, quietest frame. Its tones all
// start at phase 0 together, where their slopes add up: left there, the
// seam would sit on the steepest step of the sound, and the encoder's small
// errors on either side of it could make it the largest step of the loop.
// A start at a low level also keeps the loop's first frame from clicking
// when it begins to play.
void TurnLoopToItsSmoothestFrame(std::vector<float>& loop)
{
    const size_t n = loop.size();
    if (n < 2)
        return;
    // The step into frame i comes from the frame before it, and frame 0's step comes from the last
    // frame, since the sound is a loop.
    auto step = [&](size_t i) { return std::fabs(static_cast<double>(loop[i]) - loop[(i + n - 1) % n]); };
    double largestStep = 0.0, peak = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        largestStep = std::max(largestStep, step(i));
        peak = std::max(peak, std::fabs(static_cast<double>(loop[i])));
    }
    // A constant or silent loop has no better start, and would also make the cost divide by zero.
    if (largestStep <= 0.0 || peak <= 0.0)
        return;
    size_t best = 0;
    double bestCost = HUGE_VAL;
    for (size_t i = 0; i < n; ++i)
    {
        // Each term is scaled to 0..1 so that smoothness and quietness weigh equally; on a tie,
        // the earliest frame wins.
        const double cost = step(i) / largestStep + std::fabs(static_cast<double>(loop[i])) / peak;
        if (cost < bestCost)
            bestCost = cost, best = i;
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(best), loop.end());
}

std::vector<float> RenderEffect(const Recipe& s, Instruments* instruments)
{
    const long frames = std::lround(s.seconds * SoundSampleRate);
    // A loop is rendered on past its end and the overhang blended into its start.
    const long overlap = s.loop ? std::max(1L, std::min(frames / 3, static_cast<long>(0.3 * SoundSampleRate))) : 0;
    std::vector<double> mix(static_cast<size_t>(frames + overlap), 0.0);
    for (size_t i = 0; i < s.layers.size(); ++i)
        AddLayer(s.layers[i], s, static_cast<int>(i), mix, instruments);
    std::vector<float> out(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i)
    {
        double v = mix[static_cast<size_t>(i)];
        if (s.loop)
        {
            if (i < overlap)
            {
                // At frame 0 the weight is close to 0, so the output is mostly mix[frames], which
                // follows on from mix[frames - 1]; over the overhang the weight moves toward the
                // frame's own sample, so the seam joins without a step.
                const double w = (i + 0.5) / overlap;
                v = v * w + mix[static_cast<size_t>(frames + i)] * (1.0 - w);
            }
        }
        else
        {
            // Short fades at both ends keep a one-shot free of clicks.
            v *= std::min(1.0, i / 44.0) * std::min(1.0, (frames - 1 - i) / (0.01 * SoundSampleRate));
        }
        out[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    if (s.loop)
        TurnLoopToItsSmoothestFrame(out);
    return out;
}

std::vector<float> RenderMusic(const Score& score, Instruments& instruments)
{
    // Loop length in frames; the buffers below hold two samples per frame, hence the "* 2".
    const long frames = std::lround(score.seconds * SoundSampleRate);
    // The notes still sounding at the end (and the reverb) carry on over the start.
    const long tail = 4 * SoundSampleRate;
    const std::vector<float> played = instruments.render(score.events, frames + tail);
    std::vector<float> out(played.begin(), played.begin() + frames * 2);
    // Only the first min(tail, frames) frames of the overhang are folded back, so a piece shorter
    // than the tail drops the rest.
    for (long i = 0; i < std::min(tail, frames) * 2; ++i)
        out[static_cast<size_t>(i)] += played[static_cast<size_t>(frames * 2 + i)];
    return out;
}

// Closes the encoder on every path out of EncodeMp3, including a throw.
struct Lame
{
    lame_global_flags* flags = lame_init();
    ~Lame()
    {
        if (flags)
            lame_close(flags);
    }
};

// CRC-16 of the Info frame's LAME extension (polynomial 0x8005, reflected).
uint16_t TagCrc(const uint8_t* data, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        // A byte-at-a-time CRC starting from 0, computed one bit at a time.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Adds frames to the encoder delay and padding the Info frame records (12
// bits each) and renews the frame's checksum.
void AddDelayAndPadding(uint8_t* frame, size_t size, int frames)
{
    const uint8_t* lame = nullptr;
    // The first "LAME" in the frame marks the extension.
    for (size_t i = 0; i + 4 <= size && !lame; ++i)
    {
        if (std::equal(frame + i, frame + i + 4, "LAME"))
            lame = frame + i;
    }
    // The extension ends in the checksum of everything before it.
    const size_t crcAt = lame ? static_cast<size_t>(lame - frame) + 34 : 0;
    if (!lame || crcAt + 2 > size)
        throw std::runtime_error("the MP3 encoder's Info frame has no LAME extension");
    // The checksum is verified before anything changes, so bytes at unexpected offsets are never
    // rewritten.
    if (TagCrc(frame, crcAt) != ((frame[crcAt] << 8) | frame[crcAt + 1]))
        throw std::runtime_error("the MP3 encoder's Info frame checksum is not as expected");
    // Delay and padding share three bytes, 12 bits each: bytes 0x24 0x10 0x80 give delay 0x241 =
    // 577 and padding 0x080 = 128, and adding 100 frames gives 677 and 228.
    const size_t at = crcAt - 13;
    uint8_t* p = frame + at;
    const int delay = ((p[0] << 4) | (p[1] >> 4)) + frames;
    const int padding = (((p[1] & 0x0F) << 8) | p[2]) + frames;
    if (delay > 4095 || padding > 4095)
        throw std::runtime_error("the MP3 encoder's delay and padding do not fit the Info frame");
    p[0] = static_cast<uint8_t>(delay >> 4);
    p[1] = static_cast<uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    p[2] = static_cast<uint8_t>(padding & 0xFF);
    const uint16_t crc = TagCrc(frame, crcAt);
    frame[crcAt] = static_cast<uint8_t>(crc >> 8);
    frame[crcAt + 1] = static_cast<uint8_t>(crc & 0xFF);
}

// The soundfont named by the recipes, from the system's soundfont folders.
fs::path FindSoundfont(const Recipes& recipes, const fs::path& path)
{
    // Folders are tried in this order, and the first regular file with the recipe's name wins.
    if (recipes.soundfont.empty())
        throw SourceError(path.string(), 0, "no soundfont line");
    for (const char* dir : {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/share/sounds/sf3"})
    {
        const fs::path candidate = fs::path(dir) / recipes.soundfont;
        if (fs::is_regular_file(candidate))
            return candidate;
    }
    throw SourceError(path.string(), recipes.soundfontLine,
                      "soundfont " + recipes.soundfont + " not found in /usr/share/sounds/sf2: install the package " +
                          recipes.package + " (scripts/bootstrap does)");
}

} // namespace

// Returns the whole MP3 file, starting with the encoder's Info frame. A sound of 0 frames gets no
// wrap, which also keeps the modulo below from dividing by zero.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& sound, int channels, bool loop)
{
    if (channels != 1 && channels != 2)
        throw std::runtime_error("MP3 sounds are mono or stereo");
    // A loop is encoded with its end before it and its start after it, so
    // that the encoder codes the seam as the continuous sound it is; the
    // Info frame then counts those frames as delay and padding, and a
    // decoder gives back the loop alone.
    const int soundFrames = static_cast<int>(sound.size()) / channels;
    const int wrap = loop && soundFrames > 0 ? LoopWrapFrames : 0;
    std::vector<int16_t> samples;
    samples.reserve(sound.size() + static_cast<size_t>(2 * wrap * channels));
    for (int i = -wrap; i < soundFrames + wrap; ++i)
    {
        // Maps any index into the loop: for a loop of 1000 frames, index -3 reads frame 997, and
        // 1002 reads frame 2. The wrap may be longer than the loop, and then it goes around more
        // than once.
        const int at = ((i % soundFrames) + soundFrames) % soundFrames;
        for (int c = 0; c < channels; ++c)
            samples.push_back(sound[static_cast<size_t>(at * channels + c)]);
    }
    const int frames = static_cast<int>(samples.size()) / channels;
    Lame lame;
    if (!lame.flags)
        throw std::runtime_error("cannot start the MP3 encoder");
    lame_set_in_samplerate(lame.flags, SoundSampleRate);
    lame_set_out_samplerate(lame.flags, SoundSampleRate);
    lame_set_num_channels(lame.flags, channels);
    lame_set_mode(lame.flags, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame.flags, vbr_off);
    // Constant bit rate: 96 kbit/s for mono and 128 kbit/s for stereo.
    lame_set_brate(lame.flags, channels == 1 ? 96 : 128);
    lame_set_quality(lame.flags, 5);
    // The "Info" frame tells the decoder the encoder's delay and padding.
    lame_set_bWriteVbrTag(lame.flags, 1);
    if (lame_init_params(lame.flags) < 0)
        throw std::runtime_error("the MP3 encoder refuses its settings");

    // Room for 1.25 bytes per frame plus 7200 bytes; the encoder returns a negative count if it
    // runs out.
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
    // Keeps only the bytes actually written, then appends what the flush gave.
    out.resize(static_cast<size_t>(written));
    out.insert(out.end(), tail.begin(), tail.begin() + flushed);

    // The encoder left room for the Info frame at the start.
    std::vector<uint8_t> tag(2880);
    // The Info frame is asked for only after the flush, once the encoder knows the frame counts;
    // it overwrites the first tagSize bytes of the output.
    const size_t tagSize = lame_get_lametag_frame(lame.flags, tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size())
        throw std::runtime_error("the MP3 encoder gave no Info frame");
    // Only a wrapped loop records the extra frames on each side; a decoder then drops them
    // together with the encoder's own delay and padding.
    if (wrap > 0)
        AddDelayAndPadding(tag.data(), tagSize, wrap);
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
    return out;
}

// The checked recipes, scores and soundfont path; copies of SoundSources share one Parsed.
struct SoundSources::Parsed
{
    fs::path path;
    Recipes recipes;
    std::map<std::string, Score> scores; // music pieces by file
    fs::path soundfont;
};

// All checking happens here, before BuildSounds renders anything. Every recipe must name a file of
// the game's sound table, music ids must have a score and effect ids must not, every score must
// parse and have a length, every table file must have a recipe, and the soundfont must be found.
SoundSources ReadSounds(const fs::path& content)
{
    auto parsed = std::make_shared<SoundSources::Parsed>();
    const fs::path& path = parsed->path = content / "sounds" / "sounds.txt";
    parsed->recipes = ReadSoundRecipes(path);
    const Recipes& recipes = parsed->recipes;
    std::map<std::string, int> table;
    // Id 0 is left out of the table.
    for (int id = 1; id < gw::AudioId::Count; ++id)
        table[gw::AudioFilenames[id]] = id;
    // Every name is checked before the slower work starts.
    for (const Recipe& s : recipes.sounds)
    {
        auto found = table.find(s.file);
        if (found == table.end())
            throw SourceError(path.string(), s.line, s.file + " is not a file of the game's sound table");
        // Only the Theme and Music ids are music; every other id is an effect.
        const bool music = found->second == gw::AudioId::Theme || found->second == gw::AudioId::Music;
        if (music != !s.score.empty())
            throw SourceError(path.string(), s.line,
                              music ? s.file + " is music: it needs a score=" : s.file + " is an effect: no score=");
    }
    // Scores are read (and their faults found) before anything is rendered.
    std::map<std::string, Score>& scores = parsed->scores;
    for (const Recipe& s : recipes.sounds)
    {
        if (s.score.empty())
            continue;
        const fs::path scorePath = content / "music" / s.score;
        scores[s.file] = ReadScore(scorePath);
        if (scores[s.file].seconds * SoundSampleRate < 1.0)
            throw SourceError(scorePath.string(), 0, "the piece has no length");
    }
    std::set<std::string> given;
    for (const Recipe& s : recipes.sounds)
        given.insert(s.file);
    for (const auto& [file, id] : table)
    {
        if (!given.count(file))
            throw SourceError(path.string(), 0, "no recipe for " + file + " of the game's sound table");
    }

    // The soundfont is looked for now: a missing package shows before any rendering.
    parsed->soundfont = FindSoundfont(recipes, path);
    SoundSources sources;
    sources.parsed = parsed;
    return sources;
}

// Renders the sounds in recipe order with one soundfont player. Music is stereo, always looped and
// leveled by integrated loudness; effects are mono, looped when their recipe says so, and leveled
// by their loudest 200 ms.
void BuildSounds(const SoundSources& sources, const Output& out)
{
    const fs::path& path = sources.parsed->path;
    const Recipes& recipes = sources.parsed->recipes;
    const std::map<std::string, Score>& scores = sources.parsed->scores;
    Instruments instruments(sources.parsed->soundfont);
    for (const Recipe& s : recipes.sounds)
    {
        // at() cannot fail here, since ReadSoundRecipes refuses a sound without an existing group.
        const double target = recipes.groups.at(s.group).loudness;
        if (!s.score.empty())
        {
            const std::vector<float> samples = RenderMusic(scores.at(s.file), instruments);
            out.write("Music_high/" + s.file,
                      EncodeMp3(Level(samples, IntegratedLoudness(samples), target, path, s), 2, true));
        }
        else
        {
            const std::vector<float> samples = RenderEffect(s, &instruments);
            out.write("Sounds_high/" + s.file,
                      EncodeMp3(Level(samples, EffectLoudness(samples), target, path, s), 1, s.loop));
        }
    }
}

} // namespace contentc
