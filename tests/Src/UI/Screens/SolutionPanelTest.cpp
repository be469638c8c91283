// The results' solution panel over the first classroom level: friends'
// solutions from a loopback server, sharing the solution just played, and
// the Game Center login prompt with a scripted game service.

#include "SolutionsShell.h"

#include <Sharing/LinuxGameCenterBackend.h>
#include <Sharing/SharingLevelUploader.h>
#include <Simulation/GameParams.h>
#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/Views/SolutionsView.h>

namespace
{

using UI::LevelSelectorButton;

class SolutionPanelTest : public test::SolutionsShellTest
{
protected:
    /** Shows the results for the flags and waits until the buttons and the panel are in place. */
    void ShowResults(bool improved, bool shareDisabled)
    {
        Results().Hide(true);
        Results().SetLevelImproved(improved);
        Results().SetDisableShare(shareDisabled);
        Results().Show(true);
        ASSERT_TRUE(StepUntil([this] { return Results().GetMenuButton().IsVisible(); }));
        StepFor(1.0f);
    }

    int Uploads() const
    {
        int n = 0;
        for (const testsupport::HttpRequest& r : server.Requests())
            n += r.path == "/upload.php";
        return n;
    }

    LevelSelectorButton& Tile(int i) { return Results().GetSolutionTile(i); }
};

TEST_F(SolutionPanelTest, FriendsSolutionsFillTheTilesInDownloadOrderAndOpenAsFriendsSolutions)
{
    EnterLevel();
    LogIn({{"G:1", "Ann"}, {"G:2", "Bob"}});
    const std::string target = ListTarget(3, false);
    // The second solution cannot be fetched: the third's files move up a tile,
    // the titles and stars stay in list order.
    ServeList(target, {{"G:1", 3, "s1"}, {"G:2", 2, "s2"}, {"PluckyWelo", 1, "s3"}});
    server.SetReply("/sol/s2.plist", testsupport::HttpReply::Status(404));
    ShowResults(false, false);

    const gw::GameState& state = *app->getGameState();
    EXPECT_NE(std::string::npos, target.find(std::string("location_slug=") + state.locationInfo.name)) << target;
    EXPECT_NE(std::string::npos, target.find("&offset=0&num=3&count&player_id[]=G%3A1&player_id[]=G%3A2"
                                             "&player_id[]=PluckyWelo"))
        << target;
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    EXPECT_FLOAT_EQ(Results().GetSolutionPanel().GetPosition().x, w - Results().GetSolutionPanel().GetSize().width);
    EXPECT_TRUE(Results().GetSolutionPanel().IsVisible());
    EXPECT_FALSE(Results().GetLoginButton().IsVisible());
    EXPECT_TRUE(Results().GetFriendSolutionIcon().IsVisible());
    EXPECT_TRUE(Results().GetShareButton().IsVisible());

    ASSERT_TRUE(StepUntil([this] { return Tile(1).GetType() == LevelSelectorButton::TYPE_SMALL_SOLUTION; }));
    StepFor(0.1f);
    const char* aliases[3] = {"Ann", "Bob", "Welo"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Tile(i).IsVisible());
        EXPECT_EQ(std::string(aliases[i]), Tile(i).GetNameLabel().GetText().c_str());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::string(k < 3 - i ? "LEVEL_STAR" : "LEVEL_STAR_EMPTY"),
                      Tile(i).GetStar(k).GetImageName().c_str());
    }
    EXPECT_EQ("Solutions/" + Thumbnail("s1"), Tile(0).GetThumbName().c_str());
    EXPECT_EQ("Solutions/" + Thumbnail("s3"), Tile(1).GetThumbName().c_str());
    EXPECT_TRUE(Tile(1).IsInteractable());
    EXPECT_EQ(LevelSelectorButton::TYPE_ADD, Tile(2).GetType());
    EXPECT_FALSE(Tile(2).IsInteractable());
    EXPECT_EQ(2, Results().GetSolutionRecordCount());
    Capture("SolutionPanelTest_panel.png");

    // A tile without a solution does nothing, even when told of a press.
    Results().ButtonPressed(Tile(2).GetID());
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_NONE, Loading()->GetLoadingLocation());
    EXPECT_EQ(0, Events("Access Solution from Result"));

    // The friends' icon opens the solutions view and empties the tiles;
    // coming back asks for the list again.
    const int request = Results().GetSolutionListRequest();
    ServeList(ListTarget(10, false), {});
    Click(Results().GetFriendSolutionIcon());
    StepFor(0.3f);
    EXPECT_TRUE(Game()->GetSolutionsView().IsVisible());
    EXPECT_FALSE(Results().IsInteractable());
    EXPECT_EQ(0, Results().GetSolutionRecordCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Tile(i).IsVisible()) << i;
    Click(Game()->GetSolutionsView().GetBackButton());
    StepFor(0.4f);
    EXPECT_FALSE(Game()->GetSolutionsView().IsVisible());
    EXPECT_TRUE(Results().IsInteractable());
    EXPECT_NE(request, Results().GetSolutionListRequest());
    ASSERT_TRUE(StepUntil([this] { return Tile(1).GetType() == LevelSelectorButton::TYPE_SMALL_SOLUTION; }));

    Click(Tile(1));
    EXPECT_EQ(1, EventsWith("Access Solution from Result", "\"SolutionID\":\"s3.plist\""));
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_FRIEND_SOLUTION, Loading()->GetLoadingLocation());
    EXPECT_EQ(state.levelInfo.index, Loading()->GetLoadingIndex());
    EXPECT_STREQ("Solutions/s3.plist", Loading()->GetLoadingName().c_str());
    EXPECT_EQ("LevelLoadingScene", Stack().back());
}

