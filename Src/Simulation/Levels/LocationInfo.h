#ifndef GW_LOCATIONINFO_H
#define GW_LOCATIONINFO_H

#include <cstdint>

namespace gw
{

/**
 * One chapter: its folder, its name and the ordered list of its level file
 * names (without extension). The built-in chapters live in the bundle; the
 * own, downloaded and featured levels are chapters kept in folders of the
 * application data.
 *
 * Every text field is zero-terminated within its size.
 */
struct LocationInfo
{
    enum
    {
        MaxLevels = 96,
        FolderSize = 32,
        NameSize = 64,
        LevelNameSize = 64
    };

    /** Chapter 0 to 3 for a built-in chapter; -1 in a new record; set by the caller for the others. */
    int32_t index;
    /** Number of level names, 0 to MaxLevels. */
    int32_t count;
    /** The chapter's folder name. */
    char folder[FolderSize];
    /** The chapter's name from its list file. */
    char name[NameSize];
    /** Level file names without extension; the first count are used. */
    char levels[MaxLevels][LevelNameSize];

    /** A new record: index -1, count 0, every text empty. */
    LocationInfo();

    /** Back to a new record. */
    void Reset();
};

/** Number of built-in chapters. */
constexpr int BuiltInChapterCount = 4;

/** The bundle folders of the built-in chapters, by chapter number. */
extern const char* const LocationFolders[BuiltInChapterCount];

} // namespace gw

#endif
