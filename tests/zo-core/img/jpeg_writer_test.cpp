/*
 * Tests img::ImageWriter::writeJPG by encoding into RecordingStream, which records each write's
 * size and bytes and can throw a StreamFailure on a chosen write. The output is decoded back with
 * libjpeg alone (decodeRGB). The tests cover channel order, round-trip accuracy at quality 100,
 * writes of whole 16384-byte buffers, identical output through ByteArrayOutputStream, refusal of
 * empty, negative and oversized images, and rethrow of stream exceptions. They also check that the
 * writer still works after a failure, and that any source format other than A8R8G8B8 fails an
 * assertion.
 */
#include <img/ImageWriter.h>

#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <io/OutputStream.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include <jpeglib.h>

using gr::SurfaceFormat;

namespace
{

// Thrown by the stream below; the writer must hand this very object on,
// neither sliced nor replaced.
struct StreamFailure : io::IOException
{
    // With size 16384 the message reads "Failed to write 16384 bytes to RecordingStream", which
    // the cleanup test expects. write keeps the index of the write that threw.
    StreamFailure(int write, int size)
        : io::IOException(lang::Format("Failed to write {1} bytes to {0}", "RecordingStream", size)), write(write)
    {
    }
    int write;
};

// Output stream that keeps every write apart and can be told to throw on
// one of them.
class RecordingStream : public io::OutputStream
{
public:
    explicit RecordingStream(int throwOnWrite = -1) : m_throwOnWrite(throwOnWrite) {}

    void write(const void* data, int size) override
    {
        // sizes.size() is the index of the current write. The throw comes before anything is
        // recorded, so sizes lists only the earlier writes; the default of -1 never matches.
        if (static_cast<int>(sizes.size()) == m_throwOnWrite)
            throw StreamFailure(m_throwOnWrite, size);
        sizes.push_back(size);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }

    lang::String toString() const override { return "RecordingStream"; }

    std::vector<int> sizes;
    std::vector<uint8_t> bytes;

private:
    int m_throwOnWrite;
};

// pub must be the first member, so decodeErrorExit can cast libjpeg's pointer to pub back to the
// whole struct.
struct DecodeError
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void decodeErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1);
}

// Decodes a JPEG with libjpeg alone; false when the library refuses it.
bool decodeRGB(const std::vector<uint8_t>& file, int* w, int* h, std::vector<uint8_t>* rgb)
{
    jpeg_decompress_struct cinfo;
    DecodeError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = decodeErrorExit;
    // Reached again through longjmp on any library error; the decompressor is destroyed and false
    // returned.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Requests RGB output, three bytes per pixel in R, G, B order.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *w = static_cast<int>(cinfo.output_width);
    *h = static_cast<int>(cinfo.output_height);
    rgb->assign(static_cast<size_t>(*w) * *h * 3, 0);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = rgb->data() + static_cast<size_t>(cinfo.output_scanline) * *w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// w x h A8R8G8B8 pixels of random noise (which compresses badly).
std::vector<uint8_t> noise(int w, int h, unsigned seed)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (auto& b : px)
    {
        // A linear congruential step; each byte takes bits 16 to 23 of the new seed.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return px;
}

TEST(JpegWriter, OnePixelIsEncodedFromItsRedGreenBlueBytes)
{
    // In memory B, G, R, A = 10, 20, 30, 40: the colour is R 30, G 20, B 10.
    const uint8_t px[4] = {10, 20, 30, 40};
    RecordingStream out;
    img::ImageWriter::writeJPG(&out, px, 1, 1, SurfaceFormat::SURFACE_A8R8G8B8, 100);

    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(decodeRGB(out.bytes, &w, &h, &rgb));
    ASSERT_EQ(1, w);
    ASSERT_EQ(1, h);
    // A tolerance of 3: the colour is lossy, but R 30 must land in the first decoded byte.
    EXPECT_NEAR(30, rgb[0], 3);
    EXPECT_NEAR(20, rgb[1], 3);
    EXPECT_NEAR(10, rgb[2], 3);
}

TEST(JpegWriter, ColoursSurviveAtQuality100)
{
    // Smooth gradients: every channel within a few steps after the round trip.
    const int w = 100, h = 60;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 2);       // B
            p[1] = static_cast<uint8_t>(y * 4);       // G
            p[2] = static_cast<uint8_t>(255 - x * 2); // R
            // Alpha is 0 throughout, which the comparison below ignores.
            p[3] = 0;
        }
    RecordingStream out;
    img::ImageWriter::writeJPG(&out, px.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 100);

    int dw = 0, dh = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(decodeRGB(out.bytes, &dw, &dh, &rgb));
    ASSERT_EQ(w, dw);
    ASSERT_EQ(h, dh);
    int worst = 0;
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(rgb[i * 3 + c]) - int(px[i * 4 + 2 - c])));
    EXPECT_LE(worst, 6);
}

