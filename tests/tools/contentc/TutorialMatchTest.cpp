// The first chapter's tutorial hand run on the built levels: where it lets
// each carried piece go (and how level 6's piece ends up turned) is where
// the level's solution places it, and level 0's hand, which only points at
// the play button, starts with an empty tray.

#include "LevelReplay.h"

#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <support/ScreenParamsScope.h>
#include <support/TestGameApp.h>

#include <GameScreen/Toolbox.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LocationInfoUtils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;

// Where the hand let a piece go.
struct LetGo
{
    gw::ItemType::Enum kind = gw::ItemType::None;
    gw::Vec2 position = gw::Vec2{0.0f, 0.0f};
    float angle = 0.0f;
};

class TutorialMatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::setUpGameKeys();
        test::initTestLocalization();
        gwtest::InitTemplatesFromContent();
        storetest::ResetAppData();
        gw::GameParams::NativeScreenWidth = 1024;
        gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::LetterBoxFrameWidth = 0.0f;
        gw::GameParams::FloorHeightInPixels = 130.0f;
        gw::GameParams::PixelScale = 1.0f;
        // The chapter's list as built (read before the application exists:
        // only one may exist at a time).
        names = test::chapterLevelNames(0);
        application.reset(new test::TestGameApp(test::bundleDir().string()));
        gw::LocationInfoUtils::Load(state().locationInfo, 0);
    }

    void TearDown() override
    {
        gw::TutorialUtils::Stop(state().tutorialState, state());
        application.reset();
    }

    gw::GameState& state() { return application->state(); }

    // Loads the chapter's level alone (no solution beside it), as the
    // level selection does, and starts its tutorial.
    void StartLevel(const test::ChapterLevel& level)
    {
        const fs::path to = storetest::Docs("Sandbox/" + level.name + ".plist");
        fs::create_directories(to.parent_path());
        fs::copy_file(level.levelFile(), to, fs::copy_options::overwrite_existing);
        std::string reason;
        const std::string path = "Sandbox/" + level.name;
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadLevel(state(), path.c_str(), level.index, false, &reason)) << reason;
        state().locationState.currentLevel = level.index;
        state().levelInfo.index = level.index;
        gw::TutorialUtils::Start(state().tutorialState, state());
    }

    // Plays the started script once through in frames of 1/60 s and
    // records each piece where the hand lets it go, with its angle once
    // the hand stops turning it.
    std::vector<LetGo> PlayScript()
    {
        gw::TutorialState& t = state().tutorialState;
        std::vector<LetGo> letGo;
        std::vector<int> letGoOf(static_cast<size_t>(t.items.size()), -1);
        for (int frame = 0; frame < 60 * 300 && t.step < t.steps.size(); ++frame)
        {
            const int dragged = t.dragIndex;
            const int oriented = t.orientIndex;
            std::vector<gw::ControlledItem> before;
            for (int i = 0; i < t.items.size(); ++i)
                before.push_back(t.items[i]);
            gw::TutorialUtils::Update(1.0f / 60.0f, t, 2, state(), application->app().getActionQueue());
            if (dragged >= 0 && t.dragIndex < 0 && dragged < static_cast<int>(before.size()))
            {
                LetGo piece;
                piece.kind = before[dragged].type;
                piece.position = before[dragged].position;
                piece.angle = before[dragged].angle;
                letGoOf[dragged] = static_cast<int>(letGo.size());
                letGo.push_back(piece);
            }
            if (oriented >= 0 && t.orientIndex < 0 && oriented < static_cast<int>(before.size()) &&
                letGoOf[oriented] >= 0)
                letGo[letGoOf[oriented]].angle = before[oriented].angle;
        }
        EXPECT_EQ(t.steps.size(), t.step) << "the script did not end";
        return letGo;
    }

    test::ScreenParamsScope screen;
    std::vector<std::string> names;
    std::unique_ptr<test::TestGameApp> application;
};

TEST_F(TutorialMatchTest, TheHandLetsEachPieceGoWhereTheSolutionPlacesIt)
{
    ASSERT_GE(names.size(), 7u);
    for (int index = 1; index <= 6; ++index)
    {
        const test::ChapterLevel level{0, index, names[index]};
        SCOPED_TRACE(level.label());
        StartLevel(level);
        ASSERT_TRUE(state().tutorialState.running);
        const std::vector<LetGo> letGo = PlayScript();

        std::unique_ptr<gw::LevelLayout> plain(new gw::LevelLayout());
        std::unique_ptr<gw::LevelLayout> solved(new gw::LevelLayout());
        std::string reason;
        ASSERT_TRUE(test::readLevelFile(level.levelFile(), *plain, &reason)) << reason;
        ASSERT_TRUE(test::readLevelFile(level.solutionFile(), *solved, &reason)) << reason;
        const std::vector<int> pieces = test::placedPieces(*plain, *solved);
        ASSERT_EQ(pieces.size(), letGo.size()) << "pieces placed by the solution and carried by the hand";
        // Each piece the hand lets go is a distinct piece of the solution
        // of its kind, at its place and angle.
        std::vector<bool> matched(pieces.size(), false);
        for (const LetGo& piece : letGo)
        {
            bool found = false;
            for (size_t p = 0; p < pieces.size() && !found; ++p)
            {
                const gw::LevelLayout::ItemInfo& item = solved->itemInfos[pieces[p]];
                if (matched[p] || item.type != piece.kind || std::fabs(item.center.x - piece.position.x) > 1e-4f ||
                    std::fabs(item.center.y - piece.position.y) > 1e-4f || std::fabs(item.angle - piece.angle) > 1e-4f)
                    continue;
                matched[p] = found = true;
            }
            EXPECT_TRUE(found) << "kind " << piece.kind << " let go at (" << piece.position.x << ", "
                               << piece.position.y << ") angle " << piece.angle << " is no piece of the solution";
        }
        if (index == 6)
        {
            ASSERT_EQ(1u, letGo.size());
            EXPECT_NEAR(-0.5425f, letGo[0].angle, 1e-4f);
        }
        gw::TutorialUtils::Stop(state().tutorialState, state());
    }
}

TEST_F(TutorialMatchTest, LevelZerosScriptStartsWithAnEmptyTray)
{
    test::registerGameScene();
    ASSERT_FALSE(names.empty());
    StartLevel(test::ChapterLevel{0, 0, names[0]});
    EXPECT_EQ(0, gw::ToolboxUtils::GetItemCount(state().world.toolbox));
    ASSERT_TRUE(state().tutorialState.running);
    EXPECT_EQ(0, state().tutorialState.controlledCount);
    EXPECT_TRUE(PlayScript().empty());
}

} // namespace
