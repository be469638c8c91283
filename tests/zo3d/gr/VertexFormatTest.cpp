/*
 * Tests for VertexFormat, which records one storage format per vertex data type, packed two to a
 * byte, and can add up the byte size of a vertex. Its static helpers give the size and component
 * count of each format, and encode, decode or convert values between formats. Structural tests
 * build formats with the add and set calls and read back sizes, counts and codes. Conversion tests
 * pass raw buffers through setData, getData and copyData and check the exact bits that result.
 * Death tests confirm that broken preconditions abort with the text of the failed check.
 */
#include <gr/VertexFormat.h>
#include <math/float4.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using gr::VertexFormat;

namespace
{

TEST(VertexFormat, NewFormatIsEmpty)
{
    // A default format has every data type at DF_NONE, a size of zero, no texture layers and
    // alignments of one.
    VertexFormat vf;
    EXPECT_EQ(0, vf.vertexSize());
    EXPECT_EQ(0, vf.textureCoordinates());
    EXPECT_EQ(1, vf.alignEach());
    EXPECT_EQ(1, vf.alignVertex());
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
        EXPECT_EQ(VertexFormat::DF_NONE, vf.getDataFormat(static_cast<VertexFormat::DataType>(dt)));
}

TEST(VertexFormat, VertexSizeRoundsEachElementToTheAlignment)
{
    VertexFormat batch;
    batch.addPosition(VertexFormat::DF_V3_32)
        .addTextureCoordinate(VertexFormat::DF_V2_32)
        .addDiffuse(VertexFormat::DF_V4_8);
    // Position 12 bytes plus texture coordinate 8 plus diffuse 4 gives 24.
    EXPECT_EQ(24, batch.vertexSize());
    batch.setAlignEach(4);
    // Each element is already a multiple of four bytes, so an alignment of four adds nothing.
    EXPECT_EQ(24, batch.vertexSize());

    VertexFormat bytes;
    bytes.addPosition(VertexFormat::DF_V3_8)
        .addTextureCoordinate(VertexFormat::DF_V2_32)
        .addDiffuse(VertexFormat::DF_V4_8);
    // Three one-byte components give 3 bytes, plus 8 and 4, for 15 bytes with no padding.
    EXPECT_EQ(15, bytes.vertexSize());
    bytes.setAlignEach(4);
    EXPECT_EQ(16, bytes.vertexSize()); // the 3-byte position counts 4
    bytes.setAlignEach(16);
    // At an alignment of sixteen, each of the three elements rounds up to 16 bytes: 3 x 16 = 48.
    EXPECT_EQ(48, bytes.vertexSize());
}

TEST(VertexFormat, CodesPackTwoPerByteAndEqualityIgnoresAlignment)
{
    VertexFormat a;
    a.setDataFormat(VertexFormat::DT_DIFFUSE, VertexFormat::DF_V4_8); // odd type, high nibble
    a.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::DF_V3_16F); // even type, low nibble, same byte
    EXPECT_EQ(VertexFormat::DF_V4_8, a.getDataFormat(VertexFormat::DT_DIFFUSE));
    EXPECT_EQ(VertexFormat::DF_V3_16F, a.getDataFormat(VertexFormat::DT_NORMAL));
    // Clearing the low nibble must leave the high nibble that shares its byte unchanged.
    a.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::DF_NONE);
    EXPECT_EQ(VertexFormat::DF_V4_8, a.getDataFormat(VertexFormat::DT_DIFFUSE));

    VertexFormat b;
    b.addDiffuse(VertexFormat::DF_V4_8);
    b.setAlignEach(8);
    // After its normal is cleared, a holds only the same diffuse as b, so the two compare equal
    // even though b's per-element alignment differs.
    EXPECT_TRUE(a == b);
    b.addTextureCoordinate(VertexFormat::DF_V2_32);
    EXPECT_TRUE(a != b);
    // Sixteen data types at four bits each fit in eight bytes, which is the most the format may
    // take.
    EXPECT_LE(sizeof(VertexFormat), 8u);
}

