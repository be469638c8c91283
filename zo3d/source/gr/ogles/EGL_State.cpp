/*
 * Implements EGL_State, a cache of OpenGL ES 1.1 state. Each static setter compares its arguments
 * with sm_current and calls OpenGL only when they differ, followed by ZO_GL_CHECK. sm_current has
 * to match the real OpenGL state, so cached state may change only through these methods.
 * sm_defaults holds the constructor's values, and resetToDefaults copies them back. Texture
 * enables, bound textures and texture matrices are keyed by the active unit at the time of the
 * call, and texture-coordinate arrays by the client-active unit, so the unit must be selected
 * first.
 */
#include <gr/ogles/EGL_State.h>

#include <gr/ogles/GLCheck.h>
#include <lang/assert.h>

#include <cstring>
#include <type_traits>

namespace gr
{

// loadMatrixf compares and copies the caller's array directly against a float4x4. That works only
// if the matrix is exactly 16 floats stored row by row.
static_assert(sizeof(math::float4x4) == 16 * sizeof(GLfloat) && std::is_standard_layout<math::float4x4>::value,
              "a matrix is 16 floats, row by row");

const math::float4x4 EGL_State::IDENTITY(1.f);
EGL_State EGL_State::sm_current;
EGL_State EGL_State::sm_defaults;

namespace
{

// The capabilities the cache may switch; all start disabled except GL_MULTISAMPLE.
const GLenum CAPABILITIES[] = {
    GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_POINT_SIZE_ARRAY_OES,
    GL_NORMALIZE, GL_RESCALE_NORMAL, GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3,
    GL_CLIP_PLANE4, GL_CLIP_PLANE5, GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0, GL_POINT_SMOOTH,
    GL_POINT_SPRITE_OES, GL_LINE_SMOOTH, GL_POLYGON_OFFSET_FILL, GL_MULTISAMPLE, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, GL_SAMPLE_COVERAGE_INVERT, GL_SCISSOR_TEST, GL_ALPHA_TEST,
    GL_STENCIL_TEST, GL_DEPTH_TEST, GL_BLEND, GL_DITHER, GL_COLOR_LOGIC_OP, GL_CULL_FACE};

} // namespace

// A depth function of 0 matches no valid depth function, so the first depthFunc call always
// reaches OpenGL.
EGL_State::EGL_State()
    : m_viewport(-10000, -10000, 10000, 10000), m_scissor(-10000, -10000, 10000, 10000),
      m_clientActiveTexture(GL_TEXTURE0), m_activeTexture(GL_TEXTURE0), m_depthFunc(0), m_frontFace(GL_CCW),
      m_matrixMode(GL_MODELVIEW), m_requestedMatrixMode(GL_MODELVIEW), m_vertexArray(false), m_normalArray(false),
      m_colorArray(false), m_pointSizeArray(false), m_arrayBuffer(0), m_elementArrayBuffer(0), m_lineWidth(1.f),
      m_depthMask(true)
{
    for (GLenum cap : CAPABILITIES)
        m_caps.put(cap, cap == GL_MULTISAMPLE);
    // GL_TEXTURE_2D gets one entry per unit, under GL_TEXTURE_2D + unit. setCap asserts that an
    // entry exists, so every capability it may switch needs one here.
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        m_caps.put(GL_TEXTURE_2D + static_cast<unsigned int>(unit), false);
    for (math::float4x4& m : m_matrices)
        m = math::float4x4(1.f);
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        m_boundTextures[unit] = 0;
        m_texCoordArray[unit] = false;
    }
    m_blendFunc[0] = GL_ONE;
    m_blendFunc[1] = GL_ZERO;
    for (GLfloat& c : m_clearColor)
        c = 0.f;
}

int EGL_State::textureUnit(GLenum unit)
{
    ZO_ASSERT(unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + TEXTURE_UNITS);
    return static_cast<int>(unit - GL_TEXTURE0);
}

