// The bundle's bitmap fonts against FreeType's own measures, their outline
// table, and their characters against the text set.

#include "ContentAssets.h"

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace
{

using test::profile;

// These fonts must hold every character of the texts. NUMBERFONT is left out; it is checked later
// only for its glyph bounds and for '7'.
const char* const kTextFonts[] = {"FONT_1.dat", "FONT_2.dat", "FONT_3.dat", "FONT_3_OUTLINES.dat",
                                  "FONT_4.dat", "FONT_4_OUTLINES.dat"};

// UTF-8 to UTF-16 units (the texts stay within the Basic Multilingual Plane).
std::vector<int> units(const std::string& s)
{
    // A lead byte below 0x80 stands alone, one below 0xE0 takes one more byte, and any other takes
    // two more. For example, 0xC2 0xB0 gives (0x02 << 6) | 0x30 = 0xB0.
    std::vector<int> out;
    for (size_t i = 0; i < s.size();)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : (c < 0xE0 ? 1 : 2);
        int code = more == 0 ? c : (more == 1 ? c & 0x1F : c & 0x0F);
        for (int k = 1; k <= more; ++k)
            code = code << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<size_t>(more) + 1;
    }
    return out;
}

// The width rule of the game's bitmap fonts.
int width(const test::FontFile& font, const std::string& text)
{
    const std::vector<int> codes = units(text);
    // Tracking is added between glyphs, once per gap. For example, three glyphs 10, 12 and 8 wide
    // with a tracking of -1 give -2 + 30 = 28.
    int w = font.tracking * (static_cast<int>(codes.size()) - 1);
    for (int code : codes)
    {
        auto glyph = font.glyphs.find(code);
        // A missing glyph fails the test but adds no width, so the width returned is then short.
        EXPECT_NE(glyph, font.glyphs.end()) << code;
        if (glyph != font.glyphs.end())
            w += glyph->second.w;
    }
    return w;
}

struct FreeTypeMeasure
{
    int width = 0;
    int ascent = 0;
    int tracking = 0;
};

// The content tool is run in its measure mode through a shell. It must print the width, ascent and
// tracking of the text in that order; the text is passed inside single quotes.
FreeTypeMeasure measure(const std::string& font, const std::string& text)
{
    const std::string command = std::string(ZO_CONTENTC) + " --content '" + ZO_CONTENT_DIR + "' --fonts '" +
                                ZO_FONT_DIR + "' --measure " + font + " '" + text + "'";
    FreeTypeMeasure m;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe)
    {
        // All three numbers must be read, and the tool must exit with 0. Otherwise m keeps
        // whatever numbers were not read, which start at zeros.
        EXPECT_EQ(std::fscanf(pipe, "%d %d %d", &m.width, &m.ascent, &m.tracking), 3) << command;
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return m;
}

// The strings mix plain ASCII with escaped bytes, so units() also runs its multi-byte branch.
const char* const kStrings[] = {"Widgetron", "Level 12", "Zur\xC3\xBC" "ck", "Try again!"};

TEST(ContentFonts, WidthsAscentsAndTrackingAreFreeTypes)
{
    const test::FontFile font = test::readFont(profile() / "FONT_3.dat");
    for (const char* text : kStrings)
    {
        const FreeTypeMeasure m = measure("FONT_3.dat", text);
        EXPECT_EQ(width(font, text), m.width) << text;
        EXPECT_EQ(font.tracking, m.tracking);
        for (int code : units(text))
            EXPECT_EQ(font.ascents.at(code), m.ascent) << text;
    }
}

// Each outline glyph is the inner glyph grown by r on every side. Its tracking is 2r lower, so for
// n glyphs the width is inner + 2rn - 2r(n - 1) = inner + 2r.
TEST(ContentFonts, OutlineTextIsTwoRadiiWiderAndOneHigher)
{
    test::setUpGameKeys();
    Containers::DataDictionary layout;
    ASSERT_TRUE(layout.Load((profile() / "XML" / "Fonts.xml").string().c_str(), true));
    const Containers::DataDictionary* fonts = layout.GetValueDictionaryAtPath("Fonts");
    ASSERT_NE(fonts, nullptr);
    for (const char* base : {"FONT_3.dat", "FONT_4.dat"})
    {
        ASSERT_EQ(fonts->GetValueType(base), Containers::OBJECT_TYPE_DICTIONARY) << base;
        const Containers::DataDictionary* entry = fonts->GetValueDictionary(base);
        const int r = entry->GetValueInteger("OutlineOffsetX");
        EXPECT_EQ(entry->GetValueInteger("OutlineOffsetY"), r);
        EXPECT_GT(r, 0);
        const std::string outlineName = entry->GetValueString("OutlineFont").c_str();
        // The outline font's name is built from the first six characters of the base name:
        // "FONT_3.dat" gives "FONT_3" + "_OUTLINES.dat".
        EXPECT_EQ(outlineName, std::string(base).substr(0, 6) + "_OUTLINES.dat");

        const test::FontFile inner = test::readFont(profile() / base);
        const test::FontFile outline = test::readFont(profile() / outlineName);
        EXPECT_EQ(outline.tracking, inner.tracking - 2 * r);
        EXPECT_EQ(outline.leading, inner.leading);
        for (const char* text : kStrings)
        {
            EXPECT_EQ(width(outline, text), width(inner, text) + 2 * r) << base << " " << text;
            const int code = units(text)[0];
            // Only the first character of each string is checked for the ascent and height.
            EXPECT_EQ(outline.ascents.at(code), inner.ascents.at(code) + r);
            EXPECT_EQ(outline.glyphs.at(code).h, inner.glyphs.at(code).h + 2 * r);
        }
    }
}

TEST(ContentFonts, TextFontsHoldEveryCharacterOfTheTextsAndGlyphsLieOnTheirImage)
{
    const std::vector<std::string> texts = test::readAllTexts(test::bundleDir() / "Common" / "TEXTS_BASIC.dat");
    ASSERT_FALSE(texts.empty());
    for (const char* name : kTextFonts)
    {
        const test::FontFile font = test::readFont(profile() / name);
        EXPECT_EQ(font.glyphs.count(' '), 1u) << name;
        for (const std::string& text : texts)
            for (int code : units(text))
                EXPECT_EQ(font.glyphs.count(code), 1u) << name << " lacks " << code << " of " << text;
        // The codes run from 0x21 to 0x7E and then jump to 0xA1 to 0xFF, skipping the range in
        // between: 94 + 95 = 189 codes in all.
        for (int code = 0x21; code <= 0xFF; code = code == 0x7E ? 0xA1 : code + 1)
            EXPECT_EQ(font.glyphs.count(code), 1u) << name << " lacks " << code;
    }
    for (const char* name : {"FONT_1.dat", "FONT_3_OUTLINES.dat", "NUMBERFONT.dat"})
    {
        const test::FontFile font = test::readFont(profile() / name);
        int w = 0;
        int h = 0;
        // The size is read from the font's image, and each glyph rectangle must lie wholly inside
        // it and have a width above 0.
        test::imageSize(profile() / font.image, w, h);
        for (const auto& [code, rect] : font.glyphs)
        {
            EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= w && rect.y + rect.h <= h) << name << code;
            EXPECT_GT(rect.w, 0) << name << code;
        }
    }
    EXPECT_EQ(test::readFont(profile() / "NUMBERFONT.dat").glyphs.count('7'), 1u);
}

} // namespace
