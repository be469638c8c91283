// Drawing the frame: the world, its effects, the tray and the gizmo of the
// item the touches or an animation single out.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/Rendering/GameRenderer.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"

#include <cmath>

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

const float TwoPi = 6.2831853f;

} // namespace

// Advances the screen's animations, fills a render state from the transitions and animations,
// picks at most one object for the gizmo, then renders renderWorld.
void GameScreenController::renderFrame(float dt, WorldState& renderWorld)
{
    GameState& state = State();
    GameScreen::UpdateAnimations(dt, state.world, state.visualWorldState);
    GameRenderState rs;
    const float w = static_cast<float>(GameParams::NativeScreenWidth);
    const float h = static_cast<float>(GameParams::NativeScreenHeight);
    // The view's top is the scaled screen height plus the letterbox offset, rounded up. Its bottom
    // sits at the offset itself.
    rs.viewRect.top = std::ceil(h * GameParams::WorldScaleWithFloor + GameParams::LetterBoxViewportYOffset);
    rs.viewRect.bottom = GameParams::LetterBoxViewportYOffset;
    rs.viewRect.left = 0.0f;
    rs.viewRect.right = std::ceil(w * GameParams::WorldScaleWithFloor);
    rs.pixelToMeters = WorldStateUtils::GetPixelToMetersFactor(renderWorld);
    // Converts the floor's pixel height into world units with the render world's pixel-to-meters
    // factor.
    rs.floorOffset = rs.pixelToMeters * GameParams::FloorHeightInPixels;
    rs.backgroundOffset = m_transitions.background.value;
    rs.trayOffset = m_transitions.trayOffset.value;
    rs.drawTray = true;
    rs.gizmoScale = m_manipulationAnimation.ringScale;
    rs.gizmoWarning = m_ghostPlacement.active;
    rs.fixedHighlight = m_transitions.itemHighlight.value;
    rs.flipMarkerAngle = m_transitions.highlightAngle;

    const TouchState& touch = state.touchState;
    int object = -1;
    int kind = 0;
    bool fromTouch = false;
    const bool trayChoice = m_mode == GameMode::TrayChoice;
    // Any touch index outside the render world's object range yields no selection rather than a
    // bad read.
    auto valid = [&](int index) { return index >= 0 && index < renderWorld.objects.count; };
    // In tray choice mode every branch except case 9 leaves the object at -1.
    switch (static_cast<int>(touch.mode))
    {
    case 0:
        if (!trayChoice && valid(touch.selectedObject))
        {
            // The step is cos(1.5·clock)·0.3·dt, so the gizmo sways back and forth instead of
            // spinning.
            m_selectionAngle += std::cos(1.5f * m_clock) * dt * 0.3f;
            kind = 2;
            object = touch.selectedObject;
        }
        break;
    case 1:
        // Fixed objects under this mode get no gizmo.
        if (!trayChoice && valid(touch.objectIndex) &&
            !(renderWorld.objects.objects[touch.objectIndex].flags & PhysicsObjectFlags::Fixed))
        {
            kind = 1;
            object = touch.objectIndex;
        }
        break;
    case 2:
    case 7:
    case 8:
        if (!trayChoice)
        {
            // A steady spin that grows with dt. Compare the sway in case 0.
            m_selectionAngle += 0.7853982f * dt;
            kind = 1;
            object = valid(touch.objectIndex) ? touch.objectIndex : -1;
        }
        break;
    case 3:
    case 4:
    case 5:
        if (!trayChoice)
        {
            kind = 2;
            object = valid(touch.objectIndex) ? touch.objectIndex : -1;
        }
        break;
    case 9:
        kind = 3;
        object = valid(touch.objectIndex) ? touch.objectIndex : -1;
        break;
    default:
        break;
    }
    // fromTouch is true only when the touch switch found a valid object.
    fromTouch = object >= 0;
    if (!fromTouch)
    {
        // With no touch choice, the item of a running manipulation animation wins (kind 1). Only
        // without one is the ghost animation's item used (kind 0).
        if (PhysicsObject* o = ObjectOf(renderWorld, m_manipulationAnimation.kind != ManipulationAnimationState::None
                                                         ? ItemOf(renderWorld, m_manipulationAnimation.handle)
                                                         : nullptr))
        {
            kind = 1;
            object = o->index;
        }
        else if (PhysicsObject* g = ObjectOf(renderWorld, m_ghostAnimation.state != GhostAnimationState::Idle
                                                              ? ItemOf(renderWorld, m_ghostAnimation.handle)
                                                              : nullptr))
        {
            kind = 0;
            object = g->index;
        }
    }
    // A live highlight replaces a touch choice or fills an empty one. It never replaces an object
    // chosen from an animation.
    if ((fromTouch || object < 0) && m_transitions.highlightHandle.value != 0)
    {
        if (PhysicsObject* o = ObjectOf(renderWorld, ItemOf(renderWorld, m_transitions.highlightHandle)))
        {
            kind = 3;
            object = o->index;
        }
    }
    rs.selectedObject = object;
    rs.gizmoKind = object >= 0 ? kind : 0;
    if (object >= 0)
        rs.selectedPosition = GameItemUtils::GetSelectedPos(renderWorld.objects.objects[object], touch.bodyIndex);
    // During the simulation the gizmo is hidden, but the selected object and position are still
    // passed.
    if (m_screenState == GameScreenState::Simulation)
        rs.gizmoKind = 0;
    // fmod keeps the angle within one turn, keeping its sign, while m_selectionAngle itself keeps
    // growing.
    rs.gizmoAngle = std::fmod(m_selectionAngle, TwoPi);
    // The active toolbox is drawn when there is one; otherwise the controller's own toolbox is
    // drawn.
    GameRenderer::Render(rs, *m_device, renderWorld, state.visualWorldState,
                         m_activeToolbox ? *m_activeToolbox : m_ownToolbox, Resources(), m_frameTimes);
}
