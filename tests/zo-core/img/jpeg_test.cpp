/*
 * Tests the JPEG path of img::ImageReader by reading files made with ImageWriter::writeJPG or
 * testsupport::EncodeJpeg from memory streams. Results are compared byte for byte with libjpeg's
 * own decode of the same bytes (bareDecode), and loosely with the source pixels (worstDifference).
 * The cases cover reading in the stored B8G8R8 format with and without row padding, conversion to
 * A8R8G8B8 and X8R8G8B8, progressive, cut and very wide files, refusal of greyscale and broken
 * files, and stream exceptions during the header or the pixels. The reader is built first, and
 * that step can already fail; readSurface then decodes into the caller's rows.
 */
#include <img/ImageReader.h>
#include <img/ImageWriter.h>

#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "support/JpegFiles.h"

using gr::SurfaceFormat;

namespace
{

// w x h A8R8G8B8 pixels (bytes B, G, R, A) of smooth gradients.
std::vector<uint8_t> gradient(int w, int h)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // B ramps 0 to 255 across the row; max(1, w - 1) keeps a one-pixel-wide image from
            // dividing by zero. For w = 100, x = 99 gives 99 * 255 / 99 = 255.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            // R falls from 200 at x = 0 to 200 - 150 = 50 at the last column, so R and B move
            // against each other.
            p[2] = static_cast<uint8_t>(200 - x * 150 / std::max(1, w - 1));
            p[3] = 0xFF;
        }
    return px;
}

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& px, int w, int h)
{
    // The inner block ends the stream's lifetime before the array is copied out.
    lang::Array<unsigned char> bytes;
    {
        io::ByteArrayOutputStream out(&bytes);
        // Quality 100 keeps the round-trip error within the tolerance of 6 used by the tests.
        img::ImageWriter::writeJPG(&out, px.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 100);
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// pub must stay the first member: libjpeg only holds a pointer to pub, and bareErrorExit casts
// that pointer back to the whole struct to reach jump.
struct BareError
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to the setjmp in
// bareDecode.
void bareErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<BareError*>(cinfo->err)->jump, 1);
}

// The same file decoded by libjpeg alone from memory (whose source, too,
// ends a cut file with an end-of-image marker): the reader's rows must
// match it byte for byte.
std::vector<uint8_t> bareDecode(const std::vector<uint8_t>& file)
{
    jpeg_decompress_struct cinfo;
    BareError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bareErrorExit;
    // A capture-less lambda converts to the function pointer libjpeg expects; it silences warning
    // output.
    err.pub.output_message = [](j_common_ptr) {};
    // After a longjmp, setjmp returns nonzero. The decompressor is destroyed and an empty vector
    // is returned, so the comparison with the reader's rows fails as well.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        ADD_FAILURE() << "libjpeg refused the file";
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // Tightly packed rows: for a 100-pixel-wide three-component image, 100 * 3 = 300 bytes.
    const size_t pitch = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    std::vector<uint8_t> rgb(pitch * cinfo.output_height);
    // One scanline per call, each written at its own row offset.
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = rgb.data() + cinfo.output_scanline * pitch;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

// Largest difference of any channel between the reader's B8G8R8 rows
// (bytes R, G, B) and the A8R8G8B8 source (bytes B, G, R, A), over rows
// [y0, y1).
int worstDifference(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& px, int w, int y0, int y1)
{
    int worst = 0;
    // i runs over pixel indices from row y0 to y1. Channel c of the R, G, B triple is matched with
    // byte 2 - c of B, G, R, A, so R is compared with px[i * 4 + 2].
    for (size_t i = static_cast<size_t>(y0) * w; i < static_cast<size_t>(y1) * w; ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(rgb[i * 3 + c]) - int(px[i * 4 + 2 - c])));
    return worst;
}

