// The pause menu's news page as the player sees it: the game, headless, on
// the built bundle, with its web pages in the browser engine on a virtual
// display of the test's own; the news server is a loopback server. The
// page's coloured block is probed in the game's own frames: it fades in
// over the pause menu, stays in place when the screen turns, takes the
// mouse over it (its link opens outside; in a resized window clicks land
// where the picture between its bars shows the page) and keys typed with
// Shift, and leaves the rest of the screen to the game. One boot for the
// suite.

#include "GameShell.h"

#include <UI/Views/NewsPage.h>

#include <pf/linux/LinuxWebViewController.h>

#include <support/LauncherLog.h>
#include <support/LoopbackHttpServer.h>
#include <support/VirtualDisplay.h>
#include <support/WaitUntil.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace
{

const char* const DRAWN_MARKER = "Widgetron News (drawn)";
using test::NEWS_PATH;
const uint32_t BLOCK = 0xFF00FF; // magenta, at page pixels 100..299 x 100..299
const char* const STORY = "https://news.test/story?id=7";

class PauseMenuNewsDrawnTest : public test::GameShellTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::StartVirtualDisplay());
        // No page is given up on while a busy machine starts the engine's processes.
        pf::WebViewController::setLoadTimeout(static_cast<float>(testsupport::kWaitDeadline.count()) / 1000.0f);
    }
    static void TearDownTestSuite() { pf::WebViewController::setLoadTimeout(0.0f); }

    testsupport::LoopbackHttpServer server;
    std::unique_ptr<test::LauncherLog> launched;

    void SetUp() override
    {
        test::GameShellTest::SetUp();
        launched.reset(new test::LauncherLog(appData));
        webPagesOffscreen = true;
    }
    void TearDown() override
    {
        test::GameShellTest::TearDown();
        launched.reset();
    }

    UI::NewsPage& News() { return Game()->GetNewsPage(); }
    pf::WebViewController& Page() { return News().GetWebView()->impl().controller(); }

    /** The window pixel (RGB) at a point of the page, in page pixels. */
    static uint32_t At(const std::vector<uint32_t>& frame, const pf::WebViewController& page, float x, float y)
    {
        const int wx = static_cast<int>(page.x() + x), wy = static_cast<int>(page.y() + y);
        return frame[static_cast<size_t>(wy) * 1024 + wx] & 0xFFFFFFu;
    }

    void PressPause()
    {
        Click(View().GetPauseButton());
        StepFor(0.6f);
    }
};

