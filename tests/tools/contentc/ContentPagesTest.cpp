// The game screen's sprite pages of the bundle: frame lists read back with
// the game's dictionary reader and key, pictures with the engine's PVR reader.

#include "ContentTestSupport.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// One sprite page of the bundle, paired with the frame table that it was built from.
struct PageCase
{
    const char* page;   // bundle path without extension
    const char* frames; // frame table under content/sprites
    // Whether the page's picture should carry alpha. The background pages do not.
    bool alpha;
};

// A page prints as its bundle path, and names its case by the path's last part.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.page;
}

// Keeps the text after the last '/', so "1024X768/UIElements" becomes "UIElements". With no '/',
// npos + 1 wraps to 0 and the whole path is kept.
std::string pageName(const ::testing::TestParamInfo<PageCase>& info)
{
    const std::string page = info.param.page;
    return page.substr(page.rfind('/') + 1);
}

// All four backgrounds share one frame table.
const PageCase kPages[] = {
    {"Common/Game/GameItems", "GameItems.frames", true},
    {"Common/Game/GameItems2", "GameItems2.frames", true},
    {"Common/Game/LocationBackgrounds/LocationForegrounds", "LocationForegrounds.frames", true},
    {"Common/Game/LocationBackgrounds/LocationBackground00", "LocationBackground.frames", false},
    {"Common/Game/LocationBackgrounds/LocationBackground01", "LocationBackground.frames", false},
    {"Common/Game/LocationBackgrounds/LocationBackground02", "LocationBackground.frames", false},
    {"Common/Game/LocationBackgrounds/LocationBackground03", "LocationBackground.frames", false},
    {"1024X768/UIElements", "UIElements.frames", true},
};

struct Table
{
    // Frames in table order, with at most 256. names[i] is the name of frames[i].
    gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::vector<std::string> names;
};

void loadTable(const char* name, Table& table)
{
    const std::string text = test::readText(test::fs::path(ZO_CONTENT_DIR) / "sprites" / name);
    std::string error;
    // A failed ASSERT here leaves only loadTable; the calling test goes on with whatever was
    // parsed.
    ASSERT_TRUE(gw::FrameTableUtils::Parse(text.data(), text.size(), table.frames, &table.names, error)) << error;
}

// A frame text read the way the game's page loader reads it: braces become
// blanks, the parts between commas are whole numbers x, y, w, h.
gw::Frame frameFromText(const std::string& text)
{
    // For example, "{{2,4},{30,40}}" becomes " 2,4 , 30,40 ", and atoi, which skips leading
    // blanks, gives 2, 4, 30, 40.
    std::string plain = text;
    for (char& c : plain)
        if (c == '{' || c == '}')
            c = ' ';
    int values[4] = {};
    size_t pos = 0;
    for (int& v : values)
    {
        const size_t comma = plain.find(',', pos);
        v = std::atoi(plain.substr(pos, comma - pos).c_str());
        // After the last comma, find returns npos, substr takes the rest, and pos jumps to the
        // end, so missing values stay 0.
        pos = comma == std::string::npos ? plain.size() : comma + 1;
    }
    return gw::FrameTableUtils::MakeFrame(values[0], values[1], values[2], values[3]);
}

// Compares only the rectangles.
bool sameRect(const gw::Frame& a, const gw::Frame& b)
{
    return a.rect.left == b.rect.left && a.rect.right == b.rect.right && a.rect.top == b.rect.top &&
           a.rect.bottom == b.rect.bottom;
}

class ContentPages : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override { test::setUpGameKeys(); }
};

// The plist's frames must be the table's frames: the same count, keys in the table's name order,
// and the same rectangles.
TEST_P(ContentPages, FrameListEqualsItsTableInOrder)
{
    const PageCase& c = GetParam();
    Table table;
    loadTable(c.frames, table);

    Containers::DataDictionary plist;
    const std::string path = (test::bundleDir() / (std::string(c.page) + ".plist")).string();
    ASSERT_TRUE(plist.Load(path.c_str(), true)) << path;
    ASSERT_EQ(plist.GetValueType("frames"), Containers::OBJECT_TYPE_DICTIONARY);
    const Containers::DataDictionary* frames = plist.GetValueDictionary("frames");
    ASSERT_EQ(frames->Size(), table.frames.count);
    // The index of a frame is the position of its key.
    for (int i = 0; i < frames->Size(); ++i)
    {
        const lang::String key = frames->GetKeys()[i];
        EXPECT_EQ(std::string(key.c_str()), table.names[static_cast<size_t>(i)]) << i;
        const Containers::DataDictionary* entry = frames->GetValueDictionary(i);
        ASSERT_EQ(entry->GetValueType("frame"), Containers::OBJECT_TYPE_STRING);
        EXPECT_TRUE(sameRect(frameFromText(entry->GetValueString("frame").c_str()), table.frames[i])) << key.c_str();
    }
}

