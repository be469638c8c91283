/*
 * Drives the desktop shell from launch to exit. A headless boot of the full game walks each boot
 * state to the main menu, checking settings, scenes, sprite sheets, audio, a captured frame,
 * analytics lines and shutdown. A fixture run for landscape and flipped landscape sends built SDL
 * mouse, key, finger and window events to a marker app. It checks what the app logs, where the
 * marker is drawn, and whether frames are presented whole or in part. Further tests check real X
 * windows, the window-to-screen mapping, exceptions thrown from a frame and delivery of a link
 * argument.
 */
#include <App/GameApp.h>
#include <pf/AppSettings.h>
#include <App/Shell/DesktopShell.h>
#include <App/Shell/MouseScript.h>
#include <support/RecordingActivationServices.h>
#include <support/MainMenuProbes.h>
#include <support/WaitUntil.h>
#include <support/BundleSprites.h>
#include <support/TempFiles.h>
#include <support/VirtualDisplay.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <Graphics/GraphicsDevice.h>

#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Scenes/SplashScene.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDSceneManager.h>
#include <framework/TaskQueue.h>
#include <gr/Context.h>
#include <lang/Exception.h>
#include <lang/Format.h>

// Last: the X headers define names that the game's headers use.
#include "Src/App/ShellWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace shellwindow;

