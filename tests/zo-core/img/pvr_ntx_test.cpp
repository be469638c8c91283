/*
 * Feeds hand-built PVR and NTX files from the image_fixtures helpers through ImageReader. It
 * checks the reported format and mip count, the bytes each readSurface call delivers, and the
 * exact message of each refusal. Successive readSurface calls walk a file level by level and then
 * face by face, with surfaceWidth and surfaceHeight describing the next surface. ioFailure runs
 * the path from header to first surface and turns an IOException into its text, which the refusal
 * tables compare against.
 */
#include "image_fixtures.h"

#include <io/IOException.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{

// Stream name that appears in every expected error message.
const std::string kName = "tex/image.bin";

// Reads the first surface as tightly packed A8R8G8B8. Returns the IOException text, or an empty
// string when reading succeeds; other exceptions pass through uncaught.
std::string ioFailure(const Bytes& file, io::FileFormat kind)
{
    NamedStream in(file, kName.c_str());
    try
    {
        img::ImageReader reader(&in, kind);
        Bytes out(static_cast<size_t>(reader.surfaceWidth()) * reader.surfaceHeight() * 4);
        reader.readSurface(out.data(), reader.surfaceWidth() * 4, reader.surfaceWidth(), reader.surfaceHeight(),
                           SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    }
    catch (const io::IOException& e)
    {
        return e.getMessage().format().c_str();
    }
    return "";
}

// ---------------------------------------------------------------------------
// PVR

TEST(PvrReader, MipLevelsOfPvrtcAreCopiedUnchanged)
{
    // mipMapCount 8 on 256 x 128 gives 9 levels, ending at 1 x 1, since 128 >> 8 is 0 and is
    // clamped to 1.
    PvrSpec s;
    s.width = 256;
    s.height = 128;
    s.mipMapCount = 8;
    s.flags = 25;
    s.bitsPerPixel = 4;
    const SurfaceFormat fmt(SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP);
    Bytes data;
    std::vector<Bytes> levels;
    for (int i = 0; i < 9; ++i)
    {
        const int w = std::max(1, 256 >> i);
        const int h = std::max(1, 128 >> i);
        // Each level gets its own pattern, sized by the format's memory usage, so a level read in
        // the wrong place fails the comparison.
        levels.push_back(pattern(fmt.getMemoryUsage(w, h), i));
        data.insert(data.end(), levels.back().begin(), levels.back().end());
    }
    NamedStream in(pvr(s, data));
    img::ImageReader reader(&in, io::FILEFORMAT_PVR);
    EXPECT_EQ(fmt, reader.format());
    ASSERT_EQ(9, reader.mipLevels());
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const int w = std::max(1, 256 >> i);
        const int h = std::max(1, 128 >> i);
        ASSERT_EQ(w, reader.surfaceWidth());
        ASSERT_EQ(h, reader.surfaceHeight());
        // Eight spare 0xCC bytes catch any write past the end of the level.
        Bytes out(levels[i].size() + 8, 0xCC);
        // The pitch is not used for compressed data.
        reader.readSurface(out.data(), 1, w, h, fmt, nullptr, SurfaceFormat());
        EXPECT_EQ(levels[i], Bytes(out.begin(), out.begin() + levels[i].size()));
        EXPECT_EQ(0xCC, out[levels[i].size()]);
    }
    EXPECT_EQ(32, levels[8].size()); // 1 x 1 counts as 8 x 8 at 4 bits
}

