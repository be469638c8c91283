/*
 * Round-trips PNG fixtures through ImageReader. writePng encodes a PngSpec with libpng into
 * memory, and readAll and ioMessage feed those bytes back through a ByteArrayInputStream. The
 * tests then compare the surface format the reader reports, the pixels it delivers, and the exact
 * IOException text for damaged or unsupported files. Every fixture is built fresh inside its test,
 * so no state passes between tests. FailingReadStream checks that an exception thrown by the
 * stream while a file is being read leaves the reader with its own type intact.
 */
#include <img/ImageReader.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

using gr::SurfaceFormat;

namespace
{

// One PNG fixture written by libpng's own writer.
struct PngSpec
{
    // Passed straight to png_set_IHDR; colorType and bitDepth take libpng's PNG_COLOR_TYPE_*
    // constants and bit depths.
    int width;
    int height;
    int colorType;
    int bitDepth;
    // Samples of the rows, packed as the PNG stores them (low depths several
    // to a byte), width * channels * depth bits rounded up per row.
    std::vector<uint8_t> rows;
    // RGB triples, written as a PLTE chunk only when non-empty.
    std::vector<png_color> palette = {};
    // Alpha bytes for the first palette entries, written as tRNS only when non-empty; entries
    // beyond its length get no alpha byte.
    std::vector<uint8_t> trns = {};
    // Chooses Adam7 interlacing instead of none.
    bool interlaced = false;
};

// libpng write callback: the io pointer is the vector handed to png_set_write_fn, and each block
// of encoded bytes is appended in the order libpng produces it.
void appendToVector(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Flush callback with nothing to do, since the output is a vector in memory.
void flushNothing(png_structp)
{
}

// Encodes spec into a byte vector. rows must hold height rows of equal size, because rowBytes is
// rows.size() / height; for example, 2 rows of 3 RGB pixels give 18 / 2 = 9 bytes. On a libpng
// error, control longjmps back to setjmp, the structs are freed, the test is marked failed and an
// empty vector is returned.
std::vector<uint8_t> writePng(const PngSpec& spec)
{
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused the fixture";
        return {};
    }
    png_set_write_fn(png, &file, appendToVector, flushNothing);
    // Palette indexes past the palette are written on purpose.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.trns.empty())
        png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
    png_write_info(png, info);
    const size_t rowBytes = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.rows.data() + y * rowBytes));
    // png_write_image runs the interlace passes itself, so the same row pointers serve both the
    // plain and the Adam7 layout.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Reads the single surface of a PNG in the given format.
std::vector<uint8_t> readAll(const std::vector<uint8_t>& file, SurfaceFormat dstFormat, SurfaceFormat* stored = nullptr)
{
    // Builds the reader, optionally reports its stored format, then reads the one surface tightly
    // packed. The pitch is the byte size of one row in dstFormat, e.g. 3 pixels of B8G8R8 give 9.
    // The mipLevels check only records a failure, and the read still goes ahead.
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_PNG);
    if (stored)
        *stored = reader.format();
    EXPECT_EQ(1, reader.mipLevels());
    const int w = reader.surfaceWidth();
    const int h = reader.surfaceHeight();
    const int pitch = dstFormat.getMemoryUsage(w, 1);
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * h);
    reader.readSurface(out.data(), pitch, w, h, dstFormat, nullptr, SurfaceFormat());
    return out;
}

// Only constructs the reader and reports how that ends: the IOException text, a marked message for
// any other lang::Exception, or "accepted". The tests below expect even cuts inside the pixel data
// to fail during construction alone.
std::string ioMessage(const std::vector<uint8_t>& file)
{
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    try
    {
        img::ImageReader reader(&in, io::FILEFORMAT_PNG);
    }
    catch (const io::IOException& e)
    {
        return e.getMessage().format().c_str();
    }
    catch (const lang::Exception& e)
    {
        return std::string("not an IOException: ") + e.getMessage().format().c_str();
    }
    return "accepted";
}

