// The own-levels screen on the headless game: tiles and pages, the add tile,
// trash mode, dropped entries, the storage limit and the legal text.

#include "LevelListShell.h"

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Scenes/MyWidgetronsScene.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/ThumbnailUtils.h>

#include <UI/WDResourceProxy.h>

#include <img/ImageWriter.h>
#include <io/AppData.h>
#include <io/ByteArrayOutputStream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

using UI::LevelSelectorButton;
using UI::MyWidgetronsView;
namespace fs = std::filesystem;

// Each test gets its own LevelListShell and looks the own-levels scene up by name once; later
// checks compare that pointer with the active scene and with the top of the scene stack.
class MyWidgetrons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell.reset(new test::LevelListShell({4, 0, 0, 0}));
        // A fatal failure in SetUp keeps gtest from running the test body, so every test may
        // assume a working shell and a non-null scene.
        ASSERT_TRUE(shell->ok());
        scene = dynamic_cast<UI::MyWidgetronsScene*>(shell->manager()->GetScene("MyWidgetronsScene"));
        ASSERT_NE(scene, nullptr);
        // The sandbox must exist before the helpers write level files, because an std::ofstream on
        // a missing folder fails without throwing and would leave nothing on disk.
        fs::create_directories(Sandbox());
        // The legal text is confirmed unless a test says otherwise.
        shell->state().settings.profiles[shell->state().settings.activeProfile].legalMyLevelsShown = true;
    }
    void TearDown() override
    {
        // The trash deletes files in the background, so the wait comes while the shell and its
        // app-data folder still exist, and only then is the shell released.
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        shell.reset();
    }

    std::string Sandbox() const { return shell->appData() + "/" + gw::AppConfig::SandboxDir; }
    // A level's thumbnail is named after the level, an underscore, the level-thumbnail size and
    // ".jpg"; the trash tests expect this file to go with the level.
    std::string Thumb(const std::string& name) const
    {
        return Sandbox() + "/" + name + "_" + std::to_string(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail)) +
               ".jpg";
    }

    static void WriteEnciphered(const std::string& path, Containers::DataDictionary& d)
    {
        // Level files and the list pass through the shell's enciphering so the game reads them as
        // its own; plain text, as in the damaged-list test, cannot be read as a list.
        std::ofstream(path, std::ios::binary) << test::LevelListShell::enciphered(d);
    }

    /** Own levels "own<i>" titled "Level <i>", each with a solution and a thumbnail file, and the list of them. */
    void Levels(int count, const std::vector<int>& withoutFile = {})
    {
        // The list holds a name and a "levels" array whose keys are "0", "1", …; for example,
        // Levels(4, {1, 3}) lists own0 to own3 but writes files only for own0 and own2.
        Containers::DataDictionary list;
        list.AddValueString("name", "MYWIDGETRONS");
        Containers::DataDictionary* levels = new Containers::DataDictionary;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "own" + std::to_string(i);
            levels->AddValueString(std::to_string(i).c_str(), name.c_str());
            // An index in withoutFile stays in the list but gets no files, which is how the
            // dropped-entry test builds a list that names missing levels.
            if (std::find(withoutFile.begin(), withoutFile.end(), i) != withoutFile.end())
                continue;
            Containers::DataDictionary level;
            level.AddValueString("title", ("Level " + std::to_string(i)).c_str());
            WriteEnciphered(Sandbox() + "/" + name + ".plist", level);
            // The solution and thumbnail hold a single letter, enough for checks that they exist
            // or are deleted; the thumbnail is no readable picture, so such a tile falls back to
            // the default thumbnail.
            std::ofstream(Sandbox() + "/" + name + "_solution.plist") << "s";
            std::ofstream(Thumb(name)) << "j";
        }
        list.AddValueArray("levels", levels);
        WriteEnciphered(Sandbox() + "/0_Location.plist", list);
    }

    MyWidgetronsView& Enter()
    {
        // Each Enter pushes the scene anew and settles it, so the view has read the files on disk;
        // a test that enters more than once must pop the scene in between.
        shell->manager()->PushScene("MyWidgetronsScene");
        shell->settle();
        return scene->GetView();
    }

    std::string Title(int tile) { return scene->GetView().GetTile(tile).GetNameLabel().GetText().c_str(); }

    /** A finger on the centre of a view. */
    void Tap(const UI::View& view)
    {
        // The tap goes through the shell's input at the view's centre on screen, unlike the tests
        // that call ButtonPressed on the view directly.
        const UIPoint at = test::LevelListShell::centreOf(view);
        shell->tap(at.x, at.y);
    }

    int Lines(const std::string& text) { return shell->analyticsLines(text); }

    std::unique_ptr<test::LevelListShell> shell;
    UI::MyWidgetronsScene* scene = nullptr;
};

