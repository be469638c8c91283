#ifndef GR_OGLES_EGL_STATE_H
#define GR_OGLES_EGL_STATE_H

#include <GLES/gl.h>
#include <gr/Rect.h>
#include <lang/Hashtable.h>
#include <math/float4x4.h>

namespace gr
{

/**
 * Mirror of the OpenGL ES 1.1 state the graphics engine changes, so that a
 * change reaches OpenGL only when it differs from what OpenGL already has.
 * All engine code changes OpenGL state through the static operations, which
 * work on sm_current. sm_defaults is built the same way and never changes:
 * it is the state the cache assumes OpenGL starts in.
 *
 * Code that draws with its own OpenGL calls behind the cache's back (the
 * game screen) calls resetToDefaults() afterwards, which makes the engine
 * set every state again on its next use; this relies on that drawing
 * leaving every other state it touched at its starting value.
 *
 * The flag of GL_TEXTURE_2D is kept per texture unit under the key
 * GL_TEXTURE_2D + (active unit - GL_TEXTURE0); the keys of units 1 to 7 are
 * never sent to OpenGL as such. OpenGL starts with dithering on while the
 * cache's GL_DITHER flag starts off, so disable(GL_DITHER) reaches OpenGL
 * only after an enable(GL_DITHER) through the cache.
 *
 * Every OpenGL call made here is followed by an assertion that no OpenGL
 * error is pending. Main thread only; there is no locking.
 */
class EGL_State
{
public:
    enum
    {
        TEXTURE_UNITS = 8,
        MATRIX_MODELVIEW = 0,
        MATRIX_PROJECTION = 1,
        /** Index of the texture matrix of unit 0; units 1 to 7 follow. */
        MATRIX_TEXTURE0 = 2,
        MATRIX_COUNT = 2 + TEXTURE_UNITS
    };

    /** The starting state: see the fields. */
    EGL_State();

    /** Capability (unsigned) to its enabled flag; only the keys registered at construction may be switched. */
    lang::Hashtable<unsigned int, bool> m_caps;
    /** Model-view, projection and the texture matrices of units 0 to 7 (row-major), all identity. */
    math::float4x4 m_matrices[MATRIX_COUNT];
    /** The last boxes sent, as (x, y, x + w, y + h); initially (-10000, -10000, 10000, 10000). */
    Rect m_viewport;
    Rect m_scissor;
    GLenum m_clientActiveTexture;
    GLenum m_activeTexture;
    /** The 2-D texture bound on each unit. */
    GLuint m_boundTextures[TEXTURE_UNITS];
    /** Source and destination factors. */
    GLenum m_blendFunc[2];
    /** 0 until a function has been sent. */
    GLenum m_depthFunc;
    GLenum m_frontFace;
    /** The mode OpenGL has. */
    GLenum m_matrixMode;
    /** The mode the next matrix load is for. */
    GLenum m_requestedMatrixMode;
    bool m_vertexArray;
    bool m_normalArray;
    bool m_colorArray;
    bool m_pointSizeArray;
    /** GL_TEXTURE_COORD_ARRAY per client texture unit. */
    bool m_texCoordArray[TEXTURE_UNITS];
    GLuint m_arrayBuffer;
    GLuint m_elementArrayBuffer;
    GLfloat m_clearColor[4];
    GLfloat m_lineWidth;
    bool m_depthMask;

    /** The cache. */
    static EGL_State sm_current;
    /** The state OpenGL starts in. */
    static EGL_State sm_defaults;
    static const math::float4x4 IDENTITY;

    static void enable(GLenum cap);
    static void disable(GLenum cap);
    /** Whether the cache holds cap (per unit for GL_TEXTURE_2D) as enabled. */
    static bool isEnabled(GLenum cap);

    static void activeTexture(GLenum unit);
    static void clientActiveTexture(GLenum unit);
    /** Binds on the active unit. */
    static void bindTexture(GLenum target, GLuint name);
    static void blendFunc(GLenum src, GLenum dst);
    static void depthFunc(GLenum func);
    static void depthMask(bool mask);
    static void frontFace(GLenum mode);
    static void lineWidth(GLfloat width);
    static void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    static void viewport(GLint x, GLint y, GLsizei w, GLsizei h);
    static void scissor(GLint x, GLint y, GLsizei w, GLsizei h);

    /** Records the mode the next loadMatrixf is for; OpenGL's mode is switched only when a load needs it. */
    static void setMatrixMode(GLenum mode);
    /**
     * Loads a row-major matrix into the matrix of the requested mode (for
     * GL_TEXTURE, that of the active unit), unless its 64 bytes equal the
     * cached ones. OpenGL receives it transposed.
     */
    static void loadMatrixf(const GLfloat* m);

    /**
     * GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_POINT_SIZE_ARRAY_OES,
     * and GL_TEXTURE_COORD_ARRAY of the client-active unit; any other value
     * does nothing.
     */
    static void enableClientState(GLenum array);
    static void disableClientState(GLenum array);
    /** GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER. */
    static void bindBuffer(GLenum target, GLuint name);

    /** Empties the capability tables of sm_current and sm_defaults; every later enable or disable asserts. */
    static void release();

    /**
     * After drawing outside the cache: sm_current becomes a copy of
     * sm_defaults and OpenGL's projection and model-view matrices are loaded
     * with the identity (model-view left selected).
     */
    static void resetToDefaults();

private:
    static void setCap(GLenum cap, bool enabled);
    static bool* clientArrayFlag(GLenum array);
    static int textureUnit(GLenum unit);
};

} // namespace gr

#endif
