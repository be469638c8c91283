// The pictures of the places: the location foregrounds fit the floors they
// are drawn over, the backgrounds are scenes, and the chapter books carry
// their title in each language, clear of the lock a closed book shows.

#include "ContentAssets.h"

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

namespace
{

struct Picture
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba; // rows top first

    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Picture readPicture(const test::fs::path& path, io::FileFormat format)
{
    test::RgbaPicture read = test::readRgba(path, format);
    Picture p;
    p.w = read.width;
    p.h = read.height;
    p.rgba = std::move(read.rgba);
    return p;
}

Picture readPage(const char* name)
{
    return readPicture(test::bundleDir() / "Common/Game/LocationBackgrounds" / (std::string(name) + ".pvr"),
                       io::FILEFORMAT_PVR);
}

// The share of pixels of the rectangle whose alpha is at most limit.
double clearShare(const Picture& p, int x0, int y0, int x1, int y1, int limit)
{
    long clear = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            clear += p.at(x, y)[3] <= limit;
    return static_cast<double>(clear) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

// Picture rows: the world's floor line lies 0.432 m of the 3.41 m wide,
// 1024 pixel picture above its bottom; a bottom foreground (196 rows) ends
// at the picture's bottom.
const int kFloorRow = 768 - static_cast<int>(0.432 / 3.41 * 1024 + 0.5); // 638
const int kForegroundFloorRow = 196 - (768 - kFloorRow);                  // 66
// The treehouse floor's hole, in picture columns (its world bound's gap
// from x = 1.27875 m to 2.13125 m).
const int kHoleLeft = 384;
const int kHoleRight = 640;

struct ForegroundCase
{
    const char* name;
    int top; // the frame's first row on the page
    bool hole;
};

TEST(ContentPlaces, BottomForegroundsCoverTheFloorEdgeAndLeaveTheItemsOnItInView)
{
    const Picture page = readPage("LocationForegrounds");
    ASSERT_EQ(page.w, 1024);
    const ForegroundCase cases[] = {
        {"classroom foreground_00", 0, false},
        {"backyard foreground_01", 200, false},
        {"treehouse foreground_02", 400, true},
    };
    for (const ForegroundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int floor = c.top + kForegroundFloorRow;
        // Above the floor line, where items stand, it is clear but for its
        // edges (grass or leaves may rise in the picture's corners).
        EXPECT_GE(clearShare(page, 80, c.top, 944, floor - 2, 16), 0.9);
        // Below it, the floor's front edge is solid: across the whole width,
        // or left and right of the treehouse's hole, which stays open.
        const int below0 = floor + 2;
        const int below1 = floor + 24;
        if (c.hole)
        {
            EXPECT_LE(clearShare(page, 0, below0, kHoleLeft - 20, below1, 200), 0.02);
            EXPECT_LE(clearShare(page, kHoleRight, below0, 1024, below1, 200), 0.02);
            EXPECT_GE(clearShare(page, kHoleLeft + 4, below0, kHoleRight - 4, below1, 16), 0.98);
        }
        else
        {
            EXPECT_LE(clearShare(page, 0, below0, 1024, below1, 200), 0.02);
        }
    }
    // The treehouse's leaves hang from the top, over its corners and edge only.
    EXPECT_GE(clearShare(page, 200, 600 + 40, 824, 600 + 196, 16), 0.95);
}

TEST(ContentPlaces, BackgroundsAreScenesNotFlatFills)
{
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "LocationBackground0" + std::to_string(i);
        SCOPED_TRACE(name);
        const Picture page = readPage(name.c_str());
        std::map<uint32_t, long> counts;
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2)
            {
                const uint8_t* p = page.at(x, y);
                ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
            }
        long largest = 0;
        for (const auto& [colour, count] : counts)
            largest = std::max(largest, count);
        // Many colours, none of them more than half the picture (a flat
        // placeholder is one colour nearly all over).
        EXPECT_GE(counts.size(), 200u);
        EXPECT_LE(static_cast<double>(largest) / (512.0 * 384.0), 0.5);
    }
}

// A sheet's sprites with their pivots.
struct SheetSprite
{
    test::Rect16 rect;
    int pivotX = 0;
    int pivotY = 0;
};

std::map<std::string, SheetSprite> readSprites(const std::string& sheet)
{
    std::map<std::string, SheetSprite> sprites;
    test::walkChunks(test::profile() / (sheet + ".dat"), game::ContainerReader::TAG_SPRT,
                     [&](game::ContainerReader& r) {
                         r.in().readUTF();
                         const int count = r.readCount16();
                         for (int i = 0; i < count; ++i)
                         {
                             SheetSprite& s = sprites[test::str(r.in().readUTF())];
                             s.rect = test::readRect(r);
                             s.pivotX = r.in().readShort();
                             s.pivotY = r.in().readShort();
                         }
                     });
    return sprites;
}

struct Box
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN; // x1, y1 past the end

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

void PrintTo(const Box& b, std::ostream* os)
{
    *os << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
}

