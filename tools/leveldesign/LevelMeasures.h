#ifndef LEVELDESIGN_LEVELMEASURES_H
#define LEVELDESIGN_LEVELMEASURES_H

// What makes a chapter level a puzzle, measured by playing it: a level and
// its solution (the level with the player's pieces placed) are played in
// the chapter mode without a screen, as the game screen's run plays them
// (frames of 1/60 s, 0.8 of each frame's time given to the simulation, at
// most 60 s of frames; once the goal is reached the stars are counted when
// the completion count-down of 2.05 s has run).
//
// The measures, each on one level or on the whole set:
// - ChapterKindNeeded: taking away the placed pieces of one kind the
//   chapter earns loses the goal or a star;
// - NeededPieces: how many of the placed pieces the solution cannot lose
//   one at a time;
// - UnusedTrayKinds: tray kinds of which the solution places nothing;
// - KindsInFewLevels: kinds of the unlock table (with fish bowl, pulley and
//   billboard) in fewer than two levels;
// - LayoutDistance: how far apart two levels' layouts are after mirroring
//   and shifting, whatever kinds stand on their places;
// - RandomWins / RandomGoals: how many of a seeded series of random
//   placements of the tray's pieces reach three stars, or the goal;
// - PlayAreaFaults: what a player must see or touch under the screen's
//   controls or off the stage;
// - SolvesItself / Nudges: the level without pieces, and the solution with
//   each piece nudged by a level pixel or turned by 2 degrees.
//
// The item templates (frame table) and the localisation must be set up
// before a Player is made; both stay the caller's.

#include <Simulation/Levels/LevelLayout.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gw
{
struct GameState;
struct WorldState;
struct ActionQueue;
} // namespace gw

namespace leveldesign
{

/** The end of one run. */
struct Outcome
{
    bool goal = false;  // the goal was reached within 60 s
    int stars = 0;      // collected by the end of the count-down (or of the run)
    int frame = -1;     // 1-based frame in which the goal was reached; -1 never
    bool threeStars() const { return goal && stars >= 3; }
};

/** Plays set-ups headless; one world, rebuilt for each run. */
class Player
{
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /**
     * Plays the set-up. With `stopAtRest`, a run that has not reached the
     * goal ends once nothing has moved for a whole second (a run that can
     * still be won by a timer alone would be missed: only for the random
     * placements, where a win at rest is a win no player aims for).
     * A layout the game cannot build gives an Outcome without the goal.
     */
    Outcome play(const gw::LevelLayout& setUp, bool stopAtRest = false);

    /** Whether an item from `firstPiece` on touches another item when built. */
    bool touches(const gw::LevelLayout& setUp, int firstPiece);

