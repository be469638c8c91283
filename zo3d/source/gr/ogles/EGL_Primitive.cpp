/*
 * Draws a primitive's vertex and index data through the OpenGL ES fixed-function client arrays. A
 * non-dynamic primitive gets one buffer object per data type in its vertex format plus one index
 * buffer, filled from the base class's memory when a write lock ends; a dynamic one draws straight
 * from that memory. render may first sort triangles. It then points one client array per data
 * type, loads each texture unit's matrix, draws, adds to the context's statistics and disables the
 * arrays. Binds go through the EGL_State cache, which forgets names as they are deleted.
 */
#include <gr/ogles/EGL_Primitive.h>

#include <gr/SortBuffer.h>
#include <gr/ogles/EGL_PrimitiveContext.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/GLCheck.h>
#include <lang/assert.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <cstddef>
#include <cstdint>

namespace gr
{

// Buffer names are indexed by data type, so DT_SIZE may not exceed 16.
static_assert(VertexFormat::DT_SIZE <= 16, "one vertex buffer name per data type");

namespace
{

// The constructor works on this copy with setAlignEach(4); the caller's format stays as given.
VertexFormat alignedFormat(const VertexFormat& vf)
{
    VertexFormat copy = vf;
    copy.setAlignEach(4);
    return copy;
}

/** The client array that carries a data type, 0 for data types OpenGL ES does not draw. */
GLenum clientArray(VertexFormat::DataType dt)
{
    switch (dt)
    {
    case VertexFormat::DT_POSITION:
        return GL_VERTEX_ARRAY;
    case VertexFormat::DT_NORMAL:
        return GL_NORMAL_ARRAY;
    case VertexFormat::DT_DIFFUSE:
        return GL_COLOR_ARRAY;
    case VertexFormat::DT_TEX0:
    case VertexFormat::DT_TEX1:
    case VertexFormat::DT_TEX2:
    case VertexFormat::DT_TEX3:
        return GL_TEXTURE_COORD_ARRAY;
    default:
        return 0;
    }
}

bool isTexCoord(VertexFormat::DataType dt)
{
    return dt >= VertexFormat::DT_TEX0 && dt <= VertexFormat::DT_TEX3;
}

GLenum textureUnitOf(VertexFormat::DataType dt)
{
    // DT_TEX2 maps to GL_TEXTURE2. This and isTexCoord rely on DT_TEX0 to DT_TEX3 being
    // consecutive.
    return GL_TEXTURE0 + static_cast<GLenum>(dt - VertexFormat::DT_TEX0);
}

/** A deleted buffer that was bound is unbound by OpenGL; the cache must agree. */
void forgetDeletedBuffer(GLuint name)
{
    if (EGL_State::sm_current.m_arrayBuffer == name)
        EGL_State::sm_current.m_arrayBuffer = 0;
    if (EGL_State::sm_current.m_elementArrayBuffer == name)
        EGL_State::sm_current.m_elementArrayBuffer = 0;
}

} // namespace

// Normals take no component count, as glNormalPointer has none. A data type with no array sets
// nothing but still runs the error check.
void myglVertexAttribPointer(VertexFormat::DataType dt, int components, GLenum type, int pitch, const void* pointer)
{
    switch (dt)
    {
    case VertexFormat::DT_POSITION:
        glVertexPointer(components, type, pitch, pointer);
        break;
    case VertexFormat::DT_NORMAL:
        glNormalPointer(type, pitch, pointer);
        break;
    case VertexFormat::DT_DIFFUSE:
        glColorPointer(components, type, pitch, pointer);
        break;
    case VertexFormat::DT_TEX0:
    case VertexFormat::DT_TEX1:
    case VertexFormat::DT_TEX2:
    case VertexFormat::DT_TEX3:
        glTexCoordPointer(components, type, pitch, pointer);
        break;
    default:
        break;
    }
    ZO_GL_CHECK();
}

EGL_Primitive::EGL_Primitive(EGL_PrimitiveContext* context, PrimType type, const VertexFormat& vf, int vertices,
                             int indices, Context::UsageFlags usage)
    : m_context(context), m_ibuffer(INVALID_BUFFER), m_type(type), m_lockType(LOCK_NONE), m_usage(usage)
{
    // Name 0 marks a data type with no buffer; allocate and deallocate test for it.
    for (GLuint& name : m_vbuffers)
        name = 0;
    setFormat(alignedFormat(vf), vertices, indices);
}

EGL_Primitive::~EGL_Primitive()
{
    deallocate();
    m_shader = nullptr;
}

GLuint EGL_Primitive::vertexBuffer(VertexFormat::DataType dt) const
{
    ZO_ASSERT(dt >= 0 && dt < VertexFormat::DT_SIZE);
    return m_vbuffers[dt];
}

void EGL_Primitive::allocate(const VertexFormat& vf, int vertices, int indices)
{
    DIPrimitive::allocate(vf, vertices, indices);
    // A dynamic primitive keeps its data only in the base class's memory and gets no buffer
    // objects.
    if (dynamic())
        return;
    if (indices > 0)
    {
        // Without indices, m_ibuffer stays INVALID_BUFFER, which unlock and deallocate test to
        // skip the index buffer.
        glGenBuffers(1, &m_ibuffer);
        ZO_GL_CHECK();
        ZO_ASSERT(m_ibuffer != INVALID_BUFFER);
    }
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        if (!vf.hasData(static_cast<VertexFormat::DataType>(dt)))
            continue;
        glGenBuffers(1, &m_vbuffers[dt]);
        ZO_GL_CHECK();
        ZO_ASSERT(m_vbuffers[dt] != 0);
    }
}

