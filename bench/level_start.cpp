// Starting every built-in level of the shipped bundle the way the game
// starts a level the player picked in the level selection, level by level in
// play order, with the game's resources loaded on headless Mesa.
//
// One start is what runs between the loading screen's work and the game
// view's show, in one frame of the game:
//   - the loading screen: GameApp::selectLevel (the level file read into a
//     new world in set-up), the game scene's mode (chapter), the progress
//     record saved for a first-chapter level, the level marked played and
//     the chapter progress saved;
//   - the game view: GameScreenController::playNewLevel (the background
//     page, the level file's movable items, the tray, the undo queue and the
//     first snapshot);
//   - glFinish, so that the driver's part of the texture upload is inside.
// Each start is checked to leave the level built and its goals on show, from
// where the frames slide the tray in to set-up; those frames are frame work
// (the frame benchmarks), and they start the first chapter's tutorials,
// which need the game screen's views. The loading groups (the game's sprite
// pages, loaded once when the game screens are entered from the menus) are
// loaded once beforehand.
//
// The chapter's progress is read as the level selection reads it when the
// chapter opens. A level's first start marks it played and saves; later
// starts save nothing. Each iteration therefore starts every level twice on
// application data of its own (a fresh temporary folder): a first pass of
// first starts, then a second pass of repeats, and the two are reported
// apart (a median of both would be a repeat's).
//
// Counters, per chapter and over all chapters (Arg -1):
//   first_median_ms         median of the first starts
//   first_worst_level_ms    the slowest level's median first start
//   repeat_median_ms        median of the repeated starts
//   repeat_worst_level_ms   the slowest level's median repeated start
//   levels                  levels started per pass
// The label names the slowest level of each pass. The process's very first
// start (one of the first run's first starts) also pays for what the game
// sets up once. Reported only; nothing asserts a time.
// Needs LIBGL_ALWAYS_SOFTWARE=1 (as the world-render benchmark) and
// ALSOFT_DRIVERS=null.

#include <support/ControllerApp.h>
#include <support/EglTestContext.h>

#include <App/GameApp.h>
#include <DataStructures/SequentialAllocator.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <WDResourceProxy.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include "Median.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

// Application data in a temporary folder, removed when the program ends or
// replaced by a fresh one.
struct TempAppData
{
    std::string path;

    TempAppData() { Fresh(); }

    ~TempAppData() { Remove(); }

    // A new empty folder in place of the last one: no level played yet.
    bool Fresh()
    {
        Remove();
        char pattern[] = "/tmp/zo_level_start_XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
        if (!made)
            return false;
        io::AppDataInputStream::setRootPath(path.c_str());
        io::AppDataOutputStream::setRootPath(path.c_str());
        // The profiles' folders, as the game makes them at launch.
        for (int profile = 0; profile < 6; ++profile)
            io::AppData::CreateDirectory(("State/Profile" + std::to_string(profile)).c_str());
        return true;
    }

    void Remove()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
        path.clear();
    }
};

struct Game
{
    TempAppData& appData;
    test::EglTestContext egl{64, 64};
    std::unique_ptr<test::ControllerApp> app;
    lang::Array<unsigned char> scratch;
    gw::SequentialAllocator allocator;
    int chapter = -1;
    std::string error;

    explicit Game(TempAppData& data) : appData(data)
    {
        if (appData.path.empty())
        {
            error = "no temporary folder for application data";
            return;
        }
        if (!egl.ok())
        {
            error = egl.error();
            return;
        }
        // The item frames that size the kinds' templates are found from the
        // tests' data folder.
        setenv("ZO_TEST_DATA", ZO_TEST_DATA_DIR, 0);
        app.reset(new test::ControllerApp("level_start", ZO_BUNDLE_DIR));
        // A 1024 x 768 landscape screen, as the game sets it up from its
        // window, with the bundle's assets of that size.
        gw::GameParams::ScreenWidth = gw::GameParams::NativeScreenWidth = 1024;
        gw::GameParams::ScreenHeight = gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::FloorHeightInPixels = 130.0f;
        gw::GameParams::PixelScale = 1.0f;
        gw::DeviceParams::AssetProfile = "1024X768";
        // The game resources as the loading groups set them up when the
        // game screens are entered.
        scratch.resize(UI::ResourceProxy::ScratchBufferSize, 0);
        allocator.SetBuffer(&scratch);
        try
        {
            app->resources.Load(allocator);
        }
        catch (const io::IOException& e)
        {
            error = std::string("game resources: ") + e.getMessage().format().c_str();
        }
    }

    gw::GameState& state() { return app->state(); }

    // The chapter and its progress, as the chapter selection and the level
    // selection read them.
    bool OpenChapter(int index)
    {
        if (chapter == index)
            return true;
        gw::GameState& s = state();
        gw::LocationInfoUtils::Load(s.locationInfo, index);
        gw::LocationStateUtils::Load(s.locationState, s.locationInfo, s.settings.activeProfile);
        chapter = index;
        return s.locationInfo.count > 0;
    }

