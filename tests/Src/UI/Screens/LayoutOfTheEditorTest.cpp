// The layout check over the level editor and the level lists around it as a
// player reaches them, in both languages, at the 4:3 and the 16:10 screen:
// the own levels with their legal text on a fresh profile, the editor
// building, test-running, choosing its tray and sharing, the own levels
// with levels made, the downloaded and the featured levels empty and full,
// and the solutions view of a chapter level, logged out and with solutions.
// The lists come from the folders of application data; the solutions from
// the tests' own server on 127.0.0.1.

#include "LayoutStates.h"

#include <GameScreen/GameScreenController.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/GameCenter.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingPause.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/WorldState.h>
#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/FeaturedLevelsScene.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/MyWidgetronsScene.h>
#include <UI/Scenes/SandboxScene.h>
#include <UI/Scenes/ZorizOvIrozezorirScene.h>
#include <UI/Views/ChapterSelectionView.h>
#include <UI/Views/FeaturedLevelsView.h>
#include <UI/Views/LevelSharingView.h>
#include <UI/Views/MyWidgetronsView.h>
#include <UI/Views/SandboxView.h>
#include <UI/Views/SolutionsView.h>
#include <UI/Views/ZorizOvIrozezorirView.h>

#include <io/AppData.h>

#include <support/LoopbackHttpServer.h>
#include <support/ScriptedGameService.h>
#include <support/WaitUntil.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

/** Frames until the named scene is on top and active (at most ten seconds of frames). */
void EditorFamilyReachScene(test::LayoutShell& shell, const char* name)
{
    for (int i = 0; i < 600; ++i)
    {
        UI::Scene* top = shell.top();
        if (top && top->GetName() == name && top->GetState() == UI::SCENE_STATE_ACTIVE &&
            !shell.manager()->IsTransitionRunning())
            break;
        shell.frames(1);
    }
    UI::Scene* top = shell.top();
    ASSERT_TRUE(top && top->GetName() == name) << name;
    ASSERT_EQ(top->GetState(), UI::SCENE_STATE_ACTIVE) << name;
    shell.settle();
}

UI::ChapterSelectionView& EditorFamilyBooks(test::LayoutShell& shell)
{
    return dynamic_cast<UI::ChapterSelectionScene*>(shell.manager()->GetScene("ChapterSelectionScene"))->GetView();
}

UI::MyWidgetronsView& EditorFamilyOwnLevels(test::LayoutShell& shell)
{
    return dynamic_cast<UI::MyWidgetronsScene*>(shell.manager()->GetScene("MyWidgetronsScene"))->GetView();
}

UI::SandboxScene& EditorFamilyEditor(test::LayoutShell& shell)
{
    return *dynamic_cast<UI::SandboxScene*>(shell.manager()->GetScene("SandboxScene"));
}

UI::ZorizOvIrozezorirView& EditorFamilyDownloaded(test::LayoutShell& shell)
{
    return dynamic_cast<UI::ZorizOvIrozezorirScene*>(shell.manager()->GetScene("ZorizOvIrozezorirScene"))->GetView();
}

UI::FeaturedLevelsView& EditorFamilyFeatured(test::LayoutShell& shell)
{
    return dynamic_cast<UI::FeaturedLevelsScene*>(shell.manager()->GetScene("FeaturedLevelsScene"))->GetView();
}

/**
 * Frames until the featured pack the screen asked for on opening has come
 * or failed and its notice reached the screen: the check's frames must not
 * see the indicator stop or the failure's dialog come between them.
 */
void EditorFamilyPackEnded(test::LayoutShell& shell)
{
    ASSERT_TRUE(testsupport::WaitUntil(
        [] { return SharingManager::Instance()->RunningOperationCount(SharingManager::DownloadDelegates) == 0; },
        [&] { shell.frames(1); }));
    shell.frames(2);
    ASSERT_FALSE(EditorFamilyFeatured(shell).GetDownloadIndicator().IsVisible());
}

GameScreenController& EditorFamilyController(test::LayoutShell& shell)
{
    return *shell.app().getGameScreenController();
}

