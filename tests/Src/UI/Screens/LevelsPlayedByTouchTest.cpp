// Every built-in level played by a player's hands: each level started as
// the level selection starts it, on a fresh profile, its solution (read from
// the content tool's solution files, only to know where to aim) performed
// with mouse events through the shell's input path (pieces dragged out of
// the tray and dropped, turned by their ring, flipped by their handle, rope
// and zip-line ends and slingshot pouches dragged one by one, the controller
// a helicopter or truck brings from the tray carried from where its drop
// leaves it), then play pressed: the level must end with all three stars.
// The same set-up rebuilt from the layout kept before the run (as Stop and
// the results' retry rebuild it), and the set-up saved as a solution file and
// read back, must each run to the same stars.
// One suite per chapter, one case per level. The touch table's clock follows
// the frames, so that the touch handler's pauses count game time, not the
// machine's speed; the world is not drawn while the level runs.

#include "GameScreenShell.h"

#include <leveldesign/SolutionFinger.h>
#include <leveldesign/SolutionPieces.h>

#include <GameScreen/Touches.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Physics/PhysicsObject.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Views/LevelCompletedView.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using leveldesign::BroughtAlong;
using leveldesign::InLevel;
using leveldesign::Px;

const char* const kReplayChapters[] = {"00_Classroom", "01_Backyard", "02_Room", "03_Treehouse"};

const float kFrameTime = 1.f / 60.f;

