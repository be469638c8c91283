// Level links from outside: the check and what the application object does
// with a link it accepts or refuses.

#include <App/GameApp.h>
#include <App/LevelLink.h>
#include <AppServices/AnalyticsUtils.h>

#include <support/TempAppData.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Accepted links have a case-insensitive "pwelo" scheme that becomes "http", and host, port and
// path are kept. Refused links include user info, dot or empty segments, percent escapes, a query,
// a fragment, a backslash, a space, a control character, a name that is not .plist, a trailing
// slash, a missing host, an empty, zero, too-large or doubled port, and an underscore in the host.
TEST(LevelLink, OnlyPlainLinksToALevelFilePass)
{
    struct Row
    {
        std::string link;
        std::string address; // empty: refused
    };
    // A 63-character file name passes and a 64-character one is refused.
    const std::string name64(64, 'a');
    const std::string name63(63, 'a');
    // Far past the whole-link length limit, so it must be refused.
    const std::string longPath = "pwelo://h/" + std::string(3000, 'b') + "/x.plist";
    // The NUL row is built with an explicit length of 19 so the embedded zero stays in the string.
    const std::vector<Row> rows = {
        {"pwelo://127.0.0.1:8080/l/abc.plist", "http://127.0.0.1:8080/l/abc.plist"},
        {"PWELO://h/a_b-1.plist", "http://h/a_b-1.plist"},
        {"pwelo://levels.example-host.org/share/2024/x.y~z/Level_7.plist",
         "http://levels.example-host.org/share/2024/x.y~z/Level_7.plist"},
        {"pwelo://h/" + name63 + ".plist", "http://h/" + name63 + ".plist"},
        {"pwelos://h/x.plist", ""},
        {"http://h/x.plist", ""},
        {"pwelo:h/x.plist", ""},
        {"pwelo:/h/x.plist", ""},
        {"pwelo://u@h/x.plist", ""},
        {"pwelo://h/../x.plist", ""},
        {"pwelo://h/a/./x.plist", ""},
        {"pwelo://h//x.plist", ""},
        {"pwelo://h/a%2F..%2Fx.plist", ""},
        {"pwelo://h/x.plist?y=/../z", ""},
        {"pwelo://h/x.plist#f", ""},
        {"pwelo://h/a\\b.plist", ""},
        {"pwelo://h/a b.plist", ""},
        {"pwelo://h/" + name64 + ".plist", ""},
        {longPath, ""},
        {std::string("pwelo://h/x\0y.plist", 19), ""},
        {"pwelo://h/x\n.plist", ""},
        {"pwelo://h/x.txt", ""},
        {"pwelo://h/.plist", ""},
        {"pwelo://h/x.plist/", ""},
        {"pwelo://h", ""},
        {"pwelo:///x.plist", ""},
        {"pwelo://h:/x.plist", ""},
        {"pwelo://h:0/x.plist", ""},
        {"pwelo://h:65536/x.plist", ""},
        {"pwelo://h:80:80/x.plist", ""},
        {"pwelo://h_x/x.plist", ""},
        {"", ""},
        {"pwelo", ""},
    };
    for (const Row& row : rows)
    {
        // The sentinel shows that a refused link leaves the output untouched.
        std::string address = "untouched";
        const bool accepted = gw::CheckLevelLink(row.link, &address);
        // Shortens the 3000-character link in failure messages.
        const std::string shown = row.link.size() > 80 ? row.link.substr(0, 80) + "..." : row.link;
        if (!row.address.empty())
        {
            EXPECT_TRUE(accepted) << shown;
            EXPECT_EQ(address, row.address) << shown;
        }
        else
        {
            EXPECT_FALSE(accepted) << shown;
            EXPECT_EQ(address, "untouched") << shown;
        }
    }
}

TEST(LevelLink, LengthLimitCountsTheWholeLink)
{
    std::string address;
    const std::string head = "pwelo://h/";
    const std::string tail = "/x.plist";
    // Head (10) + filler + tail (8) comes to exactly MaxLevelLinkLength. The file name stays "x",
    // so only the total length is under test.
    const std::string fits = head + std::string(gw::MaxLevelLinkLength - head.size() - tail.size(), 'a') + tail;
    EXPECT_TRUE(gw::CheckLevelLink(fits, &address));
    // The same link with one more filler character, one over the limit.
    EXPECT_FALSE(gw::CheckLevelLink(head + "a" + fits.substr(head.size()), &address));
}

// Each test gets a temporary app data area, test texts and a sink that captures analytics lines.
class LevelLinkAppTest : public ::testing::Test
{
protected:
    test::TempAppData docs;
    std::vector<std::string> lines;

    void SetUp() override
    {
        test::initTestLocalization();
        gw::AnalyticsUtils::Reset();
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        gw::AnalyticsUtils::SetSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override
    {
        gw::AnalyticsUtils::SetSink(nullptr);
        gw::AnalyticsUtils::Reset();
    }
    // Counts the captured lines that carry the "Open URL" event.
    int OpenUrlEvents() const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find("\"event\":\"Open URL\"") != std::string::npos ? 1 : 0;
        return n;
    }
};

// Each accepted link becomes the pending link, rewritten to http, and logs one Open URL event. A
// later accepted link replaces it. A refused link logs nothing.
TEST_F(LevelLinkAppTest, AcceptedLinksWaitAndReplaceEachOtherRefusedOnesChangeNothing)
{
    test::TestGameApp app;
    GameApp& game = app.app();
    // Drops the lines logged while the app was being built, so event counts start at zero.
    lines.clear();

    game.loadFromUrl("pwelo://u@h/x.plist");
    EXPECT_FALSE(game.isLinkPending());
    EXPECT_EQ(OpenUrlEvents(), 0);

    game.loadFromUrl("pwelo://127.0.0.1:8080/l/abc.plist");
    EXPECT_TRUE(game.isLinkPending());
    EXPECT_EQ(game.pendingLink(), "http://127.0.0.1:8080/l/abc.plist");
    EXPECT_EQ(OpenUrlEvents(), 1);

    game.loadFromUrl("PWELO://other/def.plist");
    EXPECT_EQ(game.pendingLink(), "http://other/def.plist");
    EXPECT_EQ(OpenUrlEvents(), 2);

    // A refused link keeps the one waiting.
    game.loadFromUrl("pwelo://h/../x.plist");
    EXPECT_EQ(game.pendingLink(), "http://other/def.plist");
    EXPECT_EQ(OpenUrlEvents(), 2);
}

} // namespace
