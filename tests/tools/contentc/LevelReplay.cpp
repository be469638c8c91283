#include "LevelReplay.h"

#include <support/BundleApp.h>

#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>

namespace test
{

namespace
{

// Copies a file into the application data under the given name.
void copyToAppData(const fs::path& from, const std::string& name)
{
    const fs::path to = storetest::Docs(name);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

std::vector<std::string> chapterLevelNames(int chapter)
{
    BundleOS os(bundleDir().string());
    BundleApp app(&os);
    std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo());
    gw::LocationInfoUtils::Load(*info, chapter);
    std::vector<std::string> names;
    for (int i = 0; i < info->count; ++i)
        names.push_back(info->levels[i]);
    return names;
}

std::vector<ChapterLevel> allChapterLevels()
{
    std::vector<ChapterLevel> levels;
    for (int chapter = 0; chapter < static_cast<int>(chapterFolders().size()); ++chapter)
    {
        const std::vector<std::string> names = chapterLevelNames(chapter);
        for (size_t i = 0; i < names.size(); ++i)
            levels.push_back(ChapterLevel{chapter, static_cast<int>(i), names[i]});
    }
    return levels;
}

bool readLevelFile(const fs::path& file, gw::LevelLayout& layout, std::string* reason)
{
    if (!fs::exists(file))
    {
        if (reason)
            *reason = "missing " + file.string();
        return false;
    }
    copyToAppData(file, "Sandbox/read.plist");
    return gw::LevelLayoutUtils::LoadPlist("Sandbox/read.plist", layout, 0, false, reason);
}

ReplayResult replayLevel(const ChapterLevel& level, const std::function<void(gw::LevelLayout&)>& adjust,
                         const std::function<void(const gw::GameState&, int frame)>& observe)
{
    ReplayResult result;
    storetest::ResetAppData();
    if (!fs::exists(level.levelFile()) || !fs::exists(level.solutionFile()))
    {
        result.reason = "level or solution file missing";
        return result;
    }
    copyToAppData(level.levelFile(), "Sandbox/" + level.name + ".plist");
    copyToAppData(level.solutionFile(), "Sandbox/" + level.name + "_solution.plist");

    LevelHarness sim;
    sim.state->mode = GameMode::Chapter;
    const std::string path = "Sandbox/" + level.name;
    if (!gw::LevelLayoutUtils::LoadLevel(*sim.state, path.c_str(), level.index, false, &result.reason))
        return result;
    std::unique_ptr<gw::LevelLayout> setUp(new gw::LevelLayout());
    gw::LevelLayoutUtils::Get(*setUp, *sim.state);
    if (adjust)
        adjust(*setUp);
    if (!sim.Build(*setUp, gw::PhysicsMode::Simulation, &result.reason))
        return result;
    result.loaded = true;
    const int frames = 60 * 60;
    for (int frame = 1; frame <= frames; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        if (observe)
            observe(*sim.state, frame);
        if (sim.state->goalState.reached)
        {
            result.completionFrame = frame;
            break;
        }
    }
    result.stars = sim.state->goalState.stars;
    return result;
}

std::vector<int> placedPieces(const gw::LevelLayout& level, const gw::LevelLayout& solution)
{
    std::vector<int> pieces;
    for (int i = 0; i < solution.itemCount; ++i)
    {
        bool inLevel = false;
        for (int j = 0; j < level.itemCount; ++j)
            inLevel = inLevel || level.itemInfos[j].handle == solution.itemInfos[i].handle;
        if (!inLevel)
            pieces.push_back(i);
    }
    return pieces;
}

} // namespace test
