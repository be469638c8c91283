#include "GameScreen/GameScreenController.h"

#include "GameScreen/AudioSystem.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/SoundRenderer.h"
#include "GameScreen/Tutorial.h"
#include "Sharing/ScreenshotUtils.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"
#include "Simulation/GameStateUtils.h"
#include "Simulation/DeviceParams.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Levels/LocationInfoUtils.h"
#include "Simulation/Levels/LocationStateUtils.h"
#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/GamePhysicsWorld.h"
#include "Simulation/Physics/IntersectionQueries.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Storage/AppConfig.h"
#include "Simulation/Storage/GameProgress.h"
#include "Simulation/Storage/SerializationUtils.h"
#include "Simulation/ThumbnailUtils.h"

#include <Ads/WeloAds.h>
#include <App/AnalyticsUtils.h>
#include <App/GameApp.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDSceneManager.h>

#include <io/AppDataOutputStream.h>
#include <img/ImageWriter.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>

using namespace gw;

namespace
{

const float TwoPi = 6.2831853f;

// The goal-ghost animations: keys of (duration s, start, end).
const float GoalGhostDestroyedAnimation[][3] = {{0.2f, 0.0f, 1.0f}, {0.8f, 1.0f, 0.0f}};
const float GoalGhostArrowAnimation[][3] = {
    {0.2f, 0.0f, 1.0f}, {0.8f, 1.0f, 0.35f}, {0.02f, 0.35f, 0.0f}, {0.68f, 0.0f, 0.0f}};
const float GoalGhostArrowScaleFlashAnimation[][3] = {
    {0.2f, 1.37f, 1.0f}, {0.2f, 1.29f, 1.39f}, {0.25f, 1.39f, 1.39f}, {0.25f, 1.39f, 1.1f}};

// The default completion point and the world's size in metres.
const float WorldWidth = 3.41f;
const float WorldHeight = 2.12459f;
const Vec2 DefaultCompletionPoint = Vec2{1.705f, 1.062295f};

// Pieces a take from the tray may bring the world to; the return area is
// the 127th object and a world holds 128.
const int MaxWorldObjects = 126;
const int MaxItemsOfAKind = 32;

// Empties a list, keeping its room (the compiler misreads the general
// resize behind clear when it inlines it).
template <class T> void Empty(lang::Array<T>& list)
{
    list.remove(0, list.size());
}

GameApp* App()
{
    return static_cast<GameApp*>(framework::App::get());
}

GameState& State()
{
    GameState* state = App()->getGameState();
    ZO_ASSERT(state != nullptr);
    return *state;
}

GameResources& Resources()
{
    GameResources* resources = App()->getGameScreenResources();
    if (resources)
        return *resources;
    // Without the game's resources (the model alone) nothing is drawn or
    // loaded; the simulation does not read them.
    static GameResources none;
    return none;
}

bool IsIdleTouchMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 10 || mode == 11;
}

GameItem* ItemOf(WorldState& world, Handle handle)
{
    if (handle.value == 0)
        return nullptr;
    return static_cast<GameItem*>(world.handles.Get(handle));
}

PhysicsObject* ObjectOf(WorldState& world, GameItem* item)
{
    if (!item || item->objectIndex < 0 || item->objectIndex >= world.objects.count)
        return nullptr;
    return &world.objects.objects[item->objectIndex];
}

int CountKind(const WorldState& world, ItemType::Enum kind)
{
    int n = 0;
    for (int i = 0; i < world.objects.count; ++i)
        if (world.objects.objects[i].kind == kind && (world.objects.objects[i].flags & PhysicsObjectFlags::Valid))
            ++n;
    return n;
}

// The current layout of the game state; Get fills a new layout.
void GetLayout(LevelLayout& layout, const GameState& state)
{
    layout = LevelLayout();
    LevelLayoutUtils::Get(layout, state);
}

// The status a result of `stars` is stored as: done (3) plus at most three
// stars, so that a downloaded level of more stars stores no impossible status.
int StoredStatus(int stars)
{
    return 3 + std::max(0, std::min(stars, 3));
}

lang::String Number(double value)
{
    return lang::Format("{0}", value).format();
}

// Loads the location background of the index into the resources'
// background page; the renderer slides from the previous one.
void LoadNewBackgroundTexture(GameResources& resources, int index)
{
    resources.previousBackground.Unload();
    resources.previousBackground = resources.backgroundPage.texture;
    resources.backgroundPage.texture = Texture();
    resources.backgroundPage.Unload();
    const lang::String name = GameScreenControllerUtils::BackgroundName(index);
    if (resources.allocator)
    {
        try
        {
            resources.backgroundPage.Load(SerializationUtils::AllocPathFromBundleAssets(true, name),
                                          *resources.allocator);
        }
        catch (const io::IOException&)
        {
            // A missing background leaves the page empty: the level plays on
            // the plain sky.
        }
    }
    resources.previousBackgroundIndex = resources.backgroundIndex;
    resources.backgroundIndex = index;
}

// The items the game's levels may be loaded with: a layout of 126 items
// leaves no room for the return area unless one of them is it.
bool HasRoomForReturnArea(const LevelLayout& layout)
{
    if (layout.itemCount < LevelLayout::MaxItems)
        return true;
    for (int i = 0; i < layout.itemCount; ++i)
        if (static_cast<int>(layout.itemInfos[i].handle.Type()) == ItemType::ReturnItemArea)
            return true;
    return false;
}

} // namespace

namespace GameScreenControllerUtils
{

lang::String BackgroundName(int index)
{
    return lang::Format("Game/LocationBackgrounds/Location{0}{1:00}", "Background", static_cast<double>(index))
        .format();
}

bool LoadLevelIndex(int index, GameState& state, ActionQueue& actions)
{
    if (index < 0 || index >= state.locationInfo.count)
        return false;
    const lang::String path = LocationInfoUtils::CreateLevelPathName(state.locationInfo, index) + ".plist";
    // Level files are large records: never on the stack.
    static LevelLayout layout;
    layout = LevelLayout();
    if (!LevelLayoutUtils::LoadPlist(path, layout, index, true) || !HasRoomForReturnArea(layout))
        return false;
    if (!GameStateUtils::CreateNew(state, actions, layout))
        return false;
    VisualWorldStateUtils::SetGoalMarkers(state.visualWorldState, state.levelInfo.goal, state.world);
    state.locationState.currentLevel = index;
    return true;
}

} // namespace GameScreenControllerUtils

// ---------------------------------------------------------------------------
// Construction

GameScreenController::GameScreenController()
    : m_renderingEnabled(false), m_tutorialStartedByTray(false), m_device(nullptr), m_audio(nullptr),
      m_mode(GameMode::Chapter), m_screenState(GameScreenState::Start), m_lastReportedState(GameScreenState::Start),
      m_activeToolbox(nullptr), m_snapping(false), m_frameTimes(), m_frameTimeFirst(0), m_frameTimeCount(0),
      m_leftoverTime(0.0f), m_actions(nullptr), m_paused(true), m_edited(false), m_clock(0.0f),
      m_restartCount(0), m_continueCount(0), m_levelImproved(false), m_stillTimer(0.0f), m_idleTimer(0.0f),
      m_completionCountdown(0.0f), m_completionStarted(false), m_levelCompletePos(Vec2{0.0f, 0.0f}),
      m_popupHalfSize(Vec2{0.0f, 0.0f}), m_lastPoppedPos(Vec2{0.0f, 0.0f}), m_delegate(nullptr),
      m_pendingToggle(false), m_addingItem(false), m_removingItem(false), m_activeItem(Handle(0xFFFFFFFFu)),
      m_lastActionKind(0), m_loadingNextLevel(false), m_selectionAngle(0.0f), m_frameDepth(0),
      m_uploader(&m_recordedUploads)
{
    m_ownToolbox.open = 1;
}

GameScreenController::~GameScreenController() {}

void GameScreenController::Init(ActionQueue& actions, GraphicsDevice& device, AudioSystem& audio)
{
    m_actions = &actions;
    m_device = &device;
    m_audio = &audio;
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
    return m_activeItem.value != 0xFFFFFFFFu;
}

