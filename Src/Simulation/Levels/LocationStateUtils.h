#ifndef GW_LOCATIONSTATEUTILS_H
#define GW_LOCATIONSTATEUTILS_H

#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>

#include <lang/String.h>

namespace Containers
{
class DataDictionary;
}

namespace gw
{

struct GoalState;

/**
 * Loading, saving and the opening rules of chapter progress.
 *
 * The progress file of a chapter is the property list
 * "State/Profile<profile>/<chapter folder>.plist" in the application data:
 * "Visited" and "Finished" (true/false) and "LevelData", a dictionary with one
 * entry per level of the chapter list, keyed by the level's name, each a
 * dictionary of "status" (integer) and "played" (true/false).
 *
 * Levels open in blocks of four: a block with any open level is open as a
 * whole, and three done levels of a block open the next block.
 */
namespace LocationStateUtils
{

/**
 * Reads the chapter's progress for info and applies the opening rules.
 *
 * Without a file, levels 0 to 3 are open, the other levels locked, and the
 * two flags keep their values; nothing is written. A file that exists but
 * cannot be read is moved aside to "<name>.bad" and loads as if missing, so
 * a later save cannot overwrite it. Within a readable file, a level the file
 * does not know, or whose entry is malformed (not a dictionary, "status"
 * missing, not an integer or outside 1 to 6, "played" missing or not a
 * boolean), starts locked and unplayed; the rest loads.
 */
void Load(LocationState& state, const LocationInfo& info, int profile);

/**
 * The reading step of Load: takes the progress of info's levels from a
 * loaded progress file (null: no file) and applies the opening rules.
 */
void Read(LocationState& state, const LocationInfo& info, const Containers::DataDictionary* file);

/**
 * Writes the progress of the first count levels of info on the application
 * data's writer thread (io::AppDataWriter): the caller does not wait for
 * the disk; a failure is reported there, the previous file left intact.
 * io::IOException only for a path that cannot be made.
 */
void Save(const LocationState& state, const LocationInfo& info, int profile);

/**
 * Records the stars of a finished level (at most 3 count): its status
 * becomes the larger of its status and Done + stars. When at least three of
 * the four levels of its block are done, the locked levels of the next block
 * open. level must be below count.
 */
void MarkLevelAsDone(LocationState& state, const GoalState& goalState, int level, const LocationInfo& info);

/** Whether MarkLevelAsDone with goalState would raise the level's status. */
bool WasLevelImproved(const LocationState& state, const GoalState& goalState, int level);

/** Whether currentLevel is below count - 1 and the next level is open. */
bool CanPlayNextLevel(const LocationInfo& info, const LocationState& state);

/** The level's stars: status - 3, limited to 0 to 3. */
int GetLevelStarCount(const LocationState& state, int level);

/** Levels below count that are done. */
int GetCompletedLevelsCount(const LocationInfo& info, const LocationState& state);

/** Stars of the levels below count. */
int GetStarCount(const LocationInfo& info, const LocationState& state);

bool IsLevelPlayed(const LocationState& state, int level);
void SetLevelPlayed(LocationState& state, int level);

/** The application-data path of the chapter's progress file for profile. */
lang::String AllocStatePath(const LocationInfo& info, int profile);

} // namespace LocationStateUtils

} // namespace gw

#endif
