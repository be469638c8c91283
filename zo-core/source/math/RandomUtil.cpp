/*
 * Draws uniform random numbers from rand and maps them to points on lines, boxes, rectangles,
 * triangles, disks, cylinders and spheres. Every shape uses draw for each random coordinate it
 * needs. Disk and cylinder sampling build an orthonormal basis from a direction with float3x3,
 * then place the radial offset in that basis's first two columns.
 */
#include <math/RandomUtil.h>

#include <math/float3x3.h>

#include <lang/assert.h>

#include <cmath>
#include <cstdlib>

namespace math
{

namespace
{
const float TWO_PI = 6.2831855f;
}

float RandomUtil::draw()
{
    // Scales by 2^-31, so the result runs from 0 up to RAND_MAX / 2^31; with a RAND_MAX of 2^31 -
    // 1 that is [0, 1).
    return static_cast<float>(rand()) * (1.f / 2147483648.f);
}

float RandomUtil::getRandom(float a, float b)
{
    const float u = draw();
    return a + u * (b - a);
}

float2 RandomUtil::getPointOnLine(const float2& a, const float2& b)
{
    const float u = draw();
    return a + (b - a) * u;
}

float3 RandomUtil::getPointOnLine(const float3& a, const float3& b)
{
    const float u = draw();
    return a + (b - a) * u;
}

float2 RandomUtil::getPointInBox(const float2& a, const float2& b)
{
    float2 p;
    // Draws a separate number for each axis. Corners given in either order work, since a + u * (b
    // - a) also interpolates downward.
    for (int i = 0; i < 2; ++i)
        p[i] = a[i] + draw() * (b[i] - a[i]);
    return p;
}

float3 RandomUtil::getPointInBox(const float3& a, const float3& b)
{
    float3 p;
    for (int i = 0; i < 3; ++i)
        p[i] = a[i] + draw() * (b[i] - a[i]);
    return p;
}

float2 RandomUtil::getPointOnRectangle(const float2& corner, const float2& e1, const float2& e2)
{
    const float u = draw();
    const float v = draw();
    return corner + e1 * u + e2 * v;
}

float3 RandomUtil::getPointOnRectangle(const float3& corner, const float3& e1, const float3& e2)
{
    const float u = draw();
    const float v = draw();
    return corner + e1 * u + e2 * v;
}

float2 RandomUtil::getPointOnTriangle(const float2& corner, const float2& e1, const float2& e2)
{
    float u = draw();
    float v = draw();
    // Folds pairs that fall past the diagonal back into the triangle: u = 0.7 and v = 0.6 become
    // 0.3 and 0.4.
    if (u + v >= 1.f)
    {
        u = 1.f - u;
        v = 1.f - v;
    }
    return corner + e1 * u + e2 * v;
}

float3 RandomUtil::getPointOnTriangle(const float3& corner, const float3& e1, const float3& e2)
{
    float u = draw();
    float v = draw();
    if (u + v >= 1.f)
    {
        u = 1.f - u;
        v = 1.f - v;
    }
    return corner + e1 * u + e2 * v;
}

float2 RandomUtil::getPointOnDisk(const float2& centre, float r1, float r2)
{
    ZO_ASSERT(r1 >= 0.f);
    ZO_ASSERT(r2 >= 0.f);
    const float u = draw();
    // u = 0 gives r2 and u = 1 gives r1. Squaring u pulls samples toward r2: u = 0.5 gives r2 +
    // 0.25 * (r1 - r2).
    const float r = r2 + (r1 - r2) * u * u;
    const float angle = TWO_PI * draw();
    return centre + float2(r * cosf(angle), r * sinf(angle));
}

float3 RandomUtil::getPointOnDisk(const float3& centre, const float3& normal, float r1, float r2)
{
    ZO_ASSERT(r1 >= 0.f);
    ZO_ASSERT(r2 >= 0.f);
    float3x3 basis;
    // Columns 0 and 1 of the basis span the disk's plane, which is perpendicular to the normal.
    basis.generateOrthonormalBasisFromZ(normalize0(normal));
    const float u = draw();
    const float r = r2 + (r1 - r2) * u * u;
    const float angle = TWO_PI * draw();
    return centre + basis.getColumn(0) * (r * cosf(angle)) + basis.getColumn(1) * (r * sinf(angle));
}

float3 RandomUtil::getPointInCylinder(const float3& a, const float3& b, float r1, float r2)
{
    ZO_ASSERT(r1 >= 0.f);
    ZO_ASSERT(r2 >= 0.f);
    const float3 axis = b - a;
    float3x3 basis;
    basis.generateOrthonormalBasisFromZ(normalize0(axis));
    const float u = draw();
    const float r = r2 + (r1 - r2) * u * u;
    const float angle = TWO_PI * draw();
    // w places the point along the axis from a (w = 0) toward b (w = 1); the radial offset lies in
    // the plane perpendicular to the axis.
    const float w = draw();
    return a + basis.getColumn(0) * (r * cosf(angle)) + basis.getColumn(1) * (r * sinf(angle)) +
           axis * w;
}

float3 RandomUtil::getPointInSphere(float r1, float r2)
{
    // z spreads evenly over [-1, 1), and s = sqrt(1 - z * z) scales the x and y parts so that the
    // direction has unit length. The radius interpolates between r2 and r1 by w cubed.
    const float z = (draw() - 0.5f) * 2.f;
    const float angle = TWO_PI * draw();
    const float w = draw();
    const float r = r2 + (r1 - r2) * w * w * w;
    const float s = sqrtf(1.f - z * z);
    return float3(r * s * cosf(angle), r * s * sinf(angle), r * z);
}

} // namespace math
