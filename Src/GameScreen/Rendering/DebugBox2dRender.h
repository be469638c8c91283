#ifndef GW_DEBUG_BOX2D_RENDER_H
#define GW_DEBUG_BOX2D_RENDER_H

#include <box2d/box2d.h>

namespace gw
{

// Draws the physics world's shapes with OpenGL ES lines and fans, for
// debugging: outlines as line loops, solid shapes as half-transparent fans
// with their outline, circles in 16 steps, transforms as a red x axis and a
// green y axis 0.4 m long. The game never creates one.
class DebugBox2dRender : public b2Draw
{
public:
    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
};

} // namespace gw

#endif
