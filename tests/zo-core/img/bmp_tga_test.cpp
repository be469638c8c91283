/*
 * Builds small BMP and TGA files in memory with the `image_fixtures` helpers (`bmp`, `tga`,
 * `pattern`, `set32`), reads them through `img::ImageReader` and checks the result.
 * `decodingCases` lists files with the A8R8G8B8 pixels each must decode to, and `DecodesToArgb`
 * runs every case through `readArgb`. The other tests check a row-by-row copy in the stored format
 * and the exact `io::IOException` message for each malformed file, read through `failure`. A death
 * test checks that a wrong surface size, or a second read of the only surface, stops on an
 * assertion.
 */
#include "image_fixtures.h"

#include <io/IOException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{

// Reads the only surface as A8R8G8B8, top row first.
std::vector<uint32_t> readArgb(const Bytes& file, io::FileFormat kind)
{
    // The refusal messages expect this stream name, held in `n` in
    // `RefusesBadFilesNamingTheStream`.
    NamedStream in(file, "tex/image.bin");
    img::ImageReader reader(&in, kind);
    const int w = reader.surfaceWidth();
    const int h = reader.surfaceHeight();
    // 0xDEADBEEF is a fill value, so any pixel the reader leaves unwritten shows up as a mismatch.
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xDEADBEEF);
    // The pitch is `w * 4` because A8R8G8B8 takes four bytes a pixel, so rows have no slack.
    reader.readSurface(out.data(), w * 4, w, h, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    return out;
}

// The message of the io::IOException thrown while reading, or "" when none.
std::string failure(const Bytes& file, io::FileFormat kind)
{
    try
    {
        // The pixels are thrown away; only whether reading throws matters here.
        readArgb(file, kind);
    }
    catch (const io::IOException& e)
    {
        return e.getMessage().format().c_str();
    }
    // Every refusal expects a non-empty message, so a file that reads without throwing fails its
    // comparison.
    return "";
}

