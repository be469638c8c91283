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

/** The two errors a level must forgive, and the share of trials it must win at each. */
constexpr HandError SmallHandError{0.015f, 3.0f * 3.14159265f / 180.0f};
constexpr HandError LargeHandError{0.03f, 5.0f * 3.14159265f / 180.0f};
constexpr double SmallHandShare = 0.8;
constexpr double LargeHandShare = 0.5;
constexpr int HandTrialCount = 20;

/** Of a series of trials, how many reached the goal, and notes on the first few that did not. */
struct HandOutcomes
{
    int trials = 0;
    int goals = 0;
    std::string lost;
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

    /** One trial: whether the goal was reached; `notes` gets what went wrong on the way. */
    bool playOnce(const Level& level, HandError error, uint64_t seed, std::string& notes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace leveldesign

#endif