    // The loading screen's work for a chapter level; false when the level
    // cannot be read or a save fails (the game goes on after a failed save,
    // but the start measured would not be the game's).
    bool Load(int level)
    {
        gw::GameState& s = state();
        if (!app->app.app().selectLevel(level, true))
            return false;
        app->controller->setMode(GameMode::Chapter);
        const int profile = s.settings.activeProfile;
        try
        {
            if (s.locationInfo.index == 0)
            {
                s.progress.chapters[0].unlocked = true;
                gw::SerializationUtils::Save(s.progress, gw::AppConfig::GameProgressFile, profile);
            }
            gw::LocationStateUtils::SetLevelPlayed(s.locationState, s.locationState.currentLevel);
            gw::LocationStateUtils::Save(s.locationState, s.locationInfo, profile);
        }
        catch (const io::IOException&)
        {
            return false;
        }
        return true;
    }

    // One start; its time in seconds, or a negative value when the level
    // could not be loaded or its progress not saved.
    double Start(int level)
    {
        const Clock::time_point t0 = Clock::now();
        if (!Load(level))
            return -1.0;
        app->controller->playNewLevel();
        glFinish();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

    // A started level: its world built, its background page loaded, the
    // goals on show (the screen state from which the next frame slides the
    // tray in to set-up).
    bool Started()
    {
        return app->controller->getScreenState() == gw::GameScreenState::ShowGoals &&
               state().world.objects.count > 0 && app->resources.backgroundPage.texture.name != 0 &&
               app->resources.backgroundIndex == state().levelInfo.backgroundIndex;
    }

    std::string LevelName(int level)
    {
        const gw::LocationInfo& info = state().locationInfo;
        return std::string(info.folder) + "/" + info.levels[level];
    }

    // Application data of its own, on which no level has been played; the
    // open chapter's progress is read again from it.
    bool FreshAppData()
    {
        chapter = -1;
        return appData.Fresh();
    }
};

Game& TheGame()
{
    static TempAppData appData; // removed at exit
    static Game* game = new Game(appData); // one application per process, kept to the end
    return *game;
}

void BM_LevelStart(benchmark::State& bench)
{
    Game& game = TheGame();
    if (!game.error.empty())
    {
        bench.SkipWithError(game.error.c_str());
        return;
    }
    const int only = static_cast<int>(bench.range(0));
    const int first = only < 0 ? 0 : only;
    const int last = only < 0 ? gw::BuiltInChapterCount - 1 : only;

    struct Level
    {
        int chapter;
        int index;
        std::string name;
        std::vector<double> first, repeat;
    };
    std::vector<Level> levels;
    for (int c = first; c <= last; ++c)
    {
        if (!game.OpenChapter(c))
        {
            bench.SkipWithError(("chapter without levels: " + std::to_string(c)).c_str());
            return;
        }
        for (int i = 0; i < game.state().locationInfo.count; ++i)
            levels.push_back(Level{c, i, game.LevelName(i), {}, {}});
    }

    std::string failure;
    for (auto _ : bench)
    {
        bench.PauseTiming();
        if (!game.FreshAppData())
            failure = "no temporary folder for application data";
        bench.ResumeTiming();
        for (const bool repeat : {false, true})
        {
            for (Level& level : levels)
            {
                if (!failure.empty())
                    break;
                bench.PauseTiming();
                game.OpenChapter(level.chapter);
                bench.ResumeTiming();
                const double seconds = game.Start(level.index);
                bench.PauseTiming();
                if (seconds < 0.0)
                    failure = level.name + " cannot be loaded or its progress saved";
                else if (!game.Started())
                    failure = level.name + " did not start";
                (repeat ? level.repeat : level.first).push_back(seconds);
                bench.ResumeTiming();
            }
        }
        if (!failure.empty())
        {
            bench.SkipWithError(failure.c_str());
            return;
        }
    }

    // The median of a pass's starts and the slowest level's median, with its name.
    struct Pass
    {
        double median = 0.0;
        double worst = 0.0;
        std::string slowest;
    };
    auto pass = [&](std::vector<double> Level::*starts) {
        Pass p;
        std::vector<double> all;
        for (const Level& level : levels)
        {
            const std::vector<double>& s = level.*starts;
            all.insert(all.end(), s.begin(), s.end());
            const double median = benchstats::Median(s);
            if (median > p.worst)
            {
                p.worst = median;
                p.slowest = level.name;
            }
        }
        p.median = benchstats::Median(all);
        return p;
    };
    const Pass firsts = pass(&Level::first);
    const Pass repeats = pass(&Level::repeat);
    bench.counters["first_median_ms"] = firsts.median * 1000.0;
    bench.counters["first_worst_level_ms"] = firsts.worst * 1000.0;
    bench.counters["repeat_median_ms"] = repeats.median * 1000.0;
    bench.counters["repeat_worst_level_ms"] = repeats.worst * 1000.0;
    bench.counters["levels"] = static_cast<double>(levels.size());
    bench.SetLabel("slowest first " + firsts.slowest + ", repeat " + repeats.slowest);
}

BENCHMARK(BM_LevelStart)->ArgName("chapter")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(-1)->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace
