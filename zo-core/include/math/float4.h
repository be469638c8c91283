/*
 * Value type for four-component vectors: four public floats, component-wise operators, a
 * finiteness test, and free dot and normalize helpers.
 */
#ifndef MATH_FLOAT4_H
#define MATH_FLOAT4_H

#include <math/float3.h>

#include <cfloat>
#include <cmath>

namespace math
{

// Four-component float vector with component-wise arithmetic.
class float4
{
public:
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;

    float4() = default;
    float4(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}
    // Appends w to a float3: (1,2,3) with 1 gives (1,2,3,1).
    float4(const float3& v, float w0) : x(v.x), y(v.y), z(v.z), w(w0) {}

    // Indexes 0 to 3 as x, y, z, w by stepping from &x, relying on the four floats lying next to
    // each other.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Drops w without dividing by it.
    float3 xyz() const { return float3(x, y, z); }

    // True when every component is a finite number (no infinity, no NaN).
    bool finite() const
    {
        // Each component must lie within plus or minus FLT_MAX: an infinity fails the bound, and
        // NaN fails both comparisons.
        return inRange(x) && inRange(y) && inRange(z) && inRange(w);
    }

    float4 operator-() const { return float4(-x, -y, -z, -w); }
    float4 operator+(const float4& o) const { return float4(x + o.x, y + o.y, z + o.z, w + o.w); }
    float4 operator-(const float4& o) const { return float4(x - o.x, y - o.y, z - o.z, w - o.w); }
    // Component-wise product, not a dot product.
    float4 operator*(const float4& o) const { return float4(x * o.x, y * o.y, z * o.z, w * o.w); }
    float4 operator/(const float4& o) const { return float4(x / o.x, y / o.y, z / o.z, w / o.w); }
    float4 operator*(float s) const { return float4(x * s, y * s, z * s, w * s); }
    float4 operator/(float s) const { return float4(x / s, y / s, z / s, w / s); }

    float4& operator+=(const float4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    float4& operator-=(const float4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    float4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    float4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    bool operator==(const float4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const float4& o) const { return !(*this == o); }

    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float length() const { return std::sqrt(lengthSquared()); }

private:
    // NaN fails both comparisons.
    static bool inRange(float v) { return v >= -FLT_MAX && v <= FLT_MAX; }
};

inline float4 operator*(float s, const float4& v) { return v * s; }
inline float dot(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// No zero test: a zero vector gives NaN in each component.
inline float4 normalize(const float4& v) { return v / v.length(); }

} // namespace math

#endif
