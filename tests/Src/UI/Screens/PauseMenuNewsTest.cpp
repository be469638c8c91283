// The pause menu's news page in the running game: the address it asks a
// loopback news server for, which pages it accepts, when an accepted page
// shows and hides as the menu opens and closes, and where its links go.
// The game runs in the headless shell on the built bundle; the news server
// and marker come from the settings file, as a player would set them.

#include "GameShell.h"

#include <Sharing/WebPageLoad.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/AppConfig.h>
#include <UI/Views/NewsPage.h>

#include <pf/DeviceID.h>
#include <pf/linux/LinuxWebViewController.h>

#include <support/LauncherLog.h>
#include <support/LoopbackHttpServer.h>
#include <support/WaitUntil.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

const char* const MARKER = "Widgetron News (test)";
using test::NEWS_PATH;

testsupport::HttpReply NewsReply(const std::string& title, int status = 200)
{
    return testsupport::HttpReply::Status(status, "<html><head><title>" + title + "</title></head></html>");
}

class PauseMenuNewsTest : public test::GameShellTest
{
protected:
    testsupport::LoopbackHttpServer server;
    std::unique_ptr<test::LauncherLog> launched;

    void SetUp() override
    {
        test::GameShellTest::SetUp();
        launched.reset(new test::LauncherLog(appData));
        HttpWebPageLoader::Install();
    }
    void TearDown() override
    {
        test::GameShellTest::TearDown();
        pf::WebView::setPageLoaderFactory(nullptr);
        launched.reset();
    }

    UI::NewsPage& News() { return Game()->GetNewsPage(); }
    pf::WebViewController& Page() { return News().GetWebView()->impl().controller(); }

    /** The settings file's text with the news server and a marker line. */
    std::string Settings(const std::string& markerLine) const
    {
        return "NewsServer=" + server.Url("/") + "\n" + markerLine + "\n";
    }

    /** Boots with the settings and plays the first level from the menu. */
    void EnterLevel(const std::string& settings)
    {
        PlayFirstLevel(settings);
        WaitActive();
        ASSERT_EQ(View().GetPauseMenuState(), 2);
        ASSERT_NE(News().GetWebView(), nullptr);
    }

    /** Frames until the page's load has been reported. */
    void WaitForLoad()
    {
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !Page().isLoading(); }, [&] { Step(); },
                                           testsupport::kWaitDeadline, std::chrono::milliseconds(10)));
        Step();
    }

    /** Presses the pause button and lets the menu finish moving (and a fade run out). */
    void PressPause()
    {
        Click(View().GetPauseButton());
        StepFor(0.6f);
    }

    void OpenMenu()
    {
        ASSERT_NE(View().GetPauseMenuState(), 0);
        PressPause();
        ASSERT_EQ(View().GetPauseMenuState(), 0);
    }

    void CloseMenu()
    {
        ASSERT_EQ(View().GetPauseMenuState(), 0);
        PressPause();
        ASSERT_EQ(View().GetPauseMenuState(), 1);
    }

    size_t NewsRequests() const
    {
        size_t n = 0;
        for (const testsupport::HttpRequest& request : server.Requests())
            n += request.path == NEWS_PATH;
        return n;
    }
};

TEST_F(PauseMenuNewsTest, AnAcceptedPageShowsAtEveryOpeningWithoutAskingAgainAndHidesAtEveryClosing)
{
    server.SetReply(NEWS_PATH, NewsReply(MARKER));
    ASSERT_NO_FATAL_FAILURE(EnterLevel(Settings(std::string("NewsMarker=") + MARKER)));

    OpenMenu();
    WaitForLoad();
    ASSERT_EQ(NewsRequests(), 1u);
    EXPECT_EQ(server.Requests()[0].target,
              std::string(NEWS_PATH) + "?d=" + gw::DeviceParams::Platform.c_str() + "&p=pwl&a=full&v=1.0.4&sw=" + std::to_string(gw::GameParams::NativeScreenWidth) +
                  "&sh=" + std::to_string(gw::GameParams::NativeScreenHeight) + "&i=" +
                  pf::DeviceID().getDeviceIDHash().c_str() + "&c=zunda");
    EXPECT_EQ(pf::DeviceID().getDeviceIDHash().length(), 40);
    EXPECT_TRUE(News().IsAccepted());
    StepFor(0.6f);
    EXPECT_TRUE(News().IsShown());
    EXPECT_EQ(Page().alpha(), 1.0f);

    CloseMenu();
    EXPECT_FALSE(News().IsShown());
    EXPECT_EQ(Page().alpha(), 0.0f);
    OpenMenu();
    EXPECT_TRUE(News().IsShown());
    EXPECT_EQ(Page().alpha(), 1.0f);
    EXPECT_EQ(NewsRequests(), 1u);

    // The menu button leaves the level and hides the page on its way.
    Click(View().GetMenuButton());
    EXPECT_EQ(Page().alpha(), 0.0f);
    EXPECT_EQ(NewsRequests(), 1u);
}