void EGL_Primitive::deallocate()
{
    DIPrimitive::deallocate();
    if (dynamic())
        return;
    if (m_ibuffer != INVALID_BUFFER)
    {
        glDeleteBuffers(1, &m_ibuffer);
        ZO_GL_CHECK();
        forgetDeletedBuffer(m_ibuffer);
        m_ibuffer = INVALID_BUFFER;
    }
    for (GLuint& name : m_vbuffers)
    {
        if (name == 0)
            continue;
        glDeleteBuffers(1, &name);
        ZO_GL_CHECK();
        forgetDeletedBuffer(name);
        name = 0;
    }
}

void EGL_Primitive::lock(LockType type)
{
    m_lockType = type;
}

void EGL_Primitive::unlock()
{
    // Read-only locks and dynamic primitives upload nothing; the lock type is still cleared.
    if (dynamic() || (m_lockType & LOCK_WRITE) == 0)
    {
        m_lockType = LOCK_NONE;
        return;
    }

    if (m_ibuffer != INVALID_BUFFER)
    {
        uint16_t* data = nullptr;
        int indexSize = 0;
        getIndexDataPtr(&data, &indexSize);
        EGL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibuffer);
        // Uploads two bytes per 16-bit index, covering the whole index array rather than the index
        // range. Each write unlock replaces the buffer's storage.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(2) * indices(), data, GL_STATIC_DRAW);
        ZO_GL_CHECK();
        EGL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    for (int i = 0; i < VertexFormat::DT_SIZE; ++i)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(i);
        if (!vertexFormat().hasData(dt))
            continue;
        uint8_t* data = nullptr;
        int pitch = 0;
        getVertexDataPtr(dt, &data, &pitch);
        EGL_State::bindBuffer(GL_ARRAY_BUFFER, m_vbuffers[dt]);
        // pitch is the byte step of this data type's own array, so pitch * vertices is its full
        // size; each data type has its own buffer.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pitch) * vertices(), data, GL_STATIC_DRAW);
        ZO_GL_CHECK();
        EGL_State::bindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_lockType = LOCK_NONE;
}

void EGL_Primitive::setShader(Shader* shader)
{
    m_shader = shader;
}

void EGL_Primitive::getVertexDataPtr(VertexFormat::DataType dt, uint8_t** data, int* pitch)
{
    DIPrimitive::getVertexDataPtr(dt, data, pitch);
}

