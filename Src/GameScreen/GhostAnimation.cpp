/*
 * Moves a shown position in a straight line from one point to another. Start records the endpoints
 * and a duration of about 0.222 s per metre. Each Update call adds the elapsed time and eases the
 * position along the line until the duration is reached. Only a Running state advances; Finished
 * stays until Start is called again.
 */
#include "GameScreen/GhostAnimation.h"

#include <Math/Curve.h>
#include <Math/MathConstants.h>

namespace gw
{

namespace GhostAnimationUtils
{

namespace
{
const float SecondsPerMetre = 0.2222222f;
}

void Start(GhostAnimationState& state, const Vec2& from, const Vec2& to, Handle handle)
{
    state.from = from;
    state.to = to;
    state.position = from;
    state.time = 0.0f;
    state.handle = handle;
    const float distance = Length(to - from);
    // A zero-length move would divide by zero for the direction, so it finishes at the target at
    // once.
    if (distance <= Epsilon)
    {
        state.position = to;
        state.state = GhostAnimationState::Finished;
        return;
    }
    state.direction = (to - from) / distance;
    // Example: a move of 4.5 m takes about 1 s.
    state.duration = SecondsPerMetre * distance;
    state.state = GhostAnimationState::Running;
}

void Update(float dt, GhostAnimationState& state)
{
    if (state.state != GhostAnimationState::Running)
        return;
    state.time += dt;
    if (state.time >= state.duration)
    {
        // Once the time passes the duration, the position lands exactly on the target.
        state.position = state.to;
        state.state = GhostAnimationState::Finished;
        return;
    }
    // The second half of a smoothstep: full speed at the start, at rest at
    // the end.
    const float u = state.time / state.duration;
    const float k = -1.0f + 2.0f * CubicInterp(0.0f, 1.0f, (u + 1.0f) / 2.0f);
    state.position = state.from + (state.to - state.from) * k;
}

} // namespace GhostAnimationUtils

} // namespace gw
