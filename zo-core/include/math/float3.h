/*
 * Small value type for 3-D points and directions: three public floats, component-wise operators,
 * and free dot, cross and normalising helpers.
 */
#ifndef MATH_FLOAT3_H
#define MATH_FLOAT3_H

#include <math/float2.h>

#include <cfloat>
#include <cmath>

namespace math
{

// Three-component float vector with component-wise arithmetic.
class float3
{
public:
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    float3() = default;
    float3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}

    // Indexes 0, 1, 2 as x, y, z by stepping from &x, relying on the three floats lying next to
    // each other; other indices are out of range.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    float2 xy() const { return float2(x, y); }

    float3 operator-() const { return float3(-x, -y, -z); }
    float3 operator+(const float3& o) const { return float3(x + o.x, y + o.y, z + o.z); }
    float3 operator-(const float3& o) const { return float3(x - o.x, y - o.y, z - o.z); }
    // Component-wise, not a dot product: (1,2,3)*(2,2,2) is (2,4,6).
    float3 operator*(const float3& o) const { return float3(x * o.x, y * o.y, z * o.z); }
    float3 operator/(const float3& o) const { return float3(x / o.x, y / o.y, z / o.z); }
    float3 operator*(float s) const { return float3(x * s, y * s, z * s); }
    float3 operator/(float s) const { return float3(x / s, y / s, z / s); }

    float3& operator+=(const float3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    float3& operator-=(const float3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    float3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    float3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    bool operator==(const float3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const float3& o) const { return !(*this == o); }

    // Cheaper than length() when sizes are only compared.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
};

inline float3 operator*(float s, const float3& v) { return v * s; }
inline float dot(const float3& a, const float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline float3 cross(const float3& a, const float3& b)
{
    // Right-handed: cross((1,0,0),(0,1,0)) is (0,0,1).
    return float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Divides by the length with no test, so a zero vector gives 0/0, NaN, in each component;
// normalize0 handles that case.
inline float3 normalize(const float3& v) { return v / v.length(); }

// v scaled to unit length, or the zero vector when v is too short to
// normalise (length below the smallest normal float).
inline float3 normalize0(const float3& v)
{
    const float len = v.length();
    // FLT_MIN is the smallest positive normal float, so zero and denormal lengths both give the
    // zero vector.
    if (len < FLT_MIN)
        return float3(0.f, 0.f, 0.f);
    return v / len;
}

} // namespace math

#endif
