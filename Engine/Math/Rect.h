#ifndef GW_MATH_RECT_H
#define GW_MATH_RECT_H

#include <Math/Vec2.h>

namespace gw
{

// An axis-aligned rectangle with y growing upward: top >= bottom,
// right >= left.
struct Rect
{
    float top;
    float bottom;
    float left;
    float right;

    Vec2 Center() const;
};

// r moved by v.
Rect Translate(Rect r, Vec2 v);

// r scaled by s about its centre.
Rect Scale(Rect r, float s);

} // namespace gw

#endif