Bytes bgr(uint32_t rgb)
{
    // Lowest byte first, so 0x010203 becomes {0x03, 0x02, 0x01}: blue, green, red, the byte order
    // of a stored 24-bit pixel.
    return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A 256-entry palette whose entry i is B=i, G=255-i, R=0x40, 0.
std::vector<uint32_t> rampPalette(int n)
{
    std::vector<uint32_t> p;
    // Entry i packs blue i, green 255-i and red 0x40, with a zero top byte. For i = 7 this gives
    // 0x0040F807.
    for (int i = 0; i < n; ++i)
        p.push_back(static_cast<uint32_t>(i) | (static_cast<uint32_t>(255 - i) << 8) | 0x400000u);
    return p;
}

uint32_t rampColor(int i)
{
    // This is the decoded colour of palette entry i: the same bytes with alpha 0xFF, although the
    // palette entry's top byte is zero. For i = 255 it gives 0xFF4000FF.
    return 0xFF400000u | (static_cast<uint32_t>(255 - i) << 8) | static_cast<uint32_t>(i);
}

struct Case
{
    const char* what;
    io::FileFormat kind;
    Bytes file;
    std::vector<uint32_t> pixels; // expected, top row first
};

std::vector<Case> decodingCases()
{
    std::vector<Case> cases;
    {
        // 3 pixels wide: 9 bytes padded to 12; the first stored row is the bottom one.
        BmpSpec s;
        s.width = 3;
        s.height = 2;
        s.rows = {concat({bgr(0x010203), bgr(0x040506), bgr(0x070809)}),
                  concat({bgr(0x112233), bgr(0x445566), bgr(0x778899)})};
        // The first stored row is the bottom one, so the expected list starts with the second
        // stored row.
        cases.push_back({"24-bit BMP, 3 wide, bottom-up", io::FILEFORMAT_BMP, bmp(s),
                         {0xFF112233, 0xFF445566, 0xFF778899, 0xFF010203, 0xFF040506, 0xFF070809}});
    }
    {
        // Colours used 0: all 256 entries are read, so index 255 is the file's.
        BmpSpec s;
        s.width = 2;
        s.bitsPerPixel = 8;
        s.palette = rampPalette(256);
        // Index 255 can only decode to `rampColor(255)` if all 256 palette entries were read.
        s.rows = {{255, 7}};
        cases.push_back({"8-bit BMP, colours used 0", io::FILEFORMAT_BMP, bmp(s), {rampColor(255), rampColor(7)}});
    }
    {
        // Two palette entries, then 10 bytes of gap before the pixels.
        BmpSpec s;
        s.width = 2;
        s.bitsPerPixel = 8;
        s.colorsUsed = 2;
        s.palette = rampPalette(2);
        s.gap = 10;
        s.rows = {{1, 0}};
        cases.push_back({"8-bit BMP with a gap", io::FILEFORMAT_BMP, bmp(s), {rampColor(1), rampColor(0)}});
    }
    {
        BmpSpec s;
        s.width = 3;
        s.bitsPerPixel = 4;
        s.palette = rampPalette(16);
        // 0x2F gives indices 2 then 15, and 0x10 gives 1. The low nibble of 0x10 lies beyond width
        // 3 and is ignored.
        s.rows = {{0x2F, 0x10}};
        cases.push_back(
            {"4-bit BMP, high nibble first", io::FILEFORMAT_BMP, bmp(s), {rampColor(2), rampColor(15), rampColor(1)}});
    }
    {
        // Wider than the scratch stack can hold twice: rows come from the heap.
        BmpSpec s;
        s.width = 12000;
        Bytes row;
        for (int x = 0; x < s.width; ++x)
        {
            // `x * 0x10101` repeats x in each byte and carries past 24 bits for large x. For x =
            // 300 the product is 0x12D2D2C, and both `bgr` and the mask below keep 0x2D2D2C.
            const Bytes px = bgr(static_cast<uint32_t>(x) * 0x10101u);
            row.insert(row.end(), px.begin(), px.end());
        }
        s.rows = {row};
        std::vector<uint32_t> expected;
        for (int x = 0; x < s.width; ++x)
            expected.push_back(0xFF000000u | ((static_cast<uint32_t>(x) * 0x10101u) & 0xFFFFFFu));
        cases.push_back({"24-bit BMP 12000 wide", io::FILEFORMAT_BMP, bmp(s), expected});
    }
    {
        TgaSpec s;
        s.width = 2;
        s.height = 2;
        s.descriptor = 0x20;
        s.pixels = concat({bgr(0x0000AA), bgr(0x0000BB), bgr(0x0000CC), bgr(0x0000DD)});
        cases.push_back({"TGA descriptor 0x20, top-down", io::FILEFORMAT_TGA, tga(s),
                         {0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0xFF0000DD}});
        // Same pixel bytes: with bit 0x20 clear, the first stored row is the bottom one, so the
        // expected rows swap.
        s.descriptor = 0x00;
        cases.push_back({"TGA descriptor 0x00, bottom-up", io::FILEFORMAT_TGA, tga(s),
                         {0xFF0000CC, 0xFF0000DD, 0xFF0000AA, 0xFF0000BB}});
    }
    {
        // Row 0: one run packet of six repeats on a row of 4 (two dropped).
        // Row 1: a raw packet of 5 (the fifth read and dropped), nothing more.
        TgaSpec s;
        s.imageType = 10;
        s.width = 4;
        s.height = 2;
        s.descriptor = 0x20;
        // A packet byte with its high bit set is a run, and its low seven bits plus one give the
        // count. 0x85 is a run of 6, and 0x04 is a raw packet of 5.
        s.pixels = concat({{0x85}, bgr(0x123456), {0x04}, bgr(0x000001), bgr(0x000002), bgr(0x000003), bgr(0x000004),
                           bgr(0x000005)});
        cases.push_back({"packed TGA, packets end with the row", io::FILEFORMAT_TGA, tga(s),
                         {0xFF123456, 0xFF123456, 0xFF123456, 0xFF123456, 0xFF000001, 0xFF000002, 0xFF000003,
                          0xFF000004}});
    }
    {
        TgaSpec s;
        s.imageType = 3;
        s.width = 3;
        s.bitsPerPixel = 8;
        // A grey byte is copied into red, green and blue, so 0x80 decodes to 0xFF808080.
        s.pixels = {0x00, 0x80, 0xFF};
        cases.push_back({"grey TGA", io::FILEFORMAT_TGA, tga(s), {0xFF000000, 0xFF808080, 0xFFFFFFFF}});
    }
    {
        // Colour map of 24-bit entries B, G, R, stored with red first.
        TgaSpec s;
        s.imageType = 1;
        s.colorMapType = 1;
        s.colorMapLength = 2;
        s.colorMapEntryBits = 24;
        s.colorMap = concat({bgr(0x102030), bgr(0x405060)});
        s.width = 2;
        s.bitsPerPixel = 8;
        // The two-byte identifier sits before the pixels and must be skipped. Pixel index 1 then
        // picks the second map entry, 0x405060.
        s.id = {'i', 'd'};
        s.pixels = {1, 0};
        cases.push_back({"colour-mapped TGA with an identifier", io::FILEFORMAT_TGA, tga(s), {0xFF405060, 0xFF102030}});
    }
    {
        TgaSpec s;
        s.width = 2;
        s.bitsPerPixel = 32;
        // Bytes come as B, G, R, A. An alpha of 0 stays 0 and is not forced opaque.
        s.pixels = {0x01, 0x02, 0x03, 0x80, 0x04, 0x05, 0x06, 0x00};
        cases.push_back({"32-bit TGA keeps alpha", io::FILEFORMAT_TGA, tga(s), {0x80030201, 0x00060504}});
    }
    return cases;
}

TEST(BmpTgaReader, DecodesToArgb)
{
    for (const Case& c : decodingCases())
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> got;
        ASSERT_NO_THROW(got = readArgb(c.file, c.kind));
        // Large cases compare the size and then equality as a bool, so a failure does not print
        // 12000 pixels.
        if (got.size() > 16)
        {
            ASSERT_EQ(c.pixels.size(), got.size());
            EXPECT_TRUE(c.pixels == got);
        }
        else
        {
            EXPECT_EQ(c.pixels, got);
        }
    }
}

