/*
 * Tests for SurfaceFormat: the per-type descriptor table, memory sizes of images, conversion of
 * pixel runs between formats (including paletted sources and destinations), decoding of DXT1/3/5
 * and ETC1 blocks, and the assertions on misuse. convert() drives the run form of copyPixels:
 * destination, destination palette format and data, source, source palette format and data, and a
 * pixel count. decode() drives the rectangle form, which adds a pitch on each side plus width and
 * height, and always decodes to A8R8G8B8. Expected bytes are written in memory order, so an
 * A8R8G8B8 pixel appears as B, G, R, A, and the death tests match assertion text.
 */
#include <gr/SurfaceFormat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using gr::SurfaceFormat;
typedef SurfaceFormat::SurfaceFormatType Type;
typedef std::vector<uint8_t> Bytes;

namespace
{

// ---------------------------------------------------------------------------
// Descriptor table

TEST(SurfaceFormat, DescriptorsOfSomeTypes)
{
    const SurfaceFormat rgb565(SurfaceFormat::SURFACE_R5G6B5);
    EXPECT_EQ(16, rgb565.bitsPerPixel());
    EXPECT_FALSE(rgb565.hasAlpha());
    EXPECT_FALSE(rgb565.compressed());
    EXPECT_STREQ("R5G6B5", rgb565.toString());

    // A default-constructed format is SURFACE_UNKNOWN and reports 0 bits per pixel.
    EXPECT_EQ(SurfaceFormat::SURFACE_UNKNOWN, SurfaceFormat().type());
    EXPECT_EQ(0, SurfaceFormat().bitsPerPixel());

    struct Case
    {
        Type type;
        const char* name;
        int bits;
        bool alpha;
    };
    // DXT types report 0 bits per pixel, while PVRTC and ETC1 report their nominal rate of 2 or 4.
    const Case cases[] = {
        {SurfaceFormat::SURFACE_A8R8G8B8, "A8R8G8B8", 32, true},
        {SurfaceFormat::SURFACE_X8R8G8B8, "X8R8G8B8", 32, false},
        {SurfaceFormat::SURFACE_R6G6B6, "R6G6B6", 32, false},
        {SurfaceFormat::SURFACE_P4, "P4", 4, false},
        {SurfaceFormat::SURFACE_A8, "A8", 8, true},
        {SurfaceFormat::SURFACE_R5G5B5A1, "R5G5B5A1", 16, true},
        {SurfaceFormat::SURFACE_DXT1, "DXT1", 0, true},
        {SurfaceFormat::SURFACE_DXT5, "DXT5", 0, true},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, "RGB_PVRTC_GL_2BPP", 2, false},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, "RGBA_PVRTC_GL_2BPP", 2, true},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, "RGBA_PVRTC_GL_4BPP", 4, true},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, "ETC1_RGB_4BPP", 4, false},
        {SurfaceFormat::SURFACE_A16B16G16R16F, "A16B16G16R16F", 64, false},
        {SurfaceFormat::SURFACE_A32B32G32R32F, "A32B32G32R32F", 128, false},
        {SurfaceFormat::SURFACE_D24S8, "D24S8", 32, false},
    };
    for (const Case& c : cases)
    {
        const SurfaceFormat f(c.type);
        EXPECT_STREQ(c.name, f.toString());
        EXPECT_EQ(c.bits, f.bitsPerPixel()) << c.name;
        EXPECT_EQ(c.alpha, f.hasAlpha()) << c.name;
    }

    // Every row sits at its own index; exactly 26..33 are compressed.
    for (int t = 0; t < SurfaceFormat::SURFACE_LAST; ++t)
    {
        // Constructing each type runs the descriptor-row check that OutOfRangeTypeAsserts
        // provokes, so a misordered table row fails here.
        const SurfaceFormat f(static_cast<Type>(t));
        EXPECT_EQ(t >= 26 && t <= 33, f.compressed()) << f.toString();
    }
}

