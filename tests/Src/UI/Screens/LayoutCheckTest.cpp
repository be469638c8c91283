// The layout check itself: shown to find misplaced entries of a layout, its
// reading of a tap-anywhere area, button pictures that leave their touch
// areas, and its contrast measure (a label's own plate included) on either
// side of its thresholds.

#include "LayoutShell.h"

#include <support/LayoutCheck.h>

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/CreditsScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/Views/ChapterSelectionView.h>
#include <UI/Views/MainMenuView.h>
#include <UI/WDButton.h>
#include <UI/WDLabelView.h>

#include <DataDictionary/DictionaryObject.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testsupport::LayoutCheck;
using testsupport::ScreenBox;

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

// A button over a tap-anywhere area (a picture-less button over the whole
// screen) takes its own touches: no overlap. A picture-less button that does
// not cover the screen is an ordinary control, and one under the area is
// never reached.
TEST(LayoutCheckOverlap, ATapAnywhereAreaLiesUnderTheOtherControls)
{
    const struct
    {
        const char* name;
        UIRect area;
        bool buttonFirst;
        const char* fault; // the start of the fault named, none when empty
    } rows[] = {
        {"button over the screen's tap area", UIRect(0, 0, 1024, 768), false, ""},
        {"button over a tap area of half the screen", UIRect(0, 0, 1024, 384), false, "TapArea and Next overlap"},
        {"button under the screen's tap area", UIRect(0, 0, 1024, 768), true, "Next lies under TapArea"},
    };
    for (const auto& r : rows)
    {
        UI::View root;
        root.Init(UIRect(0, 0, 1024, 768));
        UI::Button area, next;
        area.Init(r.area);
        area.SetViewName("TapArea");
        next.Init(UIRect(800, 300, 120, 120));
        next.SetViewName("Next");
        root.AddSubview(r.buttonFirst ? next : area);
        root.AddSubview(r.buttonFirst ? area : next);
        LayoutCheck check({"comic", r.name, "en_EN"}, 1024, 768);
        const std::vector<std::string> faults = check.Run(root, {}, [] { return std::vector<uint32_t>(); });
        if (*r.fault == 0)
            EXPECT_TRUE(faults.empty()) << r.name << LayoutCheck::Report(faults);
        else
            EXPECT_TRUE(faults.size() == 1 && faults[0].find(std::string("[2] ") + r.fault) != std::string::npos)
                << r.name << LayoutCheck::Report(faults);
    }
}

