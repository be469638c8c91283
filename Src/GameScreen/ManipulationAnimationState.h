#ifndef GW_MANIPULATION_ANIMATION_STATE_H
#define GW_MANIPULATION_ANIMATION_STATE_H

#include <Core/Handle.h>

namespace gw
{

struct ActionQueue;

// The scale pulses of an item being added or removed and of the selection
// ring. A removal queues the item's leaving (RemovalFinished) when its
// shrinking ends; one started while the item still pops in waits for the
// pop.
struct ManipulationAnimationState
{
    enum
    {
        None = 0,
        Adding = 1,
        Removing = 2,
        AddingThenRemoving = 3,
        Selecting = 4,
        Deselecting = 5,
    };

    int kind = None;
    float time = 0.0f;
    float itemScale = 1.0f;
    float ringScale = 1.0f;
    Handle handle;
};

namespace ManipulationAnimationUtils
{
void Reset(ManipulationAnimationState& state);
void StartAdding(ManipulationAnimationState& state, Handle handle);
void StartRemoving(ManipulationAnimationState& state, Handle handle);
void StartSelection(ManipulationAnimationState& state, Handle handle);
void StartDeselection(ManipulationAnimationState& state, Handle handle);
void Update(float dt, ManipulationAnimationState& state, ActionQueue& actions);
} // namespace ManipulationAnimationUtils

} // namespace gw

#endif
