#ifndef GW_GAME_SCREEN_CONTROLLER_H
#define GW_GAME_SCREEN_CONTROLLER_H

#include "GameScreen/FlippingAnimation.h"
#include "GameScreen/GameButton.h"
#include "GameScreen/GameScreenTransitions.h"
#include "GameScreen/GhostAnimation.h"
#include "GameScreen/GhostManipulation.h"
#include "GameScreen/ManipulationAnimationState.h"
#include "GameScreen/Toolbox.h"
#include "GameScreen/Touches.h"
#include "GameScreen/UndoQueue.h"
#include "Sharing/ImageData.h"
#include <DataStructures/Queue.h>
#include "Simulation/ActionProcessor.h"
#include "Simulation/GameMode.h"
#include "Simulation/Levels/LevelLayout.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/WorldState.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>
#include <lang/Array.h>
#include <lang/String.h>
#include <math/float2.h>

#include <vector>


namespace gw
{
class AppServices;
struct Action;
struct ActionQueue;
struct AudioSystem;
struct GameState;
class GraphicsDevice;

// The game screen's states. The delegate hears every one but Completed.
struct GameScreenState
{
    enum Enum
    {
        Start = 0,
        ShowGoals = 1,
        SetUp = 2,
        SetUpToSimulation = 3,
        Simulation = 4,
        SimulationToSetUp = 5,
        Completed = 6,
        EditorMenu = 7,
        LevelMenu = 8,
    };
};

// Where an own level's uploads go, and who the player is on the game
// service. The sharing service connects its own; until then the controller
// records the uploads and reports no player.
class LevelUploader
{
public:
    virtual ~LevelUploader() {}
    virtual void UploadLevel(const ImageData& picture, const LevelLayout& layout, const lang::String& title,
                             const lang::String& playerId, const lang::String& authorName, bool isPublic) = 0;
    virtual void UploadSolution(const ImageData& picture, const LevelLayout& layout,
                                const lang::String& chapterName, const lang::String& levelName, int stars,
                                const lang::String& playerId) = 0;
    virtual lang::String GetPlayerId() const = 0;
};

// The uploads of a controller without the sharing service: the last of
// each kind is kept, its picture copied out of the scratch memory it came
// in, and there is no player.
class RecordedUploads : public LevelUploader
{
public:
    struct Upload
    {
        int count = 0;
        int pictureWidth = 0;
        int pictureHeight = 0;
        std::vector<unsigned> pixels;
        LevelLayout layout;
        lang::String title;
        lang::String playerId;
        lang::String authorName;
        lang::String chapterName;
        lang::String levelName;
        int stars = 0;
        bool isPublic = false;
    };

    void UploadLevel(const ImageData& picture, const LevelLayout& layout, const lang::String& title,
                     const lang::String& playerId, const lang::String& authorName, bool isPublic) override;
    void UploadSolution(const ImageData& picture, const LevelLayout& layout, const lang::String& chapterName,
                        const lang::String& levelName, int stars, const lang::String& playerId) override;
    lang::String GetPlayerId() const override { return lang::String(); }

    Upload level;
    Upload solution;
};

} // namespace gw

// The controller's own helpers, used by its operations and its tests.
namespace GameScreenControllerUtils
{
// "Game/LocationBackgrounds/LocationBackground" and the index, two digits.
lang::String BackgroundName(int index);
// Loads level `index` of the current chapter from the bundle into the game
// state and makes it the current level. False, changing nothing, when the
// index is past the chapter's list or the file cannot be read or applied.
bool LoadLevelIndex(int index, gw::GameState& state, gw::ActionQueue& actions);
// Frees the object's attachment points: a rope left with no end attached
// goes back into the tray (unless fixed) and leaves the world, its index
// appended to `removed`; a point only snapped is released.
void RemoveAttachedRopes(gw::PhysicsObject& object, gw::WorldState& world, gw::Toolbox& tray,
                         lang::Array<int>& removed);
} // namespace GameScreenControllerUtils

