#ifndef GW_GHOST_ANIMATION_H
#define GW_GHOST_ANIMATION_H

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

// The phases of the fly-back and of the flip: idle, running, finished (the
// controller sets them idle again once it has read the finish).
struct AnimationPhase
{
    enum
    {
        Idle = 0,
        Running = 1,
        Finished = 2,
    };
};

// The fly-back of an item from where it was dropped to where it goes: 2/9 s
// per metre, starting at full speed and slowing to rest.
struct GhostAnimationState : AnimationPhase
{
    int state = Idle;
    Handle handle;
    Vec2 from = Vec2{0.0f, 0.0f};
    Vec2 to = Vec2{0.0f, 0.0f};
    Vec2 direction = Vec2{0.0f, 0.0f};  // unit vector from `from` to `to`
    float duration = 0.0f;
    float time = 0.0f;
    Vec2 position = Vec2{0.0f, 0.0f};   // where the item is now
};

namespace GhostAnimationUtils
{
// A distance of gw::Epsilon or less finishes at once.
void Start(GhostAnimationState& state, const Vec2& from, const Vec2& to, Handle handle);
void Update(float dt, GhostAnimationState& state);
} // namespace GhostAnimationUtils

} // namespace gw

#endif
