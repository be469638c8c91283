// OpenGL ES primitives against a real OpenGL ES 1.1 context: primitives are
// drawn from system memory and from buffer objects into the pbuffer (the
// matrices stay identity, so positions are clip coordinates) and the pixels
// are read back. The context side is a small double holding the eye point,
// the world matrix, the sort buffer and the statistics.
#include <gr/SortBuffer.h>
#include <gr/ogles/EGL_Primitive.h>
#include <gr/ogles/EGL_PrimitiveContext.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <support/EglTestContext.h>
#include <support/TestShaderContext.h>
#include <support/ArgbColours.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using gr::Context;
using gr::EGL_Primitive;
using gr::EGL_State;
using gr::Primitive;
using gr::Shader;
using gr::VertexFormat;
using lang::Ptr;
using math::float4;
using math::float4x4;

namespace
{

using test::rgba;
using test::BLACK;
using test::RED;
using test::GREEN;
using test::BLUE;
using test::WHITE;

// Each case builds an EGL_Primitive through make(), which attaches the fixture's default shader,
// and writes its data under a write lock with fill(). It then renders and reads back pixels,
// OpenGL queries and the statistics. TestPrimitiveContext answers the primitive's requests for the
// eye point, world matrix, sort buffer and statistics, and tests change its public fields
// directly. EGL_State::sm_current is a static cache of OpenGL state shared by every test, so SetUp
// resets it and tests compare it with what glGet reports. Several tests repeat their checks for
// dynamic and static usage.
class TestPrimitiveContext : public gr::EGL_PrimitiveContext
{
public:
    // The sort test moves the eye to z = 10, so that back-to-front order follows position along z.
    float4 eye = float4(0.f, 0.f, 0.f, 1.f);
    // Identity by default; the sort test swaps in a matrix that negates z, which shows that
    // sorting works on transformed positions.
    float4x4 world = float4x4(1.f);
    gr::SortBuffer buffer;
    // Render adds to these counters across calls, so tests assign a fresh Statistics before each
    // case to start the totals at zero.
    Context::Statistics stats;

    const float4& eyePoint() const override { return eye; }
    const float4x4& worldMatrix() const override { return world; }
    gr::SortBuffer& sortBuffer() override { return buffer; }
    Context::Statistics& statistics() override { return stats; }
};

/** An 0xAARRGGBB colour as a DF_V4_8 element of bytes R, G, B, A (stored unscaled). */
/** Two counter-clockwise triangles covering the box. */
void quad(std::vector<float4>& out, float x0, float y0, float x1, float y1, float z = 0.f)
{
    // Triangles (x0,y0) (x1,y0) (x1,y1) and (x0,y0) (x1,y1) (x0,y1); w is 1, so with identity
    // matrices these are clip coordinates.
    const float4 v[6] = {float4(x0, y0, z, 1), float4(x1, y0, z, 1), float4(x1, y1, z, 1),
                         float4(x0, y0, z, 1), float4(x1, y1, z, 1), float4(x0, y1, z, 1)};
    out.insert(out.end(), v, v + 6);
}

// Positions are three 32-bit floats and diffuse colour is four bytes, which gives the strides of
// 12 and 4 checked later because each data type sits in its own array.
VertexFormat colouredFormat()
{
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32).addDiffuse(VertexFormat::DF_V4_8);
    return vf;
}

// Dynamic primitives draw straight from system memory and static ones from buffer objects, as the
// checks in the first test show.
const Context::UsageFlags USAGES[] = {Context::USAGE_DYNAMIC, Context::USAGE_STATIC};

class EGL_PrimitiveTest : public test::EglTest
{
protected:
    TestPrimitiveContext ctx;
    test::TestShaderContext shaderCtx;
    Ptr<Shader> shader;