namespace
{

using test::MakeTempDir;

// Compares the three low bytes one by one and ignores the top byte. For example, 0xFF2060A0 and
// 0xFF2062A5 differ by 5, 2 and 0, which is within the default 8.
bool closeColour(uint32_t a, uint32_t b, int tolerance = 8)
{
    for (int shift : {0, 8, 16})
    {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (ca - cb > tolerance || cb - ca > tolerance)
            return false;
    }
    return true;
}

// Counts lines that contain the needle, each line at most once however many times it appears.
int countLines(const std::string& path, const std::string& needle)
{
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.find(needle) != std::string::npos;
    return n;
}

TEST(DesktopShell, HeadlessBootWalksTheStatesToTheMainMenu)
{
    const std::string appData = MakeTempDir("zo_shell");
    shell::Options options = headlessOptions(appData);
    options.defaultsFile = appData + "/defaults";
    // The defaults file holds key=value lines; the checks below read them back through the app's
    // settings.
    std::ofstream(options.defaultsFile) << "locale=fr_FR\nnotifications=true\n";
    shell::DesktopShell shell(options);
    std::string error;
    ASSERT_TRUE(shell.launch(&error)) << error;
    GameApp* app = dynamic_cast<GameApp*>(shell.app());
    ASSERT_NE(app, nullptr);
    // The settings file of the command line is the application's store.
    EXPECT_EQ(app->getAppSettings()->getString("locale"), "fr_FR");
    EXPECT_TRUE(app->getAppSettings()->getBoolean("notifications"));

    // Starts with the state at launch and appends each new state as the steps reach it, so the
    // list shows the order of states.
    std::vector<int> states{app->bootState()};
    float splashAtBuild = -1.f;
    bool splashSheetWhileShowing = false;
    bool tasksRanWhileStopped = false;
    // Steps, at most 2000 of them, until the game runs and no scene transition is in progress.
    for (int i = 0; i < 2000 && !(app->bootState() == GameApp::BOOT_RUNNING &&
                                  !UI::SceneManager::Instance()->IsTransitionRunning());
         ++i)
    {
        ASSERT_TRUE(shell.step());
        if (app->bootState() != states.back())
        {
            states.push_back(app->bootState());
            if (app->bootState() == GameApp::BOOT_SPLASH_SHOWING)
                splashSheetWhileShowing = UI::ResourceProxy::Instance()->GetSprite("SPLASH_TITLE") != nullptr;
            if (app->bootState() == GameApp::BOOT_BUILDING)
            {
                auto* splash = dynamic_cast<UI::SplashScene*>(
                    UI::SceneManager::Instance()->GetScene("SplashScene"));
                ASSERT_NE(splash, nullptr);
                // The splash view's elapsed time when building starts; the checks below put it
                // between 2.0 and 2.1 seconds.
                splashAtBuild = splash->GetSplashView().GetElapsed();
            }
        }
        // Done once, at the eleventh step, while the boot is still under way.
        if (i == 10)
        {
            // Suspended updates still drain the task queue and freeze the boot.
            const int frozen = app->bootState();
            shell.osInterface()->stopUpdate();
            framework::TaskQueue::main().post([&] { tasksRanWhileStopped = true; });
            const float clock = app->interfaceClock();
            ASSERT_TRUE(shell.step());
            EXPECT_TRUE(tasksRanWhileStopped);
            EXPECT_EQ(app->interfaceClock(), clock);
            EXPECT_EQ(app->bootState(), frozen);
            shell.osInterface()->startUpdate();
        }
    }
    // Seven states, 0 to 6, each reached once and in order.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(splashAtBuild, 2.0f);
    EXPECT_LT(splashAtBuild, 2.1f);
    ASSERT_NE(app->getGraphicsDevice(), nullptr);
    EXPECT_EQ(app->getGraphicsDevice()->GetFrameBuffer(), 0);
    // The game's build made the game-screen controller.
    ASSERT_NE(app->getGameScreenController(), nullptr);
    EXPECT_EQ(app->getGameScreenController()->getScreenState(), gw::GameScreenState::Start);
    ASSERT_NE(app->getAudioSystem(), nullptr);
    ASSERT_NE(UI::SceneManager::Instance()->GetActiveScene(), nullptr);
    EXPECT_EQ(UI::SceneManager::Instance()->GetActiveScene()->GetName(), "MainMenuScene");
    // The menus' group made its scenes and keeps its sheets; the splash's went with the splash.
    EXPECT_NE(dynamic_cast<UI::MainMenuScene*>(UI::SceneManager::Instance()->GetScene("MainMenuScene")), nullptr);
    EXPECT_NE(dynamic_cast<UI::CreditsScene*>(UI::SceneManager::Instance()->GetScene("CreditsScene")), nullptr);
    EXPECT_NE(dynamic_cast<UI::ChapterSelectionScene*>(UI::SceneManager::Instance()->GetScene("ChapterSelectionScene")),
              nullptr);
    EXPECT_NE(dynamic_cast<UI::LevelSelectionScene*>(UI::SceneManager::Instance()->GetScene("LevelSelectionScene")),
              nullptr);
    EXPECT_TRUE(splashSheetWhileShowing);
    EXPECT_EQ(UI::ResourceProxy::Instance()->GetSprite("SPLASH_TITLE"), nullptr);
    EXPECT_NE(UI::ResourceProxy::Instance()->GetSprite("COMMON_BACK"), nullptr);

    // Sound is on without saved settings: the output runs and the game's sounds play.
    gw::AudioSystem& audio = *app->getAudioSystem();
    ASSERT_NE(audio.output, nullptr);
    EXPECT_EQ(audio.volume, 1.f);
    ASSERT_NE(app->getGameScreenResources(), nullptr);
    EXPECT_GE(gw::SoundSystemUtils::Play(gw::AudioId::UIButtonPush, 1.f, gw::Vec2{0.f, 0.f}, audio), 0);
    // The frames fade the theme out and start the piece asked for next.
    gw::BackgroundMusic& music = *app->getBackgroundMusic();
    EXPECT_TRUE(music.enabled);
    // Asking for a second piece while the theme plays leaves the music fading; the frames below
    // step until it plays the second piece.
    gw::BackgroundMusicUtils::Play(music, gw::AudioId::Theme, audio);
    gw::BackgroundMusicUtils::Play(music, gw::AudioId::Music, audio);
    ASSERT_EQ(music.state, gw::BackgroundMusic::Fading);
    for (int i = 0; i < 200 && music.state != gw::BackgroundMusic::Playing; ++i)
        ASSERT_TRUE(shell.step());
    EXPECT_EQ(music.state, gw::BackgroundMusic::Playing);
    EXPECT_EQ(music.current, gw::AudioId::Music);
    gw::BackgroundMusicUtils::Stop(music, audio);

    // A capture is requested, then taken by the next step, which fills capturedPixels with one
    // 1024 x 768 frame.
    shell.requestCapture();
    ASSERT_TRUE(shell.step());
    ASSERT_EQ(static_cast<int>(shell.capturedPixels().size()), 1024 * 768);
    // The main menu: its backdrop (as the bundle's picture of it shows each
    // point) beside the logo and in the corners below the panel.
    for (int p : {450 * 1024 + 100, 767 * 1024, 767 * 1024 + 1023})
    {
        const uint32_t backdrop = testsupport::BundleSpritePixel(ZO_BUNDLE_DIR, "BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE",
                                                                 "BACKGROUND_BLUE", p % 1024, p / 1024);
        ASSERT_NE(backdrop, 0u);
        EXPECT_TRUE(closeColour(shell.capturedPixels()[p], backdrop))
            << std::hex << shell.capturedPixels()[p] << " " << backdrop << " at " << std::dec << p;
    }
    // The menu's pictures where the layout puts them (colours from the bundle's own sprites).
    testsupport::Picture menu;
    menu.width = 1024;
    menu.height = 768;
    menu.pixels.assign(shell.capturedPixels().begin(), shell.capturedPixels().end());
    EXPECT_TRUE(testsupport::Shows(menu, testsupport::MainMenuProbes()));

    const std::string analytics = appData + "/analytics.jsonl";
    // Each loading-time event and the session line must be written to the analytics file exactly
    // once.
    EXPECT_EQ(countLines(analytics, "\"Loading Time - Boot to Splash\""), 1);
    EXPECT_EQ(countLines(analytics, "\"Loading Time - Splash to Menu\""), 1);
    EXPECT_EQ(countLines(analytics, "\"session\""), 1);

    SDL_Event quit;
    quit.type = SDL_QUIT;
    // The pushed quit event ends run, which returns 0.
    SDL_PushEvent(&quit);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(shell.referencesAtRelease(), 1);
    EXPECT_FALSE(framework::App::initialized());
    EXPECT_EQ(shell.context(), nullptr);
    // Waits for the app-data deletions before the directory is removed by the shell command.
    EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
    std::system(("rm -rf '" + appData + "'").c_str());
}

// Each test gets its own app-data directory and a shell whose app is a MarkerApp. The pointer is
// kept so the test can read the app's log and set its marker. The parameter is the context
// orientation, and SetUp checks it took effect.
class ShellInput : public ::testing::TestWithParam<int>
{
protected:
    std::string appData = MakeTempDir("zo_shell");
    std::unique_ptr<shell::DesktopShell> shell;
    MarkerApp* app = nullptr;