TEST(JpegReader, OurWriterReadsBackAsB8G8R8Rows)
{
    const int w = 100, h = 60;
    const std::vector<uint8_t> px = gradient(w, h);
    const std::vector<uint8_t> file = encodeJpeg(px, w, h);

    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    EXPECT_EQ(w, reader.surfaceWidth());
    EXPECT_EQ(h, reader.surfaceHeight());
    EXPECT_EQ(1, reader.mipLevels());
    EXPECT_EQ(SurfaceFormat::SURFACE_B8G8R8, reader.format().type());
    ASSERT_EQ(24, reader.format().bitsPerPixel());

    // Exactly 300 bytes a row: ASan catches any write past the last one.
    std::vector<uint8_t> rgb(300 * h);
    // A pitch of 300 is exactly w * 3, so there is no slack between rows.
    reader.readSurface(rgb.data(), 300, w, h, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
    EXPECT_LE(worstDifference(rgb, px, w, 0, h), 6);
    // The match with libjpeg must be exact, not merely within the tolerance.
    EXPECT_EQ(bareDecode(file), rgb);
}

TEST(JpegReader, StoredFormatFillsTheRowsOfAnExistingSurfaceAndLeavesItsPadding)
{
    // Noisy enough that the file spans more than one input buffer.
    const int w = 400, h = 300;
    std::vector<uint8_t> px = gradient(w, h);
    uint32_t seed = 7;
    for (size_t i = 0; i < px.size(); ++i)
    {
        // A linear congruential step. seed >> 27 keeps the top 5 bits (0 to 31), which are XORed
        // into B, G and R; the alpha byte (i % 4 == 3) is left alone.
        seed = seed * 1664525u + 1013904223u;
        if (i % 4 != 3)
            px[i] = static_cast<uint8_t>(px[i] ^ (seed >> 27));
    }
    const std::vector<uint8_t> file = encodeJpeg(px, w, h);
    // Proves the noise made the file large enough.
    ASSERT_GT(file.size(), 100000u);
    const std::vector<uint8_t> rgb = bareDecode(file);

    // Pitches of 1200 and 1205 bytes: the second leaves 5 bytes after each row that must stay
    // 0xEE.
    for (int padding : {0, 5})
    {
        SCOPED_TRACE(padding);
        io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        const int pitch = w * 3 + padding;
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * h, 0xEE);
        reader.readSurface(out.data(), pitch, w, h, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
        // The expected buffer starts as all 0xEE, then gets libjpeg's rows copied in at the
        // reader's pitch, so only padding bytes keep the fill.
        std::vector<uint8_t> expected(out.size(), 0xEE);
        for (int y = 0; y < h; ++y)
            std::memcpy(&expected[static_cast<size_t>(y) * pitch], &rgb[static_cast<size_t>(y) * w * 3], w * 3);
        EXPECT_TRUE(expected == out);
    }
}

TEST(JpegReader, ConvertsToTheRequestedFormat)
{
    const int w = 16, h = 8;
    const std::vector<uint8_t> px = gradient(w, h);
    const std::vector<uint8_t> file = encodeJpeg(px, w, h);

    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    // A wider pitch than the row: the padding is left alone.
    const int pitch = w * 4 + 8;
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * h, 0xEE);
    reader.readSurface(out.data(), pitch, w, h, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    // Bytes B, G, R, A of the pixels libjpeg decodes as R, G, B.
    const std::vector<uint8_t> rgb = bareDecode(file);
    ASSERT_EQ(static_cast<size_t>(w) * h * 3, rgb.size());
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &out[y * pitch + x * 4];
            const uint8_t* q = &rgb[(y * w + x) * 3];
            // The reader's B, G, R bytes must equal libjpeg's R, G, B in reverse order, with no
            // tolerance.
            ASSERT_EQ(q[2], p[0]) << x << "," << y;
            ASSERT_EQ(q[1], p[1]) << x << "," << y;
            ASSERT_EQ(q[0], p[2]) << x << "," << y;
            // JPEG has no alpha, so converted pixels come out opaque.
            ASSERT_EQ(0xFF, p[3]) << x << "," << y;
        }
        for (int i = w * 4; i < pitch; ++i)
            EXPECT_EQ(0xEE, out[y * pitch + i]);
    }
}

