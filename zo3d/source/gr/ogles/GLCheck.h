#ifndef GR_OGLES_GLCHECK_H
#define GR_OGLES_GLCHECK_H

#include <GLES/gl.h>
#include <lang/assert.h>

/**
 * Follows every OpenGL call of the graphics engine: stops the program when
 * OpenGL reports an error, naming the calling operation (the assertion
 * reports the enclosing function).
 */
#define ZO_GL_CHECK() ZO_ASSERT(glGetError() == GL_NO_ERROR)

#endif
