/*
 * Checks the float3x3, float3x4 and float4x4 transforms, the vector helpers and Domain against
 * hand-computed values, and checks that their asserted preconditions abort. Vector and matrix
 * results go into one table of float4 pairs, with 3-D results padded with w = 0, and each
 * component is compared with a tolerance scaled to the expected size. The death tests match the
 * assert texts literally through Literal.
 */
#include <math/Domain.h>
#include <math/float3x3.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace math;

namespace
{

// Pi over two in float, the quarter turn used by the rotations below.
const float HALF_PI = 1.5707964f;

// The quoted text as a regular expression that matches it literally.
std::string Literal(const char* text)
{
    // Each character from the set of regular-expression specials gets a backslash first, so
    // "(back-front) > FLT_MIN" becomes "\(back-front\) > FLT_MIN" and its parentheses match
    // themselves.
    std::string out;
    for (const char* p = text; *p; ++p)
    {
        if (std::string("\\^$.|?*+()[]{}").find(*p) != std::string::npos)
            out += '\\';
        out += *p;
    }
    return out;
}

float4 Basis(int column, const float3& axis)
{
    // Returns one column of the orthonormal basis generated from the axis, with w = 0 so it fits
    // the float4 table.
    float3x3 m;
    m.generateOrthonormalBasisFromZ(axis);
    return float4(m.getColumn(column), 0.f);
}

} // namespace

