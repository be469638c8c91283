// The state cache against a real OpenGL ES 1.1 context. To show that a call
// was skipped, a test changes OpenGL behind the cache's back and checks that
// the cached operation left that change in place.
#include <gr/ogles/EGL_State.h>

#include <support/EglTestContext.h>

#include <gtest/gtest.h>

#include <cstring>

using gr::EGL_State;

namespace
{

class EGL_StateTest : public test::EglTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the context exists. sm_current is static, so it is then
        // overwritten from sm_defaults; otherwise one test's cached values would carry into the
        // next, and the cache would skip calls the new context still needs.
        test::EglTest::SetUp();
        // Every test has a new OpenGL context, which is in the default state.
        EGL_State::sm_current = EGL_State::sm_defaults;
    }

    static GLint getInt(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    // Asks OpenGL itself rather than EGL_State::isEnabled, so a call the cache skipped shows up as
    // a mismatch between the two.
    static bool glEnabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }
};

// Checks the record SetUp copies into sm_current before each test: which capabilities have keys,
// which start on, and the starting values that every cached setter compares against.
TEST_F(EGL_StateTest, DefaultsMatchTheTable)
{
    const EGL_State& d = EGL_State::sm_defaults;
    EXPECT_EQ(34 + 8, d.m_caps.size());
    EXPECT_TRUE(d.m_caps[GL_MULTISAMPLE]);
    const unsigned int someOff[] = {0x8074, 0x8B9C, 0x3000, 0x3005, 0x4000, 0x8861, 0x80AB,
                                    0x0DE1, 0x0DE8, 0x0C11, 0x0BD0, 0x0BF2, 0x0B44};
    for (unsigned int cap : someOff)
    {
        EXPECT_TRUE(d.m_caps.containsKey(cap)) << std::hex << cap;
        EXPECT_FALSE(d.m_caps[cap]) << std::hex << cap;
    }
    // A capability missing from the table has no false entry; enabling or disabling it is a fatal
    // assertion, as the Failures test shows.
    EXPECT_FALSE(d.m_caps.containsKey(0x4001)); // GL_LIGHT1
    // A viewport or scissor call is sent only when its box differs from the cached one, so this
    // starting box makes a first call with ordinary coordinates reach OpenGL.
    EXPECT_EQ(gr::Rect(-10000, -10000, 10000, 10000), d.m_viewport);
    EXPECT_EQ(gr::Rect(-10000, -10000, 10000, 10000), d.m_scissor);
    EXPECT_EQ(static_cast<GLenum>(GL_TEXTURE0), d.m_activeTexture);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), d.m_blendFunc[0]);
    EXPECT_EQ(static_cast<GLenum>(GL_ZERO), d.m_blendFunc[1]);
    // Zero is no comparison function, so any valid first depthFunc differs from the cache and is
    // sent.
    EXPECT_EQ(0u, d.m_depthFunc);
    EXPECT_EQ(static_cast<GLenum>(GL_CCW), d.m_frontFace);
    EXPECT_EQ(1.f, d.m_lineWidth);
    EXPECT_TRUE(d.m_depthMask);
    // Every cached matrix slot starts as identity, including the texture matrix slots kept per
    // unit.
    for (const math::float4x4& m : d.m_matrices)
        EXPECT_EQ(EGL_State::IDENTITY, m);
}

// This is the pattern used throughout. Set a value through the cache, undo it directly in OpenGL,
// and repeat the same cached call; OpenGL still shows the undo. Then change the cached value to
// force a real call.
TEST_F(EGL_StateTest, EnableReachesOpenGLOnlyOnAChange)
{
    EGL_State::enable(GL_BLEND);
    EXPECT_TRUE(glEnabled(GL_BLEND));
    glDisable(GL_BLEND); // behind the cache's back
    EGL_State::enable(GL_BLEND);
    EXPECT_FALSE(glEnabled(GL_BLEND)) << "a second enable made a call";
    // The disable is sent, since the cache holds enabled. The enable after it differs again and is
    // sent, which brings OpenGL back in step.
    EGL_State::disable(GL_BLEND);
    EGL_State::enable(GL_BLEND);
    EXPECT_TRUE(glEnabled(GL_BLEND));
    EXPECT_TRUE(EGL_State::isEnabled(GL_BLEND));
}