    void SetUp() override
    {
        test::EglTest::SetUp();
        // sm_current is static and outlives each test, so it goes back to the defaults before the
        // test compares it with OpenGL's own state.
        EGL_State::sm_current = EGL_State::sm_defaults;
        // Every primitive from make() shares this shader; render asserts that a shader is set.
        shader = new gr::EGL_Shader_Default(&shaderCtx, "plain", 0);
    }

    void TearDown() override
    {
        // The shader is released before the base class runs its own teardown.
        shader = nullptr;
        test::EglTest::TearDown();
    }

    Ptr<EGL_Primitive> make(Primitive::PrimType type, const VertexFormat& vf, int vertices, int indices,
                            Context::UsageFlags usage)
    {
        // The primitive is built on ctx, so its statistics and sort buffer are the fixture's.
        Ptr<EGL_Primitive> p(new EGL_Primitive(&ctx, type, vf, vertices, indices, usage));
        p->setShader(shader);
        return p;
    }

    /** Writes positions and one colour per vertex (and indices) under a write lock. */
    static void fill(EGL_Primitive* p, const std::vector<float4>& positions, const std::vector<uint32_t>& colours,
                     const std::vector<int>& indices = {})
    {
        // A static primitive's buffer objects take the data only when a write lock ends, so all
        // writes happen while this lock lives.
        Primitive::Lock lock(p, Primitive::LOCK_WRITE);
        p->setVertexPositions(0, positions.data(), static_cast<int>(positions.size()));
        std::vector<float4> c;
        for (uint32_t colour : colours)
            c.push_back(rgba(colour));
        p->setVertexDiffuseColors(0, c.data(), static_cast<int>(c.size()));
        // Unindexed primitives get no index data.
        if (!indices.empty())
            p->setIndices(0, indices.data(), static_cast<int>(indices.size()));
    }

