/*
 * Centre, translation and scaling of rectangles; results are built as top, bottom, left, right.
 */
#include <Math/Rect.h>

#include <cmath>

namespace gw
{

Vec2 Rect::Center() const
{
    return Vec2{left + fabsf(right - left) / 2.f, bottom + fabsf(top - bottom) / 2.f};
}

Rect Translate(Rect r, Vec2 v)
{
    return Rect{r.top + v.y, r.bottom + v.y, r.left + v.x, r.right + v.x};
}

Rect Scale(Rect r, float s)
{
    const float h = fabsf(r.top - r.bottom) / 2.f;
    const float w = fabsf(r.left - r.right) / 2.f;
    const float cx = r.left + w;
    const float cy = r.bottom + h;
    // For example, top 4, bottom 0, left 0, right 2 scaled by 2 gives top 6, bottom -2, left -1,
    // right 3.
    return Rect{cy + s * h, cy - s * h, cx - s * w, cx + s * w};
}

} // namespace gw
