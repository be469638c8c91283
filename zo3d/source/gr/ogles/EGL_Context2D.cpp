// Two-dimensional drawing of the OpenGL ES context: every element is
// transformed by the render state straight into clip space here, dropped
// when it lies wholly off the screen, and handed to the render batcher with
// one of the four cached sprite shaders.
#include <gr/ogles/EGL_Context.h>

#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Math.h>
#include <lang/assert.h>

#include <cmath>
#include <cstring>

namespace gr
{

namespace
{

/** Depth of every two-dimensional vertex. */
const float Z_2D = 0.001f;

// The step functions below must agree with these counts: fillStep is PI / 8, sixteen of which make
// a full turn, and lineStep is PI / 16, for thirty-two.
const int FILL_SEGMENTS = 16;
const int LINE_SEGMENTS = 32;

/** Whether the float is +0.0: images skip their rotation only then. */
bool allBitsZero(float f)
{
    // -0.0f equals 0.0f in a comparison but has its sign bit set, so it fails this test and takes
    // the general path.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits == 0;
}

/** Whether vertices in clip space all lie off one side of the screen. */
bool offScreen(const math::float3* v, int count)
{
    // count must be at least 1. A box whose maxX is exactly -1 is kept, while one whose minX is
    // exactly 1 is dropped; a box crossing a screen corner is kept.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < count; ++i)
    {
        minX = v[i].x < minX ? v[i].x : minX;
        maxX = v[i].x > maxX ? v[i].x : maxX;
        minY = v[i].y < minY ? v[i].y : minY;
        maxY = v[i].y > maxY ? v[i].y : maxY;
    }
    return maxX < -1.f || maxY < -1.f || minX >= 1.f || minY >= 1.f;
}

/** A colour's channels 0 to 255, red, green, blue, alpha. */
math::float4 vertexColour(uint32_t argb)
{
    float rgba[4];
    EGL_colourToFloats(argb, rgba);
    // A channel of 1.0 becomes 255.0 and 0.5 becomes 127.5; nothing is rounded.
    return math::float4(rgba[0] * 255.f, rgba[1] * 255.f, rgba[2] * 255.f, rgba[3] * 255.f);
}

/** The circle's step for its segment count, computed once. */
float fillStep()
{
    static const float step = lang::Math::PI * 0.125f;
    return step;
}

float lineStep()
{
    static const float step = lang::Math::PI * 0.0625f;
    return step;
}

} // namespace

// Rotates the offset (u, v) about the pivot by r, read column by column, then adds the origin and
// the translation; the origin itself is never rotated. With r = {0, 1, -1, 0}, pivot (0, 0) and
// (u, v) = (10, 0), the result is (x + tx, y + ty + 10).
math::float2 EGL_Context::place2D(float x, float y, float u, float v) const
{
    const RenderState2D& s = m_renderState;
    const float* r = s.rotation;
    return math::float2(x + s.translation.x + s.pivot.x + r[0] * (u - s.pivot.x) + r[2] * (v - s.pivot.y),
                        y + s.translation.y + s.pivot.y + r[1] * (u - s.pivot.x) + r[3] * (v - s.pivot.y));
}

// y is flipped and the scale applies about pixel (0, 0): on a 640 x 480 screen at scale 1, (0, 0)
// becomes (-1, 1) and (640, 480) becomes (1, -1).
math::float3 EGL_Context::toClip(const math::float2& p) const
{
    const RenderState2D& s = m_renderState;
    return math::float3(p.x * 2.f * s.scale.x / static_cast<float>(width()) - 1.f,
                        p.y * (-2.f * s.scale.y / static_cast<float>(height())) + 1.f, Z_2D);
}

math::float3 EGL_Context::transform2D(float x, float y, float u, float v) const
{
    return toClip(place2D(x, y, u, v));
}

void EGL_Context::fillRect2D(uint32_t colour, int x, int y, int w, int h)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The corners run top left, top right, bottom left, bottom right. The size is given as offsets
    // so that rotation turns the rectangle about the pivot.
    const math::float3 corners[4] = {transform2D(fx, fy, 0, 0), transform2D(fx, fy, fw, 0),
                                     transform2D(fx, fy, 0, fh), transform2D(fx, fy, fw, fh)};
    if (offScreen(corners, 4))
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[4] = {c, c, c, c};
    m_batcher->render(EGL_RenderBatcher::TYPE_FILL, plainShaderFor(colour), corners, nullptr, colours, nullptr, 1);
}