TEST_F(MyWidgetrons, AddTileAndPagesFollowTheLevelCount)
{
    // The rows fix the page count at its edges: an empty list still has one page, 8 levels need a
    // second, and 96 levels take no more pages than 95.
    const struct
    {
        int count;
        int pages;
    } rows[] = {{0, 1}, {8, 2}, {95, 12}, {96, 12}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.count);
        Levels(r.count);
        MyWidgetronsView& view = Enter();
        EXPECT_EQ(r.pages, view.GetPageDots().GetPageCount());
        for (int i = 0; i < MyWidgetronsView::TileCount; ++i)
        {
            const LevelSelectorButton& tile = view.GetTile(i);
            // Tiles below the count hold levels, the tile at the count is the add tile, and the
            // rest are empty; with count 8, tiles 0 to 7 are levels and tile 8 adds.
            const int type = i < r.count ? LevelSelectorButton::TYPE_OWN_LEVEL
                                         : (i == r.count ? LevelSelectorButton::TYPE_ADD : LevelSelectorButton::TYPE_EMPTY);
            ASSERT_EQ(type, tile.GetType()) << i;
            // Only empty tiles are hidden; the add tile is visible.
            EXPECT_EQ(type != LevelSelectorButton::TYPE_EMPTY, tile.IsVisible()) << i;
        }
        if (r.count > 0)
        {
            // The last level's title shows that tiles follow the list order up to its end.
            EXPECT_EQ("Level " + std::to_string(r.count - 1), Title(r.count - 1));
        }
        // Popping and settling lets the next row's Enter push the scene again after Levels has
        // rewritten the list.
        shell->manager()->PopScene();
        shell->settle();
    }
}

TEST_F(MyWidgetrons, ATileShowsItsLevelsThumbnailOnTheScreen)
{
    Levels(2);
    // A green thumbnail for own0; own1's file is no picture.
    std::vector<uint32_t> px(64 * 64, 0xFF40A040u);
    io::ByteArrayOutputStream out;
    img::ImageWriter::writeJPG(&out, px.data(), 64, 64, gr::SurfaceFormat::SURFACE_A8R8G8B8, 90);
    std::ofstream(Thumb("own0"), std::ios::binary)
        .write(reinterpret_cast<const char*>(out.buffer().data()), out.buffer().size());
    MyWidgetronsView& view = Enter();
    // own0's real picture becomes a sprite the resource proxy can return, while own1's one-letter
    // file leaves the default name.
    EXPECT_NE(view.GetTile(0).GetThumbName(), LevelSelectorButton::DefaultThumbnail);
    EXPECT_NE(UI::ResourceProxy::Instance()->GetSprite(view.GetTile(0).GetThumbName()), nullptr);
    EXPECT_EQ(view.GetTile(1).GetThumbName(), LevelSelectorButton::DefaultThumbnail);

    const std::vector<uint32_t>& screen = shell->capture();
    ASSERT_EQ(screen.size(), 1024u * 768u);
    // The PNG goes to ZO_FRAME_DIR when that is set, else to the shell's root folder.
    const std::string frames = std::getenv("ZO_FRAME_DIR") ? std::getenv("ZO_FRAME_DIR") : shell->root();
    ASSERT_TRUE(shell->shell().saveCapture(frames + "/my-widgetrons.png"));
    const UIPoint at = test::LevelListShell::centreOf(view.GetTile(0).GetThumbNormal());
    // Pixels are stored row by row from the top, 1024 per row, so the thumbnail's centre is at y *
    // 1024 + x.
    const uint32_t c = screen[static_cast<int>(at.y) * 1024 + static_cast<int>(at.x)];
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x40, 12) << std::hex << c;
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0xA0, 12) << std::hex << c;
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 0x40, 12) << std::hex << c;
}

