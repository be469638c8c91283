// Drawing particle systems on contexts that report the programmable (5),
// fixed-point (4) and pre-transformed (0) platforms, with particles placed
// by the test in front of a camera at the origin looking along +z (front
// plane 0.1, a quarter-turn field of view, so a point (x, y, z) projects to
// (x / z, y / z)) on a 320 x 480 screen.
#include "ParticleTestSupport.h"

#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <lang/Float.h>
#include <math/float3x3.h>
#include <math/float3x4.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using hgr::ParticleSystem;
using math::float3;

namespace
{

// The priority load gives the context's shaders. Rendering with it draws, while PRIORITY + 1 draws
// nothing.
const int PRIORITY = 3;

// A particle with colour (1, 0.5, 0.25), alpha 0.5 and frame 3. In the 2 x 2 grid of load's
// description, frame 3 is the bottom right cell, with u and v from 0.5 to 1.
ParticleSystem::Particle particle(const float3& position, float size = 1.f)
{
    ParticleSystem::Particle p;
    p.position = position;
    p.size = size;
    p.color[0] = 1.f;
    p.color[1] = 0.5f;
    p.color[2] = 0.25f;
    p.alpha = 0.5f;
    p.textureFrame = 3;
    return p;
}

/** Element i of a vertex array, read as count values of type T. */
template <class T>
std::vector<T> element(gr::Primitive* prim, gr::VertexFormat::DataType dt, int vertex, int count)
{
    // The read lock stays held until the copy is made. pitch is the byte stride between vertices,
    // so vertex v's values start at data + v * pitch.
    gr::ContextObject::Lock lock(prim, gr::ContextObject::LOCK_READ);
    uint8_t* data = nullptr;
    int pitch = 0;
    prim->getVertexDataPtr(dt, &data, &pitch);
    std::vector<T> values(static_cast<size_t>(count));
    std::memcpy(values.data(), data + vertex * pitch, sizeof(T) * static_cast<size_t>(count));
    return values;
}

class ParticleSystemRenderTest : public ::testing::Test
{
protected:
    test::TempFolder folder;
    lang::Ptr<test::ParticleTestContext> context;
    lang::Ptr<ParticleSystem> system;
    lang::Ptr<hgr::Camera> camera = new hgr::Camera;

    /** A system of two emissions of eight particles and 2 x 2 frames, loaded on a context of the platform. */
    void load(int platform, const std::vector<test::Edit>& edits = {})
    {
        // A new context per load, so its primitive counters start at zero in each case of a loop.
        context = new test::ParticleTestContext(platform);
        context->shaderPriority = PRIORITY;
        lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager(context);
        const std::string file = folder.write("sparks.txt", test::descriptionText(edits));
        // Each call replaces system, context and manager. The description is the base text with
        // these edits.
        system = new ParticleSystem(context, file.c_str(), manager, "", "");
    }

    /** Emission 0 with these particles. */
    void place(const std::vector<ParticleSystem::Particle>& particles)
    {
        system->emissions().resize(1);
        for (const ParticleSystem::Particle& p : particles)
            system->emissions()[0].particles.add(p);
    }

    // Both casts assume the description's shader and the system's primitive were made by the test
    // context, as its recording types.
    test::RecordingShader& shader() { return static_cast<test::RecordingShader&>(*system->description()->shader); }
    test::RecordingPrimitive* primitive() { return static_cast<test::RecordingPrimitive*>(system->primitive()); }

