// The layout check over the menus as a player reaches them, in both
// languages, at the 4:3 and the 16:10 screen: the splash as the boot shows
// it, the main menu with its menus and its exit dialog, every dialog the
// game shows (each over the main menu, built from its own layout entry),
// and the credits.

#include "LayoutStates.h"

#include <UI/CustomUIComponents/InfoDialog.h>
#include <UI/CustomUIComponents/LoadingDialog.h>
#include <UI/CustomUIComponents/MessageDialog.h>
#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Scenes/SplashScene.h>
#include <UI/Views/MainMenuView.h>
#include <UI/WDResourceProxy.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

UI::MainMenuView& MenuViewOf(test::LayoutShell& shell)
{
    return dynamic_cast<UI::MainMenuScene*>(shell.manager()->GetScene("MainMenuScene"))->GetMainMenuView();
}

UI::SplashView& MenusSplashViewOf(test::LayoutShell& shell)
{
    return dynamic_cast<UI::SplashScene*>(shell.manager()->GetScene("SplashScene"))->GetSplashView();
}

/** The dialog a state shows over the main menu; the next state takes it away. */
std::unique_ptr<UI::View>& MenusShownDialog()
{
    static std::unique_ptr<UI::View> dialog;
    return dialog;
}

void MenusTakeAwayDialog()
{
    std::unique_ptr<UI::View>& dialog = MenusShownDialog();
    if (dialog && dialog->GetParent())
        dialog->GetParent()->RemoveSubview(*dialog);
    dialog.reset();
}

/** The kinds of dialog the screens build from their layouts' entries. */
enum MenusDialogKind
{
    MENUS_ONE_BUTTON,
    MENUS_INFO,
    MENUS_BUSY
};

/** One dialog a screen shows: its kind and its entry, a path in a scene's layout. */
struct MenusDialog
{
    MenusDialogKind kind;
    const char* scene;
    const char* path;
};

/**
 * Every dialog of the game but the exit dialog (the main menu's own, reached
 * by the back key): each entry once where several screens share one.
 */
const MenusDialog MenusDialogs[] = {
    {MENUS_ONE_BUTTON, "Dialogs", "Dialogs/LevelSharingView/UploadCompleted"},
    {MENUS_ONE_BUTTON, "Dialogs", "Dialogs/LevelSharingView/UploadFailed"},
    {MENUS_ONE_BUTTON, "Dialogs", "Dialogs/LevelSharingView/EmailAccountError"},
    {MENUS_ONE_BUTTON, "FeaturedLevelsScene", "FeaturedLevelsView/ErrorLevelStorageFull"},
    {MENUS_ONE_BUTTON, "FeaturedLevelsScene", "FeaturedLevelsView/DownloadFailed"},
    {MENUS_ONE_BUTTON, "GameScene", "SolutionsView/LoginErrorDialog"},
    {MENUS_ONE_BUTTON, "MyWidgetronsScene", "MyWidgetronsView/ErrorLevelStorageFull"},
    {MENUS_ONE_BUTTON, "MyWidgetronsScene", "MyWidgetronsView/ErrorParsingLevel"},
    {MENUS_ONE_BUTTON, "ZorizOvIrozezorirScene", "ZorizOvIrozezorirView/DownloadFailed"},
    {MENUS_ONE_BUTTON, "ZorizOvIrozezorirScene", "ZorizOvIrozezorirView/ErrorLevelExists"},
    {MENUS_ONE_BUTTON, "ZorizOvIrozezorirScene", "ZorizOvIrozezorirView/ErrorLevelStorageFull"},
    {MENUS_INFO, "MyWidgetronsScene", "MyWidgetronsView/LegalTextDialog"},
    {MENUS_BUSY, "Dialogs", "Dialogs/LevelSharingView/UploadDialog"},
    {MENUS_BUSY, "ZorizOvIrozezorirScene", "ZorizOvIrozezorirView/DownloadDialog"},
};

/** The dialog built from its entry as its screen builds it, shown over the main menu. */
void MenusShowDialog(test::LayoutShell& shell, const MenusDialog& d)
{
    MenusTakeAwayDialog();
    UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
    // The game's layout comes with the level's loading group; the menus have the others.
    proxy->LoadSettings(d.scene, true);
    Containers::DataDictionary* entry = proxy->GetSettings(d.scene, d.path);
    ASSERT_TRUE(entry) << d.scene << ": " << d.path;
    const std::string path = d.path;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::unique_ptr<UI::View>& shown = MenusShownDialog();
    UI::MainMenuView& menu = MenuViewOf(shell);
    // Each kind built, named and shown as its screen does.
    auto show = [&](auto* dialog) {
        shown.reset(dialog);
        dialog->SetViewName(name.c_str());
        dialog->Init(entry);
        menu.AddSubview(*dialog);
        dialog->Show();
    };
    switch (d.kind)
    {
    case MENUS_ONE_BUTTON:
        show(new UI::MessageDialog(true));
        break;
    case MENUS_INFO:
        show(new UI::InfoDialog);
        break;
    case MENUS_BUSY:
        show(new UI::LoadingDialog);
        break;
    }
    shell.frames(2);
}