// The overlay the controller asks its scene to show: 0 nothing particular,
// 1 goals shown, 2 simulation won, 3 level completed, 4 editor menu,
// 7 completed while viewing a solution, 8 simulation starts, 10 back to
// set-up, -1 reset (the scene forgets the overlay it remembers).
typedef int GameOverlayType;

// What the game and editor scenes hear from the controller; every body is
// empty.
class GameControllerDelegate
{
public:
    virtual ~GameControllerDelegate() {}
    virtual void GameStateChanged(gw::GameScreenState::Enum) {}
    virtual void LevelCompletionStarted() {}
    virtual void ShowOverlay(GameOverlayType) {}
    virtual bool HasOverlay() { return false; }
    virtual void DisableGameUI() {}
    virtual void EnableGameUI() {}
};

// The per-frame heart of the game screen and of the level editor: runs the
// touch handlers, the tray, the camera, the tutorials, the simulation steps
// and the world renderer, carries out the queued actions, switches between
// set-up and simulation, completes levels and saves and shares own levels.
//
// Exactly one exists, owned by the application object on the heap (it holds
// whole worlds, layouts and undo histories by value: several megabytes).
// Main thread only.
class GameScreenController : public ActionProcessor
{
public:
    enum { ButtonCount = 11, FrameTimeCapacity = 200 };

    GameScreenController();
    ~GameScreenController() override;

    GameScreenController(const GameScreenController&) = delete;
    GameScreenController& operator=(const GameScreenController&) = delete;

    void Init(gw::ActionQueue& actions, gw::GraphicsDevice& device, gw::AudioSystem& audio);
    void SetDelegate(GameControllerDelegate* delegate) { m_delegate = delegate; }
    // The device the frames draw with; null before Init.
    gw::GraphicsDevice* device() const { return m_device; }
    // Replaces the uploads' destination (not owned); null records them.
    void SetUploader(gw::LevelUploader* uploader) { m_uploader = uploader ? uploader : &m_recordedUploads; }
    const gw::RecordedUploads& recordedUploads() const { return m_recordedUploads; }

    // ---- Frame ----
    void doFrame(float dt);
    void renderFrame(float dt, gw::WorldState& renderWorld);
    void processActions(gw::ActionQueue& queue) override;