/** The chapter selection on top of the main menu, the books of the three lists open as for a seasoned player. */
void EditorFamilyToBooks(test::LayoutShell& shell)
{
    gw::GameProgress& progress = shell.state().progress;
    progress.ownLevels.unlocked = true;
    progress.downloadedLevels.unlocked = true;
    progress.featuredLevels.unlocked = true;
    shell.manager()->SetRootScene("MainMenuScene");
    shell.settle();
    shell.manager()->PushScene("ChapterSelectionScene");
    EditorFamilyReachScene(shell, "ChapterSelectionScene");
}

/** A book of the chapter selection pressed: its list comes on top. */
void EditorFamilyOpenBook(test::LayoutShell& shell, int book, const char* scene)
{
    UI::ChapterSelectionView& books = EditorFamilyBooks(shell);
    ASSERT_TRUE(books.IsBookOpen(book)) << book;
    books.ButtonPressed(books.GetBook(book).GetID());
    EditorFamilyReachScene(shell, scene);
}

/** The list on top closed by its back button: the chapter selection again. */
void EditorFamilyBackToBooks(test::LayoutShell& shell)
{
    shell.manager()->PopScene();
    EditorFamilyReachScene(shell, "ChapterSelectionScene");
}

/** The visible tiles of a list, for the check that each shows its own picture. */
template <class Tiles>
std::vector<UI::View*> EditorFamilyShownTiles(int count, Tiles tile)
{
    std::vector<UI::View*> shown;
    for (int i = 0; i < count; ++i)
    {
        UI::LevelSelectorButton& t = tile(i);
        if (t.IsVisible() && t.GetType() != UI::LevelSelectorButton::TYPE_EMPTY)
            shown.push_back(&t);
    }
    return shown;
}

std::vector<UI::View*> EditorFamilyOwnTiles(test::LayoutShell& shell)
{
    UI::MyWidgetronsView& view = EditorFamilyOwnLevels(shell);
    // The first page: the tiles the player sees.
    return EditorFamilyShownTiles(8, [&](int i) -> UI::LevelSelectorButton& { return view.GetTile(i); });
}

/** The names of the bundle's classroom levels that the lists below copy, and the titles their makers gave them. */
const char* const EditorFamilyLevelNames[] = {"Drop", "Across", "Back", "Basket", "Boxes", "Bucket", "Chimney", "Down"};
const char* const EditorFamilyLevelTitles[] = {"Ball drop",   "Over the gap", "Way back",  "Hoop shot",
                                               "Box tower",   "Bucket list",  "Up the flue", "Going down"};

/**
 * A classroom level of the bundle made an own level named name with the
 * player's title, completed before (ready to share), on the own list.
 */
void EditorFamilyAddOwnLevel(const std::string& bundleLevel, const std::string& name, const std::string& title)
{
    fs::create_directories(io::AppData::getFullPath(gw::AppConfig::SandboxDir).c_str());
    std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout);
    ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(
        gw::SerializationUtils::AllocPathFromBundle(("Levels/00_Classroom/" + bundleLevel + ".plist").c_str()), *layout, 0,
        true));
    layout->tested = true;
    std::snprintf(layout->title, sizeof layout->title, "%s", title.c_str());
    gw::LevelLayoutUtils::SavePlist(gw::SerializationUtils::AllocSandboxFilePath((name + ".plist").c_str()), *layout);
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::SandboxDir);
    ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(*list, name.c_str()));
    gw::LocationInfoUtils::Save(*list, gw::AppConfig::SandboxDir);
}

/**
 * count levels of the bundle's classroom, titled as players title them,
 * stored in a list folder of application data (downloaded or featured),
 * with their thumbnails as the sharing manager stores them, and their list.
 */
