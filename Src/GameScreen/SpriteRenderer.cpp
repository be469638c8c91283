/*
 * Builds sprite quads into caller-owned vertex and index batches and draws them with
 * fixed-function OpenGL ES client arrays. Each public add reads the frame's texel rectangle from
 * the page and works out four corners in the order lower-left, lower-right, upper-left,
 * upper-right. It then passes them to AddQuad, which scales texels by the texture's size into
 * texture coordinates and appends six indices. FrameRect does not check the index, so callers test
 * HasFrame first. Render and RenderWithColor draw the whole batch with one texture and blending
 * mode and then reset both counts, so a batch is filled, drawn and filled again.
 */
#include "GameScreen/SpriteRenderer.h"

#include <Graphics/GraphicsDevice.h>
#include <Math/MathConstants.h>

#include <lang/assert.h>

#include <GLES/gl.h>

#include <cmath>

namespace gw
{

namespace SpriteRenderer
{

namespace
{

struct Size
{
    float w;
    float h;
};

Size SizeOf(const Rect& r)
{
    return Size{std::fabs(r.right - r.left), std::fabs(r.top - r.bottom)};
}

const Rect& FrameRect(const SpritePage& page, int frame)
{
    return page.frames[frame].rect;
}

// An unloaded texture has size 0, which gives all texture coordinates 0 instead of a division by
// zero.
float Inverse(int extent)
{
    return extent > 0 ? 1.f / static_cast<float>(extent) : 0.f;
}

// Appends the quad with corners lower-left, lower-right, upper-left and
// upper-right and the texture rectangle of texels (flipped vertically on
// request).
void AddQuad(Vertices& vertices, Indices& indices, const Vec2 (&corners)[4], const Rect& texels,
             const Texture& texture, bool flip)
{
    ZO_ASSERT(vertices.count + 4 <= vertices.capacity && indices.count + 6 <= indices.capacity);
    // Example: in a texture 256 wide, a frame from left 10 to right 40 maps to u from 0.039 to
    // 0.156.
    const float uLeft = texels.left * Inverse(texture.width);
    const float uRight = texels.right * Inverse(texture.width);
    // The lower corners sample the frame's top value (y + h), which in the frames' convention is
    // the image row farthest down. With top 60 and height 128, vLower is 0.469.
    float vLower = texels.top * Inverse(texture.height);
    float vUpper = texels.bottom * Inverse(texture.height);
    // Swapping the two v values flips the picture vertically while keeping the corner positions.
    if (flip)
    {
        const float v = vLower;
        vLower = vUpper;
        vUpper = v;
    }
    const float u[4] = {uLeft, uRight, uLeft, uRight};
    const float v[4] = {vLower, vLower, vUpper, vUpper};

    const int base = vertices.count;
    for (int i = 0; i < 4; ++i)
    {
        SpriteVertex& vertex = vertices.elements[base + i];
        vertex.x = corners[i].x;
        vertex.y = corners[i].y;
        // Colour bytes start at zero. Render ignores them, and RenderWithColor uses whatever they
        // hold when it draws.
        vertex.color[0] = vertex.color[1] = vertex.color[2] = vertex.color[3] = 0;
        vertex.u = u[i];
        vertex.v = v[i];
    }
    vertices.count = base + 4;

    // The two triangles (0,1,2) and (1,2,3) share the 1–2 diagonal. With base 8 this gives 8, 9,
    // 10, 9, 10, 11. The indices are unsigned short, so base + 3 must stay below 65536.
    const int order[6] = {0, 1, 2, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices.elements[indices.count + i] = static_cast<unsigned short>(base + order[i]);
    indices.count += 6;
}

void AddCentred(Vertices& vertices, Indices& indices, const Vec2& c, float hx, float hy, const Rect& texels,
                const Texture& texture)
{
    const Vec2 corners[4] = {{c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x - hx, c.y + hy}, {c.x + hx, c.y + hy}};
    AddQuad(vertices, indices, corners, texels, texture, false);
}

// The frame's corners, lower-left first, relative to the anchor and scaled.
void AnchoredCorners(const Size& size, const Vec2& anchor, const Vec2& scale, float factor, Vec2 (&corners)[4])
{
    // The index i picks x from its low bit and y from its high bit: 0 is lower-left, 1
    // lower-right, 2 upper-left, 3 upper-right. Example: size 30 by 40, anchor (15, 0), scale 1
    // and factor 2 give x from -30 to 30 and y from 0 to 80.
    const float xs[2] = {0.f - anchor.x, size.w - anchor.x};
    const float ys[2] = {0.f - anchor.y, size.h - anchor.y};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vec2{scale.x * factor * xs[i & 1], scale.y * factor * ys[i >> 1]};
}

void DrawBatch(Vertices& vertices, Indices& indices, const Texture& texture, BlendingType::Enum mode,
               GraphicsDevice& device, bool withColour)
{
    // An empty batch returns before any GL state changes.
    if (vertices.count == 0)
        return;
    // Depth test and culling stay disabled after the draw; they are not restored.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    device.SetBlendingMode(mode);

    // Client arrays in plain memory, on the first texture unit.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    const SpriteVertex* first = vertices.elements;
    glEnableClientState(GL_VERTEX_ARRAY);
    // Both pointers step 20 bytes through the interleaved vertices.
    glVertexPointer(2, GL_FLOAT, sizeof(SpriteVertex), &first->x);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), &first->u);
    if (withColour)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        // Without a colour array, fixed-function GL uses the current colour for every vertex.
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(SpriteVertex), first->color);
    }
    glDrawElements(GL_TRIANGLES, indices.count, GL_UNSIGNED_SHORT, indices.elements);
    if (withColour)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // Resetting the counts empties the batch, ready for the next quads.
    vertices.count = 0;
    indices.count = 0;
}

} // namespace