// A 3 x 2 palette image: indexes 0 .. 4 with a palette of 3 entries.
PngSpec paletteImage(int depth, std::vector<uint8_t> trns)
{
    // Index 4 lies past the 3-entry palette, which writePng permits by turning off libpng's index
    // check. At depth 4 a row of 3 indexes takes 2 bytes, e.g. row {2, 4, 0} packs to 0x24, 0x00.
    PngSpec s{3, 2, PNG_COLOR_TYPE_PALETTE, depth, {}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, trns};
    const uint8_t idx[2][3] = {{0, 1, 2}, {2, 4, 0}};
    for (int y = 0; y < 2; ++y)
    {
        if (depth == 8)
            s.rows.insert(s.rows.end(), idx[y], idx[y] + 3);
        else // 4 bits: two to a byte, high nibble first
            s.rows.insert(s.rows.end(), {uint8_t(idx[y][0] << 4 | idx[y][1]), uint8_t(idx[y][2] << 4)});
    }
    return s;
}

TEST(PngReader, ColourTypesAreDeliveredInTheirOwnFormats)
{
    // Each case writes a fixture, reads it back in the format the reader should report, and checks
    // both that type and the bytes. Because the destination is the stored format, the expected
    // bytes are the source samples except where low depths are expanded.
    struct Case
    {
        const char* name;
        PngSpec spec;
        SurfaceFormat::SurfaceFormatType stored;
        std::vector<uint8_t> expected; // the surface read in the stored format
    };
    // Sample sets for 2 x 2 images: 3, 4, 1 and 2 bytes a pixel, giving the 12, 16, 4 and 8
    // entries.
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<uint8_t> grey = {0, 100, 200, 255};
    const std::vector<uint8_t> greyAlpha = {0, 1, 100, 101, 200, 201, 255, 0};
    // In the 4-bit palette cases index 4 comes out as 0, 0, 0 (with alpha 255 when tRNS is
    // present), unlike the 8-bit conversion tested further down, which yields all 0xFF bytes.
    const Case cases[] = {
        // Memory bytes R, G, B: SURFACE_B8G8R8.
        {"rgb", {2, 2, PNG_COLOR_TYPE_RGB, 8, rgb}, SurfaceFormat::SURFACE_B8G8R8, rgb},
        {"rgb interlaced", {2, 2, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, true}, SurfaceFormat::SURFACE_B8G8R8, rgb},
        // Memory bytes R, G, B, A: SURFACE_A8B8G8R8.
        {"rgba", {2, 2, PNG_COLOR_TYPE_RGBA, 8, rgba}, SurfaceFormat::SURFACE_A8B8G8R8, rgba},
        {"grey", {2, 2, PNG_COLOR_TYPE_GRAY, 8, grey}, SurfaceFormat::SURFACE_L8, grey},
        {"grey alpha", {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlpha}, SurfaceFormat::SURFACE_A8L8, greyAlpha},
        // 2-bit grey levels 0..3 expand to 0, 85, 170, 255.
        {"grey 2-bit", {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}}, SurfaceFormat::SURFACE_L8, {0, 85, 170, 255}},
        // 8-bit palette: the indexes themselves.
        {"palette 8", paletteImage(8, {}), SurfaceFormat::SURFACE_P8, {0, 1, 2, 2, 4, 0}},
        // 4-bit palette without tRNS: expanded to RGB.
        {"palette 4",
         paletteImage(4, {}),
         SurfaceFormat::SURFACE_B8G8R8,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 70, 80, 90, 0, 0, 0, 10, 20, 30}},
        // ... and with tRNS to RGBA; entries past tRNS are opaque.
        {"palette 4 trns",
         paletteImage(4, {0, 128}),
         SurfaceFormat::SURFACE_A8B8G8R8,
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 70, 80, 90, 255, 0, 0, 0, 255, 10, 20, 30, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = writePng(c.spec);
        SurfaceFormat stored;
        // Passing the expected stored type as the destination means a wrong stored format shows up
        // in both checks.
        const std::vector<uint8_t> got = readAll(file, SurfaceFormat(c.stored), &stored);
        EXPECT_EQ(c.stored, stored.type());
        EXPECT_EQ(c.expected, got);
    }
}

