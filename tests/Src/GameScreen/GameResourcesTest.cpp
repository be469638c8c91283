/*
 * Checks GameResources in three areas: a fresh record's empty state, how LoadOverlays picks the
 * overlay set from the custom flag and level type, and Load and Unload against a small data folder
 * the fixture writes before each test. Load must fill the four pages and a square RGBA render
 * texture sized by the screen width, and leave textures loaded elsewhere alone. Every byte must be
 * counted on the texture heap, and Unload must give it all back, even after Load throws on a
 * missing page.
 */
#include "GameScreen/GameResources.h"

#include "Simulation/GameParams.h"

#include <io/IOException.h>

#include <support/GameGraphicsTestSupport.h>
#include <support/SpritePageFiles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(GameResourcesRecord, StartsEmptyAndPicksOverlaySets)
{
    gw::GameResources resources;
    EXPECT_EQ(-1, resources.backgroundIndex);
    EXPECT_EQ(-1, resources.previousBackgroundIndex);
    EXPECT_EQ(0, resources.renderTextureSize);
    EXPECT_EQ(-1, resources.renderFrameBuffer);
    EXPECT_EQ(0, resources.overlaySet);
    EXPECT_EQ(nullptr, resources.allocator);
    for (const gw::SpritePage* page : {&resources.itemsPage, &resources.items2Page, &resources.uiPage,
                                       &resources.foregroundPage, &resources.backgroundPage})
    {
        EXPECT_EQ(0u, page->texture.name);
        EXPECT_EQ(0, page->frames.count);
        // Each page's frame storage holds 256 frames, whatever has been loaded into it.
        EXPECT_EQ(256, page->frames.capacity);
    }

    struct Case
    {
        int custom;
        int levelType;
        int set; // from a set of 5
    };
    // With custom 0, level types 0 to 2 give set 1 and type 3 gives set 2. Any other type, or a
    // nonzero custom, gives 5.
    const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 2}, {0, 4, 5}, {0, -1, 5}, {1, 0, 5}, {2, 3, 5}};
    for (const Case& c : cases)
    {
        // The field is reset to 5 each round, so a case expecting 5 passes whether LoadOverlays
        // leaves the field alone or writes 5.
        resources.overlaySet = 5;
        gw::GameResourcesUtils::LoadOverlays(resources, c.custom, c.levelType);
        EXPECT_EQ(c.set, resources.overlaySet) << c.custom << ", " << c.levelType;
    }
}

// The game's data folder made in a temporary folder: the four pages Load
// reads, each with as many frames as its place in the list plus one.
class GameResourcesTest : public test::GameGlTest
{
protected:
    test::GameDataScope data{1024};
    gw::SequentialAllocator& allocator = data.allocator;
    test::TempFolder bundle;

    static const std::vector<std::string>& PagePaths()
    {
        static const std::vector<std::string> paths = {"Common/Game/GameItems", "Common/Game/GameItems2",
                                                       "Common/Game/LocationBackgrounds/LocationForegrounds",
                                                       "1024X768/UIElements"};
        return paths;
    }

    void SetUp() override
    {
        test::GameGlTest::SetUp();
        for (size_t i = 0; i < PagePaths().size(); ++i)
        {
            std::vector<std::pair<std::string, std::string>> frames;
            for (size_t f = 0; f <= i; ++f)
                frames.emplace_back("f" + std::to_string(f), "{{" + std::to_string(f) + ",0},{1,1}}");
            // Every page is a 2 by 2 four-byte texture, which makes 16 bytes on the heap per page.
            test::WritePage(bundle.file(PagePaths()[i]), test::MakePvr(0x12, 2, 2, test::Rgba({1, 2, 3, 4})), frames);
        }
    }
};

TEST_F(GameResourcesTest, LoadsFourPagesAndARenderTextureSizedByTheScreen)
{
    test::TestGameApp app(bundle.path());
    struct Case
    {
        int screenWidth;
        int renderSize;
    };
    // Widths below 1024 give a 512 render texture, and 1024 or more give 1024. The cases sit on
    // both sides of that boundary.
    const Case cases[] = {{960, 512}, {1023, 512}, {1024, 1024}, {2048, 1024}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenWidth);
        gw::GameParams::NativeScreenWidth = c.screenWidth;
        gw::GameResources resources;
        // Pages the game loads later stay as they are.
        test::LoadPvr(resources.backgroundPage.texture, test::MakePvr(0x12, 1, 1, test::Rgba({1})));
        resources.overlayPictures[3].CreateBlank(4, 4, gw::TextureFormat::Alpha8, false);
        // The heap level is taken after these two textures, so the check below counts only what
        // Load adds.
        const int before = gw::g_textureHeap.total;

        resources.Load(allocator);
        EXPECT_EQ(&allocator, resources.allocator);
        const gw::SpritePage* pages[] = {&resources.itemsPage, &resources.items2Page, &resources.foregroundPage,
                                         &resources.uiPage};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NE(0u, pages[i]->texture.name) << PagePaths()[i];
            ASSERT_EQ(i + 1, pages[i]->frames.count) << PagePaths()[i];
            EXPECT_EQ(static_cast<float>(i), pages[i]->frames[i].rect.left);
        }
        EXPECT_EQ(c.renderSize, resources.renderTextureSize);
        EXPECT_EQ(c.renderSize, resources.renderTexture.width);
        EXPECT_EQ(c.renderSize, resources.renderTexture.height);
        EXPECT_EQ(static_cast<unsigned>(GL_RGBA), resources.renderTexture.format);
        // Four 16-byte pages plus the render texture at four bytes a texel; for 512 that is 64 +
        // 1048576 bytes.
        EXPECT_EQ(before + 4 * 16 + c.renderSize * c.renderSize * 4, gw::g_textureHeap.total);

        resources.Unload();
        for (const gw::SpritePage* page : pages)
        {
            EXPECT_EQ(0u, page->texture.name);
            EXPECT_EQ(0, page->frames.count);
        }
        EXPECT_EQ(0u, resources.renderTexture.name);
        EXPECT_EQ(before, gw::g_textureHeap.total);
        // Unload leaves the background page loaded, so it and the overlay picture are freed by
        // hand to bring the heap back to its start.
        EXPECT_NE(0u, resources.backgroundPage.texture.name);

        gw::GameResourcesUtils::UnloadOverlays(resources);
        EXPECT_EQ(0u, resources.overlayPictures[3].name);
        resources.backgroundPage.Unload();
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
    }
}

TEST_F(GameResourcesTest, AMissingPageThrows)
{
    test::TestGameApp app(bundle.path());
    // Removing the UI page's frame list means Load cannot finish.
    std::remove(bundle.file("1024X768/UIElements.plist").c_str());
    gw::GameParams::NativeScreenWidth = 1024;
    gw::GameResources resources;
    EXPECT_THROW(resources.Load(allocator), io::IOException);
    EXPECT_EQ(0u, resources.uiPage.texture.name);
    EXPECT_EQ(0u, resources.renderTexture.name);
    // Unload after the throw must still free whatever Load made before it, leaving the heap as the
    // fixture found it.
    resources.Unload();
    EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
}

} // namespace
