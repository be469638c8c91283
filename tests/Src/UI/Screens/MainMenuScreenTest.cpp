// The main menu through the running game: scripted clicks and keys through
// the shell at 64 frames a second.

#include "MenuShell.h"

#include <support/BundleSprites.h>
#include <support/MainMenuProbes.h>

#include <UI/Scenes/MainMenuScene.h>

#include <GameScreen/AudioSystem.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/Settings.h>

namespace
{

class MainMenuScreenTest : public test::MenuShellTest
{
protected:
    UI::MainMenuView& Menu()
    {
        auto* scene = dynamic_cast<UI::MainMenuScene*>(Manager()->GetScene("MainMenuScene"));
        EXPECT_NE(scene, nullptr);
        return scene->GetMainMenuView();
    }

    /** Opens a sliding menu and waits until its buttons rest. */
    /** Each link button in turn shows the link dialog with the reason, and its button closes it. */
    void ExpectEveryLinkSaysWhy(const char* why)
    {
        Open(Menu().GetLinkSlider());
        UI::MessageDialog& dialog = Menu().GetLinkDialog();
        for (int i = 0; i < 3; ++i)
        {
            Click(*Menu().GetLinkButtons()[i]);
            EXPECT_TRUE(dialog.IsVisible()) << i;
            EXPECT_STREQ(why, dialog.GetMessage().GetTextKey().c_str()) << i;
            Click(dialog.GetConfirmButton());
            EXPECT_FALSE(dialog.IsVisible()) << i;
        }
        EXPECT_EQ(Events("Click Youtube") + Events("Click Facebook") + Events("Click Twitter"), 3);
        EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
    }

    void Open(UI::SlidingButton& slider)
    {
        Click(slider);
        StepFor(0.4f);
    }

    /**
     * Frames until the shell's loop ends, at most the given number; true
     * when it ended because the application asked to quit, and no frame ran
     * after that.
     */
    bool LoopEndsByQuitting(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            const int run = shell->framesRun();
            if (!shell->step())
                return app->isQuitRequested() && app->exitCode() == 0 && shell->framesRun() <= run + 1 &&
                       !shell->step() && shell->framesRun() <= run + 1;
        }
        return false;
    }

    /** The settings as saved in "Settings.plist". */
    static gw::Settings Saved()
    {
        gw::Settings settings;
        gw::SettingsUtils::Load(settings);
        return settings;
    }
};

TEST_F(MainMenuScreenTest, TheAudioToggleSavesTheSettingAndMutes)
{
    Launch(1.f / 64.f);
    BootToMenu();
    gw::GameState& state = *app->getGameState();
    gw::AudioSystem& audio = *app->getAudioSystem();
    ASSERT_TRUE(gw::SettingsUtils::AudioEnabled(state));
    EXPECT_FALSE(Menu().GetAudioButton().IsChecked());
    EXPECT_FALSE(Menu().GetAutoShareButton().IsChecked());

    Open(Menu().GetSettingsSlider());
    Click(Menu().GetAudioButton());
    EXPECT_FALSE(gw::SettingsUtils::AudioEnabled(state));
    EXPECT_FALSE(Saved().soundEffectsOn);
    EXPECT_TRUE(Saved().musicOn);
    EXPECT_EQ(audio.volume, 0.f);
    EXPECT_TRUE(Menu().GetAudioButton().IsChecked()); // checked shows off

    Click(Menu().GetAudioButton());
    EXPECT_TRUE(gw::SettingsUtils::AudioEnabled(state));
    EXPECT_TRUE(Saved().soundEffectsOn);
    EXPECT_EQ(audio.volume, 1.f);
    EXPECT_FALSE(Menu().GetAudioButton().IsChecked());

    // Automatic sharing flips and is saved; neither toggle sends an event.
    Click(Menu().GetAutoShareButton());
    EXPECT_FALSE(state.settings.autosubmitSolutions);
    EXPECT_FALSE(Saved().autosubmitSolutions);
    EXPECT_EQ(Events("Press Start"), 0);
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
}

TEST_F(MainMenuScreenTest, BackKeyShowsTheExitDialogAndASecondOneQuits)
{
    Launch(1.f / 64.f);
    BootToMenu();
    UI::MessageDialog& dialog = Menu().GetExitDialog();
    EXPECT_FALSE(dialog.IsVisible());
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(dialog.IsVisible());
    EXPECT_FALSE(app->isQuitRequested());
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
    // The dialog's frame in the middle of the screen, over the menu's backdrop,
    // which the dialog (over the whole screen) dims.
    const std::vector<uint32_t> frame = Capture("main_menu_exit_dialog.png");
    // Its middle piece (stretched downwards only) shows the piece's own column there.
    const testsupport::BundleSprite middle = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, "POP_UP_POP_UP", "POPUP_MIDDLE");
    ASSERT_TRUE(middle.found);
    const int column = 240 - static_cast<int>(dialog.GetBackground().GetAbsolutePosition().x);
    ASSERT_TRUE(column >= 0 && column < middle.w) << column;
    EXPECT_TRUE(test::CloseColour(frame[300 * 1024 + 240], middle.at(column, middle.h / 2), 12))
        << std::hex << frame[300 * 1024 + 240] << " " << middle.at(column, middle.h / 2);
    const uint32_t backdrop = testsupport::BundleSpritePixel(ZO_BUNDLE_DIR, "BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE",
                                                             "BACKGROUND_BLUE", 150, 300);
    ASSERT_NE(backdrop, 0u);
    uint32_t dimmed = 0xFF000000u;
    for (int shift : {0, 8, 16})
        dimmed |= static_cast<uint32_t>(((backdrop >> shift) & 0xFF) * (255 - 220) / 255) << shift;
    EXPECT_TRUE(test::CloseColour(frame[300 * 1024 + 150], dimmed, 12)) << std::hex << frame[300 * 1024 + 150] << " " << dimmed;

    // The dialog takes the touches meant for the menu behind it: the play
    // button's lower edge, which the dialog's frame does not cover, starts nothing.
    const UI::Button& play = Menu().GetPlayButton();
    Click(static_cast<int>(play.GetAbsolutePosition().x + play.GetSize().width / 2),
          static_cast<int>(play.GetAbsolutePosition().y + play.GetSize().height - 8));
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenuScene"});
    EXPECT_EQ(Events("Press Start"), 0);
    EXPECT_TRUE(dialog.IsVisible());

    // Cancelling hides it; the back key brings it back, and a second one quits.
    Click(dialog.GetCancelButton());
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_FALSE(app->isQuitRequested());
    Key(SDLK_AC_BACK);
    EXPECT_TRUE(dialog.IsVisible());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    shell->handleEvent(e);
    EXPECT_TRUE(app->isQuitRequested());
    // The shell's loop ends there.
    EXPECT_TRUE(LoopEndsByQuitting(1));
}