void GameScreenController::clearActiveItem()
{
    m_activeItem = Handle(0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// Queries

int GameScreenController::getNumItemsInToolbox() const
{
    return m_activeToolbox ? m_activeToolbox->slotCount : 0;
}

bool GameScreenController::hasLevelCompletionStarted() const
{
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

void GameScreenController::doFrame(float dt)
{
    GameState& state = State();
    ActionQueue& actions = *m_actions;

    // 1. A start or stop asked for by an action.
    if (m_pendingToggle)
    {
        m_pendingToggle = false;
        if (m_mode == GameMode::TestRun)
            setMode(GameMode::Editor);
        toggleSimulation();
    }
    // 2.
    m_clock += dt;
    // 3. The render world of this frame: a member, reset in place (frames
    // nest, and a world is far too large for the stack).
    WorldState& renderWorld = m_renderWorld;
    // 4.
    GameScreenTransitionsUtils::Update(dt, m_transitions, state.touchState.mode);
    if (m_activeToolbox)
        ToolboxAnimationUtils::Update(dt, m_toolboxAnimation, *m_activeToolbox);
    ButtonUtils::Update(dt, m_buttons, ButtonCount);
    // 5.
    const bool tutorialMode = m_mode == GameMode::Chapter || m_mode == GameMode::TestRun;
    if (tutorialMode && state.tutorialEnabled)
        TutorialUtils::Update(dt, state.tutorialState, m_screenState, state, actions);
    // 6.
    if (m_transitions.cameraZoom.active)
    {
        state.world.camera.zoom = m_transitions.cameraZoom.value;
        state.world.camera.center = CameraUtils::GetClampedCenter(state.world.camera, state.world.camera.center);
    }

    // 7. The work of the screen state.
    float scaledDt = dt;
    switch (m_screenState)
    {
    case GameScreenState::Start:
        showOverlay(0);
        processActions(actions);
        break;
    case GameScreenState::ShowGoals:
        showOverlay(1);
        if (state.touchState.objectIndex >= 0)
            state.touchState.mode = TouchMode::Idle;
        setSimulationToSetUpTransitionState();
        processActions(actions);
        break;
    case GameScreenState::SetUp:
        setupFrame(dt);
        break;
    case GameScreenState::SetUpToSimulation:
        showOverlay(8);
        if (!m_transitions.trayPosition.active)
        {
            state.touchState.mode = TouchMode::Idle;
            m_completionStarted = false;
            m_screenState = GameScreenState::Simulation;
            state.visualWorldState.propGizmo = 0;
            if (tutorialMode && state.tutorialEnabled)
                TutorialUtils::Update(dt, state.tutorialState, m_screenState, state, actions);
        }
        GameScreen::UpdatePaused(m_leftoverTime + dt, state);
        processActions(actions);
        break;
    case GameScreenState::Simulation:
        if (!simulationFrame(dt, scaledDt))
            return;
        break;
    case GameScreenState::SimulationToSetUp:
        if (!m_transitions.trayPosition.active && !m_toolboxAnimation.active)
        {
            m_completionStarted = false;
            m_screenState = GameScreenState::SetUp;
        }
        showOverlay(10);
        setupFrame(dt);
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
    // The simulation frame made its own render world.
    if (!m_simulationFrameRan)
        WorldStateUtils::CopyWorldInUse(renderWorld, state.world);
    m_simulationFrameRan = false;
    commonFrameEnd(dt, scaledDt);
}

void GameScreenController::setupFrame(float dt)
{
    GameState& state = State();
    ActionQueue& actions = *m_actions;
    TouchState& touch = state.touchState;

    // 1.
    updateGhostAnimation(dt);
    updateFlippingAnimation(dt);
    // 2.
    const bool manipulating = m_manipulationAnimation.IsRunning();
    const Handle manipulated = m_manipulationAnimation.item;
    ManipulationAnimationUtils::Update(dt, m_manipulationAnimation, actions);
    if (manipulating)
    {
        if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, manipulated)))
        {
            const float s = m_manipulationAnimation.scale;
            object->scale.x = object->scale.x < 0.0f ? -s : s;
            object->scale.y = object->scale.y < 0.0f ? -s : s;
        }
    }
    // 3.
    if (touch.holdTimer > 0.0f)
        touch.holdTimer -= dt;
    // 4.
    PhysicsObject before;
    const bool hadObject = touch.objectIndex >= 0 && touch.objectIndex < state.world.objects.count;
    if (hadObject)
        before = state.world.objects.objects[touch.objectIndex];
    // 5. to 7.
    const bool idleBefore = IsIdleTouchMode(touch.mode);
    const bool editing = m_mode == GameMode::Editor || m_mode == GameMode::TrayChoice;
    GameTouchHandler::Process(m_touches, state, m_activeToolbox, m_buttons, actions,
                              editing ? &IntersectionQueries::GetNearestIntersectingObject
                                      : &IntersectionQueries::GetNearestIntersectingObjectMinusBillboards);
    const bool idleAfter = IsIdleTouchMode(touch.mode);
    // 8. The tray.
    if (Toolbox* tray = m_activeToolbox)
    {
        const float target = tray->buttonPressed ? 1.2f : 1.0f;
        if (tray->buttonScale < target)
            tray->buttonScale = std::min(target, tray->buttonScale + 3.0f * dt);
        else if (tray->buttonScale > target)
            tray->buttonScale = std::max(target, tray->buttonScale - 3.0f * dt);
        tray->buttonScale = std::min(1.2f, std::max(1.0f, tray->buttonScale));
        if (!m_transitions.trayPosition.active)
        {
            float eject = 0.0f;
            if (tray->open == 1)
            {
                const float slots = tray->slotCount > 0 ? tray->ejectLengthFromDisplayLength(tray->totalSlotsWidth())
                                                        : 0.0f;
                const float room = 0.75f * (static_cast<float>(GameParams::NativeScreenWidth) -
                                            2.0f * GameParams::LetterBoxFrameWidth * GameParams::PixelScale);
                eject = std::min(slots, room);
            }
            const float step = 1000.0f * dt;
            if (std::fabs(tray->ejectLength - eject) <= step)
            {
                tray->ejectLength = eject;
                if ((m_mode == GameMode::Chapter || m_mode == GameMode::TestRun) && !m_tutorialStartedByTray)
                {
                    m_tutorialStartedByTray = true;
                    TutorialUtils::Start(state.tutorialState, state);
                }
            }
            else
                tray->ejectLength += tray->ejectLength < eject ? step : -step;
        }
        if (touch.mode != TouchMode::TrayTouched && touch.mode != TouchMode::ScrollTray)
        {
            if (tray->scroll < 0.0f)
                tray->scroll = std::min(0.0f, tray->scroll + 100.0f * std::sqrt(-tray->scroll) * dt);
            const float largest = tray->totalSlotsWidth() - tray->getDisplayWidth();
            if (largest >= 0.0f && tray->scroll > largest)
                tray->scroll = std::max(largest, tray->scroll - 100.0f * std::sqrt(tray->scroll - largest) * dt);
        }
    }
    // 9. The camera follows a dragged item on phones.
    if (!DeviceParams::IsTablet)
    {
        Camera& camera = state.world.camera;
        if (touch.mode == TouchMode::MoveWaitingForSecondTouch && hadObject)
        {
            const Vec2 old = camera.center;
            const Vec2 item = WorldStateUtils::WorldPtToScreenPt(state.world.objects.objects[touch.objectIndex].pos,
                                                                 state.world);
            bool overTray = false;
            if (m_activeToolbox && touch.mainTouch >= 0 && touch.mainTouch < Touches::SlotCount)
            {
                const Rect r = m_activeToolbox->getToolboxRectangle();
                const Vec2 p = m_touches.slotPoint[touch.mainTouch];
                overTray = p.x > r.left && p.x < r.right && p.y > std::min(r.top, r.bottom) &&
                           p.y < std::max(r.top, r.bottom);
            }
            CameraUtils::Update(dt, camera, true, item, overTray, actions);
            const Vec2 moved = Vec2{camera.center.x - old.x, camera.center.y - old.y};
            if (moved.x * moved.x + moved.y * moved.y > 1.0e-6f)
            {
                const float f = WorldStateUtils::GetPixelToMetersFactor(state.world);
                touch.grabPosition = Vec2{touch.grabPosition.x + moved.x * f, touch.grabPosition.y + moved.y * f};
                touch.targetPosition =
                    Vec2{touch.targetPosition.x + moved.x * f, touch.targetPosition.y + moved.y * f};
                Action follow(ActionType::MoveItem, state.world.objects.objects[touch.objectIndex].itemHandle);
                ActionQueueUtils::Add(actions, follow);
            }
        }
        else
            CameraUtils::Update(dt, camera, false, Vec2{0.0f, 0.0f}, false, actions);
    }
    // 10.
    processActions(actions);
    // 11.
    if (idleBefore && !idleAfter)
        disableGameUI();
    else if (!idleBefore && idleAfter)
        enableGameUI();
    // 12.
    GameScreen::UpdatePaused(dt, state);
    processActions(actions);
    // 13.
    state.world.camera.center = CameraUtils::GetClampedCenter(state.world.camera, state.world.camera.center);
    // 14.
    VisualWorldState& visual = state.visualWorldState;
    if (touch.mode != TouchMode::Idle)
    {
        visual.markerCount = 0;
        visual.ghostMarkerCount = 0;
        visual.markerClock = 0.0f;
        visual.markerGate = 0.0f;
        m_idleTimer = 0.0f;
        TutorialUtils::Stop(state.tutorialState, state);
    }
    else
        VisualWorldStateUtils::UpdateGoals(dt, visual, state.goalState, state.world);
    // 15.
    const int mode = touch.mode;
    if (mode >= 2 && mode <= 5 && touch.objectIndex >= 0 && touch.objectIndex < state.world.objects.count)
    {
        PhysicsObject& object = state.world.objects.objects[touch.objectIndex];
        GameItem* item = ItemOf(state.world, object.itemHandle);
        GhostManipulationUtils::Update(m_ghostPlacement, item, &object, false, state.world, actions,
                                       m_mode != GameMode::TrayChoice);
        if (!m_ghostPlacement.active && hadObject)
            AttachmentUtils::PlayAttachmentSounds(object, before, actions);
    }
}

bool GameScreenController::simulationFrame(float dt, float& scaledDt)
{
    GameState& state = State();
    ActionQueue& actions = *m_actions;

    // 1.
    if (m_frameTimeCount == FrameTimeCapacity)
    {
        m_frameTimeFirst = (m_frameTimeFirst + 1) % FrameTimeCapacity;
        --m_frameTimeCount;
    }
    m_frameTimes[(m_frameTimeFirst + m_frameTimeCount) % FrameTimeCapacity] = dt;
    ++m_frameTimeCount;
    // 2.
    const GameScreenState::Enum was = m_screenState;
    GameSimulationTouchHandler::Process(m_touches, state, m_buttons, actions);
    processActions(actions);
    if (m_screenState != was)
    {
        doFrame(dt);
        return false;
    }
    // 3.
    scaledDt = dt * state.timeScale;
    if (!m_paused)
        m_leftoverTime = GameScreen::UpdateSimulation(m_leftoverTime + 0.8f * scaledDt, state, m_renderWorld,
                                                      m_previousWorld, actions, this);
    else
        WorldStateUtils::CopyWorldInUse(m_renderWorld, state.world);
    m_simulationFrameRan = true;
    // 4.
    if (m_audio)
        SoundRenderer::Render(state.world, Resources(), *m_audio);
    // 5.
    if ((m_mode == GameMode::Shared || m_mode == GameMode::TestRun) && state.goalState.stars >= 3)
    {
        state.goalState.reached = true;
        if (!state.visualWorldState.levelCompletedEffect.active)
        {
            showOverlay(2);
            startLevelCompleteSequence();
        }
    }
    // 6.
    if (m_completionStarted)
    {
        m_completionCountdown -= scaledDt;
        if (m_completionCountdown <= 0.0f)
        {
            const GameScreenState::Enum before = m_screenState;
            setCompletedState();
            if (m_screenState != before)
            {
                doFrame(scaledDt);
                return false;
            }
        }
    }
    else
        state.elapsedTime += scaledDt;
    // 7.
    VisualWorldStateUtils::UpdateSparkles(scaledDt, state.visualWorldState, Resources());
    return true;
}

void GameScreenController::updateGoalGhosts(float scaledDt)
{
    VisualWorldState& visual = State().visualWorldState;
    if (!(m_mode == GameMode::Shared || visual.ghostMarkerCount != 0) || visual.ghostFinished)
        return;
    if (m_destroyedFade.HasKeysLeft() || m_arrowFade.HasKeysLeft())
    {
        visual.destroyedAlpha = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_destroyedFade);
        visual.arrowAlpha = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_arrowFade);
        visual.arrowScale = GameScreenTransitionsUtils::ValueAnimator(scaledDt, m_arrowScale);
        return;
    }
    visual.ghostFinished = true;
    if (m_screenState != GameScreenState::Simulation)
        visual.ghostMarkerCount = 0;
    if (m_completionStarted)
    {
        if (m_delegate)
            m_delegate->LevelCompletionStarted();
        visual.ghostMarkerCount = 0;
    }
}