    static void clear()
    {
        // Opaque black is the BLACK that undrawn areas must read as.
        EGL_State::clearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static GLint getInt(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    static const void* getPointer(GLenum name)
    {
        void* p = nullptr;
        glGetPointerv(name, &p);
        return p;
    }

    static GLint bufferSize(GLuint name)
    {
        // The -1 stays if the query writes nothing.
        GLint size = -1;
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // Restores the binding that EGL_State has cached, so the cache and OpenGL still agree when
        // the primitive binds buffers next.
        glBindBuffer(GL_ARRAY_BUFFER, EGL_State::sm_current.m_arrayBuffer);
        return size;
    }

    /** The colours at the centres of the four vertical quarters of the surface. */
    std::vector<uint32_t> quarters()
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(egl().readPixel(8 + 16 * i, 32));
        return out;
    }
};

TEST_F(EGL_PrimitiveTest, TriangleListDrawsItsVertexRange)
{
    for (Context::UsageFlags usage : USAGES)
    {
        SCOPED_TRACE(usage);
        ctx.stats = Context::Statistics();
        // Four quads of six vertices each, one per vertical quarter of the surface.
        std::vector<float4> positions;
        std::vector<uint32_t> colours;
        const uint32_t palette[4] = {RED, GREEN, BLUE, WHITE};
        for (int i = 0; i < 4; ++i)
        {
            // Quad i spans x from -1 + 0.5 i to -0.5 + 0.5 i; quad 1, for example, runs from -0.5
            // to 0, the second quarter.
            quad(positions, -1.f + 0.5f * i, -1.f, -0.5f + 0.5f * i, 1.f);
            // Six vertices of one colour per quad, matching the six that quad() emits.
            colours.insert(colours.end(), 6, palette[i]);
        }
        Ptr<EGL_Primitive> p = make(Primitive::PRIM_TRI, colouredFormat(), 24, 0, usage);
        fill(p, positions, colours);
        // The lock taken in fill() has already ended.
        EXPECT_EQ(Primitive::LOCK_NONE, p->lockType());

        clear();
        p->render();
        EXPECT_EQ((std::vector<uint32_t>{RED, GREEN, BLUE, WHITE}), quarters());
        // 24 vertices count as 24 points and 24 / 3 = 8 triangles, in one primitive.
        EXPECT_EQ(24u, ctx.stats.renderedPoints);
        EXPECT_EQ(8u, ctx.stats.renderedTriangles);
        EXPECT_EQ(1u, ctx.stats.renderedPrimitives);

        clear();
        p->setVertexRangeBegin(6);
        // Vertices 6 up to 12 are exactly the second quad, so only the green quarter is drawn.
        p->setVertexRangeEnd(12);
        p->render();
        EXPECT_EQ((std::vector<uint32_t>{BLACK, GREEN, BLACK, BLACK}), quarters());
        // The totals accumulate: 24 + 6 = 30 points, 8 + 2 = 10 triangles and a second primitive.
        EXPECT_EQ(30u, ctx.stats.renderedPoints);
        EXPECT_EQ(10u, ctx.stats.renderedTriangles);
        EXPECT_EQ(2u, ctx.stats.renderedPrimitives);

        // Colours reach OpenGL as four unsigned bytes each; both arrays are off again.
        EXPECT_EQ(GL_UNSIGNED_BYTE, getInt(GL_COLOR_ARRAY_TYPE));
        EXPECT_EQ(4, getInt(GL_COLOR_ARRAY_SIZE));
        EXPECT_EQ(4, getInt(GL_COLOR_ARRAY_STRIDE));
        EXPECT_EQ(GL_FLOAT, getInt(GL_VERTEX_ARRAY_TYPE));
        EXPECT_EQ(12, getInt(GL_VERTEX_ARRAY_STRIDE));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        // The cache records the disables as well, so it matches glIsEnabled.
        EXPECT_FALSE(EGL_State::sm_current.m_vertexArray);
        EXPECT_FALSE(EGL_State::sm_current.m_colorArray);
        // An unindexed draw leaves no element array buffer bound.
        EXPECT_EQ(0, getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING));

        uint8_t* colourData = nullptr;
        int pitch = 0;
        // Fetches the address of the primitive's own colour data in system memory.
        p->getVertexDataPtr(VertexFormat::DT_DIFFUSE, &colourData, &pitch);
        if (usage == Context::USAGE_DYNAMIC)
        {
            // Straight from system memory, with no buffer objects at all.
            EXPECT_EQ(static_cast<const void*>(colourData), getPointer(GL_COLOR_ARRAY_POINTER));
            EXPECT_EQ(0u, p->vertexBuffer(VertexFormat::DT_POSITION));
            EXPECT_EQ(0, getInt(GL_COLOR_ARRAY_BUFFER_BINDING));
            EXPECT_EQ(0, getInt(GL_ARRAY_BUFFER_BINDING));
        }
        else
        {
            // With a buffer object bound, the colour pointer is an offset into that buffer, here
            // 0.
            EXPECT_EQ(nullptr, getPointer(GL_COLOR_ARRAY_POINTER));
            EXPECT_EQ(static_cast<GLint>(p->vertexBuffer(VertexFormat::DT_DIFFUSE)),
                      getInt(GL_COLOR_ARRAY_BUFFER_BINDING));
            EXPECT_EQ(static_cast<GLint>(p->vertexBuffer(VertexFormat::DT_POSITION)),
                      getInt(GL_VERTEX_ARRAY_BUFFER_BINDING));
        }
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
}

TEST_F(EGL_PrimitiveTest, IndexedPrimitiveDrawsItsIndexRange)
{
    for (Context::UsageFlags usage : USAGES)
    {
        SCOPED_TRACE(usage);
        ctx.stats = Context::Statistics();
        // A quad split along its diagonal: triangle 0 below it, triangle 1 above.
        const std::vector<float4> corners = {float4(-1, -1, 0, 1), float4(1, -1, 0, 1), float4(1, 1, 0, 1),
                                             float4(-1, 1, 0, 1)};
        Ptr<EGL_Primitive> p = make(Primitive::PRIM_TRI, colouredFormat(), 4, 6, usage);
        fill(p, corners, {GREEN, GREEN, GREEN, GREEN}, {0, 1, 2, 0, 2, 3});

        clear();
        p->render();
        // (48, 8) lies in triangle 0 and (8, 48) in triangle 1, as the second render shows.
        EXPECT_EQ(GREEN, egl().readPixel(48, 8));
        EXPECT_EQ(GREEN, egl().readPixel(8, 48));

        clear();
        // Starting at index 3 skips triangle 0, so only (0, 2, 3) is drawn.
        p->setIndexRangeBegin(3);
        p->render();
        EXPECT_EQ(BLACK, egl().readPixel(48, 8));
        EXPECT_EQ(GREEN, egl().readPixel(8, 48));

        // Points count vertices, not indices, so each render adds 4; triangles are 2 + 1.
        EXPECT_EQ(8u, ctx.stats.renderedPoints);
        EXPECT_EQ(3u, ctx.stats.renderedTriangles);
        EXPECT_EQ(2u, ctx.stats.renderedPrimitives);
        // Render leaves the primitive's index buffer bound as the element array buffer.
        EXPECT_EQ(static_cast<GLint>(p->indexBuffer()), getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING));
        // Only static primitives own an index buffer; a dynamic one reports INVALID_BUFFER, and
        // the binding check above holds for it too.
        EXPECT_EQ(usage == Context::USAGE_DYNAMIC, p->indexBuffer() == EGL_Primitive::INVALID_BUFFER);
    }
}