TEST(ContentPlaces, BookCoversCarryTheirTitleInEachLanguageBesideTheLock)
{
    const char* const books[] = {"CLASSROOM",       "BACKYARD",          "BEDROOM",     "TREEHOUSE",
                                 "LEVELSOFTHEWEEK", "ZORIZOVIROZEZORIR", "MYWIDGETRONS"};
    const test::CompoFile compos = test::readCompo(test::profile() / "BOOKS_COMPOSPRITES.dat");
    const std::map<std::string, SheetSprite> common = readSprites("MENU_MENU_COMMON");
    ASSERT_EQ(common.count("COMMON_LOCK"), 1u);
    const test::Rect16 lock = common.at("COMMON_LOCK").rect;

    for (const char* book : books)
    {
        SCOPED_TRACE(book);
        const std::string sheet = std::string("BOOKS_BOOK_") + book;
        const std::map<std::string, SheetSprite> sprites = readSprites(sheet);
        const Picture picture = readPicture(test::profile() / (sheet + ".png"), io::FILEFORMAT_PNG);
        const std::string prefix = std::string("BOOK_") + book + "_";

        Box titles[2];
        for (int l = 0; l < 2; ++l)
        {
            const std::string language = l == 0 ? "EN" : "DE";
            SCOPED_TRACE(language);
            const auto compo = compos.find(prefix + language);
            ASSERT_NE(compo, compos.end());
            // The composite's box (as the engine sizes it) and where its
            // cover and its language's title lie in it.
            Box whole;
            Box coverBox;
            const SheetSprite* title = nullptr;
            int titleX = 0, titleY = 0;
            for (const test::CompoPart& part : compo->second)
            {
                ASSERT_EQ(sprites.count(part.sprite), 1u) << part.sprite;
                const SheetSprite& s = sprites.at(part.sprite);
                const Box box{part.x - s.pivotX, part.y - s.pivotY, part.x - s.pivotX + s.rect.w,
                              part.y - s.pivotY + s.rect.h};
                whole = Box{std::min(whole.x0, box.x0), std::min(whole.y0, box.y0), std::max(whole.x1, box.x1),
                            std::max(whole.y1, box.y1)};
                if (part.sprite == prefix + "COVER")
                    coverBox = box;
                if (part.sprite == prefix + "TITLE_" + language)
                {
                    title = &s;
                    titleX = box.x0;
                    titleY = box.y0;
                }
            }
            ASSERT_FALSE(coverBox.empty());
            ASSERT_NE(title, nullptr) << "no title of its language";

            // The title's ink (its opaque pixels), in the composite's coordinates.
            Box& ink = titles[l];
            for (int y = 0; y < title->rect.h; ++y)
                for (int x = 0; x < title->rect.w; ++x)
                    if (picture.at(title->rect.x + x, title->rect.y + y)[3] > 128)
                        ink = Box{std::min(ink.x0, titleX + x), std::min(ink.y0, titleY + y),
                                  std::max(ink.x1, titleX + x + 1), std::max(ink.y1, titleY + y + 1)};
            ASSERT_FALSE(ink.empty());
            // On the cover, and large enough to read at a glance (on one
            // line or two).
            EXPECT_TRUE(ink.x0 >= coverBox.x0 && ink.x1 <= coverBox.x1 && ink.y0 >= coverBox.y0 &&
                        ink.y1 <= coverBox.y1)
                << ::testing::PrintToString(ink);
            EXPECT_GE(ink.x1 - ink.x0, 100) << ::testing::PrintToString(ink);
            EXPECT_GE(ink.y1 - ink.y0, 20) << ::testing::PrintToString(ink);

            // The lock of a closed book: centred on the composite's picture,
            // moved right by 4 % of its width (the chapter selection's overlay).
            const double lockX = (whole.x0 + whole.x1) / 2.0 + 0.04 * (whole.x1 - whole.x0);
            const double lockY = (whole.y0 + whole.y1) / 2.0;
            const Box locked{static_cast<int>(lockX - lock.w / 2.0), static_cast<int>(lockY - lock.h / 2.0),
                             static_cast<int>(lockX + lock.w / 2.0), static_cast<int>(lockY + lock.h / 2.0)};
            EXPECT_FALSE(ink.overlaps(locked))
                << "title " << ::testing::PrintToString(ink) << ", lock " << ::testing::PrintToString(locked);
        }

        // The two languages' titles are not one picture: every title here
        // differs between English and German.
        const SheetSprite& en = sprites.at(prefix + "TITLE_EN");
        const SheetSprite& de = sprites.at(prefix + "TITLE_DE");
        long differing = 0;
        for (int y = 0; y < std::min(en.rect.h, de.rect.h); ++y)
            for (int x = 0; x < std::min(en.rect.w, de.rect.w); ++x)
                differing += std::abs(picture.at(en.rect.x + x, en.rect.y + y)[3] -
                                      picture.at(de.rect.x + x, de.rect.y + y)[3]) > 128;
        EXPECT_GE(differing, 200);
    }
}

} // namespace