void EGL_Primitive::getIndexDataPtr(uint16_t** data, int* indexSize)
{
    DIPrimitive::getIndexDataPtr(data, indexSize);
}

GLenum EGL_Primitive::getEGLDataType(VertexFormat::DataType dt, VertexFormat::DataFormat df)
{
    const int dim = VertexFormat::getDataDim(df);
    ZO_ASSERT(dim > 0);
    // Bytes per component decide the GL type: a 12-byte format of dimension 3 gives 4, GL_FLOAT; a
    // 4-byte diffuse of dimension 4 gives 1, GL_UNSIGNED_BYTE.
    const int bytes = VertexFormat::getDataSize(df) / dim;
    ZO_ASSERT(bytes >= 1 && bytes <= 4 && bytes != 3);
    if (bytes == 4)
        return GL_FLOAT;
    if (bytes == 2)
        return GL_SHORT;
    // One-byte colours are unsigned, so 255 is full intensity; other one-byte data is signed.
    return dt == VertexFormat::DT_DIFFUSE ? GL_UNSIGNED_BYTE : GL_BYTE;
}

GLenum EGL_Primitive::getEGLPrimitiveMode(PrimType type)
{
    switch (type)
    {
    case PRIM_POINT:
        return GL_POINTS;
    case PRIM_LINE:
        return GL_LINES;
    case PRIM_LINESTRIP:
        return GL_LINE_STRIP;
    case PRIM_TRI:
        return GL_TRIANGLES;
    case PRIM_TRISTRIP:
        return GL_TRIANGLE_STRIP;
    case PRIM_TRIFAN:
        return GL_TRIANGLE_FAN;
    }
    ZO_ASSERT(!"unknown primitive type");
    return GL_POINTS;
}

// Counts whole triangles from a vertex or index count: 7 for a list gives 2, and 5 for a strip or
// fan gives 3; points and lines give 0.
int EGL_Primitive::triangleCount(PrimType type, int count)
{
    switch (type)
    {
    case PRIM_TRI:
        return count > 0 ? count / 3 : 0;
    case PRIM_TRISTRIP:
    case PRIM_TRIFAN:
        return count > 2 ? count - 2 : 0;
    case PRIM_POINT:
    case PRIM_LINE:
    case PRIM_LINESTRIP:
        return 0;
    }
    return 0;
}

void EGL_Primitive::sort(Shader::SortType sortType)
{
    SortBuffer& buffer = m_context->sortBuffer();
    // Not a counted Lock: render() may run on a primitive that nothing holds yet.
    lock(LOCK_READWRITE);
    switch (sortType)
    {
    case Shader::SORT_BACKTOFRONT:
        sortBackToFront(m_context->eyePoint().xyz(), m_context->worldMatrix(), nullptr, 0, buffer);
        break;
    case Shader::SORT_FRONTTOBACK:
        sortFrontToBack(m_context->eyePoint().xyz(), m_context->worldMatrix(), nullptr, 0, buffer);
        break;
    case Shader::SORT_INSIDEOUT:
        sortInsideOut(buffer);
        break;
    case Shader::SORT_OUTSIDEIN:
        sortOutsideIn(buffer);
        break;
    case Shader::SORT_NONE:
        break;
    }
    // When LOCK_READWRITE carries LOCK_WRITE, unlock re-uploads a non-dynamic primitive's buffers,
    // so the sorted indices reach the index buffer before drawing.
    unlock();
}

