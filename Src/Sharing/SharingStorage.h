#ifndef SHARINGSTORAGE_H
#define SHARINGSTORAGE_H

#include <Sharing/DowloadLevelInfo.h>

#include <lang/Array.h>
#include <lang/String.h>

/**
 * Storing what downloads bring, by kind, in the application-data folders
 * "Downloaded", "Featured" and "Solutions". These functions take no lock:
 * the sharing manager calls them under its storage lock.
 *
 * Every name in a record is untrusted and passes SharingNames before it
 * becomes a file name. A store that fails (refused name, file error) removes
 * what it wrote, leaves the lists as they were and reports Failed; nothing
 * is thrown.
 */
namespace SharingStorage
{

/** Outcome of storing a level or solution. */
enum StoreResult
{
    Failed = -1,
    Stored = 0,
    /** The folder's list already holds the level (ErrorLevelAlreadyStored). */
    AlreadyStored = 1,
    /** The folder's list holds more than 95 levels (ErrorTooManyLevels). */
    ListFull = 2
};

/** The solution cache list's file name in "Solutions". */
constexpr const char* CacheListFile = "SolutionCachelist.plist";

/** A folder's list refuses more levels above this count. */
constexpr int MaxStoredLevels = 95;

/**
 * The solution files stored during a run, deleted at the next boot: key the
 * path relative to the application-data root, value its kind ("solution",
 * "thumb" or "cache"), in order of entry. Saved as a property-list
 * dictionary, "Solutions/SolutionCachelist.plist".
 */
class SolutionCacheList
{
public:
    /** Sets the kind of key, appending a new key. */
    void Set(const lang::String& key, const lang::String& kind);
    /** The kind of key; empty when absent. */
    lang::String Get(const lang::String& key) const;
    int Size() const { return m_keys.size(); }
    const lang::Array<lang::String>& Keys() const { return m_keys; }
    void Clear();
    /** Replaces the entries by the string entries of the stored file; a missing or unreadable file gives none. */
    void Load();
    /** Saves the file atomically; io::IOException on failure. */
    void Save() const;

private:
    lang::Array<lang::String> m_keys;
    lang::Array<lang::String> m_kinds;
};

/** "Solutions/SolutionCachelist.plist". */
lang::String CacheListPath();

/**
 * Whether thumbnail bytes may be stored: a JPEG whose header reads, with
 * three components and each side from 1 to 1024 pixels. Others are not
 * written, and the tile shows its default picture.
 */
bool IsStorableThumbnail(const lang::Array<unsigned char>& jpeg);

/**
 * Stores a downloaded level ("Downloaded") or pack member ("Featured"):
 * the level file "<name>.plist" and its thumbnail "<name>_<edge>.jpg" (when
 * storable) in the folder, and the name at the end of the folder's list.
 * The record's thumbnail file must be that name's.
 */
StoreResult StoreLevel(const DowloadLevelInfo& info, const char* folder);

/**
 * Stores a downloaded solution in "Solutions": its file, its thumbnail (when
 * storable) and "<file>.cache" holding the Last-Modified and ETag values
 * joined by "\n", entered in cacheList, which is then saved. On failure
 * cacheList is as before.
 */
StoreResult StoreSolution(const DowloadLevelInfo& info, SolutionCacheList& cacheList);

/** The pack hash as the featured list's name field keeps it: cut to 63 bytes on a character boundary. */
lang::String CutPackHash(const lang::String& hash);

/**
 * Takes a new featured pack: removes from "Featured" (files and list) every
 * level that is not a member (names compared without regard to case), keeps
 * the cut hash as the list's name, saves the list, and marks the featured
 * chapter not visited in the progress of profile. Once the list is saved,
 * every level file and thumbnail in "Featured" whose level the list does
 * not name goes too (a kill between a member's files and the list save
 * leaves such files). False, with the list file unchanged, when a save
 * fails.
 */
bool ReplacePack(const lang::Array<lang::String>& members, const lang::String& hash, int profile);

/**
 * Deletes the files the stored cache list names (only keys
 * "Solutions/<allowed file name>"), then the list file, and empties
 * cacheList. The deletions run on worker threads.
 */
void InvalidateCachedSolutions(SolutionCacheList& cacheList);

} // namespace SharingStorage

#endif
