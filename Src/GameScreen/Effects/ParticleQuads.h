#ifndef GW_EFFECTS_PARTICLE_QUADS_H
#define GW_EFFECTS_PARTICLE_QUADS_H

#include "GameScreen/GameResources.h"

#include <Math/Vec2.h>

#include <cstdint>

namespace gw
{
namespace ParticleQuads
{

// Frame of the items page every particle shows.
enum { ParticleFrame = 122 };

// Texture coordinates of a frame: u of its left and right edges, v of its
// bottom and top rows (the frame's rectangle divided by the texture size).
// All 0 when the page is not loaded or lacks the frame.
struct FrameUv
{
    float left;
    float right;
    float bottom;
    float top;
};

FrameUv GetFrameUv(const SpritePage& page, int frame);

// One particle's square of half side `half`, turned by angle, as four
// vertices p - a - b, p + a - b, p + a + b, p - a + b (a and b the turned
// axes) with the texture corners (left, bottom), (right, bottom),
// (right, top), (left, top) and the packed colour 0xAABBGGRR read as bytes
// red, green, blue, alpha; and its six indices first + 0, 1, 3, 3, 1, 2.
template <class V>
void AddQuad(V* vertices, unsigned short* indices, int first, float x, float y, float angle, float half,
             uint32_t packed, const FrameUv& uv)
{
    const Vec2 a = Rotate(angle, Vec2{half, 0.0f});
    const Vec2 b = Rotate(angle, Vec2{0.0f, half});
    const Vec2 p{x, y};
    const Vec2 corners[4] = {p - a - b, p + a - b, p + a + b, p - a + b};
    const float us[4] = {uv.left, uv.right, uv.right, uv.left};
    const float vs[4] = {uv.bottom, uv.bottom, uv.top, uv.top};
    for (int i = 0; i < 4; ++i)
    {
        V& v = vertices[i];
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.color[0] = static_cast<unsigned char>(packed);
        v.color[1] = static_cast<unsigned char>(packed >> 8);
        v.color[2] = static_cast<unsigned char>(packed >> 16);
        v.color[3] = static_cast<unsigned char>(packed >> 24);
        v.u = us[i];
        v.v = vs[i];
    }
    static const int order[6] = {0, 1, 3, 3, 1, 2};
    for (int i = 0; i < 6; ++i)
        indices[i] = static_cast<unsigned short>(first + order[i]);
}

// alpha (0 to 1) × 255 in the top byte over the particles' colour 0x80FEFE.
uint32_t PackAlpha(float alpha);

} // namespace ParticleQuads
} // namespace gw

#endif
