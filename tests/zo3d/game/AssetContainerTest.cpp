// The container table over the three asset readers (sprite sheets, bitmap
// fonts, composite-sprite sets): every file is read over bytes named
// "ui/menu.dat", and the outcome is a description of what was built, with
// the image paths asked for first, or the message of the exception thrown.

#include "AssetTestSupport.h"

#include <game/BitmapFont.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteSheet.h>

#include <io/IOException.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using assettest::Bytes;
using assettest::CompoRow;
using assettest::GlyphRow;
using assettest::SpriteRow;

// The value selects the constructor that load calls and indexes the corpus folder array in the
// fuzz test, so this order must match that array.
enum Reader
{
    SHEET,
    FONT,
    COMPO
};

struct Case
{
    const char* name;
    Reader reader;
    Bytes file;
    std::string expected;
};

// Every file is loaded under this name, so both the malformed message and the "ui/" prefix of
// image paths come from it.
const char* const NAME = "ui/menu.dat";
const std::string MALFORMED_MENU = "error: Malformed ZO3D file: ui/menu.dat";
const std::string CUT_MENU = "error: Unexpected end of file in ByteArrayInputStream.";
// A negative string length is reported by the stream as invalid UTF-8, not as an end of file.
const std::string NEGATIVE_LENGTH = "error: Invalid UTF-8 data in ByteArrayInputStream.";

const std::vector<SpriteRow> SPRITES = {{"A", 1, 2, 3, 4, 5, 6}, {"B", 10, 20, 30, 40, -5, -6}};
const std::string SPRITES_READ = "[ui/a.png] image A(1,2,3,4,5,6) B(10,20,30,40,-5,-6)";
const std::vector<GlyphRow> GLYPHS = {{65, 0, 0, 10, 14, 10}, {66, 10, 0, 12, 13, 12}};
// Worked: glyph 65 has ascent 10 and height 14, which gives a descent of 4; glyph 66 has ascent 12
// and height 13, which gives 1. The maxima are therefore A12 and D4, and each glyph row prints its
// ascent as its last number.
const std::string GLYPHS_READ = "[ui/f.png] sheet L3 T2 A12 D4 65(0,0,10,14,10) 66(10,0,12,13,12)";
const std::vector<CompoRow> COMPOS = {{"HOUSE", {{"P", 0, 0}, {"Q", 10, -2}}}, {"EMPTY", {}}};
// describe lists composites in name order, so EMPTY comes before HOUSE.
const std::string COMPOS_READ = "set EMPTY[] HOUSE[P@0,0 Q@10,-2]";

std::string load(Reader reader, const Bytes& file)
{
    assettest::AssetContext context;
    assettest::TableProvider provider;
    // P and Q are the only sprites the provider can hand out; any other part name fails, as the
    // UnknownPart row shows.
    provider.add("P", 10, 10, 5, 5);
    provider.add("Q", 4, 4, 0, 0);
    // An empty file gives a null pointer and size 0, which the EmptyFile row expects to end in the
    // end-of-file message.
    const void* data = file.empty() ? nullptr : file.data();
    const int size = static_cast<int>(file.size());
    try
    {
        std::string built;
        if (reader == SHEET)
            built = assettest::describe(*lang::Ptr<game::SpriteSheet>(new game::SpriteSheet(&context, NAME, data, size)));
        else if (reader == FONT)
            built = assettest::describe(*lang::Ptr<game::BitmapFont>(new game::BitmapFont(&context, NAME, data, size)));
        else
            return assettest::describe(*lang::Ptr<game::CompoSpriteSet>(new game::CompoSpriteSet(NAME, data, size, &provider)));
        std::string paths;
        for (const auto& path : context.imagePaths)
            paths += (paths.empty() ? "" : " ") + path;
        // Paths are joined with spaces in the order they were requested, e.g. "[ui/a.png ui/b.png]
        // image ...".
        return "[" + paths + "] " + built;
    }
    catch (const lang::Exception& e)
    {
        // Any lang::Exception is turned into a string, so both successes and failures compare as
        // plain text.
        return "error: " + assettest::message(e);
    }
}

/** The file with its container length (bytes 4 to 7) set to length. */
Bytes withLength(Bytes file, int32_t length)
{
    test::Zo3dWriter w;
    // Copies the bytes unchanged, then overwrites four of them in place, so the file keeps its
    // size.
    w.raw(file.data(), file.size()).patchI32(4, length);
    return w.bytes();
}