    void SetUp() override
    {
        shell::Options o = headlessOptions(appData);
        o.orientation = GetParam();
        shell.reset(new shell::DesktopShell(o));
        shell->setAppFactory([this](framework::OSInterface* os, gr::Context*) { return app = new MarkerApp(os); });
        std::string error;
        ASSERT_TRUE(shell->launch(&error)) << error;
        ASSERT_EQ(shell->context()->orientation(), GetParam());
        shell->step();
    }
    void TearDown() override
    {
        shell.reset();
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        std::system(("rm -rf '" + appData + "'").c_str());
    }

    // Motion and button events keep coordinates and the device id in different fields. A which of
    // SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        }
        else
        {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        shell->handleEvent(e);
    }
    void key(Uint32 type, SDL_Keycode sym, int repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        shell->handleEvent(e);
    }
};

TEST_P(ShellInput, AClickArrivesAtItsPointAndAMarkerThereReadsBack)
{
    const int points[][2] = {{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}, {100, 700}};
    for (const auto& p : points)
    {
        app->log.clear();
        mouse(SDL_MOUSEBUTTONDOWN, p[0], p[1]);
        mouse(SDL_MOUSEBUTTONUP, p[0], p[1]);
        const std::string at = std::to_string(p[0]) + "," + std::to_string(p[1]);
        // A click logs a touch began and ended with id 1, with the key 57 down and up between
        // them.
        EXPECT_EQ(app->log, (std::vector<std::string>{"began 1 " + at, "key 57", "ended 1 " + at, "up 57"}));
        shell->requestCapture();
        shell->step();
        const std::vector<uint32_t>& px = shell->capturedPixels();
        ASSERT_EQ(static_cast<int>(px.size()), 1024 * 768);
        // Only the low 24 bits are checked. The marker pixel must be red, and the next pixel over
        // must be black, so the mark lands on the exact point in both orientations.
        EXPECT_EQ(px[p[1] * 1024 + p[0]] & 0xFFFFFF, 0xFF0000u) << at;
        // At the right edge the neighbour is taken to the left, since x 1024 lies outside the
        // frame.
        const int nx = p[0] == 1023 ? p[0] - 1 : p[0] + 1;
        EXPECT_EQ(px[p[1] * 1024 + nx] & 0xFFFFFF, 0u) << at;
    }
}

TEST_P(ShellInput, SyntheticMouseClampingMergedMovesAndKeys)
{
    // A down that SDL made from a touch is ignored, and an up with no down before it logs nothing.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, 10, 10);  // up without down
    EXPECT_TRUE(app->log.empty());

    // Off-screen points are clamped: -500,5000 becomes 0,767 and 99999,-7 becomes 1023,0. The
    // moves before the step are merged into one, at the last position. The touch-made move is not
    // logged.
    mouse(SDL_MOUSEBUTTONDOWN, -500, 5000);
    mouse(SDL_MOUSEMOTION, 5, 5);
    mouse(SDL_MOUSEMOTION, 6, 6, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEMOTION, 99999, -7);
    shell->step();
    mouse(SDL_MOUSEBUTTONUP, 20, 30);
    EXPECT_EQ(app->log, (std::vector<std::string>{"began 1 0,767", "key 57", "moved 1 1023,0", "ended 1 20,30",
                                                  "up 57"}));

    app->log.clear();
    // The repeat adds nothing, so five key events give only three entries.
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_a);
    EXPECT_EQ(app->log, (std::vector<std::string>{"key 40", "up 40", "key 86"}));

