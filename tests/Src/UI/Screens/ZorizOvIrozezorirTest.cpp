// The downloaded-levels screen on the headless game with a loopback sharing
// server: a level link at start-up, the download's dialogs, tiles and pages,
// the get-more tile and the web button, trash mode.

#include "LevelListShell.h"
#include "support/LoopbackHttpServer.h"

#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/ZorizOvIrozezorirScene.h>

#include <Sharing/SharingActivationServices.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <img/ImageWriter.h>
#include <io/AppData.h>
#include <io/ByteArrayOutputStream.h>
#include <pf/Launcher.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using UI::LevelSelectorButton;
using UI::ZorizOvIrozezorirView;
using testsupport::HttpReply;
namespace fs = std::filesystem;

/** Addresses handed to the launcher while a test runs. */
std::vector<std::string>& OpenedAddresses()
{
    // A function-local static shared by RecordingLauncher and the tests; SetUp clears it, so each
    // test sees only the addresses opened while it ran.
    static std::vector<std::string> opened;
    return opened;
}

// Installed through the launcher factory in SetUp: it records each address passed to openURL and
// reports success without opening anything, and it reports e-mail as unavailable.
class RecordingLauncher : public pf::LauncherImpl
{
public:
    bool openURL(const lang::String& address, std::function<void()>) override
    {
        // The completion callback passed to openURL is ignored and never called.
        OpenedAddresses().push_back(address.c_str());
        return true;
    }
    bool canOpenEmail() const override { return false; }
    void openEmail(const lang::String&, const lang::String&, const lang::String&) override {}
};

std::string SharedLevelFile(const std::string& title)
{
    return test::LevelListShell::levelFile(title);
}

std::string Jpeg64(uint32_t colour)
{
    return test::LevelListShell::jpeg(colour, 64);
}

class ZorizOvIrozezorir : public ::testing::Test
{
protected:
    // The list is cleared before the factory is installed, so no opening from an earlier test can
    // show up in this one.
    void SetUp() override
    {
        OpenedAddresses().clear();
        pf::Launcher::setFactory([]() -> pf::LauncherImpl* { return new RecordingLauncher; });
    }

