// A window manager that starts after the game takes its window over (the X
// server unmaps and maps the window again and its picture is gone), with
// the focus given back to the game or kept by the window manager, which
// makes the program inactive: the window shows the game as it is again at
// once.

#include <App/GameApp.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/GameScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>
#include <UI/WDSceneManager.h>

// Last: the X headers define names that the game's headers use.
#include "Src/App/ShellWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace shellwindow;

namespace
{

// Started without a window manager, then one takes the window over: the
// window shows the game's last frame again at once, whole, whether the
// program stays active (its next frame copies it all) or the window manager
// took the focus and no frame runs.
TEST_F(ShellWindow, AWindowTakenOverByAWindowManagerShowsTheWholeFrameAgain)
{
    const struct
    {
        const char* name;
        bool takesFocus;
    } rows[] = {{"the game gets the focus back", false}, {"the window manager takes the focus", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        MarkerApp* app = nullptr;
        shell::DesktopShell shell(options);
        TakeOverWindowManager manager;
        ASSERT_TRUE(manager.connected());
        shell.setAppFactory([&app](framework::OSInterface* os, gr::Context*) { return app = new MarkerApp(os); });
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        ASSERT_TRUE(shell.windowKeepsPicture()) << "the window's back buffer could not be made preserved";
        app->markerSize = 24;
        app->background = 0xFF306090u;
        app->lastX = 300;
        app->lastY = 200;
        const Window window = TakeOverWindowManager::windowOf(shell.window());
        ASSERT_NE(window, 0u);
        const auto step = [&shell] { shell.step(); };
        // The game has the focus, as without a window manager.
        manager.focus(window);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return SDL_GetKeyboardFocus() == shell.window(); }, step));
        shell.requestCapture();
        shell.step();
        const int w = shell.windowWidth(), h = shell.windowHeight();
        std::vector<uint32_t> frame = shell.capturedPixels();
        ASSERT_EQ(frame.size(), static_cast<size_t>(w) * h);
        for (uint32_t& p : frame)
            p &= 0xFFFFFFu;
        ASSERT_EQ(frame[200 * static_cast<size_t>(w) + 300], 0xFF0000u);
        std::vector<uint32_t> shown;
        const auto showsFrame = [&] { return XWindowPixels(shell.window(), w, h, &shown) && shown == frame; };
        ASSERT_TRUE(testsupport::WaitUntil(showsFrame, step));

        manager.takeOver(window, w, h, row.takesFocus);
        // The server lost the window's picture.
        ASSERT_TRUE(XWindowPixels(shell.window(), w, h, &shown));
        EXPECT_NE(shown[200 * static_cast<size_t>(w) + 300], 0xFF0000u);
        if (row.takesFocus)
        {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !shell.framesRunning(); }, step));
        }
        EXPECT_TRUE(testsupport::WaitUntil(showsFrame, step));
        EXPECT_EQ(shell.framesRunning(), !row.takesFocus);
    }
}

// The pixels of a view's rectangle where it lies now on the screen (the
// window's size, so a screen point is a window point), a few pixels in from
// its edges; rows of w pixels.
std::vector<uint32_t> PixelsOfView(const std::vector<uint32_t>& pixels, int w, const UI::View& view)
{
    const int h = static_cast<int>(pixels.size()) / w;
    const UIPoint at = view.GetAbsolutePosition();
    const UISize size = view.GetSize();
    std::vector<uint32_t> inside;
    for (int y = std::max(0, static_cast<int>(at.y) + 3); y < std::min(h, static_cast<int>(at.y + size.height) - 3); ++y)
        for (int x = std::max(0, static_cast<int>(at.x) + 3); x < std::min(w, static_cast<int>(at.x + size.width) - 3);
             ++x)
            inside.push_back(pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFFu);
    return inside;
}