void EGL_Primitive::render()
{
    ZO_ASSERT(m_shader.ptr() != nullptr);
    const VertexFormat& vf = vertexFormat();

    const Shader::SortType sortType = m_shader->sort();
    // Only indexed triangle lists are sorted; strips, fans and unindexed lists are drawn in stored
    // order.
    if (sortType != Shader::SORT_NONE && m_type == PRIM_TRI && indices() > 2)
        sort(sortType);

    if (dynamic())
        EGL_State::bindBuffer(GL_ARRAY_BUFFER, 0);

    for (int i = 0; i < VertexFormat::DT_SIZE; ++i)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(i);
        if (!vf.hasData(dt))
            continue;
        const GLenum array = clientArray(dt);
        // The client-active unit must be set before enabling, since the texture-coordinate array
        // enable applies to that unit only.
        if (isTexCoord(dt))
            EGL_State::clientActiveTexture(textureUnitOf(dt));
        EGL_State::enableClientState(array);

        uint8_t* data = nullptr;
        int pitch = 0;
        getVertexDataPtr(dt, &data, &pitch);
        const void* pointer = data;
        if (!dynamic())
        {
            EGL_State::bindBuffer(GL_ARRAY_BUFFER, m_vbuffers[dt]);
            // With the data type's buffer bound, the pointer is an offset of 0 into it.
            pointer = nullptr;
        }
        const VertexFormat::DataFormat df = vf.getDataFormat(dt);
        myglVertexAttribPointer(dt, VertexFormat::getDataDim(df), getEGLDataType(dt, df), pitch, pointer);
    }

    // u' = s u + bu, v' = s v + bv on every texture-coordinate layer.
    math::float4x4 texTm(1.f);
    if (!vertexTextureCoordinateScaleBiasIsIdentity())
    {
        const math::float4& scaleBias = vertexTextureCoordinateScaleBias();
        // scaleBias.x scales both u and v, y biases u and z biases v: with (0.5, 0.25, 0), u = 1
        // becomes 0.75.
        texTm(0, 0) = scaleBias.x;
        texTm(1, 1) = scaleBias.x;
        texTm(0, 3) = scaleBias.y;
        texTm(1, 3) = scaleBias.z;
    }
    // The matrix is loaded even when it is the identity, so an earlier primitive's scale and bias
    // do not carry over on these units.
    for (int i = VertexFormat::DT_TEX0; i <= VertexFormat::DT_TEX3; ++i)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(i);
        if (!vf.hasData(dt))
            continue;
        EGL_State::activeTexture(textureUnitOf(dt));
        EGL_State::setMatrixMode(GL_TEXTURE);
        EGL_State::loadMatrixf(&texTm(0, 0));
    }

    const GLenum mode = getEGLPrimitiveMode(m_type);
    const int vertexCount = vertexRangeEnd() - vertexRangeBegin();
    Context::Statistics& stats = m_context->statistics();
    if (indices() == 0)
    {
        EGL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDrawArrays(mode, vertexRangeBegin(), vertexCount);
        ZO_GL_CHECK();
        stats.renderedTriangles += static_cast<uint32_t>(triangleCount(m_type, vertexCount));
    }
    else
    {
        const int indexCount = indexRangeEnd() - indexRangeBegin();
        const uint8_t* base = nullptr;
        if (dynamic())
        {
            uint16_t* indexData = nullptr;
            int indexSize = 0;
            getIndexDataPtr(&indexData, &indexSize);
            base = reinterpret_cast<const uint8_t*>(indexData);
        }
        EGL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamic() ? 0 : m_ibuffer);
        // With a buffer object bound the pointer is a byte offset into it.
        const std::ptrdiff_t first = 2 * static_cast<std::ptrdiff_t>(indexRangeBegin());
        const void* offset = dynamic() ? static_cast<const void*>(base + first)
                                       : reinterpret_cast<const void*>(static_cast<uintptr_t>(first));
        glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, offset);
        ZO_GL_CHECK();
        stats.renderedTriangles += static_cast<uint32_t>(triangleCount(m_type, indexCount));
    }
    // The vertex range is counted as points even for indexed draws.
    stats.renderedPoints += static_cast<uint32_t>(vertexCount);
    stats.renderedPrimitives += 1;

    for (int i = 0; i < VertexFormat::DT_SIZE; ++i)
    {
        const VertexFormat::DataType dt = static_cast<VertexFormat::DataType>(i);
        if (!vf.hasData(dt))
            continue;
        if (isTexCoord(dt))
            EGL_State::clientActiveTexture(textureUnitOf(dt));
        // Arrays are disabled after each draw so a later primitive with fewer data types does not
        // read stale pointers.
        EGL_State::disableClientState(clientArray(dt));
    }
}

} // namespace gr