    // Twenty fingers keep their ids; only the first drives the pointer key.
    app->log.clear();
    for (int f = 0; f < 20; ++f)
    {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 100 + f;
        // x runs from 0 to 0.95 of the width; y 5 is past the bottom and clamps to 767. Finger 19
        // gives 0.95 * 1024 = 972.8, which is logged as 972.
        e.tfinger.x = f / 20.f;
        e.tfinger.y = 5.f;
        shell->handleEvent(e);
    }
    // Twenty begins plus one pointer key, for the first finger only.
    EXPECT_EQ(static_cast<int>(app->log.size()), 21);
    EXPECT_EQ(app->log[0], "began 100 0,767");
    EXPECT_EQ(app->log[1], "key 57");
    EXPECT_EQ(app->log.back(), "began 119 972,767");
    EXPECT_EQ(static_cast<int>(app->touches().size()), 0);  // the recorder keeps no list
}

TEST_P(ShellInput, AWindowShownAgainMovedOrExposedGetsItsPictureAtTheNextFrame)
{
    // At rest the same frame is not presented again; a window that the
    // system showed, moved, exposed, resized or gave back (a window manager
    // taking it over does several of these) needs its picture again.
    for (int i = 0; i < 3; ++i)
        shell->step();
    const Uint8 events[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MOVED,
                            SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED};
    for (Uint8 event : events)
    {
        const int before = shell->context()->presentedFrames();
        shell->step();
        EXPECT_EQ(before, shell->context()->presentedFrames()) << "an unchanged frame, before event " << int(event);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = 1024;
        e.window.data2 = 768;
        shell->handleEvent(e);
        shell->step();
        // The window event makes exactly one more frame be presented.
        EXPECT_EQ(before + 1, shell->context()->presentedFrames()) << "window event " << int(event);
    }
}

TEST_P(ShellInput, AMovedMarkerIsCopiedIntoTheWindowWhereItWasAndIsAndAWindowEventCopiesAll)
{
    // Frames at full size, copied into the offscreen window, which keeps its picture.
    shell.reset();
    shell::Options o = headlessOptions(appData);
    o.orientation = GetParam();
    o.drawUnseenFrames = true;
    shell.reset(new shell::DesktopShell(o));
    shell->setAppFactory([this](framework::OSInterface* os, gr::Context*) { return app = new MarkerApp(os); });
    std::string error;
    ASSERT_TRUE(shell->launch(&error)) << error;
    // Partial copies need a window that keeps its picture between frames.
    ASSERT_TRUE(shell->windowKeepsPicture());
    app->markerSize = 20;
    app->background = 0xFF204060u;
    // A finger down and up draws whole frames.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    shell->step();
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    shell->step();
    shell->step();
    // The touch frames were all copied whole, with no partial presents.
    EXPECT_EQ(0, shell->partialPresents());

    // The marker moves on its own (no touch): the frame is drawn and
    // copied only where it was and where it is, and the window shows the
    // same as the whole frame copied.
    const struct
    {
        int x, y;
    } places[] = {{300, 200}, {990, 40}, {20, 740}};
    for (const auto& at : places)
    {
        // Moving the marker through its fields changes the frame without any input event.
        app->lastX = at.x;
        app->lastY = at.y;
        const int copied = shell->partialPresents();
        shell->step();
        ASSERT_EQ(copied + 1, shell->partialPresents());
        // The damage must be at most 1% of the frame buffer: for 1024 x 768 that is about 7864
        // pixels.
        EXPECT_LE(shell->presentedDamage().area() * 100, shell->presentedDamage().framebuffer().area());
        const std::vector<uint32_t> shown = shell->readWindow();
        shell->requestCapture();
        shell->step();
        // What the window holds after the partial copy must equal a whole frame captured at the
        // same state.
        EXPECT_TRUE(shown == shell->capturedPixels()) << "marker at " << at.x << ", " << at.y;
    }

    // After a window event the next frame, changed or not, is copied whole.
    app->lastX = 500;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    shell->handleEvent(e);
    const int copied = shell->partialPresents();
    const int presented = shell->context()->presentedFrames();
    shell->step();
    EXPECT_EQ(presented + 1, shell->context()->presentedFrames());
    EXPECT_EQ(copied, shell->partialPresents());
    EXPECT_TRUE(shell->presentedDamage().empty());
}

