/*
 * Checks the engine's small math helpers against hand-worked values in one table: curve lookup,
 * cubic easing, the rectangle's centre, translation and scaling, and vector rotation, length and
 * normalising. Each result must match within 1e-6. The zero vector is checked apart from the table
 * because it gives NaN, which no tolerance can match.
 */
#include <Math/Curve.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <gtest/gtest.h>

#include <cmath>

using gw::CurvePoint;
using gw::Rect;
using gw::Vec2;

TEST(EngineValues, Table)
{
    const CurvePoint line[] = {{0.f, 0.f}, {10.f, 100.f}};
    // Two points share x = 5: from 5 on the later point's y holds.
    const CurvePoint step[] = {{0.f, 0.f}, {5.f, 10.f}, {5.f, 20.f}, {10.f, 30.f}};
    const CurvePoint single[] = {{2.f, 7.f}};

    const Rect r{4.f, 2.f, 1.f, 7.f}; // top, bottom, left, right
    const Vec2 centre = r.Center();
    // The vector's y moves top and bottom and its x moves left and right: top 4 − 1 = 3, left 1 +
    // 1 = 2.
    const Rect moved = gw::Translate(r, Vec2{1.f, -1.f});
    // Scaling is about the centre (4, 3): half-height 1 and half-width 3 become 2 and 6, so top is
    // 5 and left is −2; at 0.5 they become 0.5 and 1.5, so top is 3.5 and left is 2.5.
    const Rect scaled = gw::Scale(r, 2.f);
    const Rect shrunk = gw::Scale(r, 0.5f);
    // Positive angles turn counterclockwise, so (1, 0) goes to (0, 1).
    const Vec2 turned = gw::Rotate(static_cast<float>(M_PI / 2), Vec2{1.f, 0.f});
    const Vec2 turnedBack = gw::Rotate(static_cast<float>(-M_PI / 2), Vec2{0.f, 2.f});
    const Vec2 unit = gw::Normalize(Vec2{3.f, 4.f});

    struct Case
    {
        const char* what;
        float got;
        float expected;
    };
    // Between points the curve is linear, so 2.5 between (0, 0) and (5, 10) gives 5; beyond the
    // ends it holds the end values. CubicInterp follows 3t² − 2t³ without clamping: at 0.25 that
    // is 0.15625 × 10, at 2 it is (12 − 16) × 10.
    const Case cases[] = {
        {"curve inside", gw::CurveUtils::GetValueAt(5.f, line, 2), 50.f},
        {"curve before", gw::CurveUtils::GetValueAt(-1.f, line, 2), 0.f},
        {"curve after", gw::CurveUtils::GetValueAt(20.f, line, 2), 100.f},
        {"curve at last point", gw::CurveUtils::GetValueAt(10.f, line, 2), 100.f},
        {"curve without points", gw::CurveUtils::GetValueAt(3.f, nullptr, 0), 0.f},
        {"curve of one point, before", gw::CurveUtils::GetValueAt(1.f, single, 1), 7.f},
        {"curve of one point, after", gw::CurveUtils::GetValueAt(3.f, single, 1), 7.f},
        {"shared x, before", gw::CurveUtils::GetValueAt(2.5f, step, 4), 5.f},
        {"shared x, at", gw::CurveUtils::GetValueAt(5.f, step, 4), 20.f},
        {"shared x, after", gw::CurveUtils::GetValueAt(7.5f, step, 4), 25.f},
        {"cubic at 0.5", gw::CubicInterp(0.f, 10.f, 0.5f), 5.f},
        {"cubic at 0.25", gw::CubicInterp(0.f, 10.f, 0.25f), 1.5625f},
        {"cubic at 1", gw::CubicInterp(2.f, 10.f, 1.f), 10.f},
        {"cubic unclamped at 2", gw::CubicInterp(0.f, 10.f, 2.f), -40.f},
        {"centre x", centre.x, 4.f},
        {"centre y", centre.y, 3.f},
        {"translate top", moved.top, 3.f},
        {"translate bottom", moved.bottom, 1.f},
        {"translate left", moved.left, 2.f},
        {"translate right", moved.right, 8.f},
        {"scale top", scaled.top, 5.f},
        {"scale bottom", scaled.bottom, 1.f},
        {"scale left", scaled.left, -2.f},
        {"scale right", scaled.right, 10.f},
        {"shrink top", shrunk.top, 3.5f},
        {"shrink left", shrunk.left, 2.5f},
        {"rotate x", turned.x, 0.f},
        {"rotate y", turned.y, 1.f},
        {"rotate clockwise x", turnedBack.x, 2.f},
        {"rotate clockwise y", turnedBack.y, 0.f},
        {"length", gw::Length(Vec2{3.f, 4.f}), 5.f},
        {"normalize x", unit.x, 0.6f},
        {"normalize y", unit.y, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-6f) << c.what;

    // Normalising the zero vector is not guarded.
    const Vec2 zero = gw::Normalize(Vec2{0.f, 0.f});
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y));
}
