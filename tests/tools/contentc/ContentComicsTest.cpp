// The eight chapter comics as the game reads them: each layout entry of the
// comic screen shows panels of its own chapter's sheet, every panel speaks in
// both languages (one picture per language, the same drawing with other
// words), and no comic repeats another's pictures.

#include "ContentAssets.h"

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

struct SheetPicture
{
    test::SheetFile sheet;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /** The sprite's pixels, rows top first. */
    std::vector<uint8_t> pixels(const std::string& sprite) const
    {
        const test::Rect16& r = sheet.sprites.at(sprite);
        std::vector<uint8_t> out;
        for (int y = r.y; y < r.y + r.h; ++y)
            out.insert(out.end(), rgba.begin() + (static_cast<size_t>(y) * width + r.x) * 4,
                       rgba.begin() + (static_cast<size_t>(y) * width + r.x + r.w) * 4);
        return out;
    }
};

SheetPicture loadSheet(const std::string& name)
{
    SheetPicture picture;
    picture.sheet = test::readSheet(test::profile() / (name + ".dat"));
    test::RgbaPicture read = test::readRgba(test::profile() / picture.sheet.image, io::FILEFORMAT_PNG);
    picture.width = read.width;
    picture.height = read.height;
    picture.rgba = std::move(read.rgba);
    return picture;
}

/** FNV-1a of the bytes: equal pictures, equal hashes. */
uint64_t hashOf(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

/** Pixels whose colour differs by more than a little in any channel. */
size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 4; ++c)
            differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > 24;
        n += differs;
    }
    return n;
}

TEST(ContentComics, EachComicShowsItsOwnSpeakingPanelsInEveryLanguage)
{
    test::setUpGameKeys();
    Containers::DataDictionary layout;
    const test::fs::path file = test::bundleDir() / "Common/XML/ComicScene.xml";
    ASSERT_TRUE(layout.Load(file.string().c_str(), true)) << file;

    std::map<uint64_t, std::string> seen; // every panel picture by its hash, to find repeats
    for (int chapter = 1; chapter <= 4; ++chapter)
    {
        // Both comics of a chapter come from the chapter's sheet.
        const std::string sheetName = "COMIC_CH" + std::to_string(chapter);
        const SheetPicture sheet = loadSheet(sheetName);
        const auto& sprites = sheet.sheet.sprites;
        for (const bool end : {false, true})
        {
            const std::string entry = std::string(end ? "ComicViewEnd" : "ComicViewBegin") + std::to_string(chapter);
            SCOPED_TRACE(entry);
            const Containers::DataDictionary* comic = layout.GetValueDictionary(entry.c_str());
            ASSERT_NE(comic, nullptr);

            EXPECT_TRUE(sprites.count(test::str(comic->GetValueString("Background"))));
            const Containers::DataDictionary* next = comic->GetValueDictionary("ButtonNext");
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(sprites.count(test::str(next->GetValueString("ImageStateNormal"))));

            const Containers::DataDictionary* frames = comic->GetValueArray("Frames");
            ASSERT_NE(frames, nullptr);
            EXPECT_GE(frames->Size(), 4);
            EXPECT_LE(frames->Size(), 20);
            std::vector<test::Rect16> placed;
            for (int i = 0; i < frames->Size(); ++i)
            {
                const Containers::DataDictionary* frame = frames->GetValueDictionary(frames->GetKeys()[i]);
                ASSERT_NE(frame, nullptr);
                ASSERT_TRUE(frame->ContainsKey("LocalizedImage")) << "panel " << i << " does not speak";
                const std::string name = test::str(frame->GetValueString("LocalizedImage"));
                const std::string en = name + "_EN";
                const std::string de = name + "_DE";
                ASSERT_TRUE(sprites.count(en) && sprites.count(de)) << name << " lacks a language in " << sheetName;
                const test::Rect16& r = sprites.at(en);
                EXPECT_EQ(r.w, sprites.at(de).w) << name;
                EXPECT_EQ(r.h, sprites.at(de).h) << name;

                // The same drawing, other words: the variants differ, but in the speech only.
                const std::vector<uint8_t> english = sheet.pixels(en);
                const std::vector<uint8_t> german = sheet.pixels(de);
                const size_t area = static_cast<size_t>(r.w) * r.h;
                const size_t differing = differingPixels(english, german);
                EXPECT_GT(differing, area / 200) << name << ": the German panel shows the English words";
                EXPECT_LT(differing, area / 4) << name << ": the language variants are different drawings";
                for (const auto* pixels : {&english, &german})
                {
                    const auto [at, fresh] = seen.emplace(hashOf(*pixels), name);
                    EXPECT_TRUE(fresh) << name << " repeats the picture of " << at->second;
                }

                // Panels lie on the 1024 x 768 page side by side; the page stands in the
                // middle of the screen, each panel's "X" and "Y" its centre's distance from there.
                ASSERT_TRUE(frame->ContainsKey("Anchor")) << name << " is not placed from the screen's centre";
                const test::Rect16 box{1024 / 2 + frame->GetValueInteger("X") - r.w / 2,
                                       768 / 2 + frame->GetValueInteger("Y") - r.h / 2, r.w, r.h};
                EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= 1024 && box.y + box.h <= 768) << name;
                for (const test::Rect16& other : placed)
                    EXPECT_FALSE(box.x < other.x + other.w && other.x < box.x + box.w && box.y < other.y + other.h &&
                                 other.y < box.y + box.h)
                        << name << " overlaps another panel";
                placed.push_back(box);
            }
        }
    }
}

} // namespace
