/*
 * Keeps a primitive's vertex and index data in system memory as one block. The block starts with a
 * header holding an offset table, one entry per vertex data type plus one for indices. After the
 * header come one separate array for each vertex data type the format has, then the 16-bit
 * indices. setFormat must run first: it frees any old block and allocates a zeroed new one.
 * Accessors locate arrays through the table and convert to and from float4 through VertexFormat.
 * The sort methods order triangles by the squared distance from a point to each triangle's
 * centroid and then rewrite the index list in that order.
 */
#include <gr/DIPrimitive.h>

#include <gr/SortBuffer.h>
#include <lang/OutOfMemoryException.h>
#include <lang/assert.h>
#include <math/float4x4.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstring>
#include <new>

namespace gr
{

namespace
{

// Upper bounds checked by setFormat; keeping the index count below 65536 lets it fit the uint16_t
// fields it is stored in.
const int MAX_VERTICES = 10000000;
const int MAX_INDICES = 65536;
// One table entry per vertex data type, plus a last entry for the index array.
const int TABLE_ENTRIES = VertexFormat::DT_SIZE + 1;

// The offset table sits inside the header bytes, before the first array, so it must never spill
// into vertex data.
static_assert(TABLE_ENTRIES * sizeof(uint32_t) <= DIPrimitive::HEADER_SIZE, "offset table fits the header");

// Reads and writes go through memcpy instead of a pointer cast, so nothing is assumed about the
// alignment or aliasing of the byte block.
uint32_t tableEntry(const uint8_t* block, int entry)
{
    uint32_t offset;
    std::memcpy(&offset, block + entry * sizeof(uint32_t), sizeof offset);
    return offset;
}

void setTableEntry(uint8_t* block, int entry, uint32_t offset)
{
    std::memcpy(block + entry * sizeof(uint32_t), &offset, sizeof offset);
}

} // namespace

// Scale/bias starts as (1,0,0,0), which matches the texture coordinate identity flag being true;
// there is no storage until setFormat.
DIPrimitive::DIPrimitive()
    : m_positionScaleBias(1.f, 0.f, 0.f, 0.f), m_texCoordScaleBias(1.f, 0.f, 0.f, 0.f), m_boundMin(0.f, 0.f, 0.f),
      m_boundMax(0.f, 0.f, 0.f), m_boundRadius(0.f), m_sysMemData(nullptr), m_usedBone(nullptr), m_vertices(0),
      m_indices(0), m_vertexRangeBegin(0), m_vertexRangeEnd(0), m_indexRangeBegin(0), m_indexRangeEnd(0),
      m_usedBones(0), m_texCoordScaleBiasIdentity(true)
{
}

// Releases the used-bone list, clears format and counts, and frees the data block.
DIPrimitive::~DIPrimitive()
{
    delete[] m_usedBone;
    m_usedBone = nullptr;
    m_usedBones = 0;
    resetFormat();
    DIPrimitive::deallocate();
}

// Clears the format, counts and draw ranges but leaves the data block alone, so callers pair it
// with deallocate().
void DIPrimitive::resetFormat()
{
    m_vf = VertexFormat();
    m_vertices = 0;
    m_indices = 0;
    m_vertexRangeBegin = 0;
    m_vertexRangeEnd = 0;
    m_indexRangeBegin = 0;
    m_indexRangeEnd = 0;
}

// Replaces the whole layout: the old bone list and storage are dropped, and the draw ranges are
// reset to cover every vertex and index. For example, 4 vertices with 6 indices is accepted for
// PRIM_TRI, while 4 indices fails the multiple-of-three assert.
void DIPrimitive::setFormat(const VertexFormat& vf, int vertices, int indices)
{
    ZO_ASSERT(vertices > 0 && vertices < MAX_VERTICES);
    ZO_ASSERT(indices >= 0 && indices < MAX_INDICES);
    if (type() == PRIM_TRI)
        ZO_ASSERT(indices % 3 == 0);

    delete[] m_usedBone;
    m_usedBone = nullptr;
    m_usedBones = 0;
    resetFormat();
    deallocate();

    m_vf = vf;
    m_vertices = vertices;
    // The cast cannot truncate because indices was asserted below 65536.
    m_indices = static_cast<uint16_t>(indices);
    m_vertexRangeBegin = 0;
    m_vertexRangeEnd = vertices;
    m_indexRangeBegin = 0;
    m_indexRangeEnd = static_cast<uint16_t>(indices);
    // If allocation throws, counts and format are rolled back before rethrowing, so the object is
    // never left with counts and no block.
    try
    {
        allocate(m_vf, vertices, indices);
    }
    catch (...)
    {
        // Leave an empty primitive rather than counts without storage.
        resetFormat();
        deallocate();
        throw;
    }
}

// Precondition: no block exists yet and vf is already stored in m_vf. Size = vertexSize*vertices +
// 2 bytes per index + HEADER_SIZE.
void DIPrimitive::allocate(const VertexFormat& vf, int vertices, int indices)
{
    ZO_ASSERT(m_sysMemData == nullptr);
    ZO_ASSERT(vf == m_vf);
    ZO_ASSERT(vertices >= 0 && indices >= 0);

    const size_t total = static_cast<size_t>(m_vf.vertexSize()) * static_cast<size_t>(vertices) +
                         2 * static_cast<size_t>(indices) + HEADER_SIZE;
    // The trailing () zero-fills the block, so every table entry that is never set reads as 0,
    // which dataPointer treats as absent. The nothrow form plus the explicit throw reports failure
    // as the library's out-of-memory exception instead of std::bad_alloc.
    uint8_t* block = new (std::nothrow) uint8_t[total]();
    if (!block)
        lang::throw_OutOfMemoryException();

    size_t offset = HEADER_SIZE;
    // Arrays are laid out in data-type order, each vertices × aligned element size long. For
    // example, with header size H and 4 vertices of 12-byte positions followed by normals,
    // positions start at H and normals at H+48.
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        const VertexFormat::DataFormat df = m_vf.getDataFormat(static_cast<VertexFormat::DataType>(dt));
        if (df == VertexFormat::DF_NONE)
            continue;
        setTableEntry(block, dt, static_cast<uint32_t>(offset));
        offset += static_cast<size_t>(vertices) *
                  static_cast<size_t>(VertexFormat::getDataSizeAligned(df, m_vf.alignEach()));
    }
    // With no indices the index entry stays 0, so dataPointer(DT_SIZE) yields null.
    if (indices > 0)
        setTableEntry(block, VertexFormat::DT_SIZE, static_cast<uint32_t>(offset));
    m_sysMemData = block;
}