TEST(BmpTgaReader, StoredFormatIsCopiedRowByRow)
{
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.rows = {pattern(9, 1), pattern(9, 50)};
    NamedStream in(bmp(s));
    img::ImageReader reader(&in, io::FILEFORMAT_BMP);
    ASSERT_EQ(SurfaceFormat::SURFACE_R8G8B8, reader.format().type());
    EXPECT_EQ(1, reader.mipLevels());
    // The pitch of 10 against 9 bytes of pixels leaves one slack byte a row. The 0xCC fill shows
    // whether the reader writes into it.
    Bytes out(2 * 10, 0xCC); // pitch 10: one byte of slack per row
    reader.readSurface(out.data(), 10, 3, 2, SurfaceFormat::SURFACE_R8G8B8, nullptr, SurfaceFormat());
    // Even in the stored format the rows come out top row first, so the second stored row lands at
    // the start of the buffer.
    EXPECT_EQ(pattern(9, 50), Bytes(out.begin(), out.begin() + 9));
    EXPECT_EQ(pattern(9, 1), Bytes(out.begin() + 10, out.begin() + 19));
    EXPECT_EQ(0xCC, out[9]);
}

TEST(BmpTgaReader, RefusesBadFilesNamingTheStream)
{
    struct Refusal
    {
        const char* what;
        io::FileFormat kind;
        Bytes file;
        std::string message;
    };
    std::vector<Refusal> cases;
    const std::string n = "tex/image.bin";

    BmpSpec good;
    good.width = 3;
    good.rows = {pattern(9, 0)};
    {
        Bytes f = bmp(good);
        // The file must start with "BM"; overwriting the first byte breaks the identifier.
        f[0] = 'X';
        cases.push_back({"no BM", io::FILEFORMAT_BMP, f, "BMP " + n + " header corrupted, id invalid"});
    }
    {
        Bytes f = bmp(good);
        // Offset 14 is the header-size field right after BMP's 14-byte file header. The second
        // case shows that a size of 20 gets past the size check and is refused at the compression
        // check instead.
        set32(f, 14, 65);
        cases.push_back({"header size", io::FILEFORMAT_BMP, f, "BMP " + n + " header corrupted, header wrong size"});
        set32(f, 14, 20);
        cases.push_back(
            {"header size 20", io::FILEFORMAT_BMP, f, "BMP " + n + " header corrupted, invalid compression (0)"});
    }
    {
        BmpSpec s = good;
        s.bitsPerPixel = 8;
        s.colorsUsed = 300;
        cases.push_back({"300 colours", io::FILEFORMAT_BMP, bmp(s),
                         "BMP " + n + " header corrupted, invalid no of used colors (300)"});
        s = good;
        s.bitsPerPixel = 12;
        cases.push_back(
            {"12 bits", io::FILEFORMAT_BMP, bmp(s), "BMP " + n + " header corrupted, invalid bits per pixel (12)"});
        s = good;
        s.planes = 2;
        cases.push_back({"2 planes", io::FILEFORMAT_BMP, bmp(s), "BMP " + n + " header corrupted, invalid planes (2)"});
        s = good;
        s.compression = 1;
        cases.push_back(
            {"RLE8", io::FILEFORMAT_BMP, bmp(s), "BMP " + n + " header corrupted, invalid compression (1)"});
        s = good;
        s.heightField = -1;
        cases.push_back(
            {"negative height", io::FILEFORMAT_BMP, bmp(s), "BMP " + n + " header corrupted, invalid height (-1)"});
        s = good;
        // 14 + 40 header bytes with no palette put the pixels at 54, so a delta of -4 gives the
        // offset of 50 named in the message.
        s.offsetDelta = -4;
        cases.push_back({"pixel offset inside the header", io::FILEFORMAT_BMP, bmp(s),
                         "BMP " + n + " header corrupted, invalid data offset (50)"});
    }
    {
        Bytes f = bmp(good);
        f.resize(f.size() - 1);
        // Dropping the last byte cuts the only row, which is 9 bytes padded to 12, so the 12-byte
        // row read fails.
        cases.push_back({"cut row", io::FILEFORMAT_BMP, f, "Failed to read 12 bytes from " + n});
        f.resize(20);
        cases.push_back({"cut header", io::FILEFORMAT_BMP, f, "Failed to read 36 bytes from " + n});
    }

    TgaSpec t;
    t.width = 2;
    t.pixels = pattern(6, 0);
    {
        TgaSpec s = t;
        s.colorMapType = 2;
        // Several different header faults give this same message, so these cases tell the paths
        // apart only by the field each one changes.
        cases.push_back({"colour-map type 2", io::FILEFORMAT_TGA, tga(s), "Invalid bits per pixel in " + n});
        s = t;
        s.bitsPerPixel = 12;
        cases.push_back({"12 bits", io::FILEFORMAT_TGA, tga(s), "Invalid bits per pixel in " + n});
        s = t;
        s.descriptor = 0x40;
        cases.push_back({"interleaved", io::FILEFORMAT_TGA, tga(s), "Invalid bits per pixel in " + n});
        s = t;
        s.bitsPerPixel = 40;
        cases.push_back({"no format of 40 bits", io::FILEFORMAT_TGA, tga(s), "Invalid bits per pixel in " + n});
        s = t;
        s.imageType = 10;
        s.bitsPerPixel = 0;
        cases.push_back(
            {"packed without depth", io::FILEFORMAT_TGA, tga(s), "RLE Targa (" + n + ") not supported with 4-bit images"});
        s = t;
        s.colorMapType = 1;
        s.colorMapLength = 257;
        s.colorMapEntryBits = 24;
        cases.push_back({"257 map entries", io::FILEFORMAT_TGA, tga(s), "Invalid color map length in " + n});
        // The next cases keep building on `s` rather than resetting it. Each changes one field of
        // the colour map and restores the one changed before.
        s.colorMapLength = 2;
        s.colorMapFirst = 1;
        cases.push_back({"map not from 0", io::FILEFORMAT_TGA, tga(s), "Invalid color map length in " + n});
        s.colorMapFirst = 0;
        s.colorMapEntryBits = 40;
        cases.push_back({"40-bit map entries", io::FILEFORMAT_TGA, tga(s), "Invalid color map entry size in " + n});
        s = t;
        s.colorMapType = 1;
        cases.push_back({"map type without map", io::FILEFORMAT_TGA, tga(s), "Invalid color map type in " + n});
        s = t;
        s.pixels.resize(5);
        // The 2×1 image needs 6 pixel bytes, and the message shows they are requested in a single
        // read.
        cases.push_back({"cut pixels", io::FILEFORMAT_TGA, tga(s), "Failed to read 6 bytes from " + n});
        s = t;
        s.imageType = 10;
        s.pixels = {0x81};
        // The run header 0x81 is followed by no colour, so reading its one 24-bit pixel (3 bytes)
        // fails.
        cases.push_back({"cut run packet", io::FILEFORMAT_TGA, tga(s), "Failed to read 3 bytes from " + n});
    }
    // A valid BMP is refused when it is read as GIF, which this reader does not handle.
    cases.push_back({"no image kind", io::FILEFORMAT_GIF, bmp(good),
                     "Unsupported image file format while reading " + n});

    for (const Refusal& c : cases)
        EXPECT_EQ(c.message, failure(c.file, c.kind)) << c.what;
}

} // namespace

namespace
{

TEST(ImageReaderDeathTest, WrongSizeAndReadingPastTheEndAreProgrammingErrors)
{
    BmpSpec s;
    s.width = 1;
    s.rows = {{1, 2, 3}};
    const Bytes file = bmp(s);
    // The file is 1 pixel wide, so asking for a 2-wide surface trips the width assertion.
    EXPECT_DEATH(
        {
            NamedStream in(file);
            img::ImageReader reader(&in, io::FILEFORMAT_BMP);
            uint32_t px[4];
            reader.readSurface(px, 8, 2, 1, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
        },
        "w == surfaceWidth\\(\\)");
    // The file holds one surface, so a second `readSurface` goes past it and trips the
    // surface-count assertion.
    EXPECT_DEATH(
        {
            NamedStream in(file);
            img::ImageReader reader(&in, io::FILEFORMAT_BMP);
            uint32_t px[1];
            reader.readSurface(px, 4, 1, 1, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
            reader.readSurface(px, 4, 1, 1, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
        },
        "m_surfaceIndex < m_surfaces");
}

} // namespace
