// The layout check itself: shown to find misplaced entries of a layout, and
// its contrast measure.

#include "LayoutShell.h"

#include <support/LayoutCheck.h>

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ChapterSelectionView.h>
#include <UI/Views/MainMenuView.h>

#include <DataDictionary/DictionaryObject.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testsupport::LayoutCheck;

UI::MainMenuView& MainMenuOf(test::LayoutShell& shell)
{
    return dynamic_cast<UI::MainMenuScene*>(shell.manager()->GetScene("MainMenuScene"))->GetMainMenuView();
}

/**
 * The layout's entry at the path ("A/B"); a failure, and a spare entry to
 * change, when the layout has no such entry (its layout was rearranged).
 */
Containers::DataDictionary& Entry(Containers::DataDictionary& layout, const std::string& path)
{
    static Containers::DataDictionary spare;
    Containers::DataDictionary* entry = &layout;
    size_t from = 0;
    while (from <= path.size())
    {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string key = path.substr(from, slash - from);
        if (entry->GetValueType(key.c_str()) != Containers::OBJECT_TYPE_DICTIONARY)
        {
            ADD_FAILURE() << "the layout has no entry " << path;
            return spare;
        }
        entry = entry->GetValueDictionary(key.c_str());
        from = slash + 1;
    }
    return *entry;
}

/** Whether a fault line names the place, the check and every one of the views. */
bool Names(const std::vector<std::string>& faults, const std::string& place, int check,
           const std::vector<std::string>& views)
{
    for (const std::string& f : faults)
    {
        bool all = f.rfind(place + ": [" + std::to_string(check) + "]", 0) == 0;
        for (const std::string& v : views)
            all = all && f.find(v) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

// Entries of a copy of the main menu's layout moved where a player would
// notice: the check names each of them.
TEST(LayoutCheckFindsAMisplacedEntry, EachMovedEntryIsNamed)
{
    test::LayoutShell shell("en_EN", {{"MainMenuScene", [](Containers::DataDictionary& layout) {
                                          // 150 above the bottom edge becomes 100 below it.
                                          Entry(layout, "MainMenuView/ButtonPlay").AddValueInteger("Y", 100);
                                          // The links' slider moved from the left corner onto the settings'.
                                          Entry(layout, "MainMenuView/PanelTop/LinkSlider").AddValueInteger("X", 900);
                                      }},
                                      {"Dialogs", [](Containers::DataDictionary& layout) {
                                          // The exit dialog's title a sixth of its width: its text no longer fits.
                                          Entry(layout, "Dialogs/ExitDialog/Title").AddValueInteger("W", 100);
                                      }},
                                      {"ChapterSelectionScene", [](Containers::DataDictionary& layout) {
                                          // Books a fifth of the screen apart: each covers the next.
                                          Entry(layout, "ChapterSelectionView/PanelRight").AddValueFloat("BookWidth", 20.0f);
                                      }},
                                      {"CreditsScene", [](Containers::DataDictionary& layout) {
                                          // A row of the scrolled list moved sideways, across the screen's right edge.
                                          Entry(layout, "CreditsView/PanelScroll/LabelVersion").AddValueInteger("X", 490);
                                      }}});
    ASSERT_TRUE(shell.ok());
    shell.settle();
    LayoutCheck menu({"main menu", "entries moved", "en_EN"}, 1024, 768);
    const std::vector<std::string> faults = menu.Run(*shell.top()->GetView(), {}, [&] { return shell.capture(); });
    const std::string place = "main menu, entries moved, en_EN";
    EXPECT_TRUE(Names(faults, place, 1, {"MainMenuView/ButtonPlay"})) << LayoutCheck::Report(faults);
    EXPECT_TRUE(Names(faults, place, 2, {"LinkSlider", "SettingsSlider"})) << LayoutCheck::Report(faults);

    shell.key(SDLK_ESCAPE);
    shell.settle();
    ASSERT_TRUE(MainMenuOf(shell).GetExitDialog().IsVisible());
    LayoutCheck dialog({"main menu", "narrow dialog title", "en_EN"}, 1024, 768);
    const std::vector<std::string> dialogFaults =
        dialog.Run(*shell.top()->GetView(), {}, [&] { return shell.capture(); });
    EXPECT_TRUE(Names(dialogFaults, "main menu, narrow dialog title, en_EN", 3, {"ExitDialog", "Title"}))
        << LayoutCheck::Report(dialogFaults);

    shell.manager()->PushScene("ChapterSelectionScene");
    shell.settle();
    auto* chapters = dynamic_cast<UI::ChapterSelectionScene*>(shell.manager()->GetScene("ChapterSelectionScene"));
    ASSERT_NE(chapters, nullptr);
    std::vector<UI::View*> books;
    for (int i = 0; i < UI::ChapterSelectionView::BookCount; ++i)
        books.push_back(&chapters->GetView().GetBook(i));
    LayoutCheck strip({"chapter selection", "books close together", "en_EN"}, 1024, 768);
    const std::vector<std::string> stripFaults =
        strip.Run(*shell.top()->GetView(), books, [&] { return shell.capture(); });
    EXPECT_TRUE(Names(stripFaults, "chapter selection, books close together, en_EN", 6, {"Button_0", "Button_1"}))
        << LayoutCheck::Report(stripFaults);

    // The credits' list scrolls up and down: a row halfway out at the bottom
    // edge passes by design, a row pushed out sideways does not.
    shell.manager()->PushScene("CreditsScene");
    shell.settle();
    auto* credits = dynamic_cast<UI::CreditsScene*>(shell.manager()->GetScene("CreditsScene"));
    ASSERT_NE(credits, nullptr);
    UI::ScrollView& list = credits->GetCreditsView().GetPanel();
    credits->GetCreditsView().ScrollViewStartedDecelerating(list.GetID());
    UI::View* passing = UI::FindViewByName(&list, "LabelTitleArtists");
    ASSERT_NE(passing, nullptr);
    // The row's middle on the screen's bottom edge.
    list.SetContentOffset(UIPoint(0.f, passing->GetFrame().y + passing->GetFrame().height * 0.5f - list.GetFrame().height), false);
    shell.frames(1);
    LayoutCheck scrolled({"credits", "a row passing out", "en_EN"}, 1024, 768);
    const std::vector<std::string> listFaults =
        scrolled.Run(*shell.top()->GetView(), {}, [&] { return shell.capture(); });
    EXPECT_TRUE(Names(listFaults, "credits, a row passing out, en_EN", 1, {"LabelVersion"})) << LayoutCheck::Report(listFaults);
    for (int check : {1, 3})
        EXPECT_FALSE(Names(listFaults, "credits, a row passing out, en_EN", check, {"LabelTitleArtists"}))
            << LayoutCheck::Report(listFaults);
}

TEST(LayoutCheckContrast, RatiosOfKnownColourPairs)
{
    const struct
    {
        uint32_t a, b;
        double ratio;
    } rows[] = {
        {0xFFFFFF, 0x000000, 21.0}, {0x000000, 0xFFFFFF, 21.0}, {0x777777, 0x777777, 1.0},
        // The usual borderline pairs: grey #767676 passes 4.5 on white, #777777 does not.
        {0x767676, 0xFFFFFF, 4.54}, {0x777777, 0xFFFFFF, 4.48}, {0xFFFFFF, 0xF5E6C8, 1.23},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(LayoutCheck::ContrastRatio(r.a, r.b), r.ratio, 0.01) << std::hex << r.a << " on " << r.b;
}

} // namespace