TEST_F(MyWidgetrons, TrashPressDeletesTheLevelsThreeFilesAndLaterTilesMoveUp)
{
    Levels(3);
    MyWidgetronsView& view = Enter();
    // The trash button is set checked and then reported pressed, leaving the view in trash mode,
    // so the following tile press deletes instead of loading.
    view.GetTrashButton().SetChecked(true);
    view.ButtonPressed(view.GetTrashButton().GetID());
    view.ButtonPressed(view.GetTile(1).GetID());
    ASSERT_TRUE(testsupport::WaitForAppDataDeletions());
    EXPECT_FALSE(fs::exists(Sandbox() + "/own1.plist"));
    EXPECT_FALSE(fs::exists(Sandbox() + "/own1_solution.plist"));
    EXPECT_FALSE(fs::exists(Thumb("own1")));
    EXPECT_TRUE(fs::exists(Sandbox() + "/own2.plist"));
    // After the second of three levels goes, own2 moves up to tile 1 and the add tile to tile 2.
    EXPECT_EQ("Level 2", Title(1));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(2).GetType());
    // The list on disk holds the two that are left.
    gw::LocationInfo info;
    gw::LocationInfoUtils::LoadFromDocs(info, gw::AppConfig::SandboxDir);
    ASSERT_EQ(2, info.count);
    EXPECT_STREQ("own2", info.levels[1]);
}