TEST_F(EGL_PrimitiveTest, BufferObjectsTakeTheDataOnlyAfterAWriteLock)
{
    std::vector<float4> positions;
    quad(positions, -1.f, -1.f, 1.f, 1.f);
    Ptr<EGL_Primitive> p = make(Primitive::PRIM_TRI, colouredFormat(), 6, 6, Context::USAGE_STATIC);
    fill(p, positions, std::vector<uint32_t>(6, RED), {0, 1, 2, 3, 4, 5});

    EXPECT_TRUE(glIsBuffer(p->indexBuffer()));
    // Each size is vertices times element bytes: 6 x 12 for three floats and 6 x 4 for four bytes.
    EXPECT_EQ(6 * 12, bufferSize(p->vertexBuffer(VertexFormat::DT_POSITION)));
    EXPECT_EQ(6 * 4, bufferSize(p->vertexBuffer(VertexFormat::DT_DIFFUSE)));
    // A data type absent from the format gets no buffer.
    EXPECT_EQ(0u, p->vertexBuffer(VertexFormat::DT_NORMAL));
    // Creating and filling the buffers leaves nothing bound.
    EXPECT_EQ(0, getInt(GL_ARRAY_BUFFER_BINDING));
    EXPECT_EQ(0, getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING));
    GLint indexBytes = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p->indexBuffer());
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Six indices take 12 bytes, so each index is two bytes.
    EXPECT_EQ(12, indexBytes);

    clear();
    p->render();
    EXPECT_EQ(RED, egl().readPixel(32, 32));

    // Changed under a read lock: the buffer objects keep what they had.
    {
        Primitive::Lock lock(p, Primitive::LOCK_READ);
        const std::vector<float4> blue(6, rgba(BLUE));
        p->setVertexDiffuseColors(0, blue.data(), 6);
    }
    clear();
    p->render();
    EXPECT_EQ(RED, egl().readPixel(32, 32));

    {
        // An empty write lock is enough to upload the blue colours written earlier under the read
        // lock.
        Primitive::Lock lock(p, Primitive::LOCK_WRITE);
    }
    clear();
    p->render();
    EXPECT_EQ(BLUE, egl().readPixel(32, 32));

    // Deleting bound buffers unbinds them in OpenGL and in the cache alike.
    const GLuint positionBuffer = p->vertexBuffer(VertexFormat::DT_POSITION);
    // Rendering left buffers bound, so releasing the primitive has to unbind them.
    EXPECT_NE(0u, EGL_State::sm_current.m_arrayBuffer);
    EXPECT_NE(0u, EGL_State::sm_current.m_elementArrayBuffer);
    // Dropping the last reference destroys the primitive along with its buffer objects.
    p = nullptr;
    EXPECT_FALSE(glIsBuffer(positionBuffer));
    EXPECT_EQ(static_cast<GLint>(EGL_State::sm_current.m_arrayBuffer), getInt(GL_ARRAY_BUFFER_BINDING));
    EXPECT_EQ(static_cast<GLint>(EGL_State::sm_current.m_elementArrayBuffer),
              getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING));
}