void DIPrimitive::deallocate()
{
    delete[] m_sysMemData;
    m_sysMemData = nullptr;
}

// Returns null when there is no block or the entry is 0. A real array can never start at offset 0,
// because arrays begin at HEADER_SIZE or later.
uint8_t* DIPrimitive::dataPointer(int entry) const
{
    ZO_ASSERT(entry >= 0 && entry < TABLE_ENTRIES);
    if (!m_sysMemData)
        return nullptr;
    const uint32_t offset = tableEntry(m_sysMemData, entry);
    return offset ? m_sysMemData + offset : nullptr;
}

// Arrays are not interleaved: element i of type dt is at data + i*pitch, where pitch is that
// type's aligned element size. Any lock, read or write, satisfies the assert.
void DIPrimitive::getVertexDataPtr(VertexFormat::DataType dt, uint8_t** data, int* pitch)
{
    ZO_ASSERT(dt >= 0 && dt < VertexFormat::DT_SIZE);
    ZO_ASSERT(m_vf.hasData(dt));
    ZO_ASSERT(locked() != LOCK_NONE);
    uint8_t* array = dataPointer(dt);
    ZO_ASSERT(array != nullptr);
    *data = array;
    *pitch = VertexFormat::getDataSizeAligned(m_vf.getDataFormat(dt), m_vf.alignEach());
}

// Stored indices are always 16-bit, so indexSize is always reported as 2.
void DIPrimitive::getIndexDataPtr(uint16_t** data, int* indexSize)
{
    ZO_ASSERT(m_indices > 0);
    ZO_ASSERT(locked() != LOCK_NONE);
    uint8_t* array = dataPointer(VertexFormat::DT_SIZE);
    ZO_ASSERT(array != nullptr);
    *data = reinterpret_cast<uint16_t*>(array);
    *indexSize = 2;
}

