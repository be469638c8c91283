#include <Simulation/Levels/LocationInfoUtils.h>

#include <Simulation/Storage/AppConfig.h>
#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/TypeConverter.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Utf8Text.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <uuid/uuid.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace gw
{

namespace LocationInfoUtils
{

namespace
{

UuidSource g_uuidSource = nullptr;

bool IsLevelNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsDocsFolder(const char* folder)
{
    return std::strcmp(folder, AppConfig::SandboxDir) == 0 || std::strcmp(folder, AppConfig::DownloadedDir) == 0 ||
           std::strcmp(folder, AppConfig::FeaturedDir) == 0;
}

void BeginLoad(LocationInfo& info, const char* folder)
{
    info.Reset();
    CopyUtf8Cut(info.folder, LocationInfo::FolderSize, folder);
}

} // namespace

bool IsValidLevelName(const char* name)
{
    if (!name)
        return false;
    int n = 0;
    for (; name[n] != 0; ++n)
    {
        if (n >= LocationInfo::LevelNameSize - 1 || !IsLevelNameChar(name[n]))
            return false;
    }
    return n > 0;
}

bool ReadList(LocationInfo& info, const Containers::DataDictionary& list)
{
    if (list.GetValueType("levels") != Containers::OBJECT_TYPE_ARRAY)
        return false;

    if (list.GetValueType("name") == Containers::OBJECT_TYPE_STRING)
        CopyStoredText(info.name, LocationInfo::NameSize, list.GetValueString("name").c_str());

    const Containers::DataDictionary* levels = list.GetValueArray("levels");
    const lang::Array<lang::String>& keys = levels->GetKeys();
    for (int i = 0; i < keys.size() && info.count < LocationInfo::MaxLevels; ++i)
    {
        if (levels->GetValueType(keys[i]) != Containers::OBJECT_TYPE_STRING)
            continue;
        const lang::String name = levels->GetValueString(keys[i]);
        // A NUL inside the text would hide the rest from the check.
        if (static_cast<int>(std::strlen(name.c_str())) != name.length() || !IsValidLevelName(name.c_str()))
            continue;
        CopyUtf8Cut(info.levels[info.count], LocationInfo::LevelNameSize, name.c_str());
        ++info.count;
    }
    return true;
}

void Load(LocationInfo& info, int chapter)
{
    ZO_ASSERT(chapter >= 0 && chapter < BuiltInChapterCount);
    BeginLoad(info, LocationFolders[chapter]);
    info.index = chapter;

    const lang::String path = SerializationUtils::AllocPathFromBundle(
        lang::Format("Levels/{0}/0_Location{1}", info.folder, ".plist").format());
    // A built-in chapter always has its list: without it the chapter would
    // show as an empty one, so a missing list is named as a damaged one is.
    std::error_code error;
    if (!std::filesystem::exists(path.c_str(), error))
        throw io::IOException(lang::Format("Missing chapter list \"{0}\"", path));
    std::unique_ptr<Containers::DataDictionary> list = SerializationUtils::LoadDictionary(path, true);
    if (!list || !ReadList(info, *list))
    {
        // Damaged game data: shown, it would be an empty chapter.
        BeginLoad(info, LocationFolders[chapter]);
        info.index = chapter;
        throw io::IOException(lang::Format("Damaged chapter list \"{0}\"", path));
    }
}

void LoadFromDocs(LocationInfo& info, const lang::String& folder)
{
    BeginLoad(info, folder.c_str());

    const lang::String path = SerializationUtils::AllocPathFromDocs(info.folder, ListFileName);
    const bool present = io::AppData::Exists(path);
    std::unique_ptr<Containers::DataDictionary> list = SerializationUtils::LoadDictionary(path, false);
    if (present && list && ReadList(info, *list))
        return;
    // The downloaded levels' list is written after each level's files: a
    // download cut short between the two (the program killed) leaves a
    // level on disk that no list names, the first one with no list at all.
    if (!present && std::strcmp(info.folder, AppConfig::DownloadedDir) != 0)
        return;
    // A list that is there but cannot be read is kept for inspection rather
    // than left for the next save to replace, and the levels it named are
    // found again among the files of the folder.
    if (present)
        SerializationUtils::SetAsideDamagedFile(path);
    RebuildFromLevelFiles(info);
    if (info.count == 0)
        return;
    try
    {
        Save(info, folder);
    }
    catch (const io::IOException& e)
    {
        lang::Debug::printf("Cannot save the rebuilt list of %s: %s\n", info.folder,
                            e.getMessage().format().c_str());
    }
}

void RebuildFromLevelFiles(LocationInfo& info)
{
    struct Found
    {
        std::filesystem::file_time_type written;
        std::string name;
    };
    std::vector<Found> found;
    const lang::Array<lang::String> files = io::AppData::ListFiles(info.folder);
    // Each own level keeps its solution beside it as "<level>_solution.plist".
    // Own level names are generated UUIDs, which never end so: in that folder
    // such a file is always a solution, also one whose level is already gone
    // (a level's files are deleted one by one). A downloaded or featured
    // level is named by its server and may end so, so elsewhere it is listed.
    const bool solutionsBeside = std::strcmp(info.folder, AppConfig::SandboxDir) == 0;
    const lang::String suffix = ".plist";
    for (int i = 0; i < files.size(); ++i)
    {
        const std::string file = files[i].c_str();
        if (!files[i].endsWith(suffix) || file == ListFileName ||
            (solutionsBeside && files[i].endsWith("_solution.plist")))
            continue;
        const std::string name = file.substr(0, file.size() - static_cast<size_t>(suffix.length()));
        if (!IsValidLevelName(name.c_str()))
            continue;
        Found level{std::filesystem::file_time_type(), name};
        try
        {
            std::error_code error;
            const lang::String full =
                io::AppData::getFullPath(SerializationUtils::AllocPathFromDocs(info.folder, file.c_str()));
            level.written = std::filesystem::last_write_time(full.c_str(), error);
        }
        catch (const io::IOException&)
        {
            continue;
        }
        found.push_back(level);
    }
    // The order the levels came in: oldest first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.written != b.written ? a.written < b.written : a.name < b.name;
    });
    for (const Found& level : found)
    {
        if (GetLevelIndex(info, level.name.c_str()) < 0 && !AddLevel(info, level.name.c_str()))
            break;
    }
}