TEST(PngReader, StoredFormatFillsTheRowsOfAnExistingSurfaceAndLeavesItsPadding)
{
    const int w = 37, h = 23;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // Bytes vary along the whole buffer, so a shifted row or swapped channel changes the
    // comparison.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 7 + i / 13);
    for (bool interlaced : {false, true})
    {
        SCOPED_TRACE(interlaced);
        const std::vector<uint8_t> file = writePng({w, h, PNG_COLOR_TYPE_RGBA, 8, rgba, {}, {}, interlaced});
        io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
        img::ImageReader reader(&in, io::FILEFORMAT_PNG);
        ASSERT_EQ(SurfaceFormat::SURFACE_A8B8G8R8, reader.format().type());
        // The pitch is 6 bytes wider than a row: 37 * 4 = 148 pixel bytes, then 6 bytes of 0xEE
        // that readSurface must leave untouched, in both plain and Adam7 layouts.
        const int pitch = w * 4 + 6;
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * h, 0xEE);
        reader.readSurface(out.data(), pitch, w, h, reader.format(), nullptr, SurfaceFormat());
        std::vector<uint8_t> expected(out.size(), 0xEE);
        for (int y = 0; y < h; ++y)
            std::memcpy(&expected[static_cast<size_t>(y) * pitch], &rgba[static_cast<size_t>(y) * w * 4], w * 4);
        EXPECT_TRUE(expected == out);
    }
}

TEST(PngReader, EightBitPaletteCarriesTransparencyAndOpaqueWhiteBeyondThePalette)
{
    // Indexes 0, 1, 2 / 2, 4, 0 through PLTE of 3 entries and tRNS {0, 128}:
    // entry 2 keeps alpha 0xFF, entry 4 lies past PLTE and is all 0xFF bytes.
    const std::vector<uint8_t> file = writePng(paletteImage(8, {0, 128}));
    // The bytes are copied into native 32-bit words below and compared as values, with A in the
    // top byte.
    const std::vector<uint8_t> got = readAll(file, SurfaceFormat::SURFACE_A8R8G8B8);
    std::vector<uint32_t> words(6);
    std::memcpy(words.data(), got.data(), 24);
    EXPECT_EQ(0x000A141Eu, words[0]); // A 0, R 10, G 20, B 30
    EXPECT_EQ(0x8028323Cu, words[1]); // A 128, R 40, G 50, B 60
    EXPECT_EQ(0xFF46505Au, words[2]); // A 255, R 70, G 80, B 90
    EXPECT_EQ(0xFF46505Au, words[3]);
    EXPECT_EQ(0xFFFFFFFFu, words[4]);
    EXPECT_EQ(0x000A141Eu, words[5]);
}

TEST(PngReader, TransparencyOfNonPaletteImagesLeavesThePixelsAlone)
{
    // An 8-bit RGB image with a tRNS colour stays RGB.
    PngSpec s{1, 1, PNG_COLOR_TYPE_RGB, 8, {7, 8, 9}};
    // Built by hand because PngSpec's trns only feeds palette alpha, not a colour key.
    std::vector<uint8_t> file;
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // A libpng error longjmps back here with a non-zero value, which fails the assertion and
        // leaves the test.
        ASSERT_EQ(0, setjmp(png_jmpbuf(png)));
        png_set_write_fn(png, &file, appendToVector, flushNothing);
        png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // png_color_16 holds index, red, green, blue, gray. The key 7, 8, 9 equals the only pixel,
        // yet the result below keeps 3 bytes and no alpha.
        png_color_16 key = {0, 7, 8, 9, 0};
        png_set_tRNS(png, info, nullptr, 0, &key);
        png_write_info(png, info);
        png_bytep row = s.rows.data();
        png_write_image(png, &row);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    SurfaceFormat stored;
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), readAll(file, SurfaceFormat::SURFACE_B8G8R8, &stored));
    EXPECT_EQ(SurfaceFormat::SURFACE_B8G8R8, stored.type());
}