TEST(VertexFormat, SizeAndComponentTable)
{
    struct Row
    {
        int code;
        int dim;
        int bytes;
    };
    // Each row is a format code, its component count and its byte size. Code 0, codes past 16 and
    // negative codes all report zero for both.
    const Row rows[] = {{0, 0, 0},  {1, 1, 4},  {2, 1, 2},  {3, 1, 1},  {4, 2, 8},  {5, 2, 4},
                        {6, 2, 2},  {7, 3, 12}, {8, 3, 6},  {9, 3, 3},  {10, 4, 16}, {11, 4, 8},
                        {12, 4, 4}, {13, 4, 2}, {14, 2, 4}, {15, 3, 6}, {16, 4, 8}, {17, 0, 0},
                        {-1, 0, 0}};
    for (const Row& r : rows)
    {
        const auto df = static_cast<VertexFormat::DataFormat>(r.code);
        EXPECT_EQ(r.dim, VertexFormat::getDataDim(df)) << r.code;
        EXPECT_EQ(r.bytes, VertexFormat::getDataSize(df)) << r.code;
    }
    // Three bytes rounded to an alignment of 4 give 4.
    EXPECT_EQ(4, VertexFormat::getDataSizeAligned(VertexFormat::DF_V3_8, 4));
    // The two-byte packed format rounds up to one full 16-byte unit.
    EXPECT_EQ(16, VertexFormat::getDataSizeAligned(VertexFormat::DF_V4_5551, 16));
    // Twelve bytes are already even, so an alignment of 2 leaves them at 12.
    EXPECT_EQ(12, VertexFormat::getDataSizeAligned(VertexFormat::DF_V3_32, 2));
}

TEST(VertexFormat, TextureLayersAreConsecutive)
{
    VertexFormat vf;
    for (int i = 0; i < VertexFormat::MAX_TEXCOORDS; ++i)
    {
        vf.addTextureCoordinate(VertexFormat::DF_V2_32);
        EXPECT_EQ(i + 1, vf.textureCoordinates());
    }
    // Once all MAX_TEXCOORDS layers are filled, adding another aborts.
    EXPECT_DEATH(vf.addTextureCoordinate(VertexFormat::DF_V2_32),
                 "Too many texture coordinate layers in vertex format");

    VertexFormat gap;
    gap.setDataFormat(VertexFormat::DT_TEX0, VertexFormat::DF_V2_32);
    gap.setDataFormat(VertexFormat::DT_TEX2, VertexFormat::DF_V2_16);
    // Only the unbroken run of layers from DT_TEX0 counts, so the empty DT_TEX1 stops the count at
    // one.
    EXPECT_EQ(1, gap.textureCoordinates());
    // addTextureCoordinate fills the first empty layer, DT_TEX1, and leaves DT_TEX2 as it was. The
    // run then covers three layers.
    gap.addTextureCoordinate(VertexFormat::DF_V2_8);
    EXPECT_EQ(VertexFormat::DF_V2_8, gap.getDataFormat(VertexFormat::DT_TEX1));
    EXPECT_EQ(VertexFormat::DF_V2_16, gap.getDataFormat(VertexFormat::DT_TEX2));
    EXPECT_EQ(3, gap.textureCoordinates());

    VertexFormat none;
    none.setDataFormat(VertexFormat::DT_TEX1, VertexFormat::DF_V2_32);
    // With DT_TEX0 empty, the run has length zero, whatever the later layers hold.
    EXPECT_EQ(0, none.textureCoordinates());
}

TEST(VertexFormat, Preconditions)
{
    VertexFormat transformed;
    transformed.addTransformedPosition(VertexFormat::DF_V4_32);
    // A transformed position excludes a plain position, and the reverse also holds: a normal
    // excludes a transformed position.
    EXPECT_DEATH(transformed.addPosition(VertexFormat::DF_V3_32), "DT_POSITIONT");
    VertexFormat normal;
    normal.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::DF_V3_32);
    EXPECT_DEATH(normal.addTransformedPosition(VertexFormat::DF_V4_32), "DT_NORMAL");
    VertexFormat diffuse;
    diffuse.addDiffuse(VertexFormat::DF_V4_8);
    EXPECT_DEATH(diffuse.addDiffuse(VertexFormat::DF_V4_8), "hasData\\(DT_DIFFUSE\\)");
    VertexFormat vf;
    // The stored codes are nibbles, so setting a code above 15 aborts, even though DF_V4_16F is a
    // valid format for conversions.
    EXPECT_DEATH(vf.setDataFormat(VertexFormat::DT_POSITION, VertexFormat::DF_V4_16F), "df <= 15");
    EXPECT_DEATH(vf.getDataFormat(VertexFormat::DT_SIZE), "dt < DT_SIZE");
    EXPECT_DEATH(vf.setAlignEach(3), "validAlignment");
    EXPECT_DEATH(VertexFormat::getDataSizeAligned(VertexFormat::DF_S_32, 0), "validAlignment");
    uint8_t buf[16];
    // Formats with no conversion entry, such as DF_NONE or code 17, cannot be encoded.
    EXPECT_DEATH(VertexFormat::setData(VertexFormat::DF_NONE, buf, math::float4()), "desc != nullptr");
    EXPECT_DEATH(VertexFormat::setData(static_cast<VertexFormat::DataFormat>(17), buf, math::float4()),
                 "desc != nullptr");
}