EGL_Context::Circle2D EGL_Context::circle2D(int x, int y, int radius) const
{
    // Rotation and pivot move the centre but do not bend the circle.
    const RenderState2D& s = m_renderState;
    Circle2D c;
    c.centre = transform2D(static_cast<float>(x), static_cast<float>(y), 0, 0);
    // Applies toClip's scale without its shift, and ry is negative for the flipped y. Scale (2, 1)
    // draws an ellipse of 2r by r pixels; radius 32 on a 640-wide screen at scale 1 gives rx =
    // 0.1.
    c.rx = static_cast<float>(radius) * 2.f * s.scale.x / static_cast<float>(width());
    c.ry = -static_cast<float>(radius) * 2.f * s.scale.y / static_cast<float>(height());
    return c;
}

math::float3 EGL_Context::Circle2D::at(float angle) const
{
    return math::float3(centre.x + std::cos(angle) * rx, centre.y + std::sin(angle) * ry, Z_2D);
}

void EGL_Context::fillCircle2D(uint32_t colour, int x, int y, int radius)
{
    const Circle2D circle = circle2D(x, y, radius);
    const float step = fillStep();
    // Each segment is two triangles meeting at the centre.
    math::float3 quads[FILL_SEGMENTS][4];
    float a = 0.f;
    for (auto& q : quads)
    {
        q[0] = circle.at(a);
        q[1] = circle.centre;
        // q[2] sits halfway along the arc, so each segment's outer edge is two chords instead of
        // one.
        q[2] = circle.at(a + step * 0.5f);
        q[3] = circle.at(a + step);
        a += step;
    }
    // The circle is culled as a whole: if any of its bounding box is on screen, all 16 segments
    // are sent.
    if (offScreen(&quads[0][0], FILL_SEGMENTS * 4))
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[4] = {c, c, c, c};
    Shader* shader = plainShaderFor(colour);
    for (const auto& q : quads)
        m_batcher->render(EGL_RenderBatcher::TYPE_FILL, shader, q, nullptr, colours, nullptr, 1);
}

// The int width hides the width() member here, and it reaches the batcher unscaled, unlike in
// drawLine2D.
void EGL_Context::drawCircle2D(uint32_t colour, int x, int y, int radius, int width)
{
    const Circle2D circle = circle2D(x, y, radius);
    const float step = lineStep();
    math::float3 lines[LINE_SEGMENTS][2];
    float a = 0.f;
    for (auto& l : lines)
    {
        l[0] = circle.at(a);
        l[1] = circle.at(a + step);
        a += step;
    }
    if (offScreen(&lines[0][0], LINE_SEGMENTS * 2))
        return;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[2] = {c, c};
    Shader* shader = plainShaderFor(colour);
    for (const auto& l : lines)
        m_batcher->render(EGL_RenderBatcher::TYPE_LINE, shader, l, nullptr, colours, nullptr, width);
}

void EGL_Context::drawLine2D(uint32_t colour, int x0, int y0, int x1, int y1, int width)
{
    // This also keeps len from being 0 below, where nx and ny would become NaN.
    if (x0 == x1 && y0 == y1)
        return;
    const float dx = static_cast<float>(x1 - x0);
    const float dy = static_cast<float>(y1 - y0);
    const math::float3 points[2] = {transform2D(static_cast<float>(x0), static_cast<float>(y0), 0, 0),
                                    transform2D(static_cast<float>(x0), static_cast<float>(y0), dx, dy)};
    if (offScreen(points, 2))
        return;
    const RenderState2D& s = m_renderState;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = dx / len;
    const float ny = dy / len;
    // The thickness runs across the line, so a horizontal line takes scale.y and a vertical one
    // scale.x. Width 3 with scale (2, 0.5): horizontal gives 1.5, truncated to 1; diagonal gives 3
    // * 1.25 = 3.75, truncated to 3.
    int lineWidth = static_cast<int>(static_cast<float>(width) * (s.scale.x * ny * ny + s.scale.y * nx * nx));
    if (lineWidth < 1)
        lineWidth = 1;
    const math::float4 c = vertexColour(colour);
    const math::float4 colours[2] = {c, c};
    m_batcher->render(EGL_RenderBatcher::TYPE_LINE, plainShaderFor(colour), points, nullptr, colours, nullptr,
                      lineWidth);
}

