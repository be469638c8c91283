/*
 * Checks RandomUtil's sampling shapes and Domain draws: points fall inside triangles, disk rings,
 * spherical shells, cylinders and boxes, and the functions use rand() values in a fixed order.
 * Each test seeds rand() with srand first, so runs repeat. The order test reseeds before every
 * call and predicts each result from the same three draws taken by Draw. Death tests check that
 * negative radii assert.
 */
#include <math/Domain.h>
#include <math/RandomUtil.h>
#include <math/float3x3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace math;

namespace
{

// Slack for float rounding in the containment checks.
const float EPS = 1e-4f;

float Draw()
{
    // rand() scaled by 2^-31, a value in [0, 1) wherever RAND_MAX is below 2^31; the order test
    // uses it to predict draws.
    return static_cast<float>(rand()) * (1.f / 2147483648.f);
}

// Coefficients (u, v) of p - corner in the basis e1, e2.
float2 Barycentric(const float2& p, const float2& corner, const float2& e1, const float2& e2)
{
    // Solves d = u·e1 + v·e2 by Cramer's rule. e1 = (4, 0) and e2 = (1, 3) give det = 12, and p =
    // corner + e1 gives (1, 0). Parallel edges would make det zero.
    const float2 d = p - corner;
    const float det = e1.x * e2.y - e1.y * e2.x;
    return float2((d.x * e2.y - d.y * e2.x) / det, (e1.x * d.y - e1.y * d.x) / det);
}

void ExpectInTriangle(const float2& uv)
{
    // Inside means both coefficients are non-negative and their sum is at most 1, each within EPS.
    EXPECT_GE(uv.x, -EPS);
    EXPECT_GE(uv.y, -EPS);
    EXPECT_LE(uv.x + uv.y, 1.f + EPS);
}

} // namespace

TEST(RandomUtil, TrianglePointsStayInside)
{
    srand(12345);
    const float2 corner(1.f, 2.f), e1(4.f, 0.f), e2(1.f, 3.f);
    for (int i = 0; i < 400; ++i)
        ExpectInTriangle(Barycentric(RandomUtil::getPointOnTriangle(corner, e1, e2), corner, e1, e2));

    // In 3-D: the triangle in the plane z = 2 spanned by two edges.
    const float3 c3(0.f, 0.f, 2.f), f1(2.f, 1.f, 0.f), f2(-1.f, 3.f, 0.f);
    for (int i = 0; i < 400; ++i)
    {
        const float3 p = RandomUtil::getPointOnTriangle(c3, f1, f2);
        EXPECT_NEAR(p.z, 2.f, EPS);
        // Both edges have z = 0, so projecting onto xy keeps the coefficients of the flat
        // triangle.
        ExpectInTriangle(Barycentric(p.xy(), c3.xy(), f1.xy(), f2.xy()));
    }
}

TEST(RandomUtil, DiskAndShellPointsStayWithinTheRadii)
{
    srand(777);
    const float2 centre(1.f, -1.f);
    for (int i = 0; i < 300; ++i)
    {
        // Either radius may be the larger one.
        const float d1 = (RandomUtil::getPointOnDisk(centre, 3.f, 1.f) - centre).length();
        EXPECT_GE(d1, 1.f - EPS);
        EXPECT_LE(d1, 3.f + EPS);
        const float d2 = (RandomUtil::getPointOnDisk(centre, 0.5f, 2.f) - centre).length();
        EXPECT_GE(d2, 0.5f - EPS);
        EXPECT_LE(d2, 2.f + EPS);
    }

    // The 3-D disk must lie in the plane through c3 orthogonal to the normal, which is not of unit
    // length here.
    const float3 c3(0.f, 1.f, 2.f), normal(1.f, 1.f, 0.f);
    for (int i = 0; i < 300; ++i)
    {
        const float3 d = RandomUtil::getPointOnDisk(c3, normal, 2.f, 1.f) - c3;
        EXPECT_NEAR(dot(d, normal), 0.f, EPS);
        EXPECT_GE(d.length(), 1.f - EPS);
        EXPECT_LE(d.length(), 2.f + EPS);

        // A point of the shell between radii 2 and 3 about the origin.
        const float r = RandomUtil::getPointInSphere(3.f, 2.f).length();
        EXPECT_GE(r, 2.f - EPS);
        EXPECT_LE(r, 3.f + EPS);

        // Cylinder along (0, 0, 4) from (1, 1, 0): radial distance within the
        // radii, axial position within the segment.
        const float3 q = RandomUtil::getPointInCylinder(float3(1.f, 1.f, 0.f), float3(1.f, 1.f, 4.f), 1.f, 0.5f);
        const float radial = float2(q.x - 1.f, q.y - 1.f).length();
        EXPECT_GE(radial, 0.5f - EPS);
        EXPECT_LE(radial, 1.f + EPS);
        EXPECT_GE(q.z, -EPS);
        EXPECT_LE(q.z, 4.f + EPS);
    }
}

