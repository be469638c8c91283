// The solutions view over the first classroom level, opened from the pause
// menu: the player's own and the friends' solutions from a loopback server,
// closing it, and logging in from it with a scripted game service.

#include "SolutionsShell.h"

#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/Views/SolutionsView.h>

namespace
{

using UI::LevelSelectorButton;

class SolutionsViewTest : public test::SolutionsShellTest
{
protected:
    UI::SolutionsView& Solutions() { return Game()->GetSolutionsView(); }

    /** The pause menu's solutions button, then the slide down. */
    void OpenSolutions()
    {
        if (View().GetPauseMenuState() != 0)
            Click(View().GetPauseButton());
        ASSERT_EQ(0, View().GetPauseMenuState());
        Click(View().GetSolutionsButton());
        StepFor(0.3f);
        ASSERT_TRUE(Solutions().IsVisible());
        ASSERT_EQ(0, Solutions().GetShowAnimation());
    }

    static int Shown(LevelSelectorButton* tiles, LevelSelectorButton::ButtonType type)
    {
        int n = 0;
        for (int i = 0; i < UI::SolutionsView::RowTiles; ++i)
            n += tiles[i].IsVisible() && tiles[i].GetType() == type;
        return n;
    }
    int OwnShown(LevelSelectorButton::ButtonType type) { return Shown(&Solutions().GetOwnTile(0), type); }
    int FriendsShown(LevelSelectorButton::ButtonType type) { return Shown(&Solutions().GetFriendTile(0), type); }

    /** Twelve friends (F0 to F11) and their solutions, and two of the player's own. */
    void ServeTwelveFriendsAndTwoOwn()
    {
        std::vector<std::pair<std::string, std::string> > friends;
        std::vector<test::ListedSolution> listed;
        for (int i = 0; i < 12; ++i)
        {
            friends.emplace_back("F" + std::to_string(i), "Friend" + std::to_string(i));
            listed.push_back({"F" + std::to_string(i), 1 + i % 3, "f" + std::to_string(i)});
        }
        LogIn(friends);
        ServeList(ListTarget(10, false), listed);
        ServeList(ListTarget(10, true), {{"G:me", 3, "own0"}, {"G:me", 1, "own1"}});
    }
};

TEST_F(SolutionsViewTest, PlaceholdersThenSolutionTilesForTenFriendsAndTheOwn)
{
    EnterLevel();
    ServeTwelveFriendsAndTwoOwn();
    // The friends' solutions wait behind the first one, held until the list is seen.
    testsupport::HttpReply slow = testsupport::HttpReply::Status(200, "solution f0");
    slow.held = true;
    server.SetReply("/sol/f0.plist", slow);
    OpenSolutions();
    EXPECT_EQ(1, EventsWith("Access Solutions Screen", "\"LevelCompleted\":\"yes\""));
    EXPECT_FALSE(Solutions().GetLoginButton().IsVisible());
    const std::string own = ListTarget(10, true);
    EXPECT_NE(std::string::npos, own.find("&player_id[]=G%3Ame")) << own;

    ASSERT_TRUE(StepUntil([this] { return FriendsShown(LevelSelectorButton::TYPE_ADD) == 10; }));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Solutions().GetFriendTile(i).IsInteractable()) << i;
    const UIRect last = Solutions().GetFriendTile(9).GetRealFrame();
    EXPECT_FLOAT_EQ(last.x + last.width, Solutions().GetFriendsPanel().GetContentSize().width);
    server.ReleaseHeldReplies();

    ASSERT_TRUE(StepUntil([this] {
        return FriendsShown(LevelSelectorButton::TYPE_SOLUTION) == 10 && OwnShown(LevelSelectorButton::TYPE_SOLUTION) == 2;
    }));
    // The two extra friends' entries are ignored.
    EXPECT_EQ(10, Solutions().GetFriendRecordCount());
    EXPECT_EQ(2, Solutions().GetOwnRecordCount());
    EXPECT_EQ(0, OwnShown(LevelSelectorButton::TYPE_ADD));
    EXPECT_FALSE(Solutions().GetOwnTile(2).IsVisible());
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(Solutions().GetFriendTile(i).IsInteractable()) << i;
        EXPECT_EQ("Friend" + std::to_string(i), Solutions().GetFriendTile(i).GetNameLabel().GetText().c_str());
        EXPECT_EQ("Solutions/" + Thumbnail("f" + std::to_string(i)),
                  Solutions().GetFriendTile(i).GetThumbName().c_str());
    }
    Capture("SolutionsViewTest_rows.png");
}

