#ifndef GW_SPRITE_VERTEX_H
#define GW_SPRITE_VERTEX_H

#include <cstddef>

namespace gw
{

// One vertex of a sprite batch, 20 bytes as OpenGL reads it: position,
// colour bytes in the order red, green, blue, alpha, texture coordinates.
struct SpriteVertex
{
    float x;
    float y;
    unsigned char color[4];
    float u;
    float v;
};

static_assert(sizeof(SpriteVertex) == 20, "a sprite vertex is 20 bytes");
static_assert(offsetof(SpriteVertex, color) == 8, "the colour follows the position");
static_assert(offsetof(SpriteVertex, u) == 12, "the texture coordinates follow the colour");

} // namespace gw

#endif