TEST(RandomUtil, DrawsInTheDocumentedOrder)
{
    srand(42);
    // Three consecutive draws from seed 42; each call below reseeds, so it sees the same u, v and
    // w.
    const float u = Draw();
    const float v = Draw();
    const float w = Draw();

    srand(42);
    const float2 disk = RandomUtil::getPointOnDisk(float2(0.f, 0.f), 2.f, 1.f);
    // With radii 2 and 1 the expected radius is 1 + u², and v sets the angle as a fraction of a
    // full turn.
    const float r = 1.f + u * u;
    EXPECT_NEAR(disk.x, r * cosf(6.2831855f * v), 1e-5f);
    EXPECT_NEAR(disk.y, r * sinf(6.2831855f * v), 1e-5f);

    srand(42);
    const float3 sphere = RandomUtil::getPointInSphere(1.f, 1.f);
    // For a unit sphere the first draw fixes z as 2u - 1.
    EXPECT_NEAR(sphere.z, (u - 0.5f) * 2.f, 1e-5f);

    srand(42);
    const float3 box = RandomUtil::getPointInBox(float3(0.f, 0.f, 0.f), float3(1.f, 2.f, 3.f));
    // The box scales one draw per axis, taking x, y and z in that order.
    EXPECT_NEAR(box.x, u, 1e-6f);
    EXPECT_NEAR(box.y, 2.f * v, 1e-6f);
    EXPECT_NEAR(box.z, 3.f * w, 1e-6f);

    srand(42);
    // getRandom maps the first draw linearly onto 10 to 20.
    EXPECT_NEAR(RandomUtil::getRandom(10.f, 20.f), 10.f + 10.f * u, 1e-5f);
}

TEST(Domain, DrawsFromItsShape)
{
    srand(9);
    Domain box;
    box.setType(Domain::toDomainType("BOX_2D"));
    // The checks below read these as minimum x, minimum y, maximum x and maximum y, so x lies in
    // -1..3 and y in 2..4.
    const float corners[] = {-1.f, 2.f, 3.f, 4.f};
    for (int i = 0; i < 4; ++i)
        box.setParameter(i, corners[i]);

    Domain sphere;
    sphere.setType(Domain::DOMAIN_SPHERE);
    // The draws are measured from (5, 6), and the check allows distances up to 2.
    const float shell[] = {5.f, 6.f, 7.f, 2.f, 1.f};
    for (int i = 0; i < 5; ++i)
        sphere.setParameter(i, shell[i]);

    Domain range;
    range.setType(Domain::DOMAIN_RANGE);
    range.setParameter(0, 10.f);
    range.setParameter(1, 11.f);

    for (int i = 0; i < 200; ++i)
    {
        const float2 p = box.getRandomFloat2();
        EXPECT_GE(p.x, -1.f);
        EXPECT_LE(p.x, 3.f);
        EXPECT_GE(p.y, 2.f);
        EXPECT_LE(p.y, 4.f);

        // The projection of a shell point lies within the outer radius.
        const float2 s = sphere.getRandomFloat2() - float2(5.f, 6.f);
        EXPECT_LE(s.length(), 2.f + EPS);

        const float2 x = range.getRandomFloat2();
        EXPECT_GE(x.x, 10.f);
        EXPECT_LE(x.x, 11.f);
        // A range gives a single value, so the second component stays 0.
        EXPECT_EQ(x.y, 0.f);
    }
}

TEST(RandomUtilDeathTest, NegativeRadiiAssert)
{
    // The radii are checked in both the 2-D and the 3-D overloads.
    EXPECT_DEATH(RandomUtil::getPointOnDisk(float2(0.f, 0.f), -1.f, 1.f), "r1 >= 0\\.f");
    EXPECT_DEATH(RandomUtil::getPointOnDisk(float3(0.f, 0.f, 0.f), float3(0.f, 0.f, 1.f), 1.f, -1.f),
                 "r2 >= 0\\.f");
}
