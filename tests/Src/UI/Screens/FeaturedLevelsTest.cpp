// The featured-levels screen on the headless game, with a loopback sharing
// server: the pack's tiles, the pack requests while it is incomplete, keeping
// levels, and the merge of featured and downloaded progress.

#include "LevelListShell.h"

#include <UI/Scenes/FeaturedLevelsScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/SharedLevelLists.h>

#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingPause.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <support/LoopbackHttpServer.h>
#include <support/WaitUntil.h>

#include <io/AppData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using testsupport::HttpReply;
using UI::FeaturedLevelsView;
using UI::LevelSelectorButton;
namespace fs = std::filesystem;

// Text of a level file titled with the given name. The same text serves both the levels written to
// disk and the member files the loopback server hands out.
std::string LevelText(const std::string& title)
{
    return test::LevelListShell::levelFile(title);
}

// A 32-pixel JPEG filled with one ARGB colour, written as a level thumbnail.
std::string Jpeg32(uint32_t colour)
{
    return test::LevelListShell::jpeg(colour, 32);
}

// Thumbnail file name the sharing code derives from a level stem. The same name is used on disk
// and as a server path, so files written here and replies set by ServePack match what the screen
// asks for.
std::string FeaturedThumb(const std::string& stem)
{
    return SharingNames::ThumbnailFileName(stem.c_str()).c_str();
}

