// The shaders' two texture units against a real OpenGL ES 1.1 context, with
// textures of the OpenGL ES texture class.
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>

#include <support/EglTestContext.h>
#include <support/TestShaderContext.h>

#include <gtest/gtest.h>

#include <cstdint>

using gr::EGL_Shader_Default;
using gr::EGL_State;
using gr::EGL_Texture;
using gr::SurfaceFormat;
using lang::Ptr;

namespace
{

class EGL_ShaderTextureTest : public test::EglTest
{
protected:
    test::TestShaderContext ctx;

    void SetUp() override
    {
        test::EglTest::SetUp();
        // Resetting the cache's record to its defaults makes it match the fresh context, so a
        // state an earlier test left cached is not taken as already set and skipped.
        EGL_State::sm_current = EGL_State::sm_defaults;
        // Registers the templates in ctx.templates, which create() looks up by name and clones.
        gr::createShaders(&ctx);
    }

    Ptr<EGL_Shader_Default> create(const char* name)
    {
        // createShader hands back a plain Shader pointer; the cast relies on every registered
        // template being an EGL_Shader_Default, as createShaders makes them.
        return Ptr<EGL_Shader_Default>(static_cast<EGL_Shader_Default*>(ctx.templates.createShader(name)));
    }

    /** A 1 x 1 texture of one 0xAABBGGRR-in-memory colour, given as 0xAARRGGBB. */
    static Ptr<EGL_Texture> solid(uint32_t argb)
    {
        Ptr<EGL_Texture> t(new EGL_Texture(nullptr, 1, 1, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, 0));
        // Reorders 0xAARRGGBB into the R, G, B, A bytes that A8B8G8R8 keeps in memory: 0xFFFF0000
        // gives {0xFF, 0x00, 0x00, 0xFF}.
        const uint8_t texel[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                  static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
        // One texel, so the source pitch is its 4 bytes and the copy is 1 x 1 from the origin.
        t->blt(0, 0, texel, 4, 0, 1, 1, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat::SURFACE_UNKNOWN);
        return t;
    }

    static GLint getInt(GLenum name)
    {
        GLint v = 0;
        // v starts at 0, so a query that sets nothing reads back as 0.
        glGetIntegerv(name, &v);
        return v;
    }

    static GLint texEnv(GLenum name)
    {
        GLint v = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
        return v;
    }

    /**
     * One pass over the whole surface, wound counter-clockwise (drawn also
     * with culling on), with texture coordinates on both units.
     */
    void drawQuad(gr::Shader* shader)
    {
        EGL_State::clearColor(0, 0, 1, 1);
        // The depth mask goes through the cache before clearing, since glClear honours the depth
        // writemask and a pass can leave it off.
        EGL_State::depthMask(true);
        glClearDepthf(1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        shader->begin();
        // begin() comes before beginPass(0); the pass is where the textures are bound and the
        // units set up.
        shader->beginPass(0);
        // Corners (-1,-1), (1,-1), (-1,1), (1,1) as a strip cover the whole clip space.
        static const GLfloat quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        static const GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
        EGL_State::enableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, quad);
        // glTexCoordPointer applies to the client-active unit, so each unit is selected in turn;
        // unit 1 stays client-active afterwards.
        for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1})
        {
            EGL_State::clientActiveTexture(unit);
            EGL_State::enableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, uv);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        shader->endPass();
        shader->end();
    }
};

TEST_F(EGL_ShaderTextureTest, BaseMapIsDrawnOnUnitZero)
{
    Ptr<EGL_Texture> red = solid(0xFFFF0000);
    Ptr<EGL_Shader_Default> s = create("sprite");
    s->setTexture("BASEMAP", red);
    EXPECT_EQ(red.get(), s->basemap());
    drawQuad(s);
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(8, 8));

    // Only the base map was set, so the pass leaves unit 1 active with nothing bound.
    EXPECT_EQ(GL_TEXTURE1, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
    // Unit 0 is checked, then unit 1 is made active again so later state is as the pass left it.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(static_cast<GLint>(red->textureName()), getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE1);

    // The texture is modulated by the current colour: half alpha factor on
    // "sprite-alpha" gives half red over half the blue background.
    Ptr<EGL_Shader_Default> alpha = create("sprite-alpha");
    alpha->setTexture("BASEMAP", red);
    alpha->setFloat("ALPHA_FACTOR", 0.5f);
    drawQuad(alpha);
    const uint32_t p = egl().readPixel(8, 8);
    // Source (1,0,0,1) times the colour (0.5,0.5,0.5,0.5) is (0.5,0,0,0.5); blue times 1 - 0.5
    // adds (0,0,0.5), so red and blue both come to about 0x80.
    EXPECT_NEAR(0x80, static_cast<int>((p >> 16) & 0xFF), 1);
    EXPECT_NEAR(0x80, static_cast<int>(p & 0xFF), 1);
}

TEST_F(EGL_ShaderTextureTest, TexturesNeedTheBaseMapFlag)
{
    Ptr<EGL_Texture> red = solid(0xFFFF0000);
    // "sprite-plain" has no SHADER_BASEMAP: the texture is not used.
    Ptr<EGL_Shader_Default> s = create("sprite-plain");
    s->setTexture("BASEMAP", red);
    s->setTexture("BASEMAP1", red);
    s->setVector("DIFFUSEC", math::float4(0, 1, 0, 1));
    drawQuad(s);
    // The pixel is the DIFFUSEC green, not the texture's red.
    EXPECT_EQ(0xFF00FF00u, egl().readPixel(8, 8));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE1);

    // No ParamType names a base map.
    Ptr<EGL_Shader_Default> t = create("sprite");
    t->setTexture(gr::Shader::NONE, red);
    t->setTexture("basemap", red);
    // Neither NONE nor the lower-case name reaches the base map.
    EXPECT_EQ(nullptr, t->basemap());
}

TEST_F(EGL_ShaderTextureTest, SecondMapReplacesTheColourOfTheFirstAndUnbindsAfterwards)
{
    Ptr<EGL_Texture> red = solid(0xFFFF0000);
    Ptr<EGL_Texture> green = solid(0xFF00FF00);
    Ptr<EGL_Shader_Default> s = create("unlit-tex");
    s->setTexture("BASEMAP", red);
    s->setTexture("BASEMAP1", green);
    drawQuad(s);
    // Unit 1 passes on unit 0's colour: red, not green.
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(8, 8));
    // Unit 1 stays active with the second map bound and enabled after the pass.
    EXPECT_EQ(GL_TEXTURE1, getInt(GL_ACTIVE_TEXTURE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(static_cast<GLint>(green->textureName()), getInt(GL_TEXTURE_BINDING_2D));
    // The combiner replaces the RGB with the previous unit's result and modulates alpha; this is
    // why the pixel stays red.
    EXPECT_EQ(GL_COMBINE, texEnv(GL_TEXTURE_ENV_MODE));
    EXPECT_EQ(GL_REPLACE, texEnv(GL_COMBINE_RGB));
    EXPECT_EQ(GL_PREVIOUS, texEnv(GL_SRC0_RGB));
    EXPECT_EQ(GL_SRC_COLOR, texEnv(GL_OPERAND0_RGB));
    EXPECT_EQ(GL_MODULATE, texEnv(GL_COMBINE_ALPHA));

    // A pass without textures leaves both units unbound and off.
    Ptr<EGL_Shader_Default> plain = create("unlit-tex");
    // A fresh clone with no textures, drawn right after the textured pass, shows that the pass
    // turns off and unbinds what the last pass left on.
    drawQuad(plain);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE1);
}

} // namespace
