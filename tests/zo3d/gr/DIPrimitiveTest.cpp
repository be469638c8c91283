/*
 * Unit tests for DIPrimitive's system-memory vertex and index storage, driven through
 * TestPrimitive, a minimal subclass that stubs rendering and lets each test choose the topology
 * and the lock state that locked() reports. setFormat builds one block holding every vertex array
 * and then the 16-bit indices. The vertex accessors convert values into and out of the stored
 * formats. Index writes are checked against the vertex count, and packBones and the sort calls
 * rewrite data already stored. Precondition failures are checked with death tests that match the
 * assertion text, so changing an assertion message means changing the regex here.
 */
#include <gr/DIPrimitive.h>
#include <gr/SortBuffer.h>
#include <lang/Ptr.h>
#include <math/float3x3.h>
#include <math/float4x4.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using gr::ContextObject;
using gr::DIPrimitive;
using gr::Primitive;
using gr::VertexFormat;
using math::float3;
using math::float4;

namespace
{

/** A system-memory primitive with a chosen topology and, optionally, a reported lock type. */
class TestPrimitive : public DIPrimitive
{
public:
    // The default PRIM_TRI topology is the one whose index count must be a multiple of three, as
    // SetFormatPreconditions shows.
    explicit TestPrimitive(PrimType type = PRIM_TRI) : m_type(type) {}

    void setShader(gr::Shader*) override {}
    void render() override {}
    PrimType type() const override { return m_type; }
    gr::Shader* shader() const override { return nullptr; }
    // The accessors ask locked() rather than a real lock, so a test can set m_locked to trigger
    // the read, write and no-lock assertions without taking a lock.
    LockType locked() const override { return m_locked; }

    // Public so tests can change it directly; the LOCK_READWRITE default lets get and set calls
    // pass without a ContextObject::Lock.
    LockType m_locked = LOCK_READWRITE;

private:
    PrimType m_type;
};

// Each position is three 32-bit floats (12 bytes) and each colour is four 8-bit channels (4
// bytes), both aligned to 4. With 100 vertices the positions take 100 × 12 = 1200 bytes, which is
// why BlockLayout finds the colours 1200 bytes after them.
VertexFormat positionsAndColours()
{
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32).addDiffuse(VertexFormat::DF_V4_8);
    vf.setAlignEach(4);
    return vf;
}

TEST(Primitive, BaseOperations)
{
    lang::Ptr<TestPrimitive> prim = new TestPrimitive;
    EXPECT_EQ(ContextObject::CLASSID_PRIMITIVE, prim->classId());
    prim->setPerspectiveCorrection(1);
    prim->setWireframeColor(0xFF00FF);
    // Opacity is the one base setter here that is expected to abort with a "not supported"
    // assertion.
    EXPECT_DEATH(prim->setOpacity(128), "not supported");

    // Fresh primitive: no storage, identity scale and bias.
    EXPECT_EQ(nullptr, prim->sysMemData());
    EXPECT_EQ(0, prim->vertices());
    EXPECT_TRUE(prim->vertexTextureCoordinateScaleBiasIsIdentity());
    // (1, 0, 0, 0) is the value that vertexTextureCoordinateScaleBiasIsIdentity treats as
    // identity; setting it back in TextureLayersAndScaleBias makes the check true again.
    EXPECT_EQ(float4(1, 0, 0, 0), prim->vertexPositionScaleBias());
    EXPECT_EQ(float4(1, 0, 0, 0), prim->vertexTextureCoordinateScaleBias());
    EXPECT_EQ(0.f, prim->boundRadius());
}

TEST(DIPrimitive, SetFormatPreconditions)
{
    TestPrimitive tri;
    // A format needs at least one vertex.
    EXPECT_DEATH(tri.setFormat(positionsAndColours(), 0, 0), "vertices > 0");
    EXPECT_DEATH(tri.setFormat(positionsAndColours(), 10000000, 0), "vertices < MAX_VERTICES");
    // Nine vertices with seven indices fail for triangles because 7 is not a multiple of three.
    EXPECT_DEATH(tri.setFormat(positionsAndColours(), 9, 7), "indices % 3 == 0");
    // The index count is kept in 16 bits, so no topology may exceed it.
    TestPrimitive lines(Primitive::PRIM_LINE);
    EXPECT_DEATH(lines.setFormat(positionsAndColours(), 9, 70000), "indices < MAX_INDICES");
    // The same 9-vertex, 7-index counts that fail for triangles are accepted for PRIM_LINE.
    lines.setFormat(positionsAndColours(), 9, 7);
    EXPECT_EQ(7, lines.indices());
}