// Each test gets a fresh shell with its own folders, plus a loopback server. SetUp points the
// sharing manager at that server and makes the pack endpoint fail by default.
class FeaturedLevels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sharing's pause is zero for these tests. TearDown puts back the default, so later suites
        // see the usual value.
        SharingPause::SetMillisecondsForTests(0);
        shell.reset(new test::LevelListShell({4, 0, 0, 0}));
        // A fatal assertion here ends SetUp; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(shell->ok());
        // The settings file is read again at every query: the sharing manager finds the loopback server.
        std::ofstream(shell->root() + "/defaults", std::ios::app)
            << gw::AppConfig::ServerSettingKey << "=" << server.Url("") << "\n";
        // Tests keep this pointer, and the view reference from GetView, across Leave and Enter.
        // That relies on the manager handing back this one scene object each time.
        scene = dynamic_cast<UI::FeaturedLevelsScene*>(shell->manager()->GetScene("FeaturedLevelsScene"));
        ASSERT_NE(scene, nullptr);
        // Both folders must exist before Levels writes into them, since std::ofstream does not
        // create directories.
        for (const char* folder : {gw::AppConfig::FeaturedDir, gw::AppConfig::DownloadedDir})
            fs::create_directories(shell->appData() + "/" + folder);
        // Until a test calls ServePack or sets its own reply, every pack request gets status 500.
        server.SetReply("/most-plucky.php", HttpReply::Status(500));
    }

    // Downloads and app-data deletions are awaited before the shell is destroyed along with its
    // folders. The server is stopped only after that, and the pause default is restored last.
    void TearDown() override
    {
        // No pack download or deletion may outlive the shell's folders.
        EXPECT_TRUE(
            Until([] { return SharingManager::Instance()->RunningOperationCount(SharingManager::DownloadDelegates) == 0; }));
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        shell.reset();
        server.Stop();
        SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
    }

    // Path of a folder under the shell's app data.
    std::string Folder(const char* folder) const { return shell->appData() + "/" + folder; }

    /** Levels named prefix0.. titled "<prefix> <i>" with thumbnails, and their list named "h1". */
    void Levels(const char* folder, const char* prefix, int count, bool files = true)
    {
        gw::LocationInfo info;
        // The list is always named "h1"; snprintf truncates to the field and terminates it.
        std::snprintf(info.name, sizeof info.name, "%s", "h1");
        for (int i = 0; i < count; ++i)
        {
            const std::string name = prefix + std::to_string(i);
            EXPECT_TRUE(gw::LocationInfoUtils::AddLevel(info, name.c_str()));
            // Without files only the list entry is made, which is enough where the level files are
            // never opened.
            if (!files)
                continue;
            std::ofstream(Folder(folder) + "/" + name + ".plist", std::ios::binary)
                << LevelText(std::string(prefix) + " " + std::to_string(i));
            // The green thumbnail colour differs from the blue one ServePack serves, so the two
            // sources can be told apart.
            std::ofstream(Folder(folder) + "/" + FeaturedThumb(name), std::ios::binary) << Jpeg32(0xFF40A040u);
        }
        // A fresh info is saved, so the folder's list is replaced, not extended. Calling
        // Levels(DownloadedDir, "f", 1) after earlier keeps leaves exactly ["f0"].
        gw::LocationInfoUtils::Save(info, folder);
    }

    // Names of the folder's saved list, in order: the first count entries.
    std::vector<std::string> List(const char* folder)
    {
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*info, folder);
        return std::vector<std::string>(info->levels, info->levels + info->count);
    }

    // Progress of the active profile for the folder's current list. levels[i] lines up with the
    // list's i-th name, which is how tests address levels by index.
    gw::LocationState Progress(const char* folder)
    {
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*info, folder);
        gw::LocationState state;
        gw::LocationStateUtils::Load(state, *info, shell->state().settings.activeProfile);
        return state;
    }

    // The list is reloaded so the state is saved against the folder's current list, under the
    // active profile.
    void SaveProgress(const char* folder, const gw::LocationState& state)
    {
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*info, folder);
        gw::LocationStateUtils::Save(state, *info, shell->state().settings.activeProfile);
    }

    /**
     * A pack reply naming n members m0.. of player "p1", each served with its
     * file and thumbnail; a held pack is sent once the server's held replies are released.
     */
    void ServePack(int n, bool held = false)
    {
        std::string levels;
        for (int i = 0; i < n; ++i)
        {
            const std::string stem = "m" + std::to_string(i);
            // For n = 2 the body holds levels
            // [{"player_id":"p1","uuid":"m0"},{"player_id":"p1","uuid":"m1"}]. It also names hash
            // "h2" and data_server as this server's port, so members are fetched from /p1/m0.plist
            // and /p1/<thumb> here.
            levels += std::string(i ? "," : "") + "{\"player_id\":\"p1\",\"uuid\":\"" + stem + "\"}";
            server.SetReply("/p1/" + stem + ".plist", HttpReply::Status(200, LevelText("Member " + std::to_string(i))));
            server.SetReply("/p1/" + FeaturedThumb(stem), HttpReply::Status(200, Jpeg32(0xFF3060C0u)));
        }
        HttpReply pack = HttpReply::Status(200, "{\"hash\":\"h2\",\"data_server\":\"127.0.0.1:" +
                                                    std::to_string(server.port()) + "\",\"levels\":[" + levels + "]}");
        pack.held = held;
        server.SetReply("/most-plucky.php", pack);
    }

    // Only requests to the pack endpoint are counted; member file fetches are not.
    size_t PackRequests()
    {
        size_t n = 0;
        for (const testsupport::HttpRequest& r : server.Requests())
            n += r.path == "/most-plucky.php";
        return n;
    }

    /** Steps frames until done holds; false after the wait's deadline. */
    bool Until(const std::function<bool()>& done)
    {
        // Each poll steps one shell frame, while the shell still exists, every 5 ms until done
        // holds or the deadline passes.
        return testsupport::WaitUntil(
            done,
            [this] {
                if (shell)
                    shell->frames(1);
            },
            testsupport::kWaitDeadline, std::chrono::milliseconds(5));
    }

    /** The pack request of the last rebuild has ended, and its notices reached the screen. */
    bool PackEnded(size_t requests)
    {
        // Waits until at least `requests` pack requests were seen and no download operation is
        // running. Three more frames then let the screen handle the notices. Because &&
        // short-circuits, the result is true only when the wait succeeded. PackEnded(0) passes as
        // soon as nothing is running, which lets tests assert that no request was made.
        return Until([&] {
            return PackRequests() >= requests &&
                   SharingManager::Instance()->RunningOperationCount(SharingManager::DownloadDelegates) == 0;
        }) && (shell->frames(3), true);
    }

    // Pushes the screen and lets the shell settle before handing back the view.
    FeaturedLevelsView& Enter()
    {
        shell->manager()->PushScene("FeaturedLevelsScene");
        shell->settle();
        return scene->GetView();
    }

    /** Pushes the screen and steps until its pack request reached the server, whose reply should wait. */
    FeaturedLevelsView& EnterAsking(size_t requests)
    {
        shell->manager()->PushScene("FeaturedLevelsScene");
        EXPECT_TRUE(Until([&] { return PackRequests() >= requests; }));
        // Two more frames let the screen show the request's running state.
        shell->frames(2);
        return scene->GetView();
    }

    void Leave()
    {
        shell->manager()->PopScene();
        shell->settle();
    }

    // Counts visible tiles among TileCount. Each keep button's visibility is expected to match its
    // tile's.
    int ShownTiles(FeaturedLevelsView& view)
    {
        int n = 0;
        for (int i = 0; i < FeaturedLevelsView::TileCount; ++i)
        {
            EXPECT_EQ(view.GetTile(i).IsVisible(), view.GetKeepButton(i).IsVisible()) << i;
            n += view.GetTile(i).IsVisible();
        }
        return n;
    }

    // Number of analytics lines containing the text.
    int Lines(const std::string& text) { return shell->analyticsLines(text); }

    testsupport::LoopbackHttpServer server;
    std::unique_ptr<test::LevelListShell> shell;
    UI::FeaturedLevelsScene* scene = nullptr;
};

