// The OpenGL ES shaders against a real OpenGL ES 1.1 context: the state a
// pass leaves is read back with glGet and, for colour and blending, from the
// pixels a drawn quad leaves. The context side is a small double that logs
// what the shaders ask of it and loads its matrices through the state cache
// (tests/support/TestShaderContext.h).
#include <gr/GraphicsException.h>
#include <gr/ogles/EGL_ShaderContext.h>
#include <gr/ogles/EGL_ShaderTemplates.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <lang/Ptr.h>

#include <support/EglTestContext.h>
#include <support/TestShaderContext.h>
#include <support/RegexLiteral.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using gr::EGL_Shader_Default;
using gr::EGL_State;
using gr::Shader;
using lang::Ptr;
using math::float4;
using math::float4x4;

namespace
{

using test::RegexLiteral;

float4x4 translation(float x, float y, float z)
{
    float4x4 m(1.f);
    // Fills entries (0,3), (1,3) and (2,3) of the identity; the lighting test expects a light at
    // the origin under translation(1, 2, 3) to read back as (1, 2, 3, 1).
    m(0, 3) = x;
    m(1, 3) = y;
    m(2, 3) = z;
    return m;
}

class EGL_ShaderTest : public test::EglTest
{
protected:
    test::TestShaderContext ctx;

    void SetUp() override
    {
        test::EglTest::SetUp();
        // Restores the state cache's defaults so its record agrees with the new context of each
        // test.
        EGL_State::sm_current = EGL_State::sm_defaults;
        gr::createShaders(&ctx);
    }

    Ptr<EGL_Shader_Default> create(const char* name)
    {
        return Ptr<EGL_Shader_Default>(static_cast<EGL_Shader_Default*>(ctx.templates.createShader(name)));
    }

