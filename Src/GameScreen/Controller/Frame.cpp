// The frame's stages around the screen state's own work: the start of the
// frame (clock and screen animations), the dispatch on the screen state,
// and the common end (effects, goal ghosts, drawing, undo, timers).

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/LevelCompletedEffect.h"
#include "GameScreen/Tutorial.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameState.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Physics/GamePhysicsWorld.h"

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

// An animation with no key table counts as finished.
bool KeysLeft(const GameScreenTransitionsUtils::ValueAnim& anim)
{
    return anim.keys && anim.keyIndex < anim.keyCount;
}

} // namespace

// Works in real time, not scaled time. The toggle comes first, so every later stage of the frame
// sees the new mode and screen state.
void GameScreenController::beginFrame(const FrameTime& time)
{
    const float dt = time.real;
    GameState& state = State();
    ActionQueue& actions = *m_actions;

    // 1. A start or stop asked for by an action.
    if (m_pendingToggle)
    {
        m_pendingToggle = false;
        // A test run is switched back to the editor before the toggle, so the toggle acts in
        // editor mode.
        if (m_mode == GameMode::TestRun)
            setMode(GameMode::Editor);
        toggleSimulation();
    }
    // 2.
    m_clock += dt;
    // 4.
    GameScreenTransitionsUtils::Update(dt, m_transitions, state.touchState.mode);
    if (m_activeToolbox)
        ToolboxAnimationUtils::Update(dt, m_toolboxAnimation, *m_activeToolbox);
    ButtonUtils::Update(dt, m_buttons, ButtonCount);
    // 5.
    const bool tutorialMode = m_mode == GameMode::Chapter || m_mode == GameMode::TestRun;
    // The tutorial runs only in chapter and test-run modes, and only when it is enabled.
    if (tutorialMode && state.tutorialEnabled)
        TutorialUtils::Update(dt, state.tutorialState, m_screenState, state, actions);
    // 6.
    if (m_transitions.cameraZoom.active)
    {
        // While the zoom transition runs, the camera follows its value. The center is clamped
        // again because the allowed centers depend on the zoom.
        state.world.camera.zoom = m_transitions.cameraZoom.value;
        state.world.camera.center = CameraUtils::GetClampedCenter(state.world.camera, state.world.camera.center);
    }
}

// Returns false only when simulationFrame does. That also skips the render-world copy and the
// reset of m_simulationFrameRan below.
bool GameScreenController::screenStateFrame(FrameTime& time)
{
    const float dt = time.real;
    GameState& state = State();
    ActionQueue& actions = *m_actions;
    const bool tutorialMode = m_mode == GameMode::Chapter || m_mode == GameMode::TestRun;

    // 7. The work of the screen state.
    switch (m_screenState)
    {
    case GameScreenState::Start:
        showOverlay(0);
        processActions(actions);
        break;
    case GameScreenState::ShowGoals:
        showOverlay(1);
        // A touch resting on an object is dropped back to idle while the goals show.
        if (state.touchState.objectIndex >= 0)
            state.touchState.mode = TouchMode::Idle;
        setSimulationToSetUpTransitionState();
        processActions(actions);
        break;
    case GameScreenState::SetUp:
        setupFrame(time);
        break;
    case GameScreenState::SetUpToSimulation:
        showOverlay(8);
        // The switch to Simulation waits for the tray to finish moving. The tutorial is then
        // updated again, so it sees the new state in the same frame.
        if (!m_transitions.trayPosition.active)
        {
            state.touchState.mode = TouchMode::Idle;
            m_completionStarted = false;
            m_screenState = GameScreenState::Simulation;
            state.visualWorldState.propGizmo = 0;
            if (tutorialMode && state.tutorialEnabled)
                TutorialUtils::Update(dt, state.tutorialState, m_screenState, state, actions);
        }
        // The paused update also gets the time left over from earlier frames.
        GameScreen::UpdatePaused(m_leftoverTime + dt, state);
        processActions(actions);
        break;
    case GameScreenState::Simulation:
        if (!simulationFrame(time))
            return false;
        break;
    case GameScreenState::SimulationToSetUp:
        // Both the tray and the toolbox animations must finish before SetUp begins. The set-up
        // frame still runs meanwhile.
        if (!m_transitions.trayPosition.active && !m_toolboxAnimation.active)
        {
            m_completionStarted = false;
            m_screenState = GameScreenState::SetUp;
        }
        showOverlay(10);
        setupFrame(time);
        break;
    case GameScreenState::Completed:
        showOverlay(m_mode == GameMode::Solution ? 7 : 3);
        processActions(actions);
        // Completion is told through the overlay, never as a state.
        m_lastReportedState = GameScreenState::Completed;
        break;
    case GameScreenState::EditorMenu:
        showOverlay(4);
        break;
    case GameScreenState::LevelMenu:
        if (state.touchState.objectIndex >= 0)
            state.touchState.mode = TouchMode::Idle;
        processActions(actions);
        break;
    default:
        showOverlay(0);
        processActions(actions);
        break;
    }
    // 3. The render world of this frame: a member, reset in place (frames
    // nest, and a world is far too large for the stack). The simulation
    // frame made its own.
    if (!m_simulationFrameRan)
        WorldStateUtils::CopyWorldInUse(m_renderWorld, state.world);
    // The flag is cleared every frame, so a later frame copies again unless its own simulation
    // frame sets it.
    m_simulationFrameRan = false;
    return true;
}