INSTANTIATE_TEST_SUITE_P(Orientations, ShellInput,
                         ::testing::Values(int(gr::Context::ORIENTATION_LANDSCAPE),
                                           int(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names each instance after its orientation.
                             return std::string(info.param == gr::Context::ORIENTATION_LANDSCAPE ? "Landscape"
                                                                                                 : "LandscapeFlipped");
                         });

TEST_P(ShellInput, AScriptsLastWaitLetsTheGameRunAndTheRunsScreenshotShowsItsEnd)
{
    // A shot before the click, then the click and two seconds of nothing.
    shell::MouseScript script;
    std::string error;
    ASSERT_TRUE(shell::MouseScript::parse("shot " + appData + "/before.png\nclick 312 150\nwait 2\n", &script, &error))
        << error;
    app->markerSize = 9;
    shell->setMouseScript(script);
    const int before = shell->framesRun();
    ASSERT_EQ(shell->run(), 0);
    // Every frame of the wait ran (frames of 1/60 s).
    EXPECT_GE(shell->framesRun() - before, 2 * 60);
    // The run's screenshot is its last frame: the marker under the click.
    const std::vector<uint32_t>& px = shell->capturedPixels();
    ASSERT_EQ(static_cast<int>(px.size()), 1024 * 768);
    // The marker colour is allowed the usual tolerance here.
    EXPECT_TRUE(closeColour(px[150 * 1024 + 312], 0xFFFF0000u)) << std::hex << px[150 * 1024 + 312];
}

TEST_P(ShellInput, AResizedWindowShowsTheScreenBetweenBlackBarsAndTouchesLandUnderTheirPoint)
{
    // Narrower than 4 : 3: the screen is drawn 800 x 600 from x = 112.
    app->background = 0xFF2060A0u;
    app->markerSize = 9;
    SDL_SetWindowSize(shell->window(), 1024, 600);
    shell->step();
    ASSERT_EQ(shell->windowWidth(), 1024);
    ASSERT_EQ(shell->windowHeight(), 600);
    app->log.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 312, 150);
    mouse(SDL_MOUSEBUTTONUP, 312, 150);
    // The window point 312,150 maps to (312 - 112) / 0.78125 = 256 and 150 / 0.78125 = 192.
    EXPECT_EQ(app->log, (std::vector<std::string>{"began 1 256,192", "key 57", "ended 1 256,192", "up 57"}));
    shell->requestCapture();
    shell->step();
    const std::vector<uint32_t>& px = shell->capturedPixels();
    ASSERT_EQ(static_cast<int>(px.size()), 1024 * 600);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x]; };
    EXPECT_TRUE(closeColour(at(312, 150), 0xFFFF0000u)) << std::hex << at(312, 150);
    // Points just inside the picture (x 113, x 910 of 112 to 911) and its centre show the
    // background.
    for (const auto& p : {std::make_pair(113, 1), std::make_pair(910, 598), std::make_pair(512, 300)})
        EXPECT_TRUE(closeColour(at(p.first, p.second), 0xFF2060A0u))
            << p.first << "," << p.second << ": " << std::hex << at(p.first, p.second);
    // Points on the bars, x 110 and below or x 913 and above, and the corners are black.
    for (const auto& p : {std::make_pair(0, 0), std::make_pair(110, 300), std::make_pair(913, 300),
                          std::make_pair(1023, 599)})
        EXPECT_EQ(at(p.first, p.second) & 0xFFFFFFu, 0u) << p.first << "," << p.second;
}