TEST(Maths, Table)
{
    const float3x3 rz(float3(0.f, 0.f, 1.f), HALF_PI);
    const float3x3 rzLong(float3(0.f, 0.f, 2.f), HALF_PI);
    const float3x3 rx(float3(1.f, 0.f, 0.f), HALF_PI);
    // pose turns a quarter turn about z and then adds (1, 2, 3): (1, 0, 0) turns to (0, 1, 0) and
    // lands at (1, 3, 3), as both the float3x4 transform case and the float4x4 case expect.
    const float3x4 pose(rz, float3(1.f, 2.f, 3.f));
    const float3x4 shift(float3x3(1.f), float3(0.f, 0.f, 5.f));
    const float4x4 m4(rz, float3(1.f, 2.f, 3.f));
    const float4x4 s4(float3x3(2.f), float3(0.f, 1.f, 0.f));

    float4x4 proj;
    // With front 1 and back 101, the expected row 2 holds 101/(101-1) = 1.01 and -1·101/100 =
    // -1.01, so z = 1 maps to depth 0 and z = 101 maps to 101·1.01 - 1.01 = 101 with w = 101; rows
    // 0 and 1 hold 1 and the last argument, 0.75.
    proj.setPerspectiveProjection(static_cast<float>(M_PI / 2), 1.f, 101.f, 0.75f);

    // A general point with w = 1, used to check that float4x4 products associate and that a
    // diagonal matrix scales all four components.
    const float4 v(0.5f, -2.f, 3.f, 1.f);

    struct Case
    {
        const char* what;
        float4 got;
        float4 expected;
    };
    // Each entry pairs a computed float4 with the expected one. The product order case shows that
    // (rz*rx)*p equals rz*(rx*p), so the right-hand matrix acts first. The y-axis basis cases show
    // which axes fill columns 0 and 1 for that input.
    const Case cases[] = {
        {"rotate x about z", float4(rz * float3(1.f, 0.f, 0.f), 0.f), float4(0.f, 1.f, 0.f, 0.f)},
        {"axis length does not matter", float4(rzLong * float3(1.f, 0.f, 0.f), 0.f),
         float4(0.f, 1.f, 0.f, 0.f)},
        {"rotate z about x", float4(rx * float3(0.f, 0.f, 1.f), 0.f), float4(0.f, -1.f, 0.f, 0.f)},
        {"product of rotations", float4((rz * rz) * float3(1.f, 0.f, 0.f), 0.f), float4(-1.f, 0.f, 0.f, 0.f)},
        {"product order", float4((rz * rx) * float3(0.f, 0.f, 1.f), 0.f),
         float4(rz * (rx * float3(0.f, 0.f, 1.f)), 0.f)},
        {"basis of z, column 0", Basis(0, float3(0.f, 0.f, 1.f)), float4(1.f, 0.f, 0.f, 0.f)},
        {"basis of z, column 1", Basis(1, float3(0.f, 0.f, 1.f)), float4(0.f, 1.f, 0.f, 0.f)},
        {"basis of z, column 2", Basis(2, float3(0.f, 0.f, 1.f)), float4(0.f, 0.f, 1.f, 0.f)},
        {"basis of y, X", Basis(0, float3(0.f, 1.f, 0.f)), float4(0.f, 0.f, 1.f, 0.f)},
        {"basis of y, Y", Basis(1, float3(0.f, 1.f, 0.f)), float4(1.f, 0.f, 0.f, 0.f)},
        {"normalize0 below FLT_MIN", float4(normalize0(float3(1e-39f, 0.f, 0.f)), 0.f), float4(0.f, 0.f, 0.f, 0.f)},
        {"normalize0", float4(normalize0(float3(0.f, 3.f, 4.f)), 0.f), float4(0.f, 0.6f, 0.8f, 0.f)},
        {"cross", float4(cross(float3(1.f, 0.f, 0.f), float3(0.f, 1.f, 0.f)), 0.f), float4(0.f, 0.f, 1.f, 0.f)},
        {"float3x4 rotate", float4(pose.rotate(float3(1.f, 0.f, 0.f)), 0.f), float4(0.f, 1.f, 0.f, 0.f)},
        {"float3x4 transform", float4(pose.transform(float3(1.f, 0.f, 0.f)), 0.f), float4(1.f, 3.f, 3.f, 0.f)},
        {"float3x4 diagonal", float4(float3x4(3.f).transform(float3(1.f, 2.f, 3.f)), 0.f),
         float4(3.f, 6.f, 9.f, 0.f)},
        {"float3x4 product", float4((pose * shift).transform(float3(1.f, 0.f, 0.f)), 0.f),
         float4(pose.transform(shift.transform(float3(1.f, 0.f, 0.f))), 0.f)},
        {"float4x4 from rotation and translation", m4 * float4(1.f, 0.f, 0.f, 1.f), float4(1.f, 3.f, 3.f, 1.f)},
        {"float4x4 bottom row", m4.getRow(3), float4(0.f, 0.f, 0.f, 1.f)},
        {"float4x4 product", (m4 * s4) * v, m4 * (s4 * v)},
        {"float4x4 diagonal", float4x4(2.f) * v, v * 2.f},
        {"perspective row 0", proj.getRow(0), float4(1.f, 0.f, 0.f, 0.f)},
        {"perspective row 1", proj.getRow(1), float4(0.f, 0.75f, 0.f, 0.f)},
        {"perspective row 2", proj.getRow(2), float4(0.f, 0.f, 1.01f, -1.01f)},
        {"perspective row 3", proj.getRow(3), float4(0.f, 0.f, 1.f, 0.f)},
        {"perspective at the front plane", proj * float4(0.f, 0.f, 1.f, 1.f), float4(0.f, 0.f, 0.f, 1.f)},
        {"perspective at the back plane", proj * float4(0.f, 0.f, 101.f, 1.f), float4(0.f, 0.f, 101.f, 101.f)},
    };
    for (const Case& c : cases)
    {
        // The tolerance is 2e-5 absolute for expected values up to 1 and relative above that, so
        // the 101 of the back plane may be off by about 0.002.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.got[i], c.expected[i], 2e-5f * std::max(1.f, std::fabs(c.expected[i])))
                << c.what << ", component " << i;
    }

    // finite() is false as soon as one component is infinite or NaN, while FLT_MAX itself still
    // counts as finite.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(float4(FLT_MAX, -FLT_MAX, 0.f, 1.f).finite());
    EXPECT_FALSE(float4(1.f, 2.f, inf, 4.f).finite());
    EXPECT_FALSE(float4(1.f, 2.f, 3.f, -inf).finite());
    EXPECT_FALSE(float4(nan, 2.f, 3.f, 4.f).finite());

    EXPECT_EQ(float3(1.f, 2.f, 3.f).xy(), float2(1.f, 2.f));
    EXPECT_EQ(float4(float3(1.f, 2.f, 3.f), 4.f).xyz(), float3(1.f, 2.f, 3.f));
}