TEST_F(EGL_StateTest, DitheringStaysAsOpenGLHasIt)
{
    // The defaults record dithering as off while the context starts with it on, so the cache and
    // OpenGL disagree until a sent call brings them together.
    ASSERT_TRUE(glEnabled(GL_DITHER)); // OpenGL starts with dithering on
    // Skipped: the cache already holds dithering as off, so OpenGL keeps it on.
    EGL_State::disable(GL_DITHER);
    EXPECT_TRUE(glEnabled(GL_DITHER));
    // The enable differs from the cache and is sent, which changes nothing in OpenGL. The disable
    // after it is then sent as well and turns dithering off.
    EGL_State::enable(GL_DITHER);
    EGL_State::disable(GL_DITHER);
    EXPECT_FALSE(glEnabled(GL_DITHER));
}

TEST_F(EGL_StateTest, Texture2DIsSwitchedPerUnit)
{
    // activeTexture is sent at once, as the query right after it shows.
    EGL_State::activeTexture(GL_TEXTURE1);
    EXPECT_EQ(GL_TEXTURE1, getInt(GL_ACTIVE_TEXTURE));
    EGL_State::enable(GL_TEXTURE_2D);
    // The texture-2D capability is cached under a separate key for each active unit; only unit 1's
    // key has turned on.
    EXPECT_TRUE(EGL_State::sm_current.m_caps[0x0DE2]);
    EXPECT_FALSE(EGL_State::sm_current.m_caps[0x0DE1]);
    EXPECT_TRUE(glEnabled(GL_TEXTURE_2D));

    EGL_State::activeTexture(GL_TEXTURE0);
    EXPECT_FALSE(glEnabled(GL_TEXTURE_2D));
    EGL_State::enable(GL_TEXTURE_2D); // unit 0 has its own flag: a call is made
    EXPECT_TRUE(glEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(EGL_State::sm_current.m_caps[0x0DE1]);

    // Textures are bound per unit as well.
    GLuint names[2];
    glGenTextures(2, names);
    // bindTexture records the name in m_boundTextures at the index of the active unit, so unit 0
    // holds names[0] and unit 1 holds names[1].
    EGL_State::bindTexture(GL_TEXTURE_2D, names[0]);
    EGL_State::activeTexture(GL_TEXTURE1);
    EGL_State::bindTexture(GL_TEXTURE_2D, names[1]);
    EXPECT_EQ(names[0], EGL_State::sm_current.m_boundTextures[0]);
    EXPECT_EQ(names[1], EGL_State::sm_current.m_boundTextures[1]);
    EXPECT_EQ(static_cast<GLint>(names[1]), getInt(GL_TEXTURE_BINDING_2D));
    // Unbinding directly leaves the cache holding names[1] for unit 1, so the cached bind that
    // follows is skipped.
    glBindTexture(GL_TEXTURE_2D, 0);
    EGL_State::bindTexture(GL_TEXTURE_2D, names[1]);
    EXPECT_EQ(0, getInt(GL_TEXTURE_BINDING_2D)) << "rebinding the cached name made a call";
    glDeleteTextures(2, names);
}

TEST_F(EGL_StateTest, ViewportAndScissorAreSentOnlyWhenTheBoxChanges)
{
    GLint box[4];
    // The viewport is cached as a Rect of corners, here (0, 0) to (320, 480).
    EGL_State::viewport(0, 0, 320, 480);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(320, box[2]);
    EXPECT_EQ(gr::Rect(0, 0, 320, 480), EGL_State::sm_current.m_viewport);
    glViewport(1, 2, 3, 4);
    EGL_State::viewport(0, 0, 320, 480);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(3, box[2]) << "an unchanged viewport made a call";
    // A height of 481 makes the box differ by one, which is enough for the call to be sent.
    EGL_State::viewport(0, 0, 320, 481);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(481, box[3]);

    // The scissor is cached as corners too: x 5 + width 7 = 12 and y 6 + height 8 = 14 give
    // Rect(5, 6, 12, 14). OpenGL reports x, y, width and height.
    EGL_State::scissor(5, 6, 7, 8);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(5, box[0]);
    EXPECT_EQ(8, box[3]);
    EXPECT_EQ(gr::Rect(5, 6, 12, 14), EGL_State::sm_current.m_scissor);
    glScissor(0, 0, 1, 1);
    EGL_State::scissor(5, 6, 7, 8);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(0, box[0]);
}

// The cache only sets state here; glClear is called directly. readPixel returns 0xAARRGGBB, so
// 0xFFFF0000 is opaque red and 0xFF0000FF is opaque blue.
TEST_F(EGL_StateTest, ScissoredClearDrawsThroughTheCachedState)
{
    EGL_State::viewport(0, 0, 64, 64);
    EGL_State::clearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    EGL_State::enable(GL_SCISSOR_TEST);
    EGL_State::scissor(8, 8, 16, 16);
    EGL_State::clearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // (10, 10) lies inside the scissor box from (8, 8) to (24, 24). (30, 30) lies outside it and
    // keeps the earlier blue.
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(10, 10));
    EXPECT_EQ(0xFF0000FFu, egl().readPixel(30, 30));
    EGL_State::disable(GL_SCISSOR_TEST);
    // With the scissor test off, the red clear covers the whole surface, so (30, 30) turns red.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(30, 30));
}