void EGL_State::setCap(GLenum cap, bool enabled)
{
    // Example: with GL_TEXTURE1 active, enabling GL_TEXTURE_2D uses the key GL_TEXTURE_2D + 1 but
    // still calls glEnable(GL_TEXTURE_2D), which OpenGL applies to the active unit.
    const unsigned int capModified =
        cap == GL_TEXTURE_2D ? GL_TEXTURE_2D + static_cast<unsigned int>(textureUnit(sm_current.m_activeTexture))
                             : static_cast<unsigned int>(cap);
    ZO_ASSERT(sm_current.m_caps.containsKey( capModified ));
    bool& flag = sm_current.m_caps[capModified];
    if (flag == enabled)
        return;
    flag = enabled;
    if (enabled)
        glEnable(cap);
    else
        glDisable(cap);
}

void EGL_State::enable(GLenum cap)
{
    setCap(cap, true);
    ZO_GL_CHECK();
}

void EGL_State::disable(GLenum cap)
{
    setCap(cap, false);
    ZO_GL_CHECK();
}

bool EGL_State::isEnabled(GLenum cap)
{
    const unsigned int key =
        cap == GL_TEXTURE_2D ? GL_TEXTURE_2D + static_cast<unsigned int>(textureUnit(sm_current.m_activeTexture))
                             : static_cast<unsigned int>(cap);
    const lang::Hashtable<unsigned int, bool>& caps = sm_current.m_caps;
    // A capability without an entry, including every one after release(), reads as disabled.
    return caps.containsKey(key) && caps[key];
}

void EGL_State::activeTexture(GLenum unit)
{
    // This call is made only for the range assertion in textureUnit.
    textureUnit(unit);
    if (sm_current.m_activeTexture == unit)
        return;
    sm_current.m_activeTexture = unit;
    glActiveTexture(unit);
    ZO_GL_CHECK();
}

void EGL_State::clientActiveTexture(GLenum unit)
{
    textureUnit(unit);
    if (sm_current.m_clientActiveTexture == unit)
        return;
    sm_current.m_clientActiveTexture = unit;
    glClientActiveTexture(unit);
    ZO_GL_CHECK();
}

void EGL_State::bindTexture(GLenum target, GLuint name)
{
    // The cache key is the active unit alone; target is only passed on to OpenGL.
    GLuint& bound = sm_current.m_boundTextures[textureUnit(sm_current.m_activeTexture)];
    if (bound == name)
        return;
    bound = name;
    glBindTexture(target, name);
    ZO_GL_CHECK();
}

void EGL_State::blendFunc(GLenum src, GLenum dst)
{
    if (sm_current.m_blendFunc[0] == src && sm_current.m_blendFunc[1] == dst)
        return;
    sm_current.m_blendFunc[0] = src;
    sm_current.m_blendFunc[1] = dst;
    glBlendFunc(src, dst);
    ZO_GL_CHECK();
}

void EGL_State::depthFunc(GLenum func)
{
    if (sm_current.m_depthFunc == func)
        return;
    sm_current.m_depthFunc = func;
    glDepthFunc(func);
    ZO_GL_CHECK();
}

void EGL_State::depthMask(bool mask)
{
    if (sm_current.m_depthMask == mask)
        return;
    sm_current.m_depthMask = mask;
    glDepthMask(mask ? GL_TRUE : GL_FALSE);
    ZO_GL_CHECK();
}

void EGL_State::frontFace(GLenum mode)
{
    if (sm_current.m_frontFace == mode)
        return;
    sm_current.m_frontFace = mode;
    glFrontFace(mode);
    ZO_GL_CHECK();
}

void EGL_State::lineWidth(GLfloat width)
{
    if (sm_current.m_lineWidth == width)
        return;
    sm_current.m_lineWidth = width;
    glLineWidth(width);
    ZO_GL_CHECK();
}

void EGL_State::clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    GLfloat* c = sm_current.m_clearColor;
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a)
        return;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
    glClearColor(r, g, b, a);
    ZO_GL_CHECK();
}

void EGL_State::viewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Rect& box = sm_current.m_viewport;
    // Example: viewport(0, 0, 320, 480) stores Rect(0, 0, 320, 480), and an identical later call
    // returns here with no OpenGL call.
    if (x == box.left() && y == box.top() && w == box.width() && h == box.height())
        return;
    box = Rect(x, y, x + w, y + h);
    glViewport(x, y, w, h);
    ZO_GL_CHECK();
}

void EGL_State::scissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Rect& box = sm_current.m_scissor;
    if (x == box.left() && y == box.top() && w == box.width() && h == box.height())
        return;
    box = Rect(x, y, x + w, y + h);
    glScissor(x, y, w, h);
    ZO_GL_CHECK();
}

