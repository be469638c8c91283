/*
 * Writes downloaded levels, pack members and solutions into application-data folders, and keeps
 * each folder's level list or the solution cache list in step with the files. Each store writes
 * its files through a WrittenFiles record first and saves the list last, so an exception deletes
 * what that call wrote and leaves the saved list as it was. SolutionCacheList keeps two parallel
 * arrays, keys and kinds, in entry order, and loads and saves them as a property-list dictionary
 * at CacheListPath. ReplacePack cuts the featured list down to a new pack's members and saves it,
 * then deletes the files the list no longer names. InvalidateCachedSolutions deletes the files
 * that the stored cache list names.
 */
#include <Sharing/SharingStorage.h>

#include <Sharing/SharingNames.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Utf8Text.h>

#include <img/ImageReader.h>
#include <io/AppData.h>
#include <io/AppDataOutputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Format.h>

#include <cstdio>
#include <memory>
#include <strings.h>

namespace SharingStorage
{

namespace
{

// The files one store has written, removed again when the store fails.
class WrittenFiles
{
public:
    // The path is recorded only after write and close return without throwing, so RemoveAll
    // deletes just the files this record finished writing.
    void Write(const lang::String& path, const unsigned char* data, int size)
    {
        io::AppDataOutputStream out(path);
        out.write(data, size);
        out.close();
        m_paths.add(path);
    }

    void Write(const lang::String& path, const lang::Array<unsigned char>& bytes)
    {
        Write(path, bytes.data(), bytes.size());
    }