// Written as first <= total - count so that first + count cannot overflow. For example, with total
// 6, first 4 and count 2 passes, but count 3 fails.
void DIPrimitive::checkRange(int first, int count, int total) const
{
    ZO_ASSERT(first >= 0 && count >= 0 && first <= total - count);
}

// Converts count source elements, packed at their own unaligned size, into the stored format at
// the stored pitch. A count of 0 passes the range check and copies nothing.
void DIPrimitive::setVertexData(VertexFormat::DataType dt, int first, const void* data,
                                VertexFormat::DataFormat dataFormat, int count)
{
    ZO_ASSERT(dt >= 0 && dt < VertexFormat::DT_SIZE && m_vf.hasData(dt));
    checkRange(first, count, m_vertices);
    uint8_t* array = nullptr;
    int pitch = 0;
    getVertexDataPtr(dt, &array, &pitch);
    VertexFormat::copyData(array + static_cast<std::ptrdiff_t>(first) * pitch, pitch, m_vf.getDataFormat(dt), data,
                           VertexFormat::getDataSize(dataFormat), dataFormat, count);
}

// Needs a read lock and at least one element, and always widens the data to four 32-bit floats per
// element.
void DIPrimitive::getVertexData(VertexFormat::DataType dt, int first, math::float4* data, int count)
{
    ZO_ASSERT((locked() & LOCK_READ) != 0);
    ZO_ASSERT(first >= 0 && count > 0 && first + count <= m_vertices);
    ZO_ASSERT(dt >= 0 && dt < VertexFormat::DT_SIZE);
    uint8_t* array = nullptr;
    int pitch = 0;
    getVertexDataPtr(dt, &array, &pitch);
    VertexFormat::copyData(data, static_cast<int>(sizeof(math::float4)), VertexFormat::DF_V4_32,
                           array + static_cast<std::ptrdiff_t>(first) * pitch, pitch, m_vf.getDataFormat(dt), count);
}

// Every typed setter below hands over float4 data (DF_V4_32); copyData narrows it to whatever
// format the vertex format stores for that type.
void DIPrimitive::setVertexPositions(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_POSITION, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexTransformedPositions(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_POSITIONT, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexNormals(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_NORMAL, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexDiffuseColors(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_DIFFUSE, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexSpecularColors(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_SPECULAR, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexTangents(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_TANGENT, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexBoneWeights(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_BONEWEIGHTS, first, data, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexBoneIndices(int first, const math::float4* data, int count)
{
    setVertexData(VertexFormat::DT_BONEINDICES, first, data, VertexFormat::DF_V4_32, count);
}

// Texture layer n is data type DT_TEX0 + n, so the layer must be below the format's texture
// coordinate count.
void DIPrimitive::setVertexTextureCoordinates(int first, int layer, const math::float4* data, int count)
{
    ZO_ASSERT(layer >= 0 && layer < m_vf.textureCoordinates());
    setVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + layer), first, data,
                  VertexFormat::DF_V4_32, count);
}

// Typed getters forward to getVertexData, which requires a read lock and returns float4s.
void DIPrimitive::getVertexPositions(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_POSITION, first, data, count);
}

void DIPrimitive::getVertexNormals(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_NORMAL, first, data, count);
}

void DIPrimitive::getVertexDiffuseColors(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_DIFFUSE, first, data, count);
}

void DIPrimitive::getVertexSpecularColors(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_SPECULAR, first, data, count);
}

void DIPrimitive::getVertexTangents(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_TANGENT, first, data, count);
}

void DIPrimitive::getVertexBoneWeights(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_BONEWEIGHTS, first, data, count);
}

void DIPrimitive::getVertexBoneIndices(int first, math::float4* data, int count)
{
    getVertexData(VertexFormat::DT_BONEINDICES, first, data, count);
}