void EGL_State::setMatrixMode(GLenum mode)
{
    ZO_ASSERT(mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE);
    // The mode is only recorded here. loadMatrixf issues glMatrixMode when a load actually changes
    // a matrix, so switching modes without a new matrix costs no OpenGL call.
    sm_current.m_requestedMatrixMode = mode;
}

void EGL_State::loadMatrixf(const GLfloat* m)
{
    const GLenum mode = sm_current.m_requestedMatrixMode;
    int index = MATRIX_MODELVIEW;
    if (mode == GL_PROJECTION)
        index = MATRIX_PROJECTION;
    else if (mode == GL_TEXTURE)
        index = MATRIX_TEXTURE0 + textureUnit(sm_current.m_activeTexture);
    math::float4x4& cached = sm_current.m_matrices[index];
    // memcmp compares bits, so 0.f and -0.f count as different and cause a reload.
    if (std::memcmp(&cached, m, sizeof cached) == 0)
        return;
    std::memcpy(static_cast<void*>(&cached), m, sizeof cached);

    if (sm_current.m_matrixMode != mode)
    {
        glMatrixMode(mode);
        ZO_GL_CHECK();
        sm_current.m_matrixMode = mode;
    }
    GLfloat columns[16];
    // The cache is row by row and glLoadMatrixf reads column by column, so the array is
    // transposed. For example, m[3] (row 0, column 3) becomes columns[12].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[column * 4 + row] = m[row * 4 + column];
    glLoadMatrixf(columns);
    ZO_GL_CHECK();
}

bool* EGL_State::clientArrayFlag(GLenum array)
{
    // Arrays not listed return null. enableClientState and disableClientState then make no OpenGL
    // call.
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        return &sm_current.m_vertexArray;
    case GL_NORMAL_ARRAY:
        return &sm_current.m_normalArray;
    case GL_COLOR_ARRAY:
        return &sm_current.m_colorArray;
    case GL_POINT_SIZE_ARRAY_OES:
        return &sm_current.m_pointSizeArray;
    case GL_TEXTURE_COORD_ARRAY:
        // Texture-coordinate arrays follow the client-active unit, not the active unit used for
        // texture enables and bindings.
        return &sm_current.m_texCoordArray[textureUnit(sm_current.m_clientActiveTexture)];
    default:
        return nullptr;
    }
}

void EGL_State::enableClientState(GLenum array)
{
    bool* flag = clientArrayFlag(array);
    if (!flag || *flag)
        return;
    glEnableClientState(array);
    *flag = true;
    ZO_GL_CHECK();
}

void EGL_State::disableClientState(GLenum array)
{
    bool* flag = clientArrayFlag(array);
    if (!flag || !*flag)
        return;
    glDisableClientState(array);
    *flag = false;
    ZO_GL_CHECK();
}

void EGL_State::bindBuffer(GLenum target, GLuint name)
{
    ZO_ASSERT(target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER);
    GLuint& bound = target == GL_ARRAY_BUFFER ? sm_current.m_arrayBuffer : sm_current.m_elementArrayBuffer;
    if (bound == name)
        return;
    bound = name;
    glBindBuffer(target, name);
    ZO_GL_CHECK();
}

void EGL_State::release()
{
    // Both records lose their capability tables. Afterwards isEnabled reports every capability as
    // disabled.
    sm_current.m_caps = lang::Hashtable<unsigned int, bool>();
    sm_defaults.m_caps = lang::Hashtable<unsigned int, bool>();
}

void EGL_State::resetToDefaults()
{
    // The copy resets every cached value, but only the projection and model-view matrices are sent
    // to OpenGL, as identity to match the cached ones. The other cached values must already match
    // OpenGL. The mode is left at GL_MODELVIEW, which is what the defaults record.
    sm_current = sm_defaults;
    glMatrixMode(GL_PROJECTION);
    ZO_GL_CHECK();
    glLoadIdentity();
    ZO_GL_CHECK();
    glMatrixMode(GL_MODELVIEW);
    ZO_GL_CHECK();
    glLoadIdentity();
    ZO_GL_CHECK();
}

} // namespace gr