TEST(VertexFormat, FloatsToSignedBytesTruncateAndKeepLowBits)
{
    const float src[4] = {1.0f, 2.5f, -3.7f, 255.0f};
    uint8_t dst[4] = {};
    // Each float is truncated toward zero and its low eight bits are kept: -3.7 becomes -3, stored
    // as 0xFD, and 255 is stored as 0xFF.
    VertexFormat::copyData(dst, 4, VertexFormat::DF_V4_8, src, 16, VertexFormat::DF_V4_32, 1);
    EXPECT_EQ(1, dst[0]);
    EXPECT_EQ(2, dst[1]);
    EXPECT_EQ(0xFD, dst[2]);
    EXPECT_EQ(0xFF, dst[3]);

    math::float4 out(9, 9, 9, 9);
    VertexFormat::getData(VertexFormat::DF_V4_8, dst, out);
    // The bytes decode as signed values, so 0xFD reads back as -3 and 0xFF as -1.
    EXPECT_EQ(math::float4(1, 2, -3, -1), out);
}

TEST(VertexFormat, IntegerFieldsTakeTheValueModuloTheirWidth)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float in;
        int16_t stored;
    };
    // Values truncate toward zero and keep their low 16 bits. For example, 70000 - 65536 = 4464,
    // -32769 wraps to 32767, and -0.9 becomes 0. NaN, infinity and 1e20 all store 0.
    const Case cases[] = {{-3.7f, -3},     {32767.9f, 32767}, {70000.f, 4464}, {-32769.f, 32767},
                          {1e20f, 0},      {-0.9f, 0},        {nan, 0},        {inf, 0},
                          {5000000000.f, static_cast<int16_t>(5000000000LL & 0xFFFF)}};
    for (const Case& c : cases)
    {
        uint8_t raw[2];
        VertexFormat::setData(VertexFormat::DF_S_16, raw, math::float4(c.in, 0, 0, 0));
        int16_t v;
        std::memcpy(&v, raw, 2);
        EXPECT_EQ(c.stored, v) << c.in;
    }
}

TEST(VertexFormat, DecodingClearsMissingComponentsAndNoneLeavesOutput)
{
    const float pos[3] = {1.5f, -2.f, 3.f};
    math::float4 out(7, 7, 7, 7);
    VertexFormat::getData(VertexFormat::DF_V3_32, pos, out);
    EXPECT_EQ(math::float4(1.5f, -2.f, 3.f, 0.f), out);

    const int16_t s[2] = {-300, 12};
    out = math::float4(7, 7, 7, 7);
    VertexFormat::getData(VertexFormat::DF_V2_16, s, out);
    EXPECT_EQ(math::float4(-300, 12, 0, 0), out);

    out = math::float4(7, 7, 7, 7);
    VertexFormat::getData(VertexFormat::DF_NONE, pos, out);
    EXPECT_EQ(math::float4(7, 7, 7, 7), out);
    VertexFormat::getData(static_cast<VertexFormat::DataFormat>(40), pos, out);
    EXPECT_EQ(math::float4(7, 7, 7, 7), out);
}

