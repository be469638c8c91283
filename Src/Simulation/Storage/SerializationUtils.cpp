/*
 * Builds the game's file paths and wraps loading and saving of dictionaries. Bundle paths are
 * joined through io::PathName under Storage::GetApplicationPath. Application-data paths are plain
 * "folder/name" strings whose result is asserted by io::AppData::IsSafeName, and
 * AllocStateFilePath nests two of them. When a file that exists fails to load,
 * LoadDictionaryFromDocs renames it aside with SetAsideDamagedFile, the same routine the progress
 * Load uses.
 */
#include <Simulation/Storage/SerializationUtils.h>

#include <Simulation/Storage/AppConfig.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/DeviceParams.h>
#include <Storage/Storage.h>
#include <Simulation/ThumbnailUtils.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cstdio>

namespace gw
{

namespace SerializationUtils
{

namespace
{

lang::String Join(const lang::String& dir, const lang::String& name)
{
    return io::PathName(dir, name).toString();
}

} // namespace

lang::String AllocPathFromBundle(const lang::String& name)
{
    return Join(Storage::GetApplicationPath(), name);
}

lang::String AllocPathFromBundleAssets(bool common, const lang::String& name)
{
    // For example, common with name "a.png" gives "Common/" joined with "a.png", under the
    // application path.
    const lang::String inner = Join(common ? lang::String("Common/") : DeviceParams::AssetProfile, name);
    return Join(Storage::GetApplicationPath(), inner);
}

lang::String AllocPathFromLevelThumbs(const lang::String& name)
{
    const int edge = ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail);
    const lang::String folder = lang::Format("LevelThumbnails_{0}", edge).format();
    // Example: for an edge of 100 and the name "L1", the result is LevelThumbnails_100/L1_100.jpg.
    const lang::String file = lang::Format("{0}_{1}{2}", name, edge, ".jpg").format();
    return Join(Storage::GetApplicationPath(), Join(folder, file));
}

lang::String AllocPathFromDocs(const lang::String& folder, const lang::String& name)
{
    lang::String path(folder);
    path += "/";
    path += name;
    // Only the joined path is asserted. AllocStateFilePath calls this twice, so both its folder
    // and its full path are checked.
    ZO_ASSERT(io::AppData::IsSafeName(path));
    return path;
}

lang::String AllocStateFilePath(const lang::String& name, int profile)
{
    // For profile 2 the folder is "State/Profile2", and the result is "State/Profile2/<name>".
    const lang::String folder = AllocPathFromDocs("State", lang::Format("Profile{0}", profile).format());
    return AllocPathFromDocs(folder, name);
}

lang::String AllocSolutionsFilePath(const lang::String& name)
{
    return AllocPathFromDocs(AppConfig::SolutionsDir, name);
}

lang::String AllocSandboxFilePath(const lang::String& name)
{
    return AllocPathFromDocs(AppConfig::SandboxDir, name);
}

lang::String AllocDownloadedFilePath(const lang::String& name)
{
    return AllocPathFromDocs(AppConfig::DownloadedDir, name);
}

std::unique_ptr<Containers::DataDictionary> LoadDictionary(const lang::String& path, bool fromBundle)
{
    std::unique_ptr<Containers::DataDictionary> dictionary(new Containers::DataDictionary);
    // A failed Load discards the dictionary, so callers get null rather than a partly filled one.
    if (!dictionary->Load(path, fromBundle))
        dictionary.reset();
    return dictionary;
}

bool SaveDictionary(const Containers::DataDictionary& dictionary, const lang::String& path, bool always)
{
    return dictionary.Save(path, always);
}

std::unique_ptr<Containers::DataDictionary> LoadDictionaryFromDocs(const lang::String& path)
{
    std::unique_ptr<Containers::DataDictionary> dictionary = LoadDictionary(path, false);
    // A missing file gives null without a rename; only an existing file that fails to load is set
    // aside.
    if (!dictionary && io::AppData::Exists(path))
        SetAsideDamagedFile(path);
    return dictionary;
}

bool SetAsideDamagedFile(const lang::String& path)
{
    try
    {
        lang::String badName(path);
        badName += DamagedSuffix;
        // std::rename needs file-system paths, so both relative names are resolved first. An
        // io::IOException from resolving them gives false.
        const lang::String from = io::AppData::getFullPath(path);
        const lang::String to = io::AppData::getFullPath(badName);
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    catch (const io::IOException&)
    {
        return false;
    }
}

} // namespace SerializationUtils

} // namespace gw