    static GLint getInt(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    static float4 getFloat4(GLenum name)
    {
        GLfloat v[4] = {0, 0, 0, 0};
        // Single-valued queries such as GL_LINE_WIDTH fill only v[0]; the other three stay 0.
        glGetFloatv(name, v);
        return float4(v[0], v[1], v[2], v[3]);
    }

    static bool on(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

    /** Runs one pass and draws a quad over the whole surface with the current colour. */
    static void drawQuad(Shader* shader)
    {
        // begin() returns the pass count; every template here has one pass, and anything else ends
        // the helper.
        ASSERT_EQ(1, shader->begin());
        shader->beginPass(0);
        // The strip's first triangle runs (-1,-1), (-1,1), (1,-1).
        static const GLfloat quad[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
        EGL_State::enableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, quad);
        // Wound clockwise as seen, so the quad is drawn with culling off only.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        shader->endPass();
        shader->end();
    }

    /** Clears the colour, and the depth to 1. */
    static void clearTo(float r, float g, float b, float a)
    {
        EGL_State::clearColor(r, g, b, a);
        // glClear honours the depth writemask, and a pass without depth leaves it off, so it is
        // set through the cache first.
        EGL_State::depthMask(true);
        glClearDepthf(1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST(ShaderParamTest, NamesAndRange)
{
    EXPECT_STREQ("NONE", Shader::toString(Shader::NONE));
    EXPECT_STREQ("CAMERAP", Shader::toString(Shader::CAMERAP));
    EXPECT_STREQ("WORLDTM", Shader::toString(Shader::WORLDTM));
    EXPECT_STREQ("BONEWORLDTM", Shader::toString(Shader::BONEWORLDTM));
    EXPECT_STREQ("TIME", Shader::toString(Shader::TIME));
    EXPECT_STREQ("LIGHTP0", Shader::toString(Shader::LIGHTP0));
    EXPECT_STREQ("LIGHTP7", Shader::toString(Shader::LIGHTP7));
    EXPECT_STREQ("LIGHTC0", Shader::toString(Shader::LIGHTC0));
    EXPECT_STREQ("LIGHTC7", Shader::toString(Shader::LIGHTC7));
    // LIGHTC7 is the last name, 25, so 26 is one past the name table and -1 is below it; both trip
    // the range assertions.
    EXPECT_EQ(25, Shader::LIGHTC7);
    EXPECT_DEATH(Shader::toString(static_cast<Shader::ParamType>(26)),
                 RegexLiteral("(int)param < (int)(sizeof(PARAM_NAMES)/sizeof(PARAM_NAMES[0]))"));
    EXPECT_DEATH(Shader::toString(static_cast<Shader::ParamType>(-1)), RegexLiteral("(int)param >= 0"));
}

TEST_F(EGL_ShaderTest, TemplatesAreRegisteredInOrderWithTheirTechniques)
{
    struct Row
    {
        const char* name;
        int flags;
        GLenum src;
        GLenum dst;
    };
    const Row rows[] = {
        {"unlit-plain", 0x1000, GL_ONE, GL_ZERO},
        {"unlit-tex", 0x4000, GL_ONE, GL_ZERO},
        {"unlit-tex-alpha", 0xC000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"diff-plain", 0x3000, GL_ONE, GL_ZERO},
        {"diff-tex", 0x6000, GL_ONE, GL_ZERO},
        {"diff-tex-alpha", 0xB000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite", 0x1C000, GL_ONE, GL_ZERO},
        {"sprite-alpha", 0x1C000, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-straightalpha", 0x1C000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-plain", 0x19000, GL_ONE, GL_ZERO},
        {"sprite-alphaplain", 0x19000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"sprite-alpha-reversed", 0x1C000, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
        {"lines-debug", 0x9000, GL_ONE, GL_ZERO},
    };
    // The thirteen templates appear in the order of the rows below, and get(i) returns them by
    // that index.
    ASSERT_EQ(13, ctx.templates.size());
    for (int i = 0; i < 13; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        auto* t = static_cast<EGL_Shader_Default*>(ctx.templates.get(i));
        EXPECT_EQ(lang::String(rows[i].name), t->name());
        EXPECT_EQ(rows[i].flags, t->flags());
        EXPECT_EQ(rows[i].src, t->srcBlend());
        EXPECT_EQ(rows[i].dst, t->dstBlend());
        // The sort, priority, class, alpha factor, line width, scale-bias and empty texture slots
        // are the same defaults for every template.
        EXPECT_EQ(Shader::SORT_NONE, t->sort());
        EXPECT_EQ(0, t->priority());
        EXPECT_EQ(Shader::CLASSID_SHADER, t->classId());
        EXPECT_EQ(1.f, t->alphaFactor());
        EXPECT_EQ(1.f, t->lineWidth());
        EXPECT_EQ(float4(1, 0, 0, 0), t->scaleBias());
        EXPECT_EQ(nullptr, t->basemap());
        EXPECT_EQ(nullptr, t->basemap1());
    }
}

TEST_F(EGL_ShaderTest, InstancesAreClonesOfTheTemplateNamedByThePathsBaseName)
{
    // Directory and extension are stripped: the path names the template "sprite-alpha".
    Ptr<EGL_Shader_Default> s = create("shaders/sprite-alpha.fx");
    EXPECT_EQ(lang::String("sprite-alpha"), s->name());
    EXPECT_EQ(0x1C000, s->flags());
    // Index 7 is the eighth row of the registration table, "sprite-alpha".
    EXPECT_EQ(ctx.templates.get(7), ctx.templates.find("sprite-alpha"));
    // The instance shares its template's technique object rather than copying it.
    EXPECT_EQ(static_cast<EGL_Shader_Default*>(ctx.templates.get(7))->shared(), s->shared());

    // These include an empty name and a path ending in a slash; each must throw, and the message
    // quotes the name exactly as passed.
    const char* missing[] = {"nothing", "shaders/nothing.fx", "", "sprite-alpha/"};
    for (const char* name : missing)
    {
        try
        {
            ctx.templates.createShader(name);
            ADD_FAILURE() << "no exception for " << name;
        }
        catch (const gr::GraphicsException& e)
        {
            EXPECT_EQ("Shader template " + std::string(name) + " not found",
                      std::string(e.getMessage().format().c_str()));
        }
    }
    // A name too long to be a path names no template either.
    EXPECT_THROW(ctx.templates.createShader(lang::String(std::string(300, 'a').c_str())), gr::GraphicsException);
}

TEST_F(EGL_ShaderTest, ClonesShareTheTechniqueAndOwnTheirParameters)
{
    auto* tmpl = static_cast<EGL_Shader_Default*>(ctx.templates.find("sprite-alpha"));
    Ptr<EGL_Shader_Default> a = create("sprite-alpha");
    Ptr<EGL_Shader_Default> b(static_cast<EGL_Shader_Default*>(a->clone()));
    EXPECT_EQ(0x1C000, b->flags());
    // The shared technique is held by the template, a and b: three references.
    EXPECT_EQ(3, tmpl->shared()->references());

    // Blend and sort belong to the shared technique, so setting them on a shows on the template
    // and on b too.
    a->setBlend(GL_SRC_ALPHA, GL_ONE);
    a->setSort(Shader::SORT_BACKTOFRONT);
    for (EGL_Shader_Default* s : {tmpl, a.get(), b.get()})
    {
        EXPECT_EQ(static_cast<GLenum>(GL_SRC_ALPHA), s->srcBlend());
        EXPECT_EQ(static_cast<GLenum>(GL_ONE), s->dstBlend());
        EXPECT_EQ(Shader::SORT_BACKTOFRONT, s->sort());
    }

    // Alpha factor, diffuse colour and name are per instance: b and the template keep their
    // defaults.
    a->setFloat("ALPHA_FACTOR", 0.5f);
    a->setVector("DIFFUSEC", float4(1, 0, 0, 1));
    a->setName("mine");
    EXPECT_EQ(0.5f, a->alphaFactor());
    EXPECT_EQ(1.f, tmpl->alphaFactor());
    EXPECT_EQ(1.f, b->alphaFactor());
    EXPECT_EQ(float4(1, 1, 1, 1), b->diffuse());
    EXPECT_EQ(lang::String("sprite-alpha"), tmpl->name());

    // A clone copies the parameters it is made from, the name included.
    Ptr<EGL_Shader_Default> c(static_cast<EGL_Shader_Default*>(a->clone()));
    EXPECT_EQ(0.5f, c->alphaFactor());
    EXPECT_EQ(float4(1, 0, 0, 1), c->diffuse());
    EXPECT_EQ(lang::String("mine"), c->name());

    // The technique outlives the template as long as a clone holds it.
    ctx.templates.clear();
    EXPECT_EQ(3, c->shared()->references());
    EXPECT_EQ(static_cast<GLenum>(GL_SRC_ALPHA), c->srcBlend());
}

TEST_F(EGL_ShaderTest, CurrentColourFollowsAlphaFactorDiffuseAndPremultipliedBlending)
{
    struct Row
    {
        const char* name;
        int flags;
        GLenum src;
        GLenum dst;
        float4 diffuse;
        float4 expected;
        bool colourMaterial;
    };
    // The current colour is the diffuse colour with alpha scaled by the alpha factor. Under
    // premultiplied blending (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), red, green and blue are scaled too.
    // "sprite-alpha" gives (1,1,1,1) to (0.5,0.5,0.5,0.5), while "sprite-alphaplain" gives alpha
    // 0.5 times 0.5 = 0.25.
    const Row rows[] = {
        {"sprite-alpha", 0, 0, 0, float4(1, 1, 1, 1), float4(0.5f, 0.5f, 0.5f, 0.5f), false},
        {"sprite", 0, 0, 0, float4(1, 1, 1, 1), float4(1, 1, 1, 0.5f), false},
        {"sprite-straightalpha", 0, 0, 0, float4(1, 1, 1, 1), float4(1, 1, 1, 0.5f), false},
        {"sprite-plain", 0, 0, 0, float4(1, 0, 0, 1), float4(1, 0, 0, 0.5f), true},
        {"sprite-alphaplain", 0, 0, 0, float4(0, 1, 0, 0.5f), float4(0, 1, 0, 0.25f), true},
        // Material colour under premultiplied blending scales red, green and blue too.
        {nullptr, 0x19000, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, float4(1, 0.5f, 0, 1), float4(0.5f, 0.25f, 0, 0.5f),
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name ? row.name : "premultiplied material colour");
        Ptr<EGL_Shader_Default> s;
        if (row.name)
        {
            s = create(row.name);
        }
        else
        {
            // A shader built directly, with the same flags as "sprite-plain" but premultiplied
            // blending, covers the case no template has.
            s = new EGL_Shader_Default(&ctx, "custom", row.flags);
            s->setBlend(row.src, row.dst);
        }
        s->setFloat("ALPHA_FACTOR", 0.5f);
        s->setVector("DIFFUSEC", row.diffuse);
        // A pass with no drawing; GL_CURRENT_COLOR is read after end() to see the colour the pass
        // left.
        s->begin();
        s->beginPass(0);
        s->endPass();
        s->end();
        const float4 c = getFloat4(GL_CURRENT_COLOR);
        EXPECT_NEAR(row.expected.x, c.x, 1e-6f);
        EXPECT_NEAR(row.expected.y, c.y, 1e-6f);
        EXPECT_NEAR(row.expected.z, c.z, 1e-6f);
        EXPECT_NEAR(row.expected.w, c.w, 1e-6f);
        EXPECT_EQ(row.colourMaterial, on(GL_COLOR_MATERIAL));
    }
}

TEST_F(EGL_ShaderTest, EachTemplatesPassLeavesItsFixedFunctionState)
{
    // All templates in a row on one context, so the cache's transitions
    // between them are exercised as well.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < ctx.templates.size(); ++i)
        {
            // Clones are used so the templates themselves are left untouched across both rounds.
            Ptr<EGL_Shader_Default> s(static_cast<EGL_Shader_Default*>(ctx.templates.get(i)->clone()));
            SCOPED_TRACE(s->name().c_str());
            const int flags = s->flags();
            s->begin();
            s->beginPass(0);
            // Only GL_ONE with GL_ZERO counts as no blending; every other pair must switch
            // GL_BLEND on with exactly those factors.
            const bool blending = !(s->srcBlend() == GL_ONE && s->dstBlend() == GL_ZERO);
            EXPECT_EQ(blending, on(GL_BLEND));
            if (blending)
            {
                EXPECT_EQ(static_cast<GLint>(s->srcBlend()), getInt(GL_BLEND_SRC));
                EXPECT_EQ(static_cast<GLint>(s->dstBlend()), getInt(GL_BLEND_DST));
            }
            EXPECT_EQ(0 == (flags & EGL_Shader_Default::SHADER_NOCULL), on(GL_CULL_FACE));
            const bool depth = 0 == (flags & EGL_Shader_Default::SHADER_NODEPTH);
            EXPECT_EQ(depth, on(GL_DEPTH_TEST));
            // The depth writemask follows the depth test: both are on unless SHADER_NODEPTH is
            // set.
            EXPECT_EQ(depth ? GL_TRUE : GL_FALSE, getInt(GL_DEPTH_WRITEMASK));
            if (depth)
            {
                EXPECT_EQ(GL_LESS, getInt(GL_DEPTH_FUNC));
            }
            EXPECT_EQ(0 != (flags & EGL_Shader_Default::SHADER_LIGHTING), on(GL_LIGHTING));
            EXPECT_EQ(0 != (flags & EGL_Shader_Default::SHADER_MATERIALCOLOR), on(GL_COLOR_MATERIAL));
            // Normalisation and a line width of 1 hold for every template, lit or not.
            EXPECT_TRUE(on(GL_NORMALIZE));
            EXPECT_EQ(1.f, getFloat4(GL_LINE_WIDTH).x);

            // No texture given: both units unbound and off, unit 1 active.
            EXPECT_EQ(GL_TEXTURE1, getInt(GL_ACTIVE_TEXTURE));
            EXPECT_FALSE(on(GL_TEXTURE_2D));
            EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
            glActiveTexture(GL_TEXTURE0);
            EXPECT_FALSE(on(GL_TEXTURE_2D));
            EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D));
            glActiveTexture(GL_TEXTURE1);

            // Checked inside the pass, before endPass and end() can change anything.
            EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
            s->endPass();
            s->end();
        }
    }
}

TEST_F(EGL_ShaderTest, PixelsShowColourAndBlending)
{
    struct Row
    {
        const char* name;
        uint32_t expected;
    };
    // Over a blue background, alpha factor 0.5, white colour.
    const Row rows[] = {
        {"sprite", 0x80FFFFFF},                // no blending: the colour as it is
        {"sprite-alpha", 0xFF8080FF},          // premultiplied (0.5, 0.5, 0.5, 0.5) over blue
        {"sprite-straightalpha", 0xBF8080FF},  // (1, 1, 1) at half strength over blue
        {"sprite-alpha-reversed", 0xBF8080FF}, // source and destination both at one half
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        clearTo(0, 0, 1, 1);
        Ptr<EGL_Shader_Default> s = create(row.name);
        s->setFloat("ALPHA_FACTOR", 0.5f);
        drawQuad(s);
        const uint32_t p = egl().readPixel(10, 10);
        // Each channel is compared within 1, since a half can land as 0x7F or 0x80.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((row.expected >> shift) & 0xFF), static_cast<int>((p >> shift) & 0xFF), 1)
                << std::hex << p;
    }

    // With culling on ("unlit-plain"), the clockwise quad is not drawn.
    clearTo(0, 0, 1, 1);
    drawQuad(create("unlit-plain"));
    // The background blue is left untouched.
    EXPECT_EQ(0xFF0000FFu, egl().readPixel(10, 10));
}

TEST_F(EGL_ShaderTest, DepthTemplatesTestAndWriteDepth)
{
    clearTo(0, 0, 0, 1);

    // "sprite-plain" ignores depth: the quad at z = 0 is drawn, no depth written.
    Ptr<EGL_Shader_Default> plain = create("sprite-plain");
    plain->setVector("DIFFUSEC", float4(1, 0, 0, 1));
    // "sprite-plain" writes no depth, so the buffer still holds the 1 from the clear.
    drawQuad(plain);
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(5, 5));

    // "unlit-plain" tests and writes depth (and culls, so the quad is wound
    // counter-clockwise): a first draw at z = 0 passes, an equal second fails GL_LESS.
    Ptr<EGL_Shader_Default> unlit = create("unlit-plain");
    static const GLfloat ccw[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    unlit->setVector("DIFFUSEC", float4(0, 1, 0, 1));
    // The first draw passes GL_LESS, since z = 0 is below the cleared depth of 1, and it writes 0.
    unlit->begin();
    unlit->beginPass(0);
    EGL_State::enableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ccw);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    unlit->endPass();
    unlit->end();
    EXPECT_EQ(0xFF00FF00u, egl().readPixel(5, 5));
    unlit->setVector("DIFFUSEC", float4(0, 0, 1, 1));
    unlit->begin();
    unlit->beginPass(0);
    // This reuses the vertex pointer set for the first draw; the client array is still enabled.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    unlit->endPass();
    unlit->end();
    // The second draw at the same depth fails GL_LESS, so green stays.
    EXPECT_EQ(0xFF00FF00u, egl().readPixel(5, 5));
}

TEST_F(EGL_ShaderTest, LightingTakesTheLightInViewSpace)
{
    Ptr<EGL_Shader_Default> s = create("diff-plain");
    ctx.view = translation(1, 2, 3);
    // Any LIGHTPn or LIGHTCn lands on the one light the shader keeps, as lightPosition() reading
    // back the value shows.
    s->setVector(Shader::LIGHTP3, float4(0, 0, 0, 1));
    s->setVector(Shader::LIGHTC5, float4(0.25f, 0.5f, 0.75f, 1));
    s->setVector("AMBIENTC", float4(0.1f, 0.2f, 0.3f, 1));
    s->setVector("SPECULARC", float4(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(float4(0, 0, 0, 1), s->lightPosition());
    ctx.log.clear();
    s->begin();
    s->beginPass(0);

    EXPECT_TRUE(on(GL_LIGHTING));
    EXPECT_TRUE(on(GL_LIGHT0));
    GLfloat v[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, v);
    // The light at the origin is transformed by the view alone, which is loaded before the
    // model-view according to the log, so it comes out at (1, 2, 3, 1).
    EXPECT_EQ(float4(1, 2, 3, 1), float4(v[0], v[1], v[2], v[3]));
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    EXPECT_EQ(float4(0.25f, 0.5f, 0.75f, 1), float4(v[0], v[1], v[2], v[3]));
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
    EXPECT_EQ(float4(0.1f, 0.2f, 0.3f, 1), float4(v[0], v[1], v[2], v[3]));
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
    // SPECULARC goes to the material; the light's own specular stays zero.
    EXPECT_EQ(float4(0, 0, 0, 0), float4(v[0], v[1], v[2], v[3]));
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    EXPECT_EQ(float4(0.4f, 0.5f, 0.6f, 1), float4(v[0], v[1], v[2], v[3]));
    const std::vector<std::string> expected = {"flush", "applyView", "applyModelView"};
    EXPECT_EQ(expected, ctx.log);
    s->endPass();
    s->end();

    // The next unlit pass switches lighting off again.
    Ptr<EGL_Shader_Default> u = create("unlit-plain");
    u->begin();
    u->beginPass(0);
    EXPECT_FALSE(on(GL_LIGHTING));
    u->end();
}

TEST_F(EGL_ShaderTest, MatricesGoToTheContextOnlyInsideBeginAndEnd)
{
    Ptr<EGL_Shader_Default> s = create("unlit-plain");
    // Outside begin() and end(), setMatrix trips the inBegin assertion.
    EXPECT_DEATH(s->setMatrix(Shader::WORLDTM, translation(1, 0, 0)), RegexLiteral("m_shared->inBegin"));

    ctx.log.clear();
    EXPECT_EQ(1, s->begin());
    s->setMatrix(Shader::WORLDTM, translation(1, 0, 0));
    s->setMatrix(Shader::VIEWTM, translation(0, 2, 0));
    s->setMatrix(Shader::PROJTM, translation(0, 0, 3));
    // Neither TOTALTM nor a matrix set by name reaches the context: the log has one "world", and
    // it holds translation(1, 0, 0).
    s->setMatrix(Shader::TOTALTM, translation(9, 9, 9));
    s->setMatrix("WORLDTM", translation(9, 9, 9));
    s->setVector("SCALEBIAS", float4(2, 0.5f, 0, 0));
    s->beginPass(0);
    s->endPass();
    s->end();
    // Each matrix is logged once, in the order it was set, followed by the model-view being
    // applied in the pass.
    const std::vector<std::string> expected = {"flush", "world", "view", "projection", "applyModelView"};
    EXPECT_EQ(expected, ctx.log);
    EXPECT_EQ(translation(1, 0, 0), ctx.world);
    EXPECT_EQ(translation(0, 2, 0), ctx.view);
    EXPECT_EQ(translation(0, 0, 3), ctx.projection);
    EXPECT_EQ(float4(2, 0.5f, 0, 0), ctx.lastScaleBias);

    // The bracket closed: matrices may no longer be set.
    EXPECT_DEATH(s->setMatrix(Shader::VIEWTM, translation(1, 0, 0)), RegexLiteral("m_shared->inBegin"));
}

TEST_F(EGL_ShaderTest, CameraPointReachesTheContextOnlyWhenTheShaderSorts)
{
    Ptr<EGL_Shader_Default> s = create("sprite");
    s->setVector(Shader::CAMERAP, float4(1, 2, 3, 1));
    EXPECT_TRUE(ctx.log.empty());
    s->setSort(Shader::SORT_BACKTOFRONT);
    s->setVector(Shader::CAMERAP, float4(1, 2, 3, 1));
    // Once a sort order is set, the camera point is passed on, in exactly one call.
    ASSERT_EQ(1u, ctx.log.size());
    EXPECT_EQ(float4(1, 2, 3, 1), ctx.eye);
}

TEST_F(EGL_ShaderTest, UnknownParametersChangeNothing)
{
    Ptr<EGL_Shader_Default> s = create("diff-tex");
    auto snapshot = [&s]() {
        // Line width and alpha factor share the last vector, so a change to either shows in the
        // comparison.
        return std::vector<float4>{s->lightPosition(), s->lightDiffuse(), s->ambient(), s->diffuse(), s->specular(),
                                   s->scaleBias(), float4(s->lineWidth(), s->alphaFactor(), 0, 0)};
    };
    const std::vector<float4> before = snapshot();
    s->setFloat("UNKNOWN", 1.f);
    s->setFloat(Shader::TIME, 7.f);
    s->setVector("UNKNOWN", float4(5, 5, 5, 5));
    s->setVector(Shader::TIME, float4(5, 5, 5, 5));
    s->setVector(Shader::NONE, float4(5, 5, 5, 5));
    s->setTechnique("anything");
    // Technique names and bone matrices are ignored; nothing is logged to the context.
    s->setMatrixArray(Shader::BONEWORLDTM, nullptr, 0);
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(nullptr, s->basemap());
    EXPECT_EQ(nullptr, s->basemap1());
    EXPECT_TRUE(ctx.log.empty());

    // The base shader's answers.
    EXPECT_TRUE(s->hasTechnique("anything"));
    EXPECT_TRUE(s->enabled());
    EXPECT_EQ(nullptr, s->getTexture("BASEMAP"));
    EXPECT_EQ(float4x4(0.f), s->getMatrix("WORLDTM"));
    EXPECT_EQ(float4(0, 0, 0, 0), s->getVector("DIFFUSEC"));
    EXPECT_EQ(0.f, s->getFloat("ALPHA_FACTOR"));
}

TEST_F(EGL_ShaderTest, LineWidthMustBePositiveAndFinite)
{
    Ptr<EGL_Shader_Default> s = create("lines-debug");
    s->setFloat("LINE_WIDTH", 3.f);
    // Zero, negative, NaN and infinite widths are each ignored, so the last accepted width, 3,
    // stays and reaches GL_LINE_WIDTH.
    const float refused[] = {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float w : refused)
        s->setFloat("LINE_WIDTH", w);
    EXPECT_EQ(3.f, s->lineWidth());
    s->begin();
    s->beginPass(0);
    EXPECT_EQ(3.f, getFloat4(GL_LINE_WIDTH).x);
    s->end();
}

TEST_F(EGL_ShaderTest, LightingNeedsFiniteValues)
{
    // The pass makes OpenGL calls before the light's checks: the child
    // process makes its own OpenGL context.
    const std::string style = ::testing::GTEST_FLAG(death_test_style);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Unlit templates do not care.
    Ptr<EGL_Shader_Default> unlit = create("unlit-plain");
    // Without lighting, NaN in the ambient colour or light position passes the pass unchecked.
    unlit->setVector("AMBIENTC", float4(nan, 0, 0, 1));
    unlit->setVector(Shader::LIGHTP0, float4(nan, 0, 0, 1));
    unlit->begin();
    unlit->beginPass(0);
    unlit->end();

    struct Row
    {
        const char* param;
        Shader::ParamType type;
        const char* assertion;
    };
    // Each row puts NaN into one lit value. LIGHTP2 and LIGHTC2 land in light 0's fields, as the
    // assertion texts show.
    const Row rows[] = {
        {"AMBIENTC", Shader::NONE, "m_ambient.finite() || 0 == (m_shared->flags & SHADER_LIGHTING)"},
        {"SPECULARC", Shader::NONE, "m_specular.finite() || 0 == (m_shared->flags & SHADER_LIGHTING)"},
        {nullptr, Shader::LIGHTP2, "m_lightPos0.finite()"},
        {nullptr, Shader::LIGHTC2, "m_lightDiffuse0.finite()"},
    };
    for (const Row& row : rows)
    {
        Ptr<EGL_Shader_Default> lit = create("diff-plain");
        if (row.param)
            lit->setVector(row.param, float4(0, nan, 0, 1));
        else
            lit->setVector(row.type, float4(0, nan, 0, 1));
        lit->begin();
        // The finiteness assertion fires in beginPass, not in the setter.
        EXPECT_DEATH(lit->beginPass(0), RegexLiteral(row.assertion));
        lit->end();
    }
    ::testing::GTEST_FLAG(death_test_style) = style;
}

} // namespace