void GameScreenController::commonFrameEnd(float dt, float scaledDt)
{
    GameState& state = State();
    VisualWorldState& visual = state.visualWorldState;
    // 8.
    if (m_audio)
        LevelCompletedEffectUtils::Update(scaledDt, visual.levelCompletedEffect, visual, state.levelInfo.backgroundIndex,
                                          Resources(), *m_audio);
    // 9.
    if (Toolbox* tray = m_activeToolbox)
    {
        if (m_transitions.trayEject.active)
            tray->ejectLength = m_transitions.trayEject.value;
        else if (m_transitions.trayPosition.active)
            tray->buttonX = m_transitions.trayPosition.value;
    }
    // 10.
    updateGoalGhosts(scaledDt);
    // 11. Events not consumed this frame are dropped.
    m_touches.count = 0;
    m_touches.read = 0;
    m_touches.write = 0;
    // 12.
    if (m_renderingEnabled && m_device)
        renderFrame(scaledDt, m_renderWorld);
    // 13.
    if (m_screenState == GameScreenState::Simulation)
        GamePhysicsUtils::StopRunawayObjects(state.world);
    WorldStateUtils::RemoveInvalidItems(state.world);
    WorldStateUtils::CopyWorldInUse(m_previousWorld, state.world);
    // 14.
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

void GameScreenController::renderFrame(float dt, WorldState& renderWorld)
{
    GameState& state = State();
    GameScreen::UpdateAnimations(dt, state.world, state.visualWorldState);
    GameRenderState rs;
    const float w = static_cast<float>(GameParams::NativeScreenWidth);
    const float h = static_cast<float>(GameParams::NativeScreenHeight);
    rs.viewRect.top = std::ceil(h * GameParams::WorldScaleWithFloor + GameParams::LetterBoxViewportYOffset);
    rs.viewRect.bottom = GameParams::LetterBoxViewportYOffset;
    rs.viewRect.left = 0.0f;
    rs.viewRect.right = std::ceil(w * GameParams::WorldScaleWithFloor);
    rs.pixelToMeters = WorldStateUtils::GetPixelToMetersFactor(renderWorld);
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
    auto valid = [&](int index) { return index >= 0 && index < renderWorld.objects.count; };
    switch (static_cast<int>(touch.mode))
    {
    case 0:
        if (!trayChoice && valid(touch.selectedObject))
        {
            m_selectionAngle += std::cos(1.5f * m_clock) * dt * 0.3f;
            kind = 2;
            object = touch.selectedObject;
        }
        break;
    case 1:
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
    fromTouch = object >= 0;
    if (!fromTouch)
    {
        if (PhysicsObject* o = ObjectOf(renderWorld, m_manipulationAnimation.IsRunning()
                                                         ? ItemOf(renderWorld, m_manipulationAnimation.item)
                                                         : nullptr))
        {
            kind = 1;
            object = o->index;
        }
        else if (PhysicsObject* g = ObjectOf(renderWorld, m_ghostAnimation.state != GhostAnimationState::Idle
                                                              ? ItemOf(renderWorld, m_ghostAnimation.item)
                                                              : nullptr))
        {
            kind = 0;
            object = g->index;
        }
    }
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
    if (m_screenState == GameScreenState::Simulation)
        rs.gizmoKind = 0;
    rs.gizmoAngle = std::fmod(m_selectionAngle, TwoPi);
    GameRenderer::Render(rs, *m_device, renderWorld, state.visualWorldState, m_activeToolbox, Resources());
}

void GameScreenController::handleButtonRelease(int id)
{
    switch (id)
    {
    case 1:
        displayGoals();
        break;
    case 3:
        if (m_screenState == GameScreenState::SetUp && m_undoQueue.current >= 1)
        {
            --m_undoQueue.current;
            restoreGameState(m_undoQueue.layouts[m_undoQueue.current], PhysicsMode::Setup);
        }
        break;
    case 4:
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
        m_undoQueue = m_savedUndoQueue;
        restoreGameState(m_layoutBeforeTestRun, PhysicsMode::Setup);
        setEditorState();
        break;
    case 9:
        m_snapping = !m_snapping;
        break;
    case 10:
        GameScreenTransitionsUtils::DisplayToolbox(m_transitions, m_activeToolbox);
        break;
    default:
        break;
    }
}

void GameScreenController::setLevelMenuState()
{
    GameScreenTransitionsUtils::RetractToolbox(m_transitions, m_activeToolbox);
    GameScreenTransitionsUtils::RetractStopwatch(m_transitions);
    GameScreenTransitionsUtils::ZoomOutCamera(m_transitions, State().world.camera.zoom);
    m_buttons[6].enabled = false;
    m_buttons[7].enabled = false;
    m_screenState = GameScreenState::LevelMenu;
}

void GameScreenController::displayToolbar()
{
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
    m_screenState = GameScreenState::ShowGoals;
    GameScreenTransitionsUtils::DisplayToolbox(m_transitions, m_activeToolbox);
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

void GameScreenController::setSetUpToSimulationTransitionState()
{
    VisualWorldState& visual = State().visualWorldState;
    GameScreenTransitionsUtils::RetractToolbox(m_transitions, m_activeToolbox);
    GameScreenTransitionsUtils::RetractToolbarButton(m_transitions);
    GameScreenTransitionsUtils::ZoomOutCamera(m_transitions, State().world.camera.zoom);
    visual.propGizmo = 0;
    clearActiveItem();
    visual.ghostMarkerCount = visual.setMarkerCount;
    visual.ghostFinished = false;
    visual.arrowAlpha = 0.0f;
    visual.destroyedAlpha = 0.0f;
    visual.arrowScale = 1.0f;
    m_destroyedFade = GameScreenTransitionsUtils::MakeValueAnim(GoalGhostDestroyedAnimation, 0, 2);
    m_arrowFade = GameScreenTransitionsUtils::MakeValueAnim(GoalGhostArrowAnimation, 0, 2);
    m_arrowScale = GameScreenTransitionsUtils::MakeValueAnim(GoalGhostArrowScaleFlashAnimation, 0, 1);
    m_completionStarted = false;
    m_screenState = GameScreenState::SetUpToSimulation;
}

void GameScreenController::setSimulationToSetUpTransitionState()
{
    GameState& state = State();
    VisualWorldStateUtils::PartialReset(state.visualWorldState, Resources());
    if (m_mode == GameMode::Solution)
    {
        GameScreenTransitionsUtils::RetractToolbox(m_transitions, m_activeToolbox);
        GameScreenTransitionsUtils::RetractToolbarButton(m_transitions);
    }
    else
    {
        GameScreenTransitionsUtils::DisplayToolbox(m_transitions, m_activeToolbox);
        if (m_mode == GameMode::Editor && m_activeToolbox)
            m_activeToolbox->open = 1;
        GameScreenTransitionsUtils::DisplayToolbarButton(m_transitions);
    }
    state.visualWorldState.ghostMarkerCount = 0;
    m_screenState = GameScreenState::SimulationToSetUp;
}

// ---------------------------------------------------------------------------
// Modes and the set-up/simulation switch

void GameScreenController::setMode(GameMode::Enum mode)
{
    GameState& state = State();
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
            LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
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
        continuePlaying(false);
        GameResources& resources = Resources();
        if (m_device && resources.renderFrameBuffer >= 0)
            GameRenderer::RenderWorldToFrameBuffer(state.world, state.visualWorldState, resources.renderFrameBuffer,
                                                   *m_device, resources);
        GetLayout(m_layoutBeforeSimulation, state);
        m_leftoverTime = 0.0f;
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
    state.elapsedTime = 0.0f;
    if (m_audio)
        SoundRenderer::StopLoopingSounds(state.world, *m_audio);
    // The layout may be one of the controller's own: copy it first, since
    // the level information and tray copies below are taken aside too.
    if (&layout != &m_scratchLayout2)
        m_scratchLayout2 = layout;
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
    GamePhysicsUtils::CreateWorld(state, *m_actions, mode);
    GamePhysicsUtils::CreateDynamicPhysics(state.world, mode);
    GamePhysicsUtils::CreateAttachments(state.world);
}

void GameScreenController::fixOwnTrayStars()
{
    const int wanted = std::max(0, 3 - starsInWorld());
    const int slot = ToolboxUtils::FindSlot(m_ownToolbox, ItemType::Star);
    int have = slot >= 0 ? m_ownToolbox.slots[slot].amount : 0;
    while (have < wanted)
    {
        ToolboxUtils::AddItem(m_ownToolbox, ItemType::Star, Vec2{0.0f, 0.0f});
        ++have;
    }
    while (have > wanted && ToolboxUtils::FindSlot(m_ownToolbox, ItemType::Star) >= 0)
    {
        ToolboxUtils::RemoveItem(m_ownToolbox, ItemType::Star);
        --have;
    }
}

void GameScreenController::restartLevel(bool keepFixed)
{
    GameState& state = State();
    if (m_mode == GameMode::Editor || m_mode == GameMode::TrayChoice)
    {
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
    m_undoQueue.current = m_undoQueue.last >= 0 ? 0 : -1;
    if (!keepFixed)
        setAllFixed(false);
    showOverlay(-1);
    startLevelWithGoals(m_mode == GameMode::Chapter && state.locationInfo.index != 0);
}

void GameScreenController::prepareForNewLevel()
{
    GameState& state = State();
    GameResources& resources = Resources();
    // 1.
    m_clock = 0.0f;
    m_restartCount = 0;
    m_continueCount = 0;
    // 2.
    LoadNewBackgroundTexture(resources, state.levelInfo.backgroundIndex);
    GameResourcesUtils::LoadOverlays(resources, m_mode == GameMode::Chapter ? 0 : 1, state.locationInfo.index);
    // 3.
    if (m_mode == GameMode::Editor)
    {
        ToolboxUtils::SetFull(m_ownToolbox, state.progress, MaxItemsOfAKind, std::max(0, 3 - starsInWorld()));
        for (int kind = 1; kind < ItemType::Count; ++kind)
        {
            const int slot = ToolboxUtils::FindSlot(m_ownToolbox, static_cast<ItemType::Enum>(kind));
            if (slot < 0)
                continue;
            const int limit = kind == ItemType::Star ? 3 : MaxItemsOfAKind;
            const int amount = std::max(0, limit - CountKind(state.world, static_cast<ItemType::Enum>(kind)));
            if (amount == 0)
                ToolboxUtils::RemoveSlot(m_ownToolbox, slot);
            else
                m_ownToolbox.slots[slot].amount = amount;
        }
        m_activeToolbox = &m_ownToolbox;
        m_activeToolbox->ejectLength = 0.0f;
    }
    else
    {
        setAllFixed(true);
        m_activeToolbox = worldToolbox();
        if (m_mode == GameMode::Chapter)
        {
            const lang::String path =
                LocationInfoUtils::CreateLevelPathName(state.locationInfo, state.levelInfo.index) + ".plist";
            if (LevelLayoutUtils::LoadPlist(path, m_scratchLayout, state.levelInfo.index, true))
                WorldStateUtils::MarkAllSolutionItemsFromToolboxNotFixed(state.world, m_scratchLayout);
        }
    }
    // 4.
    if (m_transitions.trayPosition.active && m_activeToolbox)
        m_activeToolbox->buttonX = m_transitions.trayPosition.value;
    GameScreenTransitionsUtils::Reset(m_transitions);
    m_transitions.stopwatch = CubicInterpolator::IdleAt(180.0f);
    // 5.
    m_actions->count = 0;
    UndoQueueUtils::Reset(m_undoQueue);
    GetLayout(m_layoutAtLevelStart, state);
    // 6.
    CreateSelectionAreaObject(App());
    // 7.
    TouchState& touch = state.touchState;
    touch.mode = TouchMode::Idle;
    touch.mainTouch = touch.secondTouch = touch.slingshotIndex = -1;
    touch.objectIndex = touch.bodyIndex = touch.selectedObject = -1;
    touch.holdTimer = 0.0f;
    touch.grabPosition = touch.targetPosition = Vec2{0.0f, 0.0f};
    touch.startAngle = touch.angle = 0.0f;
    touch.referencePosition = Vec2{0.0f, 0.0f};
    touch.referenceTime = 0.0;
    // Each level records its own popped point.
    Empty(m_poppedObjects);
    // 8.
    m_screenState = GameScreenState::Start;
    GetLayout(m_scratchLayout, state);
    UndoQueueUtils::Add(m_undoQueue, m_scratchLayout);
}

void GameScreenController::playNewLevel()
{
    GameState& state = State();
    m_paused = true;
    m_tutorialStartedByTray = false;
    VisualWorldStateUtils::PartialReset(state.visualWorldState, Resources());
    GameResourcesUtils::UnloadOverlays(Resources());
    if (state.locationState.currentLevel >= 0)
    {
        LocationStateUtils::SetLevelPlayed(state.locationState, state.locationState.currentLevel);
        LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
    }
    prepareForNewLevel();
    showOverlay(-1);
    startLevelWithGoals(m_mode == GameMode::Chapter);
    if (m_mode == GameMode::Shared || m_mode == GameMode::Chapter)
    {
        AnalyticsUtils::LogEvent(m_mode == GameMode::Shared ? "Start WoW Level" : "Start Chapter Level", "LevelID",
                                 GameStateUtils::CurrentLevelID());
        if (WeloAds* ads = App()->ads())
            ads->onWidgetronStart();
    }
    if (m_mode == GameMode::Editor)
        saveSandboxLevelAndThumb();
}

bool GameScreenController::PlayNextLevel()
{
    GameState& state = State();
    const int next = state.locationState.currentLevel + 1;
    if (next < 0 || next >= state.locationInfo.count)
        return false;
    m_loadingNextLevel = true;
    const bool loaded = GameScreenControllerUtils::LoadLevelIndex(next, state, *m_actions);
    m_loadingNextLevel = false;
    if (!loaded)
        return false;
    playNewLevel();
    return true;
}

void GameScreenController::backgroundChanged(int direction)
{
    GameState& state = State();
    LoadNewBackgroundTexture(Resources(), state.levelInfo.backgroundIndex);
    GameScreenTransitionsUtils::SlideBackground(m_transitions, -direction);
    clearTested();
}

// ---------------------------------------------------------------------------
// Item actions

void GameScreenController::processActions(ActionQueue& queue)
{
    GameState& state = State();
    GameApp* app = App();
    Action followUp;
    bool ended = false;
    bool pending = false;
    for (int i = 0; i < queue.count; ++i)
    {
        const Action action = queue.actions[i];
        // 1. The last popped balloon or broken piggy bank.
        const int kind = static_cast<int>(action.item.Type());
        if ((action.type == ActionType::RemoveItem && kind == ItemType::Balloon) ||
            (action.type == ActionType::BreakItem && kind == ItemType::Piggy))
        {
            if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, action.item)))
            {
                bool known = false;
                for (int k = 0; k < m_poppedObjects.size(); ++k)
                    known = known || m_poppedObjects[k] == object->index;
                if (!known)
                {
                    m_lastPoppedPos = object->pos;
                    m_poppedObjects.add(object->index);
                }
            }
        }
        // 2.
        if (GameScreen::ProcessSimulationAction(action, state, Resources(), *m_audio, queue))
        {
            m_lastActionKind = action.type;
            continue;
        }
        // 3.
        if ((hasActiveItem() && action.item.value == m_activeItem.value) ||
            m_ghostAnimation.state == GhostAnimationState::Running || m_transitions.background.active)
        {
            if (!m_removingItem)
                ended = ItemActionsForSelectedAddable(&action, app, ended);
            if (m_addingItem || m_removingItem)
                ItemActionsForSelectedCompletion(&action, app);
            else
                ItemActionsForSelectedNormal(&action, app, ended);
        }
        else if (!(m_addingItem && hasActiveItem()) && !m_removingItem)
            ItemActionsNewSelection(&action, app);
        // 4.
        if (!m_addingItem && !m_removingItem)
            pending = ItemActionsMisc(&action, app, &followUp, pending);
        // 5.
        m_lastActionKind = action.type;
    }
    queue.count = 0;
    if (pending)
        ActionQueueUtils::Add(queue, followUp);
}

void GameScreenController::ItemActionsNewSelection(const Action* action, GameApp*)
{
    GameState& state = State();
    WorldState& world = state.world;
    TouchState& touch = state.touchState;
    if (action->type == ActionType::SelectItem)
    {
        m_activeItem = action->item;
        m_addingItem = false;
        PhysicsObject* object = ObjectOf(world, ItemOf(world, action->item));
        if (!object)
            return;
        if (object->index != touch.selectedObject)
            ManipulationAnimationUtils::StartSelection(m_manipulationAnimation, action->item);
        if (m_audio)
            SoundSystemUtils::Play(8, 0.3f, object->pos, *m_audio);
        return;
    }
    if (action->type != ActionType::TakeFromTray)
        return;
    // The fifth word names the kind: the handle carries only the tray's
    // identity.
    const ItemType::Enum kind = static_cast<ItemType::Enum>(action->p0.i);
    if (kind <= ItemType::None || kind >= ItemType::Count)
        return;
    m_addingItem = true;
    if (m_mode == GameMode::Editor)
        clearTested();
    if (m_mode == GameMode::TrayChoice)
    {
        int found = -1;
        for (int k = m_trayChoiceRemoved.size() - 1; k >= 0 && found < 0; --k)
            if (static_cast<int>(m_trayChoiceRemoved[k].Type()) == kind)
                found = k;
        if (found < 0)
        {
            m_addingItem = false;
            return;
        }
        const Handle handle = m_trayChoiceRemoved[found];
        m_trayChoiceRemoved.remove(found);
        const Handle partner = LevelLayoutUtils::GetRelatedItem(m_trayChoiceLayout, handle);
        if (partner.value != 0)
            for (int k = m_trayChoiceRemoved.size() - 1; k >= 0; --k)
                if (m_trayChoiceRemoved[k].value == partner.value)
                {
                    m_trayChoiceRemoved.remove(k);
                    break;
                }
        UpdateSandboxToolboxLayout(handle);
        ToolboxUtils::RemoveItem(*m_activeToolbox, kind);
        ManipulationAnimationUtils::StartAdding(m_manipulationAnimation, handle);
        return;
    }
    if (touch.mode == TouchMode::TakeFromTray)
    {
        const bool pair = kind == ItemType::Truck || kind == ItemType::Trapdoor || kind == ItemType::Helicopter;
        const int needed = pair ? 2 : 1;
        if (world.objects.count + needed > MaxWorldObjects || CountKind(world, kind) >= MaxItemsOfAKind)
        {
            touch.mode = TouchMode::Idle;
            touch.objectIndex = -1;
            m_addingItem = false;
            return;
        }
        // A piece from the tray: its partner (controller, lever) comes with it.
        GameItem* record = WorldStateUtils::AddNewItem(world, kind, touch.grabPosition, 0.0f, true);
        PhysicsObject& object = WorldStateUtils::GetObject(world, *record);
        PhysicsObjectUtils::CreatePhysics(object, *world.physicsWorld, world.handles, PhysicsMode::Setup);
        object.scale = Vec2{0.6f, 0.6f};
        ToolboxUtils::RemoveItem(*m_activeToolbox, kind);
        m_activeItem = record->handle;
        touch.mode = TouchMode::MoveWaitingForSecondTouch;
        touch.objectIndex = object.index;
        // The new piece is carried by its main body.
        touch.bodyIndex = 0;
        touch.startAngle = object.angle;
        touch.angle = object.angle;
        if (m_manipulationAnimation.IsRunning())
            if (PhysicsObject* previous = ObjectOf(world, ItemOf(world, m_manipulationAnimation.item)))
                previous->scale = Vec2{previous->scale.x < 0.0f ? -1.0f : 1.0f, 1.0f};
        ManipulationAnimationUtils::StartAdding(m_manipulationAnimation, record->handle);
        if (m_audio)
            SoundSystemUtils::Play(5, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        m_snapping = true;
        GameScreenTransitionsUtils::DisplayToolbox(m_transitions, m_activeToolbox);
    }
    disableGameUI();
}

bool GameScreenController::ItemActionsForSelectedAddable(const Action* action, GameApp* app, bool ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, action->item);
    PhysicsObject* object = ObjectOf(world, item);
    switch (static_cast<int>(action->type))
    {
    case ActionType::EndManipulation:
        if (!item || !object)
            return ended;
        endManipulationForActiveItem(*item, app, ended);
        if (m_mode == GameMode::Editor)
        {
            state.levelInfo.tested = false;
            state.levelInfo.sharedPublicly = false;
        }
        if (!m_ghostPlacement.active)
            enableGameUI();
        if (m_audio)
            SoundSystemUtils::Play(9, 1.0f, object->pos, *m_audio);
        break;
    case ActionType::MoveItem:
        if (m_transitions.background.active || !item || !object)
            break;
        if (action->item.value != m_activeItem.value)
        {
            if (GameItem* active = ItemOf(world, m_activeItem))
                endManipulationForActiveItem(*active, app, ended);
            m_activeItem = action->item;
        }
        GameItemUtils::UpdatePos(*item, *object, state.touchState, m_snapping, world.handles, world.objects,
                                 *m_actions);
        break;
    case ActionType::ReturnToTray:
    {
        // The kind comes from the handle's type bits.
        const int kind = static_cast<int>(action->item.Type());
        if (m_mode == GameMode::TrayChoice && kind == ItemType::Star)
            break;
        m_removingItem = true;
        if (m_mode == GameMode::Editor)
            clearTested();
        enableGameUI();
        ManipulationAnimationUtils::StartRemoving(m_manipulationAnimation, action->item);
        if (m_audio)
            SoundSystemUtils::Play(6, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        break;
    }
    default:
        break;
    }
    return ended;
}

void GameScreenController::ItemActionsForSelectedNormal(const Action* action, GameApp*, bool ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, action->item);
    PhysicsObject* object = ObjectOf(world, item);
    if (!item || !object)
        return;
    switch (static_cast<int>(action->type))
    {
    case ActionType::StartManipulation:
        if (ended || m_ghostAnimation.state == GhostAnimationState::Running)
            break;
        disableGameUI();
        GameItemUtils::ManipulationStarted(*item, *object, state.touchState.bodyIndex, world.handles, world.objects);
        GhostManipulationUtils::SaveGoodState(m_ghostPlacement, *item, *object);
        m_snapping = true;
        break;
    case ActionType::RotateItem:
        disableGameUI();
        if (m_mode == GameMode::TrayChoice)
            break;
        if (m_mode == GameMode::Editor)
            clearTested();
        GameItemUtils::UpdateAngle(*item, *object, state.touchState.angle, world.handles, world.objects);
        break;
    case ActionType::FlipItem:
        if (m_mode == GameMode::TrayChoice)
            break;
        if (m_mode == GameMode::Editor)
        {
            clearTested();
            enableGameUI();
        }
        FlippingAnimationUtils::Start(m_flippingAnimation, object->scale.x, action->item);
        if (UI::SceneManager* manager = UI::SceneManager::ExistingInstance())
            manager->SetUserInteractionEnabled(false);
        break;
    default:
        break;
    }
}

void GameScreenController::removeActiveItemFromWorld(Handle handle)
{
    GameState& state = State();
    WorldState& world = state.world;
    GameItem* item = ItemOf(world, handle);
    PhysicsObject* object = ObjectOf(world, item);
    if (item && object)
    {
        lang::Array<int> removed;
        const int ownIndex = object->index;
        const Handle partner = GameItemUtils::RemoveRelatedItems(*item, world, *m_activeToolbox);
        // The partner's index, read before the removal invalidates it.
        int partnerIndex = -1;
        if (PhysicsObject* p = ObjectOf(world, ItemOf(world, partner)))
            partnerIndex = p->index;
        if (object->kind != ItemType::None && object->itemHandle.value != 0)
        {
            GhostManipulationUtils::ExitGhostState(m_ghostPlacement);
            GameScreenControllerUtils::RemoveAttachedRopes(*object, world, *m_activeToolbox, removed);
            // A piece the player may move goes back into the tray; a level's
            // fixed item does not.
            if (!(object->flags & PhysicsObjectFlags::Fixed))
                ToolboxUtils::AddItem(*m_activeToolbox, object->kind,
                                      CameraUtils::ScreenToPixelPos(WorldStateUtils::WorldPtToScreenPt(object->pos, world),
                                                                    world.camera));
            WorldStateUtils::InvalidateItem(*item, world);
        }
        if (m_mode == GameMode::TrayChoice)
        {
            removed.add(ownIndex);
            if (partnerIndex >= 0)
                removed.add(partnerIndex);
            std::sort(&removed[0], &removed[0] + removed.size(), [](int a, int b) { return a > b; });
            for (int r = 0; r < removed.size(); ++r)
            {
                int n = removed[r];
                for (int k = 0; k < m_trayChoiceObjects.size(); ++k)
                {
                    bool taken = false;
                    for (int m = 0; m < m_trayChoiceRemoved.size(); ++m)
                        taken = taken || m_trayChoiceRemoved[m].value == m_trayChoiceObjects[k].value;
                    if (taken)
                        continue;
                    if (n-- == 0)
                    {
                        m_trayChoiceRemoved.add(m_trayChoiceObjects[k]);
                        break;
                    }
                }
            }
            UpdateSandboxToolboxLayout(Handle(0));
        }
        state.touchState.mode = TouchMode::Idle;
        state.touchState.objectIndex = -1;
    }
    m_edited = true;
    m_buttons[9].enabled = false;
}

void GameScreenController::ItemActionsForSelectedCompletion(const Action* action, GameApp*)
{
    if (action->type != ActionType::RemovalFinished)
        return;
    m_addingItem = false;
    m_removingItem = false;
    clearActiveItem();
    removeActiveItemFromWorld(action->item);
}

bool GameScreenController::ItemActionsMisc(const Action* action, GameApp*, Action* followUp, bool pending)
{
    GameState& state = State();
    switch (static_cast<int>(action->type))
    {
    case ActionType::GoalReached:
        if ((m_mode == GameMode::Chapter || m_mode == GameMode::Solution) && !state.goalState.reached)
        {
            showOverlay(2);
            state.goalState.reached = true;
            if (!state.visualWorldState.levelCompletedEffect.active)
                startLevelCompleteSequence();
        }
        break;
    case ActionType::FixedItemTouched:
        if (m_audio)
            SoundSystemUtils::Play(7, 0.2f, Vec2{0.0f, 0.0f}, *m_audio);
        m_transitions.itemHighlight.Start(m_transitions.itemHighlight.value, 1.0f, 0.1f);
        m_transitions.highlightAngle = state.random.GetFloat(-3.1415927f, 3.1415927f);
        m_transitions.highlightHandle = action->item;
        disableGameUI();
        break;
    case ActionType::FixedItemReleased:
        m_transitions.itemHighlight.Start(m_transitions.itemHighlight.value, 0.0f, 1.0f);
        enableGameUI();
        break;
    case 16:
        if (PhysicsObject* object = ObjectOf(state.world, ItemOf(state.world, action->item)))
        {
            int variant = (object->stateFlags & 0x0F) + 1;
            if (variant >= 4)
                variant = 1;
            object->stateFlags = static_cast<uint8_t>((object->stateFlags & 0xF0) | variant);
        }
        break;
    case ActionType::SimulationTap:
        m_pendingToggle = true;
        break;
    case 23:
        m_edited = true;
        break;
    case ActionType::SimulationTapAlternate:
        if (m_screenState != GameScreenState::Completed)
            LevelCompletedEffectUtils::Skip(state.visualWorldState.levelCompletedEffect);
        break;
    case ActionType::Scroll:
        if (m_addingItem || m_removingItem || !m_activeToolbox)
            break;
        if (state.touchState.mode == TouchMode::ScrollTray)
            m_activeToolbox->scroll += action->point.x;
        else
        {
            const float speed = action->point.x * 0.9025f;
            if (std::fabs(speed) > 1.0f)
            {
                m_activeToolbox->scroll += speed;
                *followUp = Action(ActionType::Scroll);
                followUp->point.x = speed;
                pending = true;
            }
        }
        break;
    default:
        break;
    }
    return pending;
}

void GameScreenController::endManipulationForActiveItem(GameItem& item, GameApp*, bool& ended)
{
    GameState& state = State();
    WorldState& world = state.world;
    PhysicsObject* object = ObjectOf(world, &item);
    m_addingItem = false;
    ended = true;
    if (!object)
        return;
    if (m_manipulationAnimation.IsRunning())
        object->scale = Vec2{object->scale.x < 0.0f ? -1.0f : 1.0f, 1.0f};
    if (!m_ghostPlacement.active)
    {
        m_edited = true;
        GameItemUtils::ManipulationEnded(item, *object, world);
        m_ghostPlacement = GhostManipulationState();
    }
    else
    {
        if (m_ghostAnimation.state == GhostAnimationState::Running)
        {
            if (GameItem* flying = ItemOf(world, m_ghostAnimation.item))
                if (PhysicsObject* o = ObjectOf(world, flying))
                    GameItemUtils::SetPos(*flying, *o, m_ghostAnimation.to);
            m_ghostAnimation.state = GhostAnimationState::Idle;
        }
        const Vec2 target = m_ghostPlacement.hasGoodState ? m_ghostPlacement.goodPosition
                                                           : Vec2{object->pos.x, -0.1f};
        GhostAnimationUtils::Start(m_ghostAnimation, object->pos, target, item.handle);
    }
    m_buttons[9].enabled = false;
    if (object->index != state.touchState.selectedObject)
        ManipulationAnimationUtils::StartDeselection(m_manipulationAnimation, item.handle);
}

void GameScreenController::putBackGoodState(GameItem& item, PhysicsObject& object)
{
    GameState& state = State();
    GhostManipulationUtils::RevertGhostState(m_ghostPlacement, item, object, state.world, *m_actions);
    GameItemUtils::ManipulationEnded(item, object, state.world);
    m_edited = true;
    Action after(m_lastActionKind == ActionType::EndManipulation ? ActionType::None : ActionType::EndManipulation,
                 item.handle);
    ActionQueueUtils::Add(*m_actions, after);
}

void GameScreenController::updateGhostAnimation(float dt)
{
    if (m_ghostAnimation.state == GhostAnimationState::Idle)
        return;
    GameState& state = State();
    WorldState& world = state.world;
    GhostAnimationUtils::Update(dt, m_ghostAnimation);
    GameItem* item = ItemOf(world, m_ghostAnimation.item);
    PhysicsObject* object = ObjectOf(world, item);
    if (m_ghostAnimation.state == GhostAnimationState::Running)
    {
        if (item && object)
            GameItemUtils::SetPos(*item, *object, m_ghostAnimation.position);
        return;
    }
    if (m_ghostAnimation.state != GhostAnimationState::Finished)
        return;
    m_ghostAnimation.state = GhostAnimationState::Idle;
    if (item && object)
    {
        if (m_ghostPlacement.hasGoodState)
            putBackGoodState(*item, *object);
        else
        {
            ActionQueueUtils::Add(*m_actions, Action(ActionType::ReturnToTray, item->handle));
            state.touchState.mode = TouchMode::ReturnToTray;
            state.touchState.objectIndex = object->index;
            state.touchState.selectedObject = -1;
        }
    }
    enableGameUI();
}

void GameScreenController::updateFlippingAnimation(float dt)
{
    if (m_flippingAnimation.state == FlippingAnimationState::Idle)
        return;
    WorldState& world = State().world;
    FlippingAnimationUtils::Update(dt, m_flippingAnimation, world.handles, world.objects, *m_actions);
    if (PhysicsObject* object = ObjectOf(world, ItemOf(world, m_flippingAnimation.item)))
        object->scale.x = m_flippingAnimation.scaleX;
    if (m_flippingAnimation.state == FlippingAnimationState::Finished)
    {
        m_flippingAnimation.state = FlippingAnimationState::Idle;
        if (UI::SceneManager* manager = UI::SceneManager::ExistingInstance())
            manager->SetUserInteractionEnabled(true);
    }
}

void GameScreenController::releaseHeldItems()
{
    if (!hasActiveItem())
        return;
    GameState& state = State();
    WorldState& world = state.world;
    if (!m_addingItem && !m_removingItem)
    {
        GameItem* item = ItemOf(world, m_activeItem);
        PhysicsObject* object = ObjectOf(world, item);
        if (!item || !object)
            return;
        if (m_ghostAnimation.state == GhostAnimationState::Running && m_ghostAnimation.to.y < 0.0f)
        {
            m_ghostAnimation.state = GhostAnimationState::Idle;
            ActionQueueUtils::Add(*m_actions, Action(ActionType::ReturnToTray, item->handle));
            state.touchState.mode = TouchMode::ReturnToTray;
            state.touchState.objectIndex = object->index;
            state.touchState.selectedObject = -1;
            return;
        }
        m_ghostAnimation.state = GhostAnimationState::Idle;
        if (m_ghostPlacement.hasGoodState && m_ghostPlacement.active)
            putBackGoodState(*item, *object);
        else if (m_lastActionKind == ActionType::EndManipulation)
            clearActiveItem();
        return;
    }
    m_addingItem = false;
    m_removingItem = false;
    enableGameUI();
    const Handle held = m_activeItem;
    clearActiveItem();
    removeActiveItemFromWorld(held);
}

void GameScreenController::CreateSelectionAreaObject(GameApp*)
{
    WorldState& world = State().world;
    if (CountKind(world, ItemType::ReturnItemArea) > 0 || !world.physicsWorld)
        return;
    GameItem* area = WorldStateUtils::AddNewItem(world, ItemType::ReturnItemArea, Vec2{0.0f, 0.0f}, 0.0f, false);
    PhysicsObjectUtils::CreatePhysics(WorldStateUtils::GetObject(world, *area), *world.physicsWorld, world.handles,
                                      PhysicsMode::Setup);
}

namespace GameScreenControllerUtils
{

void RemoveAttachedRopes(PhysicsObject& object, WorldState& world, Toolbox& tray, lang::Array<int>& removed)
{
    for (int p = 0; p < object.attachmentCount; ++p)
    {
        AttachmentPoint& point = object.attachments[p];
        if (point.state == 2 && point.partnerObject >= 0 && point.partnerObject < world.objects.count &&
            world.objects.objects[point.partnerObject].kind == ItemType::Rope)
        {
            PhysicsObject& rope = world.objects.objects[point.partnerObject];
            AttachmentUtils::Detach(object, p, world.objects, world.handles);
            bool attached = false;
            for (int r = 0; r < rope.attachmentCount; ++r)
                attached = attached || rope.attachments[r].state == 2;
            if (!attached)
            {
                if (!(rope.flags & PhysicsObjectFlags::Fixed))
                    ToolboxUtils::AddItem(
                        tray, ItemType::Rope,
                        CameraUtils::ScreenToPixelPos(WorldStateUtils::WorldPtToScreenPt(rope.pos, world), world.camera));
                if (GameItem* record = static_cast<GameItem*>(world.handles.Get(rope.itemHandle)))
                {
                    removed.add(rope.index);
                    WorldStateUtils::InvalidateItem(*record, world);
                }
            }
        }
        else if (point.state == 1)
            AttachmentUtils::Unsnap(object, p, world.objects);
    }
}

} // namespace GameScreenControllerUtils

// ---------------------------------------------------------------------------
// Level completion

void GameScreenController::startLevelCompleteSequence()
{
    GameState& state = State();
    VisualWorldState& visual = state.visualWorldState;
    if (visual.levelCompletedEffect.active)
        return;
    // 1.
    GameScreenTransitionsUtils::RetractToolbarButton(m_transitions);
    GameScreenTransitionsUtils::RetractStopwatch(m_transitions);
    // 2.
    visual.ghostMarkerCount = visual.setMarkerCount;
    visual.ghostFinished = false;
    visual.arrowAlpha = 0.0f;
    // 3. The countdown's lead is the two arrow-fade keys, 0.02 + 0.68 s.
    m_arrowFade = GameScreenTransitionsUtils::MakeValueAnim(GoalGhostArrowAnimation, 2, 2);
    m_arrowScale = GameScreenTransitionsUtils::MakeValueAnim(GoalGhostArrowScaleFlashAnimation, 1, 3);
    // 4. The completion point.
    Vec2 point = DefaultCompletionPoint;
    for (int i = 0; i < VisualWorldState::MaxMarkers && visual.markers[i].active; ++i)
    {
        const int kind = visual.markers[i].kind;
        if (kind == 6)
        {
            point = m_lastPoppedPos;
            break;
        }
        if (kind >= 2 && kind <= 8 && kind != 6)
        {
            point = visual.markers[i].position;
            break;
        }
    }
    // 5. The results pop-up stays on screen.
    const float margin = GameParams::LetterBoxFrameWidth * WorldStateUtils::PixelToMeters;
    const float hw = m_popupHalfSize.x;
    const float hh = m_popupHalfSize.y;
    point.x = std::min(point.x, WorldWidth * (1.0f - GameParams::LetterBoxFrameWidth / 1024.0f) - hw);
    point.x = std::max(point.x, hw + margin);
    point.y = std::min(point.y, WorldHeight - hh);
    point.y = std::max(point.y, hh);
    m_levelCompletePos = point;
    // 6.
    LevelCompletedEffectUtils::Start(visual.levelCompletedEffect, state.goalState.stars, m_levelCompletePos);
    // 7.
    if (m_mode == GameMode::Solution)
        m_completionCountdown = 0.70f + 2.65f;
    else if (m_mode == GameMode::TestRun)
        m_completionCountdown = 1.5f;
    else
        m_completionCountdown = 0.70f + 1.35f;
    // 8.
    m_completionStarted = true;
}

void GameScreenController::setCompletedState()
{
    GameState& state = State();
    // 1.
    m_completionStarted = false;
    if (m_audio)
        SoundRenderer::StopLoopingSounds(state.world, *m_audio);
    const int level = state.levelInfo.index;
    const bool known = level >= 0 && level < LocationInfo::MaxLevels;
    // 2. Analytics.
    if (m_mode == GameMode::Chapter || m_mode == GameMode::Shared)
    {
        AnalyticsUtils::Parameters parameters;
        parameters.put("LevelID", GameStateUtils::CurrentLevelID());
        parameters.put("Stars", Number(state.goalState.stars));
        parameters.put("PlayDuration", Number(m_clock));
        parameters.put("Activations", Number(m_continueCount));
        const int status = known ? state.locationState.levels[level].status : 0;
        if (m_mode == GameMode::Chapter && status < 3)
            AnalyticsUtils::LogEvent("Complete Chapter Level (Unique)", parameters);
        parameters.put("FirstTimeCompleted", status < 3 ? "yes" : "no");
        AnalyticsUtils::LogEvent(m_mode == GameMode::Chapter ? "Complete Chapter Level" : "Complete WoW Level",
                                 parameters);
    }
    // 3.
    switch (m_mode)
    {
    case GameMode::Shared:
        m_screenState = GameScreenState::Completed;
        m_levelImproved = false;
        if (known && LocationStateUtils::WasLevelImproved(state.locationState, state.goalState, level))
        {
            m_levelImproved = true;
            int& status = state.locationState.levels[level].status;
            status = std::max(status, StoredStatus(state.goalState.stars));
            LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
        }
        break;
    case GameMode::Solution:
        m_screenState = GameScreenState::SetUp;
        restoreGameState(m_layoutAtLevelStart, PhysicsMode::Simulation);
        m_levelImproved = false;
        m_paused = true;
        showOverlay(7);
        break;
    case GameMode::TestRun:
        AnalyticsUtils::LogEvent("Activate Own Level with 3 Stars");
        restoreGameState(m_layoutBeforeTestRun, PhysicsMode::Setup);
        state.levelInfo.tested = true;
        setAllFixed(true);
        saveSandboxLevelSolution();
        setEditorState();
        break;
    default:
    {
        const bool improved = known && LocationStateUtils::WasLevelImproved(state.locationState, state.goalState, level);
        const int oldStars = known ? LocationStateUtils::GetLevelStarCount(state.locationState, level) : 0;
        if (known && level < state.locationInfo.count)
            LocationStateUtils::MarkLevelAsDone(state.locationState, state.goalState, level, state.locationInfo);
        if (m_mode == GameMode::Chapter && state.goalState.stars > oldStars && state.locationInfo.index >= 0 &&
            state.locationInfo.index < 20)
            GameProgressUtils::AddEarnedStars(state.progress, state.goalState.stars - oldStars,
                                              state.locationInfo.index);
        if (improved)
        {
            try
            {
                SerializationUtils::Save(state.progress, AppConfig::GameProgressFile, state.settings.activeProfile);
            }
            catch (const io::IOException&)
            {
                // The progress file keeps its last good copy; play goes on.
            }
        }
        LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
        m_screenState = GameScreenState::Completed;
        m_levelImproved = improved;
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// Editor saving and sharing

namespace
{

// The picture rectangle of every saved and shared picture, in the render
// texture's pixels with y upwards.
Rect PictureRect(int edge)
{
    const float s = static_cast<float>(edge);
    return Rect{0.75f * s, 0.119140625f * s, 0.0f, s};
}

lang::String CurrentFileName(const GameState& state)
{
    const int level = state.levelInfo.index;
    if (level < 0 || level >= state.locationInfo.count)
        return lang::String();
    return lang::String(state.locationInfo.levels[level]);
}

} // namespace

bool GameScreenController::saveSandboxLevel(const lang::String& name)
{
    GameState& state = State();
    const int profile = state.settings.activeProfile;
    LevelInfoUtils::SetAuthorName(state.levelInfo, state.settings.profiles[profile].name);
    GetLayout(m_scratchLayout, state);
    try
    {
        LevelLayoutUtils::SavePlist(SerializationUtils::AllocSandboxFilePath(name), m_scratchLayout);
    }
    catch (const lang::Exception&)
    {
        // A full disk or a read-only folder: the previous file stays.
        return false;
    }
    return true;
}

bool GameScreenController::saveThumbnail(const lang::String& path)
{
    GameState& state = State();
    GameResources& resources = Resources();
    if (!m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return false;
    // The world copy is drawn without markers or effects.
    WorldStateUtils::CopyWorldInUse(m_renderWorld, state.world);
    static VisualWorldState none;
    none = VisualWorldState();
    GameRenderer::RenderWorldToFrameBuffer(m_renderWorld, none, resources.renderFrameBuffer, *m_device, resources);
    const float edge = static_cast<float>(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail));
    const ImageData picture = ScreenshotUtils::CreateLevelThumbnail(
        resources.renderFrameBuffer, PictureRect(resources.renderTextureSize), edge, edge, *m_device,
        *resources.allocator);
    try
    {
        io::AppDataOutputStream out(path);
        img::ImageWriter::writeJPG(&out, picture.pixels, picture.width, picture.height,
                                   gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8), 100);
        out.close();
    }
    catch (const lang::Exception&)
    {
        return false;
    }
    if (UI::ResourceProxy* proxy = UI::ResourceProxy::ExistingInstance())
        proxy->ReleaseSprite(path);
    return true;
}

bool GameScreenController::saveSandboxLevelAndThumb()
{
    const lang::String fileName = CurrentFileName(State());
    if (fileName.length() == 0)
        return false;
    if (!saveSandboxLevel(fileName + ".plist"))
        return false;
    const lang::String name =
        lang::Format("{0}_{1}{2}", fileName,
                     static_cast<double>(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail)), ".jpg")
            .format();
    return saveThumbnail(SerializationUtils::AllocSandboxFilePath(name));
}

bool GameScreenController::saveSandboxLevelSolution()
{
    const lang::String fileName = CurrentFileName(State());
    if (fileName.length() == 0)
        return false;
    return saveSandboxLevel(fileName + "_solution.plist");
}

bool GameScreenController::shareLevel(bool isPublic)
{
    GameState& state = State();
    GameResources& resources = Resources();
    const lang::String fileName = CurrentFileName(state);
    if (fileName.length() == 0 || !m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return false;
    // The saved level first: nothing goes up when it cannot be read back.
    m_scratchLayout = LevelLayout();
    if (!LevelLayoutUtils::LoadPlist(SerializationUtils::AllocSandboxFilePath(fileName + ".plist"), m_scratchLayout, 0,
                                     false))
        return false;
    LevelLayoutUtils::StripItemsOfType(m_scratchLayout2, m_scratchLayout, ItemType::Billboard);
    Rect rect = PictureRect(resources.renderTextureSize);
    if (!(DeviceParams::Platform == "ipad"))
    {
        rect.top += 15.0f;
        rect.bottom += 15.0f;
    }
    const ImageData picture =
        ScreenshotUtils::CreateScreenshot(resources.renderFrameBuffer, rect, 333.0f, *m_device, *resources.allocator);
    const int profile = state.settings.activeProfile;
    m_uploader->UploadLevel(picture, m_scratchLayout2, lang::String(state.levelInfo.title), m_uploader->GetPlayerId(),
                            lang::String(state.settings.profiles[profile].name), isPublic);
    return true;
}

void GameScreenController::shareSolution()
{
    GameState& state = State();
    GameResources& resources = Resources();
    if (!m_device || resources.renderFrameBuffer < 0 || !resources.allocator)
        return;
    const ImageData picture = ScreenshotUtils::CreateLevelThumbnail(
        resources.renderFrameBuffer, PictureRect(resources.renderTextureSize), 175.0f, 175.0f, *m_device,
        *resources.allocator);
    LevelLayoutUtils::StripItemsOfType(m_scratchLayout2, m_layoutBeforeSimulation, ItemType::Billboard);
    m_uploader->UploadSolution(picture, m_scratchLayout2, lang::String(state.locationInfo.name), CurrentFileName(state),
                               state.goalState.stars, m_uploader->GetPlayerId());
}

void GameScreenController::UpdateSandboxToolboxLayout(Handle keep)
{
    m_scratchLayout = m_trayChoiceLayout;
    auto position = [&](Handle h) {
        for (int k = 0; k < m_trayChoiceObjects.size(); ++k)
            if (m_trayChoiceObjects[k].value == h.value)
                return k;
        return -1;
    };
    auto isRemoved = [&](Handle h) {
        for (int k = 0; k < m_trayChoiceRemoved.size(); ++k)
            if (m_trayChoiceRemoved[k].value == h.value)
                return true;
        return false;
    };
    // 1.
    for (int r = 0; r < m_trayChoiceRemoved.size(); ++r)
    {
        const Handle h = m_trayChoiceRemoved[r];
        LevelLayout::ItemInfo* kept = LevelLayoutUtils::StripItemHandle(m_scratchLayout2, m_scratchLayout, h, keep);
        const int index = position(h);
        if (kept && index >= 0)
            for (int a = 0; a < kept->attachmentCount; ++a)
                if (kept->attachments[a].objectIndex == index)
                    kept->attachments[a] = LevelLayout::Attachment();
        if (index >= 0)
            LevelLayoutUtils::CleanAttachments(m_scratchLayout2, index);
        m_scratchLayout = m_scratchLayout2;
    }
    // 2.
    for (int i = 0; i < m_scratchLayout.itemCount; ++i)
    {
        LevelLayout::ItemInfo& info = m_scratchLayout.itemInfos[i];
        for (int a = 0; a < info.attachmentCount; ++a)
        {
            const int old = info.attachments[a].objectIndex;
            if (old < 0)
                continue;
            int renumbered = 0;
            for (int k = 0; k < old && k < m_trayChoiceObjects.size(); ++k)
                if (!isRemoved(m_trayChoiceObjects[k]))
                    ++renumbered;
            info.attachments[a].objectIndex = renumbered;
        }
    }
    // 3. The tray keeps its slots.
    Toolbox* tray = m_activeToolbox ? m_activeToolbox : worldToolbox();
    const Toolbox copy = *tray;
    restoreGameState(m_scratchLayout, PhysicsMode::Setup);
    *tray = copy;
}

void GameScreenController::setEditorState()
{
    GameState& state = State();
    GameScreenTransitionsUtils::RetractToolbox(m_transitions, m_activeToolbox);
    GameScreenTransitionsUtils::RetractStopwatch(m_transitions);
    GameScreenTransitionsUtils::ZoomOutCamera(m_transitions, state.world.camera.zoom);
    state.visualWorldState.ghostMarkerCount = 0;
    if (m_mode == GameMode::TestRun)
    {
        setMode(GameMode::Editor);
        toggleSimulation();
        setAllFixed(false);
    }
    else
        m_screenState = GameScreenState::EditorMenu;
}

// ---------------------------------------------------------------------------
// Recorded uploads

namespace gw
{

namespace
{
void Record(RecordedUploads::Upload& upload, const ImageData& picture, const LevelLayout& layout,
            const lang::String& playerId)
{
    ++upload.count;
    upload.pictureWidth = picture.width;
    upload.pictureHeight = picture.height;
    upload.pixels.clear();
    if (picture.pixels && picture.width > 0 && picture.height > 0)
        upload.pixels.assign(picture.pixels, picture.pixels + picture.width * picture.height);
    upload.layout = layout;
    upload.playerId = playerId;
}
} // namespace

void RecordedUploads::UploadLevel(const ImageData& picture, const LevelLayout& layout, const lang::String& title,
                                  const lang::String& playerId, const lang::String& authorName, bool isPublic)
{
    Record(level, picture, layout, playerId);
    level.title = title;
    level.authorName = authorName;
    level.isPublic = isPublic;
}

void RecordedUploads::UploadSolution(const ImageData& picture, const LevelLayout& layout,
                                     const lang::String& chapterName, const lang::String& levelName, int stars,
                                     const lang::String& playerId)
{
    Record(solution, picture, layout, playerId);
    solution.chapterName = chapterName;
    solution.levelName = levelName;
    solution.stars = stars;
}

} // namespace gw