    // Pending app-data deletions are awaited first, then the activation services set in Launch are
    // cleared while the app still exists; only after that is the shell destroyed and the launcher
    // factory removed.
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        if (shell && shell->ok())
            shell->app().setActivationServices(nullptr);
        shell.reset();
        pf::Launcher::setFactory(nullptr);
    }

    /**
     * The game pointed at the test's server, optionally started with a link;
     * beforeBoot runs once the application (and with it the file key) exists.
     */
    void Launch(const std::string& link = std::string(), const std::function<void()>& beforeBoot = nullptr)
    {
        // The server's base address is appended to the defaults file as SharingServer, so the
        // game's sharing requests reach this test's loopback server.
        const std::string base = server.Url("");
        // The options are appended with std::ios::app, so the defaults already in the file are
        // kept and only SharingServer is added.
        shell.reset(new test::LevelListShell({4, 0, 0, 0}, [base, link](shell::Options& o) {
            std::ofstream(o.defaultsFile, std::ios::app) << "SharingServer=" << base << "\n";
            o.link = link;
        }, [&beforeBoot](GameApp& app) {
            app.setActivationServices(SharingActivationServices::Instance());
            if (beforeBoot)
                beforeBoot();
        }));
        ASSERT_TRUE(shell->ok());
        scene = dynamic_cast<UI::ZorizOvIrozezorirScene*>(shell->manager()->GetScene("ZorizOvIrozezorirScene"));
        ASSERT_NE(scene, nullptr);
        // The downloaded-levels folder is created here so that Levels and the tests can write
        // files into it directly.
        fs::create_directories(Downloaded());
    }

    ZorizOvIrozezorirView& View() { return scene->GetView(); }

    // settle after the push lets the transition finish, so the returned view is the one on screen.
    ZorizOvIrozezorirView& Enter()
    {
        shell->manager()->PushScene("ZorizOvIrozezorirScene");
        shell->settle();
        return View();
    }

    void Leave()
    {
        shell->manager()->PopScene();
        shell->settle();
    }

    std::string Downloaded() const { return shell->appData() + "/" + gw::AppConfig::DownloadedDir; }
    std::string Thumb(const std::string& name) const
    {
        return Downloaded() + "/" + SharingNames::ThumbnailFileName(name.c_str()).c_str();
    }

    /**
     * A level the server offers at "/s/<name>.plist", titled title, with its
     * thumbnail; a held level is sent once the server's held replies are released.
     */
    void Offer(const std::string& name, const std::string& title, bool held = false)
    {
        // A held reply is kept back until ReleaseHeldReplies, which lets a test catch the busy
        // dialog while the download is still under way.
        HttpReply level = HttpReply::Status(200, SharedLevelFile(title));
        level.held = held;
        server.SetReply("/s/" + name + ".plist", level);
        // The thumbnail path comes from SharingNames, so it matches the name the game asks for;
        // its green colour is checked on screen later.
        server.SetReply("/s/" + std::string(SharingNames::ThumbnailFileName(name.c_str()).c_str()),
                        HttpReply::Status(200, Jpeg64(0xFF40A040u)));
    }

    /** Downloaded levels "dl<i>" titled "Shared <i>", each with a thumbnail file, and their list. */
    void Levels(int count)
    {
        // Each call rewrites the enciphered list from scratch but leaves level files from earlier
        // calls on disk; the thumbnail files hold a single byte rather than a real image.
        Containers::DataDictionary list;
        list.AddValueString("name", "ZORIZOVIROZEZORIR");
        Containers::DataDictionary* levels = new Containers::DataDictionary;
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "dl" + std::to_string(i);
            levels->AddValueString(std::to_string(i).c_str(), name.c_str());
            std::ofstream(Downloaded() + "/" + name + ".plist", std::ios::binary)
                << SharedLevelFile("Shared " + std::to_string(i));
            std::ofstream(Thumb(name)) << "j";
        }
        list.AddValueArray("levels", levels);
        std::ofstream(Downloaded() + "/0_Location.plist", std::ios::binary) << test::LevelListShell::enciphered(list);
    }

    /** The stored progress of the downloaded list for the active profile. */
    gw::LocationState StoredProgress(gw::LocationInfo& info)
    {
        // info is an out parameter, so callers can read the list's count and level names as well
        // as the returned progress.
        gw::LocationInfoUtils::LoadFromDocs(info, gw::AppConfig::DownloadedDir);
        gw::LocationState state;
        gw::LocationStateUtils::Load(state, info, shell->state().settings.activeProfile);
        return state;
    }

    /** Frames until the condition holds; false after the wait's deadline. */
    bool FramesUntil(const std::function<bool()>& done)
    {
        // Each poll advances one frame and then waits 10 ms, until the condition holds or the
        // shared deadline passes.
        return testsupport::WaitUntil(done, [this] { shell->frames(1); }, testsupport::kWaitDeadline,
                                      std::chrono::milliseconds(10));
    }

    std::string Title(int tile) { return View().GetTile(tile).GetNameLabel().GetText().c_str(); }

    /** Which of the five dialogs show: download, failed, exists, full, parsing. */
    std::string Dialogs()
    {
        // One character per dialog in a fixed order, for example "-F---" when only the failed
        // dialog shows and "-----" when none do.
        ZorizOvIrozezorirView& v = View();
        std::string shown;
        shown += v.GetDownloadDialog().IsVisible() ? "D" : "-";
        shown += v.GetFailedDialog().IsVisible() ? "F" : "-";
        shown += v.GetExistsDialog().IsVisible() ? "E" : "-";
        shown += v.GetStorageFullDialog().IsVisible() ? "S" : "-";
        shown += v.GetParsingErrorDialog().IsVisible() ? "P" : "-";
        return shown;
    }

    testsupport::LoopbackHttpServer server;
    std::unique_ptr<test::LevelListShell> shell;
    UI::ZorizOvIrozezorirScene* scene = nullptr;
};

