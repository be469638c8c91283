// Starting a level: the level's background, overlays and tray, the
// controller's per-level records, and loading the chapter's next level.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameState.h"
#include "Simulation/GameStateUtils.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Levels/LocationInfoUtils.h"
#include "Simulation/Levels/LocationStateUtils.h"
#include "Simulation/Storage/SerializationUtils.h"

#include <Ads/WeloAds.h>
#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <io/IOException.h>
#include <lang/Format.h>

#include <algorithm>

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

// Loads the location background of the index into the resources'
// background page; the renderer slides from the previous one.
void LoadNewBackgroundTexture(GameResources& resources, int index)
{
    // The current picture becomes the previous one; the texture of the one
    // before is refilled with the new picture (the backgrounds share a size
    // and format, so the driver keeps its storage and a level start neither
    // allocates nor clears a new texture).
    const Texture spare = resources.previousBackground;
    resources.previousBackground = resources.backgroundPage.texture;
    resources.backgroundPage.texture = spare;
    resources.backgroundPage.frames.clear();
    const lang::String name = GameScreenControllerUtils::BackgroundName(index);
    bool loaded = false;
    if (resources.allocator)
    {
        try
        {
            loaded = resources.backgroundPage.Load(SerializationUtils::AllocPathFromBundleAssets(true, name),
                                                   *resources.allocator);
        }
        catch (const io::IOException&)
        {
            // A missing background leaves the page empty: the level plays on
            // the plain sky.
        }
    }
    if (!loaded)
        resources.backgroundPage.Unload();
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
    GameResourcesUtils::LoadOverlays(resources, state.locationInfo.index, state.levelInfo.index);
    // 3.
    if (m_mode == GameMode::Editor)
    {
        ToolboxUtils::SetFull(m_ownToolbox, state.progress, MaxItemsOfAKind, std::max(0, 3 - starsInWorld()));
        for (int kind = 1; kind < ItemType::Count; ++kind)
        {
            const int slot = ToolboxUtils::GetSlotIndexForType(static_cast<ItemType::Enum>(kind), m_ownToolbox);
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
    // The world is new: what was held in the one before is gone with it.
    forgetHeldItem();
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
        SaveChapterProgress(state);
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
