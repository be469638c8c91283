// The picture size a thumbnail's header declares, read without decoding.

#include <ImageHeader.h>

#include <io/ByteArrayInputStream.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Reads a whole seed file, in binary, from the fuzz directory under the test data dir; a missing
// file gives an empty vector, which the caller turns into a fatal failure.
std::vector<char> Seed(const char* name)
{
    std::ifstream in(std::string(ZO_TEST_DATA_DIR) + "/fuzz/image_header/" + name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageHeader, DeclaredSizesOfPngAndJpegHeaders)
{
    // Each row names a seed file, whether a size should be found, and the width and height
    // expected.
    const struct
    {
        const char* file;
        bool found;
        int width, height;
    } rows[] = {
        {"ours_8x8_q100.jpg", true, 8, 8},
        {"progressive.jpg", true, 16, 16},    // SOF2
        {"grey.jpg", true, 8, 8},
        {"cut.jpg", true, 24, 24},             // cut in its image data: the header is whole
        {"claims_60000.jpg", true, 60000, 60000},
        {"app1_fill.jpg", true, 60000, 60000}, // an APP1 segment and a fill byte before the frame
        {"grey_alpha.png", true, 3, 3},
        {"claims_huge.png", true, 60000, 0x7FFFFFFF},
        {"two_bytes.jpg", false, -1, -1},
    };
    // Some rows declare sizes far beyond what their files contain, so the reader must report the
    // header's size without checking it against the data.
    for (const auto& r : rows)
    {
        const std::vector<char> bytes = Seed(r.file);
        ASSERT_FALSE(bytes.empty()) << r.file;
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        // The outputs start at -1, so for the row that finds nothing the test also shows they were
        // left untouched.
        int w = -1, h = -1;
        EXPECT_EQ(UI::ReadDeclaredImageSize(in, w, h), r.found) << r.file;
        EXPECT_EQ(w, r.width) << r.file;
        EXPECT_EQ(h, r.height) << r.file;
    }
}

TEST(ImageHeader, OtherBytesDeclareNothing)
{
    // None of these inputs may be accepted: an empty input, a header of another kind, and headers
    // that stop short or are malformed in the ways their comments name.
    const std::vector<std::string> inputs = {
        "",
        "GIF89a\x10\x00\x10\x00",
        std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDX\x00\x00\x00\x10\x00\x00\x00\x10", 24), // not IHDR
        std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12),                                   // cut
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),                                            // length below 2
        std::string("\xFF\xD8\xFF\xC0\x00\x05\x08\x00\x10", 9),                                // frame too short
        std::string("\xFF\xD8\xFF\xE0\x00\x40\x00", 7),                                        // segment past the end
        std::string("\xFF\xD8\x00\x00", 4),                                                    // no marker
    };
    for (const std::string& bytes : inputs)
    {
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        int w = -1, h = -1;
        // The message gives the input's size to tell the failing input apart, since the bytes do
        // not print.
        EXPECT_FALSE(UI::ReadDeclaredImageSize(in, w, h)) << bytes.size();
        // A rejected input must leave both outputs as they were.
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }
}

} // namespace