// The same in a level of the game: a window manager that gives the focus
// back leaves the level running, and the window shows the whole of its
// frame again, its controls included; one that keeps the focus pauses the
// level, and the window shows its pause menu at once, while no frame runs,
// as the game shows it when the focus comes back.
TEST_F(ShellWindow, ALevelTakenOverByAWindowManagerShowsItsControlsOrItsPauseMenuAtOnce)
{
    for (const bool takesFocus : {false, true})
    {
        SCOPED_TRACE(takesFocus ? "the window manager takes the focus" : "the game gets the focus back");
        shell::DesktopShell shell(options);
        TakeOverWindowManager manager;
        ASSERT_TRUE(manager.connected());
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        ASSERT_TRUE(shell.windowKeepsPicture()) << "the window's back buffer could not be made preserved";
        auto* app = dynamic_cast<GameApp*>(shell.app());
        ASSERT_NE(app, nullptr);
        const auto step = [&shell] { shell.step(); };
        const Window window = TakeOverWindowManager::windowOf(shell.window());
        ASSERT_NE(window, 0u);
        manager.focus(window);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return SDL_GetKeyboardFocus() == shell.window(); }, step));
        UI::SceneManager* scenes = UI::SceneManager::Instance();
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return app->bootState() == GameApp::BOOT_RUNNING && !scenes->IsTransitionRunning(); }, step));

        // A level of the first chapter, at rest in its set-up.
        gw::GameState& state = *app->getGameState();
        gw::LocationInfoUtils::Load(state.locationInfo, 0);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        ASSERT_TRUE(UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 16, ""));
        UI::GameScene* game = nullptr;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                game = dynamic_cast<UI::GameScene*>(scenes->GetActiveScene());
                return game && !scenes->IsTransitionRunning();
            },
            step));
        for (int i = 0; i < 60; ++i)
            shell.step();
        UI::GameView& view = game->GetGameView();
        ASSERT_TRUE(view.GetPauseButton().IsVisible());
        ASSERT_TRUE(view.GetPlayButton().IsVisible());

        shell.requestCapture();
        shell.step();
        const int w = shell.windowWidth(), h = shell.windowHeight();
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        const std::vector<uint32_t> level = shell.capturedPixels();
        ASSERT_EQ(level.size(), static_cast<size_t>(w) * h);
        std::vector<uint32_t> shown;
        const auto shows = [&](const UI::View& control, const std::vector<uint32_t>& frame) {
            return XWindowPixels(shell.window(), w, h, &shown) &&
                   PixelsOfView(shown, w, control) == PixelsOfView(frame, w, control);
        };
        ASSERT_TRUE(testsupport::WaitUntil([&] { return shows(view.GetPauseButton(), level); }, step));

        manager.takeOver(window, w, h, takesFocus);
        if (!takesFocus)
        {
            // The level runs on (paused or not by the focus's way out and
            // back), and the window shows the whole of the game's frame.
            std::vector<uint32_t> frame;
            const auto showsTheFrame = [&] {
                shell.requestCapture();
                shell.step();
                frame = shell.capturedPixels();
                for (uint32_t& p : frame)
                    p &= 0xFFFFFFu;
                return XWindowPixels(shell.window(), w, h, &shown) && shown == frame;
            };
            EXPECT_TRUE(testsupport::WaitUntil(showsTheFrame, step));
            EXPECT_TRUE(shell.framesRunning());
            EXPECT_TRUE(view.GetPauseButton().IsVisible());
            continue;
        }
        // Paused, with no frame running: the window shows the pause menu.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !shell.framesRunning(); }, step));
        ASSERT_TRUE(view.GetMenuButton().IsVisible());
        std::vector<uint32_t> paused;
        const auto showsAMenu = [&] {
            return XWindowPixels(shell.window(), w, h, &paused) &&
                   PixelsOfView(paused, w, view.GetMenuButton()) != PixelsOfView(level, w, view.GetMenuButton());
        };
        ASSERT_TRUE(testsupport::WaitUntil(showsAMenu, step));
        // The same menu as the game draws once the focus is back.
        manager.focus(window);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return shell.framesRunning(); }, step));
        shell.requestCapture();
        shell.step();
        const std::vector<uint32_t>& again = shell.capturedPixels();
        ASSERT_EQ(again.size(), level.size());
        for (const UI::View* control : {static_cast<const UI::View*>(&view.GetMenuButton()),
                                        static_cast<const UI::View*>(&view.GetRestartButton()),
                                        static_cast<const UI::View*>(&view.GetPauseButton())})
            EXPECT_EQ(PixelsOfView(paused, w, *control), PixelsOfView(again, w, *control));
    }
}

} // namespace
