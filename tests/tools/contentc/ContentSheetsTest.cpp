// The sheets and composite-sprite sets the loading groups name, walked with
// the engine's container reader.

#include "ContentAssets.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using test::profile;

// number repeats across entries: two entries carry 2, and 9 to 12 load the comic sheets of 5 to 8
// again. Each entry is checked on its own.
struct Group
{
    int number;
    std::vector<std::string> sheets; // in loading order
    const char* set;                 // loaded after the sheets above, or null
};

// The sheets each loading group loads before its set, then the rest.
const Group kGroups[] = {
    {1, {"SPLASH_SPLASH", "MENU_BG"}, nullptr},
    {2,
     {"LOGO_LOGO", "MENU_MENU_MAINMENU", "BOOKS_BOOK_BACKYARD", "BOOKS_BOOK_BEDROOM", "BOOKS_BOOK_CLASSROOM",
      "BOOKS_BOOK_MYWIDGETRONS", "BOOKS_BOOK_TREEHOUSE", "BOOKS_BOOK_ZORIZOVIROZEZORIR", "BOOKS_BOOK_LEVELSOFTHEWEEK"},
     "BOOKS_COMPOSPRITES"},
    {2,
     {"BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE", "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED", "MENU_MENU_COMMON",
      "POP_UP_POP_UP", "MENU_MENU_LEVELMENU", "MENU_THUMBNAIL", "BORDER_BORDER"},
     nullptr},
    {3, {"MENU_MENU_INGAME", "MENU_MENU_RESULTS", "MENU_EDITOR"}, "MENU_COMPOSPRITES"},
    {4, {"MENU_CHAPTER_COMPLETION"}, nullptr},
    {5, {"COMIC_CH1"}, nullptr},
    {6, {"COMIC_CH2"}, nullptr},
    {7, {"COMIC_CH3"}, nullptr},
    {8, {"COMIC_CH4"}, nullptr},
    {9, {"COMIC_CH1"}, nullptr},
    {10, {"COMIC_CH2"}, nullptr},
    {11, {"COMIC_CH3"}, nullptr},
    {12, {"COMIC_CH4"}, nullptr},
};

// Each sheet's .dat must name its own PNG, and every sprite must lie within that picture: in a
// 64-pixel-wide picture, x 0 with w 64 passes and x 1 with w 64 fails.
TEST(ContentSheets, EveryGroupSheetHoldsSpritesOnItsPicture)
{
    for (const Group& group : kGroups)
    {
        for (const std::string& name : group.sheets)
        {
            SCOPED_TRACE(name);
            const test::SheetFile sheet = test::readSheet(profile() / (name + ".dat"));
            EXPECT_EQ(sheet.image, name + ".png");
            EXPECT_FALSE(sheet.sprites.empty());
            int w = 0;
            int h = 0;
            test::imageSize(profile() / sheet.image, w, h);
            for (const auto& [sprite, r] : sheet.sprites)
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h) << sprite;
        }
    }
}

// Only entries with a set are checked, against the sprites of that entry's own sheets. A part held
// only by another entry's sheets fails, even when both entries share a number.
TEST(ContentSheets, CompositePartsNameSpritesTheirGroupLoadedEarlier)
{
    for (const Group& group : kGroups)
    {
        if (!group.set)
            continue;
        SCOPED_TRACE(group.set);
        std::set<std::string> loaded;
        for (const std::string& name : group.sheets)
            for (const auto& entry : test::readSheet(profile() / (name + ".dat")).sprites)
                loaded.insert(entry.first);
        const test::CompoFile set = test::readCompo(profile() / (std::string(group.set) + ".dat"));
        EXPECT_FALSE(set.empty());
        for (const auto& [compo, parts] : set)
        {
            EXPECT_FALSE(parts.empty()) << compo;
            for (const test::CompoPart& part : parts)
                EXPECT_EQ(loaded.count(part.sprite), 1u) << compo << ": " << part.sprite;
        }
    }
}

} // namespace
