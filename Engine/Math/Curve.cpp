#include <Math/Curve.h>

namespace gw
{

float CurveUtils::GetValueAt(float x, const CurvePoint* points, int count)
{
    if (count <= 0 || points == nullptr)
        return 0.f;
    if (x < points[0].x)
        return points[0].y;
    if (x >= points[count - 1].x)
        return points[count - 1].y;

    // The last point whose x is at most x; it is not the last point.
    int i = 0;
    while (i + 2 < count && points[i + 1].x <= x)
        ++i;

    const CurvePoint& p0 = points[i];
    const CurvePoint& p1 = points[i + 1];
    const float dx = p1.x - p0.x;
    if (!(dx > 0.f))
        return p1.y;
    return p0.y + (p1.y - p0.y) * ((x - p0.x) / dx);
}

float CubicInterp(float a, float b, float t)
{
    return a + (b - a) * (t * t * (3.f - 2.f * t));
}

} // namespace gw