TEST_F(PauseMenuNewsDrawnTest, ThePageFadesInOverThePauseMenuTurnsWithTheScreenAndTakesTheMouseOverIt)
{
    server.SetReply(NEWS_PATH, testsupport::HttpReply::Status(
                                   200, std::string("<html><head><title>") + DRAWN_MARKER +
                                            "</title><style>body{margin:0}</style></head><body>"
                                            "<div style='position:absolute;left:100px;top:100px;width:200px;"
                                            "height:200px;background:#f0f'></div>"
                                            "<a href='" + STORY + "' style='position:absolute;left:400px;top:100px;"
                                            "width:100px;height:100px;display:block;background:#0ff'></a>"
                                            "<input id='i' style='position:absolute;left:100px;top:350px;"
                                            "width:300px;height:40px'><script>var at='';document.addEventListener("
                                            "'mousedown',function(e){at=e.clientX+','+e.clientY;},true);</script>"
                                            "</body></html>"));
    PlayFirstLevel("NewsServer=" + server.Url("/") + "\nNewsMarker=" + DRAWN_MARKER + "\n");
    WaitActive();
    ASSERT_NE(News().GetWebView(), nullptr);
    ASSERT_TRUE(Page().usesEngine());

    // The opening loads the page; it is accepted by its title, and its picture arrives.
    Click(View().GetPauseButton());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return News().IsAccepted(); }, [&] { Step(); },
                                       testsupport::kWaitDeadline, std::chrono::milliseconds(5)));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            pf::WebViewController::pumpAll();
            return Page().image()->serial > 0;
        },
        {}, testsupport::kWaitDeadline, std::chrono::milliseconds(5)));
    ASSERT_EQ(View().GetPauseMenuState(), 0);
    // What lies under the block while the menu is open, before the page shows.
    const float bx = 200.f, by = 200.f;
    while (!News().IsShown())
        Step();
    ASSERT_LT(Page().alpha(), 0.1f);
    const std::vector<uint32_t> start = Capture("news-drawn-start.png");
    const uint32_t under = At(start, Page(), bx, by);
    EXPECT_FALSE(test::CloseColour(under, BLOCK, 40));

    StepFor(0.2f);
    const std::vector<uint32_t> middle = Capture("news-drawn-middle.png");
    ASSERT_GT(Page().alpha(), 0.1f);
    ASSERT_LT(Page().alpha(), 0.9f);
    const uint32_t mid = At(middle, Page(), bx, by);
    EXPECT_FALSE(test::CloseColour(mid, under, 20));
    EXPECT_FALSE(test::CloseColour(mid, BLOCK, 20));

    StepFor(0.4f);
    ASSERT_EQ(Page().alpha(), 1.0f);
    const std::vector<uint32_t> shown = Capture("news-drawn-shown.png");
    EXPECT_TRUE(test::CloseColour(At(shown, Page(), bx, by), BLOCK, 8));
    EXPECT_TRUE(test::CloseColour(At(shown, Page(), 101.f, 101.f), BLOCK, 8));
    EXPECT_TRUE(test::CloseColour(At(shown, Page(), 298.f, 298.f), BLOCK, 8));
    EXPECT_FALSE(test::CloseColour(At(shown, Page(), 98.f, 200.f), BLOCK, 40));
    EXPECT_FALSE(test::CloseColour(At(shown, Page(), 200.f, 302.f), BLOCK, 40));
    // The tab left of the page is the game's.
    EXPECT_TRUE(test::CloseColour(shown[100 * 1024 + 10], start[100 * 1024 + 10], 8));

    // The screen turns: the block stays where the player sees it, not turned over.
    shell->osInterface()->setOrientation(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
    const std::vector<uint32_t> turned = Capture("news-drawn-turned.png");
    EXPECT_TRUE(test::CloseColour(At(turned, Page(), bx, by), BLOCK, 8));
    EXPECT_TRUE(test::CloseColour(At(turned, Page(), 101.f, 101.f), BLOCK, 8));
    const float farX = 1024.f - Page().x() - 101.f, farY = 768.f - 101.f;
    EXPECT_FALSE(test::CloseColour(At(turned, Page(), farX, farY), BLOCK, 40));
    shell->osInterface()->setOrientation(gr::Context::ORIENTATION_LANDSCAPE);

    // The mouse over the page goes to the page: its link opens outside, the menu stays open.
    const int lx = static_cast<int>(Page().x() + 450.f), ly = static_cast<int>(Page().y() + 150.f);
    Mouse(SDL_MOUSEMOTION, lx, ly);
    Mouse(SDL_MOUSEBUTTONDOWN, lx, ly);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, lx, ly);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !launched->Lines().empty(); }, [&] { Step(); },
                                       testsupport::kWaitDeadline, std::chrono::milliseconds(5)));
    EXPECT_EQ(launched->Lines(), std::vector<std::string>{STORY});
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_EQ(Page().alpha(), 1.0f);

    // In a window resized to 1024 x 600 the picture is 800 x 600 between bars
    // 112 wide: a click lands on the page where the picture shows it, and
    // keys typed with Shift come out shifted.
    SDL_SetWindowSize(shell->window(), 1024, 600);
    Step();
    ASSERT_EQ(shell->windowWidth(), 1024);
    ASSERT_EQ(shell->windowHeight(), 600);
    const float ix = 150.f, iy = 370.f; // inside the input, in page pixels
    const int wx = 112 + static_cast<int>((Page().x() + ix) * 800.f / 1024.f);
    const int wy = static_cast<int>((Page().y() + iy) * 600.f / 768.f);
    Mouse(SDL_MOUSEMOTION, wx, wy);
    Mouse(SDL_MOUSEBUTTONDOWN, wx, wy);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, wx, wy);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return std::string(Page().executeJavaScript("document.activeElement.id").c_str()) == "i"; },
        [&] { Step(); }, testsupport::kWaitDeadline, std::chrono::milliseconds(5)));
    const std::string at = Page().executeJavaScript("at").c_str();
    const float atX = std::stof(at.substr(0, at.find(','))), atY = std::stof(at.substr(at.find(',') + 1));
    EXPECT_NEAR(atX, ix, 2.f) << at;
    EXPECT_NEAR(atY, iy, 2.f) << at;
    for (const auto& key : {std::make_pair(SDLK_h, KMOD_LSHIFT), std::make_pair(SDLK_i, KMOD_NONE),
                            std::make_pair(SDLK_1, KMOD_RSHIFT)})
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key.first;
        e.key.keysym.mod = static_cast<Uint16>(key.second);
        shell->handleEvent(e);
        e.type = SDL_KEYUP;
        shell->handleEvent(e);
        Step();
    }
    // The virtual display's keyboard is a US one: Shift and 1 make "!".
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return std::string(Page().executeJavaScript("document.getElementById('i').value").c_str()) == "Hi!"; },
        [&] { Step(); }, testsupport::kWaitDeadline, std::chrono::milliseconds(5)))
        << Page().executeJavaScript("document.getElementById('i').value").c_str();
    SDL_SetWindowSize(shell->window(), 1024, 768);
    Step();
    ASSERT_EQ(shell->windowHeight(), 768);

    // Everywhere else the game has the mouse: the pause button closes the menu and the page goes.
    PressPause();
    EXPECT_EQ(View().GetPauseMenuState(), 1);
    EXPECT_EQ(Page().alpha(), 0.0f);
    const std::vector<uint32_t> closed = Capture("news-drawn-closed.png");
    EXPECT_FALSE(test::CloseColour(At(closed, Page(), bx, by), BLOCK, 40));
}

} // namespace