TEST_F(EGL_PrimitiveTest, EachDataTypeReachesItsClientArray)
{
    VertexFormat vf;
    // Mixed sizes: 6-byte positions, 3-byte normals, 16-byte bone weights, 4-byte colours, and 4-
    // and 8-byte texture coordinates.
    vf.addPosition(VertexFormat::DF_V3_16);
    vf.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::DF_V3_8);
    vf.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::DF_V4_32);
    vf.addDiffuse(VertexFormat::DF_V4_8);
    vf.addTextureCoordinate(VertexFormat::DF_V2_16).addTextureCoordinate(VertexFormat::DF_V2_32);
    Ptr<EGL_Primitive> p = make(Primitive::PRIM_POINT, vf, 3, 0, Context::USAGE_DYNAMIC);
    // Each element is padded to a multiple of 4 bytes, so the 6-byte position gets stride 8 and
    // the 3-byte normal stride 4.
    EXPECT_EQ(4, p->vertexFormat().alignEach());
    // Nothing is written; render only sets up and switches off the arrays for 3 points.
    p->render();

    struct Row
    {
        GLenum type, size, stride;
        GLint expectedType, expectedSize, expectedStride;
    };
    const Row rows[] = {
        {GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_STRIDE, GL_SHORT, 3, 8},
        {GL_NORMAL_ARRAY_TYPE, 0, GL_NORMAL_ARRAY_STRIDE, GL_BYTE, 0, 4},
        {GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_STRIDE, GL_UNSIGNED_BYTE, 4, 4},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.expectedType, getInt(row.type));
        // OpenGL ES normals always have three components and have no size query, so rows with size
        // 0 skip that check.
        if (row.size)
        {
            EXPECT_EQ(row.expectedSize, getInt(row.size));
        }
        EXPECT_EQ(row.expectedStride, getInt(row.stride));
    }
    // Every array is switched off again after the draw.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;

    // Texture coordinates: layer n on client unit n, switched off there again.
    const GLint texTypes[2] = {GL_SHORT, GL_FLOAT};
    // A pair of shorts is 4 bytes and a pair of floats 8.
    const GLint texStrides[2] = {4, 8};
    for (int unit = 0; unit < 2; ++unit)
    {
        // Texture coordinate array state belongs to a client unit, so each unit is selected before
        // the queries.
        glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(texTypes[unit], getInt(GL_TEXTURE_COORD_ARRAY_TYPE));
        EXPECT_EQ(2, getInt(GL_TEXTURE_COORD_ARRAY_SIZE));
        EXPECT_EQ(texStrides[unit], getInt(GL_TEXTURE_COORD_ARRAY_STRIDE));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(EGL_State::sm_current.m_texCoordArray[unit]);
    }
    // Puts back the unit that EGL_State records as active, so the cache stays true for later code.
    glClientActiveTexture(EGL_State::sm_current.m_clientActiveTexture);
    EXPECT_EQ(1u, ctx.stats.renderedPrimitives);
    EXPECT_EQ(3u, ctx.stats.renderedPoints);
    EXPECT_EQ(0u, ctx.stats.renderedTriangles) << "points make no triangle";
}