TEST(DIPrimitive, BlockLayout)
{
    TestPrimitive prim;
    prim.setFormat(positionsAndColours(), 100, 0);
    const uint8_t* block = prim.sysMemData();
    ASSERT_NE(nullptr, block);
    // The first vertex array starts 64 bytes into sysMemData. The arrays follow one after another,
    // each taking vertex count × element size bytes.
    EXPECT_EQ(block + 64, prim.dataPointer(VertexFormat::DT_POSITION));
    EXPECT_EQ(block + 64 + 1200, prim.dataPointer(VertexFormat::DT_DIFFUSE));
    // DT_SIZE gives the address of the index array, as the indexed case below shows; with zero
    // indices it is null, as is any type the format lacks.
    EXPECT_EQ(nullptr, prim.dataPointer(VertexFormat::DT_SIZE));
    EXPECT_EQ(nullptr, prim.dataPointer(VertexFormat::DT_NORMAL));

    uint8_t* data = nullptr;
    int pitch = 0;
    prim.getVertexDataPtr(VertexFormat::DT_POSITION, &data, &pitch);
    // The pitch equals the stored element size: 12 for three floats, 4 for four bytes.
    EXPECT_EQ(12, pitch);
    prim.getVertexDataPtr(VertexFormat::DT_DIFFUSE, &data, &pitch);
    EXPECT_EQ(4, pitch);
    EXPECT_EQ(0, prim.vertexRangeBegin());
    EXPECT_EQ(100, prim.vertexRangeEnd());
    // With no indices there is no index pointer to return, so the call aborts.
    EXPECT_DEATH(prim.getIndexDataPtr(nullptr, nullptr), "m_indices > 0");
    EXPECT_DEATH(prim.getVertexDataPtr(VertexFormat::DT_NORMAL, &data, &pitch), "hasData\\(dt\\)");

    // Indices follow the last vertex array; a three-byte position padded to four.
    TestPrimitive indexed;
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_8).addTextureCoordinate(VertexFormat::DF_V2_16F);
    vf.setAlignEach(4);
    indexed.setFormat(vf, 10, 6);
    // DF_V3_8 is three bytes padded to four by setAlignEach(4): 10 × 4 = 40 bytes of positions.
    // DF_V2_16F is 2 × 2 = 4 bytes: another 40 bytes, so the indices start at 64 + 80.
    EXPECT_EQ(indexed.sysMemData() + 64 + 40, indexed.dataPointer(VertexFormat::DT_TEX0));
    EXPECT_EQ(indexed.sysMemData() + 64 + 80, indexed.dataPointer(VertexFormat::DT_SIZE));
    // The index range end starts at the index count.
    EXPECT_EQ(6, indexed.indexRangeEnd());

    // A new format replaces the storage and resets ranges and bones.
    indexed.setVertexRangeBegin(3);
    const uint8_t bones[2] = {4, 5};
    indexed.setUsedBones(bones, 2);
    // After the reset the new 5-vertex format has no texture coordinates, so that pointer is null.
    indexed.setFormat(positionsAndColours(), 5, 0);
    EXPECT_EQ(0, indexed.vertexRangeBegin());
    EXPECT_EQ(5, indexed.vertexRangeEnd());
    EXPECT_EQ(0, indexed.usedBones());
    EXPECT_EQ(nullptr, indexed.usedBoneArray());
    EXPECT_EQ(nullptr, indexed.dataPointer(VertexFormat::DT_TEX0));
}