TEST(Domain, NamesAndParameterCounts)
{
    EXPECT_EQ(Domain::toDomainType("BOX_2D"), 14);
    EXPECT_EQ(Domain::toDomainType("box_2d"), 17);
    // Names match exactly: a trailing space and the empty name give DOMAIN_COUNT, and each entry
    // of DOMAIN_NAMES maps back to its own index.
    EXPECT_EQ(Domain::toDomainType("BOX_2D "), Domain::DOMAIN_COUNT);
    EXPECT_EQ(Domain::toDomainType(""), Domain::DOMAIN_COUNT);
    for (int i = 0; i < Domain::DOMAIN_COUNT; ++i)
        EXPECT_EQ(Domain::toDomainType(DOMAIN_NAMES[i]), i) << DOMAIN_NAMES[i];

    // Expected parameter counts in enum order, checked for each type up to DOMAIN_COUNT.
    const int counts[] = {0, 1, 2, 3, 5, 6, 6, 8, 8, 9, 9, 2, 4, 4, 4, 6, 6};
    for (int i = 0; i < Domain::DOMAIN_COUNT; ++i)
        EXPECT_EQ(Domain::getParameterCount(static_cast<Domain::DomainType>(i)), counts[i]) << DOMAIN_NAMES[i];

    // A default Domain has no type and all MAX_PARAMETERS parameters at zero.
    Domain d;
    EXPECT_EQ(d.getType(), Domain::DOMAIN_NONE);
    for (int i = 0; i < Domain::MAX_PARAMETERS; ++i)
        EXPECT_EQ(d.getParameter(i), 0.f);

    d.setType(Domain::DOMAIN_CONSTANT);
    d.setParameter(0, 2.5f);
    // A constant has one parameter, so the second component of the draw comes out as 0.
    EXPECT_EQ(d.getRandomFloat2(), float2(2.5f, 0.f));
    EXPECT_EQ(d.getRandomFloat(), 2.5f);

    d.setType(Domain::DOMAIN_POINT);
    d.setParameter(1, -1.f);
    d.setParameter(2, 9.f);
    // setType keeps the parameters already stored, so x is still the 2.5 set under CONSTANT; the
    // third parameter, 9, takes no part in the two-component draw.
    EXPECT_EQ(d.getRandomFloat2(), float2(2.5f, -1.f));
}

TEST(MathsDeathTest, PreconditionsAssert)
{
    const float3 zero(0.f, 0.f, 0.f);
    // A zero axis cannot give a rotation, because its length must exceed FLT_MIN.
    EXPECT_DEATH(float3x3(zero, 1.f), Literal("axis.length() > FLT_MIN"));

    float3x3 basis;
    // The basis needs an axis of unit length to within 1e-3, so an axis of length 2 aborts.
    EXPECT_DEATH(basis.generateOrthonormalBasisFromZ(float3(0.f, 0.f, 2.f)),
                 Literal("fabsf(axis.length()-1.f) < 1e-3f"));

    const float3x4 pose(1.f);
    float3 v(1.f, 2.f, 3.f);
    // transform and rotate of both matrix types refuse to write their result into the input
    // vector.
    EXPECT_DEATH(pose.transform(v, &v), Literal("&v != v1"));
    EXPECT_DEATH(pose.rotate(v, &v), Literal("&v != v1"));
    const float4x4 m(1.f);
    float4 w(1.f, 2.f, 3.f, 4.f);
    EXPECT_DEATH(m.transform(w, &w), Literal("&v != v1"));

    float4x4 proj;
    // Equal front and back planes leave no depth range, which the assert refuses.
    EXPECT_DEATH(proj.setPerspectiveProjection(1.f, 10.f, 10.f, 1.f), Literal("(back-front) > FLT_MIN"));

    Domain d;
    EXPECT_DEATH(d.setType(Domain::DOMAIN_COUNT), Literal("type < DOMAIN_COUNT"));
    EXPECT_DEATH(Domain::getParameterCount(Domain::DOMAIN_COUNT), Literal("type < DOMAIN_COUNT"));
    // A Domain without a type cannot draw, and a CONSTANT accepts only parameter 0.
    EXPECT_DEATH(d.getRandomFloat2(), Literal("m_type != DOMAIN_NONE"));
    d.setType(Domain::DOMAIN_CONSTANT);
    EXPECT_DEATH(d.setParameter(1, 0.f), Literal("i >= 0 && i < getParameterCount(m_type)"));
}
