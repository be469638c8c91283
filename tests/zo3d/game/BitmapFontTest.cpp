/*
 * Checks a bitmap font read from a generated font file: its metrics, how getStringWidth adds glyph
 * widths and tracking over a clamped range of text units, where drawString puts each glyph for
 * each anchor, how filter drops units that have no glyph, and how glyphs are held as sprites of
 * the font's sheet. Each test builds its own AssetContext, whose log gets one line per drawn
 * glyph. readFont turns the byte buffer from assettest::fontFile into a BitmapFont. The last test
 * reads a file with no font chunk and checks that the result measures zero and draws nothing.
 */
#include "AssetTestSupport.h"

#include <game/Anchor.h>
#include <game/BitmapFont.h>

#include <lang/String.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using game::Anchor;

// A (65): 10 wide, ascent 10 of 14; B (66): 12 wide, ascent 12 of 13;
// C (67): 8 wide, ascent 6 of 8; tracking 2, leading 3. Maximum ascent 12,
// maximum descent 4. The glyphs sit at x = 0, 10 and 22 of the image.
const std::vector<assettest::GlyphRow> ABC = {
    {65, 0, 0, 10, 14, 10}, {66, 10, 0, 12, 13, 12}, {67, 22, 0, 8, 8, 6}};

// Builds a font file around the image "f.png" with leading 3 and the given tracking, then reads it
// under the name "ui/font.dat".
lang::Ptr<game::BitmapFont> readFont(assettest::AssetContext& context, const std::vector<assettest::GlyphRow>& glyphs,
                                     int tracking = 2)
{
    const assettest::Bytes file = assettest::fontFile("f.png", 3, tracking, glyphs);
    return new game::BitmapFont(&context, "ui/font.dat", file.data(), static_cast<int>(file.size()));
}

TEST(BitmapFontTest, MaximaAndWidths)
{
    assettest::AssetContext context;
    lang::Ptr<game::BitmapFont> font = readFont(context, ABC);
    // Maximum ascent is B's 12. Maximum descent is the largest height minus ascent: A 14 - 10 = 4,
    // B 13 - 12 = 1, C 8 - 6 = 2, so 4.
    EXPECT_EQ(12, font->getMaxAscending());
    EXPECT_EQ(4, font->getMaxDescending());
    EXPECT_EQ(3, font->getLeading());
    EXPECT_EQ(2, font->getTracking());

    // Each row holds a text, a start unit, a count and the expected width. For "ABC" the width is
    // 10 + 12 + 8 plus one tracking between each pair of glyphs: 30 + 2 * 2 = 34. A count past the
    // end is clamped, so 2147483647 still gives 34. For "AB", an empty range gives -2, one
    // tracking less than nothing, while the empty text gives 0.
    const struct
    {
        const char* text;
        int from, count, width;
    } rows[] = {
        {"ABC", 0, 3, 34},
        {"ABC", 0, 2147483647, 34},
        {"ABC", 1, 1, 12},
        {"AxB", 0, 3, 26}, // x has no glyph but counts one tracking
        {"", 0, 5, 0},
        {"", 3, 0, 0},
        {"AB", 2, 5, -2}, // a range past the end
        {"AB", 0, 0, -2},
        {"AB", -3, 1, 10}, // from below 0 counts as 0
        {"A\xC3\xA9" "B", 0, 3, 26}, // é is one unit without a glyph
    };
    // Each failure message names the text and the range that failed.
    for (const auto& row : rows)
        EXPECT_EQ(row.width, font->getStringWidth(row.text, row.from, row.count))
            << row.text << " from " << row.from << " count " << row.count;
}