void EGL_Context::texturizeRect2D(Image* image, const math::float4& m, int x, int y, int w, int h)
{
    ZO_ASSERT(image != nullptr);
    const Texture* texture = image->getTexture();
    ZO_ASSERT(texture != nullptr);
    // The scale folds in the image-to-texture size ratio. An image 100 wide in a 128 texture with
    // m.x = 2 gives uScale = 1.5625, so p.x = 50 with m.z = 0 gives u = 32.
    const float uScale = m.x * static_cast<float>(image->width()) / static_cast<float>(texture->width());
    const float vScale = m.y * static_cast<float>(image->height()) / static_cast<float>(texture->height());

    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float offsets[4][2] = {{0, 0},
                                 {static_cast<float>(w), 0},
                                 {0, static_cast<float>(h)},
                                 {static_cast<float>(w), static_cast<float>(h)}};
    math::float3 corners[4];
    math::float2 uv[4];
    for (int i = 0; i < 4; ++i)
    {
        // The texture is pinned to the screen: its coordinates follow the
        // position before the scale step.
        const math::float2 p = place2D(fx, fy, offsets[i][0], offsets[i][1]);
        corners[i] = toClip(p);
        uv[i] = math::float2((p.x + m.z) / uScale, (p.y + m.w) / vScale);
    }
    if (offScreen(corners, 4))
        return;
    m_batcher->render(EGL_RenderBatcher::TYPE_IMAGE, imageShaderFor(image), corners, uv, nullptr, image, 1);
}

void EGL_Context::drawImage2D(Image* image, float x, float y, float w, float h, const math::float2* uv)
{
    ZO_ASSERT(image != nullptr && uv != nullptr);
    const RenderState2D& s = m_renderState;
    math::float3 corners[4];
    // An angle of +0.0 skips rotation and pivot and computes the corners directly. This equals
    // transform2D when rotation holds the identity, since the pivot terms then cancel.
    if (allBitsZero(s.angle))
    {
        const float kx = 2.f * s.scale.x / static_cast<float>(width());
        const float ky = -2.f * s.scale.y / static_cast<float>(height());
        const float left = (x + s.translation.x) * kx - 1.f;
        const float right = (x + s.translation.x + w) * kx - 1.f;
        const float top = (y + s.translation.y) * ky + 1.f;
        const float bottom = (y + s.translation.y + h) * ky + 1.f;
        // A negative scale swaps which edge is larger, so the tests swap too. In y the boundaries
        // mirror offScreen's: with positive scale, a top exactly at -1 is dropped here but kept
        // there.
        if (s.scale.x >= 0.f ? (right < -1.f || left >= 1.f) : (left < -1.f || right >= 1.f))
            return;
        if (s.scale.y >= 0.f ? (bottom > 1.f || top <= -1.f) : (top > 1.f || bottom <= -1.f))
            return;
        corners[0] = math::float3(left, top, Z_2D);
        corners[1] = math::float3(right, top, Z_2D);
        corners[2] = math::float3(left, bottom, Z_2D);
        corners[3] = math::float3(right, bottom, Z_2D);
    }
    else
    {
        corners[0] = transform2D(x, y, 0, 0);
        corners[1] = transform2D(x, y, w, 0);
        corners[2] = transform2D(x, y, 0, h);
        corners[3] = transform2D(x, y, w, h);
        if (offScreen(corners, 4))
            return;
    }
    m_batcher->render(EGL_RenderBatcher::TYPE_IMAGE, imageShaderFor(image), corners, uv, nullptr, image, 1);
}

Shader* EGL_Context::plainShaderFor(uint32_t colour)
{
    // Alpha is the top byte of the ARGB colour: 0x80FF0000 has alpha 0x80 and gets the blending
    // shader, as does any alphaFactor other than exactly 1.
    if ((colour >> 24) != 0xFF || m_renderState.alphaFactor != 1.f)
        return getPlainAlphaShader();
    return getPlainShader();
}

Shader* EGL_Context::imageShaderFor(const Image* image)
{
    const Texture* texture = image->getTexture();
    // A null texture leaves only alphaFactor to decide. Because this tests < 1 rather than != 1, a
    // factor above 1 keeps the opaque sprite shader.
    if ((texture && texture->format().hasAlpha()) || m_renderState.alphaFactor < 1.f)
        return getSpriteAlphaShader();
    return getSpriteShader();
}

} // namespace gr
