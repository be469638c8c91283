#ifndef GW_LEVELINFOUTILS_H
#define GW_LEVELINFOUTILS_H

#include <lang/String.h>

namespace gw
{

struct LevelInfo;
struct LocationInfo;

/**
 * Operations on the level information, and the level titles that the level
 * tiles show.
 *
 * Titles of chapter levels (chapters with a non-negative index) are read
 * from their files once per run and kept in a cache keyed by
 * chapter index * 1000 + level index; the cache is never emptied. Titles of
 * the other levels (own, downloaded, featured; index below 0) are read every
 * time. Main thread only.
 */
namespace LevelInfoUtils
{

/** Clears authorName and stores name in it, cut to at most 63 bytes on a character boundary. */
void SetAuthorName(LevelInfo& info, const char* name);

/** An own level changed: not tested, not shared, no server path. Other fields stay. */
void MarkAsEdited(LevelInfo& info);

/**
 * The "title" of the level file of levelIndex (below the chapter's count),
 * from the bundle or the application data; the empty text when the file
 * cannot be loaded or has no title string. A found title of a chapter level
 * is cached; the next call for it reads no file.
 */
lang::String LoadLevelTitle(int levelIndex, const LocationInfo& chapter, bool fromBundle);

/** The cache key of a chapter level: chapterIndex * 1000 + levelIndex. */
int TitleCacheKey(int chapterIndex, int levelIndex);

/** Whether a title is cached under key. */
bool IsTitleCached(int key);

} // namespace LevelInfoUtils

} // namespace gw

#endif