    /** The clip-space position of a vertex, divided by its w. */
    math::float2 projected(int vertex)
    {
        // A clip-space (x, y, z, w). Dividing x and y by w gives normalised device coordinates.
        const std::vector<float> p = element<float>(primitive(), gr::VertexFormat::DT_POSITION, vertex, 4);
        return math::float2(p[0] / p[3], p[1] / p[3]);
    }
};

TEST_F(ParticleSystemRenderTest, ProgrammablePathDrawsSixVerticesAParticleInFrontOfTheCamera)
{
    load(5);
    // The second lies behind the front plane, the third behind the camera.
    place({particle(float3(0.f, 0.f, 5.f)), particle(float3(0.f, 0.f, 0.1f)), particle(float3(1.f, 1.f, -4.f))});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    EXPECT_EQ(1, context->dynamicPrimitivesAsked);
    EXPECT_EQ(gr::Primitive::PRIM_TRI, primitive()->type());
    // There must be room for two emissions of eight particles with six vertices each (96). Only
    // the first particle is visible, so the drawn range is vertices 0 to 6.
    EXPECT_GE(primitive()->vertices(), 2 * 8 * 6);
    EXPECT_EQ(0, primitive()->indices());
    EXPECT_EQ(0, primitive()->vertexRangeBegin());
    EXPECT_EQ(6, primitive()->vertexRangeEnd());
    // A render that draws resets the time since the last render to zero.
    EXPECT_FLOAT_EQ(0.f, system->timeSinceRender());

    // Corners top left, top right, bottom right; top left, bottom right, bottom left.
    const float corners[6][2] = {{-0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, -0.1f}, {-0.1f, 0.1f}, {0.1f, -0.1f}, {-0.1f, -0.1f}};
    // Frame 3 of the 2 x 2 grid.
    const float uvs[6][2] = {{0.5f, 0.5f}, {1.f, 0.5f}, {1.f, 1.f}, {0.5f, 0.5f}, {1.f, 1.f}, {0.5f, 1.f}};
    // A size-1 particle at z 5 has half-size 0.5, which projects to 0.5 / 5 = 0.1 on each side.
    for (int v = 0; v < 6; ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_NEAR(corners[v][0], projected(v).x, 1e-6f);
        EXPECT_NEAR(corners[v][1], projected(v).y, 1e-6f);
        const std::vector<float> uv = element<float>(primitive(), gr::VertexFormat::DT_TEX0, v, 2);
        EXPECT_FLOAT_EQ(uvs[v][0], uv[0]);
        EXPECT_FLOAT_EQ(uvs[v][1], uv[1]);
        // c2 | c1 << 8 | c0 << 16 | alpha << 24 of (1, 0.5, 0.25) and 0.5.
        EXPECT_EQ(0x7FFF7F3Fu, element<uint32_t>(primitive(), gr::VertexFormat::DT_DIFFUSE, v, 1)[0]);
    }

    // Drawn with the description's shader: identity transforms, one render per pass.
    EXPECT_EQ(system->description()->shader.ptr(), primitive()->shader());
    // Two passes, each rendering the primitive once, so renders is 2.
    EXPECT_EQ((std::vector<std::string>{"begin", "pass 0", "endPass", "pass 1", "endPass", "end"}), shader().log);
    EXPECT_EQ(2, primitive()->renders);
    for (gr::Shader::ParamType param :
         {gr::Shader::WORLDTM, gr::Shader::VIEWTM, gr::Shader::PROJTM, gr::Shader::VIEWPROJTM, gr::Shader::TOTALTM})
        EXPECT_EQ(math::float4x4::identity(), shader().matrices[param]) << gr::Shader::toString(param);

    // The primitive is kept.
    system->render(context, camera, PRIORITY);
    // The second render reuses the dynamic primitive, so the count stays at 1.
    EXPECT_EQ(1, context->dynamicPrimitivesAsked);
}

TEST_F(ParticleSystemRenderTest, ColoursAreClampedAndPackedIntoOneWord)
{
    struct Case
    {
        float c0, c1, c2, alpha;
        uint32_t word;
    };
    // Each channel is clamped to 0..1 and scaled by 255 with the fraction dropped. In the third
    // case 2 gives 0xFF, -1 gives 0x00, 0.999 gives 254.7 and so 0xFE, and alpha 0.2 gives 51 =
    // 0x33. The default particle's 0.5 and 0.25 give 0x7F and 0x3F the same way.
    const Case cases[] = {
        {1.f, 0.f, 0.f, 1.f, 0xFFFF0000u},
        {0.f, 0.f, 1.f, 0.f, 0x000000FFu},
        {2.f, -1.f, 0.999f, 0.2f, 0x33FF00FEu},
    };
    load(5);
    for (const Case& c : cases)
    {
        ParticleSystem::Particle p = particle(float3(0.f, 0.f, 2.f));
        p.color[0] = c.c0;
        p.color[1] = c.c1;
        p.color[2] = c.c2;
        p.alpha = c.alpha;
        system->restart();
        place({p});
        system->render(context, camera, PRIORITY);
        EXPECT_EQ(c.word, element<uint32_t>(primitive(), gr::VertexFormat::DT_DIFFUSE, 0, 1)[0]);
    }
}

TEST_F(ParticleSystemRenderTest, NothingIsDrawnForAnotherPriorityOrWithoutEmissions)
{
    load(5);
    // The first render has no emissions, and the second has a particle but the wrong priority.
    // Neither makes a primitive, touches the shader or moves timeSinceRender from
    // -Float::MAX_VALUE.
    system->render(context, camera, PRIORITY);
    place({particle(float3(0.f, 0.f, 5.f))});
    system->render(context, camera, PRIORITY + 1);

    EXPECT_EQ(nullptr, system->primitive());
    EXPECT_TRUE(shader().log.empty());
    EXPECT_EQ(-lang::Float::MAX_VALUE, system->timeSinceRender());
}

TEST_F(ParticleSystemRenderTest, NothingIsSubmittedWhenNoParticleIsVisible)
{
    load(5);
    // z 0.1 lies on the front plane, so the particle is culled. The primitive is still made, but
    // its range stays empty and the shader is never begun.
    place({particle(float3(0.f, 0.f, 0.1f))});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    EXPECT_EQ(0, primitive()->vertexRangeEnd());
    EXPECT_EQ(0, primitive()->renders);
    EXPECT_TRUE(shader().log.empty());
}

TEST_F(ParticleSystemRenderTest, FixedPointPathUsesFourVerticesSixIndicesAndCoordinatesIn4096ths)
{
    load(4);
    // The particle at z -5 is behind the camera and skipped, so the third particle's quad takes
    // vertices 4 to 7.
    place({particle(float3(0.f, 0.f, 5.f)), particle(float3(0.f, 0.f, -5.f)), particle(float3(2.5f, 0.f, 5.f))});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    EXPECT_EQ(1, context->primitivesCreated);
    EXPECT_EQ(2, primitive()->usage);
    // Four vertices and six indices per particle for 2 x 8 particles give 64 and 96.
    EXPECT_EQ(2 * 8 * 4, primitive()->vertices());
    EXPECT_EQ(2 * 8 * 6, primitive()->indices());
    EXPECT_EQ(gr::VertexFormat::DF_V3_16, primitive()->vertexFormat().getDataFormat(gr::VertexFormat::DT_POSITION));
    EXPECT_EQ(gr::VertexFormat::DF_V2_16, primitive()->vertexFormat().getDataFormat(gr::VertexFormat::DT_TEX0));
    EXPECT_FALSE(primitive()->vertexFormat().hasData(gr::VertexFormat::DT_DIFFUSE));
    // Texture coordinates are stored in 4096ths and scaled back by 1/4096.
    EXPECT_EQ(math::float4(1.f / 4096.f, 0.f, 0.f, 0.f), primitive()->vertexTextureCoordinateScaleBias());
    EXPECT_EQ(8, primitive()->vertexRangeEnd());
    EXPECT_EQ(12, primitive()->indexRangeEnd());
    EXPECT_EQ(2, primitive()->renders);

    std::vector<int> indices(12);
    primitive()->getIndices(0, indices.data(), 12);
    // Each quad is two triangles sharing its first and third corners: 0 1 2 and 0 2 3, then the
    // same pattern offset by 4.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), indices);

    // Screen pixels of the first quad (x / z of +-0.1 on 320 x 480), the
    // second 0.5 to the right, and frame 3's corners in 1/4096 units.
    const int16_t xy[8][2] = {{144, 216}, {176, 216}, {176, 264}, {144, 264},
                              {224, 216}, {256, 216}, {256, 264}, {224, 264}};
    // Frame 3 spans 0.5 to 1, which is 2048 to 4096 in 4096ths, and both quads use it.
    const int16_t st[4][2] = {{2048, 2048}, {4096, 2048}, {4096, 4096}, {2048, 4096}};
    // Pixel x is 160 + 160 * x/z and pixel y is 240 - 240 * y/z, so 0.1 gives 176 and 216. The
    // second quad's centre, 2.5 / 5 = 0.5, lands at 240 with edges at 224 and 256.
    for (int v = 0; v < 8; ++v)
    {
        SCOPED_TRACE(v);
        const std::vector<int16_t> pos = element<int16_t>(primitive(), gr::VertexFormat::DT_POSITION, v, 3);
        EXPECT_EQ(xy[v][0], pos[0]);
        EXPECT_EQ(xy[v][1], pos[1]);
        const std::vector<int16_t> uv = element<int16_t>(primitive(), gr::VertexFormat::DT_TEX0, v, 2);
        EXPECT_EQ(st[v % 4][0], uv[0]);
        EXPECT_EQ(st[v % 4][1], uv[1]);
    }
}

TEST_F(ParticleSystemRenderTest, FixedPointPathLeavesQuadsAlignedToTheUserNormalUndrawn)
{
    load(4, {{"ParticleAlignedToUserNormal", "true"}});
    place({particle(float3(0.f, 0.f, 5.f))});
    system->render(context, camera, PRIORITY);

    // On platform 4 an aligned description gets no primitive and no shader calls.
    EXPECT_EQ(nullptr, system->primitive());
    EXPECT_TRUE(shader().log.empty());
}

TEST_F(ParticleSystemRenderTest, PreTransformedPathWritesScreenPositionsDepthAndReciprocalW)
{
    load(0);
    place({particle(float3(0.f, 0.f, 5.f))});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    EXPECT_EQ(1, context->primitivesCreated);
    // This path creates its own primitive rather than asking the context for a dynamic one.
    EXPECT_EQ(0, context->dynamicPrimitivesAsked);
    EXPECT_EQ(2, primitive()->usage);
    EXPECT_EQ(2 * 8 * 6, primitive()->vertices());
    EXPECT_EQ(6, primitive()->vertexRangeEnd());

    const float xy[6][2] = {{144.f, 216.f}, {176.f, 216.f}, {176.f, 264.f}, {144.f, 216.f}, {176.f, 264.f}, {144.f, 264.f}};
    const math::float4 clip = camera->projectionTransform() * math::float4(0.f, 0.f, 5.f, 1.f);
    for (int v = 0; v < 6; ++v)
    {
        SCOPED_TRACE(v);
        const std::vector<float> pos = element<float>(primitive(), gr::VertexFormat::DT_POSITIONT, v, 4);
        EXPECT_NEAR(xy[v][0], pos[0], 1e-3f);
        EXPECT_NEAR(xy[v][1], pos[1], 1e-3f);
        EXPECT_FLOAT_EQ(clip.z / clip.w, pos[2]);
        // The fourth value is 1 / w, here 1 / 5 = 0.2, and the third is the depth clip.z / clip.w.
        // x and y are the same pixels as on the fixed-point path.
        EXPECT_FLOAT_EQ(0.2f, pos[3]);
        EXPECT_EQ(0x7FFF7F3Fu, element<uint32_t>(primitive(), gr::VertexFormat::DT_DIFFUSE, v, 1)[0]);
    }
}

TEST_F(ParticleSystemRenderTest, ElasticQuadsStretchAlongTheVelocityAndAreSkippedWhenACornerCrossesTheFrontPlane)
{
    load(5, {{"ParticleSpriteElasticity", "CONSTANT 0.5"}});
    ParticleSystem::Particle moving = particle(float3(0.f, 0.f, 5.f));
    moving.velocity = float3(2.f, 0.f, 0.f);
    // The stretch is speed times elasticity, 2 x 0.5 = 1, added to size 1 along the velocity. That
    // gives half-lengths of 1 along x and 0.5 across, which project at z 5 to 0.2 and 0.1.
    moving.elasticity = 0.5f;
    // Its centre is in front of the camera, its tail behind the front plane.
    ParticleSystem::Particle towards = particle(float3(0.f, 0.f, 0.6f));
    towards.velocity = float3(0.f, 0.f, -2.f);
    // Stretched the same way along -z, its corners reach z 0.6 - 1 = -0.4, behind the front plane.
    // The whole quad is dropped, and moving's quad takes vertices 0 to 5.
    towards.elasticity = 0.5f;
    place({towards, moving});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    EXPECT_EQ(6, primitive()->vertexRangeEnd());
    // Twice as long along x (size plus the stretch of 1) as across.
    const float corners[4][2] = {{0.2f, 0.1f}, {0.2f, -0.1f}, {-0.2f, -0.1f}, {-0.2f, 0.1f}};
    // Vertices 3 and 4 repeat corners 0 and 2, so the four distinct corners are vertices 0, 1, 2
    // and 5.
    const int vertexOfCorner[4] = {0, 1, 2, 5};
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_NEAR(corners[c][0], projected(vertexOfCorner[c]).x, 1e-6f);
        EXPECT_NEAR(corners[c][1], projected(vertexOfCorner[c]).y, 1e-6f);
    }
}