TEST_F(ZorizOvIrozezorir, ALinkAtStartUpShowsTheDownloadThenListsTheLevel)
{
    // The level is offered inside beforeBoot, while the game is still being built, and held back
    // so that the busy dialog can be observed before the reply arrives.
    Launch("pwelo://127.0.0.1:" + std::to_string(server.port()) + "/s/linked.plist",
           [this] { Offer("linked", "From a friend", true); });
    // The screen comes up above the menus and shows the busy dialog while the level is on its way.
    ASSERT_TRUE(FramesUntil([&] { return Dialogs() == "D----"; }));
    std::vector<std::string> stack;
    for (UI::Scene* s : shell->manager()->GetSceneStack())
        stack.push_back(s->GetName().c_str());
    // The link opens the screen above both menu scenes rather than in their place.
    EXPECT_EQ(stack, (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "ZorizOvIrozezorirScene"}));
    // While the download is pending there are no levels, so tile 0 is still the add tile.
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, View().GetTile(0).GetType());

    // Once the held replies are released the level and its thumbnail arrive, and the tile turns
    // into a downloaded level.
    server.ReleaseHeldReplies();
    ASSERT_TRUE(FramesUntil([&] { return View().GetTile(0).GetType() == LevelSelectorButton::TYPE_DOWNLOADED_LEVEL; }));
    EXPECT_EQ("-----", Dialogs());
    EXPECT_EQ("From a friend", Title(0));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, View().GetTile(1).GetType());
    // A thumbnail name other than the default shows that the downloaded thumbnail is in use.
    EXPECT_STRNE(LevelSelectorButton::DefaultThumbnail, View().GetTile(0).GetThumbName().c_str());
    shell->settle();

    const std::vector<uint32_t>& screen = shell->capture();
    ASSERT_EQ(screen.size(), 1024u * 768u);
    // Frames go to ZO_FRAME_DIR when it is set, otherwise to the shell's root folder.
    const std::string frames = std::getenv("ZO_FRAME_DIR") ? std::getenv("ZO_FRAME_DIR") : shell->root();
    ASSERT_TRUE(shell->shell().saveCapture(frames + "/zorizovirozezorir-linked.png"));
    // The downloaded thumbnail (green) is on the screen in the first tile.
    const UIPoint at = test::LevelListShell::centreOf(View().GetTile(0).GetThumbNormal());
    // The centre pixel of the tile's thumbnail is compared per channel, within 12, against 0x40
    // and 0xA0 taken from the offered colour 0xFF40A040.
    const uint32_t c = screen[static_cast<int>(at.y) * 1024 + static_cast<int>(at.x)];
    EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x40, 12) << std::hex << c;
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0xA0, 12) << std::hex << c;
}