TEST(DIPrimitive, VertexDataConvertsToAndFromTheStoredFormat)
{
    lang::Ptr<TestPrimitive> prim = new TestPrimitive;
    prim->setFormat(positionsAndColours(), 4, 0);
    // Holds a read-write lock for the rest of the test. TestPrimitive's locked() still reports
    // m_locked, which the end of the test changes.
    ContextObject::Lock lock(prim, ContextObject::LOCK_READWRITE);

    const float4 positions[2] = {float4(1, 2, 3, 9), float4(-4, 5.5f, 6, 9)};
    // Writes vertices 1 and 2 only; vertex 0 keeps the zero contents that setFormat leaves, as
    // out[0] shows.
    prim->setVertexPositions(1, positions, 2);
    const float4 colours[1] = {float4(255, 128, 7.9f, 0)};
    // 255, 128 and 7.9 are stored in 8-bit channels. The expectation below shows them read back as
    // signed bytes: 255 gives -1, 128 gives -128, and 7.9 is truncated to 7.
    prim->setVertexDiffuseColors(3, colours, 1);

    float4 out[4];
    prim->getVertexPositions(0, out, 4);
    EXPECT_EQ(float4(0, 0, 0, 0), out[0]);
    EXPECT_EQ(float4(1, 2, 3, 0), out[1]); // a three-component position reads back with w = 0
    EXPECT_EQ(float4(-4, 5.5f, 6, 0), out[2]);
    prim->getVertexDiffuseColors(3, out, 1);
    EXPECT_EQ(float4(-1, -128, 7, 0), out[0]);

    // Caller data in another format, packed at its own element size.
    const int16_t packed[2][2] = {{10, -20}, {30, 40}};
    // The caller's data is two 16-bit components per vertex, 4 bytes per element. It is widened
    // into the stored three floats, so z and w read back as 0.
    prim->setVertexData(VertexFormat::DT_POSITION, 2, packed, VertexFormat::DF_V2_16, 2);
    prim->getVertexData(VertexFormat::DT_POSITION, 2, out, 2);
    EXPECT_EQ(float4(10, -20, 0, 0), out[0]);
    EXPECT_EQ(float4(30, 40, 0, 0), out[1]);

    // With 4 vertices, first 3 plus count 2 runs past the end: 3 > 4 - 2.
    EXPECT_DEATH(prim->setVertexPositions(3, positions, 2), "first <= total - count");
    EXPECT_DEATH(prim->setVertexPositions(-1, positions, 1), "first >= 0");
    EXPECT_DEATH(prim->getVertexPositions(0, out, 0), "count > 0");
    EXPECT_DEATH(prim->setVertexNormals(0, positions, 1), "hasData\\(dt\\)");
    // Layer 0 fails because this format declares no texture coordinates at all.
    EXPECT_DEATH(prim->setVertexTextureCoordinates(0, 0, positions, 1), "layer < m_vf.textureCoordinates\\(\\)");

    prim->m_locked = ContextObject::LOCK_WRITE;
    // A write-only lock rejects reads, and the next case shows that no lock rejects writes.
    EXPECT_DEATH(prim->getVertexPositions(0, out, 1), "LOCK_READ");
    prim->m_locked = ContextObject::LOCK_NONE;
    EXPECT_DEATH(prim->setVertexPositions(0, positions, 1), "locked\\(\\) != LOCK_NONE");
    prim->m_locked = ContextObject::LOCK_READWRITE;
}