    /** Why the last set-up could not be built, or empty. */
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
    bool build(const gw::LevelLayout& setUp);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/** One chapter level with its solution. */
struct Level
{
    int chapter = 0;
    int index = 0;
    std::string name;
    std::unique_ptr<gw::LevelLayout> plain{new gw::LevelLayout()};
    std::unique_ptr<gw::LevelLayout> solved{new gw::LevelLayout()};
};

/** The kinds a level of the chapter must need (balls aside): empty for chapter 0. */
std::vector<int> ChapterKinds(int chapter);

/** Every kind of the unlock table, with fish bowl, pulley and billboard. */
std::vector<int> TableKinds();

/** The items of `solved` its level lacks (by handle), by index. */
std::vector<int> PlacedPieces(const gw::LevelLayout& plain, const gw::LevelLayout& solved);

/** The partner a piece of `layout` brought from the tray and is linked to (a vehicle's controller, a trapdoor's lever), or -1. */
int CarriedPartnerOf(const gw::LevelLayout& layout, int piece);

/** The placed pieces taken from the tray: PlacedPieces without the partners they brought along. */
std::vector<int> TrayPieces(const gw::LevelLayout& plain, const gw::LevelLayout& solved);

/** `layout` without the items at `indexes`; attachments renumbered, those to a removed item freed. */
void RemoveItems(gw::LevelLayout& out, const gw::LevelLayout& layout, const std::vector<int>& indexes);

/**
 * Measure 1: empty when a chapter kind is needed: the solution without its
 * placed pieces of one of the chapter's kinds (a vehicle with its
 * controller) loses the goal or a star. Else what was tried. The level's
 * own items never count: a goal item of a chapter kind is only the target.
 */
std::string ChapterKindNeeded(Player& player, const Level& level);

/** Measure 2: the pieces from the tray whose removal alone (with the partner each brought) loses the goal or a star. */
int NeededPieces(Player& player, const Level& level);

/** Measure 3: the tray's kinds of which the solution places no piece. */
std::vector<int> UnusedTrayKinds(const Level& level);

/** Measure 4: table kinds found in fewer than two levels (in a level, its tray or its solution). */
std::vector<int> KindsInFewLevels(const std::vector<const Level*>& levels);

/**
 * Measure 5: how far apart two layouts' places are, whatever stands on them:
 * the level items (world bounds and stars aside) of the smaller layout
 * matched one to one to those of the larger by the smallest sum of distances
 * (metres), over both mirrorings and the shifts that bring the centres or a
 * pair of items together, plus 0.1 m for each item the larger has more.
 */
double LayoutDistance(const gw::LevelLayout& a, const gw::LevelLayout& b);

/**
 * Measure 6: of `tries` random placements of the tray's pieces (a limited
 * slot gives its amount, an unlimited one as many as the solution places,
 * at least one), uniform over the stage's free area, angles and mirroring,
 * from `seed`, how many reach three stars. A piece that brings a partner
 * from the tray (a vehicle's controller) has it upright at a place of its
 * own, linked as the game links them. Stops early once more than
 * `stopAbove` have won.
 */
int RandomWins(Player& player, const Level& level, int tries, uint64_t seed, int stopAbove);

/** Of a series of random placements, how many reached the goal, and how many three stars. */
struct RandomOutcomes
{
    int tries = 0;
    int goals = 0;
    int threeStars = 0;
    double goalRate() const { return tries > 0 ? static_cast<double>(goals) / tries : 0.0; }
};

/**
 * Measure 6, as a player meets it: `tries` random placements as above (none
 * stopped early), counting those that reach the goal, stars or not, and
 * those that reach three stars.
 */
RandomOutcomes RandomGoals(Player& player, const Level& level, int tries, uint64_t seed);

/** One level of a chapter for the rising measure. */
struct ChapterPoint
{
    int index = 0;         // the level's place in its chapter, from 0
    int neededPieces = 0;  // NeededPieces
    double goalRate = 0.0; // RandomGoals' share of goals
};

/**
 * Measure 9: a chapter rises when its second half (levels 11 to 20 of 20)
 * needs on average at least as many pieces a level as its first, and random
 * placements reach its goals on average no more often (within half a
 * percentage point, the noise of 200 runs a level). Empty when it does,
 * else what falls.
 */
std::string RisingFaults(const std::vector<ChapterPoint>& levels);

/** A seed from the level's name. */
uint64_t SeedOf(const std::string& name);

/** Measure 7, first half: whether the level without its pieces reaches the goal. */
bool SolvesItself(Player& player, const Level& level);

/** Measure 7, second half: each placed piece moved a level pixel each way and turned by 2 degrees each way. */
struct NudgeResult
{
    int nudges = 0;
    int goalKept = 0;
    int starsKept = 0;
    std::string lost;  // the nudges that lost the goal
};
NudgeResult Nudges(Player& player, const Level& level);

/**
 * Measure 8, the play area: the places a player must see and touch, at the
 * 4:3 screen of 1024 x 768 and the 16:10 one of 1280 x 800. The places are
 * every ball, goal item, star and radio controller of the level, the goal
 * marker's place and the centre of each of the solution's pieces; each must
 * lie on the stage, 0.05 m inside its edges, and 0.1 m clear of the screen's
 * controls over it (the pause tab in the top left corner, the play button
 * and its plinth in the bottom right). One line per place that does not,
 * naming it, the screen and what covers it; empty when all are clear.
 */
std::vector<std::string> PlayAreaFaults(const gw::LevelLayout& plain, const gw::LevelLayout& solved);

/** A rectangle of the stage in metres (y up). */
struct StageRect
{
    double left, bottom, right, top;
};

/** What covers the stage at a screen shape: the pause tab and the play button's plinth, in metres. */
struct StageCover
{
    StageRect seen;      // the stage's part inside the picture
    StageRect pauseTab;  // the closed pause menu's tab
    StageRect plinth;    // the play button and its plinth
};
StageCover CoverAt(int width, int height);

/** The kind's name as the level sources spell it. */
const char* KindName(int kind);

} // namespace leveldesign

#endif