TEST(SurfaceFormat, MemoryUsage)
{
    struct Case
    {
        Type type;
        int w, h, bytes;
    };
    // Block formats round partial blocks up. DXT1 at 5 × 5 is 2 × 2 blocks of 8 bytes = 32; DXT5
    // uses 16-byte blocks = 64. ETC1 at 2 × 8 is 1 × 2 blocks = 16. R8G8B8 at 5 × 5 is 25 × 3 =
    // 75. P4 at 5 × 5 is 25 × 4 bits = 12.5 bytes, reported as 12.
    const Case cases[] = {
        {SurfaceFormat::SURFACE_DXT1, 5, 5, 32},
        {SurfaceFormat::SURFACE_DXT5, 5, 5, 64},
        {SurfaceFormat::SURFACE_DXT3, 4, 4, 16},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 5, 5, 32},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 5, 5, 32},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 32, 16, 256},
        {SurfaceFormat::SURFACE_R8G8B8, 5, 5, 75},
        {SurfaceFormat::SURFACE_P4, 5, 5, 12},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 1, 1, 8},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 2, 8, 16},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 8, 8, 32},
        // Partial blocks count in full: 2 x 1 and 2 x 2 blocks.
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 6, 4, 16},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 6, 6, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, SurfaceFormat(c.type).getMemoryUsage(c.w, c.h))
            << SurfaceFormat(c.type).toString() << " " << c.w << "x" << c.h;
}

// ---------------------------------------------------------------------------
// Run conversion

Bytes convert(Type dst, Type src, const Bytes& srcBytes, int count, size_t dstSize)
{
    // Prefilled with 0xAA so that any byte the conversion fails to write stands out in the
    // comparison.
    Bytes out(dstSize, 0xAA);
    // Neither side is paletted, so both palette formats are default and both palette pointers are
    // null.
    SurfaceFormat(dst).copyPixels(out.data(), SurfaceFormat(), nullptr, SurfaceFormat(src), srcBytes.data(),
                                  SurfaceFormat(), nullptr, count);
    return out;
}