/** The file with the size of its first chunk (bytes 12 to 15) set to size. */
Bytes withFirstChunkSize(Bytes file, int32_t size)
{
    test::Zo3dWriter w;
    w.raw(file.data(), file.size()).patchI32(12, size);
    return w.bytes();
}

/**
 * The first n bytes of a container of one chunk, its length and the chunk's
 * size set to what is left: the data itself ends inside a value.
 */
Bytes truncatedAsset(const Bytes& file, size_t n)
{
    test::Zo3dWriter w;
    w.raw(file.data(), n);
    // The container length counts the bytes after offset 8 and the chunk size counts the bytes
    // after offset 16, so both match what n leaves; e.g. n = 40 gives 32 and 24.
    w.patchI32(4, static_cast<int32_t>(n - 8)).patchI32(12, static_cast<int32_t>(n - 16));
    return w.bytes();
}

std::vector<Case> cases()
{
    std::vector<Case> rows;
    const Bytes sheet = assettest::sheetFile("a.png", SPRITES);
    // The bytes after the 8-byte head, i.e. the largest container length that still fits.
    const int sheetLeft = static_cast<int>(sheet.size()) - 8;

    rows.push_back({"SheetInAContainer", SHEET, sheet, SPRITES_READ});
    // A payload with no container at offset 0 is read as a sheet and gives the same result.
    rows.push_back({"HeaderlessSheetFromOffsetZero", SHEET, assettest::sheetPayload("a.png", SPRITES), SPRITES_READ});
    {
        test::Zo3dWriter w;
        w.beginContainer();
        w.chunk("TEXT", 1, {1, 2, 3});
        w.chunk("SPRT", 2, assettest::sheetPayload("v2.png", {{"Z", 0, 0, 1, 1, 0, 0}}));
        w.chunk("SPRT", 1, assettest::sheetPayload("a.png", SPRITES));
        // Only version 1 of SPRT is read. The TEXT chunk and the version 2 SPRT are skipped, so
        // v2.png is never requested.
        rows.push_back({"OtherTagsAndSPRTVersion2AreSkipped", SHEET, w.end(), SPRITES_READ});
    }
    rows.push_back({"LengthOneAboveTheBytesLeft", SHEET, withLength(sheet, sheetLeft + 1), MALFORMED_MENU});
    rows.push_back({"LengthBelowTheBytesLeftReadsToTheEnd", SHEET, withLength(sheet, 3), SPRITES_READ});
    // Read as a signed value, this length is negative and is rejected as malformed.
    rows.push_back({"LengthWithTheTopBitSet", SHEET, withLength(sheet, INT32_MIN), MALFORMED_MENU});
    {
        test::Zo3dWriter w;
        // A count of -1 yields no sprites, and the bytes after it are ignored.
        w.utf("a.png").i16(-1).utf("A").i16(1);
        rows.push_back({"CountMinusOneHoldsNoSprites", SHEET, w.bytes(), "[ui/a.png] image"});
    }
    {
        // Four of the name's eight letters are left.
        const Bytes file = assettest::sheetFile("a.png", {{"LONGNAME", 1, 1, 1, 1, 1, 1}});
        // The six coordinates of the sprite take 12 bytes, and cutting 4 more removes half of the
        // name.
        rows.push_back({"CutInsideAName", SHEET, truncatedAsset(file, file.size() - 12 - 4), CUT_MENU});
    }
    {
        test::Zo3dWriter w;
        // The sprite's name length is -1.
        w.utf("a.png").i16(1).i16(-1);
        rows.push_back({"NegativeNameLength", SHEET, w.bytes(), NEGATIVE_LENGTH});
    }
    // The second sprite named A replaces the first.
    rows.push_back({"TwoSpritesOfOneNameTheLaterWins", SHEET,
                    assettest::sheetFile("a.png", {{"A", 1, 1, 1, 1, 1, 1}, {"A", 2, 2, 2, 2, 2, 2}}),
                    "[ui/a.png] image A(2,2,2,2,2,2)"});
    {
        test::Zo3dWriter w;
        w.beginContainer();
        w.chunk("SPRT", 1, assettest::sheetPayload("a.png", SPRITES));
        w.chunk("SPRT", 1, assettest::sheetPayload("b.png", {{"B", 7, 7, 7, 7, 7, 7}, {"C", 8, 8, 8, 8, 8, 8}}));
        // Both images are requested in chunk order, and the sprites of both chunks are kept.
        rows.push_back({"SecondSPRTReplacesTheImageAndAddsSprites", SHEET, w.end(),
                        "[ui/a.png ui/b.png] image A(1,2,3,4,5,6) B(7,7,7,7,7,7) C(8,8,8,8,8,8)"});
    }
    {
        test::Zo3dWriter w;
        w.beginContainer().chunk("FONT", 1, assettest::fontPayload("f.png", 0, 0, {}));
        // A FONT chunk gives a sheet reader nothing: no image is requested and no sprites are
        // made.
        rows.push_back({"ContainerWithoutSPRTHasNoImage", SHEET, w.end(), "[] no image"});
    }
    rows.push_back({"ImageNameIsJoinedToTheSheetsFolder", SHEET,
                    assettest::sheetFile("../img/./a.png", {}), "[img/a.png] image"});
    // The chunk data starts at offset 16, so sheetLeft - 8 bytes remain; a size of sheetLeft - 7
    // claims one byte more than that.
    rows.push_back({"ChunkSizePastTheEnd", SHEET, withFirstChunkSize(sheet, sheetLeft - 7), MALFORMED_MENU});
    // Two bytes cannot hold the container head, so reading fails on the end of data rather than as
    // malformed.
    rows.push_back({"ShorterThanTheMagic", SHEET, Bytes{'Z', 'O'}, CUT_MENU});
    rows.push_back({"EmptyFile", SHEET, Bytes{}, CUT_MENU});

    const Bytes font = assettest::fontFile("f.png", 3, 2, GLYPHS);
    rows.push_back({"FontInAContainer", FONT, font, GLYPHS_READ});
    rows.push_back({"HeaderlessFontFromOffsetZero", FONT, assettest::fontPayload("f.png", 3, 2, GLYPHS), GLYPHS_READ});
    {
        test::Zo3dWriter w;
        w.beginContainer();
        w.chunk("SPRT", 1, assettest::sheetPayload("a.png", SPRITES));
        w.chunk("FONT", 2, assettest::fontPayload("v2.png", 9, 9, {{70, 1, 1, 1, 1, 1}}));
        w.chunk("FONT", 1, assettest::fontPayload("f.png", 3, 2, GLYPHS));
        rows.push_back({"OtherTagsAndFONTVersion2AreSkipped", FONT, w.end(), GLYPHS_READ});
    }
    {
        test::Zo3dWriter w;
        w.beginContainer();
        w.chunk("FONT", 1, assettest::fontPayload("f.png", 3, 2, GLYPHS));
        w.chunk("FONT", 1, assettest::fontPayload("g.png", 5, 1, {{67, 1, 2, 3, 4, 1}}));
        // The second FONT replaces leading, tracking and all glyphs. Glyph 67 has ascent 1 and
        // height 4, which gives A1 and D3, and glyphs 65 and 66 are gone.
        rows.push_back({"SecondFONTReplacesTheFontWhole", FONT, w.end(), "[ui/f.png ui/g.png] sheet L5 T1 A1 D3 67(1,2,3,4,1)"});
    }
    {
        test::Zo3dWriter w;
        w.beginContainer().chunk("SPRT", 1, assettest::sheetPayload("a.png", SPRITES));
        // With no FONT chunk there is no sheet and every metric is 0.
        rows.push_back({"FontWithoutAReadableChunk", FONT, w.end(), "[] no sheet L0 T0 A0 D0"});
    }
    {
        test::Zo3dWriter w;
        // A count of -1 yields no glyphs, so both maxima stay 0 and the trailing 65 is ignored.
        w.utf("f.png").i16(3).i16(2).i16(-1).i16(65);
        rows.push_back({"FontCountMinusOneHoldsNoGlyphs", FONT, w.bytes(), "[ui/f.png] sheet L3 T2 A0 D0"});
    }
    {
        test::Zo3dWriter w;
        // A one-byte FONT chunk is too short for its 16-bit version, which is reported as
        // malformed, not as an end of file.
        w.beginContainer().beginChunk("FONT").u8(0).endChunk();
        rows.push_back({"FontChunkTooShortForItsVersion", FONT, w.end(), MALFORMED_MENU});
    }
    rows.push_back({"FontLengthWithTheTopBitSet", FONT, withLength(font, -1), MALFORMED_MENU});
    rows.push_back({"FontCutInsideAGlyph", FONT, truncatedAsset(font, font.size() - 3), CUT_MENU});
    // A chunk size far beyond the file is rejected as malformed.
    rows.push_back({"FontChunkSizePastTheEnd", FONT, withFirstChunkSize(font, 0x7FFFFFFF), MALFORMED_MENU});

    const Bytes compos = assettest::compoFile(COMPOS);
    rows.push_back({"CompositesVersion1", COMPO, compos, COMPOS_READ});
    // The version 2 extras are read and dropped, so the description matches version 1.
    rows.push_back({"CompositesVersion2ExtrasAreDropped", COMPO, assettest::compoFile(COMPOS, 2, 3), COMPOS_READ});
    // Version 3 is not read and raises no error; the set stays empty.
    rows.push_back({"CompositesVersion3OnlyGivesAnEmptySet", COMPO, assettest::compoFile(COMPOS, 3), "set"});
    // Unlike sheets and fonts, composite sets are not read without a container.
    rows.push_back({"HeaderlessCompositesAreMalformed", COMPO, assettest::compoPayload(COMPOS), MALFORMED_MENU});
    // The message names both the missing sprite and the file being loaded.
    rows.push_back({"UnknownPart", COMPO, assettest::compoFile({{"HOUSE", {{"P", 0, 0}, {"R", 1, 1}}}}),
                    "error: Sprite \"R\" not loaded while loading ui/menu.dat"});
    {
        test::Zo3dWriter w;
        // The count is -1, so nothing is read and the trailing "X" is ignored.
        w.beginContainer().beginChunk("COMP").i16(1).i16(-1).utf("X");
        rows.push_back({"CompositeCountMinusOneHoldsNone", COMPO, w.end(), "set"});
    }
    rows.push_back({"TwoCompositesOfOneNameTheLaterWins", COMPO,
                    assettest::compoFile({{"HOUSE", {{"P", 0, 0}}}, {"HOUSE", {{"Q", 1, 2}}}}), "set HOUSE[Q@1,2]"});
    rows.push_back({"CompositeLengthOneAboveTheBytesLeft", COMPO,
                    withLength(compos, static_cast<int>(compos.size()) - 7), MALFORMED_MENU});
    // The chunk data starts at offset 16, leaving size - 16 bytes, so size - 15 claims one byte
    // more; the row above does the same with size - 7 for the container length.
    rows.push_back({"CompositeChunkSizePastTheEnd", COMPO,
                    withFirstChunkSize(compos, static_cast<int>(compos.size()) - 15), MALFORMED_MENU});
    {
        test::Zo3dWriter w;
        // The count is 1 and the first composite's name length is -2.
        w.beginContainer().beginChunk("COMP").i16(1).i16(1).i16(-2);
        rows.push_back({"CompositeNegativeNameLength", COMPO, w.end(), NEGATIVE_LENGTH});
    }
    rows.push_back({"CompositeCutInsideAPart", COMPO, truncatedAsset(compos, compos.size() - 20), CUT_MENU});
    return rows;
}