void Save(const LocationInfo& info, const lang::String& folder)
{
    ZO_ASSERT(info.count >= 0 && info.count <= LocationInfo::MaxLevels);

    std::unique_ptr<Containers::DataDictionary> levels(new Containers::DataDictionary);
    for (int i = 0; i < info.count; ++i)
    {
        char key[TypeConverter::IntegerBufferSize];
        TypeConverter::IntegerToString(i, key);
        levels->AddValueString(key, info.levels[i]);
    }

    Containers::DataDictionary list;
    list.AddValueString("name", info.name);
    list.AddValueArray("levels", levels.release());
    SerializationUtils::SaveDictionary(list, SerializationUtils::AllocPathFromDocs(folder, ListFileName));
}

lang::String CreateLevelPathName(const LocationInfo& info, int level)
{
    ZO_ASSERT(level >= 0 && level < info.count);
    if (IsDocsFolder(info.folder))
        return SerializationUtils::AllocPathFromDocs(info.folder, info.levels[level]);
    return SerializationUtils::AllocPathFromBundle(
        lang::Format("Levels/{0}/{1}", info.folder, info.levels[level]).format());
}

int GetLevelIndex(const LocationInfo& info, const char* name)
{
    ZO_ASSERT(name);
    const lang::String wanted = lang::String(name).toLowerCase();
    for (int i = 0; i < info.count; ++i)
    {
        if (lang::String(info.levels[i]).toLowerCase() == wanted)
            return i;
    }
    return -1;
}

void GenerateUniqueFilename(const LocationInfo& info, char* buffer)
{
    ZO_ASSERT(buffer);
    do
    {
        uuid_t uuid;
        if (g_uuidSource)
            g_uuidSource(uuid);
        else
            uuid_generate_random(uuid);
        uuid_unparse(uuid, buffer);
    } while (GetLevelIndex(info, buffer) >= 0);
}

void SetUuidSource(UuidSource source)
{
    g_uuidSource = source;
}

bool AddLevel(LocationInfo& info, const char* name)
{
    if (info.count < 0 || info.count >= LocationInfo::MaxLevels || !IsValidLevelName(name))
        return false;
    CopyUtf8Cut(info.levels[info.count], LocationInfo::LevelNameSize, name);
    ++info.count;
    return true;
}

void RemoveLevel(LocationInfo& info, int level)
{
    ZO_ASSERT(level >= 0 && level < info.count);
    for (int i = level; i + 1 < info.count; ++i)
        std::memcpy(info.levels[i], info.levels[i + 1], LocationInfo::LevelNameSize);
    --info.count;
    std::memset(info.levels[info.count], 0, LocationInfo::LevelNameSize);
}

int GetMaxStarCount(const LocationInfo& info)
{
    return 3 * info.count;
}

} // namespace LocationInfoUtils

} // namespace gw