TEST_F(ZorizOvIrozezorir, EachDownloadOutcomeShowsItsDialog)
{
    Launch();
    Enter();
    Offer("fine", "Fine level");
    server.SetReply("/s/gone.plist", HttpReply::Status(404));
    // The rows run in order and depend on it: "already stored" asks for FINE after "stored" saved
    // fine, and the test expects the exists dialog for that name; "unusable link" has no reply set
    // on the server.
    const struct
    {
        const char* what;
        std::string url;
        const char* dialogs;
    } rows[] = {
        {"server error", server.Url("/s/gone.plist"), "-F---"},
        {"unusable link", server.Url("/s/no-level"), "-F---"},
        {"stored", server.Url("/s/fine.plist"), "-----"},
        {"already stored", server.Url("/s/FINE.plist"), "--E--"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        // The wait needs both the expected dialogs and no running download operations; two further
        // frames then confirm that the result holds.
        SharingManager::Instance()->DownloadLevel(r.url.c_str());
        EXPECT_TRUE(FramesUntil([&] {
            return Dialogs() == r.dialogs &&
                   SharingManager::Instance()->RunningOperationCount(SharingManager::DownloadDelegates) == 0;
        }));
        shell->frames(2);
        EXPECT_EQ(r.dialogs, Dialogs());
        // The single button closes it.
        View().MessageConfirmed(View().GetFailedDialog().GetID());
        EXPECT_EQ("-----", Dialogs());
    }
    // The download from the "stored" row is the only level, so it is in tile 0.
    EXPECT_EQ("Fine level", Title(0));

    // A full list refuses the next link.
    Leave();
    // The screen is left before the list is rewritten so that Enter reloads it; 96 levels is the
    // count at which the next link is expected to bring up the storage-full dialog.
    Levels(96);
    Enter();
    SharingManager::Instance()->DownloadLevel(server.Url("/s/other.plist").c_str());
    EXPECT_TRUE(FramesUntil([&] { return Dialogs() == "---S-"; }));
}

TEST_F(ZorizOvIrozezorir, GetMoreTileAndPagesFollowTheLevelCount)
{
    Launch();
    const struct
    {
        int count;
        int pages;
    } rows[] = {{0, 1}, {7, 1}, {8, 2}, {95, 12}, {96, 12}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.count);
        Levels(r.count);
        ZorizOvIrozezorirView& view = Enter();
        // The current chapter record is the downloaded list, whichever way the screen was reached.
        EXPECT_EQ(-2, shell->state().locationInfo.index);
        EXPECT_EQ(r.pages, view.GetPageDots().GetPageCount());
        // The scrolling strip is one 1024-pixel screen wide per page, for example 2048 for 8
        // levels.
        EXPECT_FLOAT_EQ(1024.f * static_cast<float>(r.pages), view.GetStrip().GetContentSize().width);
        for (int i = 0; i < ZorizOvIrozezorirView::TileCount; ++i)
        {
            const LevelSelectorButton& tile = view.GetTile(i);
            // Levels fill the tiles before count, the add tile sits at index count, and the rest
            // are empty, hidden and not interactable.
            const int type = i < r.count ? LevelSelectorButton::TYPE_DOWNLOADED_LEVEL
                                         : (i == r.count ? LevelSelectorButton::TYPE_ADD : LevelSelectorButton::TYPE_EMPTY);
            ASSERT_EQ(type, tile.GetType()) << i;
            EXPECT_EQ(type != LevelSelectorButton::TYPE_EMPTY, tile.IsVisible()) << i;
            EXPECT_EQ(type != LevelSelectorButton::TYPE_EMPTY, tile.IsInteractable()) << i;
        }
        if (r.count > 0)
        {
            // The last level's title in the last used tile shows that the list order is kept.
            EXPECT_EQ("Shared " + std::to_string(r.count - 1), Title(r.count - 1));
        }
        Leave();
    }
}

// A damaged list loses none of the levels still on disk: the screen lists
// them again, the damaged list is kept aside, and they still open.
TEST_F(ZorizOvIrozezorir, ADamagedListIsRebuiltFromTheLevelsOnDisk)
{
    Launch();
    Levels(3);
    const std::string list = Downloaded() + "/0_Location.plist";
    // The list is overwritten in place with unreadable content.
    std::ofstream(list, std::ios::binary | std::ios::trunc) << "damaged";
    ZorizOvIrozezorirView& view = Enter();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, view.GetTile(i).GetType()) << i;
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(3).GetType());
    std::vector<std::string> titles{Title(0), Title(1), Title(2)};
    // The titles are sorted because the order of the rebuilt list is not checked.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ((std::vector<std::string>{"Shared 0", "Shared 1", "Shared 2"}), titles);
    // The damaged list is expected beside the new one, under the same name with ".bad" added, and
    // unchanged.
    std::ifstream aside(list + ".bad", std::ios::binary);
    EXPECT_EQ("damaged", std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()));
    gw::LocationInfo stored;
    StoredProgress(stored);
    // A stored count of 3 shows that the rebuilt list was also saved.
    EXPECT_EQ(3, stored.count);
    Leave();
}

// A download killed after its level's files were written and before its
// list was: the levels on disk are listed again all the same, and the new
// list is saved.
TEST_F(ZorizOvIrozezorir, AMissingListIsRebuiltFromTheLevelsOnDisk)
{
    Launch();
    Levels(2);
    const std::string list = Downloaded() + "/0_Location.plist";
    // fs::remove returns true only when a file was actually removed, so this also checks that
    // Levels wrote the list.
    ASSERT_TRUE(fs::remove(list));
    ZorizOvIrozezorirView& view = Enter();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, view.GetTile(i).GetType()) << i;
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(2).GetType());
    std::vector<std::string> titles{Title(0), Title(1)};
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ((std::vector<std::string>{"Shared 0", "Shared 1"}), titles);
    EXPECT_TRUE(fs::exists(list));
    // With nothing damaged to keep, no ".bad" file is expected.
    EXPECT_FALSE(fs::exists(list + ".bad"));
    Leave();
}