void runCases(Reader reader)
{
    for (const Case& row : cases())
    {
        // cases() builds every row on each call, and only the rows of this reader are run.
        if (row.reader != reader)
            continue;
        // Adds the row's name to any failure message, so failures can be told apart.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, load(reader, row.file));
    }
}

TEST(SpriteSheetTest, ContainerCases)
{
    runCases(SHEET);
}

TEST(BitmapFontTest, ContainerCases)
{
    runCases(FONT);
}

TEST(CompoSpriteSetTest, ContainerCases)
{
    runCases(COMPO);
}

// The fuzz corpora of the three readers are the rows of the table. With
// ZO_WRITE_ASSET_SEEDS set the test writes them; otherwise it checks that
// they hold exactly these bytes.
TEST(SpriteSheetTest, FuzzCorporaHoldTheContainerCasesOfEachReader)
{
    // Only whether the variable exists matters; its value is never read.
    const bool write = std::getenv("ZO_WRITE_ASSET_SEEDS") != nullptr;
    const char* const corpus[] = {"sprite_sheet", "bitmap_font", "compo_sprite_set"};
    for (const Case& row : cases())
    {
        const std::string path =
            std::string(ZO_TEST_DATA_DIR) + "/fuzz/" + corpus[row.reader] + "/" + row.name + ".dat";
        SCOPED_TRACE(path);
        if (write)
        {
            // Rewrites the whole file so that no bytes from an older, longer version remain.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(row.file.data()), static_cast<std::streamsize>(row.file.size()));
            ASSERT_TRUE(out.good());
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good());
        // The whole file must equal the row's bytes exactly.
        EXPECT_EQ(row.file, Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

} // namespace