void DIPrimitive::getVertexTextureCoordinates(int first, int layer, math::float4* data, int count)
{
    ZO_ASSERT(layer >= 0 && layer < m_vf.textureCoordinates());
    getVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + layer), first, data, count);
}

// Accepts 8-, 16- or 32-bit source indices and widens each to 32 bits before storing it as 16
// bits. Every value must fit 16 bits and name an existing vertex; for example, a 4-byte value of
// 70000 fails the assert.
void DIPrimitive::setIndexData(int first, const void* data, int indexSize, int count)
{
    ZO_ASSERT((locked() & LOCK_WRITE) != 0);
    ZO_ASSERT(first >= 0 && count > 0 && first + count <= m_indices);
    ZO_ASSERT(indexSize == 1 || indexSize == 2 || indexSize == 4);
    uint16_t* indices = nullptr;
    int storedSize = 0;
    getIndexDataPtr(&indices, &storedSize);
    ZO_ASSERT(storedSize == 2);

    const uint8_t* src = static_cast<const uint8_t*>(data);
    for (int i = 0; i < count; ++i)
    {
        uint32_t value;
        if (indexSize == 1)
        {
            value = src[i];
        }
        else if (indexSize == 2)
        {
            uint16_t v16;
            // memcpy reads the source without assuming it is aligned to the index size.
            std::memcpy(&v16, src + 2 * i, 2);
            value = v16;
        }
        else
        {
            std::memcpy(&value, src + 4 * i, 4);
            ZO_ASSERT(value <= 0xFFFFu);
        }
        ZO_ASSERT(value < static_cast<uint32_t>(m_vertices));
        indices[first + i] = static_cast<uint16_t>(value);
    }
}

// Returns before getIndexDataPtr when count is 0, so an empty call also works on a primitive with
// no indices, where that accessor would assert.
void DIPrimitive::setIndices(int first, const int* data, int count)
{
    checkRange(first, count, m_indices);
    if (count == 0)
        return;
    uint16_t* indices = nullptr;
    int storedSize = 0;
    getIndexDataPtr(&indices, &storedSize);
    for (int i = 0; i < count; ++i)
    {
        const int value = data[i];
        ZO_ASSERT(value >= 0 && value <= 0xFFFF);
        ZO_ASSERT(value < m_vertices);
        indices[first + i] = static_cast<uint16_t>(value);
    }
}

// Widens stored 16-bit indices to int, skipping the lookup when count is 0.
void DIPrimitive::getIndices(int first, int* data, int count)
{
    checkRange(first, count, m_indices);
    if (count == 0)
        return;
    uint16_t* indices = nullptr;
    int storedSize = 0;
    getIndexDataPtr(&indices, &storedSize);
    for (int i = 0; i < count; ++i)
        data[i] = indices[first + i];
}

// A begin must name an existing element while an end may equal the count, so [begin, end) can span
// everything.
void DIPrimitive::setVertexRangeBegin(int begin)
{
    ZO_ASSERT(begin >= 0 && begin < m_vertices);
    m_vertexRangeBegin = begin;
}

void DIPrimitive::setVertexRangeEnd(int end)
{
    ZO_ASSERT(end >= 0 && end <= m_vertices);
    m_vertexRangeEnd = end;
}

void DIPrimitive::setIndexRangeBegin(int begin)
{
    ZO_ASSERT(begin >= 0 && begin < m_indices);
    m_indexRangeBegin = static_cast<uint16_t>(begin);
}

void DIPrimitive::setIndexRangeEnd(int end)
{
    ZO_ASSERT(end >= 0 && end <= m_indices);
    m_indexRangeEnd = static_cast<uint16_t>(end);
}

// Stored exactly as given; nothing here computes a bound from the vertex data.
void DIPrimitive::setBound(const math::float3& boundMin, const math::float3& boundMax, float radius)
{
    m_boundMin = boundMin;
    m_boundMax = boundMax;
    m_boundRadius = radius;
}

void DIPrimitive::setVertexPositionScaleBias(const math::float4& scaleBias)
{
    m_positionScaleBias = scaleBias;
}