TEST_F(SolutionPanelTest, AutomaticSharingFollowsImprovementSwitchAndShareDisabled)
{
    EnterLevel();
    LogIn({{"G:1", "Ann"}});
    app->setLevelUploader(SharingLevelUploader::Instance());
    ServeList(ListTarget(3, false), {});
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a1.plist"})"));
    struct Row
    {
        bool improved, autoShare, disabled;
        bool uploads, shareShown;
    };
    const Row rows[] = {
        {true, true, false, true, false},   {true, true, true, false, false},  {true, false, false, false, true},
        {true, false, true, false, false},  {false, true, false, false, true}, {false, true, true, false, false},
        {false, false, false, false, true}, {false, false, true, false, false},
    };
    gw::GameState& state = *app->getGameState();
    int uploads = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.improved << row.autoShare << row.disabled);
        state.settings.autosubmitSolutions = row.autoShare;
        const int autoShares = Events("Auto-share Solution");
        ShowResults(row.improved, row.disabled);
        EXPECT_EQ(autoShares + (row.uploads ? 1 : 0), Events("Auto-share Solution"));
        EXPECT_EQ(row.shareShown, Results().GetShareButton().IsVisible());
        EXPECT_EQ(row.shareShown, Results().GetShareLabel().IsVisible());
        if (row.uploads)
        {
            ASSERT_TRUE(StepUntil([&] { return Results().GetSharingCompletedLabel().IsVisible(); }));
            EXPECT_FALSE(Results().GetSharingLabel().IsVisible());
            EXPECT_TRUE(Results().IsShareDisabled());
            ++uploads;
        }
        // An upload begun would have asked the server before it ended.
        ASSERT_TRUE(StepUntilTransfersEnd());
        EXPECT_EQ(uploads, Uploads());
    }
}