TEST_F(PauseMenuNewsTest, EachOpeningAsksOnceUntilAPageIsAcceptedAndNearMarkersNeverAre)
{
    ASSERT_NO_FATAL_FAILURE(EnterLevel(Settings(std::string("NewsMarker=") + MARKER)));
    const std::string marker = MARKER;
    struct Row
    {
        const char* what;
        testsupport::HttpReply reply;
    };
    const Row rows[] = {
        {"server error carrying the marker", NewsReply(marker, 500)},
        {"longer title", NewsReply(marker + " and more")},
        {"prefix", NewsReply(marker.substr(0, marker.size() - 1))},
        {"other case", NewsReply("widgetron news (test)")},
        {"no title", testsupport::HttpReply::Status(200, "<html>" + marker + "</html>")},
        {"body past the cap", testsupport::HttpReply::Big(2u << 20)},
    };
    size_t requests = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        server.SetReply(NEWS_PATH, row.reply);
        OpenMenu();
        WaitForLoad();
        EXPECT_EQ(NewsRequests(), ++requests);
        EXPECT_FALSE(News().IsAccepted());
        StepFor(0.6f);
        EXPECT_FALSE(News().IsShown());
        EXPECT_EQ(Page().alpha(), 0.0f);
        CloseMenu();
    }
    // White space around the marker is trimmed as a browser trims titles. The
    // page was hidden before it was accepted, so this opening shows nothing ...
    server.SetReply(NEWS_PATH, NewsReply("\n  " + marker + "  "));
    OpenMenu();
    WaitForLoad();
    EXPECT_EQ(NewsRequests(), ++requests);
    EXPECT_TRUE(News().IsAccepted());
    StepFor(0.6f);
    EXPECT_FALSE(News().IsShown());
    CloseMenu();
    // ... and the next shows it without asking again.
    OpenMenu();
    EXPECT_TRUE(News().IsShown());
    EXPECT_EQ(Page().alpha(), 1.0f);
    EXPECT_EQ(NewsRequests(), requests);
}