TEST_F(FeaturedLevels, APackOfEightArrivesAsEightTiles)
{
    // The pack's reply is held: the screen is seen while the request runs.
    ServePack(8, true);
    FeaturedLevelsView& view = EnterAsking(1);
    // With the request still pending, no tile shows and the level panel has zero width.
    EXPECT_EQ(0, ShownTiles(view));
    EXPECT_TRUE(view.GetDownloadIndicator().IsVisible());
    EXPECT_EQ(0.0f, view.GetLevelPanel().GetContentSize().width);
    server.ReleaseHeldReplies();
    // Releasing the held reply lets the pack and its members arrive, and eight tiles appear.
    ASSERT_TRUE(Until([&] { return ShownTiles(view) == 8; }));
    EXPECT_FALSE(view.GetDownloadIndicator().IsVisible());
    EXPECT_FALSE(view.GetDownloadFailedDialog().IsVisible());
    EXPECT_EQ(1u, PackRequests());
    for (int i = 0; i < 8; ++i)
    {
        LevelSelectorButton& tile = view.GetTile(i);
        EXPECT_EQ(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, tile.GetType()) << i;
        EXPECT_EQ("Member " + std::to_string(i), std::string(tile.GetNameLabel().GetText().c_str())) << i;
        EXPECT_NE(tile.GetThumbName(), LevelSelectorButton::DefaultThumbnail) << i;
        EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, view.GetKeepButton(i).GetState()) << i;
    }
    // The panel widens from 0 to 1024 once the eight tiles are shown.
    EXPECT_EQ(1024.0f, view.GetLevelPanel().GetContentSize().width);

    // The screenshot of the complete pack.
    const std::vector<uint32_t>& screen = shell->capture();
    ASSERT_EQ(screen.size(), 1024u * 768u);
    // Frames go to ZO_FRAME_DIR when it is set, else to the shell's root.
    const std::string frames = std::getenv("ZO_FRAME_DIR") ? std::getenv("ZO_FRAME_DIR") : shell->root();
    ASSERT_TRUE(shell->shell().saveCapture(frames + "/featured-levels.png"));
    const UIPoint at = test::LevelListShell::centreOf(view.GetTile(5).GetThumbNormal());
    const uint32_t c = screen[static_cast<int>(at.y) * 1024 + static_cast<int>(at.x)];
    // The low byte of the served colour 0xFF3060C0 is 0xC0. The pixel at tile 5's thumbnail centre
    // may differ by 16 for JPEG loss.
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 0xC0, 16) << std::hex << c;

    // Complete: the next rebuild asks for nothing.
    Leave();
    Enter();
    EXPECT_EQ(8, ShownTiles(view));
    // A pack download begun would have asked the server before it ended.
    ASSERT_TRUE(PackEnded(1));
    EXPECT_EQ(1u, PackRequests());
}

