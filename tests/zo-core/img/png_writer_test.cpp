/*
 * Checks ImageWriter::writePNG by encoding small 32-bit surfaces into memory and decoding them
 * again with ImageReader. It also pins down how the writer fails: bad sizes and stream errors
 * throw, a failed write leaves later encodes working, and an unsupported source format ends the
 * process.
 */
#include <img/ImageReader.h>
#include <img/ImageWriter.h>

#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <io/OutputStream.h>
#include <lang/Format.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using gr::SurfaceFormat;

namespace
{

// An IOException subtype, so expecting this exact type shows the stream's own exception reached
// the caller rather than a new IOException.
struct WriteFailure : io::IOException
{
    WriteFailure() : io::IOException(lang::Format("stream failed")) {}
};

// Output stream that throws on its first write.
class FailingOutputStream : public io::OutputStream
{
public:
    // Throws on the first write, whatever the data.
    void write(const void*, int) override { throw WriteFailure(); }
    lang::String toString() const override { return "FailingStream"; }
};

// Encodes into a lang::Array through ByteArrayOutputStream and copies the result into a vector.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& px, int w, int h, SurfaceFormat format)
{
    lang::Array<unsigned char> bytes;
    io::ByteArrayOutputStream out(&bytes);
    img::ImageWriter::writePNG(&out, px.data(), w, h, format);
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

// Decodes into tightly packed A8B8G8R8 at 4 bytes a pixel and reports the size through w and h.
std::vector<uint8_t> decodeRgba(const std::vector<uint8_t>& file, int& w, int& h)
{
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_PNG);
    w = reader.surfaceWidth();
    h = reader.surfaceHeight();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    reader.readSurface(px.data(), w * 4, w, h, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat());
    return px;
}

TEST(PngWriter, PixelsAndAlphaSurviveTheReaderInBothByteOrders)
{
    // 3 x 2 pixels, R, G, B, A bytes, with transparent and half-covered ones.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                       10, 20, 30, 40, 200, 150, 100, 255, 1, 2, 3, 4};
    // Swapping bytes 0 and 2 of each pixel gives the same colours in the other byte order, so both
    // encodes must produce identical files.
    std::vector<uint8_t> bgra = rgba;
    for (size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);

    const std::vector<uint8_t> fromRgba = encodePng(rgba, 3, 2, SurfaceFormat::SURFACE_A8B8G8R8);
    const std::vector<uint8_t> fromBgra = encodePng(bgra, 3, 2, SurfaceFormat::SURFACE_A8R8G8B8);
    EXPECT_EQ(fromRgba, fromBgra);
    int w = 0;
    int h = 0;
    EXPECT_EQ(decodeRgba(fromRgba, w, h), rgba);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}

TEST(PngWriter, SizesOfNothingAndStreamFailuresThrow)
{
    const std::vector<uint8_t> px(16, 0);
    lang::Array<unsigned char> bytes;
    io::ByteArrayOutputStream out(&bytes);
    // A zero width and a negative height are both refused with an IOException.
    EXPECT_THROW(img::ImageWriter::writePNG(&out, px.data(), 0, 2, SurfaceFormat::SURFACE_A8B8G8R8),
                 io::IOException);
    EXPECT_THROW(img::ImageWriter::writePNG(&out, px.data(), 2, -1, SurfaceFormat::SURFACE_A8B8G8R8),
                 io::IOException);
    FailingOutputStream failing;
    EXPECT_THROW(img::ImageWriter::writePNG(&failing, px.data(), 2, 2, SurfaceFormat::SURFACE_A8B8G8R8),
                 WriteFailure);
    // The process goes on: the next picture encodes.
    EXPECT_NO_THROW(img::ImageWriter::writePNG(&out, px.data(), 2, 2, SurfaceFormat::SURFACE_A8B8G8R8));
    EXPECT_GT(bytes.size(), 0);
}

TEST(PngWriterDeathTest, OtherSourceFormatIsAProgrammingError)
{
    const uint8_t px[4] = {};
    lang::Array<unsigned char> bytes;
    io::ByteArrayOutputStream out(&bytes);
    // Death test: the process must end with output containing "srcformat".
    EXPECT_DEATH(img::ImageWriter::writePNG(&out, px, 1, 1, SurfaceFormat::SURFACE_X8R8G8B8), "srcformat");
}

} // namespace