// Each log line gives the image, the glyph's top-left corner, then its source x, y, width and
// height in the image. In the first row A's top is 50 - 10 = 40, B sits at 100 + 10 + 2 = 112 with
// top 50 - 12 = 38, and C at 112 + 12 + 2 = 126 with top 50 - 6 = 44. RIGHT starts the pen at 100
// - 34 = 66. For "AxB" with RIGHT, the width is 26, so A starts at 74 and B at 74 + 10 + 2 = 86.
TEST(BitmapFontTest, PlacementThroughTheDrawLog)
{
    assettest::AssetContext context;
    lang::Ptr<game::BitmapFont> font = readFont(context, ABC);
    const struct
    {
        const char* text;
        int from, count;
        float x, y;
        Anchor anchor;
        std::vector<std::string> drawn; // glyph top-left corners
    } rows[] = {
        // Baseline at y: each glyph's top is its ascent above it.
        {"ABC", 0, 3, 100, 50, Anchor(Anchor::BASELINE, Anchor::LEFT),
         {"f.png 100 40 0 0 10 14 10 14", "f.png 112 38 10 0 12 13 12 13", "f.png 126 44 22 0 8 8 8 8"}},
        {"ABC", 0, 3, 100, 50, Anchor(Anchor::VPIVOT, Anchor::RIGHT),
         {"f.png 66 40 0 0 10 14 10 14", "f.png 78 38 10 0 12 13 12 13", "f.png 92 44 22 0 8 8 8 8"}},
        // HCENTER: 34 >> 1.
        {"ABC", 0, 3, 100, 50, Anchor(Anchor::BASELINE, Anchor::HCENTER),
         {"f.png 83 40 0 0 10 14 10 14", "f.png 95 38 10 0 12 13 12 13", "f.png 109 44 22 0 8 8 8 8"}},
        // TOP puts the baseline at y + 12; VCENTER at y + 12 - 8; BOTTOM at y - 4.
        {"A", 0, 1, 0, 0, Anchor(Anchor::TOP, Anchor::HPIVOT), {"f.png 0 2 0 0 10 14 10 14"}},
        {"A", 0, 1, 0, 0, Anchor(Anchor::VCENTER, Anchor::LEFT), {"f.png 0 -6 0 0 10 14 10 14"}},
        {"A", 0, 1, 0, 0, Anchor(Anchor::BOTTOM, Anchor::LEFT), {"f.png 0 -14 0 0 10 14 10 14"}},
        // The missing x neither draws nor moves the pen.
        {"AxB", 0, 3, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT),
         {"f.png 0 40 0 0 10 14 10 14", "f.png 12 38 10 0 12 13 12 13"}},
        // RIGHT still measures x's tracking.
        {"AxB", 0, 3, 100, 50, Anchor(Anchor::BASELINE, Anchor::RIGHT),
         {"f.png 74 40 0 0 10 14 10 14", "f.png 86 38 10 0 12 13 12 13"}},
        {"ABC", 1, 1, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT), {"f.png 0 38 10 0 12 13 12 13"}},
        {"ABC", -2, 1, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT), {"f.png 0 40 0 0 10 14 10 14"}},
        {"ABC", 3, 4, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT), {}},
        {"ABC", 0, 0, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT), {}},
        {"ABC", 0, -1, 0, 50, Anchor(Anchor::BASELINE, Anchor::RIGHT), {}},
        {"", 0, 5, 0, 50, Anchor(Anchor::BASELINE, Anchor::LEFT), {}},
    };
    for (const auto& row : rows)
    {
        // The log is cleared before each row so that the row sees only its own draws.
        context.log.clear();
        font->drawString(&context, row.text, row.from, row.count, row.x, row.y, row.anchor);
        EXPECT_EQ(row.drawn, context.log) << row.text << " from " << row.from << " count " << row.count;
    }

    // The form without a range draws the whole text.
    context.log.clear();
    // C is drawn at x 10 with top 50 - 6 = 44. The pen then moves 8 + 2, so A is drawn at 20 with
    // top 40.
    font->drawString(&context, "CA", 10, 50, Anchor(Anchor::BASELINE, Anchor::LEFT));
    EXPECT_EQ((std::vector<std::string>{"f.png 10 44 22 0 8 8 8 8", "f.png 20 40 0 0 10 14 10 14"}), context.log);
}

// The font has glyphs only for A, 0xE9 and 0x20AC. x, y, z and the trailing four-byte sequence
// have none, so they are dropped, while the kept units keep their UTF-8 bytes.
TEST(BitmapFontTest, FilterKeepsTheUnitsThatHaveGlyphs)
{
    assettest::AssetContext context;
    lang::Ptr<game::BitmapFont> font = readFont(context, {{65, 0, 0, 1, 1, 1}, {0xE9, 0, 0, 1, 1, 1}, {0x20AC, 0, 0, 1, 1, 1}});
    const int sprites = font->getSheet()->getSprites().size();
    EXPECT_STREQ("A\xC3\xA9\xE2\x82\xAC" "A", font->filter("xA\xC3\xA9yz\xE2\x82\xAC" "A\xF0\x9F\x98\x80").c_str());
    EXPECT_STREQ("", font->filter("").c_str());
    EXPECT_STREQ("", font->filter("xyz").c_str());
    EXPECT_EQ(sprites, font->getSheet()->getSprites().size());
    EXPECT_TRUE(font->isCharacterSupported(static_cast<short>(0x20AC)));
    EXPECT_FALSE(font->isCharacterSupported('B'));
}

// Glyph rows are code, source x, y, width, height and ascent. Each glyph becomes a sheet sprite
// named by its code in decimal.
TEST(BitmapFontTest, GlyphSpritesAreNamedByTheirCode)
{
    assettest::AssetContext context;
    lang::Ptr<game::BitmapFont> font = readFont(context, {{0xFFFF, 1, 2, 3, 4, 2}, {65, 5, 6, 7, 8, 3}});
    const game::Sprite* top = font->getSheet()->getSprites()["65535"];
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(top, font->getGlyph(0xFFFF));
    // 0xFFFF cast to short is -1, and it still finds the glyph, so the short is taken as a 16-bit
    // code.
    EXPECT_TRUE(font->isCharacterSupported(static_cast<short>(-1)));
    // The pivot is (0, ascent), so a glyph's pivot lies on the baseline at its left edge.
    EXPECT_EQ(0, top->getPivotX());
    EXPECT_EQ(2, top->getPivotY());
    EXPECT_EQ(font->getGlyph(65), font->getSheet()->getSprites()["65"].ptr());
}

TEST(BitmapFontTest, FontWithoutChunkMeasuresAndDrawsNothing)
{
    assettest::AssetContext context;
    // The writer opens a container and adds nothing to it, so the file holds no font chunk.
    test::Zo3dWriter w;
    w.beginContainer();
    const assettest::Bytes file = w.end();
    lang::Ptr<game::BitmapFont> font = new game::BitmapFont(&context, "ui/font.dat", file.data(), static_cast<int>(file.size()));
    EXPECT_EQ(nullptr, font->getSheet());
    // With no sheet the width is 0, not the -2 an empty range gives in a loaded font.
    EXPECT_EQ(0, font->getStringWidth("AB", 0, 2));
    EXPECT_STREQ("", font->filter("AB").c_str());
    font->drawString(&context, "AB", 0, 0, Anchor(Anchor::VCENTER, Anchor::HCENTER));
    EXPECT_TRUE(context.log.empty());
}

} // namespace