TEST(JpegReader, GreyscaleIsRefusedAtTheHeader)
{
    const std::vector<uint8_t> file = testsupport::EncodeJpeg(8, 8, 1, false);
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    try
    {
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        ADD_FAILURE() << "greyscale accepted";
    }
    catch (const io::IOException& e)
    {
        // The refusal happens in the constructor, as an IOException with exactly this message.
        EXPECT_EQ(lang::String("Grayscale JPG (ByteArrayInputStream) is not supported"), e.getMessage().format());
    }
}

TEST(JpegReader, LibraryErrorsThrowPlainExceptionWithoutMessage)
{
    const std::vector<uint8_t> good = encodeJpeg(gradient(8, 8), 8, 8);
    std::vector<uint8_t> notJpeg = good;
    // Byte 1 is the second byte of the FF D8 start-of-image marker.
    notJpeg[1] = 0x00; // no start-of-image marker
    // A progressive file whose frame header claims 60000 x 60000 pixels:
    // its coefficient buffers would take gigabytes.
    std::vector<uint8_t> bomb = testsupport::EncodeJpeg(16, 16, 3, true);
    size_t sof = 2;
    // Walks the marker segments from offset 2. Each segment is FF, a marker byte and a big-endian
    // length that counts its own two bytes, so the next one starts at sof + 2 + length. The walk
    // stops at FF C2, the progressive frame header. sof + 9 bounds the indices written below.
    while (sof + 9 < bomb.size() && !(bomb[sof] == 0xFF && bomb[sof + 1] == 0xC2))
        sof += 2 + (bomb[sof + 2] << 8 | bomb[sof + 3]);
    ASSERT_LT(sof + 9, bomb.size());
    // In the frame header, offsets 5 to 6 hold the height and 7 to 8 hold the width, both
    // big-endian; 60000 is written as 234, 96.
    bomb[sof + 5] = 60000 >> 8; // height
    bomb[sof + 6] = 60000 & 0xFF;
    bomb[sof + 7] = 60000 >> 8; // width
    bomb[sof + 8] = 60000 & 0xFF;
    const std::vector<std::vector<uint8_t>> files = {
        {},                                                   // empty
        notJpeg,                                              // not a JPEG
        std::vector<uint8_t>(good.begin(), good.begin() + 2), // start-of-image only: no image
        bomb,
    };
    // Every file must be refused with a lang::Exception with an empty message. IOException is
    // caught first, so such a throw is counted as a failure.
    for (size_t i = 0; i < files.size(); ++i)
    {
        io::ByteArrayInputStream in(files[i].data(), static_cast<int>(files[i].size()));
        try
        {
            img::ImageReader reader(&in, io::FILEFORMAT_JPG);
            ADD_FAILURE() << "file " << i << " accepted";
        }
        catch (const io::IOException&)
        {
            ADD_FAILURE() << "file " << i << ": an IOException";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(lang::String(""), e.getMessage().format()) << "file " << i;
        }
    }
}

