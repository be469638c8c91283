/*
 * Checks how sprites read from a sprite sheet are placed by anchors, mapped to texture
 * coordinates, replaced by name and given their size. Sheets are built through readSheet over
 * bytes made by the asset test helpers, or directly around a named image, and sprites are looked
 * up by name in getSprites(). Each draw goes to an AssetContext that appends one text line per
 * image call to its log, so the expectations compare that log, cleared first where a test draws
 * several times. The last test covers Anchor::fromString on its own.
 */
#include "AssetTestSupport.h"

#include <game/Anchor.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using game::Anchor;

// The byte count is narrowed to int because the constructor takes it as int; the fixed name
// "ui/menu.dat" is only the name the sheet is given.
lang::Ptr<game::SpriteSheet> readSheet(assettest::AssetContext& context, const assettest::Bytes& file)
{
    return new game::SpriteSheet(&context, "ui/menu.dat", file.data(), static_cast<int>(file.size()));
}

// A sprite of 10 x 5 at (20, 30) with pivot (3, 4), and one of odd negative
// height, drawn at (100, 100) through the image's source-rectangle form.
TEST(SpriteSheetTest, AnchorsMoveBySpriteOwnSizeAndPivot)
{
    assettest::AssetContext context;
    lang::Ptr<game::SpriteSheet> sheet =
        readSheet(context, assettest::sheetFile("a.png", {{"S", 20, 30, 10, 5, 3, 4}, {"N", 0, 0, 4, -5, 0, 0}}));
    const game::Sprite* s = sheet->getSprites()["S"];
    const game::Sprite* n = sheet->getSprites()["N"];
    // Offsets come from the sprite's own 10 x 5 size and (3, 4) pivot, never from the drawn size:
    // BOTTOM with a 20 x 10 draw gives y 100 - 5 = 95, VCENTER 100 - (5 >> 1) = 98, BASELINE and
    // VPIVOT 100 - 4 = 96, HPIVOT x 100 - 3 = 97, HCENTER 100 - 5 = 95, RIGHT 100 - 10 = 90.
    const struct
    {
        const game::Sprite* sprite;
        Anchor anchor;
        float width, height; // 0: the sprite's own size
        // Expected log line: image, drawn x and y, source x, y, width and height, then drawn width
        // and height.
        const char* drawn;
    } rows[] = {
        {s, Anchor(Anchor::TOP, Anchor::LEFT), 0, 0, "a.png 100 100 20 30 10 5 10 5"},
        {s, Anchor(Anchor::VCENTER, Anchor::LEFT), 0, 0, "a.png 100 98 20 30 10 5 10 5"},
        {s, Anchor(Anchor::BOTTOM, Anchor::LEFT), 20, 10, "a.png 100 95 20 30 10 5 20 10"},
        {s, Anchor(Anchor::BASELINE, Anchor::LEFT), 0, 0, "a.png 100 96 20 30 10 5 10 5"},
        {s, Anchor(Anchor::VPIVOT, Anchor::HPIVOT), 0, 0, "a.png 97 96 20 30 10 5 10 5"},
        {s, Anchor(Anchor::TOP, Anchor::HCENTER), 0, 0, "a.png 95 100 20 30 10 5 10 5"},
        {s, Anchor(Anchor::TOP, Anchor::RIGHT), 30, 15, "a.png 90 100 20 30 10 5 30 15"},
        {s, Anchor(Anchor::VCENTER, Anchor::HCENTER), 40, 40, "a.png 95 98 20 30 10 5 40 40"},
        // -5 >> 1 is -3: the shift rounds down, so the sprite moves 3 down.
        {n, Anchor(Anchor::VCENTER, Anchor::LEFT), 0, 0, "a.png 100 103 0 0 4 -5 4 -5"},
    };
    for (const auto& row : rows)
    {
        // Cleared per row so that the log holds only this row's draw.
        context.log.clear();
        // A zero width picks the overload without a size, which draws at the sprite's own size.
        if (row.width == 0)
            row.sprite->draw(&context, 100, 100, row.anchor);
        else
            row.sprite->draw(&context, 100, 100, row.width, row.height, row.anchor);
        // Exactly one log line is expected; the row's text is streamed so that a failure names its
        // row.
        EXPECT_EQ(std::vector<std::string>{row.drawn}, context.log) << row.drawn;
    }
}

