/*
 * Runs the game screen: construction, the per-frame driver, small helpers that forward to the
 * world state or the delegate, read-only queries, and the handling of button releases, the tray
 * and the menus. doFrame makes one FrameTime and passes it through beginFrame, screenStateFrame
 * and commonFrameEnd in that order, stopping early when screenStateFrame reports that a nested
 * frame already ran. Init must come before any frame, because the constructor leaves the action
 * queue, device and audio pointers null. The delegate is optional; every helper that reaches it
 * checks for null first.
 */
#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameState.h"

using namespace gw;
using namespace GameScreenControllerSupport;

// ---------------------------------------------------------------------------
// Construction

GameScreenController::GameScreenController()
    : m_renderingEnabled(false), m_tutorialStartedByTray(false), m_device(nullptr), m_audio(nullptr),
      m_mode(GameMode::Chapter), m_screenState(GameScreenState::Start), m_lastReportedState(GameScreenState::Start),
      m_activeToolbox(nullptr), m_snapping(false), m_frameTimes(),
      m_leftoverTime(0.0f), m_actions(nullptr), m_paused(true), m_edited(false), m_clock(0.0f),
      m_restartCount(0), m_continueCount(0), m_levelImproved(false), m_stillTimer(0.0f), m_idleTimer(0.0f),
      m_completionCountdown(0.0f), m_completionStarted(false), m_levelCompletePos(Vec2{0.0f, 0.0f}),
      m_popupHalfSize(Vec2{0.0f, 0.0f}), m_lastPoppedPos(Vec2{0.0f, 0.0f}), m_delegate(nullptr),
      m_pendingToggle(false), m_addingItem(false), m_removingItem(false), m_activeItem(Handle(0xFFFFFFFFu)),
      m_lastActionKind(0), m_loadingNextLevel(false), m_selectionAngle(0.0f), m_frameDepth(0),
      m_uploader(&m_recordedUploads)
{
    // m_activeToolbox starts null, so until it is pointed at a tray getNumItemsInToolbox reports 0
    // and DisplayTray and RetractTray do nothing. m_uploader can take the address of
    // m_recordedUploads in the initializer list because the object's storage already exists there.
    m_ownToolbox.open = 1;
}

GameScreenController::~GameScreenController() {}

void GameScreenController::Init(ActionQueue& actions, GraphicsDevice& device, AudioSystem& audio)
{
    // Only the addresses are kept, not owned, so the queue, device and audio system must outlive
    // the controller's frames.
    m_actions = &actions;
    m_device = &device;
    m_audio = &audio;
    // Dropping any leftover time keeps a remainder from an earlier session out of the first
    // simulation step.
    m_leftoverTime = 0.0f;
    m_lastPoppedPos = Vec2{1.705f, 0.0f};
}

// ---------------------------------------------------------------------------
// Small helpers

Toolbox* GameScreenController::worldToolbox()
{
    return &State().world.toolbox;
}

void GameScreenController::setAllFixed(bool fixed)
{
    if (fixed)
        WorldStateUtils::MarkAllObjectsFixed(State().world);
    else
        WorldStateUtils::MarkAllObjectsNotFixed(State().world);
}

void GameScreenController::clearTested()
{
    State().levelInfo.tested = false;
}

int GameScreenController::starsInWorld() const
{
    return CountKind(State().world, ItemType::Star);
}

void GameScreenController::disableGameUI()
{
    if (m_delegate)
        m_delegate->DisableGameUI();
}

void GameScreenController::enableGameUI()
{
    if (m_delegate)
        m_delegate->EnableGameUI();
}

void GameScreenController::showOverlay(GameOverlayType overlay)
{
    if (m_delegate)
        m_delegate->ShowOverlay(overlay);
}

bool GameScreenController::hasActiveItem() const
{
    // 0xFFFFFFFF is the "nothing held" handle that the constructor stores.
    return m_activeItem.value != 0xFFFFFFFFu;
}


// ---------------------------------------------------------------------------
// Queries

int GameScreenController::getNumItemsInToolbox() const
{
    return m_activeToolbox ? m_activeToolbox->slotCount : 0;
}

bool GameScreenController::hasLevelCompletionStarted() const
{
    // All three must hold: the countdown stays positive only while the screen is still in
    // Simulation, so a countdown left over after a state change does not count.
    return m_completionStarted && m_screenState == GameScreenState::Simulation && m_completionCountdown > 0.0f;
}

bool GameScreenController::isManipulationActive() const
{
    return !IsIdleTouchMode(State().touchState.mode);
}