TEST(JpegReader, ProgressiveFileReads)
{
    const std::vector<uint8_t> file = testsupport::EncodeJpeg(40, 24, 3, true);
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    std::vector<uint8_t> rgb(40 * 24 * 3);
    reader.readSurface(rgb.data(), 40 * 3, 40, 24, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
    EXPECT_EQ(bareDecode(file), rgb);
}

TEST(JpegReader, CutFileIsStillDelivered)
{
    const int w = 64, h = 64;
    const std::vector<uint8_t> px = gradient(w, h);
    const std::vector<uint8_t> file = encodeJpeg(px, w, h);
    // Keeps the first three quarters of the bytes.
    const std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() * 3 / 4);

    io::ByteArrayInputStream in(cut.data(), static_cast<int>(cut.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    reader.readSurface(rgb.data(), w * 3, w, h, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
    // The rows before the cut are intact; the rest is what libjpeg makes
    // of the missing data.
    EXPECT_LE(worstDifference(rgb, px, w, 0, 16), 6);
    EXPECT_EQ(bareDecode(cut), rgb);
}

TEST(JpegReader, ImageWiderThanTheScratchStackReads)
{
    // Two B8G8R8 rows of 12000 pixels need 72000 bytes: more than the 64 KB
    // scratch stack holds.
    const int w = 12000, h = 16;
    const std::vector<uint8_t> px = gradient(w, h);
    const std::vector<uint8_t> file = encodeJpeg(px, w, h);

    // Some scratch memory is already taken by the caller.
    lang::ByteTempBuffer held(1000);
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    ASSERT_EQ(w, reader.surfaceWidth());
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    reader.readSurface(out.data(), w * 4, w, h, SurfaceFormat::SURFACE_X8R8G8B8, nullptr, SurfaceFormat());
    const std::vector<uint8_t> rgb = bareDecode(file);
    ASSERT_EQ(static_cast<size_t>(w) * h * 3, rgb.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
        mismatches += out[i * 4] != rgb[i * 3 + 2] || out[i * 4 + 1] != rgb[i * 3 + 1] || out[i * 4 + 2] != rgb[i * 3];
    EXPECT_EQ(0u, mismatches);
}

TEST(JpegReader, ReaderDestroyedUnreadFreesItsDecompressor)
{
    // LeakSanitizer reports the decompressor if the destructor misses it.
    const std::vector<uint8_t> file = encodeJpeg(gradient(32, 32), 32, 32);
    // Each round builds a reader, reads only the header and destroys it, so any decompressor left
    // behind shows up as a leak.
    for (int i = 0; i < 3; ++i)
    {
        io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        EXPECT_EQ(32, reader.surfaceWidth());
    }
}

// Input stream that throws from read() after a number of bytes.
class CutOffStream : public io::ByteArrayInputStream
{
public:
    // Not an IOException, so the tests can tell the stream's own throw from an error raised by the
    // reader.
    struct Failure : lang::Exception
    {
        Failure() : lang::Exception(lang::Format("disk gone")) {}
    };

    CutOffStream(const std::vector<uint8_t>& data, int failAt)
        : io::ByteArrayInputStream(data.data(), static_cast<int>(data.size())), m_left(failAt)
    {
    }

    // m_left is the number of bytes still allowed. Reads are clipped to it, so exactly failAt
    // bytes are delivered; the next call throws instead of returning 0.
    int read(void* data, int size) override
    {
        if (m_left <= 0)
            throw Failure();
        const int n = io::ByteArrayInputStream::read(data, std::min(size, m_left));
        m_left -= n;
        return n;
    }

private:
    int m_left;
};

TEST(JpegReader, StreamExceptionInsideTheLibraryReachesTheCaller)
{
    const int w = 128, h = 128;
    const std::vector<uint8_t> file = encodeJpeg(gradient(w, h), w, h);
    // Past the first 4096-byte buffer, which the header read takes.
    ASSERT_GT(file.size(), 4096u + 400u);
    // In the header.
    {
        // The failure comes 100 bytes in, inside the first buffer the header read takes, so the
        // constructor throws.
        CutOffStream in(file, 100);
        EXPECT_THROW(img::ImageReader(&in, io::FILEFORMAT_JPG), CutOffStream::Failure);
    }
    // In the pixel data.
    {
        // The header fits within the allowed bytes, but the last 200 bytes are never delivered.
        // The throw comes from readSurface and must reach the caller as the same type.
        CutOffStream in(file, static_cast<int>(file.size()) - 200);
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        EXPECT_THROW(
            reader.readSurface(rgb.data(), w * 3, w, h, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat()),
            CutOffStream::Failure);
    }
}

} // namespace