TEST(SpriteSheetTest, TexturedImagesDrawWithCornerCoordinatesFromTheTextureSize)
{
    assettest::AssetContext context;
    context.textured = true;
    // The sprite's source rectangle is 64 x 48 at (32, 16).
    lang::Ptr<game::SpriteSheet> sheet = readSheet(context, assettest::sheetFile("a.png", {{"S", 32, 16, 64, 48, 0, 0}}));
    const game::Sprite* s = sheet->getSprites()["S"];
    // 256 x 128 texture: left 32/256, top 16/128, right 96/256, bottom 64/128.
    const math::float2* uv = s->getTextureCoordinates();
    const float expected[4][2] = {{0.125f, 0.125f}, {0.375f, 0.125f}, {0.125f, 0.5f}, {0.375f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(expected[i][0], uv[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(expected[i][1], uv[i].y) << "corner " << i;
    }
    // Anchored at the bottom right by the sprite's own 64 x 48, not by the 128 x 96 drawn size: x
    // is 10 - 64 = -54 and y is 20 - 48 = -28. The textured form logs "uv", the position and the
    // drawn size.
    s->draw(&context, 10, 20, 128, 96, Anchor(Anchor::BOTTOM, Anchor::RIGHT));
    EXPECT_EQ(std::vector<std::string>{"a.png uv -54 -28 128 96"}, context.log);
}

TEST(SpriteSheetTest, SpritesOfAnEarlierChunkKeepTheirCoordinatesAndDrawFromTheNewImage)
{
    assettest::AssetContext context;
    context.textured = true;
    test::Zo3dWriter w;
    w.beginContainer();
    // Two version-1 sprite chunks; the image of the second is the one later draws use.
    w.chunk("SPRT", 1, assettest::sheetPayload("a.png", {{"OLD", 128, 64, 128, 64, 0, 0}}));
    w.chunk("SPRT", 1, assettest::sheetPayload("b.png", {{"NEW", 0, 0, 1, 1, 0, 0}}));
    lang::Ptr<game::SpriteSheet> sheet = readSheet(context, w.end());
    const game::Sprite* old = sheet->getSprites()["OLD"];
    // OLD keeps the coordinates from its own chunk: left 128 / 256 = 0.5, bottom (64 + 64) / 128 =
    // 1.0.
    EXPECT_FLOAT_EQ(0.5f, old->getTextureCoordinates()[0].x);
    EXPECT_FLOAT_EQ(1.0f, old->getTextureCoordinates()[3].y);
    // A default Anchor leaves the position at (0, 0).
    old->draw(&context, 0, 0, Anchor());
    EXPECT_EQ(std::vector<std::string>{"b.png uv 0 0 128 64"}, context.log);
}

TEST(SpriteSheetTest, CreateSpriteReplacesAndSheetWithoutImageHasNoSize)
{
    // A sheet made around an image takes its width and height from that image.
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(new assettest::NamedImage("i.png", 40, 30, 0, 0));
    EXPECT_EQ(40, sheet->getWidth());
    EXPECT_EQ(30, sheet->getHeight());
    lang::Ptr<game::Sprite> first = sheet->createSprite("X", 1, 1, 1, 1, 0, 0);
    game::Sprite* second = sheet->createSprite("X", 2, 2, 2, 2, 0, 0);
    EXPECT_EQ(second, sheet->getSprites()["X"].ptr());
    EXPECT_EQ(sheet.ptr(), second->getSheet());
    EXPECT_EQ(1, first->references()) << "the sheet let go of the replaced sprite";

    // Values are kept as 16-bit numbers.
    game::Sprite* wide = sheet->createSprite("W", 0x18000, 0, 70000, 1, 0, 0);
    EXPECT_EQ(-32768, wide->getX());
    EXPECT_EQ(4464, wide->getWidth());

    assettest::AssetContext context;
    test::Zo3dWriter empty;
    empty.beginContainer();
    // A container with no chunks gives a sheet without an image, whose size reads as zero.
    lang::Ptr<game::SpriteSheet> imageless = readSheet(context, empty.end());
    EXPECT_EQ(0, imageless->getWidth());
    EXPECT_EQ(0, imageless->getHeight());
}

TEST(SpriteSheetTest, AnchorWordsSetOnePlacementEach)
{
    // Each word sets only the axis it names and keeps the other as it was.
    const struct
    {
        const char* word;
        int vertical, horizontal;
        const char* error;
    } rows[] = {
        {"TOP", Anchor::TOP, Anchor::RIGHT, nullptr},
        {"VCENTER", Anchor::VCENTER, Anchor::RIGHT, nullptr},
        {"BOTTOM", Anchor::BOTTOM, Anchor::RIGHT, nullptr},
        {"BASELINE", Anchor::BASELINE, Anchor::RIGHT, nullptr},
        {"VPIVOT", Anchor::VPIVOT, Anchor::RIGHT, nullptr},
        {"LEFT", Anchor::BASELINE, Anchor::LEFT, nullptr},
        {"HCENTER", Anchor::BASELINE, Anchor::HCENTER, nullptr},
        {"RIGHT", Anchor::BASELINE, Anchor::RIGHT, nullptr},
        {"HPIVOT", Anchor::BASELINE, Anchor::HPIVOT, nullptr},
        {"", Anchor::BASELINE, Anchor::RIGHT, nullptr},
        {nullptr, Anchor::BASELINE, Anchor::RIGHT, nullptr},
        {"top", Anchor::BASELINE, Anchor::RIGHT, "Invalid anchor: top"},
        {"TOP ", Anchor::BASELINE, Anchor::RIGHT, "Invalid anchor: TOP "},
        {"CENTER", Anchor::BASELINE, Anchor::RIGHT, "Invalid anchor: CENTER"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.word ? row.word : "(null)");
        // Each row starts from BASELINE, RIGHT, so the expected pair shows which axis the word
        // changed.
        Anchor anchor(Anchor::BASELINE, Anchor::RIGHT);
        try
        {
            // Empty and null words change nothing; matching is exact in case and spaces, and a
            // rejected word leaves the anchor unchanged.
            anchor.fromString(row.word);
            EXPECT_EQ(nullptr, row.error);
        }
        catch (const lang::Exception& e)
        {
            // When no error was expected, comparing with an empty string makes the failure print
            // the message that was thrown.
            EXPECT_EQ(row.error ? row.error : "", assettest::message(e));
        }
        EXPECT_EQ(row.vertical, anchor.vertical);
        EXPECT_EQ(row.horizontal, anchor.horizontal);
    }
}

} // namespace