TEST_F(SolutionPanelTest, AFailedUploadSaysSoBesideTheShareButtonAndADoneOneEndsSharing)
{
    EnterLevel();
    LogIn({});
    app->setLevelUploader(SharingLevelUploader::Instance());
    ServeList(ListTarget(3, false), {});
    app->getGameState()->settings.autosubmitSolutions = false;
    server.SetReply("/upload.php", testsupport::HttpReply::Status(500));
    ShowResults(true, false);
    ASSERT_TRUE(Results().GetShareButton().IsVisible());

    Click(Results().GetShareButton());
    EXPECT_EQ(1, EventsWith("Share Solution", "\"Auto-share\":\"off\""));
    ASSERT_TRUE(StepUntil([this] { return Uploads() == 1 && Results().GetShareButton().IsVisible(); }));
    // The label beside the button says that sending failed.
    EXPECT_TRUE(Results().GetShareLabel().IsVisible());
    EXPECT_STREQ("RESULTS_SHARING_FAILED", Results().GetShareLabel().GetTextKey().c_str());
    EXPECT_FALSE(Results().GetSharingLabel().IsVisible());
    EXPECT_FALSE(Results().IsShareDisabled());

    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a2.plist"})"));
    Click(Results().GetShareButton());
    EXPECT_FALSE(Results().GetShareButton().IsVisible());
    ASSERT_TRUE(StepUntil([this] { return Results().GetSharingCompletedLabel().IsVisible(); }));
    EXPECT_TRUE(Results().IsShareDisabled());
    EXPECT_FALSE(Results().GetShareButton().IsVisible());
    EXPECT_EQ(2, Uploads());

    // An automatic upload that fails says so too; the next result offers
    // sharing again with the plain text.
    server.SetReply("/upload.php", testsupport::HttpReply::Status(500));
    app->getGameState()->settings.autosubmitSolutions = true;
    ShowResults(true, false);
    ASSERT_TRUE(StepUntil([this] { return Uploads() == 3 && Results().GetShareButton().IsVisible(); }));
    EXPECT_STREQ("RESULTS_SHARING_FAILED", Results().GetShareLabel().GetTextKey().c_str());
    EXPECT_TRUE(Results().GetShareLabel().IsVisible());
    app->getGameState()->settings.autosubmitSolutions = false;
    ShowResults(false, false);
    EXPECT_STREQ("RESULTS_SHARE_SOLUTION", Results().GetShareLabel().GetTextKey().c_str());
}

// First drop solved by its play button on a fresh profile: the improved
// result shares by itself. The share row the player was left with is still
// there after a visit to the friends' solutions, and a panel whose list could
// not be fetched says so instead of standing empty.
TEST_F(SolutionPanelTest, TheShareRowOutlastsTheSolutionsViewAndAnUnfetchedListIsNamed)
{
    EnterLevel();
    LogIn({{"G:1", "Ann"}});
    app->setLevelUploader(SharingLevelUploader::Instance());
    ASSERT_TRUE(app->getGameState()->settings.autosubmitSolutions);
    server.SetReply("/upload.php", testsupport::HttpReply::Status(500));
    const std::string panelList = ListTarget(3, false);
    server.SetReply(panelList, testsupport::HttpReply::Status(500));
    server.SetReply(ListTarget(10, false), testsupport::HttpReply::Status(500));
    server.SetReply(ListTarget(10, true), testsupport::HttpReply::Status(500));
    Click(View().GetPlayButton());
    ASSERT_TRUE(StepUntil([this] { return Uploads() == 1 && Results().GetShareButton().IsVisible(); }));
    // The panel has slid in.
    StepFor(1.0f);
    EXPECT_STREQ("RESULTS_SHARING_FAILED", Results().GetShareLabel().GetTextKey().c_str());
    ASSERT_TRUE(StepUntil([this] { return Results().GetSolutionsOfflineLabel().IsVisible(); }));
    EXPECT_STREQ("SOLUTIONS_OFFLINE", Results().GetSolutionsOfflineLabel().GetTextKey().c_str());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LevelSelectorButton::TYPE_EMPTY, Tile(i).GetType()) << i;

    auto visitSolutions = [this] {
        Click(Results().GetFriendSolutionIcon());
        StepFor(0.4f);
        EXPECT_TRUE(Game()->GetSolutionsView().IsVisible());
        EXPECT_FALSE(Results().GetSolutionsOfflineLabel().IsVisible());
        Click(Game()->GetSolutionsView().GetBackButton());
        StepFor(0.4f);
        EXPECT_FALSE(Game()->GetSolutionsView().IsVisible());
        EXPECT_TRUE(Results().IsInteractable());
    };
    // Failed: the button with its news stays, and the list is asked for again.
    const int asked = Asked(panelList);
    visitSolutions();
    EXPECT_TRUE(Results().GetShareButton().IsVisible());
    EXPECT_TRUE(Results().GetShareLabel().IsVisible());
    EXPECT_STREQ("RESULTS_SHARING_FAILED", Results().GetShareLabel().GetTextKey().c_str());
    ASSERT_TRUE(StepUntil([&] { return Asked(panelList) == asked + 1; }));
    ASSERT_TRUE(StepUntil([this] { return Results().GetSolutionsOfflineLabel().IsVisible(); }));

    // Back online: the friends' tiles take the message's place.
    ServeList(panelList, {{"G:1", 2, "f1"}});
    visitSolutions();
    ASSERT_TRUE(StepUntil([this] { return Tile(0).GetType() == LevelSelectorButton::TYPE_SMALL_SOLUTION; }));
    EXPECT_FALSE(Results().GetSolutionsOfflineLabel().IsVisible());

    // Sent: the news of it stays, and sharing is not offered again.
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a1.plist"})"));
    Click(Results().GetShareButton());
    ASSERT_TRUE(StepUntil([this] { return Results().GetSharingCompletedLabel().IsVisible(); }));
    visitSolutions();
    EXPECT_TRUE(Results().GetSharingCompletedLabel().IsVisible());
    EXPECT_FALSE(Results().GetShareButton().IsVisible());
    EXPECT_FALSE(Results().GetShareLabel().IsVisible());
    EXPECT_EQ(2, Uploads());
}

