// The layout check over the game screen as a player goes through it, in
// both languages, at the 4:3 and the 16:10 screen: chapter levels in set-up
// with the tutorial hand and trays of one and of several kinds, the run,
// the pause menu, the results for each number of stars, improved and not,
// of a chapter level and of a shared level, and the friends' solution panel
// beside them, logged in and not.

#include "LayoutStates.h"

#include "Src/Sharing/SharingTestSupport.h"

#include <support/LoopbackHttpServer.h>
#include <support/ScriptedGameService.h>
#include <support/WaitUntil.h>

#include <GameScreen/Tutorial.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/GameCenter.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingPause.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/LevelCompletedView.h>
#include <UI/Views/SolutionsView.h>
#include <UI/Views/ScreenSupport.h>

#include <pf/linux/LinuxPlatform.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

UI::GameScene* GameSceneOf(test::LayoutShell& shell)
{
    return dynamic_cast<UI::GameScene*>(shell.manager()->GetScene("GameScene"));
}

UI::LevelCompletedView& GameResultsOf(test::LayoutShell& shell)
{
    return GameSceneOf(shell)->GetResultsView();
}

/**
 * What the results' solution panel talks to: a stand-in game service behind
 * Game Center, and the tests' own server as the sharing server.
 */
struct GameSharingStandIn
{
    testsupport::ScriptedGameService service;
    gw::MemoryUserDefaults defaults;
    testsupport::LoopbackHttpServer server;

    GameSharingStandIn()
    {
        gw::GameCenter::Instance()->Reset();
        SharingPause::SetMillisecondsForTests(0);
    }
    ~GameSharingStandIn()
    {
        gw::GameCenter::Instance()->SetBackend(nullptr, nullptr);
        gw::GameCenter::Instance()->Reset();
        server.Stop();
        SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
    }
};

GameSharingStandIn*& GameSharingInUse()
{
    static GameSharingStandIn* standIn = nullptr;
    return standIn;
}

/**
 * Loads a chapter's level (its index in the chapter; the first chapter
 * unless told) as the level selection does, and frames until its set-up
 * shows with the sidebars in, the tray out and the tutorial's hand (where
 * the level has one) under way; with `settle` false, only until the scene
 * is active.
 */
void GamePlayChapterLevel(test::LayoutShell& shell, int level, int chapter = 0, bool settle = true)
{
    if (shell.top() == GameSceneOf(shell) && GameSceneOf(shell))
    {
        shell.manager()->PopScene();
        shell.settle();
    }
    gw::GameState& state = shell.state();
    if (state.locationInfo.index != chapter)
    {
        gw::LocationInfoUtils::Load(state.locationInfo, chapter);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
    }
    ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, level, ""));
    for (int i = 0; i < 600 && !(GameSceneOf(shell) && shell.top() == GameSceneOf(shell) &&
                                 GameSceneOf(shell)->GetState() == UI::SCENE_STATE_ACTIVE);
         ++i)
        shell.frames(1);
    ASSERT_TRUE(GameSceneOf(shell) && shell.top() == GameSceneOf(shell)) << "level " << level << " did not load";
    // The tray slides out, the tutorial's hand comes to the tray or the play button.
    if (settle)
        shell.frames(240);
}

/** Frames until the level's title has faded in (it shows for 2.5 s from the level's start). */
void GameWaitForTheTitle(test::LayoutShell& shell)
{
    UI::OutlineLabelView& title = GameSceneOf(shell)->GetGameView().GetLevelNameLabel();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title.IsVisible() && title.GetAlpha() >= 1.0f; },
                                       [&] { shell.frames(1); }))
        << "the level's title never showed";
    // The tray is out by now (it slides out in 0.6 s, as the title fades in).
    shell.frames(30);
    ASSERT_TRUE(title.IsVisible() && title.GetAlpha() >= 1.0f) << "the title faded before the tray was out";
}

/** Frames until the tutorial's hand taps (where it shows what to touch). */
void GameWaitForTheHandsTap(test::LayoutShell& shell)
{
    const gw::TutorialState& tutorial = shell.state().tutorialState;
    for (int i = 0; i < 900 && !(tutorial.running && tutorial.handImage == 1); ++i)
        shell.frames(1);
    ASSERT_TRUE(tutorial.running && tutorial.handImage == 1) << "the tutorial's hand never taps";
    shell.frames(2);
}

/** Frames until the results show their buttons, their stars settled. */
void GameWaitForResults(test::LayoutShell& shell)
{
    UI::LevelCompletedView& results = GameResultsOf(shell);
    for (int i = 0; i < 900 && !(results.IsVisible() && !results.IsHeroAnimating() &&
                                 (results.GetMenuButton().IsVisible() || results.GetMenuWoWButton().IsVisible()));
         ++i)
        shell.frames(1);
    ASSERT_TRUE(results.IsVisible() && !results.IsHeroAnimating());
    ASSERT_TRUE(results.GetMenuButton().IsVisible() || results.GetMenuWoWButton().IsVisible());
    // The stars pop in, the solution panel slides in.
    shell.frames(120);
}