TEST_F(ZorizOvIrozezorir, TrashDeletionKeepsLaterStarsPlayedFlagsAndTrashMode)
{
    Launch();
    Levels(4);
    {
        // dl0 one star played, dl1 two stars, dl2 three stars played, dl3 open.
        gw::LocationInfo info;
        gw::LocationState state = StoredProgress(info);
        // Done plus n is read here as n stars, each paired with a played flag, as the comment
        // above describes.
        const gw::LocationLevelState levels[] = {{gw::LevelStatus::Done + 1, true},
                                                 {gw::LevelStatus::Done + 2, false},
                                                 {gw::LevelStatus::Done + 3, true},
                                                 {gw::LevelStatus::Open, false}};
        for (int i = 0; i < 4; ++i)
            state.levels[i] = levels[i];
        gw::LocationStateUtils::Save(state, info, shell->state().settings.activeProfile);
    }
    ZorizOvIrozezorirView& view = Enter();
    // The toggle is checked first and the press is then reported by its ID, which stands in for a
    // tap.
    view.GetTrashButton().SetChecked(true);
    view.ButtonPressed(view.GetTrashButton().GetID());
    EXPECT_TRUE(view.GetTile(2).GetTrash().IsVisible());
    // In trash mode a tile press deletes that level; the deletion finishes in the background, so
    // it is awaited before any files are checked.
    view.ButtonPressed(view.GetTile(1).GetID());
    ASSERT_TRUE(testsupport::WaitForAppDataDeletions());

    EXPECT_FALSE(fs::exists(Downloaded() + "/dl1.plist"));
    EXPECT_FALSE(fs::exists(Thumb("dl1")));
    EXPECT_TRUE(fs::exists(Downloaded() + "/dl2.plist"));
    // Trash mode stays on over the rebuilt list.
    EXPECT_TRUE(view.GetTrashButton().IsChecked());
    EXPECT_TRUE(view.GetTile(1).GetTrash().IsVisible());
    // The list closes the gap: dl2 moves from tile 2 to tile 1, and the add tile moves to tile 3.
    EXPECT_EQ("Shared 2", Title(1));
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, view.GetTile(3).GetType());

    gw::LocationInfo info;
    const gw::LocationState state = StoredProgress(info);
    ASSERT_EQ(3, info.count);
    EXPECT_STREQ("dl2", info.levels[1]);
    // Progress moves with its level: each entry after the deleted dl1 shifts down by one with its
    // stars and played flag, both on disk and in the in-memory state.
    const gw::LocationLevelState expected[] = {
        {gw::LevelStatus::Done + 1, true}, {gw::LevelStatus::Done + 3, true}, {gw::LevelStatus::Open, false}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i].status, state.levels[i].status) << i;
        EXPECT_EQ(expected[i].played, state.levels[i].played) << i;
        EXPECT_EQ(expected[i].status, shell->state().locationState.levels[i].status) << i;
    }
}

TEST_F(ZorizOvIrozezorir, ARefreshTakesTheBetterResultOfTheSameFeaturedLevel)
{
    Launch();
    Levels(2);
    // dl1 is also a featured level, done there with three stars.
    const int profile = shell->state().settings.activeProfile;
    gw::LocationInfo featured;
    // snprintf fills the fixed folder buffer and cuts off at its size.
    std::snprintf(featured.folder, sizeof featured.folder, "%s", gw::AppConfig::FeaturedDir);
    ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(featured, "other"));
    // The featured level is added as DL1 while the downloaded one is dl1; the test expects them to
    // be treated as the same level.
    ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(featured, "DL1"));
    fs::create_directories(shell->appData() + "/" + gw::AppConfig::FeaturedDir);
    gw::LocationInfoUtils::Save(featured, gw::AppConfig::FeaturedDir);
    gw::LocationState featuredState;
    // Index 1 is DL1 because "other" was added before it.
    featuredState.levels[1] = {gw::LevelStatus::DoneMax, true};
    gw::LocationStateUtils::Save(featuredState, featured, profile);

    Enter();
    const gw::LocationLevelState& shown = shell->state().locationState.levels[1];
    // On entry the featured DoneMax result replaces the downloaded dl1's lower one and is saved,
    // while dl0, which has no featured counterpart, stays unplayed.
    EXPECT_EQ(gw::LevelStatus::DoneMax, shown.status);
    EXPECT_TRUE(shown.played);
    gw::LocationInfo info;
    const gw::LocationState stored = StoredProgress(info);
    EXPECT_EQ(gw::LevelStatus::DoneMax, stored.levels[1].status);
    EXPECT_TRUE(stored.levels[1].played);
    EXPECT_FALSE(stored.levels[0].played);
}