TEST(PngReader, BadFilesThrowIOExceptionNamingTheStream)
{
    // The valid 2 x 2 RGB file that every damaged variant below is cut or altered from.
    const std::vector<uint8_t> good = writePng({2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 77), {}, {}});
    // Shared text for every libpng failure. By the PNG layout the first 12 bytes are the signature
    // plus IHDR's length field, and 20 stops inside IHDR's data.
    const std::string readError = "PNG read error while loading \"ByteArrayInputStream\"";

    // A GIF signature and an empty file both fail the signature check before libpng reads any
    // chunk.
    EXPECT_EQ("png_check_sig failed while loading \"ByteArrayInputStream\". File is not png?",
              ioMessage({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}));
    EXPECT_EQ("png_check_sig failed while loading \"ByteArrayInputStream\". File is not png?",
              ioMessage({}));

    // Cut inside the header chunk, inside the pixel data, and before IEND.
    for (size_t keep : {size_t(12), size_t(20), good.size() / 2 + 10, good.size() - 12})
        EXPECT_EQ(readError, ioMessage(std::vector<uint8_t>(good.begin(), good.begin() + keep))) << keep;

    // A damaged critical chunk fails its CRC.
    std::vector<uint8_t> corrupt = good;
    // The last 12 bytes form IEND, so offset size - 20 falls 8 bytes before it, inside the chunk
    // that precedes IEND.
    corrupt[good.size() - 20] ^= 0x5A;
    EXPECT_EQ(readError, ioMessage(corrupt));

    // A width of 0 in IHDR (with a matching CRC) is refused by libpng.
    std::vector<uint8_t> zeroWidth = good;
    // By the PNG layout IHDR's type sits at 12 and its width at 16. After zeroing the width, the
    // CRC is recomputed over the type plus 13 data bytes (17 bytes from offset 12) and stored
    // big-endian at 29..32. The chunk is then well formed, so only libpng's width check can refuse
    // it.
    std::memset(&zeroWidth[16], 0, 4);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &zeroWidth[12], 17));
    zeroWidth[29] = uint8_t(crc >> 24);
    zeroWidth[30] = uint8_t(crc >> 16);
    zeroWidth[31] = uint8_t(crc >> 8);
    zeroWidth[32] = uint8_t(crc);
    EXPECT_EQ(readError, ioMessage(zeroWidth));

    // 16 bits per channel is not supported.
    const std::vector<uint8_t> deep = writePng({1, 1, PNG_COLOR_TYPE_RGB, 16, std::vector<uint8_t>(6, 1), {}, {}});
    EXPECT_EQ("16-bit PNG (ByteArrayInputStream) is not supported", ioMessage(deep));
}

// Input stream that throws from read() after a number of bytes.
class FailingReadStream : public io::ByteArrayInputStream
{
public:
    // Derives from lang::Exception, not IOException, so the test can tell it apart from the
    // reader's own errors.
    struct Failure : lang::Exception
    {
        Failure() : lang::Exception(lang::Format("disk gone")) {}
    };

    // failAt is a byte budget; reads succeed only while they fit within it.
    FailingReadStream(const std::vector<uint8_t>& data, int failAt)
        : io::ByteArrayInputStream(data.data(), static_cast<int>(data.size())), m_left(failAt)
    {
    }

    // Throws when a read would exceed the budget, even if part of it remains; otherwise it deducts
    // the size and reads normally. For example, with 40 left, reads of 8 and 25 succeed and a
    // following read of 8 throws.
    int read(void* data, int size) override
    {
        if (size > m_left)
            throw Failure();
        m_left -= size;
        return io::ByteArrayInputStream::read(data, size);
    }

private:
    // Bytes still allowed before a read throws.
    int m_left;
};

TEST(PngReader, StreamExceptionInsideTheLibraryReachesTheCaller)
{
    const std::vector<uint8_t> good = writePng({2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 77), {}, {}});
    // Reading this file needs more than its first 40 bytes. EXPECT_THROW then requires the
    // stream's Failure to reach the caller with its own type.
    FailingReadStream in(good, 40);
    EXPECT_THROW(img::ImageReader(&in, io::FILEFORMAT_PNG), FailingReadStream::Failure);
}

} // namespace