void AddQuadCenteredAt(Vertices& vertices, Indices& indices, int frame, const Vec2& centre, const SpritePage& page,
                       float factor)
{
    const Rect& texels = FrameRect(page, frame);
    const Size size = SizeOf(texels);
    // Example: a 30 by 40 frame with factor 0.5 gives half-sizes 7.5 and 10.
    AddCentred(vertices, indices, centre, factor * size.w / 2.f, factor * size.h / 2.f, texels, page.texture);
}

void AddQuadCenteredAtWithScale(Vertices& vertices, Indices& indices, int frame, const Vec2& centre,
                                const Vec2& scale, const SpritePage& page, float factor, bool snap)
{
    const Rect& texels = FrameRect(page, frame);
    const Size size = SizeOf(texels);
    float hx = factor * size.w / 2.f;
    float hy = factor * size.h / 2.f;
    if (snap)
    {
        // Truncation happens before scaling: 7.5 becomes 7, and a scale of 2 then makes it 14.
        hx = std::trunc(hx);
        hy = std::trunc(hy);
    }
    AddCentred(vertices, indices, centre, hx * scale.x, hy * scale.y, texels, page.texture);
}

void AddQuadCenteredAtWithSrcRect(Vertices& vertices, Indices& indices, int /*frame*/, const Vec2& centre,
                                  const Rect& source, const SpritePage& page, float factor)
{
    // The source rectangle sets both the quad's size and its texture coordinates.
    const Size size = SizeOf(source);
    AddCentred(vertices, indices, centre, factor * size.w / 2.f, factor * size.h / 2.f, source, page.texture);
}

void AddQuadWithAnchorPointWithScale(Vertices& vertices, Indices& indices, int frame, const Vec2& anchor,
                                     const Vec2& position, const Vec2& scale, const SpritePage& page, float factor)
{
    const Rect& texels = FrameRect(page, frame);
    Vec2 corners[4];
    AnchoredCorners(SizeOf(texels), anchor, scale, factor, corners);
    // Scaling and the anchor offset are applied first, then the translation to position.
    for (Vec2& corner : corners)
        corner = position + corner;
    AddQuad(vertices, indices, corners, texels, page.texture, false);
}

void AddQuadWithAnchorPointWithRotation(Vertices& vertices, Indices& indices, int frame, const Vec2& anchor,
                                        const Vec2& position, float angle, const Vec2& scale,
                                        const SpritePage& page, float factor)
{
    AddQuadWithAnchorPointWithRotationAndMirror(vertices, indices, frame, anchor, position, angle, scale, false,
                                                page, factor);
}

void AddQuadWithAnchorPointWithRotationAndMirror(Vertices& vertices, Indices& indices, int frame,
                                                 const Vec2& anchor, const Vec2& position, float angle,
                                                 const Vec2& scale, bool mirror, const SpritePage& page,
                                                 float factor)
{
    const Rect& texels = FrameRect(page, frame);
    Vec2 corners[4];
    AnchoredCorners(SizeOf(texels), anchor, scale, factor, corners);
    // The corners are relative to the anchor, so rotating them turns the quad about the anchor
    // before it is moved to position.
    for (Vec2& corner : corners)
        corner = position + Rotate(angle, corner);
    // The angle is not normalised, so -pi and 3 pi do not flip, even though they point the same
    // way as pi.
    const bool flip = mirror && angle > Pi / 2.f && angle < 1.5f * Pi;
    AddQuad(vertices, indices, corners, texels, page.texture, flip);
}

void Render(Vertices& vertices, Indices& indices, const Texture& texture, BlendingType::Enum mode,
            GraphicsDevice& device)
{
    // Drawn without the colour array.
    DrawBatch(vertices, indices, texture, mode, device, false);
}

void RenderWithColor(Vertices& vertices, Indices& indices, const Texture& texture, BlendingType::Enum mode,
                     GraphicsDevice& device)
{
    // Drawn with the colour array, so each vertex's colour bytes apply.
    DrawBatch(vertices, indices, texture, mode, device, true);
}

} // namespace SpriteRenderer

} // namespace gw
