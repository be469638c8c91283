// The text set of the bundle, read back with the game's reader.

#include "ContentTestSupport.h"

#include <game/TextGroup.h>
#include <game/TextGroupSet.h>

#include <lang/Ptr.h>

#include <gtest/gtest.h>

namespace
{

TEST(ContentTexts, BothLanguagesLoadWithTheirTextsAsWritten)
{
    const std::string path = (test::bundleDir() / "Common" / "TEXTS_BASIC.dat").string();
    lang::Ptr<game::TextGroupSet> set = new game::TextGroupSet(path.c_str());
    set->loadLocaleCodes();
    ASSERT_EQ(set->getLocales().size(), 2);
    EXPECT_EQ(std::string(set->getLocales()[0].c_str()), "en_EN");
    EXPECT_EQ(std::string(set->getLocales()[1].c_str()), "de_DE");
    set->loadTextGroup("ALL");

    const game::TextGroup* en = set->getTextGroup("en_EN");
    const game::TextGroup* de = set->getTextGroup("de_DE");
    ASSERT_NE(en, nullptr);
    ASSERT_NE(de, nullptr);

    struct Case
    {
        const game::TextGroup* group;
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        // The title code asks for by name.
        {en, "LEVEL_SHARE_WIDGETRON_DEFAULT", "My Widgetron"},
        {de, "LEVEL_SHARE_WIDGETRON_DEFAULT", "Mein Widgetron"},
        // A line break stays a backslash and an n.
        {en, "CHAPTER_LOCKED", "Collect {0} stars\\nto open this book"},
        {de, "SHARE_FAILED", "Senden fehlgeschlagen.\\nBitte versuche es sp\xC3\xA4ter noch einmal."},
        // A placeholder as written.
        {de, "LEVEL_STARS", "{0} von 3 Sternen"},
        {de, "CHAPTER_COMPLETE_ALL_STARS", "Alle Sterne gesammelt: {0} Punkte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.group->get(c.id).c_str()), c.text) << c.id;
}

} // namespace
