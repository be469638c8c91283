// Palettes keep A8R8G8B8 entries in system memory and convert colours on
// the way in and out.
#include <gr/ogles/EGL_Palette.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using gr::EGL_Palette;
using gr::SurfaceFormat;

namespace
{

// Tests a palette that stores A8R8G8B8 entries. setEntries converts the caller's colours in from a
// first entry, and getEntries converts a run back out to a given format. A run that passes the
// last entry is clipped, and a first entry outside the palette or a P8 colour format aborts
// through an assertion. ARGB is the stored format, so runs in it come back bit for bit.
const SurfaceFormat ARGB(SurfaceFormat::SURFACE_A8R8G8B8);

// Entry i is 0x80000000 | i * 0x010203, so neighbouring entries differ in every channel; entry 10,
// for example, is 0x800A141E.
std::vector<uint32_t> ramp(int n)
{
    std::vector<uint32_t> colours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colours[static_cast<size_t>(i)] = 0x80000000u | static_cast<uint32_t>(i) * 0x010203u;
    return colours;
}

TEST(EGL_PaletteTest, KeepsColoursAndReadsARunFromAnyEntry)
{
    EGL_Palette pal(256);
    EXPECT_EQ(256, pal.entries());
    EXPECT_EQ(gr::ContextObject::CLASSID_PALETTE, pal.classId());
    EXPECT_EQ(ARGB, pal.format());
    const std::vector<uint32_t> colours = ramp(256);
    pal.setEntries(0, colours.data(), ARGB, 256);

    // The fifth word is a sentinel that must survive, which proves that a run of four writes
    // exactly four entries.
    uint32_t out[5] = {0, 0, 0, 0, 0xDEADBEEF};
    pal.getEntries(10, out, ARGB, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[static_cast<size_t>(10 + i)], out[i]) << i;
    EXPECT_EQ(0xDEADBEEFu, out[4]);
}

TEST(EGL_PaletteTest, ConvertsFromAndToTheCallersFormat)
{
    EGL_Palette pal(16);
    const uint16_t rgb565[3] = {0xF800, 0x07E0, 0x001F};
    // Entries 5 to 7 get pure red, green and blue in 5-6-5; that format carries no alpha, and the
    // entries read back as opaque.
    pal.setEntries(5, rgb565, SurfaceFormat::SURFACE_R5G6B5, 3);
    uint32_t argb[3] = {};
    pal.getEntries(5, argb, ARGB, 3);
    // Channels widen by shifting, as the pixel conversion does.
    EXPECT_EQ(0xFFF80000u, argb[0]);
    // Green's six bits, 0x3F, shift left by two to 0xFC, while red and blue shift five bits left
    // by three to 0xF8.
    EXPECT_EQ(0xFF00FC00u, argb[1]);
    EXPECT_EQ(0xFF0000F8u, argb[2]);

    uint16_t back[3] = {};
    // Narrowing drops the low bits again, so the 5-6-5 values come back exactly.
    pal.getEntries(5, back, SurfaceFormat::SURFACE_R5G6B5, 3);
    EXPECT_EQ(0xF800, back[0]);
    EXPECT_EQ(0x07E0, back[1]);
    EXPECT_EQ(0x001F, back[2]);
}

TEST(EGL_PaletteTest, ARunPastTheLastEntryIsCutShort)
{
    EGL_Palette pal(16);
    const std::vector<uint32_t> colours = ramp(16);
    pal.setEntries(0, colours.data(), ARGB, 16);
    const uint32_t over[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    pal.setEntries(12, over, ARGB, 8); // entries 12 to 15 only

    // Every word starts as a sentinel, so words the clipped read leaves alone stay visible.
    uint32_t out[8];
    for (uint32_t& v : out)
        v = 0xCCCCCCCC;
    pal.getEntries(10, out, ARGB, 8); // entries 10 to 15 only
    EXPECT_EQ(colours[10], out[0]);
    EXPECT_EQ(colours[11], out[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(over[i], out[2 + i]) << i;
    // Reading from entry 10 clips at 16 - 10 = 6 entries, so the last two words keep the sentinel.
    EXPECT_EQ(0xCCCCCCCCu, out[6]);
    EXPECT_EQ(0xCCCCCCCCu, out[7]);
}

TEST(EGL_PaletteTest, AFirstEntryOutsideThePaletteIsAProgrammingError)
{
    EGL_Palette pal(256);
    uint32_t c[1] = {0};
    // The parentheses are escaped because EXPECT_DEATH matches the message as a regular
    // expression.
    EXPECT_DEATH(pal.setEntries(256, c, ARGB, 1), "first >= 0 && first < entries\\(\\)");
    EXPECT_DEATH(pal.getEntries(-1, c, ARGB, 1), "first >= 0 && first < entries\\(\\)");
    // P8 is refused as the caller's colour format even when the first entry is valid.
    EXPECT_DEATH(pal.setEntries(0, c, SurfaceFormat::SURFACE_P8, 1), "SURFACE_P8");
}

} // namespace
