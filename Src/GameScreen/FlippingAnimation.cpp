/*
 * Drives an item's mirror flip over time. Start records the starting x scale and the sign to turn
 * to. Each Update advances the clock, keeps the object's ghost flag equal to whether it collides,
 * mirrors the item once when the clock crosses halfway, and eases the drawn x scale along a
 * cosine. At the end, an item that is still ghosted gets one reverse flip; otherwise its ghost
 * flag is cleared.
 */
#include "GameScreen/FlippingAnimation.h"

#include "GameScreen/Rendering/ItemFlags.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <Math/MathConstants.h>

#include <cmath>

namespace gw
{

namespace FlippingAnimationUtils
{

namespace
{
const float MirrorTime = 0.075f;
const float Duration = 0.15f;
const float AngularSpeed = 6.6666665f;  // half a turn of the cosine per 0.15 s

float SignToward(float xScale)
{
    // A scale of 0 counts as positive and turns negative.
    return xScale >= 0.0f ? -1.0f : 1.0f;
}
} // namespace

void Start(FlippingAnimationState& state, float xScale, Handle handle)
{
    state.sign = SignToward(xScale);
    state.time = 0.0f;
    state.xScale = xScale;
    state.startScale = xScale;
    state.handle = handle;
    state.state = FlippingAnimationState::Running;
}

void Update(float dt, FlippingAnimationState& state, HandleManager& handles, PhysicsObjectCollection& objects,
            ActionQueue& actions)
{
    if (state.state != FlippingAnimationState::Running)
        return;
    GameItem* item = static_cast<GameItem*>(handles.Get(state.handle));
    if (!item || item->objectIndex < 0 || item->objectIndex >= objects.count)
    {
        state.state = FlippingAnimationState::Finished;
        state.retried = false;
        return;
    }
    PhysicsObject& object = objects.objects[item->objectIndex];
    const bool scissors = state.handle.Type() == ItemType::Scissors;

    const float before = state.time;
    state.time += dt;
    ItemFlags::SetGhost(object, PhysicsObjectUtils::IsColliding(object));
    // Testing the crossing rather than equality mirrors exactly once, even when a single dt jumps
    // past the midpoint.
    if (before < MirrorTime && state.time >= MirrorTime)
        GameItemUtils::Flip(*item, object, handles, objects, actions);

    if (state.time < Duration)
    {
        // Example: a start scale of 1 gives sign -1, so xScale is 1 at 0 s, 0 at 0.075 s and -1 at
        // 0.15 s.
        state.xScale = -state.sign * std::cos(state.time * Pi * AngularSpeed);
        // Scissors never draw mirrored: only their width shrinks and returns.
        if (scissors)
            state.xScale = std::fabs(state.xScale);
        return;
    }
    // Snaps to the start magnitude with the new sign, so the last cosine value is not kept.
    state.xScale = std::fabs(state.startScale) * (scissors ? 1.0f : state.sign);
    state.state = FlippingAnimationState::Finished;
    if (ItemFlags::IsGhost(object) && !state.retried)
    {
        // Mirrored into something: mirror back, once.
        state.sign = SignToward(state.xScale);
        state.time = 0.0f;
        state.startScale = state.xScale;
        state.state = FlippingAnimationState::Running;
        state.retried = true;
        return;
    }
    // The ghost flag is cleared only on a final finish; the retry pass keeps it set while it runs.
    ItemFlags::SetGhost(object, false);
    state.retried = false;
}

} // namespace FlippingAnimationUtils

} // namespace gw