void EditorFamilyStoreLevels(const char* folder, int count)
{
    const fs::path bundle(ZO_BUNDLE_DIR);
    const fs::path to(io::AppData::getFullPath(folder).c_str());
    fs::create_directories(to);
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    std::snprintf(list->name, sizeof list->name, "%s", "h1");
    for (int i = 0; i < count; ++i)
    {
        const std::string name = EditorFamilyLevelNames[i];
        std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout);
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(
            gw::SerializationUtils::AllocPathFromBundle(("Levels/00_Classroom/" + name + ".plist").c_str()), *layout, i,
            true));
        std::snprintf(layout->title, sizeof layout->title, "%s", EditorFamilyLevelTitles[i]);
        gw::LevelLayoutUtils::SavePlist(gw::SerializationUtils::AllocPathFromDocs(folder, (name + ".plist").c_str()),
                                        *layout);
        fs::copy_file(bundle / "LevelThumbnails_175" / (name + "_175.jpg"),
                      to / SharingNames::ThumbnailFileName(name.c_str()).c_str(), fs::copy_options::overwrite_existing);
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(*list, name.c_str()));
    }
    gw::LocationInfoUtils::Save(*list, folder);
}

/**
 * The sharing server and the game service of the solutions view: a loopback
 * server and a scripted service, for the whole program (a later family's
 * boot finds Game Center logged out again, EditorFamilyLogOut).
 */
struct EditorFamilySharing
{
    testsupport::LoopbackHttpServer server;
    testsupport::ScriptedGameService service;
    gw::MemoryUserDefaults defaults;
};

EditorFamilySharing& EditorFamilyServices()
{
    static EditorFamilySharing sharing;
    return sharing;
}

/** Game Center as the test found it: no service, nobody logged in; the sharing pause its own. */
void EditorFamilyLogOut()
{
    gw::GameCenter::Instance()->SetBackend(nullptr, nullptr);
    gw::GameCenter::Instance()->Reset();
    SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
}

/**
 * The player logged in to Game Center with friends, the loopback server as
 * the sharing server, and on it the current level's solution lists: five
 * friends' solutions and two of the player's own, each with its file and a
 * thumbnail (a screenshot of a solved classroom level).
 */