// The editor saves a solution as a whole level, title included: listed, it
// would show as a level of its own.
TEST_F(MyWidgetrons, ADamagedListComesBackWithTheLevelsAloneAndTheTrashStillTakesTheirSolutions)
{
    // own1 was made first; each solution is older than either level.
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    int minute = 0;
    // Write times follow this order, one minute apart: both solutions are oldest, then own1, then
    // own0. Each file's title uses the digit at index 3 of its name, so own1_solution also reads
    // "Level 1".
    for (const char* file : {"own0_solution", "own1_solution", "own1", "own0"})
    {
        const std::string name(file);
        Containers::DataDictionary level;
        level.AddValueString("title", ("Level " + name.substr(3, 1)).c_str());
        WriteEnciphered(Sandbox() + "/" + name + ".plist", level);
        fs::last_write_time(Sandbox() + "/" + name + ".plist", start + std::chrono::minutes(++minute));
    }
    std::ofstream(Thumb("own0")) << "j";
    std::ofstream(Thumb("own1")) << "j";
    // The list is written as plain text, so the game cannot read it and must rebuild the list from
    // the sandbox files.
    std::ofstream(Sandbox() + "/0_Location.plist") << "damaged";

    // From the main menu to the own levels, the last book, by hand.
    gw::GameProgress& progress = shell->state().progress;
    // Unlocking the first chapter sends the play button to the chapter selection, and unlocking
    // the own levels makes their book usable.
    progress.chapters[0].unlocked = true;
    progress.ownLevels.unlocked = true;
    auto* menu = dynamic_cast<UI::MainMenuScene*>(shell->manager()->GetActiveScene());
    ASSERT_NE(menu, nullptr);
    shell->frames(60); // the menu's own entrance
    Tap(menu->GetMainMenuView().GetPlayButton());
    shell->settle();
    auto* chapters = dynamic_cast<UI::ChapterSelectionScene*>(shell->manager()->GetActiveScene());
    ASSERT_NE(chapters, nullptr);
    UI::ChapterSelectionView& books = chapters->GetView();
    for (int page = books.GetStrip().GetActivePage(); page < UI::ChapterSelectionView::OwnLevelsBook; ++page)
    {
        // Each swipe starts at x 700 and moves 400 pixels to the left, and the assertion requires
        // it to turn exactly one page.
        shell->swipe(700, 400, -400);
        ASSERT_EQ(page + 1, books.GetStrip().GetActivePage());
    }
    Tap(books.GetBook(UI::ChapterSelectionView::OwnLevelsBook));
    shell->settle();
    ASSERT_EQ(scene, shell->manager()->GetActiveScene());

    // Two level tiles, oldest first, then the add tile.
    MyWidgetronsView& view = scene->GetView();
    // own1 comes first because its file is older, and neither solution file gets a tile of its own
    // although each holds a title.
    EXPECT_EQ("Level 1", Title(0));
    EXPECT_EQ("Level 0", Title(1));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(2).GetType());
    int shown = 0;
    for (int i = 0; i < MyWidgetronsView::TileCount; ++i)
        shown += view.GetTile(i).IsVisible() && view.GetTile(i).GetType() == LevelSelectorButton::TYPE_OWN_LEVEL;
    EXPECT_EQ(2, shown);
    // The unreadable list is kept with a ".bad" suffix, and the rebuilt list is stored in the same
    // oldest-first order.
    EXPECT_TRUE(fs::exists(Sandbox() + "/0_Location.plist.bad"));
    gw::LocationInfo stored;
    gw::LocationInfoUtils::LoadFromDocs(stored, gw::AppConfig::SandboxDir);
    EXPECT_EQ((std::vector<std::string>{"own1", "own0"}),
              std::vector<std::string>(stored.levels, stored.levels + stored.count));

    // The trash takes the first level with its solution and thumbnail.
    Tap(view.GetTrashButton());
    ASSERT_TRUE(view.GetTrashButton().IsChecked());
    Tap(view.GetTile(0));
    ASSERT_TRUE(testsupport::WaitForAppDataDeletions());
    EXPECT_FALSE(fs::exists(Sandbox() + "/own1.plist"));
    EXPECT_FALSE(fs::exists(Sandbox() + "/own1_solution.plist"));
    EXPECT_FALSE(fs::exists(Thumb("own1")));
    EXPECT_TRUE(fs::exists(Sandbox() + "/own0.plist"));
    // Only the deleted level's solution goes; own0 keeps its solution file.
    EXPECT_TRUE(fs::exists(Sandbox() + "/own0_solution.plist"));
    EXPECT_EQ("Level 0", Title(0));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(1).GetType());
    gw::LocationInfoUtils::LoadFromDocs(stored, gw::AppConfig::SandboxDir);
    EXPECT_EQ(std::vector<std::string>{"own0"}, std::vector<std::string>(stored.levels, stored.levels + stored.count));
}

TEST_F(MyWidgetrons, AnEntryWithoutItsFileIsDroppedAndTheListRewritten)
{
    // own1 and own3 are listed without files, so only own0 and own2 get tiles, and the rewritten
    // list holds just those two.
    Levels(4, {1, 3});
    MyWidgetronsView& view = Enter();
    EXPECT_EQ("Level 0", Title(0));
    EXPECT_EQ("Level 2", Title(1));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(2).GetType());
    gw::LocationInfo info;
    gw::LocationInfoUtils::LoadFromDocs(info, gw::AppConfig::SandboxDir);
    ASSERT_EQ(2, info.count);
    EXPECT_STREQ("own0", info.levels[0]);
    EXPECT_STREQ("own2", info.levels[1]);
}

