/*
 * Implements VertexFormat: a packed table of 4-bit data-format codes, one per vertex data type,
 * plus size arithmetic and single-element encoding between stored layouts and math::float4. The
 * builder methods assert the exclusivity rules on the current codes, then write through
 * setDataFormat, which packs two codes per byte. Every size and layout question goes through
 * FORMATS via describe, which turns DF_NONE and out-of-range codes into null, so the static
 * helpers return 0 or do nothing for them. copyData picks one of three paths: a bulk memcpy, a
 * per-element memcpy, or a getData/setData round trip through a float4.
 */
#include <gr/VertexFormat.h>

#include <gr/Half.h>
#include <lang/assert.h>
#include <math/float4.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace gr
{

namespace
{

// How an element's components sit in memory; it selects the branch taken by getData and setData.
enum StorageKind
{
    STORE_NONE,
    STORE_F32,
    STORE_I16,
    STORE_I8,
    STORE_5551,
    STORE_F16
};

// One row of FORMATS. For example, DF_V3_16 has 3 components of 2 bytes each, 6 bytes in all,
// stored as signed 16-bit integers.
struct FormatDesc
{
    int components;
    int bytes;
    StorageKind kind;
};

// Indexed by DataFormat code, 0 to 16.
const FormatDesc FORMATS[] = {
    {0, 0, STORE_NONE},  // DF_NONE
    {1, 4, STORE_F32},   // DF_S_32
    {1, 2, STORE_I16},   // DF_S_16
    {1, 1, STORE_I8},    // DF_S_8
    {2, 8, STORE_F32},   // DF_V2_32
    {2, 4, STORE_I16},   // DF_V2_16
    {2, 2, STORE_I8},    // DF_V2_8
    {3, 12, STORE_F32},  // DF_V3_32
    {3, 6, STORE_I16},   // DF_V3_16
    {3, 3, STORE_I8},    // DF_V3_8
    {4, 16, STORE_F32},  // DF_V4_32
    {4, 8, STORE_I16},   // DF_V4_16
    {4, 4, STORE_I8},    // DF_V4_8
    {4, 2, STORE_5551},  // DF_V4_5551
    {2, 4, STORE_F16},   // DF_V2_16F
    {3, 6, STORE_F16},   // DF_V3_16F
    {4, 8, STORE_F16},   // DF_V4_16F
};

// 17 entries, so the codes 1 to 16 are described and DF_V4_16F is the last valid index.
const int FORMAT_COUNT = static_cast<int>(sizeof(FORMATS) / sizeof(FORMATS[0]));

// Returns null for DF_NONE (code 0), for negative codes and for codes past the table, so callers
// treat all of them as "no element".
const FormatDesc* describe(VertexFormat::DataFormat df)
{
    const int code = static_cast<int>(df);
    if (code <= 0 || code >= FORMAT_COUNT)
        return nullptr;
    return &FORMATS[code];
}

// Only the powers of two from 1 to 16 pass, which are the values roundUp is given.
bool validAlignment(int align)
{
    return align == 1 || align == 2 || align == 4 || align == 8 || align == 16;
}

// Rounds up by integer division. For example, size 6 with align 4 gives (6 + 3) / 4 * 4 = 8, and
// size 0 stays 0.
int roundUp(int size, int align)
{
    return (size + align - 1) / align * align;
}

/**
 * The float truncated toward zero, as the 32-bit two's-complement pattern of
 * the value modulo 2^32; NaN and infinities give 0. Integer fields keep the
 * low bits of it.
 */
uint32_t truncatedBits(float v)
{
    // Non-finite values have no integer part to keep.
    if (!std::isfinite(v))
        return 0;
    // Truncation is done in double, which holds every float's integer part exactly, so fmod below
    // works on the exact value.
    double t = std::trunc(static_cast<double>(v));
    // fmod keeps the dividend's sign, so negatives are lifted into [0, 2^32). For example, -300.7
    // truncates to -300 and becomes 4294966996 (0xFFFFFED4), of which an 8-bit field keeps 0xD4.
    t = std::fmod(t, 4294967296.0);
    if (t < 0)
        t += 4294967296.0;
    // After the correction t lies in [0, 2^32), so the conversion to uint32_t is defined.
    return static_cast<uint32_t>(t);
}

} // namespace

// Zeroing the packed bytes sets every data type to DF_NONE (code 0).
VertexFormat::VertexFormat() : m_alignVertex(1), m_alignEach(1)
{
    std::memset(m_formats, 0, sizeof m_formats);
}

VertexFormat& VertexFormat::addPosition(DataFormat df)
{
    ZO_ASSERT(!hasData(DT_POSITION) && !hasData(DT_POSITIONT));
    setDataFormat(DT_POSITION, df);
    return *this;
}

VertexFormat& VertexFormat::addTransformedPosition(DataFormat df)
{
    // A transformed position excludes both a normal and any other position.
    ZO_ASSERT(!hasData(DT_POSITION) && !hasData(DT_POSITIONT) && !hasData(DT_NORMAL));
    setDataFormat(DT_POSITIONT, df);
    return *this;
}

VertexFormat& VertexFormat::addDiffuse(DataFormat df)
{
    ZO_ASSERT(!hasData(DT_DIFFUSE));
    setDataFormat(DT_DIFFUSE, df);
    return *this;
}

VertexFormat& VertexFormat::addTextureCoordinate(DataFormat df)
{
    // The new layer goes right after the run of present layers, so layers added this way fill
    // upward from DT_TEX0 without gaps.
    const int layers = textureCoordinates();
    ZO_ASSERT(layers < MAX_TEXCOORDS && "Too many texture coordinate layers in vertex format");
    setDataFormat(static_cast<DataType>(DT_TEX0 + layers), df);
    return *this;
}

void VertexFormat::setDataFormat(DataType dt, DataFormat df)
{
    // dt / 2 picks the byte; even types use the low nibble and odd types the high one. For
    // example, DT_DIFFUSE (5) is the high nibble of byte 2.
    ZO_ASSERT(dt >= 0 && dt < DT_SIZE);
    // The code must fit four bits; the masks below keep the neighbouring type's nibble intact.
    ZO_ASSERT(df >= 0 && df <= 15);
    uint8_t& byte = m_formats[dt / 2];
    if (dt % 2 == 0)
        byte = static_cast<uint8_t>((byte & 0xF0) | df);
    else
        byte = static_cast<uint8_t>((byte & 0x0F) | (df << 4));
}

VertexFormat::DataFormat VertexFormat::getDataFormat(DataType dt) const
{
    ZO_ASSERT(dt >= 0 && dt < DT_SIZE);
    const uint8_t byte = m_formats[dt / 2];
    // Mirrors the packing in setDataFormat: the low nibble for even types, the high nibble for odd
    // ones.
    return static_cast<DataFormat>(dt % 2 == 0 ? (byte & 0x0F) : (byte >> 4));
}

int VertexFormat::textureCoordinates() const
{
    int layers = 0;
    // Stops at the first absent layer, so a later layer after a gap is not counted.
    while (layers < MAX_TEXCOORDS && hasData(static_cast<DataType>(DT_TEX0 + layers)))
        ++layers;
    return layers;
}

void VertexFormat::setAlignEach(int align)
{
    ZO_ASSERT(validAlignment(align));
    m_alignEach = static_cast<uint8_t>(align);
}

// Absent types add 0, because DF_NONE has size 0 and roundUp(0) is 0. For example, a DF_V3_32
// position (12 bytes) and a DF_V2_16 texture coordinate (4 bytes) give 16 with alignEach 4, and 16
// + 8 = 24 with alignEach 8.
int VertexFormat::vertexSize() const
{
    int size = 0;
    for (int dt = 0; dt < DT_SIZE; ++dt)
        size += getDataSizeAligned(getDataFormat(static_cast<DataType>(dt)), m_alignEach);
    return roundUp(size, m_alignVertex);
}

bool VertexFormat::operator==(const VertexFormat& other) const
{
    // Only the packed codes are compared; the alignments take no part in equality.
    return std::memcmp(m_formats, other.m_formats, sizeof m_formats) == 0;
}

int VertexFormat::getDataSize(DataFormat df)
{
    const FormatDesc* desc = describe(df);
    return desc ? desc->bytes : 0;
}

int VertexFormat::getDataDim(DataFormat df)
{
    const FormatDesc* desc = describe(df);
    return desc ? desc->components : 0;
}

int VertexFormat::getDataSizeAligned(DataFormat df, int align)
{
    ZO_ASSERT(validAlignment(align));
    return roundUp(getDataSize(df), align);
}

// Components go through a zeroed float array, so those the format lacks come out 0. Reading with
// memcpy puts no alignment demand on src.
void VertexFormat::getData(DataFormat df, const void* src, math::float4& out)
{
    const FormatDesc* desc = describe(df);
    if (!desc)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    float v[4] = {0.f, 0.f, 0.f, 0.f};
    switch (desc->kind)
    {
    case STORE_F32:
        std::memcpy(v, bytes, static_cast<size_t>(desc->components) * 4);
        break;
    case STORE_I16:
        for (int i = 0; i < desc->components; ++i)
        {
            int16_t s;
            std::memcpy(&s, bytes + 2 * i, 2);
            // The stored integer becomes the float unscaled; 1000 reads as 1000.0.
            v[i] = static_cast<float>(s);
        }
        break;
    case STORE_I8:
        for (int i = 0; i < desc->components; ++i)
            v[i] = static_cast<float>(static_cast<int8_t>(bytes[i]));
        break;
    case STORE_5551:
    {
        uint16_t w;
        std::memcpy(&w, bytes, 2);
        // x is bits 0-4, y bits 5-9, z bits 10-14 and w bit 15. For example, 0x8421 decodes to (1,
        // 1, 1, 1).
        v[0] = static_cast<float>(w & 0x1F);
        v[1] = static_cast<float>((w >> 5) & 0x1F);
        v[2] = static_cast<float>((w >> 10) & 0x1F);
        v[3] = static_cast<float>((w >> 15) & 1);
        break;
    }
    case STORE_F16:
        for (int i = 0; i < desc->components; ++i)
        {
            uint16_t h;
            std::memcpy(&h, bytes + 2 * i, 2);
            v[i] = halfToFloat(h);
        }
        break;
    case STORE_NONE:
        return;
    }
    out = math::float4(v[0], v[1], v[2], v[3]);
}

void VertexFormat::setData(DataFormat df, void* dst, const math::float4& in)
{
    const FormatDesc* desc = describe(df);
    ZO_ASSERT(desc != nullptr);
    uint8_t* bytes = static_cast<uint8_t*>(dst);
    // Copied into an array so the per-component loops can index x, y, z and w.
    const float v[4] = {in.x, in.y, in.z, in.w};
    switch (desc->kind)
    {
    case STORE_F32:
        std::memcpy(bytes, v, static_cast<size_t>(desc->components) * 4);
        break;
    case STORE_I16:
        for (int i = 0; i < desc->components; ++i)
        {
            // Only the low 16 bits of the truncated pattern survive. For example, 70000 stores
            // 4464 and -1 stores 0xFFFF.
            const uint16_t s = static_cast<uint16_t>(truncatedBits(v[i]));
            std::memcpy(bytes + 2 * i, &s, 2);
        }
        break;
    case STORE_I8:
        for (int i = 0; i < desc->components; ++i)
            bytes[i] = static_cast<uint8_t>(truncatedBits(v[i]));
        break;
    case STORE_5551:
    {
        // Each of x, y and z keeps its low five bits. For example, 33 stores 1 and -1 stores 31.
        uint32_t w = (truncatedBits(v[0]) & 0x1F) | ((truncatedBits(v[1]) & 0x1F) << 5) |
                     ((truncatedBits(v[2]) & 0x1F) << 10);
        // w is judged on its own: any value that truncates to non-zero, positive or negative, sets
        // bit 15, while 0.9, -0.5 and NaN leave it clear.
        if (!std::isnan(v[3]) && std::trunc(v[3]) != 0.f)
            w |= 0x8000u;
        const uint16_t word = static_cast<uint16_t>(w);
        std::memcpy(bytes, &word, 2);
        break;
    }
    case STORE_F16:
        for (int i = 0; i < desc->components; ++i)
        {
            // Each component is narrowed by itself, and the half's bit pattern is stored as given.
            const uint16_t h = floatToHalf(v[i]);
            std::memcpy(bytes + 2 * i, &h, 2);
        }
        break;
    case STORE_NONE:
        break;
    }
}

// The two formats may differ; only the pitches say how far apart consecutive elements lie on each
// side.
void VertexFormat::copyData(void* dst, int dstPitch, DataFormat dstFormat, const void* src, int srcPitch,
                            DataFormat srcFormat, int count)
{
    ZO_ASSERT(count >= 0);
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    // When the formats are equal, the stored bytes are copied as they are and no decoding or
    // encoding happens.
    if (dstFormat == srcFormat)
    {
        const int size = getDataSize(dstFormat);
        // DF_NONE and unknown codes have size 0, so nothing is copied.
        if (size == 0 || count == 0)
            return;
        // Tightly packed runs on both sides form one contiguous block of size * count bytes.
        if (dstPitch == size && srcPitch == size)
        {
            std::memcpy(d, s, static_cast<size_t>(size) * static_cast<size_t>(count));
            return;
        }
        // Offsets are computed in ptrdiff_t, so a large index times pitch does not overflow int.
        for (int i = 0; i < count; ++i)
            std::memcpy(d + static_cast<std::ptrdiff_t>(i) * dstPitch, s + static_cast<std::ptrdiff_t>(i) * srcPitch,
                        static_cast<size_t>(size));
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // Cleared on every pass, so an unknown source code, which leaves v untouched, writes zeros
        // rather than the previous element's values.
        math::float4 v(0.f, 0.f, 0.f, 0.f);
        getData(srcFormat, s + static_cast<std::ptrdiff_t>(i) * srcPitch, v);
        setData(dstFormat, d + static_cast<std::ptrdiff_t>(i) * dstPitch, v);
    }
}

} // namespace gr