TEST(DIPrimitive, TextureLayersAndScaleBias)
{
    TestPrimitive prim;
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32)
        .addTextureCoordinate(VertexFormat::DF_V2_32)
        .addTextureCoordinate(VertexFormat::DF_V2_16F);
    prim.setFormat(vf, 2, 0);
    const float4 uv(0.25f, 0.75f, 5, 5);
    // Writes layer 1 of vertex 1. The layer stores two components, so the 5s in z and w are
    // dropped and read back as 0. Layer 0 was never written and reads as zero.
    prim.setVertexTextureCoordinates(1, 1, &uv, 1);
    float4 out;
    prim.getVertexTextureCoordinates(1, 1, &out, 1);
    EXPECT_EQ(float4(0.25f, 0.75f, 0, 0), out);
    prim.getVertexTextureCoordinates(1, 0, &out, 1);
    EXPECT_EQ(float4(0, 0, 0, 0), out);

    // A single non-identity component, here w = 0.5, is enough to make the identity check fail.
    prim.setVertexTextureCoordinateScaleBias(float4(1, 0, 0, 0.5f));
    EXPECT_FALSE(prim.vertexTextureCoordinateScaleBiasIsIdentity());
    EXPECT_EQ(float4(1, 0, 0, 0.5f), prim.vertexTextureCoordinateScaleBias());
    prim.setVertexTextureCoordinateScaleBias(float4(1, 0, 0, 0));
    EXPECT_TRUE(prim.vertexTextureCoordinateScaleBiasIsIdentity());

    prim.setVertexPositionScaleBias(float4(2, 3, 4, 5));
    EXPECT_EQ(float4(2, 3, 4, 5), prim.vertexPositionScaleBias());
    // The bound is stored as given: min, max and radius are read back unchanged.
    prim.setBound(float3(-1, -2, -3), float3(1, 2, 3), 4.5f);
    EXPECT_EQ(float3(-1, -2, -3), prim.boundMin());
    EXPECT_EQ(float3(1, 2, 3), prim.boundMax());
    EXPECT_EQ(4.5f, prim.boundRadius());
}

TEST(DIPrimitive, IndexData)
{
    lang::Ptr<TestPrimitive> prim = new TestPrimitive(Primitive::PRIM_TRI);
    // 300 vertices, so indices 0 through 299 are valid.
    prim->setFormat(positionsAndColours(), 300, 6);

    const uint8_t bytes[3] = {0, 200, 255};
    // The third argument is the caller's element size in bytes (1 here, 4 below). The values are
    // widened or narrowed into the stored 16-bit indices.
    prim->setIndexData(0, bytes, 1, 3);
    const uint32_t words[2] = {299, 7};
    prim->setIndexData(3, words, 4, 2);
    const int ints[1] = {42};
    prim->setIndices(5, ints, 1);
    int out[6];
    prim->getIndices(0, out, 6);
    EXPECT_EQ((std::vector<int>{0, 200, 255, 299, 7, 42}), std::vector<int>(out, out + 6));

    uint16_t* raw = nullptr;
    int size = 0;
    // The stored indices are 16 bits each, so the reported size is 2 and raw[1] is the 200 written
    // from a byte.
    prim->getIndexDataPtr(&raw, &size);
    EXPECT_EQ(2, size);
    EXPECT_EQ(200, raw[1]);

    const uint32_t big[1] = {70000};
    // 70000 does not fit in 16 bits.
    EXPECT_DEATH(prim->setIndexData(0, big, 4, 1), "value <= 0xFFFFu");
    // Indices past the last vertex would make drawing and sorting read outside the arrays.
    const uint16_t past[1] = {300};
    EXPECT_DEATH(prim->setIndexData(0, past, 2, 1), "value < static_cast<uint32_t>\\(m_vertices\\)");
    const int pastInt[1] = {300};
    EXPECT_DEATH(prim->setIndices(0, pastInt, 1), "value < m_vertices");
    const int negative[1] = {-1};
    EXPECT_DEATH(prim->setIndices(0, negative, 1), "value >= 0");
    // Element sizes other than those accepted, here 3 bytes, fail the size assertion.
    EXPECT_DEATH(prim->setIndexData(0, bytes, 3, 1), "indexSize == 1");
    // 5 + 2 = 7 exceeds the 6 indices.
    EXPECT_DEATH(prim->setIndexData(5, bytes, 1, 2), "first \\+ count <= m_indices");
    EXPECT_DEATH(prim->setIndices(5, ints, 2), "first <= total - count");
    EXPECT_DEATH(prim->getIndices(-1, out, 1), "first >= 0");
    prim->m_locked = ContextObject::LOCK_READ;
    // A read-only lock rejects index writes.
    EXPECT_DEATH(prim->setIndexData(0, bytes, 1, 1), "LOCK_WRITE");
}

