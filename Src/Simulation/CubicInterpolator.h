#ifndef GW_CUBIC_INTERPOLATOR_H
#define GW_CUBIC_INTERPOLATOR_H

#include <type_traits>

namespace gw
{

// An eased value: a smoothstep from one value to another over a duration.
// Plain data; it is kept inside item records and other byte-copied records.
struct CubicInterpolator
{
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;
    float duration = 1.0f;  // seconds
    float elapsed = 0.0f;   // seconds
    float value = 0.0f;

    // An idle interpolator resting at v (from, to and value all v).
    static CubicInterpolator IdleAt(float v);

    // Eases from `from` to `to` over `duration` seconds. A duration not above
    // 0.0001 jumps to `to` at once and leaves the interpolator idle.
    void Start(float from, float to, float duration);

    // Advances by dt and returns the current value. Idle: returns `to`.
    // Once elapsed / duration has reached 1 it turns idle and returns `to`;
    // otherwise it adds dt and returns the eased value, which also becomes
    // `value`. So the last eased value equals `to`, and the interpolator
    // turns idle one update later.
    float Update(float dt);
};

static_assert(std::is_trivially_copyable<CubicInterpolator>::value,
              "interpolators live in byte-copied records");

} // namespace gw

#endif
