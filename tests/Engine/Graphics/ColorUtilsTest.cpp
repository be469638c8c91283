/*
 * Checks conversion between float colours and bytes. Each channel is scaled by 255 and truncated,
 * so 0.5 becomes 127 and 0.25 becomes 63. A packed colour holds alpha in its top byte, then red,
 * green and blue.
 */
#include <Graphics/ColorUtils.h>

#include <gtest/gtest.h>

TEST(GameColorUtils, PackedAndByteFormsTruncate)
{
    const gw::Color orange{1.f, 0.5f, 0.f, 1.f};
    EXPECT_EQ(0xFFFF7F00u, gw::ColorUtils::MakePackedColor(orange));
    unsigned char bytes[4] = {9, 9, 9, 9};
    gw::ColorUtils::ConvertToRGBA(bytes, gw::Color{0.5f, 1.f, 0.25f, 0.f});
    EXPECT_EQ(127, bytes[0]);
    EXPECT_EQ(255, bytes[1]);
    EXPECT_EQ(63, bytes[2]);
    EXPECT_EQ(0, bytes[3]);

    // On the way back each byte is divided by 255, e.g. 0xA4 = 164 gives 0.643.
    const gw::Color back = gw::ColorUtils::PackedToColor(0xFFA4C8EEu);
    EXPECT_NEAR(0.643f, back.r, 0.001f);
    EXPECT_NEAR(0.784f, back.g, 0.001f);
    EXPECT_NEAR(0.933f, back.b, 0.001f);
    EXPECT_EQ(1.f, back.a);
    // Whole bytes survive the round trip.
    EXPECT_EQ(0x80A4C8EEu, gw::ColorUtils::MakePackedColor(gw::ColorUtils::PackedToColor(0x80A4C8EEu)));
}