void EditorFamilyServeSolutions(test::LayoutShell& shell)
{
    EditorFamilySharing& sharing = EditorFamilyServices();
    SharingPause::SetMillisecondsForTests(0);
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    gameCenter->Reset();
    gameCenter->SetBackend(&sharing.service, &sharing.defaults);
    const char* const aliases[] = {"Mia", "Jonas", "Lea", "Ben", "Emma"};
    lang::Array<lang::String> ids;
    lang::Array<lang::String> names;
    for (int i = 0; i < 5; ++i)
    {
        ids.add(("F" + std::to_string(i)).c_str());
        names.add(aliases[i]);
    }
    ids.add(gw::GameCenter::PseudoFriendId);
    names.add(gw::GameCenter::PseudoFriendAlias);
    gameCenter->SetIdentity(gw::GameCenter::StateLoggedIn, "G:me", "Me", ids, names);
    // The settings file lies beside the application data; it is read again at every request.
    fs::path root(io::AppData::getFullPath("").c_str());
    if (root.filename().empty())
        root = root.parent_path();
    std::ofstream(root.parent_path() / "defaults", std::ios::app)
        << gw::AppConfig::ServerSettingKey << "=" << sharing.server.Url("") << "\n";

    std::ifstream thumb(fs::path(ZO_BUNDLE_DIR) / "LevelThumbnails_175" / "Drop_175.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(thumb)), std::istreambuf_iterator<char>());
    const gw::GameState& state = shell.state();
    for (const bool own : {false, true})
    {
        const std::string address = DownloadOperation::SolutionListAddress(
                                        state.locationInfo.name, state.locationInfo.levels[state.levelInfo.index], 0,
                                        UI::SolutionsView::RowTiles, own)
                                        .c_str();
        std::string body = "[";
        for (int i = 0; i < (own ? 2 : 5); ++i)
        {
            const std::string stem = (own ? "own" : "friend") + std::to_string(i);
            const std::string player = own ? "G:me" : "F" + std::to_string(i);
            body += std::string(body.size() > 1 ? "," : "") + "{\"player_id\":\"" + player + "\",\"stars\":\"" +
                    std::to_string(1 + (i + 2) % 3) + "\",\"url\":\"" + sharing.server.Url("/sol/" + stem) + "\"}";
            sharing.server.SetReply("/sol/" + stem + ".plist", testsupport::HttpReply::Status(200, "solution " + stem));
            sharing.server.SetReply("/sol/" + std::string(SharingNames::ThumbnailFileName(stem.c_str()).c_str()),
                                    testsupport::HttpReply::Status(200, jpeg));
        }
        sharing.server.SetReply(address.substr(sharing.server.Url("").size()),
                                testsupport::HttpReply::Status(200, body + "]"));
    }
}

/** The shown tiles of the solutions view's rows, each showing its own picture. */
std::vector<UI::View*> EditorFamilySolutionTiles(test::LayoutShell& shell)
{
    UI::SolutionsView& view = dynamic_cast<UI::GameScene*>(shell.top())->GetSolutionsView();
    std::vector<UI::View*> shown = EditorFamilyShownTiles(
        UI::SolutionsView::RowTiles, [&](int i) -> UI::LevelSelectorButton& { return view.GetOwnTile(i); });
    const std::vector<UI::View*> friends = EditorFamilyShownTiles(
        UI::SolutionsView::RowTiles, [&](int i) -> UI::LevelSelectorButton& { return view.GetFriendTile(i); });
    shown.insert(shown.end(), friends.begin(), friends.end());
    return shown;
}

/** The editor's button pressed, as a touch on it does. */
void EditorFamilyPress(test::LayoutShell& shell, UI::Button& button)
{
    EditorFamilyEditor(shell).GetSandboxView().ButtonPressed(button.GetID());
    shell.settle();
}

/** The states in the order a player meets them, each reached from the state before. */
const std::vector<test::LayoutState>& EditorFamilyStates()
{
    static const std::vector<test::LayoutState> states = {
        {"own levels", "legal text on a fresh profile",
         [](test::LayoutShell& shell) {
             EditorFamilyToBooks(shell);
             shell.state().settings.profiles[shell.state().settings.activeProfile].legalMyLevelsShown = false;
             EditorFamilyOpenBook(shell, UI::ChapterSelectionView::OwnLevelsBook, "MyWidgetronsScene");
             ASSERT_TRUE(EditorFamilyOwnLevels(shell).GetLegalDialog().IsVisible());
         },
         {}, {}},
        {"own levels", "no levels yet",
         [](test::LayoutShell& shell) {
             UI::MyWidgetronsView& view = EditorFamilyOwnLevels(shell);
             view.MessageConfirmed(view.GetLegalDialog().GetID());
             shell.settle();
             ASSERT_FALSE(view.GetLegalDialog().IsVisible());
         },
         EditorFamilyOwnTiles, {}},
        {"editor", "a new level, building",
         [](test::LayoutShell& shell) {
             UI::MyWidgetronsView& view = EditorFamilyOwnLevels(shell);
             view.ButtonPressed(view.GetAddButton().GetID());
             EditorFamilyReachScene(shell, "SandboxScene");
         },
         {}, {}},
        {"editor", "another background",
         [](test::LayoutShell& shell) {
             EditorFamilyPress(shell, EditorFamilyEditor(shell).GetSandboxView().GetBackgroundButton());
         },
         {}, {}},
        {"editor", "test run",
         [](test::LayoutShell& shell) {
             EditorFamilyPress(shell, EditorFamilyEditor(shell).GetSandboxView().GetPlayButton());
         },
         {}, {}},
        // Stopped short of three stars: the hint says what a run must take.
        {"editor", "a test run stopped unsolved",
         [](test::LayoutShell& shell) {
             UI::SandboxView& view = EditorFamilyEditor(shell).GetSandboxView();
             EditorFamilyPress(shell, view.GetPlayButton());
             ASSERT_TRUE(view.GetInstructions().IsVisible());
             ASSERT_STREQ(view.GetInstructions().GetTextKey().c_str(), "EDITOR_TEXT_COMPLETE_DESIGN");
         },
         {}, {}},
        {"own levels", "a level made",
         [](test::LayoutShell& shell) {
             UI::SandboxView& view = EditorFamilyEditor(shell).GetSandboxView();
             view.ButtonPressed(view.GetBackButton().GetID());
             EditorFamilyReachScene(shell, "MyWidgetronsScene");
         },
         EditorFamilyOwnTiles, {}},
        {"editor", "a level ready to share, many kinds of pieces",
         [](test::LayoutShell& shell) {
             // A player further on: the editor's tray offers every kind met so far.
             for (gw::ItemType::Enum kind :
                  {gw::ItemType::Shelf, gw::ItemType::TennisBall, gw::ItemType::SoccerBall, gw::ItemType::Book,
                   gw::ItemType::MediumBox, gw::ItemType::SmallBox, gw::ItemType::Basket, gw::ItemType::Balloon,
                   gw::ItemType::Scissors, gw::ItemType::Rope, gw::ItemType::Bucket, gw::ItemType::Spring})
                 shell.state().progress.items[kind].unlocked = true;
             EditorFamilyAddOwnLevel("Drop", "own1", "Ball drop");
             if (::testing::Test::HasFatalFailure())
                 return;
             UI::MyWidgetronsView& view = EditorFamilyOwnLevels(shell);
             view.Refresh();
             ASSERT_EQ(view.GetTile(1).GetType(), UI::LevelSelectorButton::TYPE_OWN_LEVEL);
             view.ButtonPressed(view.GetTile(1).GetID());
             EditorFamilyReachScene(shell, "SandboxScene");
             ASSERT_TRUE(EditorFamilyController(shell).isShareAllowed());
         },
         {}, {}},
        {"editor", "tray choice, the tray empty",
         [](test::LayoutShell& shell) {
             EditorFamilyPress(shell, EditorFamilyEditor(shell).GetSandboxView().GetReadyButton());
             ASSERT_EQ(EditorFamilyController(shell).getMode(), GameMode::TrayChoice);
         },
         {}, {}},
        {"editor", "tray choice, a piece in the tray",
         [](test::LayoutShell& shell) {
             const gw::WorldState& world = shell.state().world;
             gw::Handle piece;
             for (int i = 0; i < world.objects.count && piece.value == 0; ++i)
             {
                 const gw::Handle h = world.objects.objects[i].itemHandle;
                 if (h.Type() != gw::ItemType::Star && h.Type() != gw::ItemType::WorldBound)
                     piece = h;
             }
             ASSERT_NE(piece.value, 0u);
             gw::ActionQueue queue;
             gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::SelectItem, piece));
             gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::ReturnToTray, piece));
             EditorFamilyController(shell).processActions(queue);
             for (int i = 0; i < 300 && EditorFamilyController(shell).isAddingOrRemovingItems(); ++i)
                 shell.frames(1);
             shell.settle();
             ASSERT_GE(EditorFamilyController(shell).getNumItemsInToolbox(), 1);
         },
         {}, {}},
        {"editor", "sharing dialog",
         [](test::LayoutShell& shell) {
             EditorFamilyPress(shell, EditorFamilyEditor(shell).GetSandboxView().GetReadyButton());
             ASSERT_TRUE(EditorFamilyEditor(shell).IsSharing());
         },
         {}, {}},
        {"own levels", "two levels made",
         [](test::LayoutShell& shell) {
             UI::SandboxScene& editor = EditorFamilyEditor(shell);
             editor.GetSharingView().ButtonPressed(editor.GetSharingView().GetBackButton().GetID());
             shell.settle();
             EditorFamilyPress(shell, editor.GetSandboxView().GetBackButton());
             editor.GetSandboxView().ButtonPressed(editor.GetSandboxView().GetBackButton().GetID());
             EditorFamilyReachScene(shell, "MyWidgetronsScene");
         },
         EditorFamilyOwnTiles, {}},
        {"downloaded levels", "none",
         [](test::LayoutShell& shell) {
             EditorFamilyBackToBooks(shell);
             EditorFamilyOpenBook(shell, UI::ChapterSelectionView::DownloadedBook, "ZorizOvIrozezorirScene");
         },
         {}, {}},
        {"downloaded levels", "a page of levels",
         [](test::LayoutShell& shell) {
             EditorFamilyBackToBooks(shell);
             EditorFamilyStoreLevels(gw::AppConfig::DownloadedDir, 6);
             EditorFamilyOpenBook(shell, UI::ChapterSelectionView::DownloadedBook, "ZorizOvIrozezorirScene");
         },
         [](test::LayoutShell& shell) {
             UI::ZorizOvIrozezorirView& view = EditorFamilyDownloaded(shell);
             return EditorFamilyShownTiles(8, [&](int i) -> UI::LevelSelectorButton& { return view.GetTile(i); });
         },
         {}},
        // No sharing server is set: the pack fails at once, and the failure says so.
        {"featured levels", "no pack, the download failed",
         [](test::LayoutShell& shell) {
             EditorFamilyBackToBooks(shell);
             EditorFamilyOpenBook(shell, UI::ChapterSelectionView::FeaturedBook, "FeaturedLevelsScene");
             EditorFamilyPackEnded(shell);
             ASSERT_TRUE(EditorFamilyFeatured(shell).GetDownloadFailedDialog().IsVisible());
         },
         {}, {}},
        {"featured levels", "a pack",
         [](test::LayoutShell& shell) {
             EditorFamilyBackToBooks(shell);
             EditorFamilyStoreLevels(gw::AppConfig::FeaturedDir, 8);
             EditorFamilyOpenBook(shell, UI::ChapterSelectionView::FeaturedBook, "FeaturedLevelsScene");
             EditorFamilyPackEnded(shell);
         },
         [](test::LayoutShell& shell) {
             UI::FeaturedLevelsView& view = EditorFamilyFeatured(shell);
             return EditorFamilyShownTiles(8, [&](int i) -> UI::LevelSelectorButton& { return view.GetTile(i); });
         },
         {}},
        {"solutions view", "a chapter level, not logged in",
         [](test::LayoutShell& shell) {
             EditorFamilyBackToBooks(shell);
             // As a tile of the level selection starts a chapter level.
             gw::GameState& state = shell.state();
             gw::LocationInfoUtils::Load(state.locationInfo, 0);
             gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
             shell.manager()->PushScene("LevelLoadingScene");
             dynamic_cast<UI::LevelLoadingScene*>(shell.manager()->GetScene("LevelLoadingScene"))
                 ->SetLoadingLocation(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "");
             EditorFamilyReachScene(shell, "GameScene");
             shell.top()->ShowView("SolutionsView", true);
             shell.settle();
             ASSERT_TRUE(dynamic_cast<UI::GameScene*>(shell.top())->GetSolutionsView().IsVisible());
         },
         {},
         // The page covers the game screen: what lies under it is the game's own family.
         [](test::LayoutShell& shell) -> UI::View* {
             return &dynamic_cast<UI::GameScene*>(shell.top())->GetSolutionsView();
         }},
        {"solutions view", "the player's and the friends' solutions",
         [](test::LayoutShell& shell) {
             EditorFamilyServeSolutions(shell);
             UI::SolutionsView& view = dynamic_cast<UI::GameScene*>(shell.top())->GetSolutionsView();
             // As when the player logs in from the page: the rows are asked for.
             view.GameCenterLoginSuccessful();
             auto solutions = [&view](bool own, int count) {
                 int n = 0;
                 for (int i = 0; i < UI::SolutionsView::RowTiles; ++i)
                 {
                     UI::LevelSelectorButton& tile = own ? view.GetOwnTile(i) : view.GetFriendTile(i);
                     n += tile.IsVisible() && tile.GetType() == UI::LevelSelectorButton::TYPE_SOLUTION;
                 }
                 return n == count;
             };
             ASSERT_TRUE(testsupport::WaitUntil([&] { return solutions(true, 2) && solutions(false, 5); },
                                                [&] { shell.frames(1); }));
             shell.settle();
         },
         EditorFamilySolutionTiles,
         [](test::LayoutShell& shell) -> UI::View* {
             return &dynamic_cast<UI::GameScene*>(shell.top())->GetSolutionsView();
         }},
    };
    return states;
}

template <class Run>
class LayoutOfTheEditor : public ::testing::Test
{
};

TYPED_TEST_SUITE(LayoutOfTheEditor, test::LayoutRuns, test::LayoutRunNames);

TYPED_TEST(LayoutOfTheEditor, EveryStateFits)
{
    test::CheckLayoutStates("editor", EditorFamilyStates(), TypeParam::language(), TypeParam::width, TypeParam::height);
    EditorFamilyLogOut();
}

} // namespace