// Each setter compares its arguments with sm_current and calls OpenGL only when they differ.
TEST_F(EGL_StateTest, SimpleValuesAreSentOnlyWhenTheyChange)
{
    EGL_State::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GL_SRC_ALPHA, getInt(GL_BLEND_SRC));
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, getInt(GL_BLEND_DST));
    glBlendFunc(GL_ONE, GL_ONE);
    EGL_State::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GL_ONE, getInt(GL_BLEND_SRC));
    // blendFunc compares the pair, so a change to the destination factor alone sends both factors.
    // The source read back is then the cached SRC_ALPHA again, not the ONE set directly.
    EGL_State::blendFunc(GL_SRC_ALPHA, GL_ONE); // one factor differs
    EXPECT_EQ(GL_SRC_ALPHA, getInt(GL_BLEND_SRC));

    // The cache starts with no depth function, so the first one is sent
    // even when OpenGL already has it.
    glDepthFunc(GL_ALWAYS);
    EGL_State::depthFunc(GL_LESS);
    EXPECT_EQ(GL_LESS, getInt(GL_DEPTH_FUNC));
    glDepthFunc(GL_ALWAYS);
    EGL_State::depthFunc(GL_LESS);
    EXPECT_EQ(GL_ALWAYS, getInt(GL_DEPTH_FUNC));

    EGL_State::depthMask(true); // cached true: nothing
    EGL_State::depthMask(false);
    EXPECT_EQ(GL_FALSE, getInt(GL_DEPTH_WRITEMASK));
    glDepthMask(GL_TRUE);
    EGL_State::depthMask(false);
    EXPECT_EQ(GL_TRUE, getInt(GL_DEPTH_WRITEMASK));

    EGL_State::frontFace(GL_CW);
    EXPECT_EQ(GL_CW, getInt(GL_FRONT_FACE));
    glFrontFace(GL_CCW);
    EGL_State::frontFace(GL_CW);
    EXPECT_EQ(GL_CCW, getInt(GL_FRONT_FACE));

    GLfloat f[4];
    EGL_State::lineWidth(2.f);
    glGetFloatv(GL_LINE_WIDTH, f);
    EXPECT_EQ(2.f, f[0]);
    glLineWidth(1.f);
    EGL_State::lineWidth(2.f);
    glGetFloatv(GL_LINE_WIDTH, f);
    EXPECT_EQ(1.f, f[0]);

    EGL_State::clearColor(0.f, 0.f, 0.f, 0.f); // the cached value: nothing
    EGL_State::clearColor(0.f, 0.f, 0.f, 1.f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    EXPECT_EQ(1.f, f[3]);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    // Skipped, because the cache still holds (0, 0, 0, 1), so OpenGL keeps the alpha of 0.5 that
    // was set directly.
    EGL_State::clearColor(0.f, 0.f, 0.f, 1.f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    EXPECT_EQ(0.5f, f[3]);

    // activeTexture is skipped in the same way: the cache holds unit 2 after this call, so the
    // repeat below leaves OpenGL on unit 0.
    EGL_State::activeTexture(GL_TEXTURE2);
    glActiveTexture(GL_TEXTURE0);
    EGL_State::activeTexture(GL_TEXTURE2);
    EXPECT_EQ(GL_TEXTURE0, getInt(GL_ACTIVE_TEXTURE));
}

// Row-major, as the cache receives matrices; for the identity both orders give the same array.
const GLfloat IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Written one row per line. The matrix is not symmetric, so a load without the transpose would
// read back differently.
const GLfloat PROJECTION[16] = {2, 0, 0, -1, //
                                0, 3, 0, 1,  //
                                0, 0, 4, 5,  //
                                0, 0, -1, 0};

// OpenGL returns matrices column-major, with the element at row r, column c at index c * 4 + r.
// The check requires that element to equal rowMajor[r * 4 + c], so the loaded matrix must read as
// rows. For PROJECTION, the -1 at row 0, column 3 must appear at got[12].
void expectTransposed(const GLfloat* rowMajor, GLenum query)
{
    GLfloat got[16];
    glGetFloatv(query, got);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rowMajor[r * 4 + c], got[c * 4 + r]) << r << "," << c;
}