TEST(JpegWriter, WritesWholeBuffersThenTheRest)
{
    const int w = 256, h = 256;
    const std::vector<uint8_t> px = noise(w, h, 7);
    RecordingStream out;
    img::ImageWriter::writeJPG(&out, px.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 100);

    // Noise at 256 x 256 fills at least two whole buffers. Every write but the last is exactly
    // 16384 bytes, and the last is between 1 and 16384.
    ASSERT_GE(out.sizes.size(), 3u);
    for (size_t i = 0; i + 1 < out.sizes.size(); ++i)
        EXPECT_EQ(16384, out.sizes[i]) << "write " << i;
    EXPECT_GT(out.sizes.back(), 0);
    EXPECT_LE(out.sizes.back(), 16384);

    ASSERT_GE(out.bytes.size(), 4u);
    // The file starts with the FF D8 start-of-image marker and ends with the FF D9 end-of-image
    // marker.
    EXPECT_EQ(0xFF, out.bytes[0]);
    EXPECT_EQ(0xD8, out.bytes[1]);
    EXPECT_EQ(0xFF, out.bytes[out.bytes.size() - 2]);
    EXPECT_EQ(0xD9, out.bytes[out.bytes.size() - 1]);
}

TEST(JpegWriter, ByteArrayStreamOverCallersArrayHoldsTheWholeFile)
{
    const int w = 64, h = 48;
    const std::vector<uint8_t> px = noise(w, h, 3);
    RecordingStream reference;
    img::ImageWriter::writeJPG(&reference, px.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 90);

    lang::Array<unsigned char> array;
    // Had the stream appended, this byte would remain and the sizes would differ by one.
    array.add(0x55); // emptied by the stream
    {
        io::ByteArrayOutputStream out(&array);
        img::ImageWriter::writeJPG(&out, px.data(), w, h, SurfaceFormat::SURFACE_A8R8G8B8, 90);
    }
    ASSERT_EQ(static_cast<int>(reference.bytes.size()), array.size());
    EXPECT_TRUE(std::equal(reference.bytes.begin(), reference.bytes.end(), array.begin()));
}

TEST(JpegWriter, EmptyOrNegativeSizesAreRefused)
{
    const uint8_t px[4] = {};
    // Zero or negative width or height, in each combination tried.
    const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {-1, 4}, {4, -3}};
    for (const auto& s : sizes)
    {
        RecordingStream out;
        try
        {
            img::ImageWriter::writeJPG(&out, px, s[0], s[1], SurfaceFormat::SURFACE_A8R8G8B8, 100);
            ADD_FAILURE() << s[0] << " x " << s[1] << " was written";
        }
        catch (const io::IOException& e)
        {
            // The IOException names the stream by its toString text, and no byte may have been
            // written.
            EXPECT_NE(nullptr, std::strstr(e.getMessage().format().c_str(), "RecordingStream"));
        }
        EXPECT_TRUE(out.sizes.empty());
    }
}

TEST(JpegWriter, TooLargeForTheLibraryThrowsPlainException)
{
    // libjpeg's own limit is 65500 pixels a side; it refuses before reading
    // any pixel.
    const uint8_t px[4] = {};
    RecordingStream out;
    try
    {
        // A width of 70000 exceeds the 65500 limit.
        img::ImageWriter::writeJPG(&out, px, 70000, 1, SurfaceFormat::SURFACE_A8R8G8B8, 100);
        ADD_FAILURE() << "written";
    }
    catch (const io::IOException&)
    {
        ADD_FAILURE() << "an IOException, not a library error";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ(lang::String(""), e.getMessage().format());
    }
}

TEST(JpegWriter, StreamExceptionIsRethrownAfterCleanUp)
{
    // Write 0 of a small image happens while finishing; of a large one while
    // its first buffer is emptied; write 1 of the large one in the middle.
    struct Case
    {
        int size;
        int throwOn;
    };
    // Write 0 of the 16-pixel image, and writes 0 and 1 of the 256-pixel image.
    const Case cases[] = {{16, 0}, {256, 0}, {256, 1}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> px = noise(c.size, c.size, 11);
        RecordingStream out(c.throwOn);
        try
        {
            img::ImageWriter::writeJPG(&out, px.data(), c.size, c.size, SurfaceFormat::SURFACE_A8R8G8B8, 100);
            ADD_FAILURE() << "size " << c.size << ": nothing thrown";
        }
        catch (const StreamFailure& e)
        {
            // The caught object must be the very StreamFailure, carrying the index of the write
            // that threw.
            EXPECT_EQ(c.throwOn, e.write) << "size " << c.size;
            if (c.size == 256)
            {
                EXPECT_EQ(lang::String("Failed to write 16384 bytes to RecordingStream"), e.getMessage().format());
            }
        }
        // No write is attempted after the one that threw.
        EXPECT_EQ(static_cast<size_t>(c.throwOn), out.sizes.size());
    }
    // The process goes on: a further image encodes normally.
    RecordingStream again;
    const std::vector<uint8_t> px = noise(8, 8, 1);
    img::ImageWriter::writeJPG(&again, px.data(), 8, 8, SurfaceFormat::SURFACE_A8R8G8B8, 100);
    EXPECT_FALSE(again.bytes.empty());
}

TEST(JpegWriterDeathTest, OtherSourceFormatIsAProgrammingError)
{
    const uint8_t px[4] = {};
    RecordingStream out;
    // Any other source format must fail an assertion whose text includes this condition.
    EXPECT_DEATH(img::ImageWriter::writeJPG(&out, px, 1, 1, SurfaceFormat::SURFACE_X8R8G8B8, 100),
                 "srcformat == SurfaceFormat::SURFACE_A8R8G8B8");
}

} // namespace