TEST_F(SolutionPanelTest, LoginPromptShowsTheErrorOnlyForALoginStartedHere)
{
    EnterLevel();
    ShowResults(false, false);
    EXPECT_TRUE(Results().GetSolutionPanel().IsVisible());
    EXPECT_TRUE(Results().GetLoginButton().IsVisible());
    EXPECT_TRUE(Results().GetLoginLabel().IsVisible());
    EXPECT_FALSE(Results().GetShareButton().IsVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Tile(i).IsVisible()) << i;

    // Started elsewhere: silent.
    gameCenter->LogIn();
    service.completeAuth(true, 3);
    Step();
    EXPECT_EQ(gw::GameCenter::StateFailed, gameCenter->GetState());
    EXPECT_FALSE(Results().GetLoginErrorDialog().IsVisible());

    Click(Results().GetLoginButton());
    EXPECT_EQ(1, Events("Gamecenter Login from Result"));
    service.completeAuth(true, 3);
    Step();
    EXPECT_TRUE(Results().GetLoginErrorDialog().IsVisible());
    UI::MessageDialog& dialog = Results().GetLoginErrorDialog();
    dialog.ButtonPressed(dialog.GetConfirmButton().GetID());
    EXPECT_FALSE(Results().GetLoginErrorDialog().IsVisible());

    // A login that succeeds replaces the prompt by the friends' tiles.
    ServeList("/friends.php", {{"G:1", 2, "f1"}});
    Click(Results().GetLoginButton());
    service.completeAuth(false, 0);
    Step();
    service.completeFriends({"G:1"});
    Step();
    service.completePlayers({{"G:1", "Ann"}});
    Step();
    EXPECT_EQ(gw::GameCenter::StateLoggedIn, gameCenter->GetState());
    EXPECT_FALSE(Results().GetLoginButton().IsVisible());
    EXPECT_FALSE(Results().GetLoginErrorDialog().IsVisible());
    ASSERT_TRUE(StepUntil([this] { return Tile(0).GetType() == LevelSelectorButton::TYPE_SMALL_SOLUTION; }));
    EXPECT_STREQ("Ann", Tile(0).GetNameLabel().GetText().c_str());
}

// A default install: the game service's local stand-in (every login
// succeeds), automatic sharing on, and no sharing server unless the row sets
// one. First drop is solved by its play button on a fresh profile, so the
// result improves. Without a server nothing is sent unasked and no failure
// is shown; a press on the offered share button says why nothing is sent.
class WinOnADefaultInstallTest : public SolutionPanelTest, public testing::WithParamInterface<bool>
{
protected:
    gw::LinuxGameCenterBackend local{defaults};
};

