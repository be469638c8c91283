/*
 * Loads small PVR files built in memory into engine textures and checks what OpenGL receives: the
 * reported size, format and type, the texture-heap byte count, and each texel as drawn back
 * through the sprite renderer. Refused files must leave no texture, no counted bytes and no OpenGL
 * error, and loading again must show only the newest picture. One test reads PvrFile's level plan
 * for PVRTC data without OpenGL, and another creates blank textures. Every texture is unloaded, so
 * g_textureHeap.total returns to the fixture's heapAtStart, the baseline each check uses.
 */
#include <Graphics/PvrFile.h>
#include <Graphics/Texture.h>

#include "GameScreen/SpritePage.h"
#include "GameScreen/SpriteRenderer.h"

#include <gr/ogles/EGL_Extensions.h>

#include <support/GameGraphicsTestSupport.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using test::MakePvr;
using test::Rgba;
using test::Shorts;

class GameTextureTest : public test::GameGlTest
{
protected:
    // Draws the whole texture over the whole screen, texel for texel at
    // nearest filtering, and reads the middle of texel (x, y) (rows counted
    // from the image's top).
    uint32_t Texel(const gw::Texture& texture, int x, int y)
    {
        gw::SpritePage page;
        page.texture = texture;
        // The rect is given as top, bottom, left, right, so the frame spans the texture's full
        // height and width.
        page.frames.add(gw::Frame{0, gw::Rect{static_cast<float>(texture.height), 0.f, 0.f,
                                              static_cast<float>(texture.width)}});
        gw::CountedArrayStorage<gw::SpriteVertex, 4> vertices;
        gw::CountedArrayStorage<unsigned short, 6> indices;
        // The scale stretches each texel to Size / width by Size / height screen pixels, so the
        // quad fills the screen.
        const gw::Vec2 scale{static_cast<float>(Size) / texture.width, static_cast<float>(Size) / texture.height};
        gw::SpriteRenderer::AddQuadWithAnchorPointWithScale(vertices, indices, 0, gw::Vec2{0.f, 0.f},
                                                            gw::Vec2{0.f, 0.f}, scale, page, 1.f);
        device->Clear(gw::Color{0.f, 0.f, 0.f, 0.f});
        gw::SpriteRenderer::Render(vertices, indices, texture, gw::BlendingType::Off, *device);
        // Integer division gives the cell size, and reading at each cell's centre keeps the sample
        // inside one texel even if edges round; for a 3 × 2 texture, texel (2, 1) is read at x = 2
        // × cellW + cellW / 2.
        const int cellW = Size / texture.width;
        const int cellH = Size / texture.height;
        // The image's top row is drawn at the top of the screen.
        return egl().readPixel(x * cellW + cellW / 2, Size - 1 - (y * cellH + cellH / 2));
    }
};

TEST_F(GameTextureTest, UncompressedPixelsReadBackInEveryFormat)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> file;
        int width;
        unsigned int format;
        unsigned int type;
        std::vector<uint32_t> expected; // rows from the top
    };
    const std::vector<unsigned char> rgba = Rgba({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu});
    // In the 4444 case each four-bit channel n reads back as n × 17, so an alpha nibble of 8
    // becomes 0x88. In the 565 case a row is 3 × 2 = 6 bytes, which a four-byte row alignment
    // would pad to 8 and shift the second row; that row's texels check it.
    const Case cases[] = {
        {"8888", MakePvr(0x12, 2, 2, rgba), 2, GL_RGBA, GL_UNSIGNED_BYTE,
         {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu}},
        // A zero alpha mask does not turn four-byte pixels into three-byte ones.
        {"8888 mask 0", MakePvr(0x12, 2, 2, rgba, 0), 2, GL_RGBA, GL_UNSIGNED_BYTE,
         {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu}},
        {"4444 mask 0", MakePvr(0x10, 2, 2, Shorts({0xF00Fu, 0x0F0Fu, 0x00FFu, 0xFFF8u}), 0), 2, GL_RGBA,
         GL_UNSIGNED_SHORT_4_4_4_4, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x88FFFFFFu}},
        // Three pixels a row: rows are packed without padding.
        {"565 odd width", MakePvr(0x13, 3, 2, Shorts({0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu, 0x0000u, 0xF800u}), 0xFF), 3,
         GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gw::Texture texture;
        test::LoadPvr(texture, c.file);
        ASSERT_NE(0u, texture.name);
        EXPECT_EQ(c.width, texture.width);
        EXPECT_EQ(2, texture.height);
        EXPECT_EQ(c.format, texture.format);
        EXPECT_EQ(c.type, texture.type);
        // The counted size is the file less its 52-byte header, which the 51-byte file below falls
        // short of: 16 bytes for 2 × 2 at 8888, 12 for 3 × 2 at 565.
        EXPECT_EQ(static_cast<int>(c.file.size()) - 52, texture.size);
        EXPECT_EQ(heapAtStart + texture.size, gw::g_textureHeap.total);
        test::UseNearest(texture);
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i)
            EXPECT_TRUE(test::nearColour(c.expected[i], Texel(texture, i % c.width, i / c.width), 1)) << "texel " << i;
        texture.Unload();
        EXPECT_EQ(0u, texture.name);
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
    }
}