TEST_F(MainMenuScreenTest, ConfirmingTheExitDialogQuits)
{
    Launch(1.f / 64.f);
    BootToMenu();
    Key(SDLK_ESCAPE);
    const UI::View& yes = Menu().GetExitDialog().GetConfirmButton();
    const UIPoint at = yes.GetAbsolutePosition();
    const int x = static_cast<int>(at.x + yes.GetSize().width / 2);
    const int y = static_cast<int>(at.y + yes.GetSize().height / 2);
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Step(2);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    // The press reaches the dialog when the button's zoom ends; the loop ends with it.
    EXPECT_FALSE(app->isQuitRequested());
    EXPECT_TRUE(LoopEndsByQuitting(64));
}

TEST_F(MainMenuScreenTest, LinkButtonsSendOnlyTheirOwnEventAndAddress)
{
    Launch(1.f / 64.f, "linkRedirectBase=https://links.example\nfacebookPage=https://facebook.example/widgetron\n"
                       "twitterPage=https://twitter.example/widgetron\n");
    BootToMenu();
    const lang::Array<lang::Ptr<UI::Button>>& links = Menu().GetLinkButtons();
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0]->GetViewName(), "ButtonVideo");
    EXPECT_EQ(links[1]->GetViewName(), "ButtonFacebook");
    EXPECT_EQ(links[2]->GetViewName(), "ButtonTwitter");
    Open(Menu().GetLinkSlider());
    const struct
    {
        const char* event;
        const char* address;
    } rows[] = {{"Click Youtube", "https://links.example/link/redirect/?t=pluckywelo_trailer"},
                {"Click Facebook", "https://facebook.example/widgetron"},
                {"Click Twitter", "https://twitter.example/widgetron"}};
    for (int i = 0; i < 3; ++i)
    {
        analytics.clear();
        opened.clear();
        Click(*links[i]);
        EXPECT_EQ(opened, std::vector<std::string>{rows[i].address}) << rows[i].event;
        for (const auto& other : rows)
            EXPECT_EQ(Events(other.event), other.event == rows[i].event ? 1 : 0) << rows[i].event;
    }
}

// A link that opens nothing tells the player why: no address in the
// settings, or no browser that took it.
TEST_F(MainMenuScreenTest, LinksWithoutSettingsOpenNothingAndSaySo)
{
    Launch(1.f / 64.f);
    BootToMenu();
    ExpectEveryLinkSaysWhy("LINK_NOT_SET");
    EXPECT_TRUE(opened.empty());
}

TEST_F(MainMenuScreenTest, LinksNoBrowserTakesSaySo)
{
    UI::MenuLinks::SetOpener([this](const lang::String& address) {
        opened.push_back(address.c_str());
        return false;
    });
    Launch(1.f / 64.f, "linkRedirectBase=https://links.example\nfacebookPage=https://facebook.example/w\n"
                       "twitterPage=https://twitter.example/w\n");
    BootToMenu();
    ExpectEveryLinkSaysWhy("LINK_NO_BROWSER");
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(MainMenuScreenTest, FirstPlayStacksTheSelectionsBelowTheLoadingScreen)
{
    Launch(1.f / 64.f);
    BootToMenu();
    gw::GameState& state = *app->getGameState();
    ASSERT_FALSE(state.progress.chapters[0].unlocked);
    Click(Menu().GetPlayButton());
    // A fresh profile has not seen the first chapter: its begin comic comes first, the loading screen below it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "LevelSelectionScene",
                                                 "LevelLoadingScene", "ComicScene"}));
    EXPECT_TRUE(state.locationState.visited);
    EXPECT_EQ(Events("Press Start"), 1);
    // The first chapter's list and progress are the game's current chapter.
    EXPECT_EQ(state.locationInfo.index, 0);
}

TEST_F(MainMenuScreenTest, PlayWithTheFirstChapterOpenAsksTheChapterSelection)
{
    Launch(1.f / 64.f);
    BootToMenu();
    app->getGameState()->progress.chapters[0].unlocked = true;
    int asked = 0;
    UI::MainMenuView::FeaturedLevelsCheck() = [&](UI::View*) { ++asked; };
    Click(Menu().GetPlayButton());
    StepFor(1.f);
    UI::MainMenuView::FeaturedLevelsCheck() = nullptr;
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene"}));
    EXPECT_EQ(asked, 1);
}

} // namespace