    void RemoveAll()
    {
        for (int i = 0; i < m_paths.size(); ++i)
        {
            // Each removal is tried on its own: an IOException while building the full path is
            // swallowed so the remaining files are still tried, and std::remove's result is not
            // checked.
            try
            {
                std::remove(io::AppData::getFullPath(m_paths[i]).c_str());
            }
            catch (const io::IOException&)
            {
            }
        }
        m_paths.clear();
    }

private:
    lang::Array<lang::String> m_paths;
};

// Level, thumbnail, cache and list-file paths inside a folder are all built through this.
lang::String Join(const char* folder, const lang::String& name)
{
    return gw::SerializationUtils::AllocPathFromDocs(folder, name);
}

// Removes the level files and thumbnails in folder whose level the list
// does not name: those of a member whose list save a kill prevented, and
// those of older packs whose thumbnails had another size.
void RemoveUnlistedFiles(const gw::LocationInfo& list, const char* folder)
{
    const lang::Array<lang::String> files = io::AppData::ListFiles(folder);
    for (int i = 0; i < files.size(); ++i)
    {
        if (SharingNames::Classify(files[i]) == SharingNames::NotAllowed)
            continue; // the list file and whatever is not a level's
        const lang::String stem = SharingNames::Stem(files[i]);
        bool listed = false;
        // Names are compared without regard to case, so a list naming "Castle" keeps a file whose
        // stem is "castle"; the loop stops at the first match.
        for (int l = 0; l < list.count && !listed; ++l)
            listed = strcasecmp(stem.c_str(), list.levels[l]) == 0;
        if (!listed)
            io::AppData::Delete(Join(folder, files[i]));
    }
}

} // namespace

void SolutionCacheList::Set(const lang::String& key, const lang::String& kind)
{
    // Linear search. An existing key keeps its position and only its kind changes; a new key goes
    // to the end of both arrays, so index i of m_keys pairs with index i of m_kinds.
    const int at = m_keys.indexOf(key);
    if (at >= 0)
    {
        m_kinds[at] = kind;
        return;
    }
    m_keys.add(key);
    m_kinds.add(kind);
}

lang::String SolutionCacheList::Get(const lang::String& key) const
{
    const int at = m_keys.indexOf(key);
    // An absent key and a key whose kind is empty both give an empty string.
    return at >= 0 ? m_kinds[at] : lang::String();
}

void SolutionCacheList::Clear()
{
    m_keys.clear();
    m_kinds.clear();
}

void SolutionCacheList::Load()
{
    // Cleared first, so an absent or unreadable file leaves the list empty instead of keeping
    // earlier entries.
    Clear();
    std::unique_ptr<Containers::DataDictionary> stored = gw::SerializationUtils::LoadDictionary(CacheListPath(), false);
    if (!stored)
        return;
    const lang::Array<lang::String>& keys = stored->GetKeys();
    for (int i = 0; i < keys.size(); ++i)
    {
        // Values of any other type are skipped; keys pass through Set, so a repeated key keeps one
        // entry with the last kind.
        if (stored->GetValueType(keys[i]) == Containers::OBJECT_TYPE_STRING)
            Set(keys[i], stored->GetValueString(keys[i]));
    }
}

void SolutionCacheList::Save() const
{
    Containers::DataDictionary list;
    // Written in entry order; an exception from SaveDictionary reaches the caller, and
    // StoreSolution relies on that to undo its store.
    for (int i = 0; i < m_keys.size(); ++i)
        list.AddValueString(m_keys[i], m_kinds[i]);
    gw::SerializationUtils::SaveDictionary(list, CacheListPath());
}

lang::String CacheListPath()
{
    return Join(gw::AppConfig::SolutionsDir, CacheListFile);
}

bool IsStorableThumbnail(const lang::Array<unsigned char>& jpeg)
{
    try
    {
        // Only the header's dimensions are read. Bounds are inclusive, so 1024x768 passes, while
        // 1025x10 or 0x0 fails.
        io::ByteArrayInputStream in(jpeg.data(), jpeg.size());
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        const int width = reader.surfaceWidth();
        const int height = reader.surfaceHeight();
        return width >= 1 && height >= 1 && width <= 1024 && height <= 1024;
    }
    catch (...)
    {
        // Not a JPEG the reader takes (including fewer or more than three components).
        return false;
    }
}

StoreResult StoreLevel(const DowloadLevelInfo& info, const char* folder)
{
    // Both name checks run before any file access: the level must classify as a level file, and
    // the thumbnail name must be exactly the one derived from its stem.
    if (SharingNames::Classify(info.levelFile) != SharingNames::LevelFile)
        return Failed;
    const lang::String name = SharingNames::Stem(info.levelFile);
    if (info.thumbnailFile != SharingNames::ThumbnailFileName(name))
        return Failed;

    WrittenFiles written;
    try
    {
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, folder);
        // The test is greater-than, so a list of 95 still takes a 96th level and a list of 96 is
        // refused; both early returns come before any write.
        if (list->count > MaxStoredLevels)
            return ListFull;
        if (gw::LocationInfoUtils::GetLevelIndex(*list, name.c_str()) >= 0)
            return AlreadyStored;
        // Files go first and the list save goes last, so a failure before the save leaves the
        // stored list unchanged; a kill between the two leaves unlisted files that
        // RemoveUnlistedFiles clears later.
        written.Write(Join(folder, info.levelFile), info.levelData);
        // A thumbnail that fails the check is dropped without failing the store.
        if (IsStorableThumbnail(info.thumbnailData))
            written.Write(Join(folder, info.thumbnailFile), info.thumbnailData);
        // A refusal is turned into an exception so that it takes the same cleanup path as a file
        // error.
        if (!gw::LocationInfoUtils::AddLevel(*list, name.c_str()))
            throw io::IOException(lang::Format("Level list of {0} refused a level", lang::String(folder)));
        gw::LocationInfoUtils::Save(*list, folder);
        return Stored;
    }
    catch (...)
    {
        // Deletes only the files this call wrote; the loaded list was not saved.
        written.RemoveAll();
        return Failed;
    }
}

StoreResult StoreSolution(const DowloadLevelInfo& info, SolutionCacheList& cacheList)
{
    // Unlike StoreLevel, the thumbnail name is not tied to the level's stem; it only has to
    // classify as a thumbnail file.
    if (SharingNames::Classify(info.levelFile) != SharingNames::LevelFile ||
        SharingNames::Classify(info.thumbnailFile) != SharingNames::ThumbnailFile)
        return Failed;
    lang::String cacheFile(info.levelFile);
    cacheFile += ".cache";
    const lang::String solutionPath = Join(gw::AppConfig::SolutionsDir, info.levelFile);
    const lang::String thumbnailPath = Join(gw::AppConfig::SolutionsDir, info.thumbnailFile);
    const lang::String cachePath = Join(gw::AppConfig::SolutionsDir, cacheFile);

    // A copy of the entries, restored on failure so the caller's list matches the files on disk
    // again.
    const SolutionCacheList before(cacheList);
    WrittenFiles written;
    try
    {
        written.Write(solutionPath, info.levelData);
        // Each entry is set only after its file's write has returned.
        cacheList.Set(solutionPath, "solution");
        if (IsStorableThumbnail(info.thumbnailData))
        {
            written.Write(thumbnailPath, info.thumbnailData);
            cacheList.Set(thumbnailPath, "thumb");
        }
        // The cache file holds the Last-Modified value, a newline and the ETag, written as the
        // string's raw bytes.
        lang::String validators(info.lastModified);
        validators += "\n";
        validators += info.etag;
        written.Write(cachePath, reinterpret_cast<const unsigned char*>(validators.data()), validators.length());
        cacheList.Set(cachePath, "cache");
        // Saved last: if the save throws, the catch deletes the files written here and restores
        // the entries.
        cacheList.Save();
        return Stored;
    }
    catch (...)
    {
        written.RemoveAll();
        cacheList = before;
        return Failed;
    }
}