TEST(SurfaceFormat, RunConversionTable)
{
    struct Case
    {
        const char* what;
        Type src;
        Bytes srcBytes;
        Type dst;
        Bytes expected;
    };
    // 0x80FF4020 as A8R8G8B8, stored little-endian.
    const Bytes argb = {0x20, 0x40, 0xFF, 0x80};
    // 0x80FF4020 has A 0x80, R 0xFF, G 0x40 and B 0x20. For R5G6B5 the channels are truncated to
    // 31, 16 and 4: (31 << 11) | (16 << 5) | 4 = 0xFA04, stored 04 FA. For A4R4G4B4, the nibbles
    // 8, F, 4, 2 give 0x8F42. For the floats case, 0.5 × 255 = 127.5 becomes 0x7F and NaN becomes
    // 0.
    const Case cases[] = {
        {"to R5G6B5", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_R5G6B5, {0x04, 0xFA}},
        {"to A8B8G8R8", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_A8B8G8R8, {0xFF, 0x40, 0x20, 0x80}},
        {"to A4R4G4B4", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_A4R4G4B4, {0x42, 0x8F}},
        {"to R4G4B4A4", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_R4G4B4A4, {0x28, 0xF4}},
        {"to R8G8B8", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_R8G8B8, {0x20, 0x40, 0xFF}},
        {"to L8: blue wins", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_L8, {0x20}},
        {"to A8L8: blue wins", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_A8L8, {0x20, 0x80}},
        {"to R16F", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_R16F, {0x00, 0x3C}},
        {"to A16B16G16R16F", SurfaceFormat::SURFACE_A8R8G8B8, argb, SurfaceFormat::SURFACE_A16B16G16R16F,
         {0x00, 0x3C, 0x04, 0x34, 0x04, 0x30, 0x04, 0x38}},
        {"missing alpha is opaque", SurfaceFormat::SURFACE_R8G8B8, {0x10, 0x20, 0x30}, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x10, 0x20, 0x30, 0xFF}},
        {"no bit replication", SurfaceFormat::SURFACE_R5G6B5, {0xFF, 0xFF}, SurfaceFormat::SURFACE_A8R8G8B8,
         {0xF8, 0xFC, 0xF8, 0xFF}},
        {"missing colours keep their bits", SurfaceFormat::SURFACE_A8, {0x40}, SurfaceFormat::SURFACE_A8R8G8B8,
         {0xFF, 0xFF, 0xFF, 0x40}},
        {"halves clamp: 65504, infinity, 0, 0.5", SurfaceFormat::SURFACE_A16B16G16R16F,
         {0xFF, 0x7B, 0x00, 0x7C, 0x00, 0x00, 0x00, 0x38}, SurfaceFormat::SURFACE_A8R8G8B8, {0x00, 0xFF, 0xFF, 0x7F}},
        {"half NaN and negative read as 0, missing alpha 1", SurfaceFormat::SURFACE_G16R16F,
         {0x00, 0x7E, 0x00, 0xBC}, SurfaceFormat::SURFACE_A8R8G8B8, {0x00, 0x00, 0x00, 0xFF}},
        {"floats clamp and truncate", SurfaceFormat::SURFACE_A32B32G32R32F,
         {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xC0, 0x7F},
         SurfaceFormat::SURFACE_A8R8G8B8, {0x7F, 0x00, 0xFF, 0x00}},
        {"missing alpha becomes 1.0 in floats", SurfaceFormat::SURFACE_R8G8B8, {0x00, 0x00, 0xFF},
         SurfaceFormat::SURFACE_A32B32G32R32F,
         {0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, convert(c.dst, c.src, c.srcBytes, 1, c.expected.size())) << c.what;
}

TEST(SurfaceFormat, RunToSinglePrecisionFloats)
{
    const Bytes argb = {0x20, 0x40, 0xFF, 0x80};
    // Each 8-bit channel becomes byte / 255, stored R, G, B, A: 0x40 / 255 = 0.2509804.
    const Bytes out = convert(SurfaceFormat::SURFACE_A32B32G32R32F, SurfaceFormat::SURFACE_A8R8G8B8, argb, 1, 16);
    float f[4];
    std::memcpy(f, out.data(), 16);
    EXPECT_FLOAT_EQ(1.0f, f[0]);
    EXPECT_FLOAT_EQ(0.2509804f, f[1]);
    EXPECT_FLOAT_EQ(0.1254902f, f[2]);
    EXPECT_FLOAT_EQ(0.5019608f, f[3]);
}

TEST(SurfaceFormat, RunOfSeveralPixelsAndEqualFormats)
{
    // The three pixels are 0xF800, 0x07E0 and 0x001F, stored low byte first.
    const Bytes src = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}; // red, green, blue in R5G6B5
    EXPECT_EQ((Bytes{0x00, 0x00, 0xF8, 0xFF, 0x00, 0xFC, 0x00, 0xFF, 0xF8, 0x00, 0x00, 0xFF}),
              convert(SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R5G6B5, src, 3, 12));

    // When source and destination formats are equal, the bytes come through unchanged.
    EXPECT_EQ(src, convert(SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_R5G6B5, src, 3, 6));

    // An odd run of P4 keeps the last pixel and the byte's other nibble.
    Bytes dst = {0x00, 0x00, 0x0C};
    SurfaceFormat(SurfaceFormat::SURFACE_P4).copyPixels(dst.data(), SurfaceFormat(), nullptr,
                                                        SurfaceFormat(SurfaceFormat::SURFACE_P4),
                                                        Bytes{0x12, 0x34, 0x56}.data(), SurfaceFormat(), nullptr, 5);
    EXPECT_EQ((Bytes{0x12, 0x34, 0x5C}), dst);
}

