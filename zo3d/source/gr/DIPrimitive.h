#ifndef GR_DIPRIMITIVE_H
#define GR_DIPRIMITIVE_H

#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>

#include <cstdint>

namespace math
{
class float4x4;
}

namespace gr
{

class SortBuffer;

/**
 * The part of every primitive that does not touch the graphics API: the
 * vertex and index data in one system-memory block, element access with
 * conversion between data formats, draw ranges, the bounding volume, the
 * scale-and-bias values, bone packing and sorting of triangles by distance.
 * setShader, shader, render and type are the API primitive's.
 *
 * The block is one zero-filled allocation of vertexSize() x vertices +
 * 2 x indices + 64 bytes. Its first 64 bytes are a table of 13 32-bit byte
 * offsets into the block: entry dt (0 to 11) locates the array of data type
 * dt and entry 12 (DT_SIZE) the index array, 0 meaning absent. After the
 * table come the arrays of the present data types in data-type order, each
 * vertices x getDataSizeAligned(format, alignEach()) bytes, then the 16-bit
 * index array.
 *
 * All element access goes through getVertexDataPtr and getIndexDataPtr,
 * which an API primitive may override. The index count and index ranges are
 * 16-bit values, so a primitive holds fewer than 65536 indices.
 */
class DIPrimitive : public Primitive
{
public:
    enum
    {
        /** Bone indices are 0 to MAX_BONES - 1. */
        MAX_BONES = 255,
        /** Bytes of the offset table at the start of the block. */
        HEADER_SIZE = 64
    };

    DIPrimitive();
    ~DIPrimitive() override;

    DIPrimitive(const DIPrimitive&) = delete;
    DIPrimitive& operator=(const DIPrimitive&) = delete;

    /**
     * Replaces format and counts, frees the old storage (deallocate) and
     * allocates new storage (allocate); the ranges become [0, vertices) and
     * [0, indices) and the used bones are dropped. Requires
     * 0 < vertices < 10,000,000 and 0 <= indices < 65536; a PRIM_TRI
     * primitive needs a multiple of 3 indices.
     */
    void setFormat(const VertexFormat& vf, int vertices, int indices);

    void setVertexPositions(int first, const math::float4* data, int count) override;
    void setVertexPositionScaleBias(const math::float4& scaleBias) override;
    void setVertexTransformedPositions(int first, const math::float4* data, int count) override;
    void setVertexNormals(int first, const math::float4* data, int count) override;
    void setVertexDiffuseColors(int first, const math::float4* data, int count) override;
    void setVertexSpecularColors(int first, const math::float4* data, int count) override;
    void setVertexTangents(int first, const math::float4* data, int count) override;
    void setVertexBoneWeights(int first, const math::float4* data, int count) override;
    void setVertexBoneIndices(int first, const math::float4* data, int count) override;
    void setVertexTextureCoordinates(int first, int layer, const math::float4* data, int count) override;
    void setVertexTextureCoordinateScaleBias(const math::float4& scaleBias) override;

    void setVertexData(VertexFormat::DataType dt, int first, const void* data, VertexFormat::DataFormat dataFormat,
                       int count) override;
    /** Index values must fit 16 bits and lie below the vertex count. */
    void setIndexData(int first, const void* data, int indexSize, int count) override;
    void setIndices(int first, const int* data, int count) override;
    void packBones() override;
    void setUsedBones(const uint8_t* bones, int count) override;

    void getVertexDataPtr(VertexFormat::DataType dt, uint8_t** data, int* pitch) override;
    void getIndexDataPtr(uint16_t** data, int* indexSize) override;

    void setVertexRangeBegin(int begin) override;
    void setVertexRangeEnd(int end) override;
    void setIndexRangeBegin(int begin) override;
    void setIndexRangeEnd(int end) override;
    void setBound(const math::float3& boundMin, const math::float3& boundMax, float radius) override;

    int vertexRangeBegin() const override { return m_vertexRangeBegin; }
    int vertexRangeEnd() const override { return m_vertexRangeEnd; }
    int indexRangeBegin() const override { return m_indexRangeBegin; }
    int indexRangeEnd() const override { return m_indexRangeEnd; }
    const uint8_t* usedBoneArray() const override { return m_usedBone; }
    int usedBones() const override { return m_usedBones; }
    int vertices() const override { return m_vertices; }
    int indices() const override { return m_indices; }
    const VertexFormat& vertexFormat() const override { return m_vf; }

