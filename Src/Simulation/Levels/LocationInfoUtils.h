#ifndef GW_LOCATIONINFOUTILS_H
#define GW_LOCATIONINFOUTILS_H

#include <Simulation/Levels/LocationInfo.h>

#include <lang/String.h>

namespace Containers
{
class DataDictionary;
}

namespace gw
{

/**
 * Loading, saving and editing of chapter lists.
 *
 * A chapter's list file is the property list "0_Location.plist" in the
 * chapter's folder: "name" (string) and "levels" (array of strings, the level
 * file names in play order).
 *
 * Level names become file names (level, solution and thumbnail files, and
 * delete targets), so only names that pass IsValidLevelName ever enter a
 * list: AddLevel refuses others, and loading skips them.
 */
namespace LocationInfoUtils
{

/** Name of a chapter's list file, in the chapter's folder. */
constexpr const char* ListFileName = "0_Location.plist";

/** Length of a generated level name (a UUID in text form), without terminator. */
constexpr int UniqueNameLength = 36;

/**
 * Whether name may be a level name: 1 to 63 characters, each a letter A-Z or
 * a-z, a digit, "_" or "-". A null name is not valid.
 */
bool IsValidLevelName(const char* name);

/**
 * Loads built-in chapter 0 to 3 from the bundle and sets index to chapter.
 * A list that is missing, or there but cannot be read (does not load, or
 * has no "levels" array), is damaged game data: the chapter is left empty
 * with its folder and index set, and io::IOException "Missing chapter list
 * "<path>"" or "Damaged chapter list "<path>"" is thrown.
 */
void Load(LocationInfo& info, int chapter);

/**
 * Loads an application-data chapter from folder; index stays -1 for the
 * caller to set. A list that exists but cannot be read (does not load, or
 * has no "levels" array) is moved aside to "0_Location.plist.bad", so no
 * save overwrites it, and the chapter is rebuilt from the level files still
 * in the folder (RebuildFromLevelFiles) and, when it found any, saved as the
 * new list; a failed save is logged and the rebuilt chapter is still
 * returned. A missing list of the downloaded levels is rebuilt the same
 * way (a download cut short before its list was written); in the other
 * folders a missing list leaves the chapter empty with its folder set and
 * writes nothing.
 */
void LoadFromDocs(LocationInfo& info, const lang::String& folder);

/**
 * Appends to info the levels whose files ("<level>.plist" with a valid level
 * name, other than the list file) are in the application-data folder named
 * by info.folder, oldest file first (then by name), skipping names already
 * listed, until the list is full. In the own-levels folder the solution
 * files ("<level>_solution.plist") are no levels and are left out.
 */
void RebuildFromLevelFiles(LocationInfo& info);

/**
 * The reading step of Load and LoadFromDocs: takes the chapter name and the
 * level names of a loaded list into info, a new record whose folder the
 * caller has set.
 * Returns false, taking nothing, when the list has no "levels" array. A
 * "name" that is not a string leaves the name empty; elements of "levels"
 * that are not strings or not valid level names are skipped, and valid names
 * after the first MaxLevels are dropped. Texts are cut to their fields on a
 * character boundary.
 */
bool ReadList(LocationInfo& info, const Containers::DataDictionary& list);

/** Writes the chapter's list into folder of the application data; io::IOException on failure. */
void Save(const LocationInfo& info, const lang::String& folder);

/**
 * The path of level's file without extension: for a chapter whose folder is
 * the own, downloaded or featured folder, the application-data path
 * "<folder>/<level>"; for any other folder the bundle path
 * "Levels/<folder>/<level>". level must be below count.
 */
lang::String CreateLevelPathName(const LocationInfo& info, int level);

/** Position of name among the first count level names, ignoring case; the first match, or -1. */
int GetLevelIndex(const LocationInfo& info, const char* name);

/** Room GenerateUniqueFilename needs: the UUID text and its terminator. */
constexpr int UniqueNameBufferSize = UniqueNameLength + 1;

/**
 * Writes a new random UUID in its 36-character text form into buffer (room
 * for UniqueNameBufferSize bytes), repeating until no level name of the
 * chapter equals it ignoring case. The result is a valid level name.
 */
void GenerateUniqueFilename(const LocationInfo& info, char* buffer);

/**
 * Source of the 16 random bytes of GenerateUniqueFilename; null restores
 * uuid_generate_random. For tests.
 */
typedef void (*UuidSource)(unsigned char uuid[16]);
void SetUuidSource(UuidSource source);

/**
 * Appends a level name. Returns false, changing nothing, when the name is
 * not a valid level name or the list already holds MaxLevels names.
 */
[[nodiscard]] bool AddLevel(LocationInfo& info, const char* name);

/** Removes the name at level (below count), moving the later names down. */
void RemoveLevel(LocationInfo& info, int level);

/** 3 stars per level: 3 * count. */
int GetMaxStarCount(const LocationInfo& info);

} // namespace LocationInfoUtils

} // namespace gw

#endif