TEST(DIPrimitive, RangesAreCheckedAgainstTheCounts)
{
    TestPrimitive prim;
    prim.setFormat(positionsAndColours(), 24, 12);
    // Each setter checks only its own value against the counts: begin must be below the count, end
    // must lie in 0..count.
    prim.setVertexRangeBegin(6);
    prim.setVertexRangeEnd(24);
    prim.setIndexRangeBegin(11);
    prim.setIndexRangeEnd(3); // begin and end are not related
    EXPECT_EQ(6, prim.vertexRangeBegin());
    EXPECT_EQ(24, prim.vertexRangeEnd());
    EXPECT_EQ(11, prim.indexRangeBegin());
    EXPECT_EQ(3, prim.indexRangeEnd());
    EXPECT_DEATH(prim.setVertexRangeBegin(24), "begin < m_vertices");
    EXPECT_DEATH(prim.setVertexRangeEnd(25), "end <= m_vertices");
    EXPECT_DEATH(prim.setIndexRangeBegin(12), "begin < m_indices");
    EXPECT_DEATH(prim.setIndexRangeEnd(-1), "end >= 0");
}

TEST(DIPrimitive, PackBonesRenumbersToTheUsedBones)
{
    TestPrimitive prim;
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    // Bone weights and bone indices are declared with setDataFormat, since the format has no add
    // helper for them here.
    vf.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::DF_V4_32);
    vf.setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::DF_V4_16);
    prim.setFormat(vf, 3, 0);
    const float4 weights[3] = {float4(1, 0, 0, 0), float4(0.5f, 0.5f, 0, 0), float4(0.25f, 0, 0, 0)};
    const float4 bones[3] = {float4(3, 7, 0, 254), float4(200, 3, 9, 0), float4(200, 0, 0, 0)};
    prim.setVertexBoneWeights(0, weights, 3);
    prim.setVertexBoneIndices(0, bones, 3);

    // packBones keeps only bones that carry nonzero weight: vertex 0 uses 3, vertices 1 and 2 use
    // 200, giving the list [3, 200]. It then rewrites each index as a position in that list, so 3
    // becomes 0 and 200 becomes 1. Zero-weight slots read back as 0.
    prim.packBones();
    ASSERT_EQ(2, prim.usedBones());
    EXPECT_EQ(3, prim.usedBoneArray()[0]);
    EXPECT_EQ(200, prim.usedBoneArray()[1]);
    float4 out[3];
    prim.getVertexBoneIndices(0, out, 3);
    EXPECT_EQ(float4(0, 0, 0, 0), out[0]); // bones 7 and 254 never carry weight
    EXPECT_EQ(float4(1, 0, 0, 0), out[1]);
    EXPECT_EQ(float4(1, 0, 0, 0), out[2]);
    // Packing twice aborts once the used-bone array exists.
    EXPECT_DEATH(prim.packBones(), "m_usedBone == nullptr");

    TestPrimitive outOfRange;
    outOfRange.setFormat(vf, 1, 0);
    const float4 bad(255, 0, 0, 0);
    outOfRange.setVertexBoneIndices(0, &bad, 1);
    // Bone index 255 is over the MAX_BONES limit.
    EXPECT_DEATH(outOfRange.packBones(), "MAX_BONES");

    // Without bone indices nothing happens.
    TestPrimitive plain;
    plain.setFormat(positionsAndColours(), 1, 0);
    plain.packBones();
    EXPECT_EQ(0, plain.usedBones());

    // The used-bone count must stay below 256.
    EXPECT_DEATH(plain.setUsedBones(nullptr, 256), "count < 256");
}

/** Four triangles, one index per vertex, whose centroids lie at the given points. */
void buildTriangles(TestPrimitive& prim, const std::vector<float3>& centroids)
{
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    const int n = static_cast<int>(centroids.size());
    prim.setFormat(vf, 3 * n, 3 * n);
    for (int t = 0; t < n; ++t)
    {
        const float3& c = centroids[t];
        // Vertices at x - 1, x + 1 and x average to the given centroid exactly.
        const float4 v[3] = {float4(c.x - 1, c.y, c.z, 1), float4(c.x + 1, c.y, c.z, 1),
                             float4(c.x, c.y, c.z, 1)};
        prim.setVertexPositions(3 * t, v, 3);
    }
    std::vector<int> idx(3 * n);
    for (int i = 0; i < 3 * n; ++i)
        idx[i] = i;
    // Identity indices put triangle t at indices 3t..3t+2, so a sort that moves whole triangles
    // lets triangleOrder recover t from the first index.
    prim.setIndices(0, idx.data(), 3 * n);
}

