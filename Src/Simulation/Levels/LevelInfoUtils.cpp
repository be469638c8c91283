/*
 * Loads and caches the titles shown on level tiles, and edits a LevelInfo's author and sharing
 * fields. LoadLevelTitle reads a level's property list and keeps each found title of a chapter
 * level in one process-wide table. PreCacheLevelNames walks the built-in chapters one step per
 * call to fill that table ahead of time, keeping its place in static variables between calls.
 */
#include <Simulation/Levels/LevelInfoUtils.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Levels/LevelInfo.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Utf8Text.h>

#include <lang/Hashtable.h>

#include <climits>
#include <cstring>
#include <memory>

namespace gw
{

namespace LevelInfoUtils
{

namespace
{

const int LevelsPerChapterKey = 1000;

lang::Hashtable<int, lang::String>& TitleCache()
{
    static lang::Hashtable<int, lang::String> cache;
    return cache;
}

/** Whether titles of this chapter are cached: chapter levels only, and keys that fit an int. */
bool IsCachedChapter(int chapterIndex)
{
    // Example: with 1000 keys per chapter, the limit is 2147483 - 1. Chapter 2, level 5 is cached
    // under key 2005, and negative chapters are never cached.
    return chapterIndex >= 0 && chapterIndex < INT_MAX / LevelsPerChapterKey - 1;
}

} // namespace

void SetAuthorName(LevelInfo& info, const char* name)
{
    CopyStoredText(info.authorName, LevelInfo::AuthorNameSize, name);
}

void MarkAsEdited(LevelInfo& info)
{
    info.tested = false;
    info.sharedPublicly = false;
    std::memset(info.serverPath, 0, sizeof(info.serverPath));
}

int TitleCacheKey(int chapterIndex, int levelIndex)
{
    return chapterIndex * LevelsPerChapterKey + levelIndex;
}

bool IsTitleCached(int key)
{
    return TitleCache().containsKey(key);
}

lang::String LoadLevelTitle(int levelIndex, const LocationInfo& chapter, bool fromBundle)
{
    const bool cached = IsCachedChapter(chapter.index);
    // An uncached chapter gets key -1, which is never looked up or stored.
    const int key = cached ? TitleCacheKey(chapter.index, levelIndex) : -1;
    if (cached && TitleCache().containsKey(key))
        return TitleCache()[key];

    lang::String path = LocationInfoUtils::CreateLevelPathName(chapter, levelIndex);
    path += ".plist";
    std::unique_ptr<Containers::DataDictionary> level = SerializationUtils::LoadDictionary(path, fromBundle);
    // A failed load is not cached, so the next call reads the file again.
    if (!level || level->GetValueType("title") != Containers::OBJECT_TYPE_STRING)
        return lang::String();

    const lang::String title = level->GetValueString("title");
    if (cached)
        TitleCache().put(key, title);
    return title;
}

} // namespace LevelInfoUtils

namespace SerializationUtils
{

bool PreCacheLevelNames()
{
    static int chapter = 0;
    static int level = 0;
    static LocationInfo chapterList;

    // After the last built-in chapter, one call returns true and resets both counters, so the next
    // call starts again from chapter 0.
    if (chapter == BuiltInChapterCount)
    {
        chapter = 0;
        level = 0;
        return true;
    }
    if (level == 0)
        LocationInfoUtils::Load(chapterList, chapter);
    // The call that finds a chapter finished loads no title and only moves on; an empty chapter
    // takes exactly one such call.
    if (level == chapterList.count)
    {
        level = 0;
        ++chapter;
    }
    else
    {
        LevelInfoUtils::LoadLevelTitle(level, chapterList, true);
        ++level;
    }
    return false;
}

} // namespace SerializationUtils

} // namespace gw