TEST(SurfaceFormat, PaletteSourcesAndNibbleOrder)
{
    // P4 source, high nibble first, through an A8R8G8B8 palette whose entry i has blue i.
    Bytes pal(16 * 4);
    for (int i = 0; i < 16; ++i)
    {
        pal[4 * i] = static_cast<uint8_t>(i);
        pal[4 * i + 3] = 0xFF;
    }
    Bytes out(12, 0);
    SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8)
        .copyPixels(out.data(), SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_P4),
                    Bytes{0x12, 0x30}.data(), SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), pal.data(), 3);
    EXPECT_EQ((Bytes{0, 0, 1, 0xFF, 0, 0, 2, 0xFF, 0, 0, 3, 0xFF}), out);

    // P8 source through a palette stored as R8G8B8.
    Bytes pal8(256 * 3, 0);
    // Entry 2 of the R8G8B8 palette is stored as B 0x10, G 0x20, R 0x30, so the A8B8G8R8 output
    // bytes are 30 20 10 FF, and alpha is filled as opaque.
    pal8[6] = 0x10;
    pal8[7] = 0x20;
    pal8[8] = 0x30;
    Bytes out8(4, 0);
    SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8)
        .copyPixels(out8.data(), SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_P8),
                    Bytes{2}.data(), SurfaceFormat(SurfaceFormat::SURFACE_R8G8B8), pal8.data(), 1);
    EXPECT_EQ((Bytes{0x30, 0x20, 0x10, 0xFF}), out8);
}

TEST(SurfaceFormat, LongPaletteRunsMatchPixelByPixelConversion)
{
    // Runs at least as long as the palette take a lookup-table path; the
    // result must be what converting each pixel alone gives.
    Bytes pal(256 * 2);
    for (size_t i = 0; i < pal.size(); ++i)
        pal[i] = static_cast<uint8_t>(i * 37 + 11);
    Bytes indices(600);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i * 101 + 7);

    for (Type src : {SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_P4})
    {
        const SurfaceFormat srcFmt(src);
        const SurfaceFormat palFmt(SurfaceFormat::SURFACE_A4R4G4B4);
        const SurfaceFormat dstFmt(SurfaceFormat::SURFACE_R8G8B8);
        // 500 pixels is more than the 256 palette entries, so this run takes the lookup-table
        // path.
        const int count = 500;
        Bytes whole(count * 3, 0);
        dstFmt.copyPixels(whole.data(), SurfaceFormat(), nullptr, srcFmt, indices.data(), palFmt, pal.data(), count);
        Bytes single(count * 3, 0);
        for (int i = 0; i < count; ++i)
        {
            // Unpacks P4 high nibble first, as the converter does, and converts each pixel as a
            // one-pixel P8 run.
            const uint8_t ix = src == SurfaceFormat::SURFACE_P8 ? indices[i] : (indices[i / 2] >> (i % 2 ? 0 : 4)) & 15;
            dstFmt.copyPixels(&single[3 * i], SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_P8), &ix,
                              palFmt, pal.data(), 1);
        }
        EXPECT_EQ(single, whole) << srcFmt.toString();
    }
}

