// The layout check over the menus as a player reaches them, in both
// languages, at the 4:3 and the 16:10 screen.

#include "LayoutStates.h"

#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/MainMenuView.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

UI::MainMenuView& MenuViewOf(test::LayoutShell& shell)
{
    return dynamic_cast<UI::MainMenuScene*>(shell.manager()->GetScene("MainMenuScene"))->GetMainMenuView();
}

/** The menus in the order a player meets them, each reached from the state before. */
const std::vector<test::LayoutState>& MenuStates()
{
    static const std::vector<test::LayoutState> states = {
        {"main menu", "as booted",
         [](test::LayoutShell& shell) {
             shell.manager()->SetRootScene("MainMenuScene");
             MenuViewOf(shell).GetExitDialog().SetVisible(false);
             shell.settle();
         },
         {}, {}},
    };
    return states;
}

TEST(LayoutOfTheMenusInEnglish, EveryStateFitsAt1024x768)
{
    test::CheckLayoutStates("menus", MenuStates(), "en_EN", 1024, 768);
}

TEST(LayoutOfTheMenusInEnglish, EveryStateFitsAt1280x800)
{
    test::CheckLayoutStates("menus", MenuStates(), "en_EN", 1280, 800);
}

TEST(LayoutOfTheMenusInGerman, EveryStateFitsAt1024x768)
{
    test::CheckLayoutStates("menus", MenuStates(), "de_DE", 1024, 768);
}

TEST(LayoutOfTheMenusInGerman, EveryStateFitsAt1280x800)
{
    test::CheckLayoutStates("menus", MenuStates(), "de_DE", 1280, 800);
}

} // namespace