TEST_F(PauseMenuNewsTest, AMarkerArrivingAsTheMenuClosesOrAfterIsShownOnlyFromTheSecondOpeningOn)
{
    ASSERT_NO_FATAL_FAILURE(EnterLevel(Settings(std::string("NewsMarker=") + MARKER)));
    struct Row
    {
        const char* what;
        bool duringClose;
    };
    for (const Row row : {Row{"while closing", true}, Row{"after closing", false}})
    {
        SCOPED_TRACE(row.what);
        // A fresh page for each case: a new level brings a new game view, but the page stays with the scene.
        server.SetReply(NEWS_PATH, NewsReply("not yet"));
        OpenMenu();
        WaitForLoad();
        ASSERT_FALSE(News().IsAccepted());
        if (row.duringClose)
        {
            // Pressed and released; frames until the close animation runs.
            const UIPoint at = View().GetPauseButton().GetAbsolutePosition();
            const UISize size = View().GetPauseButton().GetSize();
            Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x + size.width / 2), static_cast<int>(at.y + size.height / 2));
            Step(2);
            Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(at.x + size.width / 2), static_cast<int>(at.y + size.height / 2));
            for (int i = 0; i < 64 && View().IsPauseMenuSettledOpen(); ++i)
                Step();
            ASSERT_EQ(View().GetPauseMenuState(), 0);
            ASSERT_FALSE(View().IsPauseMenuSettledOpen());
        }
        else
            CloseMenu();
        // The page reports the marker now, as a load ending at this moment would.
        News().onUrlLoadCompleted(true, MARKER, News().GetWebView());
        EXPECT_TRUE(News().IsAccepted());
        EXPECT_FALSE(News().IsShowPending());
        StepFor(0.6f);
        ASSERT_EQ(View().GetPauseMenuState(), 1);
        EXPECT_FALSE(News().IsShown());
        const size_t requests = NewsRequests();
        // The next opening shows nothing (the page was hidden before it was accepted) ...
        OpenMenu();
        EXPECT_FALSE(News().IsShown());
        EXPECT_EQ(Page().alpha(), 0.0f);
        CloseMenu();
        // ... the one after shows it, without asking the server again.
        OpenMenu();
        EXPECT_TRUE(News().IsShown());
        EXPECT_EQ(Page().alpha(), 1.0f);
        EXPECT_EQ(NewsRequests(), requests);
        CloseMenu();
        // The next case starts from a page not yet accepted.
        News().onUrlLoadCompleted(false, "", News().GetWebView());
        ASSERT_FALSE(News().IsAccepted());
    }
}

TEST_F(PauseMenuNewsTest, LinksOpenOnlyWebAddressesInTheBrowserAndTheMenuStaysOpen)
{
    server.SetReply(NEWS_PATH, NewsReply(MARKER));
    ASSERT_NO_FATAL_FAILURE(EnterLevel(Settings(std::string("NewsMarker=") + MARKER)));
    OpenMenu();
    WaitForLoad();
    StepFor(0.6f);
    ASSERT_TRUE(News().IsShown());
    const std::string shown = Page().pageAddress();
    const size_t requests = server.RequestCount();
    EXPECT_FALSE(Page().navigate("https://news.test/story?id=1", pf::NAVIGATION_LINK_CLICKED));
    EXPECT_FALSE(Page().navigate("file:///etc/passwd", pf::NAVIGATION_LINK_CLICKED));
    EXPECT_FALSE(Page().navigate("steam://run/1", pf::NAVIGATION_LINK_CLICKED));
    // A script call is ignored and a page's bridge call to hide still works.
    EXPECT_FALSE(Page().navigate("js-call:anything", pf::NAVIGATION_OTHER));
    StepFor(0.2f);
    EXPECT_EQ(launched->Lines(), std::vector<std::string>{"https://news.test/story?id=1"});
    EXPECT_EQ(Page().pageAddress(), shown);
    EXPECT_EQ(server.RequestCount(), requests);
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_EQ(Page().alpha(), 1.0f);
}

TEST_F(PauseMenuNewsTest, WithoutAServerNothingIsAskedAndTheDefaultMarkerIsOurs)
{
    // No server set: the default asks nobody.
    ASSERT_NO_FATAL_FAILURE(EnterLevel(""));
    EXPECT_TRUE(UI::NewsPage::Address().empty());
    OpenMenu();
    EXPECT_FALSE(Page().isLoading());
    EXPECT_TRUE(Page().evaluatedScripts().empty());
    // The default marker is our own non-empty text.
    News().onUrlLoadCompleted(true, gw::AppConfig::DefaultNewsMarker, News().GetWebView());
    EXPECT_TRUE(News().IsAccepted());
}

TEST_F(PauseMenuNewsTest, AStoredEmptyMarkerAcceptsNoPageNotEvenTheEmptyTitleOfAFailedLoad)
{
    server.SetReply(NEWS_PATH, testsupport::HttpReply::Status(404));
    ASSERT_NO_FATAL_FAILURE(EnterLevel(Settings("NewsMarker=")));
    OpenMenu();
    WaitForLoad();
    EXPECT_EQ(NewsRequests(), 1u);
    EXPECT_FALSE(News().IsAccepted());
    News().onUrlLoadCompleted(true, "", News().GetWebView());
    EXPECT_FALSE(News().IsAccepted());
}

} // namespace