/** Shows the results of the current level for the stars, as the game scene does, and frames until they settle. */
void GameShowResults(test::LayoutShell& shell, int stars, bool improved)
{
    UI::LevelCompletedView& results = GameResultsOf(shell);
    results.Hide(true);
    shell.state().goalState.stars = stars;
    results.SetLevelImproved(improved);
    results.SetDisableShare(shell.state().locationInfo.index < 0);
    results.Show(true);
    GameWaitForResults(shell);
}

/** Game Center available through the stand-in; logged in with two friends (and the game's own), or not logged in. */
void GameCenterFor(bool loggedIn)
{
    GameSharingStandIn* standIn = GameSharingInUse();
    ASSERT_TRUE(standIn);
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    gameCenter->SetBackend(&standIn->service, &standIn->defaults);
    lang::Array<lang::String> ids, aliases;
    if (loggedIn)
    {
        ids.add("G:1");
        aliases.add("Ann");
        ids.add("G:2");
        aliases.add("Bob");
        ids.add(gw::GameCenter::PseudoFriendId);
        aliases.add(gw::GameCenter::PseudoFriendAlias);
    }
    gameCenter->SetIdentity(loggedIn ? gw::GameCenter::StateLoggedIn : gw::GameCenter::StateIdle,
                            loggedIn ? "G:me" : "", loggedIn ? "Me" : "", ids, aliases);
}

/**
 * The sharing server for the rest of the run (the settings file is read at
 * every look-up), holding the friends' three solutions of the current level.
 */
void GameServeFriendsSolutions(test::LayoutShell& shell)
{
    GameSharingStandIn* standIn = GameSharingInUse();
    ASSERT_TRUE(standIn);
    std::ofstream(pf::LinuxAppSettingsImpl::processPath(), std::ios::app)
        << gw::AppConfig::ServerSettingKey << "=" << standIn->server.Url("") << "\n";
    const gw::GameState& state = shell.state();
    const std::string address =
        DownloadOperation::SolutionListAddress(state.locationInfo.name,
                                               state.locationInfo.levels[state.levelInfo.index], 0, 3, false)
            .c_str();
    ASSERT_EQ(address.rfind(standIn->server.Url(""), 0), 0u) << address;
    std::string list = "[";
    const char* players[3] = {"G:1", "G:2", gw::GameCenter::PseudoFriendId};
    for (int i = 0; i < 3; ++i)
    {
        const std::string stem = "s" + std::to_string(i);
        list += std::string(i ? "," : "") + "{\"player_id\":\"" + players[i] + "\",\"stars\":\"" +
                std::to_string(3 - i) + "\",\"url\":\"" + standIn->server.Url("/sol/" + stem) + "\"}";
        standIn->server.SetReply("/sol/" + stem + ".plist", testsupport::HttpReply::Status(200, "solution " + stem));
        const lang::Array<unsigned char> jpeg = sharingtest::ColourJpeg(16, 16);
        standIn->server.SetReply(
            std::string("/sol/") + SharingNames::ThumbnailFileName(stem.c_str()).c_str(),
            testsupport::HttpReply::Status(200, std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())));
    }
    standIn->server.SetReply(address.substr(standIn->server.Url("").size()),
                             testsupport::HttpReply::Status(200, list + "]"));
}