TEST_F(EGL_StateTest, MatricesLoadTransposedWithTheModeSwitchedLazily)
{
    EGL_State::setMatrixMode(GL_PROJECTION);
    EXPECT_EQ(GL_MODELVIEW, getInt(GL_MATRIX_MODE)) << "setMatrixMode alone makes no call";
    // The first load needs projection mode, so loadMatrixf sends the pending mode and then the
    // matrix, transposed for OpenGL.
    EGL_State::loadMatrixf(PROJECTION);
    EXPECT_EQ(GL_PROJECTION, getInt(GL_MATRIX_MODE));
    expectTransposed(PROJECTION, GL_PROJECTION_MATRIX);
    // The cache keeps the matrix as given, row-major: its slot holds the same 64 bytes, which is
    // 16 floats.
    EXPECT_EQ(0, std::memcmp(&EGL_State::sm_current.m_matrices[EGL_State::MATRIX_PROJECTION], PROJECTION, 64));

    glLoadIdentity(); // behind the cache's back
    // The matrix is the same as the cached one, so no load is sent and OpenGL keeps the identity
    // loaded directly.
    EGL_State::loadMatrixf(PROJECTION);
    expectTransposed(IDENTITY, GL_PROJECTION_MATRIX);

    // The model-view matrix is identity in the cache: loading the identity
    // needs neither a load nor a mode switch.
    EGL_State::setMatrixMode(GL_MODELVIEW);
    EGL_State::loadMatrixf(IDENTITY);
    EXPECT_EQ(GL_PROJECTION, getInt(GL_MATRIX_MODE));

    // Texture matrices are kept per active unit.
    EGL_State::activeTexture(GL_TEXTURE1);
    // The texture matrix slot is MATRIX_TEXTURE0 plus the active unit, here 1; unit 0's slot stays
    // identity.
    EGL_State::setMatrixMode(GL_TEXTURE);
    EGL_State::loadMatrixf(PROJECTION);
    // The switch to texture mode is sent because a real load was needed.
    EXPECT_EQ(GL_TEXTURE, getInt(GL_MATRIX_MODE));
    expectTransposed(PROJECTION, GL_TEXTURE_MATRIX);
    EXPECT_EQ(0, std::memcmp(&EGL_State::sm_current.m_matrices[EGL_State::MATRIX_TEXTURE0 + 1], PROJECTION, 64));
    EXPECT_EQ(EGL_State::IDENTITY, EGL_State::sm_current.m_matrices[EGL_State::MATRIX_TEXTURE0]);
}

TEST_F(EGL_StateTest, ResetAfterOutsideDrawingForgetsEverything)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    EGL_State::bindTexture(GL_TEXTURE_2D, name);
    EGL_State::enable(GL_BLEND);
    EGL_State::setMatrixMode(GL_PROJECTION);
    EGL_State::loadMatrixf(PROJECTION);

    // Outside drawing, which puts back what it changed except the matrices.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    // The checks below show the result. OpenGL is in model-view mode with an identity projection,
    // and the cache holds the default binding, blend flag and requested mode.
    EGL_State::resetToDefaults();

    EXPECT_EQ(GL_MODELVIEW, getInt(GL_MATRIX_MODE));
    expectTransposed(IDENTITY, GL_PROJECTION_MATRIX);
    EXPECT_EQ(0u, EGL_State::sm_current.m_boundTextures[0]);
    EXPECT_FALSE(EGL_State::isEnabled(GL_BLEND));
    EXPECT_EQ(static_cast<GLenum>(GL_MODELVIEW), EGL_State::sm_current.m_requestedMatrixMode);

    // Binding the same texture again reaches OpenGL.
    EGL_State::bindTexture(GL_TEXTURE_2D, name);
    // Sent, because after the reset the cache holds 0 for unit 0 rather than name.
    EXPECT_EQ(static_cast<GLint>(name), getInt(GL_TEXTURE_BINDING_2D));
    EGL_State::enable(GL_BLEND);
    EXPECT_TRUE(glEnabled(GL_BLEND));
    // The defaults record itself is untouched.
    EXPECT_EQ(0u, EGL_State::sm_defaults.m_boundTextures[0]);
    EXPECT_FALSE(EGL_State::sm_defaults.m_caps[GL_BLEND]);
    glDeleteTextures(1, &name);
}

