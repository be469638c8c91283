#ifndef GR_PRIMITIVE_H
#define GR_PRIMITIVE_H

#include <gr/ContextObject.h>
#include <gr/VertexFormat.h>

#include <cstdint>

namespace math
{
class float3;
class float4;
} // namespace math

namespace gr
{

class Shader;

/**
 * Geometry object of the rendering interface: a vertex set with optional
 * 16-bit indices, a topology, a shader and draw ranges, created by the
 * context (Context::createPrimitive, Context::getDynamicPrimitive) and drawn
 * by render().
 *
 * Data is written and read under a lock: callers make a ContextObject::Lock
 * with LOCK_WRITE, LOCK_READ or LOCK_READWRITE for the time of the access.
 * The per-type setters and getters take DF_V4_32 elements (math::float4);
 * setVertexData takes elements of any data format, packed at their size.
 */
class Primitive : public ContextObject
{
public:
    /** Topology; the OpenGL ES mode follows in the comment. */
    enum PrimType
    {
        PRIM_POINT = 0,     // GL_POINTS
        PRIM_LINE = 1,      // GL_LINES
        PRIM_LINESTRIP = 2, // GL_LINE_STRIP
        PRIM_TRI = 3,       // GL_TRIANGLES
        PRIM_TRISTRIP = 4,  // GL_TRIANGLE_STRIP
        PRIM_TRIFAN = 5     // GL_TRIANGLE_FAN
    };

    ~Primitive() override;

    virtual void setShader(Shader* shader) = 0;

    /** Nothing in the base. */
    virtual void setPerspectiveCorrection(int enabled);

    /** Not supported: asserts in the base. */
    virtual void setOpacity(int opacity);

    virtual void setVertexPositions(int first, const math::float4* data, int count) = 0;
    virtual void setVertexPositionScaleBias(const math::float4& scaleBias) = 0;
    virtual void setVertexTransformedPositions(int first, const math::float4* data, int count) = 0;
    virtual void setVertexNormals(int first, const math::float4* data, int count) = 0;
    virtual void setVertexDiffuseColors(int first, const math::float4* data, int count) = 0;
    virtual void setVertexSpecularColors(int first, const math::float4* data, int count) = 0;
    virtual void setVertexTangents(int first, const math::float4* data, int count) = 0;
    virtual void setVertexBoneWeights(int first, const math::float4* data, int count) = 0;
    virtual void setVertexBoneIndices(int first, const math::float4* data, int count) = 0;
    virtual void setVertexTextureCoordinates(int first, int layer, const math::float4* data, int count) = 0;
    /** x scales both texture axes, y and z are the biases of u and v. */
    virtual void setVertexTextureCoordinateScaleBias(const math::float4& scaleBias) = 0;

    virtual void setVertexData(VertexFormat::DataType dt, int first, const void* data,
                               VertexFormat::DataFormat dataFormat, int count) = 0;
    /** Indices of 1, 2 or 4 bytes each, converted into the 16-bit index array. */
    virtual void setIndexData(int first, const void* data, int indexSize, int count) = 0;
    virtual void setIndices(int first, const int* data, int count) = 0;
    /** Renumbers the bone indices to the bones actually used (see usedBoneArray()). */
    virtual void packBones() = 0;
    virtual void setUsedBones(const uint8_t* bones, int count) = 0;

    virtual void render() = 0;

    /** Nothing in the base. */
    virtual void setWireframeColor(int colour);

    /** The array of one data type and its pitch in bytes; the primitive must be locked. */
    virtual void getVertexDataPtr(VertexFormat::DataType dt, uint8_t** data, int* pitch) = 0;
    /** The index array and the size of one index (2); the primitive must be locked. */
    virtual void getIndexDataPtr(uint16_t** data, int* indexSize) = 0;

    virtual void setVertexRangeBegin(int begin) = 0;
    virtual void setVertexRangeEnd(int end) = 0;
    virtual void setIndexRangeBegin(int begin) = 0;
    virtual void setIndexRangeEnd(int end) = 0;
    virtual void setBound(const math::float3& boundMin, const math::float3& boundMax, float radius) = 0;

    virtual int vertexRangeBegin() const = 0;
    virtual int vertexRangeEnd() const = 0;
    virtual int indexRangeBegin() const = 0;
    virtual int indexRangeEnd() const = 0;
    virtual const uint8_t* usedBoneArray() const = 0;
    virtual PrimType type() const = 0;
    virtual int usedBones() const = 0;
    virtual Shader* shader() const = 0;
    virtual int vertices() const = 0;
    virtual int indices() const = 0;
    virtual const VertexFormat& vertexFormat() const = 0;

    virtual void getVertexPositions(int first, math::float4* data, int count) = 0;
    virtual void getVertexNormals(int first, math::float4* data, int count) = 0;
    virtual void getVertexDiffuseColors(int first, math::float4* data, int count) = 0;
    virtual void getVertexSpecularColors(int first, math::float4* data, int count) = 0;
    virtual void getVertexTangents(int first, math::float4* data, int count) = 0;
    virtual void getVertexBoneWeights(int first, math::float4* data, int count) = 0;
    virtual void getVertexBoneIndices(int first, math::float4* data, int count) = 0;
    virtual void getVertexTextureCoordinates(int first, int layer, math::float4* data, int count) = 0;
    virtual void getVertexData(VertexFormat::DataType dt, int first, math::float4* data, int count) = 0;
    virtual void getIndices(int first, int* data, int count) = 0;

    virtual bool vertexTextureCoordinateScaleBiasIsIdentity() const = 0;
    virtual const math::float4& vertexTextureCoordinateScaleBias() const = 0;
    virtual const math::float4& vertexPositionScaleBias() const = 0;
    virtual const math::float3& boundMin() const = 0;
    virtual const math::float3& boundMax() const = 0;
    virtual float boundRadius() const = 0;

protected:
    Primitive() : ContextObject(CLASSID_PRIMITIVE) {}
};

} // namespace gr

#endif