// Reads the indices back after a sort. It checks that each triple is still consecutive, which
// means triangles moved whole, and returns the original triangle numbers in their new order.
std::vector<int> triangleOrder(TestPrimitive& prim)
{
    std::vector<int> idx(prim.indices());
    prim.getIndices(0, idx.data(), prim.indices());
    std::vector<int> order;
    for (size_t i = 0; i < idx.size(); i += 3)
    {
        EXPECT_EQ(idx[i] + 1, idx[i + 1]);
        EXPECT_EQ(idx[i] + 2, idx[i + 2]);
        order.push_back(idx[i] / 3);
    }
    return order;
}

TEST(DIPrimitive, SortsTrianglesByDistance)
{
    // Squared distances 4, 1, 9, 1 from the origin.
    const std::vector<float3> centroids = {float3(2, 0, 0), float3(1, 0, 0), float3(0, 0, 3), float3(0, -1, 0)};
    const math::float4x4 identity(1.f);
    gr::SortBuffer buffer;

    TestPrimitive back;
    buildTriangles(back, centroids);
    // Back to front is farthest first: squared distances 9 (triangle 2), then 4 (triangle 0), then
    // the two 1s, whose relative order is not fixed, so both orders are accepted.
    back.sortBackToFront(float3(0, 0, 0), identity, nullptr, 0, buffer);
    const std::vector<int> order = triangleOrder(back);
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(2, order[0]);
    EXPECT_EQ(0, order[1]);
    EXPECT_TRUE((order[2] == 1 && order[3] == 3) || (order[2] == 3 && order[3] == 1));

    // The world transform moves the centroids before measuring: a shift of
    // (-3, 0, 0) gives squared distances 1, 4, 18, 10.
    TestPrimitive front;
    buildTriangles(front, centroids);
    // Shifted centroids (-1,0,0), (-2,0,0), (-3,0,3) and (-3,-1,0) give 1, 4, 18 and 10, so front
    // to back is 0, 1, 3, 2.
    const math::float4x4 shift(math::float3x3(1.f), float3(-3, 0, 0));
    front.sortFrontToBack(float3(0, 0, 0), shift, nullptr, 0, buffer);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2}), triangleOrder(front));
    // The buffer's distances are indexed by original triangle, not by sorted position: entry 2 is
    // triangle 2's 18, not the third smallest, 10.
    float* distances = buffer.distances();
    EXPECT_FLOAT_EQ(1.f, distances[0]);
    EXPECT_FLOAT_EQ(18.f, distances[2]);

    // From the centre of the box around all vertices, (5, 4, 0): squared
    // distances 41, 29, 17, 1.
    const std::vector<float3> spread = {float3(0, 0, 0), float3(10, 2, 0), float3(4, 8, 0), float3(5, 3, 0)};
    TestPrimitive outside;
    buildTriangles(outside, spread);
    // The vertices span x from -1 to 11 and y from 0 to 8, so the centre of the box is (5, 4, 0).
    EXPECT_EQ(float3(5, 4, 0), outside.center());
    outside.sortOutsideIn(buffer);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), triangleOrder(outside));
    TestPrimitive inside;
    buildTriangles(inside, spread);
    inside.sortInsideOut(buffer);
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), triangleOrder(inside));

    TestPrimitive unindexed;
    unindexed.setFormat(positionsAndColours(), 3, 0);
    // An unindexed primitive has no index order to rewrite, so sorting aborts.
    EXPECT_DEATH(unindexed.sortBackToFront(float3(), identity, nullptr, 0, buffer),
                 "Only indexed primitives can be sorted");
}

TEST(DIPrimitive, SortKeepsNaNDistancesInOrder)
{
    // A vertex at NaN must not break the sort's ordering contract.
    TestPrimitive prim;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float3> centroids(40);
    for (int i = 0; i < 40; ++i)
        centroids[i] = i % 3 == 0 ? float3(nan, 0, 0) : float3(static_cast<float>(i), 0, 0);
    buildTriangles(prim, centroids);
    gr::SortBuffer buffer;
    prim.sortFrontToBack(float3(0, 0, 0), math::float4x4(1.f), nullptr, 0, buffer);
    const std::vector<int> order = triangleOrder(prim);
    std::vector<bool> seen(40, false);
    for (int t : order)
        seen[t] = true;
    // Every triangle appears, so the sort produced a permutation even with NaNs present.
    EXPECT_EQ(std::vector<bool>(40, true), seen);
    // Triangle 0 has a NaN centroid, so the nearest valid triangle is 1, at distance 1.
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(0, order.back() % 3); // NaN counts as farthest
}

