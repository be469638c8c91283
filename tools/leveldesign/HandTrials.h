#ifndef LEVELDESIGN_HANDTRIALS_H
#define LEVELDESIGN_HANDTRIALS_H

// A level's solution played by a player's hand that misses a little: the
// game-screen controller runs the level in the chapter mode, and mouse
// touches (as the desktop shell hands them to the game screen, in window
// pixels of a 1024 x 768 screen) take each piece out of the tray and drop
// it, turn it by its ring, flip it by its handle, carry rope and zip-line
// ends and slingshot pouches, and carry the controller a vehicle brings to
// its place. Every drop that puts something at its solution place misses
// it by a uniform random error of up to +-d in x and in y, every turn by up
// to +-a; a piece the solution leaves upright is not turned. What the game
// does with a drop (lifting a piece onto the floor, pushing it clear of what
// it collides with, sending it back to the tray, tying a rope end) is the
// game's own. Then play is pressed and the run counts when the goal is
// reached within 60 s.
//
// The hand needs the application object it makes (one at a time): the
// localisation, the item templates and the application-data root must be
// set up before, and no other framework::App may exist.

#include "LevelMeasures.h"

#include <cstdint>
#include <memory>
#include <string>

namespace framework
{
class OSInterface;
}

namespace leveldesign
{

/** How far a hand misses: each drop by up to +-distance (m) in x and y, each turn by up to +-angle (radians). */
struct HandError
{
    float distance = 0.0f;
    float angle = 0.0f;
};

/** A level passes a hand's error when at least `goals` of `trials` trials reach the goal. */
struct HandGate
{
    HandError error;
    int trials = 0;
    int goals = 0;
};

// The two errors a level must forgive: it must win four trials in five
// missing by up to 1.5 cm and 3 degrees, and half of them missing by up to
// 3 cm and 5 degrees. A series of trials only estimates that share: with 20
// trials and a bar of 10, a level that wins 40 % of them passes one time in
// four. So the bars stand above the shares, on 40 trials each (binomial
// tails): a level at 40 % reaches 25 of 40 with a chance of 0.3 % (one at
// 50 % 8 %, one at 80 % fails 0.3 %); a level at 70 % reaches 35 of 40 with
// a chance of 0.9 % (one at 75 % 4 %, one at 95 % fails 1.4 %).
constexpr HandGate SmallHandGate{HandError{0.015f, 3.0f * 3.14159265f / 180.0f}, 40, 35};
constexpr HandGate LargeHandGate{HandError{0.03f, 5.0f * 3.14159265f / 180.0f}, 40, 25};

/** Of a series of trials, how many reached the goal, and notes on the first few that did not. */
struct HandOutcomes
{
    int trials = 0;
    int goals = 0;
    std::string lost;
};

/** A gate's verdict on a level: whether it passed, and the trials played to know it. */
struct HandVerdict
{
    bool passed = false;
    HandOutcomes outcomes;
};

class Hand
{
public:
    /** The game's application object on the platform interface, which gives the bundle folder. */
    explicit Hand(framework::OSInterface& os);
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    /**
     * Plays the level's solution `trials` times with errors drawn from
     * `seed`; each trial's errors come from the seed and its number only.
     */
    HandOutcomes play(const Level& level, HandError error, int trials, uint64_t seed);

    /**
     * The gate's trials, as play() draws them, until the verdict is known:
     * the gate's share of goals reached, or more trials lost than it allows.
     * The verdict is the one all the gate's trials would give.
     */
    HandVerdict judge(const Level& level, const HandGate& gate, uint64_t seed);

    /** One trial: whether the goal was reached; `notes` gets what went wrong on the way. */
    bool playOnce(const Level& level, HandError error, uint64_t seed, std::string& notes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace leveldesign

#endif