TEST(PvrReader, AlphaFlagAndConvertedFormats)
{
    PvrSpec s;
    s.flags = 24 | 0x8000;
    s.width = 16;
    s.height = 8;
    s.bitsPerPixel = 2;
    {
        // At 2 bits a pixel, 16 x 8 pixels take 32 bytes.
        NamedStream in(pvr(s, pattern(32, 0)));
        img::ImageReader reader(&in, io::FILEFORMAT_PVR);
        EXPECT_EQ(SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, reader.format().type());
    }
    // A8B8G8R8 (bytes R, G, B, A) delivered as A8R8G8B8 at a wider pitch.
    s = PvrSpec();
    s.flags = 18;
    s.width = 2;
    s.height = 2;
    // A lying bits-per-pixel field does not change the layout.
    s.bitsPerPixel = 255;
    // Bytes 1, 2, 3, 4 are the R, G, B, A of the first pixel, so as an A8R8G8B8 word it reads
    // 0x04010203.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    NamedStream in(pvr(s, data));
    img::ImageReader reader(&in, io::FILEFORMAT_PVR);
    uint32_t out[2 * 3] = {};
    // Pitch 12 is three words per row: the third word of row 0 stays 0, and row 1 starts at
    // out[3].
    reader.readSurface(out, 12, 2, 2, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    EXPECT_EQ(0x04010203u, out[0]);
    EXPECT_EQ(0x08050607u, out[1]);
    EXPECT_EQ(0u, out[2]);
    EXPECT_EQ(0x0C090A0Bu, out[3]);
    EXPECT_EQ(0x100D0E0Fu, out[4]);
}

TEST(PvrReader, Etc1IsCopiedWhenAskedForAndDecodedOtherwise)
{
    PvrSpec s;
    s.flags = 54;
    s.width = 4;
    s.height = 4;
    // One ETC1 block: both halves of base colour 0x88 in every channel,
    // table 0, every pixel index 0.
    const Bytes block = {0x88, 0x88, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};
    {
        NamedStream in(pvr(s, block));
        img::ImageReader reader(&in, io::FILEFORMAT_PVR);
        // Asking for the stored ETC1 format copies the 8-byte block unchanged.
        Bytes out(8);
        reader.readSurface(out.data(), 0, 4, 4, SurfaceFormat::SURFACE_ETC1_RGB_4BPP, nullptr, SurfaceFormat());
        EXPECT_EQ(block, out);
    }
    NamedStream in(pvr(s, block));
    img::ImageReader reader(&in, io::FILEFORMAT_PVR);
    uint32_t out[16] = {};
    // Any other format decodes the block; pitch 16 is 4 pixels of 4 bytes.
    reader.readSurface(out, 16, 4, 4, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    // Decoded: every pixel the same opaque colour, not a copy of the block.
    for (uint32_t px : out)
        EXPECT_EQ(out[0], px);
    EXPECT_EQ(0xFF000000u, out[0] & 0xFF000000u);
}

TEST(PvrReader, CubeMapFacesFollowEachOther)
{
    PvrSpec s;
    s.flags = 26 | 0x1000;
    s.width = 2;
    s.height = 2;
    s.mipMapCount = 1;
    // mipMapCount 1 gives two levels, 2 x 2 (16 bytes) and 1 x 1 (4 bytes), stored face after
    // face.
    s.numSurfaces = 6;
    Bytes data;
    for (int face = 0; face < 6; ++face)
    {
        const Bytes l0 = pattern(16, face * 10);
        const Bytes l1 = pattern(4, face * 10 + 5);
        data.insert(data.end(), l0.begin(), l0.end());
        data.insert(data.end(), l1.begin(), l1.end());
    }
    NamedStream in(pvr(s, data));
    img::ImageReader reader(&in, io::FILEFORMAT_PVR);
    EXPECT_EQ(2, reader.mipLevels());
    for (int face = 0; face < 6; ++face)
    {
        Bytes l0(16), l1(4);
        ASSERT_EQ(2, reader.surfaceWidth());
        // Each read moves the reader on: level 0 of a face, then its level 1, then the next face.
        reader.readSurface(l0.data(), 8, 2, 2, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
        ASSERT_EQ(1, reader.surfaceWidth());
        reader.readSurface(l1.data(), 4, 1, 1, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
        EXPECT_EQ(pattern(16, face * 10), l0) << face;
        EXPECT_EQ(pattern(4, face * 10 + 5), l1) << face;
    }

    // With the same flags, a surface count of 5 is refused while the header is parsed.
    s.numSurfaces = 5;
    EXPECT_EQ("PVR " + kName + " header corrupted, invalid number of surfaces (5)",
              ioFailure(pvr(s, Bytes(data.begin(), data.begin() + 100)), io::FILEFORMAT_PVR));
}

TEST(PvrReader, UnknownFormatIsAPlainException)
{
    PvrSpec s;
    s.flags = 20;
    NamedStream in(pvr(s, pattern(64, 0)), kName.c_str());
    // IOException is caught before lang::Exception, so if the reader raised an IOException here
    // the test fails instead of matching the general handler.
    try
    {
        img::ImageReader reader(&in, io::FILEFORMAT_PVR);
        FAIL() << "format 20 was accepted";
    }
    catch (const io::IOException&)
    {
        FAIL() << "expected a plain lang::Exception";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_STREQ(("Unsupported surface format 20 while reading PVR texture: " + kName).c_str(),
                     e.getMessage().format().c_str());
    }
}

TEST(PvrReader, RefusesBadHeaders)
{
    const std::string h = "PVR " + kName + " header corrupted, ";
    // 24 bytes: enough for a 2 x 2 level at 4 bytes a pixel (16), but not for 4 x 4 (64).
    const Bytes data = pattern(16 + 4 + 4, 0);
    struct Refusal
    {
        const char* what;
        PvrSpec spec;
        std::string message;
    };
    std::vector<Refusal> cases;
    PvrSpec s;
    s.width = 2;
    s.height = 2;
    // 52 is the accepted header size; 40 and 60 are refused.
    s.headerSize = 40;
    cases.push_back({"header size 40", s, h + "invalid header size (40)"});
    s.headerSize = 60;
    cases.push_back({"header size 60", s, h + "invalid header size (60)"});
    s.headerSize = 52;
    s.mipMapCount = 2; // 2 x 2 has two levels
    cases.push_back({"mip count beyond 1 x 1", s, h + "invalid mip-map count (2)"});
    s.mipMapCount = 40;
    cases.push_back({"mip count of a 32-bit shift", s, h + "invalid mip-map count (40)"});
    s.mipMapCount = 0;
    s.numSurfaces = 0;
    cases.push_back({"no surfaces", s, h + "invalid number of surfaces (0)"});
    s.numSurfaces = 1;
    s.width = 0;
    cases.push_back({"zero width", s, h + "invalid size (0x2)"});
    // 40000 x 40000 pixels at 4 bytes each is 6.4e9 bytes, beyond the int range of about 2.1e9.
    s.width = 40000;
    s.height = 40000;
    cases.push_back({"byte count beyond int", s, h + "invalid size (40000x40000)"});
    // 4 x 4 pixels want 64 bytes, but only 24 follow the header.
    s.width = 4;
    s.height = 4;
    cases.push_back({"cut level", s, "Failed to read 64 bytes from " + kName});
    for (const Refusal& c : cases)
        EXPECT_EQ(c.message, ioFailure(pvr(c.spec, data), io::FILEFORMAT_PVR)) << c.what;

    // A little-endian header size of 52 followed by just two bytes. After the 4-byte size field
    // the reader asks for the remaining 48 and fails.
    EXPECT_EQ("Failed to read 48 bytes from " + kName, ioFailure(Bytes{52, 0, 0, 0, 1, 0}, io::FILEFORMAT_PVR));
}

// ---------------------------------------------------------------------------
// NTX

TEST(NtxReader, StoredFormatIsReadInOneRead)
{
    NtxSpec s;
    s.width = 2;
    s.height = 2;
    const Bytes pixels = pattern(16, 3);
    const Bytes file = ntx(s, pixels);
    // 30 bytes: 14 of header and 16 of pixels.
    ASSERT_EQ(30u, file.size());
    NamedStream in(file);
    img::ImageReader reader(&in, io::FILEFORMAT_NTX);
    EXPECT_EQ(SurfaceFormat::SURFACE_A8R8G8B8, reader.format().type());
    // Counts only the reads made by the surface read. Pitch 8 equals the row size 2 * 4, so the
    // pixels arrive in one read.
    const int headerReads = in.reads;
    Bytes out(16);
    reader.readSurface(out.data(), 8, 2, 2, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    EXPECT_EQ(pixels, out);
    EXPECT_EQ(1, in.reads - headerReads);

    // Version 259 reads alike; another pitch goes row by row.
    s.version = 259;
    NamedStream in2(ntx(s, pixels));
    img::ImageReader reader2(&in2, io::FILEFORMAT_NTX);
    // Pitch 12 leaves 4 bytes after each 8-byte row, and wide[8] must keep its 0xCC.
    Bytes wide(2 * 12, 0xCC);
    reader2.readSurface(wide.data(), 12, 2, 2, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 8), Bytes(wide.begin(), wide.begin() + 8));
    EXPECT_EQ(Bytes(pixels.begin() + 8, pixels.end()), Bytes(wide.begin() + 12, wide.begin() + 20));
    EXPECT_EQ(0xCC, wide[8]);
}

TEST(NtxReader, PalettisedR5G6B5)
{
    NtxSpec s;
    s.width = 3;
    s.height = 18; // more than one group of 16 rows
    s.format = SurfaceFormat::SURFACE_R5G6B5;
    // Four 2-byte palette entries come before the 3 * 18 one-byte indices.
    s.paletteEntries = 4;
    const uint16_t palette[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes body;
    for (uint16_t e : palette)
        put16(body, e);
    Bytes indices;
    for (int i = 0; i < 3 * 18; ++i)
        indices.push_back(static_cast<uint8_t>((i * 5) % 4));
    body.insert(body.end(), indices.begin(), indices.end());
    const Bytes file = ntx(s, body);

    {
        NamedStream in(file);
        img::ImageReader reader(&in, io::FILEFORMAT_NTX);
        EXPECT_EQ(SurfaceFormat::SURFACE_P8, reader.format().type());
        std::vector<uint16_t> out(3 * 18);
        // Asking for the palette's own format delivers each index's entry, 2 bytes a pixel at
        // pitch 6.
        reader.readSurface(out.data(), 6, 3, 18, SurfaceFormat::SURFACE_R5G6B5, nullptr, SurfaceFormat());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(palette[indices[i]], out[i]) << i;
    }
    {
        // Converted through the palette, which is not byte-swapped.
        NamedStream in(file);
        img::ImageReader reader(&in, io::FILEFORMAT_NTX);
        std::vector<uint32_t> out(3 * 18);
        reader.readSurface(out.data(), 12, 3, 18, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
        // The 5- and 6-bit fields are shifted up with zero low bits: 0xF800 has red 31, and 31 <<
        // 3 = 0xF8; 0x07E0 has green 63, and 63 << 2 = 0xFC. Alpha is 0xFF.
        const uint32_t argb[4] = {0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FCF8};
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(argb[indices[i]], out[i]) << i;
    }
}

TEST(NtxReader, PackedBodyUnpacksToItsWordCount)
{
    NtxSpec s;
    s.width = 10;
    s.height = 1;
    s.format = SurfaceFormat::SURFACE_R5G6B5;
    std::vector<uint16_t> words;
    for (int i = 0; i < 10; ++i)
        words.push_back(static_cast<uint16_t>(0x1000 * (i % 3) + i));
    // Ten words, coded by huffman16, fill one row of 10 R5G6B5 pixels.
    NamedStream in(ntxPacked(s, 10, huffman16(words)));
    img::ImageReader reader(&in, io::FILEFORMAT_NTX);
    std::vector<uint16_t> out(10);
    reader.readSurface(out.data(), 20, 10, 1, SurfaceFormat::SURFACE_R5G6B5, nullptr, SurfaceFormat());
    EXPECT_EQ(words, out);

    // Fewer words than the rows need: reading them fails, naming the file.
    s.height = 2;
    // The first row takes all 10 words (20 bytes), so the second row's 20-byte read finds nothing
    // left.
    EXPECT_EQ("Failed to read 20 bytes from " + kName, ioFailure(ntxPacked(s, 10, huffman16(words)), io::FILEFORMAT_NTX));
}

TEST(NtxReader, RefusesBadFiles)
{
    const std::string n = kName;
    struct Refusal
    {
        const char* what;
        Bytes file;
        std::string message;
    };
    std::vector<Refusal> cases;
    NtxSpec s;
    s.width = 2;
    s.height = 2;
    const Bytes pixels = pattern(16, 0);

    // Only versions 259 and 260 are accepted.
    s.version = 258;
    cases.push_back({"version 258", ntx(s, pixels),
                     "NTX file " + n + " has incorrect version (258, expected to be from 259 to 260"});
    s.version = 260;
    s.format = SurfaceFormat::SURFACE_LAST;
    cases.push_back({"format beyond the types", ntx(s, pixels), "NTX file " + n + " has invalid pixel format (44)"});
    s.format = SurfaceFormat::SURFACE_P4;
    cases.push_back({"4-bit format", ntx(s, pixels), "NTX file " + n + " has invalid pixel format (10)"});
    s.format = SurfaceFormat::SURFACE_P8;
    s.paletteEntries = 2;
    cases.push_back({"palette of indices", ntx(s, pixels), "NTX file " + n + " has invalid pixel format (11)"});
    s.format = SurfaceFormat::SURFACE_A16B16G16R16F;
    cases.push_back({"palette entries of 8 bytes", ntx(s, pixels), "NTX file " + n + " has invalid pixel format (36)"});
    s.format = SurfaceFormat::SURFACE_A8R8G8B8;
    s.paletteEntries = 257;
    // 257 entries of 4 bytes are 1028 bytes, over the 1024 limit the message names.
    cases.push_back({"palette over 1024 bytes", ntx(s, pixels), "NTX file " + n + " has too large palette (257 entries)"});
    s.paletteEntries = 0;
    // A 2 x 2 A8R8G8B8 image needs 8 words (16 bytes / 2), so a declared count of 8 passes the
    // size check and the empty body is what gets refused.
    cases.push_back({"empty packed body", ntxPacked(s, 8, {}), "NTX file " + n + " has an empty packed body"});
    const std::vector<uint16_t> words(8, 0x1234);
    cases.push_back(
        {"more words than needed", ntxPacked(s, 9, huffman16(words)), "NTX file " + n + " has invalid packed size (9 words)"});
    Bytes damaged = huffman16(words);
    // One extra byte after a valid coded body is reported as damage.
    damaged.push_back(0);
    cases.push_back({"trailing byte in the packed body", ntxPacked(s, 8, damaged),
                     "NTX file " + n + " has a damaged packed body"});
    // Only 15 of the 16 pixel bytes are present.
    cases.push_back({"cut rows", ntx(s, Bytes(pixels.begin(), pixels.begin() + 15)), "Failed to read 16 bytes from " + n});
    s.format = SurfaceFormat::SURFACE_P8;
    // Four index bytes with no palette: they can be delivered as P8, but ioFailure asks for
    // A8R8G8B8.
    cases.push_back({"indices without palette asked as colours", ntx(s, Bytes(4, 0)),
                     "Cannot convert P8 pixels of " + n + " to A8R8G8B8"});
    s.format = SurfaceFormat::SURFACE_A32B32G32R32F;
    // 65535 x 65535 pixels of a 16-byte format is far beyond int, and the file is refused with a
    // size message.
    s.width = 65535;
    s.height = 65535;
    cases.push_back({"byte count beyond int", ntx(s, {}), "NTX file " + n + " is too large (65535x65535)"});

    for (const Refusal& c : cases)
        EXPECT_EQ(c.message, ioFailure(c.file, io::FILEFORMAT_NTX)) << c.what;
}

} // namespace
