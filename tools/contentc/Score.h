#ifndef CONTENTC_SCORE_H
#define CONTENTC_SCORE_H

// A music piece written as a text score ("content/music/*.score"), turned
// into the MIDI events the instruments play:
//
//   tempo 112                 # beats per minute
//   meter 4                   # beats per bar, checked at every "|"
//   part melody program=73 range=C4-C6 velocity=90 pan=50 reverb=50
//   part drums kit velocity=70
//   section A
//   melody: E5:1 D5:0.5 C5 | G4+C5:2 -:2 |
//   drums: kick+hat:1 hat snare+hat hat |
//   play A A B A
//
// A part is one instrument: General MIDI program (0 to 127) and the range
// of notes it can play, or "kit" for the percussion (the kit's sounds by
// name: kick, snare, hat, ...). A token is a note (C4, F#5, Bb3), notes
// played together joined by '+', or '-' for a rest, then ":beats" (the
// part's last length when left out, 1 at first) and an optional '!' for an accent.
// Sections hold lines of parts; every part of a section lasts as long as
// the longest one, shorter parts rest. "play" gives the order of the
// sections (one or more lines). Any fault is a SourceError with the line.

#include "Instruments.h"
#include "Source.h"

#include <vector>

namespace contentc
{

struct Score
{
    double seconds = 0.0;           // length of one pass, where the loop turns
    std::vector<MidiEvent> events;  // frames at 44100 Hz from the start of the pass
};

/** Reads and checks a score. */
Score ReadScore(const fs::path& path);

/** MIDI key of a note name such as "C4" (60), "F#5" or "Bb3"; -1 when it is none. */
int NoteKey(const std::string& name);

} // namespace contentc

#endif