void DIPrimitive::setVertexTextureCoordinateScaleBias(const math::float4& scaleBias)
{
    m_texCoordScaleBias = scaleBias;
    // The flag is true only for exactly (1,0,0,0); for example (2,0,0,0) or (1,0.5,0,0) clears it.
    m_texCoordScaleBiasIdentity = scaleBias == math::float4(1.f, 0.f, 0.f, 0.f);
}

// The new list is copied before the old one is freed, so a failed allocation leaves the previous
// list in place. A count below 256 fits the uint8_t counter.
void DIPrimitive::setUsedBones(const uint8_t* bones, int count)
{
    ZO_ASSERT((locked() & LOCK_WRITE) != 0);
    ZO_ASSERT(count >= 0 && count < 256);
    ZO_ASSERT(count == 0 || bones != nullptr);
    uint8_t* copy = nullptr;
    if (count > 0)
    {
        copy = new (std::nothrow) uint8_t[count];
        if (!copy)
            lang::throw_OutOfMemoryException();
        std::memcpy(copy, bones, static_cast<size_t>(count));
    }
    delete[] m_usedBone;
    m_usedBone = copy;
    m_usedBones = static_cast<uint8_t>(count);
}

// Renumbers bone indices into a compact list of the bones actually used, and does nothing if the
// format has no bone indices. It reads bone weights, asserts that no list exists yet, and through
// setUsedBones also requires a write lock. For example, if only bones 3 and 7 carry weight, the
// list becomes {3,7}, index 3 becomes 0 and index 7 becomes 1.
void DIPrimitive::packBones()
{
    if (!m_vf.hasData(VertexFormat::DT_BONEINDICES))
        return;
    ZO_ASSERT((locked() & LOCK_READ) != 0);
    ZO_ASSERT(m_usedBone == nullptr);

    // First pass: a bone counts as used only if some vertex gives it a positive weight in any of
    // the four slots.
    bool used[MAX_BONES] = {};
    for (int v = 0; v < m_vertices; ++v)
    {
        math::float4 weights;
        math::float4 bones;
        getVertexBoneWeights(v, &weights, 1);
        getVertexBoneIndices(v, &bones, 1);
        for (int k = 0; k < 4; ++k)
        {
            ZO_ASSERT(bones[k] >= 0.f && bones[k] < static_cast<float>(MAX_BONES));
            if (weights[k] > 0.f)
                used[static_cast<int>(bones[k])] = true;
        }
    }

    uint8_t position[MAX_BONES] = {};
    uint8_t usedList[MAX_BONES];
    int count = 0;
    // Positions follow ascending bone number, so the packed order keeps the original relative
    // order of bones.
    for (int bone = 0; bone < MAX_BONES; ++bone)
    {
        if (!used[bone])
            continue;
        ZO_ASSERT(count < MAX_BONES);
        position[bone] = static_cast<uint8_t>(count);
        usedList[count++] = static_cast<uint8_t>(bone);
    }
    setUsedBones(usedList, count);

    for (int v = 0; v < m_vertices; ++v)
    {
        math::float4 bones;
        getVertexBoneIndices(v, &bones, 1);
        for (int k = 0; k < 4; ++k)
        {
            const int bone = static_cast<int>(bones[k]);
            // A slot pointing at an unused bone has no positive weight at this vertex, so mapping
            // it to 0 does not change the result.
            bones[k] = used[bone] ? static_cast<float>(position[bone]) : 0.f;
        }
        setVertexBoneIndices(v, &bones, 1);
    }
}

// Returns the midpoint of the axis-aligned box around all positions, not their average. For
// example, x values 0, 2 and 10 give 5. setFormat guarantees at least one vertex.
math::float3 DIPrimitive::center()
{
    ZO_ASSERT(locked() != LOCK_NONE);
    uint8_t* positions = nullptr;
    int pitch = 0;
    getVertexDataPtr(VertexFormat::DT_POSITION, &positions, &pitch);
    const VertexFormat::DataFormat df = m_vf.getDataFormat(VertexFormat::DT_POSITION);
    math::float3 lo(FLT_MAX, FLT_MAX, FLT_MAX);
    math::float3 hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int v = 0; v < m_vertices; ++v)
    {
        math::float4 p(0.f, 0.f, 0.f, 0.f);
        VertexFormat::getData(df, positions + static_cast<std::ptrdiff_t>(v) * pitch, p);
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::min(lo[axis], p[axis]);
            hi[axis] = std::max(hi[axis], p[axis]);
        }
    }
    return math::float3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
}