// A button's picture (its state picture and background together) lies
// inside its touch area, give or take two pixels; one that reaches past it,
// or is larger than the button, is a fault.
TEST(LayoutCheckButtonPicture, APictureOutsideItsTouchAreaIsNamed)
{
    test::LayoutShell shell("en_EN");
    ASSERT_TRUE(shell.ok());
    const struct
    {
        const char* name;
        UIRect state;      // the state picture, in the button's frame of 100 x 80
        UIRect background; // the background picture, none when empty
        bool fault;
    } rows[] = {
        {"inside the frame", UIRect(10, 10, 80, 60), UIRect(), false},
        {"as large as the frame", UIRect(0, 0, 100, 80), UIRect(), false},
        {"2 px past the left edge", UIRect(-2, 0, 100, 80), UIRect(), false},
        {"3 px past the right edge", UIRect(3, 0, 100, 80), UIRect(), true},
        {"3 px past the bottom edge", UIRect(0, 3, 100, 80), UIRect(), true},
        {"larger than the frame", UIRect(-20, -20, 140, 120), UIRect(), true},
        {"a background larger than the frame", UIRect(10, 10, 80, 60), UIRect(-10, -10, 120, 100), true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        UI::View root;
        root.Init(UIRect(0, 0, 1024, 768));
        UI::Button button;
        button.Init(UIRect(400, 300, 100, 80));
        button.SetViewName("Play");
        button.GetStateImageView().SetImage("COMMON_BACK", false);
        button.GetStateImageView().SetFrame(r.state);
        if (r.background.width > 0)
        {
            button.GetBackgroundView().SetImage("COMMON_BACK", false);
            button.GetBackgroundView().SetFrame(r.background);
        }
        root.AddSubview(button);
        LayoutCheck check({"buttons", r.name, "en_EN"}, 1024, 768);
        const std::vector<std::string> faults = check.Run(root, {}, [] { return std::vector<uint32_t>(); });
        if (!r.fault)
            EXPECT_TRUE(faults.empty()) << LayoutCheck::Report(faults);
        else
            EXPECT_TRUE(faults.size() == 1 && faults[0].find("[5] Play: picture") != std::string::npos &&
                        faults[0].find("leaves its touch area (400, 300)-(500, 380)") != std::string::npos)
                << LayoutCheck::Report(faults);
        root.RemoveSubview(button);
    }
}

// A dialog's cover over the whole screen hides what it covers: two
// overlapping buttons under it are no fault; under a cover that lets them
// show through, or that leaves part of the screen, they still are.
TEST(LayoutCheckOverlap, ADialogsCoverHidesWhatItCovers)
{
    const struct
    {
        const char* name;
        unsigned colour;
        UIRect frame;
        bool fault;
    } rows[] = {
        {"a cover over the screen", 0xDC000000u, UIRect(0, 0, 1024, 768), false},
        {"a cover that lets the screen show", 0x6E000000u, UIRect(0, 0, 1024, 768), true},
        {"a cover over half the screen", 0xDC000000u, UIRect(0, 0, 512, 768), true},
    };
    for (const auto& r : rows)
    {
        UI::View root;
        root.Init(UIRect(0, 0, 1024, 768));
        UI::Button one, two;
        one.Init(UIRect(600, 300, 120, 120));
        one.SetViewName("One");
        two.Init(UIRect(660, 330, 120, 120));
        two.SetViewName("Two");
        UI::View cover;
        cover.Init(r.frame);
        cover.SetViewName("Cover");
        cover.SetBackgroundColor(r.colour);
        // Touches pass it: what it hides is left out for being hidden, not for being out of reach.
        cover.SetInteraction(false);
        root.AddSubview(one);
        root.AddSubview(two);
        root.AddSubview(cover);
        LayoutCheck check({"dialog", r.name, "en_EN"}, 1024, 768);
        const std::vector<std::string> faults = check.Run(root, {}, [] { return std::vector<uint32_t>(); });
        if (r.fault)
            EXPECT_TRUE(faults.size() == 1 && faults[0].find("[2] One and Two overlap") != std::string::npos)
                << r.name << LayoutCheck::Report(faults);
        else
            EXPECT_TRUE(faults.empty()) << r.name << LayoutCheck::Report(faults);
    }
}

// White digits on a label's own dark plate, over a picture that is light
// but for a dark band: measured against the plate, they read; the same
// frames from a label without a plate of its own (the plate someone
// else's, hidden with it) do not.
TEST(LayoutCheckContrast, ALabelsOwnPlateIsWhatLiesBehindItsText)
{
    test::LayoutShell shell("en_EN");
    ASSERT_TRUE(shell.ok());
    const uint32_t plate = 0xE12B2233u;
    for (const bool own : {true, false})
    {
        UI::View root;
        root.Init(UIRect(0, 0, 1024, 768));
        UI::LabelView label;
        label.Init(UIRect(100, 100, 60, 40));
        label.SetFont("FONT_3.dat");
        label.SetAnchor(game::Anchor(game::Anchor::VCENTER, game::Anchor::HCENTER));
        label.SetNonLocalizedText("88");
        label.SetBackgroundColor(own ? plate : 0u);
        root.AddSubview(label);
        const ScreenBox ink = LayoutCheck::InkBoxLocal(label);
        ASSERT_FALSE(ink.Empty());
        auto capture = [&] {
            std::vector<uint32_t> px(1024u * 768u, 0xFFD0D0D0u);
            for (int y = static_cast<int>(100 + ink.y0); y < static_cast<int>(100 + ink.y1); ++y)
                for (int x = static_cast<int>(100 + ink.x0); x < static_cast<int>(100 + ink.x0 + 0.3f * (ink.x1 - ink.x0)); ++x)
                    px[static_cast<size_t>(y) * 1024 + x] = 0xFF202020u;
            if (!label.IsVisible())
                return px;
            const double a = static_cast<double>(plate >> 24) / 255.0;
            for (int y = 100; y < 140; ++y)
                for (int x = 100; x < 160; ++x)
                {
                    uint32_t& p = px[static_cast<size_t>(y) * 1024 + x];
                    uint32_t mixed = 0xFF000000u;
                    for (int shift : {0, 8, 16})
                        mixed |= static_cast<uint32_t>(std::lround(a * ((plate >> shift) & 0xFF) +
                                                                   (1.0 - a) * ((p >> shift) & 0xFF)))
                                 << shift;
                    p = mixed;
                }
            for (int y = static_cast<int>(100 + ink.y0); y < static_cast<int>(100 + ink.y1); ++y)
                for (int x = static_cast<int>(100 + ink.x0); x < static_cast<int>(100 + ink.x1); x += 2)
                    px[static_cast<size_t>(y) * 1024 + x] = 0xFFFFFFFFu;
            return px;
        };
        LayoutCheck check({"level tile", own ? "own plate" : "no plate of its own", "en_EN"}, 1024, 768);
        const std::vector<std::string> faults = check.Run(root, {}, capture);
        if (own)
            EXPECT_TRUE(faults.empty()) << LayoutCheck::Report(faults);
        else
            EXPECT_TRUE(faults.size() == 1 && faults[0].find("[4]") != std::string::npos) << LayoutCheck::Report(faults);
        root.RemoveSubview(label);
    }
}

// Grey digits on white, just either side of each threshold: 4.5 : 1 for text
// of 24 pixels and less, 3 : 1 above (the same font zoomed to 25 pixels
// counts as large).
TEST(LayoutCheckContrast, ThresholdsOfSmallAndLargeText)
{
    test::LayoutShell shell("en_EN");
    ASSERT_TRUE(shell.ok());
    const struct
    {
        const char* font;
        float scale;
        uint32_t ink; // on white
        const char* fault; // the fault's end, none when empty
    } rows[] = {
        {"FONT_3.dat", 1.0f, 0x767676u, ""},                 // 24 px, 4.54 : 1
        {"FONT_3.dat", 1.0f, 0x777777u, "below 4.5 : 1 (24 px text)"}, // 4.48 : 1
        {"FONT_3.dat", 1.0f, 0x7F7F7Fu, "below 4.5 : 1 (24 px text)"}, // 4.00 : 1
        {"FONT_3.dat", 25.0f / 24.0f, 0x7F7F7Fu, ""},        // 25 px, 4.00 : 1
        {"FONT_4.dat", 1.0f, 0x949494u, ""},                 // 34 px, 3.03 : 1
        {"FONT_4.dat", 1.0f, 0x959595u, "below 3.0 : 1 (34 px text)"}, // 2.99 : 1
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.font << " x " << r.scale << ", ink " << std::hex << r.ink);
        UI::View root;
        root.Init(UIRect(0, 0, 1024, 768));
        UI::LabelView label;
        label.Init(UIRect(100, 100, 160, 60));
        label.SetFont(r.font);
        label.SetAnchor(game::Anchor(game::Anchor::VCENTER, game::Anchor::HCENTER));
        label.SetNonLocalizedText("88");
        label.SetScale(r.scale);
        root.AddSubview(label);
        // The label's strokes: every other column of where it draws.
        const ScreenBox drawn = LayoutCheck::DrawnBox(label);
        auto capture = [&] {
            std::vector<uint32_t> px(1024u * 768u, 0xFFFFFFFFu);
            if (!label.IsVisible())
                return px;
            for (int y = static_cast<int>(drawn.y0); y < static_cast<int>(drawn.y1); ++y)
                for (int x = static_cast<int>(drawn.x0); x < static_cast<int>(drawn.x1); x += 2)
                    px[static_cast<size_t>(y) * 1024 + x] = 0xFF000000u | r.ink;
            return px;
        };
        LayoutCheck check({"contrast", "grey on white", "en_EN"}, 1024, 768);
        const std::vector<std::string> faults = check.Run(root, {}, capture);
        if (*r.fault == 0)
            EXPECT_TRUE(faults.empty()) << LayoutCheck::Report(faults);
        else
            EXPECT_TRUE(faults.size() == 1 && faults[0].find("[4]") != std::string::npos &&
                        faults[0].find(r.fault) != std::string::npos)
                << LayoutCheck::Report(faults);
        root.RemoveSubview(label);
    }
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
