#include "GameScreen/ManipulationAnimationState.h"

#include "Simulation/ActionQueue.h"

#include <Math/Curve.h>

namespace gw
{

namespace ManipulationAnimationUtils
{

namespace
{
const CurvePoint PopUpCurve[] = {{0.0f, 0.6f}, {0.6f, 1.15f}, {0.8f, 0.9f}, {1.0f, 1.0f}};

float PopUp(float t)
{
    return CurveUtils::GetValueAt(t, PopUpCurve, 4);
}

void BeginRemoval(ManipulationAnimationState& state)
{
    state.kind = ManipulationAnimationState::Removing;
    state.time = 0.0f;
    state.itemScale = 1.0f;
    state.ringScale = 0.0f;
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
    state.kind = ManipulationAnimationState::Adding;
    state.time = 0.0f;
    state.itemScale = 0.0f;
    state.ringScale = 0.0f;
    state.handle = handle;
}

void StartRemoving(ManipulationAnimationState& state, Handle handle)
{
    if (state.kind == ManipulationAnimationState::Adding)
        state.kind = ManipulationAnimationState::AddingThenRemoving;
    else
        BeginRemoval(state);
    state.handle = handle;
}

void StartSelection(ManipulationAnimationState& state, Handle handle)
{
    state.kind = ManipulationAnimationState::Selecting;
    state.time = 0.0f;
    state.itemScale = 1.0f;
    state.ringScale = 0.6f;
    state.handle = handle;
}

void StartDeselection(ManipulationAnimationState& state, Handle handle)
{
    state.kind = ManipulationAnimationState::Deselecting;
    state.time = 0.0f;
    state.itemScale = 1.0f;
    state.ringScale = 1.0f;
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
            BeginRemoval(state);
        break;
    }
    case ManipulationAnimationState::Removing:
    {
        const float t = state.time * 6.6666665f;
        state.itemScale = CubicInterp(1.0f, 0.2f, t);
        if (t >= 1.0f)
        {
            ActionQueueUtils::Add(actions, Action(ActionType::RemovalFinished, state.handle));
            Reset(state);
        }
        break;
    }
    case ManipulationAnimationState::Selecting:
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
