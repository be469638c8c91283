#ifndef GW_MATH_VEC2_H
#define GW_MATH_VEC2_H

namespace gw
{

// A two-dimensional vector in world units (metres, y upwards).
struct Vec2
{
    float x;
    float y;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return Vec2{-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float s) { return Vec2{a.x * s, a.y * s}; }
inline Vec2 operator*(float s, Vec2 a) { return Vec2{a.x * s, a.y * s}; }
inline Vec2 operator/(Vec2 a, float s) { return Vec2{a.x / s, a.y / s}; }
inline bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

// sqrt(x^2 + y^2).
float Length(Vec2 v);

// v divided by its length. There is no guard: the zero vector gives
// non-numbers.
Vec2 Normalize(Vec2 v);

// v rotated counter-clockwise by angle radians.
Vec2 Rotate(float angle, const Vec2& v);

} // namespace gw

#endif