// An empty page says why once the lists have answered: none could be
// fetched (offline, or the server failed), or there are no solutions yet.
TEST_F(SolutionsViewTest, AnEmptyPageSaysWhy)
{
    EnterLevel();
    LogIn({{"F0", "Friend0"}});
    const struct
    {
        const char* what;
        testsupport::HttpReply friends;
        std::vector<test::ListedSolution> listed;
        const char* why;  // empty: the label stays hidden
    } rows[] = {
        {"no solutions yet", testsupport::HttpReply::Status(200, "[]"), {}, "SOLUTIONS_NONE_YET"},
        {"the list cannot be fetched", testsupport::HttpReply::Status(500), {}, "SOLUTIONS_OFFLINE"},
        {"a friend's solution", testsupport::HttpReply::Status(200, ""), {{"F0", 2, "f0"}}, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.listed.empty())
            server.SetReply(ListTarget(10, false), row.friends);
        else
            ServeList(ListTarget(10, false), row.listed);
        ServeList(ListTarget(10, true), {});
        OpenSolutions();
        UI::OutlineLabelView& empty = Solutions().GetEmptyLabel();
        if (*row.why)
        {
            ASSERT_TRUE(StepUntil([&] { return empty.IsVisible(); }));
            EXPECT_STREQ(row.why, empty.GetTextKey().c_str());
        }
        else
        {
            ASSERT_TRUE(StepUntil([this] { return FriendsShown(LevelSelectorButton::TYPE_SOLUTION) == 1; }));
            EXPECT_FALSE(empty.IsVisible());
        }
        EXPECT_EQ(0, FriendsShown(LevelSelectorButton::TYPE_ADD) + OwnShown(LevelSelectorButton::TYPE_ADD));
        Click(Solutions().GetBackButton());
        StepFor(0.4f);
        ASSERT_FALSE(Solutions().IsVisible());
    }
}

TEST_F(SolutionsViewTest, PlaceholdersCannotBePressedAndAStaleListChangesNothing)
{
    EnterLevel();
    LogIn({{"F0", "Friend0"}});
    // The first opening's lists are held until the second's have come, and long.
    std::vector<test::ListedSolution> late;
    for (int i = 0; i < 5; ++i)
        late.push_back({"F0", 2, "late" + std::to_string(i)});
    const std::string friendsList = ListTarget(10, false);
    const std::string ownList = ListTarget(10, true);
    ServeList(friendsList, late, true);
    ServeList(ownList, {}, true);
    OpenSolutions();
    const int firstFriendsRequest = Solutions().GetFriendsRequest();
    // The server has them before their replies change.
    ASSERT_TRUE(StepUntil([&] { return Asked(friendsList) == 1 && Asked(ownList) == 1; }));
    Solutions().Hide(false);
    // The solution of the second list never arrives: its tile stays a placeholder.
    ServeList(ListTarget(10, false), {{"F0", 3, "now"}});
    ServeList(ListTarget(10, true), {});
    server.SetReply("/sol/now.plist", testsupport::HttpReply::Status(404));
    OpenSolutions();
    EXPECT_NE(firstFriendsRequest, Solutions().GetFriendsRequest());
    ASSERT_TRUE(StepUntil([this] { return FriendsShown(LevelSelectorButton::TYPE_ADD) == 1; }));
    LevelSelectorButton& placeholder = Solutions().GetFriendTile(0);
    EXPECT_FALSE(placeholder.IsInteractable());
    Click(placeholder);
    EXPECT_EQ(0, Events("Access Friend Solution"));
    Solutions().ButtonPressed(placeholder.GetID());
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_NONE, Loading()->GetLoadingLocation());

    // The late lists and their solutions arrive and change nothing.
    server.ReleaseHeldReplies();
    ASSERT_TRUE(StepUntil([this] { return Asked("/sol/" + Thumbnail("late4")) == 1; }));
    ASSERT_TRUE(StepUntilTransfersEnd());
    EXPECT_EQ(1, FriendsShown(LevelSelectorButton::TYPE_ADD));
    EXPECT_EQ(0, FriendsShown(LevelSelectorButton::TYPE_SOLUTION));
    EXPECT_EQ(0, Solutions().GetFriendRecordCount());
}

