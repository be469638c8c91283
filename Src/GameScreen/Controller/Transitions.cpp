// Modes and the switch between set-up and simulation: the transition
// states, starting and stopping the simulation, rebuilding the world from a
// layout and restarting a level.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/Rendering/GameRenderer.h"
#include "GameScreen/SoundRenderer.h"
#include "GameScreen/Tutorial.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/GameState.h"
#include "Simulation/GameStateUtils.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Levels/LocationStateUtils.h"
#include "Simulation/Physics/GamePhysicsWorld.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <AppServices/AnalyticsUtils.h>

#include <algorithm>

using namespace gw;
using namespace GameScreenControllerSupport;

// Switches the controller between set-up and simulation and between game modes, and rebuilds the
// world from saved layouts. toggleSimulation is the entry point. Starting a run snapshots the
// set-up into m_layoutBeforeSimulation, rebuilds the world with simulation physics and enters
// SetUpToSimulation. Stopping a run restores that snapshot with set-up physics and enters
// SimulationToSetUp. restoreGameState tears down and recreates the physics world, and
// toggleSimulation, restartLevel and setMode's undo replay all go through it. The two transition
// setters only arm tray, toolbar, camera and fade animations and then set m_screenState.
void GameScreenController::setSetUpToSimulationTransitionState()
{
    VisualWorldState& visual = State().visualWorldState;
    RetractTray();
    GameScreenTransitionsUtils::RetractToolbarButton(m_transitions);
    GameScreenTransitionsUtils::ZoomCameraOut(m_transitions, State().world.camera.zoom);
    visual.propGizmo = 0;
    clearActiveItem();
    visual.ghostMarkerCount = visual.setMarkerCount;
    visual.ghostFinished = false;
    visual.arrowAlpha = 0.0f;
    visual.destroyedAlpha = 0.0f;
    visual.arrowScale = 1.0f;
    m_destroyedFade = StartAnim(GoalGhostDestroyedAnimation, 0, 2);
    m_arrowFade = StartAnim(GoalGhostArrowAnimation, 0, 2);
    m_arrowScale = StartAnim(GoalGhostArrowScaleFlashAnimation, 0, 1);
    // With this flag cleared, the next simulation frames count elapsed time again until completion
    // starts.
    m_completionStarted = false;
    m_screenState = GameScreenState::SetUpToSimulation;
}

// Resets the visuals and brings back the tray and toolbar button, except in Solution mode, where
// both stay retracted. The editor's tray is also set open.
void GameScreenController::setSimulationToSetUpTransitionState()
{
    GameState& state = State();
    VisualWorldStateUtils::PartialReset(state.visualWorldState, Resources());
    if (m_mode == GameMode::Solution)
    {
        RetractTray();
        GameScreenTransitionsUtils::RetractToolbarButton(m_transitions);
    }
    else
    {
        DisplayTray();
        if (m_mode == GameMode::Editor && m_activeToolbox)
            m_activeToolbox->open = 1;
        GameScreenTransitionsUtils::DisplayToolbarButton(m_transitions);
    }
    // Ghost markers are cleared here; setSetUpToSimulationTransitionState refills them from
    // setMarkerCount.
    state.visualWorldState.ghostMarkerCount = 0;
    m_screenState = GameScreenState::SimulationToSetUp;
}

// ---------------------------------------------------------------------------
// Modes and the set-up/simulation switch

void GameScreenController::setMode(GameMode::Enum mode)
{
    GameState& state = State();
    // The switch is on the mode being left, so what happens depends on both the old and the new
    // mode, and m_mode changes only afterwards. Going from the editor to TrayChoice saves the undo
    // queue aside and starts a fresh one holding the current layout. It also records every
    // object's handle and switches to the world tray, copying the button position and removing all
    // slots.
    switch (m_mode)
    {
    case GameMode::Editor:
        if (mode == GameMode::TrayChoice)
        {
            m_savedUndoQueue = m_undoQueue;
            UndoQueueUtils::Reset(m_undoQueue);
            Empty(m_trayChoiceRemoved);
            GetLayout(m_trayChoiceLayout, state);
            Empty(m_trayChoiceObjects);
            for (int i = 0; i < state.world.objects.count; ++i)
                m_trayChoiceObjects.add(state.world.objects.objects[i].itemHandle);
            UndoQueueUtils::Add(m_undoQueue, m_trayChoiceLayout);
            m_activeToolbox = worldToolbox();
            m_activeToolbox->buttonY = m_ownToolbox.buttonY;
            m_activeToolbox->buttonX = m_ownToolbox.buttonX;
            ToolboxUtils::RemoveAllSlots(*m_activeToolbox);
            WorldStateUtils::MarkAllStarsFixed(state.world);
        }
        else if (mode == GameMode::TestRun)
        {
            m_activeToolbox = &m_ownToolbox;
            GetLayout(m_layoutBeforeTestRun, state);
            setAllFixed(true);
        }
        break;
    case GameMode::TestRun:
        m_activeToolbox = &m_ownToolbox;
        if (mode == GameMode::Editor)
            setAllFixed(false);
        break;
    case GameMode::TrayChoice:
        // Leaving TrayChoice steps the undo queue back to its first entry while in set-up,
        // restoring each layout in turn. Both queues are then reset.
        while (m_screenState == GameScreenState::SetUp && m_undoQueue.current > 0)
        {
            --m_undoQueue.current;
            restoreGameState(m_undoQueue.layouts[m_undoQueue.current], PhysicsMode::Setup);
        }
        UndoQueueUtils::Reset(m_undoQueue);
        UndoQueueUtils::Reset(m_savedUndoQueue);
        setAllFixed(false);
        m_activeToolbox = &m_ownToolbox;
        break;
    default:
        break;
    }
    m_mode = mode;
    state.mode = mode;
}

