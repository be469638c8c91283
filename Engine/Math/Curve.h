#ifndef GW_MATH_CURVE_H
#define GW_MATH_CURVE_H

namespace gw
{

// One point of a piecewise-linear curve.
struct CurvePoint
{
    float x;
    float y;
};

namespace CurveUtils
{
// The curve through points (sorted by x) at x: 0 for no points, the first
// point's y before the first point, the last point's y at or after the last
// point, linear interpolation in between. Where two consecutive points share
// one x the later point's y holds from that x on.
float GetValueAt(float x, const CurvePoint* points, int count);
} // namespace CurveUtils

// Smooth interpolation from a to b: a + (b - a)*(3t^2 - 2t^3). t is not
// clamped.
float CubicInterp(float a, float b, float t);

} // namespace gw

#endif