// In a real X window (Mesa's software driver keeps the back buffer when
// asked to), a frame that changed in a small area is copied into the
// window only there, and the server shows the same picture as the whole
// frame copied.
TEST_F(ShellWindow, AMovedMarkerIsCopiedIntoTheWindowOnlyWhereItChangedAndTheServerShowsTheWholeFrame)
{
    MarkerApp* app = nullptr;
    {
        shell::DesktopShell shell(options);
        shell.setAppFactory([&app](framework::OSInterface* os, gr::Context*) { return app = new MarkerApp(os); });
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        // The test cannot run without a back buffer the driver keeps.
        ASSERT_TRUE(shell.windowKeepsPicture()) << "the window's back buffer could not be made preserved";
        app->markerSize = 24;
        app->background = 0xFF306090u;
        app->lastX = app->lastY = 40;
        for (int i = 0; i < 3; ++i)
            shell.step();
        const int w = shell.windowWidth(), h = shell.windowHeight();
        const struct
        {
            int x, y;
        } places[] = {{200, 150}, {700, 500}, {1010, 20}};
        for (const auto& at : places)
        {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            app->lastX = at.x;
            app->lastY = at.y;
            const int copied = shell.partialPresents();
            shell.step();
            ASSERT_EQ(copied + 1, shell.partialPresents());
            std::vector<uint32_t> shown;
            // Reads the window's pixels from the X server; they are compared below with the
            // capture masked to 24 bits.
            ASSERT_TRUE(XWindowPixels(shell.window(), w, h, &shown));
            shell.requestCapture();
            shell.step();
            const std::vector<uint32_t>& whole = shell.capturedPixels();
            ASSERT_EQ(shown.size(), whole.size());
            int differ = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                differ += shown[i] != (whole[i] & 0xFFFFFFu);
            EXPECT_EQ(differ, 0);
            // The marker's pixel on the server is red.
            EXPECT_EQ(shown[static_cast<size_t>(at.y) * w + at.x], 0xFF0000u);
        }
    }
}

// F11 on an X display without a window manager: SDL takes the request and
// reports the screen's size, but nothing resizes the window (and SDL's own
// idea of it does not come back). The picture follows the window the server
// really has, so F11 and F11 again do nothing there; clicks land under their
// point throughout.
TEST_F(ShellWindow, FullscreenWithoutAWindowManagerKeepsThePictureInTheWindowItHas)
{
    MarkerApp* app = nullptr;
    {
        shell::DesktopShell shell(options);
        shell.setAppFactory([&app](framework::OSInterface* os, gr::Context*) { return app = new MarkerApp(os); });
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        shell.step();
        ASSERT_EQ(shell.windowWidth(), 1024);
        ASSERT_EQ(shell.windowHeight(), 768);

        const auto pressF11 = [&shell] {
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
            {
                SDL_Event e{};
                e.type = type;
                e.key.keysym.sym = SDLK_F11;
                shell.handleEvent(e);
            }
        };
        const auto clickLands = [&](int x, int y) {
            app->log.clear();
            for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)})
            {
                SDL_Event e{};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
                shell.handleEvent(e);
            }
            const std::string at = std::to_string(x) + "," + std::to_string(y);
            EXPECT_EQ(app->log, (std::vector<std::string>{"began 1 " + at, "key 57", "ended 1 " + at, "up 57"}));
            shell.requestCapture();
            shell.step();
            const std::vector<uint32_t>& px = shell.capturedPixels();
            ASSERT_EQ(static_cast<int>(px.size()), 1024 * 768);
            EXPECT_EQ(px[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF, 0xFF0000u) << at;
        };

        for (const bool full : {true, false})
        {
            SCOPED_TRACE(full ? "F11" : "F11 again");
            pressF11();
            if (full)
            {
                // SDL took the request: it reports the screen's size.
                int sdlW = 0, sdlH = 0;
                SDL_GetWindowSize(shell.window(), &sdlW, &sdlH);
                // This display's screen is 1280 x 1024, the size SDL reports after the request.
                EXPECT_EQ(sdlW, 1280);
                EXPECT_EQ(sdlH, 1024);
            }
            for (int i = 0; i < 3; ++i)
                shell.step();
            int realW = 0, realH = 0;
            // The server's window keeps 1024 x 768, and the shell's size must follow it rather
            // than SDL's.
            ASSERT_TRUE(XWindowSize(shell.window(), &realW, &realH));
            EXPECT_EQ(realW, 1024);
            EXPECT_EQ(realH, 768);
            EXPECT_EQ(shell.windowWidth(), realW);
            EXPECT_EQ(shell.windowHeight(), realH);
            clickLands(700, 500);
            clickLands(1023, 767);
        }
    }
}