lang::String CutPackHash(const lang::String& hash)
{
    char field[gw::LocationInfo::NameSize];
    // Uses the same CopyUtf8Cut call that ReplacePack applies to the list's name field, through a
    // buffer of LocationInfo::NameSize bytes.
    gw::CopyUtf8Cut(field, sizeof(field), hash.c_str());
    return lang::String(field);
}

bool ReplacePack(const lang::Array<lang::String>& members, const lang::String& hash, int profile)
{
    try
    {
        const char* folder = gw::AppConfig::FeaturedDir;
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, folder);
        lang::Array<lang::String> removed;
        // Walks backwards so that RemoveLevel at i shifts only entries already visited. For
        // example, list [A, B, C] with members [c] keeps C, then removes B and A, leaving removed
        // = [B, A].
        for (int i = list->count - 1; i >= 0; --i)
        {
            bool member = false;
            for (int m = 0; m < members.size() && !member; ++m)
                member = strcasecmp(members[m].c_str(), list->levels[i]) == 0;
            if (member)
                continue;
            removed.add(lang::String(list->levels[i]));
            gw::LocationInfoUtils::RemoveLevel(*list, i);
        }
        // The hash is cut on a character boundary to fit the name field, as in CutPackHash.
        gw::CopyUtf8Cut(list->name, sizeof(list->name), hash.c_str());
        gw::LocationInfoUtils::Save(*list, folder);
        // Only once the list no longer names them: a failed save keeps the
        // files it names. The list is untrusted: a name that could stand for
        // a list file ("0_Location") deletes nothing.
        for (int i = 0; i < removed.size(); ++i)
        {
            if (!SharingNames::IsValidStem(removed[i]))
                continue;
            // Each removed level loses its "<name>.plist" file and its thumbnail; the result of
            // Delete is not checked.
            lang::String levelFile(removed[i]);
            levelFile += ".plist";
            io::AppData::Delete(Join(folder, levelFile));
            io::AppData::Delete(Join(folder, SharingNames::ThumbnailFileName(removed[i])));
        }
        // Also catches files of levels that were never listed, which the loop above cannot reach
        // because it knows only the names the list held.
        RemoveUnlistedFiles(*list, folder);
        std::unique_ptr<gw::LocationState> progress(new gw::LocationState);
        // Progress is loaded against the saved list and written back with only the visited flag
        // cleared.
        gw::LocationStateUtils::Load(*progress, *list, profile);
        progress->visited = false;
        gw::LocationStateUtils::Save(*progress, *list, profile);
        return true;
    }
    catch (...)
    {
        // Any exception, including one after the list save, gives false; steps already done stay
        // done.
        return false;
    }
}

void InvalidateCachedSolutions(SolutionCacheList& cacheList)
{
    // Reloads from disk, so entries held only in memory are dropped and only saved keys lead to
    // deletions.
    cacheList.Load();
    lang::String prefix(gw::AppConfig::SolutionsDir);
    prefix += "/";
    const lang::Array<lang::String>& keys = cacheList.Keys();
    for (int i = 0; i < keys.size(); ++i)
    {
        // The list is untrusted: it may only name downloaded solution files.
        if (keys[i].startsWith(prefix) && SharingNames::IsValidFileName(keys[i].substring(prefix.length())))
            io::AppData::Delete(keys[i]);
    }
    // The list file goes after the files it names, then the in-memory list is emptied to match.
    io::AppData::Delete(CacheListPath());
    cacheList.Clear();
}

} // namespace SharingStorage
