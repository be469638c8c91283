#include <Sharing/ImageUtils.h>
#include <Sharing/ScreenshotUtils.h>

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/GraphicsDevice.h>
#include <Graphics/Texture.h>

#include <support/EglTestContext.h>

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(ScreenshotScaleBilinear, TwoByTwoByHand)
{
    // Source alpha 0 everywhere: every result still has alpha 0xFF.
    unsigned source[4] = {0x00102030u, 0x00304050u, 0x00506070u, 0x00708090u};
    unsigned target[4] = {0, 0, 0, 0};
    ImageUtils::ScaleBilinear(source, target, 2, 2, 2, 2);
    // Step 1/2: the samples lie at 0 and 0.5 in both directions.
    EXPECT_EQ(0xFF102030u, target[0]);
    EXPECT_EQ(0xFF203040u, target[1]); // halfway between a and b
    EXPECT_EQ(0xFF304050u, target[2]); // halfway between a and c
    EXPECT_EQ(0xFF405060u, target[3]); // the mean of all four
}

TEST(ScreenshotScaleBilinear, ChannelsTruncateSeparately)
{
    // A white middle column between black ones, sampled every quarter pixel:
    // 63.75 becomes 63 and 191.25 becomes 191 in every channel, with no carry
    // between the channels.
    unsigned source[6] = {0x00000000u, 0x00FFFFFFu, 0x00000000u, 0x00000000u, 0x00FFFFFFu, 0x00000000u};
    unsigned target[8] = {};
    ImageUtils::ScaleBilinear(source, target, 3, 2, 8, 1);
    const unsigned expected[8] = {0xFF000000u, 0xFF3F3F3Fu, 0xFF7F7F7Fu, 0xFFBFBFBFu,
                                  0xFFFFFFFFu, 0xFFBFBFBFu, 0xFF7F7F7Fu, 0xFF3F3F3Fu};
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(expected[j], target[j]) << j;
}

TEST(ScreenshotScaleBilinearDeath, SourceBelowTwoByTwoAsserts)
{
    unsigned source[2] = {0, 0};
    unsigned target[4] = {0, 0, 0, 0};
    EXPECT_DEATH(ImageUtils::ScaleBilinear(source, target, 2, 1, 2, 2), "sourceWidth >= 2 && sourceHeight >= 2");
}

// A 1024 x 1024 render target filled with a pattern through its texture.
class ScreenshotTest : public test::EglTest
{
protected:
    void SetUp() override
    {
        test::EglTest::SetUp();
        if (HasFatalFailure())
            return;
        texture.CreateBlank(1024, 1024, gw::TextureFormat::RGBA8888, false);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 64, 64, 1.f};
        ASSERT_EQ(0, device.CreateFrameBuffer(screen));
        slot = device.CreateFrameBuffer(texture);
        ASSERT_EQ(1, slot);
        device.SetFrameBuffer(0);
        memory.resize(12 * 1024 * 1024, 0);
        allocator.SetBuffer(&memory);
    }

    void TearDown() override
    {
        if (slot >= 0)
            device.DestroyFrameBuffer(slot);
        texture.Unload();
    }

    // Fills the texture: RGBA bytes per pixel from the function of (x, y).
    template <class F> void Fill(F pixel)
    {
        std::vector<unsigned char> bytes(1024 * 1024 * 4);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
            {
                const unsigned rgba = pixel(x, y);
                unsigned char* p = &bytes[(y * 1024 + x) * 4];
                p[0] = static_cast<unsigned char>(rgba >> 24);
                p[1] = static_cast<unsigned char>(rgba >> 16);
                p[2] = static_cast<unsigned char>(rgba >> 8);
                p[3] = static_cast<unsigned char>(rgba);
            }
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glFinish();
    }

    gw::Texture texture;
    gw::GraphicsDevice device;
    int slot = -1;
    lang::Array<unsigned char> memory;
    gw::SequentialAllocator allocator;
};

TEST_F(ScreenshotTest, HeightScalesBothSidesSwapsRedAndBlueAndKeepsTheBoundSlot)
{
    // Rows from y 0: red with alpha 0 below y 384, blue above.
    Fill([](int, int y) { return y < 384 ? 0xFF000000u : 0x0000FF00u; });
    const gw::Rect rect{768.f, 0.f, 0.f, 1024.f};
    const gw::ImageData picture = gw::ScreenshotUtils::CreateScreenshot(slot, rect, 175.f, device, allocator);
    EXPECT_EQ(233, picture.width);
    EXPECT_EQ(175, picture.height);
    ASSERT_NE(nullptr, picture.pixels);
    EXPECT_EQ(0, device.GetFrameBuffer());
    EXPECT_EQ(0, allocator.GetOffset());
    // The rows arrive lowest first: the first row of the picture is red.
    EXPECT_EQ(0xFFFF0000u, picture.pixels[0]);
    EXPECT_EQ(0xFFFF0000u, picture.pixels[10 * 233 + 100]);
    EXPECT_EQ(0xFF0000FFu, picture.pixels[174 * 233 + 232]);
    for (int i = 0; i < picture.width * picture.height; ++i)
        ASSERT_EQ(0xFFu, picture.pixels[i] >> 24) << i;
}

TEST_F(ScreenshotTest, ThumbnailCropsEvenlyToASquare)
{
    // A 128-pixel green border left and right of a grey middle.
    Fill([](int x, int) { return (x < 128 || x >= 896) ? 0x00FF00FFu : 0x808080FFu; });
    const gw::Rect rect{768.f, 0.f, 0.f, 1024.f};
    const gw::ImageData picture =
        gw::ScreenshotUtils::CreateLevelThumbnail(slot, rect, 175.f, 175.f, device, allocator);
    EXPECT_EQ(175, picture.width);
    EXPECT_EQ(175, picture.height);
    for (int i = 0; i < picture.width * picture.height; ++i)
        ASSERT_EQ(0xFF808080u, picture.pixels[i]) << i;
    // The kept part, as the reports of what a thumbnail leaves out read it.
    const gw::Rect kept = gw::ScreenshotUtils::LevelThumbnailRect(rect, 175.f, 175.f);
    EXPECT_EQ(128.f, kept.left);
    EXPECT_EQ(896.f, kept.right);
    EXPECT_EQ(768.f, kept.top);
    EXPECT_EQ(0.f, kept.bottom);

    // A wider thumbnail than the rectangle widens it: the border shows.
    Fill([](int x, int) { return x < 512 ? 0x00FF00FFu : 0x808080FFu; });
    // 256 x 256 around x 512 becomes 512 x 256, from x 256 to 768.
    const gw::Rect middle{256.f, 0.f, 384.f, 640.f};
    const gw::ImageData wide =
        gw::ScreenshotUtils::CreateLevelThumbnail(slot, middle, 200.f, 100.f, device, allocator);
    EXPECT_EQ(200, wide.width);
    EXPECT_EQ(100, wide.height);
    EXPECT_EQ(0xFF00FF00u, wide.pixels[0]);
    EXPECT_EQ(0xFF808080u, wide.pixels[199]);
}

} // namespace