TEST(VertexFormat, Packed5551)
{
    uint16_t word = 0;
    VertexFormat::setData(VertexFormat::DF_V4_5551, &word, math::float4(31.f, 1.9f, 33.f, -1.f));
    // x = 31 fills the low five bits, and y = 1.9 truncates to 1 at bit 5. z = 33 keeps 33 mod 32
    // = 1 at bit 10, and any non-zero w sets bit 15.
    EXPECT_EQ(0x8000 | (1 << 10) | (1 << 5) | 31, word);
    math::float4 out;
    VertexFormat::getData(VertexFormat::DF_V4_5551, &word, out);
    // Decoding gives back the stored fields, so the lost parts of y and z do not return. The alpha
    // bit reads as 1.
    EXPECT_EQ(math::float4(31, 1, 1, 1), out);

    VertexFormat::setData(VertexFormat::DF_V4_5551, &word, math::float4(0.f, 0.f, 0.f, 0.5f));
    EXPECT_EQ(0, word); // w truncates to zero
    VertexFormat::setData(VertexFormat::DF_V4_5551, &word, math::float4(0.f, 0.f, 0.f, 4294967296.f));
    EXPECT_EQ(0x8000, word); // non-zero even though its low 32 bits are zero
}

TEST(VertexFormat, HalfFloats)
{
    struct Case
    {
        float in;
        uint16_t half;
    };
    const Case cases[] = {{65504.0f, 0x7BFF}, {65520.0f, 0x7C00}, {1.0e-8f, 0x0000}, {-2.0f, 0xC000}};
    for (const Case& c : cases)
    {
        // The buffer is filled with 0xFFFF so that a component that was never written would be
        // seen.
        uint16_t raw[2] = {0xFFFF, 0xFFFF};
        // Only two halves are written: 0.5 encodes as 0x3800, and z and w are ignored. 65504 is
        // the largest finite half, and 65520 rounds up to infinity. 1e-8 flushes to zero.
        VertexFormat::setData(VertexFormat::DF_V2_16F, raw, math::float4(c.in, 0.5f, 9.f, 9.f));
        EXPECT_EQ(c.half, raw[0]) << c.in;
        EXPECT_EQ(0x3800, raw[1]);
    }
    // DF_V4_16F cannot be stored in a format but converts caller data.
    const uint16_t h4[4] = {0x3C00, 0xC000, 0x7C00, 0x0001};
    float f4[4];
    // Half to float: 0x3C00 is 1, 0xC000 is -2, 0x7C00 is infinity, and the smallest subnormal
    // 0x0001 is 2 to the power -24.
    VertexFormat::copyData(f4, 16, VertexFormat::DF_V4_32, h4, 8, VertexFormat::DF_V4_16F, 1);
    EXPECT_EQ(1.0f, f4[0]);
    EXPECT_EQ(-2.0f, f4[1]);
    EXPECT_TRUE(std::isinf(f4[2]));
    EXPECT_EQ(std::ldexp(1.0f, -24), f4[3]);
}

TEST(VertexFormat, CopyOfEqualFormatsHonoursBothPitches)
{
    // Packed to strided: element by element.
    const float packed[6] = {1, 2, 3, 4, 5, 6};
    float strided[3 * 4];
    for (float& f : strided)
        f = -1.f;
    // A destination pitch of 16 bytes with 8-byte elements must leave the last two floats of each
    // slot untouched.
    VertexFormat::copyData(strided, 16, VertexFormat::DF_V2_32, packed, 8, VertexFormat::DF_V2_32, 3);
    const float expected[12] = {1, 2, -1, -1, 3, 4, -1, -1, 5, 6, -1, -1};
    EXPECT_EQ(0, std::memcmp(expected, strided, sizeof expected));

    // Packed to packed: the same bytes.
    float copy[6] = {};
    VertexFormat::copyData(copy, 8, VertexFormat::DF_V2_32, packed, 8, VertexFormat::DF_V2_32, 3);
    EXPECT_EQ(0, std::memcmp(packed, copy, sizeof copy));

    // Different formats at a pitch: converted through a cleared float4.
    const uint8_t colours[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    float wide[2][4];
    // Unequal formats go element by element through a float4, so each byte becomes a float of the
    // same value.
    VertexFormat::copyData(wide, 16, VertexFormat::DF_V4_32, colours, 4, VertexFormat::DF_V4_8, 2);
    EXPECT_EQ(8.f, wide[1][3]);
    float pos[2][3];
    VertexFormat::copyData(pos, 12, VertexFormat::DF_V3_32, colours, 4, VertexFormat::DF_V2_8, 2);
    // A two-component source leaves the third component of the destination cleared to zero rather
    // than stale.
    EXPECT_EQ(0.f, pos[1][2]);
    EXPECT_EQ(6.f, pos[1][1]);
}

} // namespace