TEST_F(FeaturedLevels, AnIncompletePackIsAskedForAtEveryRebuildAndItsFailureShown)
{
    Levels(gw::AppConfig::FeaturedDir, "f", 5);
    // A held 500 keeps the request running long enough for the indicator to be seen, then ends in
    // failure.
    HttpReply slow = HttpReply::Status(500);
    slow.held = true;
    server.SetReply("/most-plucky.php", slow);
    FeaturedLevelsView& view = EnterAsking(1);
    EXPECT_EQ(0, ShownTiles(view));
    EXPECT_TRUE(view.GetDownloadIndicator().IsVisible());
    server.ReleaseHeldReplies();
    ASSERT_TRUE(PackEnded(1));
    EXPECT_FALSE(view.GetDownloadIndicator().IsVisible());
    EXPECT_TRUE(view.GetDownloadFailedDialog().IsVisible());
    // Confirming the dialog by its ID dismisses it.
    view.MessageConfirmed(view.GetDownloadFailedDialog().GetID());
    EXPECT_FALSE(view.GetDownloadFailedDialog().IsVisible());

    Leave();
    Enter();
    // The rebuild asks again: the pack is still incomplete with five stored, and the failure shows
    // a second time.
    ASSERT_TRUE(PackEnded(2));
    EXPECT_EQ(2u, PackRequests());
    EXPECT_TRUE(view.GetDownloadFailedDialog().IsVisible());

    // With eight stored, a failed pack (at activation, say) shows nothing.
    Leave();
    Levels(gw::AppConfig::FeaturedDir, "f", 8);
    Enter();
    EXPECT_EQ(8, ShownTiles(view));
    // A pack download started by hand is expected to return a positive value and to make the third
    // request.
    EXPECT_GT(SharingManager::Instance()->DownloadFeaturedLevelsPack(), 0);
    ASSERT_TRUE(PackEnded(3));
    EXPECT_FALSE(view.GetDownloadFailedDialog().IsVisible());
    EXPECT_FALSE(view.GetDownloadIndicator().IsVisible());
    EXPECT_EQ(8, ShownTiles(view));
}

TEST_F(FeaturedLevels, MoreThanEightShowEightAndOpeningOneLoadsTheFeaturedList)
{
    // Ten stored levels exceed the eight tiles.
    Levels(gw::AppConfig::FeaturedDir, "f", 10);
    FeaturedLevelsView& view = Enter();
    EXPECT_EQ(8, ShownTiles(view));
    // A pack download begun would have asked the server before it ended.
    ASSERT_TRUE(PackEnded(0));
    EXPECT_EQ(0u, PackRequests());
    // Opening the screen marks the featured list visited, on disk too.
    EXPECT_TRUE(Progress(gw::AppConfig::FeaturedDir).visited);
    auto* loading = dynamic_cast<UI::LevelLoadingScene*>(shell->manager()->GetScene("LevelLoadingScene"));
    ASSERT_NE(loading, nullptr);
    view.ButtonPressed(view.GetTile(6).GetID());
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_FEATURED_LEVEL, loading->GetLoadingLocation());
    // Index -1, count 10 and the featured folder: the whole list of ten is loaded, not only the
    // eight shown.
    EXPECT_EQ(-1, shell->state().locationInfo.index);
    EXPECT_EQ(10, shell->state().locationInfo.count);
    EXPECT_STREQ(gw::AppConfig::FeaturedDir, shell->state().locationInfo.folder);
    EXPECT_EQ(1, Lines("\"Choose WoW Level\""));
    // The tiles' thumbnails are released.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view.GetTile(i).GetThumbName(), LevelSelectorButton::DefaultThumbnail) << i;
    // The level file holds a title and nothing else: it cannot be played.
    for (int i = 0; i < 4; ++i)
        shell->settle();
    const lang::Array<UI::Scene*>& stack = shell->manager()->GetSceneStack();
    EXPECT_EQ(scene, stack[stack.size() - 1]);
    EXPECT_TRUE(view.GetParsingErrorDialog().IsVisible());
}

TEST_F(FeaturedLevels, KeepingCopiesTheLevelWithItsProgressAndDisablesItsButton)
{
    Levels(gw::AppConfig::FeaturedDir, "f", 8);
    Levels(gw::AppConfig::DownloadedDir, "d", 2);
    gw::LocationState featured = Progress(gw::AppConfig::FeaturedDir);
    // Index 2 matches f2, the third name in the list.
    featured.levels[2].status = gw::LevelStatus::DoneMax;
    featured.levels[2].played = true;
    SaveProgress(gw::AppConfig::FeaturedDir, featured);
    FeaturedLevelsView& view = Enter();
    view.ButtonPressed(view.GetKeepButton(2).GetID());
    // The kept level is appended after the existing d0 and d1.
    EXPECT_EQ((std::vector<std::string>{"d0", "d1", "f2"}), List(gw::AppConfig::DownloadedDir));
    EXPECT_TRUE(fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/f2.plist"));
    EXPECT_TRUE(fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/" + FeaturedThumb("f2")));
    // Only the kept level's button is disabled.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i == 2 ? UI::Button::BUTTON_STATE_DISABLED : UI::Button::BUTTON_STATE_NORMAL,
                  view.GetKeepButton(i).GetState())
            << i;
    const gw::LocationState downloaded = Progress(gw::AppConfig::DownloadedDir);
    EXPECT_EQ(gw::LevelStatus::DoneMax, downloaded.levels[2].status);
    EXPECT_TRUE(downloaded.levels[2].played);
    EXPECT_FALSE(view.GetDownloadFailedDialog().IsVisible());
    EXPECT_FALSE(view.GetStorageFullDialog().IsVisible());
    // A level already among the downloaded ones comes with its button disabled.
    Leave();
    // The downloaded list now holds only f0, so keep button 0 starts disabled and button 2 is
    // enabled again.
    Levels(gw::AppConfig::DownloadedDir, "f", 1);
    Enter();
    EXPECT_EQ(UI::Button::BUTTON_STATE_DISABLED, view.GetKeepButton(0).GetState());
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, view.GetKeepButton(2).GetState());
}

