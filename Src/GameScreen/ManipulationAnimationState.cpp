/*
 * Drives the scale pulses on the item being added, removed, selected or deselected, kept in one
 * ManipulationAnimationState that holds one pulse at a time. A Start call sets the kind, resets
 * time and seeds the scales. Update then advances the time by dt each frame and rewrites itemScale
 * and ringScale from the kind. Only a finished removal reaches outside, by queueing
 * RemovalFinished for the stored handle.
 */
#include "GameScreen/ManipulationAnimationState.h"

#include "Simulation/ActionQueue.h"

#include <Math/Curve.h>

namespace gw
{

namespace ManipulationAnimationUtils
{

namespace
{
// Pairs of (t, scale): starts small at 0.6, overshoots to 1.15, dips to 0.9 and settles at 1.
const CurvePoint PopUpCurve[] = {{0.0f, 0.6f}, {0.6f, 1.15f}, {0.8f, 0.9f}, {1.0f, 1.0f}};

float PopUp(float t)
{
    return CurveUtils::GetValueAt(t, PopUpCurve, 4);
}

// A pulse of the kind starting from the scales.
void Begin(ManipulationAnimationState& state, int kind, float itemScale, float ringScale)
{
    state.kind = kind;
    state.time = 0.0f;
    state.itemScale = itemScale;
    state.ringScale = ringScale;
}
// The ring eases from one scale to the other over t = 0 to 1, then rests
// at 1.
void RingStep(ManipulationAnimationState& state, float t, float from, float to)
{
    state.ringScale = CubicInterp(from, to, t);
    if (t >= 1.0f)
    {
        state.ringScale = 1.0f;
        state.kind = ManipulationAnimationState::None;
    }
}
} // namespace

void Reset(ManipulationAnimationState& state)
{
    state.kind = ManipulationAnimationState::None;
    state.time = 0.0f;
    state.itemScale = 1.0f;
    state.handle = Handle();
}

void StartAdding(ManipulationAnimationState& state, Handle handle)
{
    // The 0 scales last only until the first Update, which sets both from PopUp(t).
    Begin(state, ManipulationAnimationState::Adding, 0.0f, 0.0f);
    state.handle = handle;
}

void StartRemoving(ManipulationAnimationState& state, Handle handle)
{
    // Time is not reset, so the pop-in plays to its end before the shrink begins.
    if (state.kind == ManipulationAnimationState::Adding)
        state.kind = ManipulationAnimationState::AddingThenRemoving;
    else
        Begin(state, ManipulationAnimationState::Removing, 1.0f, 0.0f);
    state.handle = handle;
}

void StartSelection(ManipulationAnimationState& state, Handle handle)
{
    Begin(state, ManipulationAnimationState::Selecting, 1.0f, 0.6f);
    state.handle = handle;
}

void StartDeselection(ManipulationAnimationState& state, Handle handle)
{
    Begin(state, ManipulationAnimationState::Deselecting, 1.0f, 1.0f);
    state.handle = handle;
}

void Update(float dt, ManipulationAnimationState& state, ActionQueue& actions)
{
    state.time += dt;
    switch (state.kind)
    {
    case ManipulationAnimationState::Adding:
    case ManipulationAnimationState::AddingThenRemoving:
    {
        // A factor of 3.333 makes the pop last 0.3 s; at time 0.18 s, t is 0.6 and the scale peaks
        // at 1.15.
        const float t = state.time * 3.3333333f;
        state.itemScale = state.ringScale = PopUp(t);
        if (t < 1.0f)
            break;
        if (state.kind == ManipulationAnimationState::Adding)
        {
            state.itemScale = state.ringScale = 1.0f;
            state.kind = ManipulationAnimationState::None;
        }
        else
            Begin(state, ManipulationAnimationState::Removing, 1.0f, 0.0f);
        break;
    }
    case ManipulationAnimationState::Removing:
    {
        // The shrink lasts 0.15 s; the item scale eases from 1 to 0.2.
        const float t = state.time * 6.6666665f;
        state.itemScale = CubicInterp(1.0f, 0.2f, t);
        if (t >= 1.0f)
        {
            ActionQueueUtils::Add(actions, Action(ActionType::RemovalFinished, state.handle));
            // Reset clears the kind, so the action is queued only once.
            Reset(state);
        }
        break;
    }
    case ManipulationAnimationState::Selecting:
        // Selecting lasts 0.1 s and deselecting 0.07 s.
        RingStep(state, state.time * 10.0f, 0.6f, 1.0f);
        break;
    case ManipulationAnimationState::Deselecting:
        RingStep(state, state.time * 14.285714f, 1.0f, 0.6f);
        break;
    default:
        break;
    }
}

} // namespace ManipulationAnimationUtils

} // namespace gw
