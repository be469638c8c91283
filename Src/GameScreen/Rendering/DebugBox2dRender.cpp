/*
 * Implements Box2D's debug-draw callbacks with fixed-function OpenGL ES vertex arrays. Each shape
 * is first written into a stack buffer of x, y pairs. Draw then submits that buffer in a single
 * call with its own blend and colour state. Solid shapes are drawn twice, first as a fan at half
 * colour and half alpha, then as a full-colour outline.
 */
#include "GameScreen/Rendering/DebugBox2dRender.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace
{

enum
{
    CircleSegments = 16,
    // Polygon buffers hold the larger of Box2D's polygon vertex limit and 18 points.
    MaxPoints = std::max(static_cast<int>(b2_maxPolygonVertices), static_cast<int>(CircleSegments) + 2),
};

// Texturing is left off and blending on; only the colour is set back to white afterwards.
void Draw(GLenum mode, const GLfloat* xy, int count, float r, float g, float b, float a)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, g, b, a);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

int PolygonPoints(const b2Vec2* vertices, int32 count, GLfloat* xy)
{
    // Vertices beyond MaxPoints are dropped, so the stack buffer cannot be overrun.
    const int n = std::min(static_cast<int>(count), static_cast<int>(MaxPoints));
    for (int i = 0; i < n; ++i)
    {
        xy[2 * i] = vertices[i].x;
        xy[2 * i + 1] = vertices[i].y;
    }
    return n;
}

// The circle's outline points, steps of pi / 8.
void CirclePoints(const b2Vec2& c, float radius, GLfloat* xy)
{
    // Sixteen steps of pi / 8 cover the whole turn; i = 4 gives a = pi / 2, the point (c.x, c.y +
    // radius).
    const float step = b2_pi / 8.0f;
    for (int i = 0; i < CircleSegments; ++i)
    {
        const float a = step * static_cast<float>(i);
        xy[2 * i] = c.x + radius * std::cos(a);
        xy[2 * i + 1] = c.y + radius * std::sin(a);
    }
}

} // namespace

void DebugBox2dRender::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    GLfloat xy[2 * MaxPoints];
    Draw(GL_LINE_LOOP, xy, PolygonPoints(vertices, vertexCount, xy), color.r, color.g, color.b, 1.0f);
}

void DebugBox2dRender::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    GLfloat xy[2 * MaxPoints];
    const int n = PolygonPoints(vertices, vertexCount, xy);
    Draw(GL_TRIANGLE_FAN, xy, n, 0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
    Draw(GL_LINE_LOOP, xy, n, color.r, color.g, color.b, 1.0f);
}

void DebugBox2dRender::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    GLfloat xy[2 * CircleSegments];
    CirclePoints(center, radius, xy);
    Draw(GL_LINE_LOOP, xy, CircleSegments, color.r, color.g, color.b, 1.0f);
}

void DebugBox2dRender::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    GLfloat xy[2 * CircleSegments];
    CirclePoints(center, radius, xy);
    // A fan over the outline points alone fills the circle, because a circle is convex.
    Draw(GL_TRIANGLE_FAN, xy, CircleSegments, 0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
    Draw(GL_LINE_LOOP, xy, CircleSegments, color.r, color.g, color.b, 1.0f);
    // The axis line, one radius long, shows the body's rotation.
    DrawSegment(center, center + radius * axis, color);
}

void DebugBox2dRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    const GLfloat xy[4] = {p1.x, p1.y, p2.x, p2.y};
    Draw(GL_LINES, xy, 2, color.r, color.g, color.b, 1.0f);
}

void DebugBox2dRender::DrawTransform(const b2Transform& xf)
{
    const float length = 0.4f;
    DrawSegment(xf.p, xf.p + length * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(xf.p, xf.p + length * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void DebugBox2dRender::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    const GLfloat xy[2] = {p.x, p.y};
    // The point size is not restored, so it stays set for later point draws.
    glPointSize(size);
    Draw(GL_POINTS, xy, 1, color.r, color.g, color.b, 1.0f);
}

} // namespace gw
