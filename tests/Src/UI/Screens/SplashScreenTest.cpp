// The splash through the running game: the legal page for 2 s (or until a
// tap), then the loading page; the boot builds the game once page 1 is
// complete and shows the main menu once page 2 is. Frames of both pages are
// read back and saved as "splash_page0.png" and "splash_page1.png".

#include "MenuShell.h"

#include "support/MainMenuProbes.h"

#include <UI/Scenes/SplashScene.h>

#include <algorithm>

namespace
{

// The pages' backdrops fill the 1024 x 768 screen: a point shows the backdrop
// picture's own pixel there.
uint32_t BackdropPixel(const char* sheet, const char* sprite, int x, int y)
{
    const testsupport::BundleSprite picture = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, sheet, sprite);
    EXPECT_TRUE(picture.found && picture.w == 1024 && picture.h == 768) << sprite;
    return picture.found && x < picture.w && y < picture.h ? picture.at(x, y) : 0u;
}
const uint32_t OutlineColour = 0xFF3A2410u;     // the outline of the loading text
// A frame time exact in binary (and below the shell's 0.1 s cap): the counts below are exact sums.
const float Dt = 0.0625f;

class SplashScreenTest : public test::MenuShellTest
{
protected:
    UI::SplashScene* Splash() { return dynamic_cast<UI::SplashScene*>(Manager()->GetScene("SplashScene")); }

    /** Frames until the boot state changes; the splash's count before the frame that changed it. */
    float CountBeforeState(int state)
    {
        float before = 0.f;
        for (int i = 0; i < 400 && app->bootState() < state; ++i)
        {
            before = Splash()->GetSplashView().GetElapsed();
            Step();
        }
        EXPECT_EQ(app->bootState(), state);
        return before;
    }
};

TEST_F(SplashScreenTest, PagesCompleteAfterTwoAndFourSecondsWithoutATap)
{
    Launch(Dt);
    Step(3);
    ASSERT_NE(Splash(), nullptr);
    ASSERT_EQ(app->bootState(), GameApp::BOOT_SPLASH_SHOWING);

    const std::vector<uint32_t> legal = Capture("splash_page0.png");
    ASSERT_EQ(legal.size(), 1024u * 768u);
    const uint32_t legalPageColour = BackdropPixel("SPLASH_SPLASH", "SPLASH_BACKGROUND", 10, 10);
    EXPECT_TRUE(test::CloseColour(legal[10 * 1024 + 10], legalPageColour))
        << std::hex << legal[10 * 1024 + 10] << " " << legalPageColour;
    EXPECT_TRUE(Splash()->GetSplashView().GetPage0().IsVisible());
    EXPECT_FALSE(Splash()->GetSplashView().GetPage1().IsVisible());

    // The build starts on the first frame after more than 2.0 s of splash.
    EXPECT_EQ(CountBeforeState(GameApp::BOOT_BUILDING), 2.f + Dt);
    EXPECT_FALSE(Splash()->GetSplashView().GetPage0().IsVisible());
    EXPECT_TRUE(Splash()->GetSplashView().GetLoadingText().IsVisible());

    const std::vector<uint32_t> loading = Capture("splash_page1.png");
    const uint32_t loadingPageColour = BackdropPixel("MENU_BG", "MENU_BG", 10, 10);
    EXPECT_TRUE(test::CloseColour(loading[10 * 1024 + 10], loadingPageColour))
        << std::hex << loading[10 * 1024 + 10] << " " << loadingPageColour;
    // The outlined loading text in its band at the bottom of the screen.
    int outline = 0;
    for (int y = 580; y < 660; ++y)
        for (int x = 200; x < 824; ++x)
            outline += test::CloseColour(loading[y * 1024 + x], OutlineColour, 24);
    EXPECT_GT(outline, 50);

    // The main menu replaces it on the first frame after more than 4.0 s, once the game is built (the
    // built-in levels' titles are cached a level a frame).
    const float built = CountBeforeState(GameApp::BOOT_TO_MENU);
    EXPECT_EQ(CountBeforeState(GameApp::BOOT_SPLASH_LEAVING), std::max(4.f, built) + Dt);
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
}

TEST_F(SplashScreenTest, ATapOnTheLegalPageMovesBothPagesForward)
{
    Launch(Dt);
    Step(3);
    while (Splash()->GetSplashView().GetElapsed() < 0.3f)
        Step();
    const float tappedAt = Splash()->GetSplashView().GetElapsed();
    EXPECT_LT(tappedAt, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 512, 300);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, 512, 300);
    // The press arrives when the button's release zoom ends: the count jumps to 2.0 s.
    float count = tappedAt;
    for (int i = 0; i < 10 && count < 2.f; ++i)
    {
        Step();
        count = Splash()->GetSplashView().GetElapsed();
    }
    ASSERT_GE(count, 2.f);
    EXPECT_LE(count, 2.f + Dt);
    // Page 1 is complete from the update after the press; the build starts a frame later.
    Step(2);
    EXPECT_GE(app->bootState(), GameApp::BOOT_BUILDING);
    EXPECT_TRUE(Splash()->GetSplashView().GetLoadingText().IsVisible());

    // A tap on the loading page changes nothing: the hidden legal page is not hit.
    const float before = Splash()->GetSplashView().GetElapsed();
    Mouse(SDL_MOUSEBUTTONDOWN, 512, 300);
    Step();
    Mouse(SDL_MOUSEBUTTONUP, 512, 300);
    Step(4);
    EXPECT_EQ(Splash()->GetSplashView().GetElapsed(), before + 5 * Dt);

    // The menu still waits for more than 4.0 s of splash (2.0 s after the jump) and for the built game.
    const float built = CountBeforeState(GameApp::BOOT_TO_MENU);
    EXPECT_EQ(CountBeforeState(GameApp::BOOT_SPLASH_LEAVING), std::max(4.f, built) + Dt);
}

} // namespace