TEST(SurfaceFormat, PaletteDestinationsTakeTheNearestEntry)
{
    // P4 destination: entry i is blue 17 * i; the low nibble takes the first pixel.
    Bytes pal(16 * 4);
    for (int i = 0; i < 16; ++i)
    {
        pal[4 * i] = static_cast<uint8_t>(17 * i);
        pal[4 * i + 3] = 0xFF;
    }
    const Bytes src = {0x11, 0, 0, 0xFF, 0x23, 0, 0, 0xFF, 0x31, 0, 0, 0xFF}; // blues 17, 35 (near 34), 49 (near 51)
    Bytes dst = {0xAA, 0xAA};
    SurfaceFormat(SurfaceFormat::SURFACE_P4)
        .copyPixels(dst.data(), SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), pal.data(),
                    SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), src.data(), SurfaceFormat(), nullptr, 3);
    // Blues 17, 35 and 49 map to entries 1, 2 and 3. The destination packs low nibble first,
    // unlike P4 sources: byte 0 is 0x21, and byte 1 keeps its high nibble A around the 3.
    EXPECT_EQ((Bytes{0x21, 0xA3}), dst);

    // P8 destination with two equally near entries (5 and 9): the first wins.
    Bytes pal8(256 * 4, 0);
    for (int i : {5, 9})
    {
        pal8[4 * i + 0] = 0x80;
        pal8[4 * i + 1] = 0x80;
        pal8[4 * i + 2] = 0x80;
        pal8[4 * i + 3] = 0xFF;
    }
    pal8[4 * 7 + 3] = 0xFF; // opaque black: farther away
    Bytes out = {0};
    SurfaceFormat(SurfaceFormat::SURFACE_P8)
        .copyPixels(out.data(), SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), pal8.data(),
                    SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), Bytes{0x7F, 0x7F, 0x7F, 0xFF}.data(),
                    SurfaceFormat(), nullptr, 1);
    // Entries 5 and 9 are each 1 away per colour channel from 0x7F grey; all other entries differ
    // in alpha or colour by more.
    EXPECT_EQ(5, out[0]);
}

// ---------------------------------------------------------------------------
// Block decoding

std::vector<uint32_t> decode(Type fmt, const Bytes& data, int w, int h, int pitch)
{
    // Prefilled so undecoded pixels show as 0xDEADBEEF. Reading A8R8G8B8 as uint32_t yields
    // 0xAARRGGBB on a little-endian host, which the expectations assume.
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xDEADBEEF);
    SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8)
        .copyPixels(out.data(), w * 4, SurfaceFormat(), nullptr, SurfaceFormat(fmt), data.data(), pitch,
                    SurfaceFormat(), nullptr, w, h);
    return out;
}

std::vector<uint32_t> row(const std::vector<uint32_t>& img, int w, int y)
{
    return std::vector<uint32_t>(img.begin() + w * y, img.begin() + w * (y + 1));
}

typedef std::vector<uint32_t> Pixels;

TEST(SurfaceFormatBlocks, Dxt1FourColourMode)
{
    // c0 red (0xF800) > c1 blue (0x001F); row 0 indices 0,1,2,3, row 1 3,2,1,0.
    const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0xE4, 0xE4};
    const Pixels img = decode(SurfaceFormat::SURFACE_DXT1, block, 4, 2, 8);
    // Index byte 0xE4 holds 2-bit indices low bits first: 0, 1, 2, 3. Index 2 is (2·c0 + c1) / 3,
    // giving red 170 (0xAA) and blue 85 (0x55); index 3 weights c1 twice.
    EXPECT_EQ((Pixels{0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}), row(img, 4, 0));
    EXPECT_EQ((Pixels{0xFF5500AA, 0xFFAA0055, 0xFF0000FF, 0xFFFF0000}), row(img, 4, 1));
}

TEST(SurfaceFormatBlocks, Dxt1ThreeColourModeHasTransparentBlack)
{
    // c0 blue (0x001F) <= c1 red (0xF800): index 2 is the mean, index 3 transparent black.
    const Bytes block = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    const Pixels img = decode(SurfaceFormat::SURFACE_DXT1, block, 4, 1, 8);
    // The mean of red 255 and blue 255 per channel is 127 (0x7F), truncated. Index 3 is fully
    // transparent black.
    EXPECT_EQ((Pixels{0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000}), img);
}

TEST(SurfaceFormatBlocks, Dxt1BlocksFollowThePitch)
{
    // 8 x 8 image, four uniform blocks of different colours, block rows 16 bytes apart.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes data;
    for (uint16_t c : colours)
    {
        // c0 equals c1 and all indices are 0, so every pixel is c0. Each block row has two 8-byte
        // blocks, hence the pitch of 16.
        const Bytes b = {uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0};
        data.insert(data.end(), b.begin(), b.end());
    }
    const Pixels img = decode(SurfaceFormat::SURFACE_DXT1, data, 8, 8, 16);
    EXPECT_EQ(0xFFFF0000u, img[0 * 8 + 3]);
    EXPECT_EQ(0xFF00FF00u, img[3 * 8 + 4]);
    EXPECT_EQ(0xFF0000FFu, img[4 * 8 + 0]);
    EXPECT_EQ(0xFFFFFFFFu, img[7 * 8 + 7]);
}

