#ifndef GW_SPRITE_RENDERER_H
#define GW_SPRITE_RENDERER_H

#include "GameScreen/SpritePage.h"
#include "GameScreen/SpriteVertex.h"
#include "Simulation/CountedArray.h"

#include <Graphics/BlendingType.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

namespace gw
{

class GraphicsDevice;

// Turns sprite frames into textured quads appended to a caller's batch (a
// vertex and an index array) and draws the batch with OpenGL ES.
//
// Every add appends 4 vertices with colour 0 and the indices b, b+1, b+2,
// b+1, b+2, b+3 (b the vertex count before), reading the frame from the
// page's table and the texture size from its texture. The vertices are the
// quad's lower-left, lower-right, upper-left and upper-right corners; u runs
// from the frame's left to its right, v is top / height on the lower corners
// and bottom / height on the upper ones, so the picture stands upright.
// Adding to a batch without room for one more quad is a programming error.
namespace SpriteRenderer
{

typedef CountedArray<SpriteVertex> Vertices;
typedef CountedArray<unsigned short> Indices;

// Whether the batch has room for `quads` more quads (4 vertices and 6
// indices each). Callers flush or stop before an add would overflow it.
inline bool HasRoomFor(const Vertices& vertices, const Indices& indices, int quads = 1)
{
    return vertices.count + 4 * quads <= vertices.capacity && indices.count + 6 * quads <= indices.capacity;
}

// A quad of factor × the frame's size centred on centre.
void AddQuadCenteredAt(Vertices& vertices, Indices& indices, int frame, const Vec2& centre, const SpritePage& page,
                       float factor);

// Half-sizes as above, truncated to whole numbers when snap is set, then
// multiplied by the scale (a negative component mirrors).
void AddQuadCenteredAtWithScale(Vertices& vertices, Indices& indices, int frame, const Vec2& centre,
                                const Vec2& scale, const SpritePage& page, float factor, bool snap);

// Size and texture coordinates from source, a rectangle of texture pixels
// in the frames' convention; frame is not read.
void AddQuadCenteredAtWithSrcRect(Vertices& vertices, Indices& indices, int frame, const Vec2& centre,
                                  const Rect& source, const SpritePage& page, float factor);

// Corners at position + scale × factor × ((0, 0) - anchor) and
// position + scale × factor × ((w, h) - anchor), anchor in pixels from the
// frame's lower-left corner.
void AddQuadWithAnchorPointWithScale(Vertices& vertices, Indices& indices, int frame, const Vec2& anchor,
                                     const Vec2& position, const Vec2& scale, const SpritePage& page, float factor);

// The anchored corners turned by angle (radians, counter-clockwise) about
// the anchor, which lands on position.
void AddQuadWithAnchorPointWithRotation(Vertices& vertices, Indices& indices, int frame, const Vec2& anchor,
                                        const Vec2& position, float angle, const Vec2& scale,
                                        const SpritePage& page, float factor);

// As above; with mirror set and the angle strictly between Pi / 2 and
// 1.5 Pi the texture is flipped vertically, so that a mirrored picture
// turned upside down stays upright.
void AddQuadWithAnchorPointWithRotationAndMirror(Vertices& vertices, Indices& indices, int frame,
                                                 const Vec2& anchor, const Vec2& position, float angle,
                                                 const Vec2& scale, bool mirror, const SpritePage& page,
                                                 float factor);

// Draws the batch as textured triangles with the blending mode, depth test
// and face culling off, and empties it; the texture and client arrays are
// off again afterwards. An empty batch does nothing at all.
void Render(Vertices& vertices, Indices& indices, const Texture& texture, BlendingType::Enum mode,
            GraphicsDevice& device);

// Render with the vertices' colours.
void RenderWithColor(Vertices& vertices, Indices& indices, const Texture& texture, BlendingType::Enum mode,
                     GraphicsDevice& device);

} // namespace SpriteRenderer

} // namespace gw

#endif
