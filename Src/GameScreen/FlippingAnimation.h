#ifndef GW_FLIPPING_ANIMATION_H
#define GW_FLIPPING_ANIMATION_H

#include "GameScreen/GhostAnimation.h"

#include <Core/Handle.h>

namespace gw
{

struct ActionQueue;
struct PhysicsObjectCollection;

// The mirroring of an item: its drawn x scale squeezes to 0 and stretches to
// the other side in 0.15 s, the item is mirrored halfway, and a mirrored item
// that collides is mirrored back once.
struct FlippingAnimationState : AnimationPhase
{
    int state = Idle;
    Handle handle;
    float time = 0.0f;
    float sign = 1.0f;        // the sign of the x scale the item turns to
    float xScale = 1.0f;      // the x scale to draw the item with
    float startScale = 1.0f;  // the x scale when the flip began
    bool retried = false;     // the flip is already turning back
};

namespace FlippingAnimationUtils
{
void Start(FlippingAnimationState& state, float xScale, Handle handle);
// Nothing unless running; a handle that no longer names an item finishes.
void Update(float dt, FlippingAnimationState& state, HandleManager& handles, PhysicsObjectCollection& objects,
            ActionQueue& actions);
} // namespace FlippingAnimationUtils

} // namespace gw

#endif
