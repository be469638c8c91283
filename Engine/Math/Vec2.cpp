/*
 * Single-precision length, unit scaling and rotation of Vec2 values.
 */
#include <Math/Vec2.h>

#include <cmath>

namespace gw
{

float Length(Vec2 v)
{
    return sqrtf(v.x * v.x + v.y * v.y);
}

Vec2 Normalize(Vec2 v)
{
    const float len = Length(v);
    return Vec2{v.x / len, v.y / len};
}

Vec2 Rotate(float angle, const Vec2& v)
{
    const float c = cosf(angle);
    const float s = sinf(angle);
    // For angle Pi/2, (1, 0) becomes about (0, 1).
    return Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace gw