// Ignored unless touches are idle. Stopping a run in Shared mode with an improved result first
// stores the higher of the old and new status and saves progress. Then the set-up from before the
// run is restored.
void GameScreenController::toggleSimulation()
{
    GameState& state = State();
    if (!IsIdleTouchMode(state.touchState.mode))
        return;
    if (!m_paused)
    {
        m_paused = true;
        if (m_mode == GameMode::Shared && state.locationState.currentLevel >= 0 &&
            LocationStateUtils::WasLevelImproved(state.locationState, state.goalState, state.locationState.currentLevel))
        {
            int& status = state.locationState.levels[state.locationState.currentLevel].status;
            status = std::max(status, StoredStatus(state.goalState.stars));
            SaveChapterProgress(state);
        }
        restoreGameState(m_layoutBeforeSimulation, PhysicsMode::Setup);
        setSimulationToSetUpTransitionState();
    }
    else
    {
        switch (m_mode)
        {
        case GameMode::Chapter:
            AnalyticsUtils::LogEvent("Activate Chapter Level", "LevelID", GameStateUtils::CurrentLevelID());
            break;
        case GameMode::Shared:
            AnalyticsUtils::LogEvent("Activate WoW Level", "LevelID", GameStateUtils::CurrentLevelID());
            break;
        case GameMode::Solution:
            AnalyticsUtils::LogEvent("Play Friend Solution");
            break;
        case GameMode::TestRun:
            AnalyticsUtils::LogEvent("Activate Own Level");
            break;
        default:
            break;
        }
        m_paused = false;
        // continuePlaying sets SimulationToSetUp, but setSetUpToSimulationTransitionState below
        // overrides it before the frame ends.
        continuePlaying(false);
        GameResources& resources = Resources();
        if (m_device && resources.renderFrameBuffer >= 0)
            GameRenderer::RenderWorldToFrameBuffer(state.world, state.visualWorldState, resources.renderFrameBuffer,
                                                   *m_device, resources);
        // The run starts from the set-up with nothing held: a held item is
        // let go first, and the layout the run comes back to has it there.
        clearActiveItem();
        // What the let-go left behind (its ghost, loose rope copies) goes
        // now, not at the frame's end: it is no part of the set-up.
        WorldStateUtils::RemoveInvalidItems(state.world);
        // The snapshot is taken after the held item is let go and invalid items are removed, so
        // stopping the run restores a set-up with nothing held.
        GetLayout(m_layoutBeforeSimulation, state);
        // A change of the set-up not yet recorded (the item just let go) is
        // recorded now: the run's world is no set-up.
        if (m_edited && m_mode != GameMode::Editor && m_mode != GameMode::TrayChoice)
        {
            UndoQueueUtils::Add(m_undoQueue, m_layoutBeforeSimulation);
            m_edited = false;
            LevelInfoUtils::MarkAsEdited(state.levelInfo);
        }
        m_leftoverTime = 0.0f;
        // m_previousWorld is copied before and after the rebuild in simulation mode; the second
        // copy makes it match the fresh world that the first step starts from.
        WorldStateUtils::CopyWorld(m_previousWorld, state.world);
        restoreGameState(m_layoutBeforeSimulation, PhysicsMode::Simulation);
        WorldStateUtils::CopyWorld(m_previousWorld, state.world);
        // Every run records its own popped point.
        Empty(m_poppedObjects);
        setSetUpToSimulationTransitionState();
        if (m_mode != GameMode::Solution && m_activeToolbox)
            m_activeToolbox->open = 1;
    }
    m_stillTimer = 0.0f;
}

// Does nothing while the next level loads. With rebuild, the state is created anew from the
// pre-run layout and the restart count rises. Either way the controller returns to set-up with the
// stopwatch shown.
void GameScreenController::continuePlaying(bool rebuild)
{
    if (m_loadingNextLevel)
        return;
    GameState& state = State();
    VisualWorldStateUtils::PartialReset(state.visualWorldState, Resources());
    if (rebuild)
    {
        GameStateUtils::CreateNew(state, *m_actions, m_layoutBeforeSimulation);
        VisualWorldStateUtils::SetGoalMarkers(state.visualWorldState, state.levelInfo.goal, state.world);
        ++m_restartCount;
    }
    ++m_continueCount;
    if (m_mode == GameMode::Chapter || m_mode == GameMode::Shared)
        m_activeToolbox = worldToolbox();
    state.visualWorldState.markerCount = 0;
    state.visualWorldState.ghostMarkerCount = 0;
    setSimulationToSetUpTransitionState();
    GameScreenTransitionsUtils::DisplayStopwatch(m_transitions);
}

