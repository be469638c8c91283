// The bundle's textures against the budget the drawn pictures must keep: the
// number of textures, their edges, and the memory a loaded comic takes.

#include "ContentAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

// The budget is the bundle of flat placeholder pictures that the drawn art
// replaced, as its recipes made it (content/sprites at 7badbce, the main line
// just before the art merge): 8 game-screen pages (".pvr"), 24 sprite sheets
// and 7 bitmap-font pictures (".png"), 39 textures in all; every edge a power of
// two no longer than 2048; the largest comic sheet (the begin comics',
// COMIC_CH1) 2048 x 2048 in RGBA 8888, 16 MiB, and no other one loaded with it.
constexpr int TexturesBefore = 39;
constexpr int TextureSlack = 2;
constexpr int LongestEdge = 2048;
constexpr long long ComicBytes = 2048LL * 2048 * 4;

struct Texture
{
    std::string name;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
};

bool powerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

/** Every texture of the bundle: the sheets' and fonts' PNG pictures and the pages' PVR pictures. */
std::vector<Texture> bundleTextures()
{
    std::vector<Texture> textures;
    for (const test::fs::directory_entry& entry : test::fs::recursive_directory_iterator(test::bundleDir()))
    {
        const test::fs::path& path = entry.path();
        // Only the headers are read: reading or decoding whole pictures would cost seconds.
        const bool png = path.extension() == ".png";
        if (!png && path.extension() != ".pvr")
            continue;
        Texture t;
        t.name = test::fs::relative(path, test::bundleDir()).string();
        uint8_t head[52] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(head), png ? 24 : 52);
        if (!in)
        {
            ADD_FAILURE() << t.name << " is too short for a picture";
            continue;
        }
        if (png)
        {
            // Big-endian width and height at 16; sheets and fonts load as RGBA 8888.
            auto be32 = [&head](int at) {
                return static_cast<int>(uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 |
                                        uint32_t{head[at + 2]} << 8 | head[at + 3]);
            };
            EXPECT_TRUE(head[1] == 'P' && head[2] == 'N' && head[3] == 'G') << t.name;
            t.width = be32(16);
            t.height = be32(20);
            t.bytesPerPixel = 4;
        }
        else
        {
            // Height at 4, width at 8, the pixel type in the low byte of the flags at 16.
            t.height = static_cast<int>(img::ImageReader::getUInt32LE(head, 4));
            t.width = static_cast<int>(img::ImageReader::getUInt32LE(head, 8));
            t.bytesPerPixel = (img::ImageReader::getUInt32LE(head, 16) & 0xFF) == 0x12 ? 4 : 2;
        }
        textures.push_back(t);
    }
    return textures;
}

TEST(ContentBudget, TexturesKeepTheCountAndEdgesOfTheBudget)
{
    const std::vector<Texture> textures = bundleTextures();
    EXPECT_GE(static_cast<int>(textures.size()), TexturesBefore - TextureSlack);
    EXPECT_LE(static_cast<int>(textures.size()), TexturesBefore + TextureSlack);
    for (const Texture& t : textures)
    {
        EXPECT_TRUE(powerOfTwo(t.width) && powerOfTwo(t.height)) << t.name << ": " << t.width << " x " << t.height;
        EXPECT_LE(std::max(t.width, t.height), LongestEdge) << t.name;
    }
}

TEST(ContentBudget, ALoadedComicTakesNoMoreMemoryThanBefore)
{
    // A comic's loading group loads one sheet, its chapter's: the comic pictures
    // are those four sheets, each within a comic's memory.
    std::set<std::string> comics;
    for (const Texture& t : bundleTextures())
    {
        if (t.name.rfind("1024X768/COMIC_", 0) != 0)
            continue;
        comics.insert(t.name);
        EXPECT_LE(static_cast<long long>(t.bytesPerPixel) * t.width * t.height, ComicBytes)
            << t.name << ": " << t.width << " x " << t.height;
    }
    EXPECT_EQ(comics, (std::set<std::string>{"1024X768/COMIC_CH1.png", "1024X768/COMIC_CH2.png",
                                              "1024X768/COMIC_CH3.png", "1024X768/COMIC_CH4.png"}));
}

} // namespace
