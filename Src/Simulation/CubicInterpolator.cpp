#include "Simulation/CubicInterpolator.h"

#include <Math/Curve.h>

#include <algorithm>

namespace gw
{

namespace
{
const float kEpsilon = 0.0001f;
}

CubicInterpolator CubicInterpolator::IdleAt(float v)
{
    CubicInterpolator result;
    result.from = v;
    result.to = v;
    result.value = v;
    return result;
}

void CubicInterpolator::Start(float start, float target, float length)
{
    from = start;
    to = target;
    duration = length;
    elapsed = 0.0f;
    active = length > kEpsilon;
    value = active ? start : target;
}

float CubicInterpolator::Update(float dt)
{
    if (!active)
        return to;
    if (elapsed / duration >= 1.0f)
    {
        active = false;
        value = to;
        return to;
    }
    elapsed += dt;
    const float t = std::min(elapsed / duration, 1.0f);
    // At the end the eased value is exactly the target: from + (to - from)
    // can differ from `to` in the last bit.
    value = t >= 1.0f ? to : CubicInterp(from, to, t);
    return value;
}

} // namespace gw