    void getVertexPositions(int first, math::float4* data, int count) override;
    void getVertexNormals(int first, math::float4* data, int count) override;
    void getVertexDiffuseColors(int first, math::float4* data, int count) override;
    void getVertexSpecularColors(int first, math::float4* data, int count) override;
    void getVertexTangents(int first, math::float4* data, int count) override;
    void getVertexBoneWeights(int first, math::float4* data, int count) override;
    void getVertexBoneIndices(int first, math::float4* data, int count) override;
    void getVertexTextureCoordinates(int first, int layer, math::float4* data, int count) override;
    void getVertexData(VertexFormat::DataType dt, int first, math::float4* data, int count) override;
    void getIndices(int first, int* data, int count) override;

    bool vertexTextureCoordinateScaleBiasIsIdentity() const override { return m_texCoordScaleBiasIdentity; }
    const math::float4& vertexTextureCoordinateScaleBias() const override { return m_texCoordScaleBias; }
    const math::float4& vertexPositionScaleBias() const override { return m_positionScaleBias; }
    const math::float3& boundMin() const override { return m_boundMin; }
    const math::float3& boundMax() const override { return m_boundMax; }
    float boundRadius() const override { return m_boundRadius; }

    /** Centre of the axis-aligned box around all vertex positions; the primitive must be locked. */
    math::float3 center();

    /** Sorts the triangles far to near from eye (see getTriangleDistances). */
    void sortBackToFront(const math::float3& eye, const math::float4x4& worldTm, const math::float4x4* boneWorldTms,
                         int boneCount, SortBuffer& buffer);
    /** Sorts the triangles near to far from eye. */
    void sortFrontToBack(const math::float3& eye, const math::float4x4& worldTm, const math::float4x4* boneWorldTms,
                         int boneCount, SortBuffer& buffer);
    /** Sorts the triangles far to near from center(). */
    void sortOutsideIn(SortBuffer& buffer);
    /** Sorts the triangles near to far from center(). */
    void sortInsideOut(SortBuffer& buffer);

    /**
     * Squared distances from point to each triangle's centroid, with
     * triangles[t] = t. Without bone matrices or bone weights the centroid
     * is transformed by worldTm; with both, each vertex is blended from its
     * first two bones (weights w and 1 - w) and worldTm is not applied.
     */
    void getTriangleDistances(const math::float3& point, const math::float4x4& worldTm,
                              const math::float4x4* boneWorldTms, int boneCount, uint16_t* triangles,
                              float* distances, int triangleCount);

    /** Rewrites the index array so that triangle order[i] comes i-th; scratch holds indices() values. */
    void reorderTriangles(const uint16_t* order, uint16_t* scratch);

    /** The system-memory block, null until allocated. */
    const uint8_t* sysMemData() const { return m_sysMemData; }

    /** The array of table entry 0 to DT_SIZE (DT_SIZE: the indices), null when absent. */
    uint8_t* dataPointer(int entry) const;

protected:
    /** Lays out and allocates the block; throws lang::OutOfMemoryException when memory runs out. */
    virtual void allocate(const VertexFormat& vf, int vertices, int indices);
    /** Frees the block. */
    virtual void deallocate();

private:
    enum SortOrder
    {
        SORT_DESCENDING,
        SORT_ASCENDING
    };

    math::float4 m_positionScaleBias;
    math::float4 m_texCoordScaleBias;
    math::float3 m_boundMin;
    math::float3 m_boundMax;
    float m_boundRadius;
    uint8_t* m_sysMemData;
    uint8_t* m_usedBone;
    int m_vertices;
    uint16_t m_indices;
    int m_vertexRangeBegin;
    int m_vertexRangeEnd;
    uint16_t m_indexRangeBegin;
    uint16_t m_indexRangeEnd;
    VertexFormat m_vf;
    uint8_t m_usedBones;
    bool m_texCoordScaleBiasIdentity;

    void resetFormat();
    void checkRange(int first, int count, int total) const;
    void sortTriangles(const math::float3& point, const math::float4x4& worldTm, const math::float4x4* boneWorldTms,
                       int boneCount, SortBuffer& buffer, SortOrder order);
};

} // namespace gr

#endif