// Effects, goal ghosts, drawing and the still timer use scaled time. The idle timer uses real
// time.
void GameScreenController::commonFrameEnd(const FrameTime& time)
{
    const float dt = time.real;
    const float scaledDt = time.scaled;
    GameState& state = State();
    VisualWorldState& visual = state.visualWorldState;
    // 8.
    if (m_audio)
        LevelCompletedEffectUtils::Update(scaledDt, visual.levelCompletedEffect, visual, state.levelInfo.backgroundIndex,
                                          Resources(), *m_audio);
    // 9.
    if (Toolbox* tray = m_activeToolbox)
    {
        // While the tray ejects, its position transition is not applied.
        if (m_transitions.trayEject.active)
            tray->ejectLength = m_transitions.trayEject.value;
        else if (m_transitions.trayPosition.active)
            tray->buttonX = m_transitions.trayPosition.value;
    }
    // 10.
    updateGoalGhosts(time);
    // 11. Events not consumed this frame are dropped.
    TouchUtils::ClearEvents(m_touches);
    // 12.
    if (m_renderingEnabled && m_device)
        renderFrame(scaledDt, m_renderWorld);
    // 13.
    if (m_screenState == GameScreenState::Simulation)
        GamePhysicsUtils::StopRunawayObjects(state.world);
    // The previous-world copy is taken after runaway objects are stopped and invalid ghost items
    // removed, so it holds the corrected world.
    GhostManipulationUtils::RemoveInvalidItems(m_ghostPlacement, state.world);
    WorldStateUtils::CopyWorldInUse(m_previousWorld, state.world);
    // 14. Only set-ups are recorded: nothing the player sets up changes
    // while the level runs.
    if (!m_paused)
        m_edited = false;
    // m_edited is set by the item actions (an item let go, action type 23). Editor and tray choice
    // modes never push an undo entry. The layout is built into a reused scratch member.
    if (m_edited && m_mode != GameMode::Editor && m_mode != GameMode::TrayChoice)
    {
        GetLayout(m_scratchLayout, state);
        UndoQueueUtils::Add(m_undoQueue, m_scratchLayout);
        m_edited = false;
        LevelInfoUtils::MarkAsEdited(state.levelInfo);
    }
    // 15. Timers.
    if (m_screenState == GameScreenState::SetUp && (m_mode == GameMode::Chapter || m_mode == GameMode::TestRun))
    {
        // Any shown marker keeps the idle timer at zero. After 5 s of real time with none, goal
        // markers are set and the tutorial is started.
        if (visual.markerCount >= 1)
            m_idleTimer = 0.0f;
        else
        {
            m_idleTimer += dt;
            if (m_idleTimer > 5.0f)
            {
                VisualWorldStateUtils::SetGoalMarkers(visual, state.levelInfo.goal, state.world);
                TutorialUtils::Start(state.tutorialState, state);
            }
        }
    }
    else if (m_screenState == GameScreenState::Simulation)
    {
        // After more than 5 s of scaled time with nothing moving, the run is stopped in the same
        // way as a tap does.
        if (GamePhysicsUtils::HasMovingObjects(state.world))
            m_stillTimer = 0.0f;
        else
        {
            m_stillTimer += scaledDt;
            if (m_stillTimer > 5.0f)
            {
                if (m_mode == GameMode::TestRun)
                    setMode(GameMode::Editor);
                toggleSimulation();
            }
        }
    }
    // 16.
    if (m_delegate && m_screenState != m_lastReportedState)
        m_delegate->GameStateChanged(m_screenState);
    m_lastReportedState = m_screenState;
}

void GameScreenController::updateGoalGhosts(const FrameTime& time)
{
    const float scaledDt = time.scaled;
    VisualWorldState& visual = State().visualWorldState;
    // Runs only in Shared mode or while ghost markers exist, and stops for good once ghostFinished
    // is set.
    if (!(m_mode == GameMode::Shared || visual.ghostMarkerCount != 0) || visual.ghostFinished)
        return;
    // The scale animation advances too, but only the two fades keep the ghosts alive. When both
    // are out of keys, the ghosts finish.
    if (KeysLeft(m_destroyedFade) || KeysLeft(m_arrowFade))
    {
        visual.destroyedAlpha = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_destroyedFade);
        visual.arrowAlpha = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_arrowFade);
        visual.arrowScale = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_arrowScale);
        return;
    }
    visual.ghostFinished = true;
    // Outside the simulation the markers are cleared as soon as the ghosts finish.
    if (m_screenState != GameScreenState::Simulation)
        visual.ghostMarkerCount = 0;
    // If the level's completion has begun, the delegate is told here. This happens once, because
    // ghostFinished blocks later calls.
    if (m_completionStarted)
    {
        if (m_delegate)
            m_delegate->LevelCompletionStarted();
        visual.ghostMarkerCount = 0;
    }
}