// When goals are shown, the transition is left to displayGoals; otherwise the markers are cleared
// and set-up begins at once.
void GameScreenController::startLevelWithGoals(bool showGoals)
{
    GameState& state = State();
    if (m_mode == GameMode::Chapter || m_mode == GameMode::Shared)
        m_activeToolbox = worldToolbox();
    if (showGoals)
        displayGoals();
    else
    {
        state.visualWorldState.markerCount = 0;
        state.visualWorldState.ghostMarkerCount = 0;
        setSimulationToSetUpTransitionState();
        GameScreenTransitionsUtils::DisplayStopwatch(m_transitions);
    }
}

void GameScreenController::restoreGameState(const LevelLayout& layout, PhysicsMode::Enum mode)
{
    GameState& state = State();
    // Nothing held in the world that goes now outlives it.
    forgetHeldItem();
    state.elapsedTime = 0.0f;
    if (m_audio)
        SoundRenderer::StopLoopingSounds(state.world, *m_audio);
    // The layout may be one of the controller's own: copy it first, since
    // the level information and tray copies below are taken aside too.
    if (&layout != &m_scratchLayout2)
        m_scratchLayout2 = layout;
    // In the editor, the level information and world tray are kept from before the rebuild instead
    // of being taken from the layout.
    const LevelInfo info = state.levelInfo;
    const Toolbox tray = state.world.toolbox;
    GamePhysicsUtils::DestroyWorld(state.world);
    WorldStateUtils::PartialReset(state.world);
    LevelLayoutUtils::Apply(state, m_scratchLayout2);
    if (m_mode == GameMode::Editor)
    {
        fixOwnTrayStars();
        state.levelInfo = info;
        state.world.toolbox = tray;
    }
    if (m_mode == GameMode::TrayChoice)
        WorldStateUtils::MarkAllStarsFixed(state.world);
    // Attachments are created last, after the world and its dynamic physics.
    GamePhysicsUtils::CreateWorld(state, *m_actions, mode);
    GamePhysicsUtils::CreateDynamicPhysics(state.world, mode);
    GamePhysicsUtils::CreateAttachments(state.world);
}

// Keeps the star count in the editor's own tray at 3 minus the stars in the world, never below 0.
// For example, with 1 star placed and 4 in the slot, 2 are removed.
void GameScreenController::fixOwnTrayStars()
{
    const int wanted = std::max(0, 3 - starsInWorld());
    const int slot = ToolboxUtils::GetSlotIndexForType(ItemType::Star, m_ownToolbox);
    int have = slot >= 0 ? m_ownToolbox.slots[slot].amount : 0;
    while (have < wanted)
    {
        ToolboxUtils::AddItem(m_ownToolbox, ItemType::Star, Vec2{0.0f, 0.0f});
        ++have;
    }
    for (; have > wanted; --have)
        ToolboxUtils::RemoveItem(m_ownToolbox, ItemType::Star);
}

// Editor modes restart from an empty layout with a fresh tray and one world-bound item given
// set-up physics. Other modes restore the layout from level start and reset the tutorial.
void GameScreenController::restartLevel(bool keepFixed)
{
    GameState& state = State();
    if (m_mode == GameMode::Editor || m_mode == GameMode::TrayChoice)
    {
        // Reassigned on each call, so it is empty every time it is restored.
        static LevelLayout empty;
        empty = LevelLayout();
        restoreGameState(empty, PhysicsMode::Setup);
        state.world.toolbox = Toolbox();
        GameItem* bound =
            WorldStateUtils::AddNewItem(state.world, ItemType::WorldBound, Vec2{0.0f, 0.0f}, 0.0f, false);
        PhysicsObjectUtils::CreatePhysics(WorldStateUtils::GetObject(state.world, *bound), *state.world.physicsWorld,
                                          state.world.handles, PhysicsMode::Setup);
    }
    else
    {
        restoreGameState(m_layoutAtLevelStart, PhysicsMode::Setup);
        TutorialUtils::Stop(state.tutorialState, state);
        state.tutorialState = TutorialState();
    }
    m_actions->count = 0;
    ManipulationAnimationUtils::Reset(m_manipulationAnimation);
    VisualWorldStateUtils::PartialReset(state.visualWorldState, Resources());
    // The undo position returns to the first entry, or to -1 when the queue holds none.
    m_undoQueue.current = m_undoQueue.last >= 0 ? 0 : -1;
    if (!keepFixed)
        setAllFixed(false);
    showOverlay(-1);
    // Goals are shown only in chapter mode, for levels whose location index is not 0.
    startLevelWithGoals(m_mode == GameMode::Chapter && state.locationInfo.index != 0);
}