// The finger's hand is steady: every drop and turn goes where the solution
// has the piece. It waits up to 120 frames for a gesture to end and half a
// second more, and drops a vehicle where it and the controller it carries
// (0.72 m to its left, a little lower) fit: from 0.87 m left of it to 0.4 m
// right, 0.15 m below to 0.2 m above.
class LevelsPlayedByTouch : public test::GameScreenShell,
                            public leveldesign::SolutionFinger,
                            public ::testing::WithParamInterface<int>
{
protected:
    LevelsPlayedByTouch()
        : SolutionFinger(kFrameTime, leveldesign::SettleFrames{120, 30}, leveldesign::CarrierRoom{0.87f, 0.9f}, true)
    {
    }

    gw::GameState& State() override { return GameScreenShell::State(); }

    bool StepFrame() override
    {
        const bool stepped = shell->step();
        EXPECT_TRUE(stepped) << "the shell stopped";
        return stepped;
    }

    void Send(Uint32 type, const Px& p)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        shell->handleEvent(e);
    }
    void Press(const Px& p) override { Send(SDL_MOUSEBUTTONDOWN, p); }
    void Move(const Px& p) override { Send(SDL_MOUSEMOTION, p); }
    void Release(const Px& p) override { Send(SDL_MOUSEBUTTONUP, p); }

    /** The finger's gesture is not over. */
    bool Busy() override { return Touch().mode != gw::TouchMode::Idle; }

    Px Window(const gw::Vec2& metres) override
    {
        const UIPoint w = WorldToWindow(metres);
        return Px{static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y))};
    }

    /** By the world offset drawn on the window, rounded once. */
    Px Shifted(const Px& start, const gw::Vec2& from, const gw::Vec2& to) override
    {
        const UIPoint a = WorldToWindow(from), b = WorldToWindow(to);
        return Px{start.x + static_cast<int>(std::lround(b.x - a.x)), start.y + static_cast<int>(std::lround(b.y - a.y))};
    }

    /** Whether a touch at the window pixel reaches the game view (no button or panel lies over it). */
    bool Touchable(const Px& p) override
    {
        return UI::View::HitTest(Game()->GetView(), UIPoint(static_cast<float>(p.x), static_cast<float>(p.y))) ==
               &View();
    }

    bool ReadLayout(const fs::path& file, gw::LevelLayout& layout)
    {
        const std::string name = "Sandbox/replay-read.plist";
        const fs::path copy = fs::path(appData) / name;
        fs::create_directories(copy.parent_path());
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        std::string reason;
        const bool ok = gw::LevelLayoutUtils::LoadPlist(name.c_str(), layout, 0, false, &reason);
        fs::remove(copy);
        EXPECT_TRUE(ok) << file << ": " << reason;
        return ok;
    }

    /** Starts a level of a chapter as the level selection does and waits until its set-up shows. */
    void StartChapterLevel(int chapter, int level)
    {
        gw::GameState& state = State();
        gw::LocationInfoUtils::Load(state.locationInfo, chapter);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, level, ""));
        for (int i = 0; i < 600 && !(Game() && Stack().back() == "GameScene" &&
                                     Game()->GetState() == UI::SCENE_STATE_ACTIVE);
             ++i)
            Frames();
        ASSERT_TRUE(Game() && Stack().back() == "GameScene") << "level " << level << " did not load";
        // The tray slides out.
        Frames(120);
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    }

    void PlayLevel(int chapter, int index)
    {
        Launch(kFrameTime, "locale=en_EN\n");
        BootToMenu();
        gw::LocationInfoUtils::Load(State().locationInfo, chapter);
        ASSERT_LT(index, State().locationInfo.count);
        const std::string name = State().locationInfo.levels[index];
        SCOPED_TRACE(std::string(kReplayChapters[chapter]) + "/" + name);
        const fs::path levelFile = fs::path(bundleDir) / "Levels" / kReplayChapters[chapter] / (name + ".plist");
        const fs::path solutionFile =
            fs::path(ZO_SOLUTION_DIR) / kReplayChapters[chapter] / (name + "_solution.plist");
        std::unique_ptr<gw::LevelLayout> level(new gw::LevelLayout());
        std::unique_ptr<gw::LevelLayout> solution(new gw::LevelLayout());
        ASSERT_TRUE(ReadLayout(levelFile, *level));
        ASSERT_TRUE(ReadLayout(solutionFile, *solution));

        StartChapterLevel(chapter, index);
        for (int i = 0; i < solution->itemCount; ++i)
            if (!InLevel(*level, solution->itemInfos[i]) && !BroughtAlong(*level, *solution, i))
                PlacePiece(*solution, i);
        TieLevelRopes(*level, *solution);
        ExpectPlaced(*level, *solution);

        const int stars = Run();
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::Completed) << "not completed;" << log;
        EXPECT_EQ(stars, 3) << log;
        if (Controller().getScreenState() != gw::GameScreenState::Completed)
            return;

        // The set-up the run started from, as it was kept before the run and
        // as a saved solution holds it (written by the game's writer and
        // read back).
        std::unique_ptr<gw::LevelLayout> kept(new gw::LevelLayout(Controller().layoutBeforeSimulation()));
        const std::string saved = "Sandbox/replay_solution.plist";
        gw::LevelLayoutUtils::SavePlist(saved.c_str(), *kept);
        std::unique_ptr<gw::LevelLayout> read(new gw::LevelLayout());
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(saved.c_str(), *read, 0, false));
        fs::remove(fs::path(appData) / saved);

        // The results' retry rebuilds the set-up from the layout kept before
        // the run, as Stop does; played again, it runs to the same stars.
        Retry();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp) << log;
        EXPECT_EQ(Run(), stars) << "the set-up rebuilt after the run;" << log;

        // The saved solution set up again (as undo and Stop restore a
        // layout) and played runs to them too.
        Retry();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp) << log;
        Controller().restoreGameState(*read, gw::PhysicsMode::Setup);
        Frames(10);
        EXPECT_EQ(Run(), stars) << "the saved solution;" << log;
    }

    /** The results' retry pressed: back to the set-up rebuilt from the layout kept before the run. */
    void Retry()
    {
        UI::Button& retry = Game()->GetResultsView().GetRetryButton();
        for (int i = 0; i < 900 && !retry.IsVisible(); ++i)
            Frames();
        Frames(60);
        Click(retry);
        for (int i = 0; i < 600 && Controller().getScreenState() != gw::GameScreenState::SetUp; ++i)
            Frames();
        Frames(30);
    }

    /** Presses play and runs the level, without drawing the world, until it ends; its stars. */
    int Run()
    {
        Click(View().GetPlayButton());
        for (int i = 0; i < 64 && Controller().getScreenState() != gw::GameScreenState::Simulation; ++i)
            Frames();
        EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::Simulation) << log;
        if (Controller().getScreenState() != gw::GameScreenState::Simulation)
            return -1;
        Controller().m_renderingEnabled = false;
        for (int i = 0; i < 60 * 60 && Controller().getScreenState() != gw::GameScreenState::Completed; ++i)
            Frames();
        Controller().m_renderingEnabled = true;
        return State().goalState.stars;
    }

    /** Every placed piece lies where the solution has it (a few millimetres, a few hundredths of a radian). */
    void ExpectPlaced(const gw::LevelLayout& level, const gw::LevelLayout& solution)
    {
        for (int i = 0; i < solution.itemCount; ++i)
        {
            const gw::LevelLayout::ItemInfo& piece = solution.itemInfos[i];
            if (InLevel(level, piece))
                continue;
            int o = -1;
            for (const auto& p : placed)
                if (p.first == i)
                    o = ByHandle(p.second);
            if (o < 0)
            {
                ADD_FAILURE() << "piece " << i << " (kind " << piece.type << ") not on the stage;";
                continue;
            }
            const gw::PhysicsObject& object = Objects().objects[o];
            const gw::Vec2 d = object.pos - piece.center;
            // A rope's ends go to the points they tie to.
            EXPECT_LT(std::hypot(d.x, d.y), piece.type == gw::ItemType::Rope ? 0.03f : 0.01f)
                << "piece " << i << " (kind " << piece.type << ") at " << object.pos.x << ", " << object.pos.y
                << " for " << piece.center.x << ", " << piece.center.y << ";" << log;
            if (piece.type != gw::ItemType::Rope)
            {
                EXPECT_NEAR(object.angle, piece.angle, 0.02f) << "piece " << i << " (kind " << piece.type << ")";
            }
        }
    }
};

TEST_P(LevelsPlayedByTouch, SolvedWithAllStars)
{
    const int chapter = GetParam() / 20;
    PlayLevel(chapter, GetParam() % 20);
}

std::string ReplayLevelName(const ::testing::TestParamInfo<int>& info)
{
    return "level" + std::to_string(info.param % 20);
}

INSTANTIATE_TEST_SUITE_P(Classroom, LevelsPlayedByTouch, ::testing::Range(0, 20), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Backyard, LevelsPlayedByTouch, ::testing::Range(20, 40), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Room, LevelsPlayedByTouch, ::testing::Range(40, 60), ReplayLevelName);
INSTANTIATE_TEST_SUITE_P(Treehouse, LevelsPlayedByTouch, ::testing::Range(60, 80), ReplayLevelName);

} // namespace