TEST_F(GameTextureTest, RefusedFilesLeaveTheTextureEmpty)
{
    const std::vector<unsigned char> pixels = Rgba({1, 2, 3, 4});
    std::vector<unsigned char> full = MakePvr(0x12, 2, 2, pixels);
    struct Case
    {
        const char* name;
        std::vector<unsigned char> file;
    };
    // The 2 × 3 case needs 2 × 3 × 4 = 24 bytes but carries only the 16 of a 2 × 2 image.
    const Case cases[] = {
        {"shorter than a header", std::vector<unsigned char>(full.begin(), full.begin() + 51)},
        {"data length beyond the file", MakePvr(0x12, 2, 2, pixels, 0xFF, 0, 17)},
        {"negative data length", MakePvr(0x12, 2, 2, pixels, 0xFF, 0, -5)},
        {"width 0", MakePvr(0x12, 0, 2, pixels)},
        {"negative height", MakePvr(0x12, 2, -2, pixels)},
        {"width above 4096", MakePvr(0x12, 4097, 1, pixels)},
        {"level larger than the data", MakePvr(0x12, 2, 3, pixels)},
        {"pixel type 0x11", MakePvr(0x11, 2, 2, pixels)},
        {"PVRTC 4 bpp without the extension", MakePvr(0x19, 8, 8, std::vector<unsigned char>(32, 0))},
        {"PVRTC 2 bpp without the extension", MakePvr(0x18, 16, 8, std::vector<unsigned char>(32, 0))},
    };
    // The PVRTC cases count on this extension being absent, so their headers are refused for that
    // reason alone.
    ASSERT_FALSE(gr::EGL_hasExtension("GL_IMG_texture_compression_pvrtc"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gw::Texture texture;
        test::LoadPvr(texture, c.file);
        EXPECT_EQ(0u, texture.name);
        EXPECT_EQ(0, texture.size);
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
    // The same bytes with the right length load.
    gw::Texture texture;
    texture.Load(full.data(), static_cast<int>(full.size()));
    EXPECT_NE(0u, texture.name);
    texture.Unload();
}

// Loading into a texture that holds a picture: the same kind of picture
// refills the same OpenGL texture, another kind replaces it, a refused file
// empties it; what is drawn and counted is always the last picture alone.
TEST_F(GameTextureTest, LoadingAgainShowsOnlyTheNewPicture)
{
    gw::Texture texture;
    test::LoadPvr(texture, MakePvr(0x12, 2, 2, Rgba({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu})));
    const unsigned int first = texture.name;
    ASSERT_NE(0u, first);

    struct Step
    {
        const char* name;
        std::vector<unsigned char> file;
        int width;
        bool sameName;
        std::vector<uint32_t> expected; // rows from the top
    };
    // Only the same-size, same-format step must keep the OpenGL name. Either way the heap must
    // count the new size alone, not the old plus the new.
    const Step steps[] = {
        {"same size and format", MakePvr(0x12, 2, 2, Rgba({0xFF000000u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu})), 2,
         true, {0xFF000000u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu}},
        {"another size and format",
         MakePvr(0x13, 3, 2, Shorts({0x001Fu, 0xF800u, 0x07E0u, 0x0000u, 0xFFFFu, 0x001Fu}), 0xFF), 3, false,
         {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF000000u, 0xFFFFFFFFu, 0xFF0000FFu}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const unsigned int before = texture.name;
        test::LoadPvr(texture, step.file);
        ASSERT_NE(0u, texture.name);
        if (step.sameName)
        {
            EXPECT_EQ(before, texture.name);
        }
        EXPECT_EQ(step.width, texture.width);
        EXPECT_EQ(static_cast<int>(step.file.size()) - 52, texture.size);
        EXPECT_EQ(heapAtStart + texture.size, gw::g_textureHeap.total);
        test::UseNearest(texture);
        for (int i = 0; i < static_cast<int>(step.expected.size()); ++i)
            EXPECT_TRUE(test::nearColour(step.expected[i], Texel(texture, i % step.width, i / step.width), 1))
                << "texel " << i;
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }

    // A width of 0 is refused, and a refusal into a loaded texture frees it and returns its bytes
    // to the heap.
    test::LoadPvr(texture, MakePvr(0x12, 0, 2, Rgba({1, 2, 3, 4})));
    EXPECT_EQ(0u, texture.name);
    EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
}

TEST(GameTexturePvrPlan, PvrtcLevelsStopAtTheDataAndAtOnePixel)
{
    struct Case
    {
        const char* name;
        int type;
        int width;
        int height;
        int dataLength;
        std::vector<int> sizes;
    };
    // A 32 × 32 level at 4 bpp is 32 × 32 × 4 / 8 = 512 bytes and 16 × 16 is 128, and each level
    // from 8 × 8 down is held at 32, so 768 = 512 + 128 + 4 × 32 fills six levels. With 700 bytes,
    // three levels take 672 and a fourth would need 704. At 2 bpp, 64 × 16 gives 256, 32 × 8 gives
    // 64, and the rest hold at 32.
    const Case cases[] = {
        {"32 × 32 4 bpp", 0x19, 32, 32, 768, {512, 128, 32, 32, 32, 32}},
        // The next level would pass the end: it is not uploaded.
        {"cut short", 0x19, 32, 32, 700, {512, 128, 32}},
        {"not one whole level", 0x19, 32, 32, 511, {}},
        // More data than the chain: it ends with the 1 × 1 level.
        {"8 × 8 with spare data", 0x19, 8, 8, 1000, {32, 32, 32, 32}},
        {"64 × 16 2 bpp", 0x18, 64, 16, 512, {256, 64, 32, 32, 32, 32, 32}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = MakePvr(c.type, c.width, c.height, std::vector<unsigned char>(c.dataLength), 0, 5);
        gw::PvrFile::Plan plan;
        const bool ok = gw::PvrFile::ReadPlan(file.data(), static_cast<int>(file.size()), true, plan);
        // Failure comes exactly when no level fits, yet compressed and dataLength are still
        // expected to be filled.
        EXPECT_EQ(!c.sizes.empty(), ok);
        ASSERT_EQ(static_cast<int>(c.sizes.size()), plan.levelCount);
        int offset = 0;
        for (int i = 0; i < plan.levelCount; ++i)
        {
            EXPECT_EQ(c.sizes[i], plan.levels[i].size) << "level " << i;
            EXPECT_EQ(offset, plan.levels[i].offset);
            // Widths halve down to one pixel, and each offset is the sum of the sizes before it,
            // so the levels lie back to back.
            EXPECT_EQ(std::max(1, c.width >> i), plan.levels[i].width);
            offset += plan.levels[i].size;
        }
        EXPECT_TRUE(plan.compressed);
        EXPECT_EQ(c.dataLength, plan.dataLength);
    }
}

TEST_F(GameTextureTest, BlankTexturesCountTheirBytes)
{
    struct Case
    {
        gw::TextureFormat::Enum format;
        int side;
        bool mipmaps;
        int bytes;
        GLint minification;
    };
    // Only the top level is counted: 1024² × 4 = 4194304, 16² × 2 = 512 even with mipmaps, and 16²
    // × 1 = 256. Mipmapped textures get trilinear minification, the others nearest.
    const Case cases[] = {
        {gw::TextureFormat::RGBA8888, 1024, false, 4194304, GL_NEAREST},
        {gw::TextureFormat::RGB565, 16, true, 512, GL_LINEAR_MIPMAP_LINEAR},
        {gw::TextureFormat::Alpha8, 16, false, 256, GL_NEAREST},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        gw::Texture texture;
        texture.CreateBlank(c.side, c.side, c.format, c.mipmaps);
        ASSERT_NE(0u, texture.name);
        EXPECT_EQ(c.bytes, texture.size);
        EXPECT_EQ(heapAtStart + c.bytes, gw::g_textureHeap.total);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        GLint minification = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
        EXPECT_EQ(c.minification, minification);
        glBindTexture(GL_TEXTURE_2D, 0);
        texture.Unload();
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
        // Unloading an empty texture counts nothing.
        texture.Unload();
        EXPECT_EQ(heapAtStart, gw::g_textureHeap.total);
    }
}

} // namespace