TEST_F(FeaturedLevels, KeepingFindsRoomUpTo95DownloadedLevels)
{
    const struct
    {
        int downloaded;
        bool kept;
    } rows[] = {{95, true}, {96, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.downloaded);
        Levels(gw::AppConfig::FeaturedDir, "f", 8);
        // Downloaded entries get no files, so only the f0 file the keep writes can exist.
        Levels(gw::AppConfig::DownloadedDir, "d", r.downloaded, false);
        FeaturedLevelsView& view = Enter();
        view.ButtonPressed(view.GetKeepButton(0).GetID());
        const std::vector<std::string> list = List(gw::AppConfig::DownloadedDir);
        ASSERT_EQ(96u, list.size());
        EXPECT_EQ(r.kept, list.back() == "f0");
        EXPECT_EQ(r.kept, fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/f0.plist"));
        EXPECT_EQ(!r.kept, view.GetStorageFullDialog().IsVisible());
        EXPECT_EQ(r.kept ? UI::Button::BUTTON_STATE_DISABLED : UI::Button::BUTTON_STATE_NORMAL,
                  view.GetKeepButton(0).GetState());
        Leave();
        // The file f0 left behind is removed, so the 96 row can show that no file was written.
        fs::remove(Folder(gw::AppConfig::DownloadedDir) + "/f0.plist");
    }
}

TEST_F(FeaturedLevels, AMissingLevelFileIsNotKeptAndAMissingThumbnailIsNoHindrance)
{
    Levels(gw::AppConfig::FeaturedDir, "f", 8);
    // f3 loses its level file and f5 its thumbnail.
    fs::remove(Folder(gw::AppConfig::FeaturedDir) + "/f3.plist");
    fs::remove(Folder(gw::AppConfig::FeaturedDir) + "/" + FeaturedThumb("f5"));
    FeaturedLevelsView& view = Enter();
    view.ButtonPressed(view.GetKeepButton(3).GetID());
    EXPECT_TRUE(view.GetDownloadFailedDialog().IsVisible());
    // A failed keep leaves the downloaded list empty and copies no thumbnail.
    EXPECT_TRUE(List(gw::AppConfig::DownloadedDir).empty());
    EXPECT_FALSE(fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/" + FeaturedThumb("f3")));
    EXPECT_EQ(UI::Button::BUTTON_STATE_NORMAL, view.GetKeepButton(3).GetState());
    view.MessageConfirmed(view.GetDownloadFailedDialog().GetID());

    view.ButtonPressed(view.GetKeepButton(5).GetID());
    EXPECT_FALSE(view.GetDownloadFailedDialog().IsVisible());
    EXPECT_EQ(std::vector<std::string>{"f5"}, List(gw::AppConfig::DownloadedDir));
    EXPECT_TRUE(fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/f5.plist"));
    // A missing thumbnail is simply not copied; the level is still kept.
    EXPECT_FALSE(fs::exists(Folder(gw::AppConfig::DownloadedDir) + "/" + FeaturedThumb("f5")));
    EXPECT_EQ(UI::Button::BUTTON_STATE_DISABLED, view.GetKeepButton(5).GetState());
}

TEST_F(FeaturedLevels, MergeTablePlayedFlagsAndBestStatusOnBothSides)
{
    using S = gw::LevelStatus;
    const struct
    {
        int featuredStatus;
        bool featuredPlayed;
        int downloadedStatus;
        bool downloadedPlayed;
        int status;
        bool played;
    } rows[] = {{S::DoneMax, true, S::Open, false, S::DoneMax, true},
                {S::Open, false, S::Done + 1, true, S::Done + 1, true},
                {S::Locked, false, S::Open, false, S::Open, false},
                {S::Done + 2, true, S::Done + 2, false, S::Done + 2, true}};
    // The featured list holds "Shared" as "SHARED": names match without regard to case.
    Levels(gw::AppConfig::FeaturedDir, "f", 2, false);
    {
        gw::LocationInfo featured;
        gw::LocationInfoUtils::LoadFromDocs(featured, gw::AppConfig::FeaturedDir);
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(featured, "SHARED"));
        gw::LocationInfoUtils::Save(featured, gw::AppConfig::FeaturedDir);
        gw::LocationInfo downloaded;
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(downloaded, "only"));
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(downloaded, "Shared"));
        gw::LocationInfoUtils::Save(downloaded, gw::AppConfig::DownloadedDir);
    }
    for (const auto& r : rows)
    {
        // The trace featuredStatus * 100 + downloadedStatus tells the rows apart.
        SCOPED_TRACE(r.featuredStatus * 100 + r.downloadedStatus);
        gw::LocationState featured = Progress(gw::AppConfig::FeaturedDir);
        featured.levels[2] = {r.featuredStatus, r.featuredPlayed};
        // visited is cleared so the check below shows that loading the lists sets it again.
        featured.visited = false;
        SaveProgress(gw::AppConfig::FeaturedDir, featured);
        gw::LocationState downloaded = Progress(gw::AppConfig::DownloadedDir);
        // The downloaded-only level is always Done + 1, played, and must survive every row.
        downloaded.levels[0] = {S::Done + 1, true};
        downloaded.levels[1] = {r.downloadedStatus, r.downloadedPlayed};
        SaveProgress(gw::AppConfig::DownloadedDir, downloaded);

        std::unique_ptr<gw::LocationInfo> fi(new gw::LocationInfo), di(new gw::LocationInfo);
        gw::LocationState fs_, ds;
        // The merged states are checked both as returned and as reloaded from disk, so the merge
        // must also save both folders.
        UI::LoadSharedLevelLists(*di, ds, *fi, fs_, true);
        for (const gw::LocationState& state : {fs_, Progress(gw::AppConfig::FeaturedDir)})
        {
            EXPECT_EQ(r.status, state.levels[2].status);
            EXPECT_EQ(r.played, state.levels[2].played);
            EXPECT_TRUE(state.visited);
        }
        for (const gw::LocationState& state : {ds, Progress(gw::AppConfig::DownloadedDir)})
        {
            EXPECT_EQ(r.status, state.levels[1].status);
            EXPECT_EQ(r.played, state.levels[1].played);
            // A level only among the downloaded ones keeps its own progress.
            EXPECT_EQ(S::Done + 1, state.levels[0].status);
        }
        // Featured levels of no match keep theirs.
        EXPECT_FALSE(fs_.levels[0].played);
    }
}

