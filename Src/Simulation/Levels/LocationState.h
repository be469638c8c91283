#ifndef GW_LOCATIONSTATE_H
#define GW_LOCATIONSTATE_H

#include <Simulation/Levels/LocationInfo.h>

#include <cstdint>

namespace gw
{

/** Status values of a level entry of the chapter progress. */
struct LevelStatus
{
    enum Enum
    {
        NoLevel = 0,   // no level at this position
        Locked = 1,
        Open = 2,      // open, not yet done
        Done = 3,      // done with 0 stars; Done + s with s stars
        DoneMax = 6    // done with all 3 stars: the highest status
    };
};

/** One level's progress. */
struct LocationLevelState
{
    int32_t status;   // LevelStatus
    bool played;
};

/**
 * The player's progress in one chapter, by level position of the chapter's
 * list: which levels are open, which are done with how many stars, which were
 * played, and two chapter-wide flags. Kept per profile in one file per
 * chapter, keyed by level name.
 */
struct LocationState
{
    /** The chapter level being played, -1 when none; never stored. */
    int32_t currentLevel;
    /** Chapter-wide flag, stored as "Visited". */
    bool visited;
    /** Chapter-wide flag, stored as "Finished". */
    bool finished;
    LocationLevelState levels[LocationInfo::MaxLevels];

    /** currentLevel -1, both flags false, every level status 0 and not played. */
    LocationState();
};

} // namespace gw

#endif
