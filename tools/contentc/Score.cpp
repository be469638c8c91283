/*
 * Parses a text score into parts, sections and a play order in one pass over the recipe lines,
 * then flattens them into MIDI events timed in frames at 44100 per second. Parts must be declared
 * before their note lines and sections before a "play" line names them; each note line belongs to
 * the latest "section" line. Each part keeps its beat position within a section and its last note
 * length across the whole file, so one part may span several lines. The events begin with every
 * part's setup at frame 0, then the sections follow end to end in play order, each lasting as long
 * as its longest part.
 */
#include "Score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace contentc
{

namespace
{

// The percussion kit's sounds (General MIDI keys of channel 10).
const std::map<std::string, int>& Kit()
{
    // Built once on the first call; a kit part's token must be one of these names, or the build
    // stops.
    static const std::map<std::string, int> kit = {
        {"kick", 36},  {"rim", 37},     {"snare", 38},  {"clap", 39},   {"hat", 42},    {"lowtom", 45},
        {"pedal", 44}, {"open", 46},    {"midtom", 47}, {"hitom", 50},  {"crash", 49},  {"ride", 51},
        {"bell", 53},  {"tamb", 54},    {"cowbell", 56}, {"bongo", 60}, {"conga", 63},  {"shaker", 70},
        {"block", 76}, {"lowblock", 77}, {"triangle", 81}};
    return kit;
}

// One instrument of the score as its "part" line sets it; settings the line leaves out keep these
// defaults, such as range 0 to 127 and velocity 90.
struct Part
{
    std::string name;
    // Zero-based MIDI channel: kit parts take 9, and instrument parts are numbered around it.
    int channel = 0;
    bool kit = false;
    int program = 0;
    // Inclusive key range that every note of an instrument part is checked against.
    int low = 0, high = 127;
    int velocity = 90;
    int pan = 64;
    int reverb = 40;
};

// One sounded key: its start and length in beats, measured from its section's start.
struct Note
{
    double beat = 0.0;
    double beats = 0.0;
    int key = 0;
    int velocity = 0;
};

struct Section
{
    std::map<std::string, std::vector<Note>> notes; // by part, beats from the section's start
    std::map<std::string, double> length;            // by part
    // A section lasts as long as its longest part: with melody at 8 beats and drums at 4, it lasts
    // 8 and the drums rest for the last 4. A section with no note lines lasts 0 beats and adds no
    // time.
    double beats() const
    {
        double n = 0.0;
        for (const auto& [part, beats] : length)
            n = std::max(n, beats);
        return n;
    }
};

} // namespace

// Reads a letter C to B, an optional '#' or 'b', then exactly one octave digit 0 to 8. Octave 4 of
// C is key 60: C4 gives 0 + (4 + 1) * 12 = 60, and Bb3 gives 11 - 1 + 4 * 12 = 58. Lower-case
// letters, "C" alone or "F#" without an octave give -1.
int NoteKey(const std::string& name)
{
    static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || !steps.count(name[0]))
        return -1;
    int key = steps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b')
    {
        key += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one character must remain after the letter and accidental, and it must be a digit
    // from 0 to 8.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        return -1;
    return key + (name[i] - '0' + 1) * 12;
}

Score ReadScore(const fs::path& path)
{
    const std::string file = path.string();
    double tempo = 0.0;
    int meter = 4;
    std::map<std::string, Part> parts;
    std::vector<std::string> partOrder;
    std::map<std::string, Section> sections;
    std::vector<std::string> order;
    std::string current;
    // Kept across sections and lines, so a part's note length carries on from its previous note
    // line, even one in an earlier section.
    std::map<std::string, double> lastBeats; // by part: the length a token without one takes
    for (const SourceLine& line : ReadRecipe(path))
    {
        const std::string& head = line.words[0];
        const int n = line.number;
        // Either line may appear more than once, and the last one wins; meter defaults to 4 and
        // tempo has no default.
        if (head == "tempo" || head == "meter")
        {
            if (line.words.size() != 2)
                throw SourceError(file, n, head + " takes one number");
            if (head == "tempo")
                tempo = ParseNumber(path, n, line.words[1], 20.0, 300.0, "tempo (beats per minute)");
            else
                meter = ParseInt(path, n, line.words[1], 1, 16, "meter (beats per bar)");
        }
        else if (head == "part")
        {
            if (line.words.size() < 2)
                throw SourceError(file, n, "a part needs a name");
            Part p;
            p.name = line.words[1];
            // A second part line with the same name is refused, so that channel numbers and setup
            // events stay one per part.
            if (parts.count(p.name))
                throw SourceError(file, n, "part " + p.name + " given twice");
            bool hasProgram = false;
            for (size_t i = 2; i < line.words.size(); ++i)
            {
                if (line.words[i] == "kit")
                {
                    p.kit = true;
                    continue;
                }
                const auto [key, value] = ParseSetting(path, n, line.words[i]);
                if (key == "program")
                {
                    p.program = ParseInt(path, n, value, 0, 127, "program (0 to 127)");
                    hasProgram = true;
                }
                else if (key == "range")
                {
                    // "C3-C5" gives low 48 and high 72. Without a dash, high becomes -1, so the
                    // check below refuses the value.
                    const size_t dash = value.find('-');
                    p.low = NoteKey(value.substr(0, dash));
                    p.high = dash == std::string::npos ? -1 : NoteKey(value.substr(dash + 1));
                    if (p.low < 0 || p.high < p.low)
                        throw SourceError(file, n, "range \"" + value + "\" is not LOW-HIGH, such as C3-C5");
                }
                else if (key == "velocity")
                    p.velocity = ParseInt(path, n, value, 1, 127, "velocity (1 to 127)");
                else if (key == "pan")
                    p.pan = ParseInt(path, n, value, 0, 127, "pan (0 to 127)");
                else if (key == "reverb")
                    p.reverb = ParseInt(path, n, value, 0, 127, "reverb (0 to 127)");
                else
                    throw SourceError(file, n, "unknown part setting \"" + key + "\"");
            }
            // Exactly one of "kit" and "program=" must be present: both, or neither, is refused.
            if (p.kit == hasProgram)
                throw SourceError(file, n, "a part is either kit or has a program=");
            if (p.kit)
                p.channel = 9;
            else
            {
                // Counts the instrument parts declared so far and skips channel 9, which kit parts
                // use: the first nine take 0 to 8, the tenth takes 10, and a sixteenth would need
                // 16, so it is refused. Every kit part shares channel 9.
                int used = 0;
                for (const auto& [name, other] : parts)
                    used += other.kit ? 0 : 1;
                p.channel = used < 9 ? used : used + 1;
                if (p.channel > 15)
                    throw SourceError(file, n, "more than 15 instrument parts");
            }
            parts[p.name] = p;
            partOrder.push_back(p.name);
        }
        else if (head == "section")
        {
            if (line.words.size() != 2)
                throw SourceError(file, n, "a section needs a name");
            current = line.words[1];
            if (sections.count(current))
                throw SourceError(file, n, "section " + current + " given twice");
            // Creates the section empty; note lines after this line fill it until the next
            // "section" line.
            sections[current];
        }
        else if (head == "play")
        {
            // Play lines add to one order, so a long order may be split over several lines, and a
            // section may appear in it any number of times.
            for (size_t i = 1; i < line.words.size(); ++i)
            {
                if (!sections.count(line.words[i]))
                    throw SourceError(file, n, "no section " + line.words[i] + " above");
                order.push_back(line.words[i]);
            }
        }
        else if (head.size() > 1 && head.back() == ':')
        {
            const std::string name = head.substr(0, head.size() - 1);
            if (!parts.count(name))
                throw SourceError(file, n, "no part " + name + " above");
            if (current.empty())
                throw SourceError(file, n, "notes outside a section");
            const Part& part = parts.at(name);
            Section& section = sections.at(current);
            // A reference into the section's length map, so the part's position starts at 0 in
            // each section and carries on across that section's lines; the final value becomes the
            // part's length there.
            double& beat = section.length[name];
            std::vector<Note>& notes = section.notes[name];
            // emplace leaves an existing entry alone, so the default of 1 beat applies only to a
            // part's first note line.
            double& beats = lastBeats.emplace(name, 1.0).first->second;
            for (size_t i = 1; i < line.words.size(); ++i)
            {
                std::string token = line.words[i];
                if (token == "|")
                {
                    // The tolerance on both sides absorbs rounding from fractional lengths: beat
                    // 7.9999999 in meter 4 gives inBar 3.9999999, which is within 1e-6 of the
                    // bar's end and passes, while beat 6 gives inBar 2 and is refused.
                    const double inBar = std::fmod(beat, meter);
                    if (std::min(inBar, meter - inBar) > 1e-6)
                    {
                        std::ostringstream reason;
                        reason << "bar line after " << inBar << " beats of a bar of " << meter << " in " << name;
                        throw SourceError(file, n, reason.str());
                    }
                    continue;
                }
                int velocity = part.velocity;
                if (!token.empty() && token.back() == '!')
                {
                    // An accent adds 20 to the part's velocity, capped at 127: 90 becomes 110, and
                    // 120 becomes 127.
                    velocity = std::min(127, velocity + 20);
                    token.pop_back();
                }
                const size_t colon = token.find(':');
                // Writes through the lastBeats reference, so this length also becomes the default
                // for the part's following tokens.
                if (colon != std::string::npos)
                    beats = ParseNumber(path, n, token.substr(colon + 1), 1.0 / 64.0, 64.0, "note length in beats");
                const std::string sound = token.substr(0, colon);
                // A rest only advances the beat position.
                if (sound != "-")
                {
                    size_t from = 0;
                    // Splits on '+' so that chord notes share one start, length and velocity; "<="
                    // makes the last piece count. An empty piece, as in "C4+", matches no kit
                    // sound or note and stops the build.
                    while (from <= sound.size())
                    {
                        const size_t plus = std::min(sound.find('+', from), sound.size());
                        const std::string one = sound.substr(from, plus - from);
                        int key = -1;
                        if (part.kit)
                        {
                            const auto found = Kit().find(one);
                            if (found == Kit().end())
                                throw SourceError(file, n, "unknown kit sound \"" + one + "\" in " + name);
                            key = found->second;
                        }
                        else
                        {
                            key = NoteKey(one);
                            if (key < 0)
                                throw SourceError(file, n, "unknown note \"" + one + "\" in " + name);
                            if (key < part.low || key > part.high)
                                throw SourceError(file, n, "note " + one + " outside the range of " + name);
                        }
                        notes.push_back({beat, beats, key, velocity});
                        from = plus + 1;
                    }
                }
                // The position advances once per token, not once per chord note.
                beat += beats;
            }
        }
        else
            throw SourceError(file, n, "unknown line \"" + head + "\"");
    }
    // Zero here means that no tempo line was given, since a parsed tempo is at least 20.
    if (tempo <= 0.0)
        throw SourceError(file, 0, "no tempo");
    if (order.empty())
        throw SourceError(file, 0, "no play line");

    Score score;
    // At tempo 120 a beat lasts 0.5 s, which is 22050 frames.
    const double framesPerBeat = 60.0 / tempo * 44100.0;
    // Setup events at frame 0, in the order the parts were declared; kit parts get no program
    // change. Controller 10 takes the part's pan and 91 its reverb.
    for (const std::string& name : partOrder)
    {
        const Part& p = parts.at(name);
        if (!p.kit)
            score.events.push_back({0, p.channel, MidiEvent::Program, p.program, 0});
        score.events.push_back({0, p.channel, MidiEvent::Control, 7, 127});
        score.events.push_back({0, p.channel, MidiEvent::Control, 10, p.pan});
        score.events.push_back({0, p.channel, MidiEvent::Control, 91, p.reverb});
        score.events.push_back({0, p.channel, MidiEvent::Control, 93, 0});
    }
    double start = 0.0;
    // Sections are laid end to end; start holds the beat at which the current section begins.
    for (const std::string& s : order)
    {
        const Section& section = sections.at(s);
        for (const auto& [name, notes] : section.notes)
        {
            const Part& p = parts.at(name);
            for (const Note& note : notes)
            {
                // At tempo 120, a note at beat 1 of the first section, one beat long, starts at
                // frame 22050 and stops at lround(1.92 * 22050) = 42336.
                const long on = std::lround((start + note.beat) * framesPerBeat);
                // Notes let go a little early, so repeated notes sound apart.
                const long off = std::lround((start + note.beat + note.beats * 0.92) * framesPerBeat);
                score.events.push_back({on, p.channel, MidiEvent::NoteOn, note.key, note.velocity});
                score.events.push_back({off, p.channel, MidiEvent::NoteOff, note.key, 0});
            }
        }
        start += section.beats();
    }
    // Note-offs before note-ons at the same frame, so a repeated key sounds again.
    std::stable_sort(score.events.begin(), score.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.frame != b.frame)
            return a.frame < b.frame;
        return a.type == MidiEvent::NoteOff && b.type != MidiEvent::NoteOff;
    });
    // The loop length is the sum of the played sections: 16 beats at tempo 120 make 8 s.
    score.seconds = start * 60.0 / tempo;
    return score;
}

} // namespace contentc