TEST(DIPrimitive, SkinnedDistancesBlendTwoBonesWithoutTheWorldTransform)
{
    TestPrimitive prim;
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    vf.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::DF_V4_32);
    vf.setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::DF_V4_8);
    prim.setFormat(vf, 3, 0);
    const float4 zero[3];
    prim.setVertexPositions(0, zero, 3);
    // Only the x weight is stored. The expected centroid (1, 2, 0) = 0.5·(2,0,0) + 0.5·(0,4,0)
    // shows that the bone in the y slot receives the remaining 0.5.
    const float4 w[3] = {float4(0.5f, 0, 0, 0), float4(0.5f, 0, 0, 0), float4(0.5f, 0, 0, 0)};
    const float4 b[3] = {float4(0, 1, 0, 0), float4(0, 1, 0, 0), float4(0, 1, 0, 0)};
    prim.setVertexBoneWeights(0, w, 3);
    prim.setVertexBoneIndices(0, b, 3);

    const math::float4x4 bones[2] = {math::float4x4(math::float3x3(1.f), float3(2, 0, 0)),
                                     math::float4x4(math::float3x3(1.f), float3(0, 4, 0))};
    const math::float4x4 world(math::float3x3(1.f), float3(100, 0, 0));
    // Prefilled with 99 so the test can see that the call writes triangle number 0.
    uint16_t triangles[1] = {99};
    float distances[1] = {0};
    prim.getTriangleDistances(float3(0, 0, 0), world, bones, 2, triangles, distances, 1);
    EXPECT_EQ(0, triangles[0]);
    EXPECT_FLOAT_EQ(5.f, distances[0]); // blended centroid (1, 2, 0)

    // Without bone matrices the world transform applies.
    prim.getTriangleDistances(float3(0, 0, 0), world, nullptr, 0, triangles, distances, 1);
    // Without bones, the world shift moves the centroid to (100, 0, 0): squared distance 10000.
    EXPECT_FLOAT_EQ(10000.f, distances[0]);

    // The y bone index 1 is out of range when only one matrix is supplied.
    EXPECT_DEATH(prim.getTriangleDistances(float3(), world, bones, 1, triangles, distances, 1),
                 "b.y < static_cast<float>\\(boneCount\\)");
    // Three unindexed vertices make one triangle, so asking for 2 aborts.
    EXPECT_DEATH(prim.getTriangleDistances(float3(), world, bones, 2, triangles, distances, 2), "triangleCount ==");
}

TEST(SortBuffer, ResetSizesAndZeroesNewBytes)
{
    gr::SortBuffer buffer;
    buffer.reset(6, 2);
    // reset(6, 2) lays out 2 floats (8 bytes) and then 6 16-bit indices (12 bytes), 20 bytes in
    // all, with the indices directly after the distances.
    EXPECT_EQ(2 * 4 + 6 * 2, buffer.size());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(buffer.distances()) + 8, reinterpret_cast<uint8_t*>(buffer.indices()));
    for (int i = 0; i < 6; ++i)
        buffer.indices()[i] = 0xABCD;
    buffer.distances()[0] = 3.f;

    buffer.reset(1, 1);
    // reset(1, 1) shrinks the size to 4 + 2 = 6 bytes.
    EXPECT_EQ(6, buffer.size());
    buffer.reset(12, 0);
    EXPECT_EQ(24, buffer.size());
    // Bytes 6 onwards lay beyond the previous size and are zero again.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer.indices());
    // Bytes 6..23 held 0xAB and 3.f before the shrink, so reset zeroes everything past the
    // previous size of 6, not just past the largest size so far.
    for (int i = 6; i < 24; ++i)
        EXPECT_EQ(0, bytes[i]) << i;
}

} // namespace