TEST_F(EGL_StateTest, ClientArraysAndBuffers)
{
    EGL_State::enableClientState(GL_VERTEX_ARRAY);
    EXPECT_TRUE(glEnabled(GL_VERTEX_ARRAY));
    glDisableClientState(GL_VERTEX_ARRAY);
    EGL_State::enableClientState(GL_VERTEX_ARRAY);
    EXPECT_FALSE(glEnabled(GL_VERTEX_ARRAY));
    EGL_State::disableClientState(GL_COLOR_ARRAY); // cached off: nothing
    EGL_State::enableClientState(0);               // not an array: nothing
    // GL_BLEND is not a client array, so this also makes no call. Unlike enable with an unknown
    // capability, it does not stop the program.
    EGL_State::disableClientState(GL_BLEND);

    // clientActiveTexture is sent at once. It selects which unit's entry in m_texCoordArray the
    // client-state calls use.
    EGL_State::clientActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(GL_TEXTURE1, getInt(GL_CLIENT_ACTIVE_TEXTURE));
    EGL_State::enableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_TRUE(EGL_State::sm_current.m_texCoordArray[1]);
    EXPECT_FALSE(EGL_State::sm_current.m_texCoordArray[0]);
    EXPECT_TRUE(glEnabled(GL_TEXTURE_COORD_ARRAY));
    EGL_State::clientActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glEnabled(GL_TEXTURE_COORD_ARRAY));
    EGL_State::disableClientState(GL_TEXTURE_COORD_ARRAY); // unit 0 is off already
    EGL_State::clientActiveTexture(GL_TEXTURE1);
    // Unit 1's cached flag is on, so this disable is sent.
    EGL_State::disableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_FALSE(glEnabled(GL_TEXTURE_COORD_ARRAY));

    GLuint buffers[2];
    glGenBuffers(2, buffers);
    // Buffer bindings are cached per target, so binding the element buffer leaves the array-buffer
    // entry as it was.
    EGL_State::bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    EGL_State::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    EXPECT_EQ(static_cast<GLint>(buffers[0]), getInt(GL_ARRAY_BUFFER_BINDING));
    EXPECT_EQ(static_cast<GLint>(buffers[1]), getInt(GL_ELEMENT_ARRAY_BUFFER_BINDING));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The cache still holds buffers[0] for the array target, so this bind is skipped and OpenGL
    // keeps 0.
    EGL_State::bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    EXPECT_EQ(0, getInt(GL_ARRAY_BUFFER_BINDING));
    glDeleteBuffers(2, buffers);
}

TEST_F(EGL_StateTest, Failures)
{
    // The threadsafe style reruns this test in a newly started child process for each death
    // statement. The style goes back to fast at the end so later tests are unaffected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Enabling or disabling a capability that has no key in the table fails the containsKey
    // assertion rather than adding a key.
    EXPECT_DEATH(EGL_State::enable(GL_LIGHT1), "sm_current.m_caps.containsKey\\( capModified \\)");
    EXPECT_DEATH(EGL_State::disable(0x0DE9), "sm_current.m_caps.containsKey\\( capModified \\)");
    // After release the table no longer holds GL_BLEND, so even a known capability fails the same
    // assertion.
    EXPECT_DEATH(
        {
            EGL_State::release();
            EGL_State::disable(GL_BLEND);
        },
        "sm_current.m_caps.containsKey\\( capModified \\)");
    // GL_BLEND is not a winding, so OpenGL sets an error and the error check after the call fails
    // with frontFace in its message.
    EXPECT_DEATH(EGL_State::frontFace(GL_BLEND), "glGetError\\(\\) == GL_NO_ERROR.*frontFace");
    // Unit 8 is past the units the cache holds, so the unit assertion fails.
    EXPECT_DEATH(EGL_State::activeTexture(GL_TEXTURE0 + 8), "unit < GL_TEXTURE0 \\+ TEXTURE_UNITS");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace
