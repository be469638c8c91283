#ifndef TESTS_SRC_UI_SCREENS_MENUSHELL_H
#define TESTS_SRC_UI_SCREENS_MENUSHELL_H

// The game as the player meets it: the desktop shell, headless, on the built
// bundle and a fresh application-data folder, stepped frame by frame at a
// set frame time. Clicks and keys go through the shell's SDL event handling
// (the window is the 1024 x 768 screen, so a window point is a screen
// point). Analytics lines and opened addresses are recorded.

#include <App/GameApp.h>
#include <App/Shell/DesktopShell.h>
#include <AppServices/AnalyticsUtils.h>

#include <UI/Views/MenuLinks.h>
#include <UI/WDSceneManager.h>
#include <UI/WDView.h>

#include <support/WaitUntil.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace test
{

/** Where the pause menu's news page lies on the news server. */
constexpr const char* NEWS_PATH = "/content/embed/pauseMenu/";

class MenuShellTest : public ::testing::Test
{
protected:
    std::string appData;
    std::unique_ptr<shell::DesktopShell> shell;
    GameApp* app = nullptr;
    float dt = 1.f / 64.f;
    /** The game's read-only data the next launch uses. */
    std::string bundleDir = ZO_BUNDLE_DIR;
    std::vector<std::string> analytics;
    std::vector<std::string> opened;
    /** Whether web pages run in the browser engine although the game draws offscreen (needs a display). */
    bool webPagesOffscreen = false;
    /** Whether every frame is drawn at full size and copied to the offscreen window (else into one pixel). */
    bool drawUnseenFrames = false;

    void SetUp() override
    {
        char pattern[] = "/tmp/zo_menus_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        appData = made;
        gw::AnalyticsUtils::Reset();
        gw::AnalyticsUtils::SetSink([this](const std::string& line) { analytics.push_back(line); });
        UI::MenuLinks::SetOpener([this](const lang::String& address) {
            opened.push_back(address.c_str());
            return true;
        });
    }

    void TearDown() override
    {
        shell.reset();
        // Deletions the screens started end before their folder goes.
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        UI::MenuLinks::SetOpener(nullptr);
        gw::AnalyticsUtils::SetSink(nullptr);
        gw::AnalyticsUtils::Reset();
        std::system(("rm -rf '" + appData + "'").c_str());
    }

    /** Launches the game with frames of the given length and the given settings file text. */
    void Launch(float frameTime, const std::string& defaults = "")
    {
        dt = frameTime;
        shell::Options o;
        o.headless = true;
        o.webPagesOffscreen = webPagesOffscreen;
        o.drawUnseenFrames = drawUnseenFrames;
        o.fixedDt = dt;
        o.appDataDir = appData;
        o.dataDir = bundleDir;
        o.defaultsFile = appData + "/defaults";
        std::ofstream(o.defaultsFile) << defaults;
        shell.reset(new shell::DesktopShell(o));
        std::string error;
        ASSERT_TRUE(shell->launch(&error)) << error;
        app = dynamic_cast<GameApp*>(shell->app());
        ASSERT_NE(app, nullptr);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            ASSERT_TRUE(shell->step());
    }

    void StepFor(float seconds) { Step(static_cast<int>(std::ceil(seconds / dt))); }

    /** Frames until the main menu is the only scene and no transition runs, then its panel's slide. */
    void BootToMenu()
    {
        for (int i = 0; i < 3000 && !(app->bootState() == GameApp::BOOT_RUNNING && !Manager()->IsTransitionRunning());
             ++i)
            Step();
        // Frames of fixed length: the boot is counted in frames, and it waits on no other thread.
        ASSERT_EQ(app->bootState(), GameApp::BOOT_RUNNING);
        ASSERT_FALSE(Manager()->IsTransitionRunning());
        StepFor(0.5f);
        ASSERT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
    }

    static UI::SceneManager* Manager() { return UI::SceneManager::Instance(); }

    static std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        const lang::Array<UI::Scene*>& stack = Manager()->GetSceneStack();
        for (int i = 0; i < stack.size(); ++i)
            names.push_back(stack[i]->GetName().c_str());
        return names;
    }

    /** A press, a release, or a move with the left button held, at a window point. */
    void Mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.which = 0;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        }
        else
        {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        shell->handleEvent(e);
    }

    /** Moves the held left button to a window point (rounded to pixels), then runs a frame. */
    void MouseMove(const UIPoint& p)
    {
        Mouse(SDL_MOUSEMOTION, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        Step();
    }

    /** Presses and releases at a screen point, then lets the button's zoom and the press run out. */
    void Click(int x, int y)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Step(2);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        StepFor(0.4f);
    }

    /** Clicks the middle of a view, as it lies on the screen now. */
    void Click(const UI::View& view)
    {
        const UIPoint at = view.GetAbsolutePosition();
        Click(static_cast<int>(at.x + view.GetSize().width / 2), static_cast<int>(at.y + view.GetSize().height / 2));
    }

    void Key(SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        shell->handleEvent(e);
        e.type = SDL_KEYUP;
        shell->handleEvent(e);
        Step();
    }

    /** The next frame's pixels (0xAARRGGBB, rows from the top), also written as PNG to the working folder. */
    std::vector<uint32_t> Capture(const std::string& png)
    {
        shell->requestCapture();
        Step();
        EXPECT_TRUE(shell->saveCapture(png)) << png;
        return shell->capturedPixels();
    }

    /** Analytics lines that report the event. */
    int Events(const std::string& name) const
    {
        int n = 0;
        for (const std::string& line : analytics)
            n += line.find("\"event\":\"" + name + "\"") != std::string::npos;
        return n;
    }
};

/** Whether two colours differ by at most the tolerance in each of red, green and blue. */
inline bool CloseColour(uint32_t a, uint32_t b, int tolerance = 8)
{
    for (int shift : {0, 8, 16})
    {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (ca - cb > tolerance || cb - ca > tolerance)
            return false;
    }
    return true;
}

} // namespace test

#endif