TEST(SurfaceFormatBlocks, Dxt3ExplicitAlpha)
{
    // Alpha rows: 0x0000-nibbles 0,5,10,15 and 4,3,2,1. Colour c0 green 32 (129), c1 black.
    const Bytes block = {0x50, 0xFA, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x04, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    const Pixels img = decode(SurfaceFormat::SURFACE_DXT3, block, 4, 2, 16);
    // The alpha nibbles are read low first and scaled by 17: 5 gives 0x55. Green 32 of 63 expands
    // to 129 (0x81), i.e. 32 × 255 / 63 truncated, unlike the plain R5G6B5 run conversion, which
    // shifts. Indices 2 and 3 give 86 (0x56) and 43 (0x2B).
    EXPECT_EQ((Pixels{0x00008100, 0x55000000, 0xAA005600, 0xFF002B00}), row(img, 4, 0));
    EXPECT_EQ((Pixels{0x44008100, 0x33000000, 0x22005600, 0x11002B00}), row(img, 4, 1));

    // With c0 <= c1 index 3 is black; alpha still comes from the alpha block.
    const Bytes swapped = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x04, 0xC0, 0, 0, 0};
    // Here c0 = 0 and c1 = 0x0400; index byte 0xC0 gives pixel 3 index 3, which is black, and the
    // alpha nibble F makes it opaque.
    EXPECT_EQ(0xFF000000u, decode(SurfaceFormat::SURFACE_DXT3, swapped, 4, 1, 16)[3]);
}

TEST(SurfaceFormatBlocks, Dxt5InterpolatedAlphaBothModes)
{
    // Alpha indices: pixels 0-7 take 0..7, pixels 8-15 take 7..0; colour white.
    auto block = [](uint8_t a0, uint8_t a1) {
        return Bytes{a0, a1, 0x88, 0xC6, 0xFA, 0x77, 0x39, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    };
    auto alphas = [](const Pixels& img) {
        std::vector<int> a;
        for (uint32_t p : img)
            a.push_back(static_cast<int>(p >> 24));
        return a;
    };
    // With a0 > a1 there are eight levels: index 2 = (6·200 + 60) / 7 = 180, continuing in steps
    // of 20.
    const Pixels eight = decode(SurfaceFormat::SURFACE_DXT5, block(200, 60), 4, 4, 16);
    EXPECT_EQ((std::vector<int>{200, 60, 180, 160, 140, 120, 100, 80, 80, 100, 120, 140, 160, 180, 60, 200}),
              alphas(eight));
    EXPECT_EQ(0x00FFFFFFu, eight[0] & 0x00FFFFFF);

    // With a0 <= a1 there are six levels: index 2 = (4·60 + 200) / 5 = 88, steps of 28, and then
    // indices 6 and 7 give 0 and 255.
    const Pixels six = decode(SurfaceFormat::SURFACE_DXT5, block(60, 200), 4, 4, 16);
    EXPECT_EQ((std::vector<int>{60, 200, 88, 116, 144, 172, 0, 255, 255, 0, 172, 144, 116, 88, 200, 60}),
              alphas(six));
}

// ETC1 blocks are big-endian 64-bit words; pixel (x, y) has index bit x * 4 + y.

TEST(SurfaceFormatBlocks, Etc1IndividualMode)
{
    // Base colours (0x88,0x44,0x00) and (0x22,0xCC,0xFF); tables 2 (9,29) and 5 (24,80).
    // (1,0) takes +b, (2,0) -a, (3,0) -b; everything else +a.
    const Bytes block = {0x82, 0x4C, 0x0F, 0x54, 0x11, 0x00, 0x10, 0x10};
    // The ETC1 cases pass pitch 0. Pixel (0,0) is 0x88, 0x44, 0x00 plus 9 = 91 4D 09. Pixel (3,0)
    // is 0x22 - 80, which clamps to 0, then 0xCC - 80 = 0x7C and 0xFF - 80 = 0xAF.
    const Pixels img = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, block, 4, 4, 0);
    EXPECT_EQ((Pixels{0xFF914D09, 0xFFA5611D, 0xFF0AB4E7, 0xFF007CAF}), row(img, 4, 0));
    EXPECT_EQ((Pixels{0xFF914D09, 0xFF914D09, 0xFF3AE4FF, 0xFF3AE4FF}), row(img, 4, 3));

    // The flip bit stacks the sub-blocks: rows 0-1 use the first colour, 2-3 the second.
    Bytes flipped = block;
    flipped[3] |= 1;
    const Pixels f = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, flipped, 4, 4, 0);
    // Column 2 now takes the first colour with -9, which clamps blue 0 - 9 to 0.
    EXPECT_EQ((Pixels{0xFF914D09, 0xFFA5611D, 0xFF7F3B00, 0xFF6B2700}), row(f, 4, 0));
    EXPECT_EQ((Pixels{0xFF3AE4FF, 0xFF3AE4FF, 0xFF3AE4FF, 0xFF3AE4FF}), row(f, 4, 2));
}