TEST_F(SolutionsViewTest, ChoosingASolutionClosesAtOnceAndBackSlidesOut)
{
    EnterLevel();
    ServeTwelveFriendsAndTwoOwn();
    int newsShows = 0;
    View().showNews = [&] { ++newsShows; };

    OpenSolutions();
    ASSERT_TRUE(StepUntil([this] { return Solutions().GetOwnTile(1).GetType() == LevelSelectorButton::TYPE_SOLUTION; }));
    int before = newsShows;
    Click(Solutions().GetBackButton());
    // Sliding out, then the game scene is told: back, with the pause menu open.
    EXPECT_NE(0, Solutions().GetHideAnimation());
    StepFor(0.4f);
    EXPECT_FALSE(Solutions().IsVisible());
    EXPECT_EQ(before + 1, newsShows);
    EXPECT_EQ(0, OwnShown(LevelSelectorButton::TYPE_SOLUTION));

    OpenSolutions();
    ASSERT_TRUE(StepUntil([this] { return Solutions().GetOwnTile(1).GetType() == LevelSelectorButton::TYPE_SOLUTION; }));
    const UIPoint shown = Solutions().GetPosition();
    before = newsShows;
    Solutions().ButtonPressed(Solutions().GetOwnTile(1).GetID());
    // Closed in the same frame, without a slide, and not by the back button.
    EXPECT_FALSE(Solutions().IsVisible());
    EXPECT_EQ(0, Solutions().GetHideAnimation());
    EXPECT_LT(Solutions().GetPosition().y, shown.y);
    EXPECT_EQ(before, newsShows);
    EXPECT_EQ(1, EventsWith("Access Own Solution", "\"SolutionID\":\"own1.plist\""));
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_OWN_SOLUTION, Loading()->GetLoadingLocation());
    EXPECT_EQ(app->getGameState()->levelInfo.index, Loading()->GetLoadingIndex());
    EXPECT_STREQ("Solutions/own1.plist", Loading()->GetLoadingName().c_str());
}

TEST_F(SolutionsViewTest, LoginFromTheViewAndTilesAfterALaterLoginFailure)
{
    EnterLevel();
    // No game service at all: the login button only shows the error.
    gameCenter->SetBackend(nullptr, nullptr);
    OpenSolutions();
    EXPECT_TRUE(Solutions().GetLoginButton().IsVisible());
    EXPECT_TRUE(Solutions().GetLoginLabel().IsVisible());
    EXPECT_EQ(0, FriendsShown(LevelSelectorButton::TYPE_ADD) + OwnShown(LevelSelectorButton::TYPE_ADD));
    Solutions().ButtonPressed(Solutions().GetLoginButton().GetID());
    EXPECT_TRUE(Solutions().GetLoginErrorDialog().IsVisible());
    Solutions().Hide(false);

    gameCenter->SetBackend(&service, &defaults);
    OpenSolutions();
    EXPECT_FALSE(Solutions().GetLoginErrorDialog().IsVisible());
    Solutions().ButtonPressed(Solutions().GetLoginButton().GetID());
    EXPECT_FALSE(Solutions().GetLoginButton().IsVisible());
    service.completeAuth(true, 3);
    Step();
    EXPECT_TRUE(Solutions().GetLoginErrorDialog().IsVisible());
    EXPECT_TRUE(Solutions().GetLoginButton().IsVisible());

    // Logged in from the view: its rows fill.
    ServeList("/friends.php", {{"F0", 2, "f0"}});
    ServeList(ListTarget(10, false) + "&player_id[]=G%3Ame", {});
    Solutions().ButtonPressed(Solutions().GetLoginButton().GetID());
    service.completeAuth(false, 0);
    Step();
    service.completeFriends({"F0"});
    Step();
    service.completePlayers({{"F0", "Friend0"}});
    Step();
    EXPECT_FALSE(Solutions().GetLoginErrorDialog().IsVisible());
    ASSERT_TRUE(StepUntil([this] { return FriendsShown(LevelSelectorButton::TYPE_SOLUTION) == 1; }));
    LevelSelectorButton& built = Solutions().GetFriendTile(0);

    // A later failure, not started here, empties the lists: the built tile
    // goes back to empty and a press on it does nothing.
    service.authenticated = false;
    gameCenter->LogIn();
    service.completeAuth(true, 3);
    Step();
    EXPECT_FALSE(Solutions().GetLoginErrorDialog().IsVisible());
    EXPECT_TRUE(Solutions().GetLoginButton().IsVisible());
    EXPECT_EQ(LevelSelectorButton::TYPE_EMPTY, built.GetType());
    EXPECT_FALSE(built.IsInteractable());
    EXPECT_FALSE(built.IsVisible());
    Solutions().ButtonPressed(built.GetID());
    EXPECT_EQ(0, Events("Access Friend Solution"));
    EXPECT_EQ(UI::LevelLoadingScene::LOCATION_NONE, Loading()->GetLoadingLocation());
}

} // namespace