TEST_F(ParticleSystemRenderTest, QuadsAlignedToTheUserNormalLieAcrossIt)
{
    // A floor-like quad: across the normal (0, 1, 0) it spans x and z.
    load(5, {{"ParticleAlignedToUserNormal", "1"}, {"ParticleUserNormal", "0 1 0"}});
    // The first reaches behind the front plane with its near edge.
    place({particle(float3(0.f, 0.f, 0.5f)), particle(float3(0.f, 0.f, 5.f))});
    system->render(context, camera, PRIORITY);

    ASSERT_NE(nullptr, primitive());
    // Only the second quad is drawn, because the first spans z 0 to 1 and its z 0 edge is behind
    // the front plane at 0.1.
    EXPECT_EQ(6, primitive()->vertexRangeEnd());
    // Corners (0.5, 0, 4.5), (0.5, 0, 5.5), (-0.5, 0, 5.5), (-0.5, 0, 4.5).
    const float x[4] = {0.5f / 4.5f, 0.5f / 5.5f, -0.5f / 5.5f, -0.5f / 4.5f};
    const int vertexOfCorner[4] = {0, 1, 2, 5};
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_NEAR(x[c], projected(vertexOfCorner[c]).x, 1e-6f);
        // Every corner lies at y 0, so all of them project onto the horizon line.
        EXPECT_NEAR(0.f, projected(vertexOfCorner[c]).y, 1e-6f);
    }
}