TEST(SurfaceFormatBlocks, Etc1DifferentialMode)
{
    // Base (20,10,31) -> (165,82,255); delta (-3,+3,0) -> (17,13,31) -> (140,107,255).
    // Tables 0 (2,8) and 7 (47,183); pixel (3,3) takes -b.
    const Bytes block = {0xA5, 0x53, 0xF8, 0x1E, 0x80, 0x00, 0x80, 0x00};
    const Pixels img = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, block, 4, 4, 0);
    // 5-bit channels expand by repeating their top bits: 20 becomes (20 << 3) | (20 >> 2) = 165.
    // Then +2 gives A7 54 and 255 + 2 clamps to FF. The second colour, 140, 107, 255, plus 47
    // gives BB 9A FF.
    EXPECT_EQ((Pixels{0xFFA754FF, 0xFFA754FF, 0xFFBB9AFF, 0xFFBB9AFF}), row(img, 4, 0));
    EXPECT_EQ(0xFF000048u, img[15]);

    Bytes flipped = block;
    flipped[3] |= 1;
    const Pixels f = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, flipped, 4, 4, 0);
    EXPECT_EQ((Pixels{0xFFA754FF, 0xFFA754FF, 0xFFA754FF, 0xFFA754FF}), row(f, 4, 1));
    EXPECT_EQ((Pixels{0xFFBB9AFF, 0xFFBB9AFF, 0xFFBB9AFF, 0xFF000048}), row(f, 4, 3));
}

/** A block of one flat grey: base nibble n in every channel, table 0, all +2. */
Bytes flatEtc1(int n)
{
    // Individual mode with both 4-bit colours equal to n. Byte 3 is 0, so table 0 with no flip,
    // and all-zero indices pick +2. A 4-bit n expands to 17·n.
    const uint8_t v = static_cast<uint8_t>(n * 0x11);
    return Bytes{v, v, v, 0, 0, 0, 0, 0};
}

uint32_t flatGrey(int n)
{
    const uint32_t g = n * 0x11 + 2;
    return 0xFF000000u | (g << 16) | (g << 8) | g;
}