// Fills triangles with 0..n-1 and distances with the squared distance from point to each
// triangle's world-space centroid. Triangle t uses indices 3t..3t+2, or vertices 3t..3t+2 when
// there are no indices.
void DIPrimitive::getTriangleDistances(const math::float3& point, const math::float4x4& worldTm,
                                       const math::float4x4* boneWorldTms, int boneCount, uint16_t* triangles,
                                       float* distances, int triangleCount)
{
    const bool indexed = m_indices > 0;
    ZO_ASSERT(triangleCount == (indexed ? m_indices / 3 : m_vertices / 3));
    ZO_ASSERT(locked() != LOCK_NONE);
    ZO_ASSERT(boneCount >= 0 && boneCount < 256);

    uint8_t* positions = nullptr;
    int positionPitch = 0;
    getVertexDataPtr(VertexFormat::DT_POSITION, &positions, &positionPitch);
    const VertexFormat::DataFormat positionFormat = m_vf.getDataFormat(VertexFormat::DT_POSITION);

    uint16_t* indices = nullptr;
    if (indexed)
    {
        int indexSize = 0;
        getIndexDataPtr(&indices, &indexSize);
    }

    // Skinning applies only when bone matrices are given and the format has weights; the bone
    // index array is then required as well.
    const bool skinned = boneWorldTms != nullptr && m_vf.hasData(VertexFormat::DT_BONEWEIGHTS);
    uint8_t* weights = nullptr;
    uint8_t* bones = nullptr;
    int weightPitch = 0;
    int bonePitch = 0;
    if (skinned)
    {
        getVertexDataPtr(VertexFormat::DT_BONEWEIGHTS, &weights, &weightPitch);
        getVertexDataPtr(VertexFormat::DT_BONEINDICES, &bones, &bonePitch);
    }
    const VertexFormat::DataFormat weightFormat = m_vf.getDataFormat(VertexFormat::DT_BONEWEIGHTS);
    const VertexFormat::DataFormat boneFormat = m_vf.getDataFormat(VertexFormat::DT_BONEINDICES);

    for (int t = 0; t < triangleCount; ++t)
    {
        triangles[t] = static_cast<uint16_t>(t);
        math::float4 sum(0.f, 0.f, 0.f, 0.f);
        for (int k = 0; k < 3; ++k)
        {
            const int v = indexed ? indices[3 * t + k] : 3 * t + k;
            ZO_ASSERT(v < m_vertices);
            math::float4 p(0.f, 0.f, 0.f, 0.f);
            VertexFormat::getData(positionFormat, positions + static_cast<std::ptrdiff_t>(v) * positionPitch, p);
            if (!skinned)
            {
                sum += p;
                continue;
            }
            math::float4 w(0.f, 0.f, 0.f, 0.f);
            math::float4 b(0.f, 0.f, 0.f, 0.f);
            VertexFormat::getData(weightFormat, weights + static_cast<std::ptrdiff_t>(v) * weightPitch, w);
            VertexFormat::getData(boneFormat, bones + static_cast<std::ptrdiff_t>(v) * bonePitch, b);
            ZO_ASSERT(b.x >= 0.f && b.x < static_cast<float>(boneCount));
            ZO_ASSERT(b.y >= 0.f && b.y < static_cast<float>(boneCount));
            p.w = 1.f;
            // Each vertex blends only two bones, with weights w.x and 1 - w.x, and the result is
            // already in world space, so worldTm is not applied in the skinned path.
            sum += boneWorldTms[static_cast<int>(b.x)].transform(p) * w.x +
                   boneWorldTms[static_cast<int>(b.y)].transform(p) * (1.f - w.x);
        }
        // Multiplies by roughly 1/3 to average the three vertices.
        math::float4 centroid = sum * 0.33333334f;
        if (!skinned)
        {
            centroid.w = 1.f;
            // Unskinned centroids are averaged in model space and then transformed once, which
            // gives the same point as transforming each vertex when the transform is affine.
            centroid = worldTm.transform(centroid);
        }
        const math::float3 d = point - centroid.xyz();
        // The squared distance is enough for ordering and needs no square root.
        distances[t] = dot(d, d);
    }
}

