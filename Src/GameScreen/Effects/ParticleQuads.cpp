/*
 * Helpers for drawing particles as textured quads: the texture coordinates of a sprite page's
 * frame, and a colour word that carries alpha.
 */
#include "GameScreen/Effects/ParticleQuads.h"

namespace gw
{
namespace ParticleQuads
{

FrameUv GetFrameUv(const SpritePage& page, int frame)
{
    FrameUv uv = {0.0f, 0.0f, 0.0f, 0.0f};
    // These checks come before indexing the frames and dividing by the texture size.
    if (frame < 0 || frame >= page.frames.count || page.texture.width <= 0 || page.texture.height <= 0)
        return uv;
    const Rect& r = page.frames[frame].rect;
    const float w = static_cast<float>(page.texture.width);
    const float h = static_cast<float>(page.texture.height);
    uv.left = r.left / w;
    uv.right = r.right / w;
    uv.bottom = r.bottom / h;
    uv.top = r.top / h;
    return uv;
}

uint32_t PackAlpha(float alpha)
{
    // Alpha is truncated, so 0.5 gives 127 in the top byte.
    return static_cast<uint32_t>(alpha * 255.0f) << 24 | 0x80FEFEu;
}

} // namespace ParticleQuads
} // namespace gw