TEST(SurfaceFormatBlocks, Etc1ImagesWhoseWidthIsNotAMultipleOfFour)
{
    // 2 x 8: one block per block row.
    Bytes narrow = flatEtc1(1);
    const Bytes second = flatEtc1(2);
    narrow.insert(narrow.end(), second.begin(), second.end());
    // With two columns each block row is one block, and the two blocks are read back to back.
    const Pixels a = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, narrow, 2, 8, 0);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ((Pixels(2, flatGrey(y < 4 ? 1 : 2))), row(a, 2, y)) << "row " << y;

    // 6 x 8: two blocks per block row, four different blocks.
    Bytes wide;
    for (int n = 1; n <= 4; ++n)
    {
        const Bytes b = flatEtc1(n);
        wide.insert(wide.end(), b.begin(), b.end());
    }
    // With a width of 6, each block row holds two blocks, and the pixels of columns 4-5 come from
    // the second one.
    const Pixels b = decode(SurfaceFormat::SURFACE_ETC1_RGB_4BPP, wide, 6, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(flatGrey(1 + (x / 4) + 2 * (y / 4)), b[y * 6 + x]) << x << "," << y;
}

TEST(SurfaceFormatBlocks, DecodedPixelsConvertToTheDestination)
{
    // 0x13 grey into R5G6B5 at a padded pitch.
    std::vector<uint16_t> out(2 * 3, 0xBEEF);
    SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5)
        .copyPixels(out.data(), 6, SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_ETC1_RGB_4BPP),
                    flatEtc1(1).data(), 0, SurfaceFormat(), nullptr, 2, 2);
    // Grey 19 becomes R5G6B5 (2 << 11) | (4 << 5) | 2 = 0x1082. A pitch of 6 bytes is three
    // uint16_t per row, so the third entry of each row stays 0xBEEF.
    EXPECT_EQ((std::vector<uint16_t>{0x1082, 0x1082, 0xBEEF, 0x1082, 0x1082, 0xBEEF}), out);
}

// ---------------------------------------------------------------------------
// Programming errors

TEST(SurfaceFormatDeathTest, OutOfRangeTypeAsserts)
{
    // Type values outside the descriptor table fail the row check in the constructor.
    EXPECT_DEATH(SurfaceFormat(static_cast<Type>(44)), "\\(SurfaceFormatType\\)FORMATDESC\\[type\\]\\[0\\] == type");
    EXPECT_DEATH(SurfaceFormat(static_cast<Type>(-1)), "\\(SurfaceFormatType\\)FORMATDESC\\[type\\]\\[0\\] == type");
}

TEST(SurfaceFormatDeathTest, PvrtcDecodingIsNotImplemented)
{
    const Bytes data(64, 0);
    EXPECT_DEATH(decode(SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, data, 8, 8, 0),
                 "false && \"Not implemented!\"");
}

TEST(SurfaceFormatDeathTest, MisusedFormatsAssert)
{
    const Bytes src(16, 0);
    Bytes dst(16, 0);
    const SurfaceFormat argb(SurfaceFormat::SURFACE_A8R8G8B8);
    // Run conversion cannot write into a compressed destination.
    EXPECT_DEATH(SurfaceFormat(SurfaceFormat::SURFACE_DXT1)
                     .copyPixels(dst.data(), SurfaceFormat(), nullptr, argb, src.data(), SurfaceFormat(), nullptr, 1),
                 "!compressed\\(\\)");
    // A palette whose own format is paletted is rejected.
    EXPECT_DEATH(argb.copyPixels(dst.data(), SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_P8),
                                 src.data(), SurfaceFormat(SurfaceFormat::SURFACE_P8), src.data(), 1),
                 "srcpalfmt.m_type != SURFACE_P4");
    // Decoding a compressed source into a destination with fewer than 8 bits per pixel aborts.
    EXPECT_DEATH(SurfaceFormat(SurfaceFormat::SURFACE_P4)
                     .copyPixels(dst.data(), 4, SurfaceFormat(), nullptr, SurfaceFormat(SurfaceFormat::SURFACE_DXT1),
                                 src.data(), 8, SurfaceFormat(), nullptr, 4, 4),
                 "bitsPerPixel\\(\\) >= 8 \\|\\| !srcfmt.compressed\\(\\)");
}

} // namespace