bool GameScreenController::isShareAllowed() const
{
    return State().levelInfo.tested;
}

// ---------------------------------------------------------------------------
// Frame

// One frame, in order. The frame time enters here once and flows on in
// `time`; a simulation that steps sets its scaled part.
void GameScreenController::doFrame(float dt)
{
    // Both parts start at the real dt; simulationFrame may overwrite `scaled` before
    // commonFrameEnd reads it.
    FrameTime time{dt, dt};
    // 1. to 6. A pending start or stop, the clock, the screen's animations,
    // the tutorial and the camera's zoom.
    beginFrame(time);
    // 7. The work of the screen state (set-up, simulation, menus) and 3.
    // the frame's render world.
    if (!screenStateFrame(time))
        return; // the state changed and a nested frame ran in this one's place
    // 8. to 16. Effects, the tray, goal ghosts, drawing, the world's
    // clean-up, undo, timers and the delegate.
    commonFrameEnd(time);
}

// ---------------------------------------------------------------------------
// Buttons, the tray and the menus

void GameScreenController::handleButtonRelease(int id)
{
    switch (id)
    {
    case 1:
        displayGoals();
        break;
    case 3:
        // `current` indexes `layouts`; the check `current >= 1` stops an undo below entry 0, and
        // undo works only during set-up.
        if (m_screenState == GameScreenState::SetUp && m_undoQueue.current >= 1)
        {
            --m_undoQueue.current;
            restoreGameState(m_undoQueue.layouts[m_undoQueue.current], PhysicsMode::Setup);
        }
        break;
    case 4:
        // Redo stops at `last`, the newest recorded layout, so stepping back and forth never
        // passes the history's end.
        if (m_screenState == GameScreenState::SetUp && m_undoQueue.current < m_undoQueue.last)
        {
            ++m_undoQueue.current;
            restoreGameState(m_undoQueue.layouts[m_undoQueue.current], PhysicsMode::Setup);
        }
        break;
    case 5:
        toggleSimulation();
        break;
    case 7:
        displayToolbar();
        break;
    case 8:
        // The undo history saved earlier is put back before the layout, so the history and the
        // restored world match before the editor state takes over.
        m_undoQueue = m_savedUndoQueue;
        restoreGameState(m_layoutBeforeTestRun, PhysicsMode::Setup);
        setEditorState();
        break;
    case 9:
        // Only the flag flips; nothing moves until snapping is next consulted.
        m_snapping = !m_snapping;
        break;
    case 10:
        DisplayTray();
        break;
    default:
        break;
    }
}

void GameScreenController::DisplayTray()
{
    if (m_activeToolbox)
        GameScreenTransitionsUtils::DisplayToolbox(m_transitions, *m_activeToolbox);
}

void GameScreenController::RetractTray()
{
    if (m_activeToolbox)
        GameScreenTransitionsUtils::RetractToolbox(m_transitions, *m_activeToolbox);
}

void GameScreenController::setLevelMenuState()
{
    // The tray retracts, the stopwatch hides and the camera eases from its present zoom back to 1.
    // Buttons 6 and 7 are disabled before the state switches to LevelMenu.
    RetractTray();
    GameScreenTransitionsUtils::RetractStopwatch(m_transitions);
    GameScreenTransitionsUtils::ZoomCameraOut(m_transitions, State().world.camera.zoom);
    m_buttons[6].enabled = false;
    m_buttons[7].enabled = false;
    m_screenState = GameScreenState::LevelMenu;
}

void GameScreenController::displayToolbar()
{
    // A release during a touch manipulation is ignored, so the screen never leaves while an item
    // is being moved.
    if (!IsIdleTouchMode(State().touchState.mode))
        return;
    if (m_mode == GameMode::Editor || m_mode == GameMode::TrayChoice)
        setEditorState();
    else
        setLevelMenuState();
}

void GameScreenController::displayGoals()
{
    GameState& state = State();
    // The state is set before the tray is shown. The marker counts, clock and gate are zeroed so
    // that SetGoalMarkers starts from an empty set; only Chapter and TestRun modes get goal
    // markers.
    m_screenState = GameScreenState::ShowGoals;
    DisplayTray();
    if (m_mode == GameMode::Chapter || m_mode == GameMode::TestRun)
    {
        VisualWorldState& visual = state.visualWorldState;
        visual.markerCount = 0;
        visual.ghostMarkerCount = 0;
        visual.markerClock = 0.0f;
        visual.markerGate = 0.0f;
        VisualWorldStateUtils::SetGoalMarkers(visual, state.levelInfo.goal, state.world);
    }
}