TEST_F(EGL_PrimitiveTest, TrianglesAreCountedByTopology)
{
    struct Row
    {
        Primitive::PrimType type;
        int vertices;
        int indices;  // 0: drawn without indices
        uint32_t triangles;
    };
    // Lists give vertices / 3 rounded down (7 gives 2), strips and fans give count - 2 (6 gives 4,
    // 2 gives 0), and indexed rows use the index count (9 indices give 3); points and lines give
    // none.
    const Row rows[] = {
        {Primitive::PRIM_TRI, 6000, 0, 2000},
        {Primitive::PRIM_TRI, 7, 0, 2},
        {Primitive::PRIM_TRI, 4, 9, 3},
        {Primitive::PRIM_TRISTRIP, 6, 0, 4},
        {Primitive::PRIM_TRISTRIP, 2, 0, 0},
        {Primitive::PRIM_TRISTRIP, 4, 5, 3},
        {Primitive::PRIM_TRIFAN, 6, 0, 4},
        {Primitive::PRIM_TRIFAN, 4, 4, 2},
        {Primitive::PRIM_POINT, 5, 0, 0},
        {Primitive::PRIM_LINE, 6, 0, 0},
        {Primitive::PRIM_LINE, 3, 4, 0},
        {Primitive::PRIM_LINESTRIP, 6, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", " << row.vertices << " vertices, "
                                        << row.indices << " indices");
        ctx.stats = Context::Statistics();
        Ptr<EGL_Primitive> p = make(row.type, colouredFormat(), row.vertices, row.indices, Context::USAGE_DYNAMIC);
        std::vector<int> indices;
        // i % vertices keeps each index inside the vertex range.
        for (int i = 0; i < row.indices; ++i)
            indices.push_back(i % row.vertices);
        // All vertices sit at the origin, so the test checks only the counters and the error
        // state, not pixels.
        fill(p, std::vector<float4>(static_cast<size_t>(row.vertices), float4(0.f, 0.f, 0.f, 1.f)),
             std::vector<uint32_t>(static_cast<size_t>(row.vertices), WHITE), indices);
        p->render();
        EXPECT_EQ(row.triangles, ctx.stats.renderedTriangles);
        // renderedPoints counts vertices even for indexed rows.
        EXPECT_EQ(static_cast<uint32_t>(row.vertices), ctx.stats.renderedPoints);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
}

TEST(EGL_PrimitiveTypes, ComponentTypesAndModes)
{
    struct Row
    {
        VertexFormat::DataType dt;
        VertexFormat::DataFormat df;
        GLenum expected;
    };
    // 32-bit components map to GL_FLOAT and 16-bit ones, DF_V2_16F included, to GL_SHORT; 8-bit
    // ones give GL_UNSIGNED_BYTE for diffuse and GL_BYTE for the texture coordinate and normal
    // rows.
    const Row rows[] = {
        {VertexFormat::DT_POSITION, VertexFormat::DF_V3_32, GL_FLOAT},
        {VertexFormat::DT_TEX0, VertexFormat::DF_S_32, GL_FLOAT},
        {VertexFormat::DT_POSITION, VertexFormat::DF_V4_16, GL_SHORT},
        {VertexFormat::DT_TEX1, VertexFormat::DF_V2_16F, GL_SHORT},
        {VertexFormat::DT_DIFFUSE, VertexFormat::DF_V4_8, GL_UNSIGNED_BYTE},
        {VertexFormat::DT_TEX0, VertexFormat::DF_V4_8, GL_BYTE},
        {VertexFormat::DT_NORMAL, VertexFormat::DF_V3_8, GL_BYTE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, EGL_Primitive::getEGLDataType(row.dt, row.df)) << row.dt << " " << row.df;

    const GLenum modes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    // PrimType values 0 to 5 map in order to the six OpenGL ES modes.
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(modes[type], EGL_Primitive::getEGLPrimitiveMode(static_cast<Primitive::PrimType>(type)));
}

TEST_F(EGL_PrimitiveTest, TextureMatrixFollowsTheScaleAndBias)
{
    // Two texels, red then blue, across a quad covering the surface.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    EGL_State::activeTexture(GL_TEXTURE0);
    EGL_State::bindTexture(GL_TEXTURE_2D, texture);
    // Texel 0 is opaque red and texel 1 opaque blue, as RGBA bytes.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Nearest filtering makes each half of the quad a single texel colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    EGL_State::enable(GL_TEXTURE_2D);

    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32)
        .addTextureCoordinate(VertexFormat::DF_V2_32)
        .addTextureCoordinate(VertexFormat::DF_V2_32);
    std::vector<float4> positions;
    quad(positions, -1.f, -1.f, 1.f, 1.f);
    std::vector<float4> uv;
    for (const float4& pos : positions)
        uv.push_back(float4((pos.x + 1.f) * 0.5f, (pos.y + 1.f) * 0.5f, 0.f, 0.f));
    Ptr<EGL_Primitive> p = make(Primitive::PRIM_TRI, vf, 6, 0, Context::USAGE_DYNAMIC);
    {
        Primitive::Lock lock(p, Primitive::LOCK_WRITE);
        p->setVertexPositions(0, positions.data(), 6);
        p->setVertexTextureCoordinates(0, 0, uv.data(), 6);
        // Both layers get the same coordinates, on units 0 and 1.
        p->setVertexTextureCoordinates(0, 1, uv.data(), 6);
    }

    clear();
    p->render();
    // x = 16 lies in the left half (u near 0.25) and x = 48 in the right half (u near 0.75).
    EXPECT_EQ(RED, egl().readPixel(16, 32));
    EXPECT_EQ(BLUE, egl().readPixel(48, 32));

    // u' = 0.5 u + 0.5 reads the blue texel everywhere.
    p->setVertexTextureCoordinateScaleBias(float4(0.5f, 0.5f, 0.25f, 0.f));
    clear();
    p->render();
    // u = 0.25 becomes 0.625, past 0.5, so the left half turns blue as well.
    EXPECT_EQ(BLUE, egl().readPixel(16, 32));
    EXPECT_EQ(BLUE, egl().readPixel(48, 32));

    // Both layers' units got the matrix (OpenGL's is column by column).
    float4x4 expected(1.f);
    // The scales sit on the diagonal and the biases in the last column: u' = 0.5 u + 0.5 and v' =
    // 0.5 v + 0.25.
    expected(0, 0) = 0.5f;
    expected(1, 1) = 0.5f;
    expected(0, 3) = 0.5f;
    expected(1, 3) = 0.25f;
    for (int unit = 0; unit < 2; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(expected(row, column), m[column * 4 + row]) << unit << " " << row << " " << column;
    }
    // Back to the cached unit; the cache shows that unit 1 was the last one the primitive set.
    glActiveTexture(EGL_State::sm_current.m_activeTexture);
    EXPECT_EQ(static_cast<GLenum>(GL_TEXTURE1), EGL_State::sm_current.m_activeTexture);

    // The primitive is released before the texture it drew with is deleted, and texturing is
    // switched off through EGL_State.
    p = nullptr;
    EGL_State::disable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

TEST_F(EGL_PrimitiveTest, SortingShadersReorderTheTrianglesBeforeDrawing)
{
    // A (red, z 0) and B (green, z 0.5) cover the centre; C (blue, z -0.9)
    // is a small triangle in the corner. Triangles are given as A, B, C.
    const std::vector<float4> positions = {
        float4(-0.8f, -0.8f, 0.f, 1), float4(0.8f, -0.8f, 0.f, 1), float4(0.f, 0.8f, 0.f, 1),
        float4(-0.8f, -0.8f, 0.5f, 1), float4(0.8f, -0.8f, 0.5f, 1), float4(0.f, 0.8f, 0.5f, 1),
        float4(-0.95f, -0.95f, -0.9f, 1), float4(-0.85f, -0.95f, -0.9f, 1), float4(-0.9f, -0.85f, -0.9f, 1)};
    const std::vector<uint32_t> colours = {RED, RED, RED, GREEN, GREEN, GREEN, BLUE, BLUE, BLUE};
    float4x4 flipZ(1.f);
    // Negating z puts B at -0.5 behind A and C at 0.9 in front, for the flipped row.
    flipZ(2, 2) = -1.f;

    // Each row holds a sort mode, whether z is flipped, the triangle order after render, and the
    // centre colour, which comes from whichever of A and B is drawn last.
    struct Row
    {
        Shader::SortType sort;
        bool flipped;
        const char* order;
        uint32_t top;
    };
    // Eye at z = 10; centre() is (-0.075, -0.075, -0.2).
    const Row rows[] = {
        {Shader::SORT_NONE, false, "ABC", GREEN},
        {Shader::SORT_BACKTOFRONT, false, "CAB", GREEN},
        {Shader::SORT_FRONTTOBACK, false, "BAC", RED},
        {Shader::SORT_BACKTOFRONT, true, "BAC", RED},
        {Shader::SORT_OUTSIDEIN, false, "CBA", RED},
        {Shader::SORT_INSIDEOUT, false, "ABC", GREEN},
    };
    for (Context::UsageFlags usage : USAGES)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::to_string(usage) + " " + std::to_string(row.sort) + " " + row.order);
            // From z = 10, B (z 0.5) is nearest and C (z -0.9) farthest, so back to front gives
            // CAB and front to back gives BAC.
            ctx.eye = float4(0.f, 0.f, 10.f, 1.f);
            ctx.world = row.flipped ? flipZ : float4x4(1.f);
            Ptr<Shader> sorting(shader->clone());
            // Outside-in orders by distance from centre(), the middle of the vertices' bounding
            // box: C is farthest, then B (0.7 away in z alone), then A, giving CBA; inside-out is
            // the reverse.
            sorting->setSort(row.sort);
            Ptr<EGL_Primitive> p = make(Primitive::PRIM_TRI, colouredFormat(), 9, 9, usage);
            p->setShader(sorting);
            fill(p, positions, colours, {0, 1, 2, 3, 4, 5, 6, 7, 8});

            clear();
            p->render();
            EXPECT_EQ(row.top, egl().readPixel(32, 32));
            int indices[9];
            // Sorting rewrote the index data, so reading it back gives the drawing order.
            p->getIndices(0, indices, 9);
            std::string order;
            for (int t = 0; t < 3; ++t)
                order += static_cast<char>('A' + indices[3 * t] / 3);
            EXPECT_EQ(row.order, order);
            // Sorting leaves no lock held.
            EXPECT_EQ(Primitive::LOCK_NONE, p->lockType());
            sorting->setSort(Shader::SORT_NONE);
        }
    }
}

TEST_F(EGL_PrimitiveTest, Failures)
{
    // Threadsafe death tests re-run the test in a new process instead of forking this one; fast is
    // restored at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A primitive built without make() has no shader, and render asserts that one is set.
    EXPECT_DEATH(
        {
            Ptr<EGL_Primitive> p(new EGL_Primitive(&ctx, Primitive::PRIM_TRI, colouredFormat(), 3, 0,
                                                   Context::USAGE_DYNAMIC));
            p->render();
        },
        "m_shader.ptr\\(\\) != nullptr");
    // DF_V4_5551 as a texture coordinate fails the component size assertion.
    EXPECT_DEATH(
        {
            VertexFormat vf;
            vf.addPosition(VertexFormat::DF_V3_32).addTextureCoordinate(VertexFormat::DF_V4_5551);
            make(Primitive::PRIM_TRI, vf, 3, 0, Context::USAGE_DYNAMIC)->render();
        },
        "bytes >= 1 && bytes <= 4 && bytes != 3");
    // 7 is past the six known primitive types.
    EXPECT_DEATH(make(static_cast<Primitive::PrimType>(7), colouredFormat(), 3, 0, Context::USAGE_STATIC)->render(),
                 "unknown primitive type");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace
