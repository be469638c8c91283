#ifndef TESTS_SUPPORT_ONEPIXELTEXTURE_H
#define TESTS_SUPPORT_ONEPIXELTEXTURE_H

// A texture of one pixel of a 0xAARRGGBB colour, sampled nearest, for
// tests that draw quads of known colours on a current OpenGL ES context.

#include <GLES/gl.h>

#include <cstdint>

namespace test
{

inline unsigned int OnePixelTexture(uint32_t argb)
{
    const unsigned char rgba[4] = {static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                                   static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

} // namespace test

#endif