// Copies triangle order[i] into slot i of scratch, then copies the result back over the index
// array. Working in place would overwrite triangles not yet read. scratch must hold 3 × triangle
// count entries.
void DIPrimitive::reorderTriangles(const uint16_t* order, uint16_t* scratch)
{
    ZO_ASSERT(m_indices > 0);
    uint16_t* indices = nullptr;
    int indexSize = 0;
    getIndexDataPtr(&indices, &indexSize);
    const int triangleCount = m_indices / 3;
    for (int i = 0; i < triangleCount; ++i)
    {
        const int t = order[i];
        ZO_ASSERT(t < triangleCount);
        scratch[3 * i] = indices[3 * t];
        scratch[3 * i + 1] = indices[3 * t + 1];
        scratch[3 * i + 2] = indices[3 * t + 2];
    }
    std::memcpy(indices, scratch, static_cast<size_t>(triangleCount) * 3 * sizeof(uint16_t));
}

// The buffer's index area holds the triangle numbers first, followed by m_indices entries of
// scratch for reorderTriangles; distances are stored one per triangle. Only indexed primitives are
// allowed.
void DIPrimitive::sortTriangles(const math::float3& point, const math::float4x4& worldTm,
                                const math::float4x4* boneWorldTms, int boneCount, SortBuffer& buffer,
                                SortOrder order)
{
    ZO_ASSERT(m_indices > 0 && "Only indexed primitives can be sorted");
    const int triangleCount = m_indices / 3;
    buffer.reset(m_indices + triangleCount, triangleCount);
    uint16_t* triangles = buffer.indices();
    uint16_t* scratch = triangles + triangleCount;
    float* distances = buffer.distances();
    getTriangleDistances(point, worldTm, boneWorldTms, boneCount, triangles, distances, triangleCount);
    // Sorting permutes triangle numbers that look up distances, so the distance array keeps its
    // per-triangle order throughout.
    if (triangleCount == 0)
        return;

    if (order == SORT_DESCENDING)
    {
        std::sort(triangles, triangles + triangleCount, SortGreater(distances));
        ZO_ASSERT(SortGreater::key(distances[triangles[0]]) >=
                  SortGreater::key(distances[triangles[triangleCount - 1]]));
    }
    else
    {
        std::sort(triangles, triangles + triangleCount, SortLess(distances));
        ZO_ASSERT(SortGreater::key(distances[triangles[0]]) <=
                  SortGreater::key(distances[triangles[triangleCount - 1]]));
    }
    reorderTriangles(triangles, scratch);
}

// Descending distance from the eye, so the farthest triangles are drawn first.
void DIPrimitive::sortBackToFront(const math::float3& eye, const math::float4x4& worldTm,
                                  const math::float4x4* boneWorldTms, int boneCount, SortBuffer& buffer)
{
    sortTriangles(eye, worldTm, boneWorldTms, boneCount, buffer, SORT_DESCENDING);
}

// Ascending distance from the eye, so the nearest triangles come first.
void DIPrimitive::sortFrontToBack(const math::float3& eye, const math::float4x4& worldTm,
                                  const math::float4x4* boneWorldTms, int boneCount, SortBuffer& buffer)
{
    sortTriangles(eye, worldTm, boneWorldTms, boneCount, buffer, SORT_ASCENDING);
}

// Measures from the bounding-box center in model space (identity transform, no bones), farthest
// triangles first; sortInsideOut below gives the reverse order.
void DIPrimitive::sortOutsideIn(SortBuffer& buffer)
{
    sortTriangles(center(), math::float4x4(1.f), nullptr, 0, buffer, SORT_DESCENDING);
}

void DIPrimitive::sortInsideOut(SortBuffer& buffer)
{
    sortTriangles(center(), math::float4x4(1.f), nullptr, 0, buffer, SORT_ASCENDING);
}

} // namespace gr
