#ifndef MATH_RANDOMUTIL_H
#define MATH_RANDOMUTIL_H

#include <math/float2.h>
#include <math/float3.h>

namespace math
{

// Random point generators over simple shapes. Every uniform value is the C
// library's rand() scaled by 2^-31, drawn in the order documented on each
// function, so a fixed srand() seed gives a fixed sequence of points.
class RandomUtil
{
public:
    // a + u*(b - a).
    static float getRandom(float a, float b);

    // a + u*(b - a).
    static float2 getPointOnLine(const float2& a, const float2& b);
    static float3 getPointOnLine(const float3& a, const float3& b);

    // Each component a_i + u_i*(b_i - a_i), drawn in x, y, z order.
    static float2 getPointInBox(const float2& a, const float2& b);
    static float3 getPointInBox(const float3& a, const float3& b);

    // corner + u*e1 + v*e2.
    static float2 getPointOnRectangle(const float2& corner, const float2& e1, const float2& e2);
    static float3 getPointOnRectangle(const float3& corner, const float3& e1, const float3& e2);

    // corner + u*e1 + v*e2 with u + v < 1 (a pair with u + v >= 1 is
    // mirrored to 1 - u, 1 - v).
    static float2 getPointOnTriangle(const float2& corner, const float2& e1, const float2& e2);
    static float3 getPointOnTriangle(const float3& corner, const float3& e1, const float3& e2);

    // A point of the ring between radii r2 and r1: radius r2 + (r1 - r2)*u^2,
    // then the angle 2*pi*v. The 3-D form lies in the plane through centre
    // perpendicular to normal.
    static float2 getPointOnDisk(const float2& centre, float r1, float r2);
    static float3 getPointOnDisk(const float3& centre, const float3& normal, float r1, float r2);

    // The disk rule around the axis from a to b (radius, then angle), plus
    // w*(b - a) along the axis, all relative to a.
    static float3 getPointInCylinder(const float3& a, const float3& b, float r1, float r2);

    // A point of the spherical shell between r2 and r1 around the origin:
    // z = 2*(u - 0.5), angle 2*pi*v, radius r2 + (r1 - r2)*w^3.
    static float3 getPointInSphere(float r1, float r2);

private:
    static float draw();
};

} // namespace math

#endif