TEST(DesktopShell, WindowSizesGiveTheDrawnRectangleAndTheTouchedScreenPoint)
{
    // The 1024 x 768 screen in windows of other sizes: scaled with its
    // aspect ratio kept, centred between black bars; a point on a bar
    // touches the nearest edge of the picture.
    struct Point
    {
        int wx, wy, sx, sy;
    };
    struct Row
    {
        int ww, wh;
        shell::WindowRect drawn;
        std::vector<Point> points;
    };
    // Each row gives the window size, the rectangle drawn, and window points with the screen point
    // each touches. At 1366 x 768 the scale is 1 and x = (1366 - 1024) / 2 = 171. At 1920 x 1080
    // the scale is 1.40625, giving 1440 wide at 240. At 3 x 1 the scale 1/768 leaves 1 x 1 at x 1.
    // In the 512 x 384 row, -1,9999 first clamps to 0,383, which doubles to 0,766.
    const Row rows[] = {
        {1024, 768, {0, 0, 1024, 768}, {{0, 0, 0, 0}, {512, 384, 512, 384}, {1023, 767, 1023, 767}}},
        {512, 384, {0, 0, 512, 384}, {{0, 0, 0, 0}, {511, 383, 1022, 766}, {256, 192, 512, 384}, {-1, 9999, 0, 766}}},
        {800, 600, {0, 0, 800, 600}, {{400, 300, 512, 384}}},
        {2048, 768, {512, 0, 1024, 768}, {{612, 50, 100, 50}, {10, 50, 0, 50}, {2000, 700, 1023, 700}}},
        {1366, 768, {171, 0, 1024, 768}, {{171, 0, 0, 0}, {1194, 767, 1023, 767}, {170, 10, 0, 10}}},
        {1024, 1024, {0, 128, 1024, 768}, {{300, 828, 300, 700}, {300, 1000, 300, 767}, {300, 5, 300, 0}}},
        {1920, 1080, {240, 0, 1440, 1080}, {{960, 540, 512, 384}, {240, 0, 0, 0}, {1679, 1079, 1023, 767}}},
        {1024, 600, {112, 0, 800, 600}, {{312, 150, 256, 192}, {0, 300, 0, 384}}},
        {3, 1, {1, 0, 1, 1}, {{0, 0, 0, 0}, {2, 0, 0, 0}}},
    };
    shell::Options o = headlessOptions(MakeTempDir("zo_shell"));
    // Both orientations must give the same screen points, so the mapping is in screen terms
    // whatever way the context is turned.
    for (int orientation : {1, 3})
    {
        o.orientation = orientation;
        shell::DesktopShell shell(o);
        shell.setAppFactory([](framework::OSInterface* os, gr::Context*) { return new MarkerApp(os); });
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        for (const Row& r : rows)
        {
            const std::string window = std::to_string(r.ww) + "x" + std::to_string(r.wh);
            const shell::WindowRect drawn = shell::screenRect(r.ww, r.wh, 1024, 768);
            EXPECT_EQ(drawn.x, r.drawn.x) << window;
            EXPECT_EQ(drawn.y, r.drawn.y) << window;
            EXPECT_EQ(drawn.width, r.drawn.width) << window;
            EXPECT_EQ(drawn.height, r.drawn.height) << window;
            for (const Point& p : r.points)
            {
                int sx, sy;
                shell::windowToScreen(p.wx, p.wy, r.ww, r.wh, *shell.context(), &sx, &sy);
                EXPECT_EQ(sx, p.sx) << orientation << ", " << window << ": " << p.wx << "," << p.wy;
                EXPECT_EQ(sy, p.sy) << orientation << ", " << window << ": " << p.wx << "," << p.wy;
            }
        }
    }
    EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
    std::system(("rm -rf '" + o.appDataDir + "'").c_str());
}

} // namespace

namespace
{

class ThrowingApp : public framework::App
{
public:
    ThrowingApp(framework::OSInterface* os, bool standard) : framework::App(os), m_standard(standard) {}
    void update(float, gr::Context*, int) override
    {
        // The first two frames return normally; the third throws.
        if (++m_frames < 3)
            return;
        if (m_standard)
            throw std::runtime_error("standard trouble");
        // Throws the engine's own exception type, with the text formatted to "engine trouble 7".
        throw lang::Exception(lang::Format("engine trouble {0}", 7));
    }

private:
    bool m_standard;
    int m_frames = 0;
};

TEST(DesktopShell, AnExceptionFromAFrameEndsTheProgramWithStatusOne)
{
    for (bool standard : {false, true})
    {
        shell::Options o = headlessOptions(MakeTempDir("zo_shell"));
        o.frames = 10;
        shell::DesktopShell shell(o);
        shell.setAppFactory([standard](framework::OSInterface* os, gr::Context*) { return new ThrowingApp(os, standard); });
        std::string error;
        ASSERT_TRUE(shell.launch(&error)) << error;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(shell.run(), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(standard ? "Exception from game: standard trouble" : "Exception from game: engine trouble 7"),
                  std::string::npos)
            << err;
        // The frame that threw is not counted, so two frames ran.
        EXPECT_EQ(shell.framesRun(), 2);
        EXPECT_FALSE(framework::App::initialized());
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        std::system(("rm -rf '" + o.appDataDir + "'").c_str());
    }
}

} // namespace