TEST_F(ParticleSystemRenderTest, WorldUpQuadsTurnWithTheCamerasRoll)
{
    struct Case
    {
        const char* view;
        float x0, y0;
    };
    // The camera rolled a quarter turn: the world's up is the view's +x.
    const Case cases[] = {{"CAMERAUP", -0.1f, 0.1f}, {"WORLDUP", 0.1f, 0.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        load(5, {{"TextureView", c.view}});
        // Rolls the camera a quarter turn about z, its viewing axis.
        camera->setTransform(math::float3x4(math::float3x3(float3(0.f, 0.f, 1.f), 1.5707964f), float3()));
        place({particle(float3(0.f, 0.f, 5.f))});
        system->render(context, camera, PRIORITY);
        ASSERT_NE(nullptr, primitive());
        // With CAMERAUP the quad turns with the camera, so its first corner stays at the top left
        // (-0.1, 0.1). With WORLDUP the quad keeps the world's up, which now points along the
        // view's +x, so that corner lands at (0.1, 0.1).
        EXPECT_NEAR(c.x0, projected(0).x, 1e-6f);
        EXPECT_NEAR(c.y0, projected(0).y, 1e-6f);
    }
}

TEST_F(ParticleSystemRenderTest, OtherPlatformsDrawNothing)
{
    // On these platforms render neither creates nor asks for a primitive and never calls the
    // shader.
    for (int platform : {1, 2, 3, 6})
    {
        SCOPED_TRACE(platform);
        load(platform);
        place({particle(float3(0.f, 0.f, 5.f))});
        system->render(context, camera, PRIORITY);
        EXPECT_EQ(nullptr, system->primitive());
        EXPECT_EQ(0, context->primitivesCreated + context->dynamicPrimitivesAsked);
        EXPECT_TRUE(shader().log.empty());
    }
}

} // namespace