TEST_F(ZorizOvIrozezorir, GetMoreAndTheWebButtonOpenTheSiteAndEndTrashMode)
{
    Launch();
    Levels(3);
    ZorizOvIrozezorirView& view = Enter();
    const std::string site = server.Url("");
    // Any trailing slash is removed from the server address; both openings are expected to use
    // this base.
    const std::string base = site.substr(0, site.size() - (site.back() == '/' ? 1 : 0));
    // With 3 levels, tile 3 is the get-more tile; trash mode is turned on before each press, so
    // that each press is shown to end it.
    for (UI::Button* pressed : {static_cast<UI::Button*>(&view.GetTile(3)), static_cast<UI::Button*>(&view.GetWebButton())})
    {
        view.GetTrashButton().SetChecked(true);
        view.ButtonPressed(view.GetTrashButton().GetID());
        view.ButtonPressed(pressed->GetID());
        EXPECT_FALSE(view.GetTrashButton().IsChecked());
        EXPECT_FALSE(view.GetTile(0).GetTrash().IsVisible());
    }
    EXPECT_EQ(OpenedAddresses(), (std::vector<std::string>{base, base}));
}

TEST_F(ZorizOvIrozezorir, ATileOpensItsLevelAndAnUnreadableOneShowsTheParsingError)
{
    Launch();
    Levels(2);
    // dl1 becomes unreadable, and dl0 gets a real JPEG thumbnail so that its thumbnail name can be
    // checked.
    std::ofstream(Downloaded() + "/dl1.plist", std::ios::binary) << "not a level";
    std::ofstream(Thumb("dl0"), std::ios::binary) << Jpeg64(0xFF40A040u);
    ZorizOvIrozezorirView& view = Enter();
    auto* loading = dynamic_cast<UI::LevelLoadingScene*>(shell->manager()->GetScene("LevelLoadingScene"));
    ASSERT_NE(loading, nullptr);
    // Thumbnail names are relative to the app-data folder.
    EXPECT_EQ(Thumb("dl0"), shell->appData() + "/" + view.GetTile(0).GetThumbName().c_str());
    view.ButtonPressed(view.GetTile(1).GetID());
    // Pressing a tile hands the loading scene the downloaded-level location and logs one analytics
    // line.
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL, loading->GetLoadingLocation());
    EXPECT_EQ(1, shell->analyticsLines("\"Choose WoW Level\""));
    // While the loading scene runs, tile 0's thumbnail has been reset to the default name.
    EXPECT_STREQ(LevelSelectorButton::DefaultThumbnail, view.GetTile(0).GetThumbName().c_str());
    // The level cannot be read: the screen comes back with its message and
    // rebuilds the tiles whose thumbnails it let go.
    ASSERT_TRUE(FramesUntil([&] {
        // The wait ends once the screen is active again and no transition is running, so the
        // dialog state is settled.
        return shell->manager()->GetActiveScene() == scene && !shell->manager()->IsTransitionRunning();
    }));
    EXPECT_EQ("----P", Dialogs());
    EXPECT_EQ(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, view.GetTile(1).GetType());
    // The thumbnail names are set again when the tiles are rebuilt.
    EXPECT_STRNE("", view.GetTile(1).GetThumbName().c_str());
    view.MessageConfirmed(view.GetParsingErrorDialog().GetID());
    EXPECT_EQ("-----", Dialogs());
}

} // namespace