TEST_F(MyWidgetrons, At96LevelsTheAddButtonIsLoggedThenRefused)
{
    Levels(96);
    MyWidgetronsView& view = Enter();
    // 96 levels is the limit: the press is still logged once, but instead of starting a load it
    // shows the storage-full dialog, and the loading scene's location stays LOCATION_NONE.
    view.ButtonPressed(view.GetAddButton().GetID());
    EXPECT_EQ(1, Lines("\"Create New Level\""));
    EXPECT_TRUE(view.GetStorageFullDialog().IsVisible());
    auto* loading = dynamic_cast<UI::LevelLoadingScene*>(shell->manager()->GetScene("LevelLoadingScene"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_NONE, loading->GetLoadingLocation());
}

TEST_F(MyWidgetrons, TwoQuickPressesLoadOnceAndAnUnreadableLevelComesBackWithTheParsingError)
{
    Levels(2);
    MyWidgetronsView& view = Enter();
    auto* loading = dynamic_cast<UI::LevelLoadingScene*>(shell->manager()->GetScene("LevelLoadingScene"));
    ASSERT_NE(loading, nullptr);
    // Three presses in the same frame: the first picks an own level to load, and the two that
    // follow, the add tile included, push no second loading scene.
    view.ButtonPressed(view.GetTile(1).GetID());
    view.ButtonPressed(view.GetTile(0).GetID());
    view.ButtonPressed(view.GetTile(2).GetID()); // the add tile
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_OWN_LEVEL, loading->GetLoadingLocation());
    // Exactly one "Create New Level" line, from the add tile, although nothing more was started.
    EXPECT_EQ(0, Lines("\"Create New Level\"") - 1); // logged, but nothing more started
    int loadings = 0;
    const lang::Array<UI::Scene*>& stack = shell->manager()->GetSceneStack();
    for (int i = 0; i < stack.size(); ++i)
        loadings += stack[i] == loading;
    EXPECT_EQ(1, loadings);
    // The level file holds a title and nothing else: it cannot be played.
    for (int i = 0; i < 4; ++i)
        shell->settle();
    EXPECT_EQ(scene, shell->manager()->GetSceneStack()[shell->manager()->GetSceneStack().size() - 1]);
    EXPECT_TRUE(view.GetParsingErrorDialog().IsVisible());
}

TEST_F(MyWidgetrons, LegalTextShowsPerProfileUntilConfirmed)
{
    gw::Settings& settings = shell->state().settings;
    settings.profiles[0].legalMyLevelsShown = false;
    settings.profiles[1].legalMyLevelsShown = false;
    settings.activeProfile = 0;
    Levels(0);
    MyWidgetronsView& view = Enter();
    ASSERT_TRUE(view.GetLegalDialog().IsVisible());
    // Cancelling hides the dialog but leaves the flag unset, so the next Show(false) brings it
    // back.
    view.MessageCanceled(view.GetLegalDialog().GetID());
    EXPECT_FALSE(view.GetLegalDialog().IsVisible());
    EXPECT_FALSE(settings.profiles[0].legalMyLevelsShown);
    view.Show(false);
    ASSERT_TRUE(view.GetLegalDialog().IsVisible()); // cancelled: it comes again
    // Confirming sets the flag only for the active profile and saves the settings file; switching
    // to profile 1 shows the text again.
    view.MessageConfirmed(view.GetLegalDialog().GetID());
    EXPECT_TRUE(settings.profiles[0].legalMyLevelsShown);
    EXPECT_FALSE(settings.profiles[1].legalMyLevelsShown);
    EXPECT_TRUE(fs::exists(shell->appData() + "/Settings.plist"));
    view.Show(false);
    EXPECT_FALSE(view.GetLegalDialog().IsVisible());
    settings.activeProfile = 1;
    view.Show(false);
    EXPECT_TRUE(view.GetLegalDialog().IsVisible());
}

} // namespace