TEST_P(WinOnADefaultInstallTest, SharesByItselfOnlyToAServerAndOtherwiseSaysWhyNothingIsSent)
{
    const bool serverSet = GetParam();
    PlayFirstLevel(serverSet ? std::string(gw::AppConfig::ServerSettingKey) + "=" + server.Url("") + "\n" : "");
    WaitActive();
    gameCenter->SetBackend(&local, &defaults);
    gameCenter->LogIn();
    ASSERT_TRUE(StepUntil([this] { return gameCenter->GetState() == gw::GameCenter::StateLoggedIn; }));
    app->setLevelUploader(SharingLevelUploader::Instance());
    ASSERT_TRUE(app->getGameState()->settings.autosubmitSolutions);
    server.SetReply("/upload.php", testsupport::HttpReply::Status(200, R"({"url":"http://share.test/x/a1.plist"})"));
    if (serverSet)
        ServeList(ListTarget(3, false), {});

    Click(View().GetPlayButton());
    ASSERT_TRUE(StepUntil([this] { return Results().IsVisible() && Results().GetMenuButton().IsVisible(); }));
    // The panel has slid in; an automatic upload is begun (and its event
    // logged) on the same frame as the panel's contents are decided.
    StepFor(1.0f);
    ASSERT_TRUE(Results().GetSolutionPanel().IsVisible());
    if (serverSet)
    {
        EXPECT_EQ(1, Events("Auto-share Solution"));
        ASSERT_TRUE(StepUntil([this] { return Results().GetSharingCompletedLabel().IsVisible(); }));
        EXPECT_EQ(1, Uploads());
        EXPECT_FALSE(Results().GetShareButton().IsVisible());
        EXPECT_FALSE(Results().GetShareLabel().IsVisible());
        return;
    }
    EXPECT_EQ(0, Events("Auto-share Solution"));
    ASSERT_TRUE(StepUntilTransfersEnd());
    EXPECT_FALSE(Results().GetSharingLabel().IsVisible());
    EXPECT_FALSE(Results().GetSharingCompletedLabel().IsVisible());
    // Offered as when automatic sharing is off, with the plain offer.
    EXPECT_TRUE(Results().GetShareButton().IsVisible());
    EXPECT_TRUE(Results().GetShareLabel().IsVisible());
    EXPECT_STREQ("RESULTS_SHARE_SOLUTION", Results().GetShareLabel().GetTextKey().c_str());
    // The friends' panel names the missing server, not the network.
    ASSERT_TRUE(StepUntil([this] { return Results().GetSolutionsOfflineLabel().IsVisible(); }));
    EXPECT_STREQ("SOLUTIONS_NO_SERVER", Results().GetSolutionsOfflineLabel().GetTextKey().c_str());
    // So does the full solutions view.
    Click(Results().GetFriendSolutionIcon());
    UI::OutlineLabelView& empty = Game()->GetSolutionsView().GetEmptyLabel();
    ASSERT_TRUE(StepUntil([&] { return empty.IsVisible(); }));
    EXPECT_STREQ("SOLUTIONS_NO_SERVER", empty.GetTextKey().c_str());
    // Its slide in ends before its back button takes a press.
    StepFor(0.4f);
    Click(Game()->GetSolutionsView().GetBackButton());
    ASSERT_TRUE(StepUntil([this] { return Results().IsInteractable() && !Game()->GetSolutionsView().IsVisible(); }));

    Click(Results().GetShareButton());
    EXPECT_EQ(1, Events("Share Solution"));
    EXPECT_STREQ("RESULTS_SHARING_NO_SERVER", Results().GetShareLabel().GetTextKey().c_str());
    EXPECT_TRUE(Results().GetShareLabel().IsVisible());
    EXPECT_FALSE(Results().GetSharingLabel().IsVisible());
    ASSERT_TRUE(StepUntilTransfersEnd());
    // Nothing was begun that could fail: the reason stays, and so does the button.
    EXPECT_STREQ("RESULTS_SHARING_NO_SERVER", Results().GetShareLabel().GetTextKey().c_str());
    EXPECT_TRUE(Results().GetShareButton().IsVisible());
    EXPECT_FALSE(Results().IsShareDisabled());
    EXPECT_EQ(0, Uploads());

    // A server set while the results show is used by the next press.
    std::ofstream(appData + "/defaults", std::ios::app)
        << gw::AppConfig::ServerSettingKey << "=" << server.Url("") << "\n";
    Click(Results().GetShareButton());
    ASSERT_TRUE(StepUntil([this] { return Results().GetSharingCompletedLabel().IsVisible(); }));
    EXPECT_EQ(1, Uploads());
}

INSTANTIATE_TEST_SUITE_P(ServerSetOrNot, WinOnADefaultInstallTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ServerSet" : "NoServer";
                         });

} // namespace