TEST_P(ContentPages, PictureReadsWithOpaqueFramesOnATransparentPage)
{
    const PageCase& c = GetParam();
    Table table;
    loadTable(c.frames, table);

    const std::string path = (test::bundleDir() / (std::string(c.page) + ".pvr")).string();
    // The file is capped at 4718592 bytes (4.5 MiB). The size check after it keeps the header
    // reads at offsets 16 and 40 inside the file.
    ASSERT_LE(test::fs::file_size(path), 4718592u);
    const std::vector<uint8_t> file = test::readBytes(path);
    ASSERT_GE(file.size(), 52u);
    const unsigned flags = img::ImageReader::getUInt32LE(file.data(), 16);
    const unsigned alphaMask = img::ImageReader::getUInt32LE(file.data(), 40);
    // The flag bit 0x8000 and a non-zero alpha mask must both agree with the case's alpha setting.
    EXPECT_EQ((flags & 0x8000) != 0, c.alpha);
    EXPECT_EQ(alphaMask != 0, c.alpha);
    const unsigned type = flags & 0xFF;
    EXPECT_TRUE(type == 0x10 || type == 0x12 || type == 0x13) << type;

    io::FileInputStream in(path.c_str());
    img::ImageReader reader(&in, io::FILEFORMAT_PVR);
    const int w = reader.surfaceWidth();
    const int h = reader.surfaceHeight();
    // Decoded as A8B8G8R8, four bytes per pixel, so alphaAt reads byte 3.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    reader.readSurface(pixels.data(), w * 4, w, h, gr::SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                       gr::SurfaceFormat());
    auto alphaAt = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * w + x) * 4 + 3]; };

    // Opaque: the largest alpha of the type (4 bits read back as 0xF0).
    const gw::Rect& first = table.frames[0].rect;
    EXPECT_EQ(alphaAt(static_cast<int>((first.left + first.right) / 2), static_cast<int>((first.top + first.bottom) / 2)),
              type == 0x10 ? 0xF0 : 0xFF);
    // Scans the rightmost column from the bottom row upward. The first pixel that no frame covers
    // must be fully transparent, and only that one pixel is checked.
    if (c.alpha)
    {
        // The lowest right pixel that no frame covers.
        for (int y = h - 1; y >= 0; --y)
        {
            bool covered = false;
            for (int i = 0; i < table.frames.count && !covered; ++i)
            {
                const gw::Rect& r = table.frames[i].rect;
                // A frame covers y when bottom <= y < top.
                covered = w - 1 >= r.left && w - 1 < r.right && y >= r.bottom && y < r.top;
            }
            if (!covered)
            {
                EXPECT_EQ(alphaAt(w - 1, y), 0) << y;
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundle, ContentPages, ::testing::ValuesIn(kPages), pageName);

TEST(ContentGameItems, FramesAtTheGamesIndexesMatchTheItemTable)
{
    test::setUpGameKeys();
    Table table;
    loadTable("GameItems.frames", table);
    Containers::DataDictionary plist;
    ASSERT_TRUE(plist.Load((test::bundleDir() / "Common/Game/GameItems.plist").string().c_str(), true));
    const Containers::DataDictionary* frames = plist.GetValueDictionary("frames");
    // Compares only these four indexes, reading each frame by position as the game does.
    for (int index : {58, 112, 138, 150})
    {
        ASSERT_LT(index, frames->Size());
        const gw::Frame read = frameFromText(frames->GetValueDictionary(index)->GetValueString("frame").c_str());
        EXPECT_TRUE(sameRect(read, table.frames[index])) << index;
    }
    // The table is the item page's only source: a page of 1024 x 2048 as RGBA 4444.
    const std::vector<uint8_t> pvr = test::readBytes(test::bundleDir() / "Common/Game/GameItems.pvr");
    // The word at offset 8 must be 1024 and the word at offset 4 must be 2048, with type 0x10.
    EXPECT_EQ(img::ImageReader::getUInt32LE(pvr.data(), 8), 1024u);
    EXPECT_EQ(img::ImageReader::getUInt32LE(pvr.data(), 4), 2048u);
    EXPECT_EQ(img::ImageReader::getUInt32LE(pvr.data(), 16) & 0xFF, 0x10u);
}

} // namespace