namespace
{

class LinkApp : public framework::App
{
public:
    explicit LinkApp(framework::OSInterface* os) : framework::App(os) {}
    void update(float, gr::Context*, int) override {}
    // Calls the base activate first, then records the call, so the order of calls is kept.
    void activate(bool active) override
    {
        framework::App::activate(active);
        calls.push_back(active ? "activate" : "deactivate");
    }
    void loadFromUrl(const lang::String& url) override { calls.push_back(std::string("link ") + url.c_str()); }
    std::vector<std::string> calls;
};

TEST(DesktopShell, TheLinkArgumentArrivesAfterTheLaunch)
{
    shell::Options o = headlessOptions(MakeTempDir("zo_shell"));
    std::string error;
    const char* const args[] = {"--headless", "pwelo://h/l/abc.plist"};
    ASSERT_TRUE(shell::parseCommandLine(2, args, &o, &error)) << error;
    shell::DesktopShell shell(o);
    LinkApp* app = nullptr;
    shell.setAppFactory([&app](framework::OSInterface* os, gr::Context*) { return app = new LinkApp(os); });
    ASSERT_TRUE(shell.launch(&error)) << error;
    ASSERT_NE(app, nullptr);
    // The app is activated before the link is handed to it.
    EXPECT_EQ(app->calls, (std::vector<std::string>{"activate", "link pwelo://h/l/abc.plist"}));
    shell.terminate();
    EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
    std::system(("rm -rf '" + o.appDataDir + "'").c_str());
}

} // namespace

namespace
{

TEST(DesktopShell, ALinkOfTheCommandLineDownloadsOnceTheBootHasRun)
{
    const std::string appData = MakeTempDir("zo_shell");
    shell::Options options = headlessOptions(appData);
    options.link = "pwelo://127.0.0.1:8080/l/abc.plist";
    shell::DesktopShell shell(options);
    std::string error;
    ASSERT_TRUE(shell.launch(&error)) << error;
    GameApp* app = dynamic_cast<GameApp*>(shell.app());
    ASSERT_NE(app, nullptr);
    test::RecordingActivationServices services;
    app->setActivationServices(&services);
    EXPECT_TRUE(app->isLinkPending());
    // The first activation wrote the launch record.
    std::ifstream record(appData + "/BI_data.plist");
    EXPECT_TRUE(record.good());

    // Steps until the game runs, the link is no longer pending and no transition is in progress.
    for (int i = 0; i < 2000 && !(app->bootState() == GameApp::BOOT_RUNNING && !app->isLinkPending() &&
                                  !UI::SceneManager::Instance()->IsTransitionRunning());
         ++i)
        ASSERT_TRUE(shell.step());
    EXPECT_FALSE(app->isLinkPending());
    // The pwelo link is downloaded over http from the same host and path.
    EXPECT_EQ(services.downloads, std::vector<std::string>{"http://127.0.0.1:8080/l/abc.plist"});
    // The splash's refresh and the login when the menu came.
    EXPECT_EQ(services.refreshes, 1);
    EXPECT_EQ(services.logins, 1);
    std::vector<std::string> stack;
    for (UI::Scene* scene : UI::SceneManager::Instance()->GetSceneStack())
        stack.push_back(scene->GetName().c_str());
    EXPECT_EQ(stack, (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "ZorizOvIrozezorirScene"}));

    // Leaving and coming back refreshes the featured levels and logs in again.
    shell.stopFrames();
    shell.startFrames();
    EXPECT_EQ(services.refreshes, 2);
    EXPECT_EQ(services.logins, 2);

    // services is declared after the shell and so is destroyed before it; detaching keeps the app
    // from holding its address past that.
    app->setActivationServices(nullptr);
    shell.terminate();
    EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
    std::system(("rm -rf '" + appData + "'").c_str());
}

} // namespace
