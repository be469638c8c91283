#ifndef GR_VERTEXFORMAT_H
#define GR_VERTEXFORMAT_H

#include <cstdint>

namespace math
{
class float4;
}

namespace gr
{

/**
 * Which per-vertex data a primitive carries and how each element is stored.
 *
 * A format holds a 4-bit data-format code for each of the twelve data types
 * (two per byte, the even data type in the low four bits), the vertex
 * alignment (always 1) and the per-element alignment (1 after construction).
 * A format is a plain value; two formats are equal when all twelve codes are
 * equal, whatever their alignments.
 *
 * The static helpers convert single elements between encodings. Integer
 * components are signed and carry their value unscaled (a byte written as
 * 255 reads back as -1). Elements are read and written with memcpy, so
 * arrays need no particular alignment.
 */
class VertexFormat
{
public:
    enum DataType
    {
        DT_POSITION = 0,
        DT_POSITIONT = 1,
        DT_BONEWEIGHTS = 2,
        DT_BONEINDICES = 3,
        DT_NORMAL = 4,
        DT_DIFFUSE = 5,
        DT_SPECULAR = 6,
        DT_TEX0 = 7,
        DT_TEX1 = 8,
        DT_TEX2 = 9,
        DT_TEX3 = 10,
        DT_TANGENT = 11,
        DT_SIZE = 12
    };

    enum DataFormat
    {
        DF_NONE = 0,
        DF_S_32 = 1,
        DF_S_16 = 2,
        DF_S_8 = 3,
        DF_V2_32 = 4,
        DF_V2_16 = 5,
        DF_V2_8 = 6,
        DF_V3_32 = 7,
        DF_V3_16 = 8,
        DF_V3_8 = 9,
        DF_V4_32 = 10,
        DF_V4_16 = 11,
        DF_V4_8 = 12,
        /** One 16-bit word: x bits 0-4, y bits 5-9, z bits 10-14, w bit 15. */
        DF_V4_5551 = 13,
        DF_V2_16F = 14,
        DF_V3_16F = 15,
        /** Caller data only: the code does not fit the 4-bit field of a format. */
        DF_V4_16F = 16
    };

    enum
    {
        MAX_TEXCOORDS = 4
    };

    /** Every data type DF_NONE, both alignments 1. */
    VertexFormat();

    /** Sets DT_POSITION; neither DT_POSITION nor DT_POSITIONT may be present. */
    VertexFormat& addPosition(DataFormat df);

    /** Sets DT_POSITIONT; DT_POSITION, DT_POSITIONT and DT_NORMAL must be absent. */
    VertexFormat& addTransformedPosition(DataFormat df);

    /** Sets DT_DIFFUSE, which must be absent. */
    VertexFormat& addDiffuse(DataFormat df);

    /** Sets the next texture-coordinate layer, DT_TEX0 + textureCoordinates(); at most MAX_TEXCOORDS. */
    VertexFormat& addTextureCoordinate(DataFormat df);

    /** Sets the code of one data type; the code must be 0 to 15. */
    void setDataFormat(DataType dt, DataFormat df);

    DataFormat getDataFormat(DataType dt) const;

    bool hasData(DataType dt) const { return getDataFormat(dt) != DF_NONE; }

    /**
     * Number of texture-coordinate layers: 0 without DT_TEX0, else 1 plus
     * the consecutive layers present after it (a gap ends the count).
     */
    int textureCoordinates() const;

    int alignEach() const { return m_alignEach; }

    /** Per-element alignment: 1, 2, 4, 8 or 16. */
    void setAlignEach(int align);

    int alignVertex() const { return m_alignVertex; }

    /** Sum over present data types of the element size rounded up to alignEach(), rounded up to the vertex alignment. */
    int vertexSize() const;

    bool operator==(const VertexFormat& other) const;
    bool operator!=(const VertexFormat& other) const { return !(*this == other); }

    /** Bytes of one element; 0 for DF_NONE and unknown codes. */
    static int getDataSize(DataFormat df);

    /** Components of one element; 0 for DF_NONE and unknown codes. */
    static int getDataDim(DataFormat df);

    /** Bytes of one element rounded up to align (1, 2, 4, 8 or 16). */
    static int getDataSizeAligned(DataFormat df, int align);

    /**
     * Decodes one element into out. Components beyond the format's count
     * are set to 0; DF_NONE and unknown codes leave out untouched.
     */
    static void getData(DataFormat df, const void* src, math::float4& out);

    /**
     * Encodes one element. Integer components are truncated toward zero and
     * stored in the low bits of the field (a value is taken modulo 2^32
     * first; NaN and infinities store 0). DF_V4_5551 keeps the low five bits
     * of x, y and z and sets bit 15 when w truncates to non-zero. Half floats
     * are narrowed as gr::floatToHalf does. DF_NONE and unknown codes assert.
     */
    static void setData(DataFormat df, void* dst, const math::float4& in);

    /**
     * Converts count elements: one block copy when the formats are equal and
     * both pitches equal the element size, element-wise byte copies when only
     * the formats are equal, otherwise decoding each element into a float4
     * cleared to zero and encoding it.
     */
    static void copyData(void* dst, int dstPitch, DataFormat dstFormat, const void* src, int srcPitch,
                         DataFormat srcFormat, int count);

private:
    uint8_t m_formats[DT_SIZE / 2];
    uint8_t m_alignVertex;
    uint8_t m_alignEach;
};

} // namespace gr

#endif