/** The menus in the order a player meets them, each reached from the state before. */
const std::vector<test::LayoutState>& MenuStates()
{
    static const std::vector<test::LayoutState> states = [] {
        std::vector<test::LayoutState> s = {
            {"splash", "legal page",
             [](test::LayoutShell& shell) {
                 // A dialog left over the menu of a run that stopped short went with that menu.
                 MenusShownDialog().release();
                 shell.frames(30);
                 ASSERT_TRUE(MenusSplashViewOf(shell).GetPage0().IsVisible());
             },
             {}, {}},
            {"splash", "loading page",
             [](test::LayoutShell& shell) {
                 // The boot builds the game behind the loading page.
                 for (int i = 0; i < 240 && !MenusSplashViewOf(shell).GetLoadingText().IsVisible(); ++i)
                     shell.frames(1);
                 shell.frames(20);
                 ASSERT_TRUE(MenusSplashViewOf(shell).GetPage1().IsVisible());
                 ASSERT_EQ(shell.top()->GetName(), "SplashScene");
             },
             {}, {}},
            {"main menu", "as booted",
             [](test::LayoutShell& shell) {
                 shell.finishBoot();
                 ASSERT_EQ(shell.top()->GetName(), "MainMenuScene");
                 shell.settle();
             },
             {}, {}},
            {"main menu", "settings open",
             [](test::LayoutShell& shell) {
                 MenuViewOf(shell).GetSettingsSlider().ShowMenu(true);
                 shell.settle();
             },
             {}, {}},
            {"main menu", "links open",
             [](test::LayoutShell& shell) {
                 MenuViewOf(shell).GetSettingsSlider().HideMenu(false);
                 MenuViewOf(shell).GetLinkSlider().ShowMenu(true);
                 shell.settle();
             },
             {}, {}},
            {"main menu", "exit dialog",
             [](test::LayoutShell& shell) {
                 MenuViewOf(shell).GetLinkSlider().HideMenu(false);
                 shell.frames(2);
                 shell.key(SDLK_ESCAPE);
                 shell.frames(2);
                 ASSERT_TRUE(MenuViewOf(shell).GetExitDialog().IsVisible());
             },
             {}, {}},
        };
        bool first = true;
        for (const MenusDialog& d : MenusDialogs)
        {
            s.push_back({"dialog", d.path, [d, first](test::LayoutShell& shell) {
                             if (first)
                                 MenuViewOf(shell).GetExitDialog().Hide();
                             MenusShowDialog(shell, d);
                         },
                         {}, {}});
            first = false;
        }
        s.push_back({"credits", "at open",
                     [](test::LayoutShell& shell) {
                         MenusTakeAwayDialog();
                         UI::MainMenuView& menu = MenuViewOf(shell);
                         menu.ButtonPressed(menu.GetCreditsButton().GetID());
                         for (int i = 0; i < 120 && shell.top()->GetName() != "CreditsScene"; ++i)
                             shell.frames(1);
                         ASSERT_EQ(shell.top()->GetName(), "CreditsScene");
                         shell.settle();
                     },
                     {}, {}});
        s.push_back({"credits", "after 3 s",
                     [](test::LayoutShell& shell) {
                         // settle() gave the first second.
                         shell.frames(120);
                     },
                     {}, {}});
        // The art, the fonts, the sound, then the libraries and notices,
        // scrolled into view as a drag of the panel would bring them.
        for (const float offset : {1000.f, 1750.f})
            s.push_back({"credits", offset < 1500.f ? "art, fonts and sound" : "libraries and notices",
                         [offset](test::LayoutShell& shell) {
                             UI::CreditsView& credits =
                                 dynamic_cast<UI::CreditsScene&>(*shell.top()).GetCreditsView();
                             credits.GetPanel().SetContentOffset(UIPoint(0.f, offset), false);
                             shell.frames(1);
                         },
                         {}, {}});
        return s;
    }();
    return states;
}

template <class Run>
class LayoutOfTheMenus : public ::testing::Test
{
};

TYPED_TEST_SUITE(LayoutOfTheMenus, test::LayoutRuns, test::LayoutRunNames);

TYPED_TEST(LayoutOfTheMenus, EveryStateFits)
{
    test::CheckLayoutStates("menus", MenuStates(), TypeParam::language(), TypeParam::width, TypeParam::height,
                            test::LayoutShell::BOOT_TO_SPLASH);
}

} // namespace