    // ---- Queries and settings of the screens ----
    GameMode::Enum getMode() const { return m_mode; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    bool wasLevelImproved() const { return m_levelImproved; }
    int getNumItemsInToolbox() const;
    math::float2 getLevelCompletePos() const { return math::float2(m_levelCompletePos.x, m_levelCompletePos.y); }
    void setLevelCompletionPopupMaxHalfSize(math::float2 halfSize) { m_popupHalfSize = gw::Vec2{halfSize.x, halfSize.y}; }
    bool hasLevelCompletionStarted() const;
    bool isAddingOrRemovingItems() const { return m_removingItem || m_addingItem; }
    bool isManipulationActive() const;
    bool isShareAllowed() const;
    void handleButtonRelease(int id);
    void setLevelMenuState();
    void displayToolbar();
    void displayGoals();
    gw::GameScreenState::Enum getScreenState() const { return m_screenState; }
    // The screens restart the idle time after which the tutorial's hints come back.
    void resetIdleTimer() { m_idleTimer = 0.0f; }

    // ---- Modes and the set-up/simulation switch ----
    void setMode(GameMode::Enum mode);
    void toggleSimulation();
    void continuePlaying(bool rebuild);
    void startLevelWithGoals(bool showGoals);
    void restoreGameState(const gw::LevelLayout& layout, gw::PhysicsMode::Enum mode);
    void restartLevel(bool keepFixed);
    void prepareForNewLevel();
    void playNewLevel();
    // False, changing nothing, when the chapter has no readable next level.
    bool PlayNextLevel();
    void backgroundChanged(int direction);

    // ---- Item actions ----
    void releaseHeldItems();
    void updateGhostAnimation(float dt);
    void updateFlippingAnimation(float dt);
    void CreateSelectionAreaObject(gw::AppServices* app);

    // ---- Level completion ----
    void startLevelCompleteSequence();
    void setCompletedState();

    // ---- Editor saving and sharing ----
    // Each save writes through a temporary file: false (old files intact)
    // when a file cannot be written.
    bool saveSandboxLevel(const lang::String& name);
    bool saveSandboxLevelAndThumb();
    bool saveSandboxLevelSolution();
    // False, uploading nothing, when the saved level cannot be read back.
    bool shareLevel(bool isPublic);
    void shareSolution();
    void UpdateSandboxToolboxLayout(gw::Handle keep);
    void setEditorState();

    // ---- Parts the views, the renderer and tests read ----
    gw::Touches& touches() { return m_touches; }
    gw::Toolbox* activeToolbox() { return m_activeToolbox; }
    gw::Toolbox& ownToolbox() { return m_ownToolbox; }
    gw::UndoQueue& undoQueue() { return m_undoQueue; }
    gw::GameScreenTransitions& transitions() { return m_transitions; }
    gw::GhostManipulationState& ghostPlacement() { return m_ghostPlacement; }
    gw::GhostAnimationState& ghostAnimation() { return m_ghostAnimation; }
    const gw::FlippingAnimationState& flippingAnimation() const { return m_flippingAnimation; }
    gw::ManipulationAnimationState& manipulationAnimation() { return m_manipulationAnimation; }
    gw::Button* buttons() { return m_buttons; }
    gw::Handle activeItem() const { return m_activeItem; }
    bool isEdited() const { return m_edited; }
    bool isSnapping() const { return m_snapping; }
    bool isPendingToggle() const { return m_pendingToggle; }
    float clock() const { return m_clock; }
    gw::Vec2 lastPoppedPosition() const { return m_lastPoppedPos; }
    const gw::LevelLayout& layoutBeforeSimulation() const { return m_layoutBeforeSimulation; }
    const gw::LevelLayout& layoutAtLevelStart() const { return m_layoutAtLevelStart; }
    int restartCount() const { return m_restartCount; }
    int continueCount() const { return m_continueCount; }
    int frameTimeCount() const { return m_frameTimes.Size(); }
    // The tray-choice lists: every object's handle when the choice began,
    // and the items moved from the level into the tray.
    const lang::Array<gw::Handle>& trayChoiceObjects() const { return m_trayChoiceObjects; }
    const lang::Array<gw::Handle>& trayChoiceRemoved() const { return m_trayChoiceRemoved; }

    // The world is drawn while set (the views set it while shown).
    bool m_renderingEnabled;

private:
    // ---- One frame; doFrame shows the order (GameScreen/Controller/) ----
    // The frame's times, made once from doFrame's `dt`: `real` is the time
    // since the last frame, `scaled` the simulation's (the real time times
    // the game's time scale once the simulation frame has run).
    struct FrameTime
    {
        float real;
        float scaled;
    };
    void beginFrame(const FrameTime& time);
    // False when the state changed and a nested frame already ran.
    bool screenStateFrame(FrameTime& time);
    void setupFrame(const FrameTime& time);
    // False when the state changed and a nested frame already ran.
    bool simulationFrame(FrameTime& time);
    void commonFrameEnd(const FrameTime& time);
    void updateGoalGhosts(const FrameTime& time);

    // ---- Transitions ----
    void setSetUpToSimulationTransitionState();
    void setSimulationToSetUpTransitionState();

    // ---- Item actions and returns ----
    void ItemActionsNewSelection(const gw::Action* action, gw::AppServices* app);
    bool ItemActionsForSelectedAddable(const gw::Action* action, gw::AppServices* app, bool ended);
    void ItemActionsForSelectedNormal(const gw::Action* action, gw::AppServices* app, bool ended);
    void ItemActionsForSelectedCompletion(const gw::Action* action, gw::AppServices* app);
    bool ItemActionsMisc(const gw::Action* action, gw::AppServices* app, gw::Action* followUp, bool pending);
    void endManipulationForActiveItem(gw::GameItem& item, gw::AppServices* app, bool& ended);
    void removeActiveItemFromWorld(gw::Handle handle);
    void putBackGoodState(gw::GameItem& item, gw::PhysicsObject& object);

    // ---- Small helpers ----
    gw::Toolbox* worldToolbox();
    // The tray transitions on the active tray; nothing without one.
    void DisplayTray();
    void RetractTray();
    bool hasActiveItem() const;
    // The held item and the place saved for it (m_ghostPlacement) change
    // together, only through these three. holdItem lets go of an item held
    // before (as clearActiveItem does) when another one is taken.
    // clearActiveItem lets go of the held item in the present world: it
    // lands where its ghost flight was going and leaves its ghost state,
    // back at its last good place when it has one. forgetHeldItem drops
    // both when the world is about to be replaced, without touching it.
    void holdItem(gw::Handle handle);
    void clearActiveItem();
    void forgetHeldItem();
    void setAllFixed(bool fixed);
    void clearTested();
    int starsInWorld() const;
    void fixOwnTrayStars();
    void disableGameUI();
    void enableGameUI();
    void showOverlay(GameOverlayType overlay);
    bool saveThumbnail(const lang::String& path);

    gw::Touches m_touches;
    gw::LevelLayout m_trayChoiceLayout;
    lang::Array<gw::Handle> m_trayChoiceObjects;
    lang::Array<gw::Handle> m_trayChoiceRemoved;
    bool m_tutorialStartedByTray;
    gw::WorldState m_previousWorld;
    gw::WorldState m_renderWorld;
    gw::GraphicsDevice* m_device;
    gw::AudioSystem* m_audio;
    GameMode::Enum m_mode;
    gw::GameScreenState::Enum m_screenState;
    gw::GameScreenState::Enum m_lastReportedState;
    gw::UndoQueue m_undoQueue;
    gw::UndoQueue m_savedUndoQueue;
    gw::GameScreenTransitions m_transitions;
    gw::ToolboxAnimationState m_toolboxAnimation;
    gw::GameScreenTransitionsUtils::ValueAnim m_destroyedFade = {};
    gw::GameScreenTransitionsUtils::ValueAnim m_arrowFade = {};
    gw::GameScreenTransitionsUtils::ValueAnim m_arrowScale = {};
    gw::Toolbox m_ownToolbox;
    gw::Toolbox* m_activeToolbox;
    bool m_snapping;
    gw::Queue<float> m_frameTimes;
    float m_leftoverTime;
    gw::GhostManipulationState m_ghostPlacement;
    gw::GhostAnimationState m_ghostAnimation;
    gw::LevelLayout m_layoutAtLevelStart;
    gw::LevelLayout m_layoutBeforeSimulation;
    gw::LevelLayout m_layoutBeforeTestRun;
    gw::LevelLayout m_scratchLayout;
    gw::LevelLayout m_scratchLayout2;
    gw::ActionQueue* m_actions;
    gw::ManipulationAnimationState m_manipulationAnimation;
    gw::FlippingAnimationState m_flippingAnimation;
    gw::Button m_buttons[ButtonCount];
    bool m_paused;
    bool m_edited;
    float m_clock;
    int m_restartCount;
    int m_continueCount;
    bool m_levelImproved;
    float m_stillTimer;
    float m_idleTimer;
    float m_completionCountdown;
    bool m_completionStarted;
    gw::Vec2 m_levelCompletePos;
    gw::Vec2 m_popupHalfSize;
    gw::Vec2 m_lastPoppedPos;
    lang::Array<int> m_poppedObjects;
    GameControllerDelegate* m_delegate;
    bool m_pendingToggle;
    bool m_addingItem;
    bool m_removingItem;
    gw::Handle m_activeItem;
    int m_lastActionKind;
    bool m_loadingNextLevel;
    float m_selectionAngle;
    int m_frameDepth;
    bool m_simulationFrameRan = false;
    gw::RecordedUploads m_recordedUploads;
    gw::LevelUploader* m_uploader;
};

#endif
