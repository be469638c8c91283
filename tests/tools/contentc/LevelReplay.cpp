/*
 * Builds the replay helpers on a test application rooted at the bundle. Chapter lists are read
 * through a short-lived BundleOS and BundleApp. Level files are copied into the reset application
 * data under a Sandbox folder, so the game's own loaders read them by relative name. replayLevel
 * sets up a fresh TestGameApp with audio, device and resources and loads the level into its state,
 * optionally rebuilding that state from an adjusted layout. It then drives the controller in
 * chapter mode to set-up and runs the simulation frame by frame.
 */
#include "LevelReplay.h"

#include <support/BundleApp.h>
#include <support/PlayScene.h>
#include <support/TestContext.h>
#include <support/TestGameApp.h>

#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>

#include <UI/WDSceneManager.h>

namespace test
{

namespace
{

// Copies a file into the application data under the given name.
void copyToAppData(const fs::path& from, const std::string& name)
{
    // Names such as Sandbox/read.plist hold a subfolder, so the target's folders are created
    // before the copy.
    const fs::path to = storetest::Docs(name);
    fs::create_directories(to.parent_path());
    // Overwriting lets every read and replay reuse the same sandbox names.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

void registerGameScene()
{
    // The scenes' context lives as long as the process: scenes outlive tests.
    static TestContext context(1024, 768);
    // Every replay calls this; after the first call the scene is found and nothing more is built,
    // so one PlayScene exists per process.
    if (UI::SceneManager::Instance()->GetScene("GameScene"))
        return;
    // Not deleted here: the scene manager keeps the registered scene.
    PlayScene* scene = new PlayScene;
    scene->Build(&context);
    UI::SceneManager::Instance()->RegisterScene(*scene);
}

std::vector<std::string> chapterLevelNames(int chapter)
{
    // The bundle OS and app exist only around the load, so the chapter list is read from the
    // bundle folder.
    BundleOS os(bundleDir().string());
    BundleApp app(&os);
    std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo());
    gw::LocationInfoUtils::Load(*info, chapter);
    std::vector<std::string> names;
    // Only the first count entries of levels belong to the chapter.
    for (int i = 0; i < info->count; ++i)
        names.push_back(info->levels[i]);
    return names;
}

std::vector<ChapterLevel> allChapterLevels()
{
    std::vector<ChapterLevel> levels;
    // The index of each level is its place in the chapter list: the third name of chapter 1
    // becomes {1, 2, name}.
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
    // Checked first, so a missing file gives a reason that names the path instead of a failing
    // copy.
    if (!fs::exists(file))
    {
        if (reason)
            *reason = "missing " + file.string();
        return false;
    }
    // Each call replaces the one fixed sandbox copy, so earlier reads leave nothing behind.
    copyToAppData(file, "Sandbox/read.plist");
    return gw::LevelLayoutUtils::LoadPlist("Sandbox/read.plist", layout, 0, false, reason);
}

ReplayResult replayLevel(const ChapterLevel& level, const std::function<void(gw::LevelLayout&)>& adjust,
                         const std::function<void(const gw::GameState&, int frame)>& observe)
{
    ReplayResult result;
    // Clears the progress and sandbox files of earlier runs, so two replays of a level start
    // alike.
    storetest::ResetAppData();
    if (!fs::exists(level.levelFile()) || !fs::exists(level.solutionFile()))
    {
        result.reason = "level or solution file missing";
        return result;
    }
    // Matching names put the solution beside the level, where LoadLevel given Sandbox/name looks
    // for it.
    copyToAppData(level.levelFile(), "Sandbox/" + level.name + ".plist");
    copyToAppData(level.solutionFile(), "Sandbox/" + level.name + "_solution.plist");

    gwtest::InitTemplatesFromContent();
    TestGameApp application(bundleDir().string());
    gw::AudioSystem audio;
    std::unique_ptr<gw::GraphicsDevice> device(new gw::GraphicsDevice);
    std::unique_ptr<gw::GameResources> resources(new gw::GameResources);
    application.app().setGameParts(&audio, device.get(), resources.get());
    GameScreenController* controller = application.app().createGameScreenController();
    controller->m_renderingEnabled = false;
    registerGameScene();
    gw::GameState& state = application.state();
    gw::ActionQueue& actions = application.app().getActionQueue();

    // The chapter as its level list opens it, the level (with its solution
    // beside it) loaded as the level selection loads it.
    gw::LocationInfoUtils::Load(state.locationInfo, level.chapter);
    const std::string path = "Sandbox/" + level.name;
    // On failure the loader's reason is kept, and loaded stays false.
    if (!gw::LevelLayoutUtils::LoadLevel(state, path.c_str(), level.index, false, &result.reason))
        return result;
    // The run's status is then recorded at locationState.levels[level.index], which is read at the
    // end.
    state.locationState.currentLevel = level.index;
    state.levelInfo.index = level.index;
    if (adjust)
    {
        // Starts from the loaded set-up (level plus solution pieces). CreateNew rebuilds the state
        // from the adjusted copy before playNewLevel runs.
        std::unique_ptr<gw::LevelLayout> setUp(new gw::LevelLayout());
        gw::LevelLayoutUtils::Get(*setUp, state);
        adjust(*setUp);
        if (!gw::GameStateUtils::CreateNew(state, actions, *setUp, &result.reason))
            return result;
    }

    // The game screen in the chapter mode: the goals shown, then set-up,
    // where the play button starts the run.
    controller->setMode(GameMode::Chapter);
    controller->playNewLevel();
    // Gives the goals screen at most 3600 frames (60 s at 1/60 s) to reach set-up.
    for (int frame = 0; frame < 60 * 60 && controller->getScreenState() != gw::GameScreenState::SetUp; ++frame)
        controller->doFrame(1.0f / 60.0f);
    if (controller->getScreenState() != gw::GameScreenState::SetUp)
    {
        result.reason = "the game screen never reached set-up";
        return result;
    }
    // Loaded means set-up was reached, not only that the file was read.
    result.loaded = true;
    // Pressing play once in set-up starts the run; frames are counted from 1 after it.
    controller->toggleSimulation();
    const int frames = 60 * 60;
    // A run that never completes leaves completionFrame at -1, and the stars and status are read
    // after frame 3600.
    for (int frame = 1; frame <= frames; ++frame)
    {
        controller->doFrame(1.0f / 60.0f);
        if (observe)
            observe(state, frame);
        if (controller->getScreenState() == gw::GameScreenState::Completed)
        {
            // A completion seen after the 245th doFrame gives 245.
            result.completionFrame = frame;
            break;
        }
    }
    result.stars = state.goalState.stars;
    result.status = state.locationState.levels[level.index].status;
    return result;
}

// Level handles {1, 2} and solution handles {1, 2, 7, 9} give the indexes {2, 3}: solution
// indexes, not handles.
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