TEST_F(FeaturedLevels, AKeepAndADownloadFinishingTogetherBothSurvive)
{
    Levels(gw::AppConfig::FeaturedDir, "f", 8);
    Levels(gw::AppConfig::DownloadedDir, "d", 1);
    FeaturedLevelsView& view = Enter();
    // A download being stored: it has read the list, and writes it back with
    // its level once the keep has begun and waits for the storage lock.
    std::mutex mutex;
    std::condition_variable changed;
    bool listRead = false;
    std::atomic<bool> keepDone(false);
    // The thread stands for a download already holding the storage lock, having read a list that
    // lacks the keep.
    std::thread download([&] {
        SharingManager::Instance()->WithStorageLock([&] {
            std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
            gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::DownloadedDir);
            {
                std::lock_guard<std::mutex> lock(mutex);
                listRead = true;
            }
            changed.notify_all();
            // A keep that did not wait for the lock would end here first.
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return SharingManager::Instance()->StorageLockWaiters() > 0 || keepDone; }));
            EXPECT_FALSE(keepDone.load());
            EXPECT_TRUE(gw::LocationInfoUtils::AddLevel(*list, "linked"));
            gw::LocationInfoUtils::Save(*list, gw::AppConfig::DownloadedDir);
        });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The keep must start only after the thread holds the lock and has read the list.
        changed.wait(lock, [&] { return listRead; });
    }
    // The keep waits for the lock, so the thread saves d0 and linked first. The keep then appends
    // f4 to that saved list, and neither write is lost.
    view.ButtonPressed(view.GetKeepButton(4).GetID());
    keepDone = true;
    download.join();
    EXPECT_EQ((std::vector<std::string>{"d0", "linked", "f4"}), List(gw::AppConfig::DownloadedDir));
    EXPECT_EQ(UI::Button::BUTTON_STATE_DISABLED, view.GetKeepButton(4).GetState());
}

} // namespace