const std::vector<test::LayoutState>& GameStates()
{
    static const std::vector<test::LayoutState> states = {
        // A fresh profile's first level: no tray, the hand taps the play button.
        {"level", "set-up with the tutorial hand",
         [](test::LayoutShell& shell) {
             GamePlayChapterLevel(shell, 0);
             GameWaitForTheHandsTap(shell);
         },
         {}, {}},
        {"level", "running",
         [](test::LayoutShell& shell) {
             UI::GameView& view = GameSceneOf(shell)->GetGameView();
             view.ButtonPressed(view.GetPlayButton().GetID());
             shell.frames(20);
         },
         {}, {}},
        // The ball lands on the box: the level's own completion, its first, with every star.
        {"results", "chapter level, 3 stars, improved (best)", [](test::LayoutShell& shell) { GameWaitForResults(shell); },
         {}, {}},
        {"results", "chapter level, 0 stars", [](test::LayoutShell& shell) { GameShowResults(shell, 0, false); }, {},
         {}},
        {"results", "chapter level, 1 star", [](test::LayoutShell& shell) { GameShowResults(shell, 1, false); }, {},
         {}},
        {"results", "chapter level, 2 stars, improved", [](test::LayoutShell& shell) { GameShowResults(shell, 2, true); },
         {}, {}},
        {"results", "chapter level, 3 stars, not improved",
         [](test::LayoutShell& shell) { GameShowResults(shell, 3, false); }, {}, {}},
        {"results", "solution panel, not logged in",
         [](test::LayoutShell& shell) {
             GameCenterFor(false);
             GameShowResults(shell, 2, false);
         },
         {}, {}},
        // The login from the results fails: its dialog covers the results.
        {"results", "solution panel, the login failed",
         [](test::LayoutShell& shell) {
             UI::LevelCompletedView& results = GameResultsOf(shell);
             results.ButtonPressed(results.GetLoginButton().GetID());
             GameSharingInUse()->service.completeAuth(true, 3);
             shell.settle();
             ASSERT_TRUE(results.GetLoginErrorDialog().IsVisible());
         },
         {}, {}},
        {"results", "solution panel, the login failed, dialog closed",
         [](test::LayoutShell& shell) {
             UI::MessageDialog& dialog = GameResultsOf(shell).GetLoginErrorDialog();
             dialog.ButtonPressed(dialog.GetConfirmButton().GetID());
             shell.settle();
             ASSERT_FALSE(dialog.IsVisible());
         },
         {}, {}},
        // Logged in with no sharing server set: a press on the share button says why nothing is sent.
        {"results", "share pressed with no sharing server set, why",
         [](test::LayoutShell& shell) {
             GameCenterFor(true);
             GameShowResults(shell, 3, true);
             UI::LevelCompletedView& results = GameResultsOf(shell);
             ASSERT_TRUE(results.GetShareButton().IsVisible());
             results.ButtonPressed(results.GetShareButton().GetID());
             shell.settle();
             ASSERT_STREQ("RESULTS_SHARING_NO_SERVER", results.GetShareLabel().GetTextKey().c_str());
         },
         {}, {}},
        // Logged in without automatic sharing: the share button beside the best mark.
        {"results", "solution panel with friends' solutions, share button, best",
         [](test::LayoutShell& shell) {
             GameCenterFor(true);
             GameServeFriendsSolutions(shell);
             shell.state().settings.autosubmitSolutions = false;
             GameShowResults(shell, 3, true);
             UI::LevelCompletedView& results = GameResultsOf(shell);
             ASSERT_TRUE(testsupport::WaitUntil(
                 [&] {
                     for (int i = 0; i < 3; ++i)
                         if (results.GetSolutionTile(i).GetType() != UI::LevelSelectorButton::TYPE_SMALL_SOLUTION)
                             return false;
                     return true;
                 },
                 [&] { shell.frames(1); }))
                 << "the friends' solutions never arrived";
             shell.frames(10);
         },
         {}, {}},
        // The friends' solutions cannot be fetched: the panel says so in the tiles' place.
        {"results", "solution panel, the friends' solutions cannot be fetched",
         [](test::LayoutShell& shell) {
             GameSharingStandIn* standIn = GameSharingInUse();
             ASSERT_TRUE(standIn);
             const gw::GameState& state = shell.state();
             const std::string address =
                 DownloadOperation::SolutionListAddress(state.locationInfo.name,
                                                        state.locationInfo.levels[state.levelInfo.index], 0, 3, false)
                     .c_str();
             standIn->server.SetReply(address.substr(standIn->server.Url("").size()),
                                      testsupport::HttpReply::Status(500));
             GameShowResults(shell, 2, false);
             UI::LevelCompletedView& results = GameResultsOf(shell);
             ASSERT_TRUE(testsupport::WaitUntil([&] { return results.GetSolutionsOfflineLabel().IsVisible(); },
                                                [&] { shell.frames(1); }))
                 << "the panel never said why it is empty";
             shell.frames(10);
         },
         {}, {}},
        // The last level of a block with the next block still locked: a press
        // on the greyed forward button says why.
        {"results", "the next level locked, why",
         [](test::LayoutShell& shell) {
             gw::LocationState& chapter = shell.state().locationState;
             for (int i = 0; i < 4; ++i)
                 chapter.levels[i].status = 2;
             chapter.levels[4].status = 1;
             chapter.currentLevel = 3;
             GameShowResults(shell, 1, false);
             UI::LevelCompletedView& results = GameResultsOf(shell);
             results.ButtonPressed(results.GetForwardButton().GetID());
             shell.settle();
             ASSERT_TRUE(results.GetLockedDialog().IsVisible());
         },
         {}, {}},
        {"results", "the next level locked, dialog closed",
         [](test::LayoutShell& shell) {
             UI::MessageDialog& dialog = GameResultsOf(shell).GetLockedDialog();
             dialog.ButtonPressed(dialog.GetConfirmButton().GetID());
             shell.settle();
             ASSERT_FALSE(dialog.IsVisible());
         },
         {}, {}},
        {"results", "shared level, 2 stars",
         [](test::LayoutShell& shell) {
             shell.state().locationInfo.index = -1;
             GameShowResults(shell, 2, true);
         },
         {}, {}},
        // Trays: one piece of one kind (with the hand fetching it), two of a kind, two kinds.
        {"level", "set-up, one piece in the tray, the hand taking it",
         [](test::LayoutShell& shell) {
             GamePlayChapterLevel(shell, 1);
             GameWaitForTheHandsTap(shell);
         },
         {}, {}},
        {"level", "set-up, two of a kind in the tray", [](test::LayoutShell& shell) { GamePlayChapterLevel(shell, 3); },
         {}, {}},
        {"level", "set-up, two kinds in the tray", [](test::LayoutShell& shell) { GamePlayChapterLevel(shell, 16); }, {},
         {}},
        // The title at the level's start, in the floor band beside the tray
        // (the longest title in German, with a tray of two kinds).
        {"level", "set-up, the level's title at its start",
         [](test::LayoutShell& shell) {
             GamePlayChapterLevel(shell, 16, 0, false);
             GameWaitForTheTitle(shell);
         },
         {}, {}},
        // A height goal: its marker stands on the line inside the stage.
        {"level", "set-up, a height goal's marker", [](test::LayoutShell& shell) { GamePlayChapterLevel(shell, 15); },
         {}, {}},
        // A level whose controller, stars and pieces reach the stage's right edge.
        // The level measures take the screen's controls over the stage to be
        // the closed pause tab (110 x 130 at the top left) and nothing else:
        // the play button and its plinth stay below the floor line.
        {"level", "set-up, the controller at the stage's right edge",
         [](test::LayoutShell& shell) {
             GamePlayChapterLevel(shell, 11, 3);
             UI::GameView& view = GameSceneOf(shell)->GetGameView();
             const float floorLine = 638.0f / gw::GameParams::WorldScaleWithFloor;
             const UIRect plinth = view.GetSidebarRight().GetFrame();
             const UIRect play = view.GetPlayButton().GetFrame();
             EXPECT_GE(plinth.y, floorLine - 1.0f) << plinth.y;
             EXPECT_GE(play.y, floorLine - 1.0f) << play.y;
             EXPECT_GE(plinth.x + plinth.width, gw::GameParams::NativeScreenWidth - 1.0f);
             const UIRect tab = view.GetButtonArea().GetFrame();
             EXPECT_LE(tab.x + tab.width, 110.5f) << tab.x << " + " << tab.width;
             EXPECT_LE(tab.y + tab.height, 130.5f) << tab.y << " + " << tab.height;
         },
         {}, {}},
        {"level", "pause menu",
         [](test::LayoutShell& shell) {
             UI::GameView& view = GameSceneOf(shell)->GetGameView();
             view.ButtonPressed(view.GetPauseButton().GetID());
             shell.settle();
             ASSERT_EQ(view.GetPauseMenuState(), 0);
         },
         {}, {}},
        // The solutions page of a level whose lists the server does not
        // have: it says that they could not be fetched.
        {"level", "solutions page, the lists cannot be fetched",
         [](test::LayoutShell& shell) {
             UI::GameView& view = GameSceneOf(shell)->GetGameView();
             view.ButtonPressed(view.GetSolutionsButton().GetID());
             UI::SolutionsView& solutions = GameSceneOf(shell)->GetSolutionsView();
             ASSERT_TRUE(testsupport::WaitUntil([&] { return solutions.GetEmptyLabel().IsVisible(); },
                                                [&] { shell.frames(1); }))
                 << "the lists never answered";
             shell.settle();
         },
         {},
         // The page over the game: what it covers is not looked at.
         [](test::LayoutShell& shell) -> UI::View* { return &GameSceneOf(shell)->GetSolutionsView(); }},
    };
    return states;
}

/** Checks the states with the sharing stand-ins in place, and none after. */
void CheckTheGame(const std::string& language, int width, int height)
{
    GameSharingStandIn standIn;
    GameSharingInUse() = &standIn;
    test::CheckLayoutStates("game", GameStates(), language, width, height);
    GameSharingInUse() = nullptr;
}

template <class Run>
class LayoutOfTheGame : public ::testing::Test
{
};

TYPED_TEST_SUITE(LayoutOfTheGame, test::LayoutRuns, test::LayoutRunNames);

TYPED_TEST(LayoutOfTheGame, EveryStateFits)
{
    CheckTheGame(TypeParam::language(), TypeParam::width, TypeParam::height);
}

} // namespace
