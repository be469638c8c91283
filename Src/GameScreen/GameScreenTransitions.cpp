/*
 * Starts and advances the eased values of GameScreenTransitions: the tray button's slide, the
 * strip's eject, the stopwatch, the toolbar button, the background slide, the camera zoom and the
 * fixed-item highlight. Each Display or Retract call only starts a CubicInterpolator from its
 * present value, and Update moves them all on each frame. ValueAnimator separately plays a
 * key-framed ValueAnim with a sine-squared ease.
 */
#include "GameScreen/GameScreenTransitions.h"

#include "GameScreen/Toolbox.h"
#include "Simulation/GameParams.h"

#include <Math/MathConstants.h>

#include <algorithm>
#include <cmath>

namespace gw
{
namespace GameScreenTransitionsUtils
{

namespace
{

// x of the tray button with `share` of its width inside (negative) or
// beyond (positive) an edge.
float TrayButtonX(float edge, float share)
{
    // For example, with share -0.7 the button sits at edge minus 0.7 of its width, that is, inside
    // the edge.
    return edge + share * ToolboxUtils::ToolboxButtonSize.x;
}

// The right edge of what the tray may cover when it shows: the world's,
// inside the letter-box border, and left of the screen's right inset.
float ShownEdge()
{
    const float w = static_cast<float>(GameParams::NativeScreenWidth);
    // The larger of the scaled letter-box border and the right inset wins, so the tray clears
    // whichever covers more.
    return w - std::max(GameParams::PixelScale * GameParams::LetterBoxFrameWidth, GameParams::TrayRightInset);
}

} // namespace

float ToolboxY()
{
    return (GameParams::FloorHeightInPixels - 39.0f) * 0.04f + 0.5f * ToolboxUtils::ToolboxButtonSize.y + 2.0f;
}

void Reset(GameScreenTransitions& transitions)
{
    // Only these values are set; trayPosition, trayEject, background and highlightHandle keep
    // their state.
    transitions.stopwatch.value = 0.0f;
    transitions.trayOffset.value = 0.0f;
    transitions.itemHighlight.value = 0.0f;
    transitions.highlightAngle = 0.0f;
    transitions.toolbarButton.value = 130.0f;
    transitions.cameraZoom.value = 1.0f;
}

void RetractToolbox(GameScreenTransitions& transitions, Toolbox& toolbox)
{
    toolbox.open = 0;
    // The eject runs from the strip's present length to 0. Update holds trayPosition still until
    // it ends, so the two 0.3 s runs play one after the other.
    transitions.trayEject.Start(toolbox.getEjectLength(), 0.0f, 0.3f);
    transitions.trayPosition.Start(transitions.trayPosition.value,
                                   TrayButtonX(static_cast<float>(GameParams::NativeScreenWidth), 0.7f), 0.3f);
}

void DisplayToolbox(GameScreenTransitions& transitions, Toolbox& toolbox)
{
    // The y is fixed at once; only x eases.
    toolbox.buttonY = ToolboxY();
    // Shown clear of the right sidebar, which would cover it; hidden beyond
    // the screen's edge (RetractToolbox), so that it stays out of sight when
    // the sidebar leaves.
    transitions.trayPosition.Start(transitions.trayPosition.value, TrayButtonX(ShownEdge(), -0.7f), 0.6f);
}

void RetractStopwatch(GameScreenTransitions& transitions)
{
    transitions.stopwatch.Start(0.0f, 180.0f, 0.2f);
}

void DisplayStopwatch(GameScreenTransitions& transitions)
{
    transitions.stopwatch.Start(180.0f, 0.0f, 0.2f);
}

void RetractToolbarButton(GameScreenTransitions& transitions)
{
    transitions.toolbarButton.Start(transitions.toolbarButton.value, 130.0f, 0.6f);
}

void DisplayToolbarButton(GameScreenTransitions& transitions)
{
    transitions.toolbarButton.Start(transitions.toolbarButton.value, 0.0f, 0.6f);
}

void SlideBackground(GameScreenTransitions& transitions, int n)
{
    // Each step n moves the start 1024 world pixels further left, so n = 2 slides in from -2048.
    transitions.background.Start(-1024.0f * static_cast<float>(n), 0.0f, 0.5f);
}

void ZoomCameraOut(GameScreenTransitions& transitions, float zoom)
{
    // The zoom starts at the passed value, not at cameraZoom's present value.
    transitions.cameraZoom.Start(zoom, 1.0f, 0.6f);
}

void Update(float dt, GameScreenTransitions& transitions, TouchMode::Enum touchMode)
{
    transitions.trayEject.Update(dt);
    // While the eject runs, the button's slide is frozen, not advanced.
    if (!transitions.trayEject.active)
        transitions.trayPosition.Update(dt);

    transitions.trayOffset.Update(dt);
    transitions.toolbarButton.Update(dt);
    transitions.itemHighlight.Update(dt);
    transitions.stopwatch.Update(dt);
    transitions.background.Update(dt);
    transitions.cameraZoom.Update(dt);

    CubicInterpolator& highlight = transitions.itemHighlight;
    if (!highlight.active)
    {
        // A highlight resting at full strength starts a 1 s fade-out once the finger leaves the
        // fixed item. Any other resting highlight drops its item and returns.
        if (highlight.value >= 1.0f && touchMode != TouchMode::FixedItemTouched)
        {
            highlight.Start(highlight.value, 0.0f, 1.0f);
        }
        else
        {
            transitions.highlightHandle = Handle();
            return;
        }
    }
    const bool fadingIn = highlight.to > 0.0f;
    // During a fade-out, the item is forgotten as soon as the value is at or below 0.8.
    if (!fadingIn && !(highlight.value > 0.8f))
        transitions.highlightHandle = Handle();
}

float ValueAnimator(float dt, ValueAnim& anim)
{
    anim.time += dt;
    // At most one key is passed per call, and the leftover time beyond the key's duration is
    // discarded.
    if (anim.keyIndex < anim.keyCount && anim.time > anim.keys[anim.keyIndex].duration)
    {
        ++anim.keyIndex;
        anim.time = 0.0f;
    }
    if (anim.keyIndex >= anim.keyCount)
    {
        anim.keyIndex = anim.keyCount;
        // With no keys the value is 0; otherwise it holds at the last key's end.
        return anim.keyCount > 0 ? anim.keys[anim.keyCount - 1].end : 0.0f;
    }
    const ValueAnimKey& key = anim.keys[anim.keyIndex];
    const float s = std::sin(anim.time / key.duration * Pi * 0.5f);
    // For example, a key of 1 s from 0 to 10 at time 0.5 gives sin(π/4)² = 0.5, so the value is 5.
    return key.start + (key.end - key.start) * s * s;
}

} // namespace GameScreenTransitionsUtils
} // namespace gw
