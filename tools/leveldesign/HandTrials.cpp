/*
 * Drives one game application headlessly to play a level's solution the way a slightly clumsy hand
 * would. Hand sets the game's static screen and tray parameters, then builds Impl, which owns the
 * application, its audio, graphics and resource parts and the game-screen controller. Rendering is
 * off and the delegate ignores every call. Impl supplies the SolutionFinger hooks: frame steps,
 * touches queued on the controller, a metre-to-pixel mapping and seeded random misses. playOnce
 * reseeds and runs one Trial, and PlayUntil repeats trials with seeds taken from each trial's
 * number until the outcome is decided.
 */
#include "HandTrials.h"
#include "SeededRandom.h"
#include "SolutionFinger.h"
#include "SolutionPieces.h"

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/GhostAnimation.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/Touches.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/WorldState.h>
#include <UI/WDEvent.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace leveldesign
{

namespace
{

using gw::ItemType;
using gw::LevelLayout;
using gw::Vec2;

// One frame of a 60 Hz display; MaxRunFrames is 3600 such frames, the 60 s a run gets to reach its
// goal.
constexpr double FrameTime = 1.0 / 60.0;
constexpr int MaxRunFrames = 60 * 60;
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// The floor's tray strip at the bottom of the 768-row screen; the 638 rows above it hold the
// level.
constexpr float FloorPixels = 130.0f;
// The lost trials whose notes are kept.
constexpr int MaxLostNotes = 3;

// Takes the controller's screen-state, overlay and UI calls and does nothing with them.
class NoDelegate : public GameControllerDelegate
{
public:
    void GameStateChanged(gw::GameScreenState::Enum) override {}
    void LevelCompletionStarted() override {}
    void ShowOverlay(GameOverlayType) override {}
    void DisableGameUI() override {}
    void EnableGameUI() override {}
};

} // namespace

struct Hand::Impl : SolutionFinger
{
    GameApp app;
    gw::AudioSystem audio;
    gw::GraphicsDevice device;
    gw::GameResources resources;
    NoDelegate delegate;
    GameScreenController* controller = nullptr;
    SeededRandom random{0};
    HandError error;
    using SolutionFinger::log;

    // The game state is made before the parts are set and the controller is asked for; rendering
    // is switched off on the controller and the delegate member is handed to it.
    explicit Impl(framework::OSInterface& os)
        : SolutionFinger(FrameTime, SettleFrames{180, 6}, CarrierRoom{0.65f, 0.7f}, false), app(nullptr, &os)
    {
        app.createGameState();
        app.setGameParts(&audio, &device, &resources);
        controller = app.createGameScreenController();
        controller->m_renderingEnabled = false;
        controller->SetDelegate(&delegate);
    }

    gw::GameState& State() override { return *app.getGameState(); }

    // ---- the hand's errors ----

    Vec2 Miss() override
    {
        // Each axis is drawn on its own, so a miss falls in a square of side 2d, not a circle:
        // with d = 0.015 m a drop can be off by up to about 2.1 cm along the diagonal.
        const float d = error.distance;
        return Vec2{static_cast<float>(random.uniform(-d, d)), static_cast<float>(random.uniform(-d, d))};
    }
    float MissTurn() override { return static_cast<float>(random.uniform(-error.angle, error.angle)); }

    // ---- frames and touches ----

    bool StepFrame() override
    {
        // Advances the controller by one fixed 1/60 s frame; the step always reports success.
        controller->doFrame(static_cast<float>(FrameTime));
        return true;
    }

    // Every touch is the same finger (identifier 1) with a single tap, stamped with Clock() so the
    // controller sees the gesture's timing.
    UI::Event Event(const Px& p) const
    {
        UI::Event e;
        e.identifier = 1;
        e.kind = UI::Event::KIND_TOUCH;
        e.time = Clock();
        e.x = static_cast<float>(p.x);
        e.y = static_cast<float>(p.y);
        e.taps = 1;
        return e;
    }
    // Touches are only queued on the controller's touch list here, not handled at once.
    void Press(const Px& p) override { gw::TouchUtils::QueueTouchesBegan(Event(p), controller->touches()); }
    void Move(const Px& p) override { gw::TouchUtils::QueueTouchesMoved(Event(p), controller->touches()); }
    void Release(const Px& p) override { gw::TouchUtils::QueueTouchesEnded(Event(p), controller->touches()); }

    /** A gesture is not over, a piece flies back or goes into the tray. */
    bool Busy() override
    {
        // Any of the three keeps the hand waiting: a touch still in progress, items being added to
        // or taken from the world, or the ghost animation of a piece.
        return Touch().mode != gw::TouchMode::Idle || controller->isAddingOrRemovingItems() ||
               controller->ghostAnimation().state != gw::GhostAnimationState::Idle;
    }

    // Metres become level pixels through the world's pixel-to-metre factor, are taken relative to
    // the camera centre and zoomed, offset by the stage centre (512, 319) plus the letterbox
    // border and floor height, scaled by WorldScaleWithFloor, and y is flipped to count from the
    // top. With this tool's settings a point at the camera centre gives native (512, 449) and
    // window pixel (512, 319), the middle of the 638 stage rows.
    Px Window(const Vec2& metres) override
    {
        const gw::Camera& camera = State().world.camera;
        const float f = gw::WorldStateUtils::GetPixelToMetersFactor(State().world);
        const Vec2 native = ((metres * (1.0f / f) - camera.center) * camera.zoom + Vec2{512.0f, 319.0f} +
                             Vec2{gw::GameParams::LetterBoxFrameWidth, gw::GameParams::FloorHeightInPixels}) *
                            (1.0f / gw::GameParams::WorldScaleWithFloor);
        return Px{static_cast<int>(std::lround(native.x)), ScreenHeight - static_cast<int>(std::lround(native.y))};
    }

    /** Above the floor's tray strip. */
    bool Touchable(const Px& p) override { return p.y < ScreenHeight - static_cast<int>(FloorPixels); }

    /** Within 16 cm of the handle's centre. */
    bool NearFlipHandle(const Vec2& centre, const Vec2& at) override
    {
        // The handle lies 0.4 m from the centre along the 45-degree diagonal, about (0.283, 0.283)
        // m; a touch nearer than 0.16 m to it counts.
        const Vec2 toHandle = at - (centre + Vec2{0.4f * 0.70710678f, 0.4f * 0.70710678f});
        return std::hypot(toHandle.x, toHandle.y) < 0.16f;
    }

    // ---- a trial ----

    bool StartLevel(const Level& level)
    {
        gw::GameState& state = State();
        gw::LevelLayoutUtils::Reason reason;
        // The state is built from the plain layout, without the solution's pieces, which the hand
        // must place itself.
        if (!gw::GameStateUtils::CreateNew(state, app.getActionQueue(), *level.plain, &reason))
        {
            log += " the level cannot be built;";
            return false;
        }
        // The chapter and the place give the tutorial and the overlays. The
        // chapter's list names no level file of the bundle, whose copy of
        // this level may be older than its source: the level is the one
        // built above.
        gw::LocationInfo& info = state.locationInfo;
        info.Reset();
        info.index = level.chapter;
        std::strcpy(info.folder, gw::LocationFolders[level.chapter]);
        // place is clamped to the list's capacity, and the list is made place + 1 long so that
        // levelInfo.index points inside it.
        const int place = std::max(0, std::min(level.index, static_cast<int>(gw::LocationInfo::MaxLevels) - 1));
        info.count = place + 1;
        for (int i = 0; i < info.count; ++i)
            std::strcpy(info.levels[i], "leveldesign-none");
        state.levelInfo.index = place;
        state.locationState.currentLevel = -1;
        controller->setMode(GameMode::Chapter);
        controller->playNewLevel();
        // At most 2000 rounds of Frames() for the set-up screen; reaching it without an active
        // toolbox also fails the trial.
        for (int i = 0; i < 2000 && controller->getScreenState() != gw::GameScreenState::SetUp; ++i)
            Frames();
        if (controller->getScreenState() != gw::GameScreenState::SetUp || !controller->activeToolbox())
        {
            log += " the set-up did not show;";
            return false;
        }
        // The tray slides out.
        float last = -1.0f;
        // The tray counts as out once its eject length is positive and equal on two rounds in a
        // row; after 180 rounds it goes on anyway.
        for (int i = 0; i < 180; ++i)
        {
            Frames();
            const float eject = controller->activeToolbox()->ejectLength;
            if (eject > 0.0f && eject == last)
                break;
            last = eject;
        }
        Frames(10);
        return true;
    }

    bool Trial(const Level& level)
    {
        // placed is emptied so that nothing of a previous trial carries over into this one.
        placed.clear();
        if (!StartLevel(level))
            return false;
        const LevelLayout& plain = *level.plain;
        const LevelLayout& solution = *level.solved;
        // Only solution items that are neither in the plain level nor brought along by another
        // piece are placed from the tray; level ropes are tied afterwards, and everything settles
        // before play is pressed.
        for (int i = 0; i < solution.itemCount; ++i)
            if (!InLevel(plain, solution.itemInfos[i]) && !BroughtAlong(plain, solution, i))
                PlacePiece(solution, i);
        TieLevelRopes(plain, solution);
        Settle();
        controller->toggleSimulation();
        for (int i = 0; i < 64 && controller->getScreenState() != gw::GameScreenState::Simulation; ++i)
            Frames();
        if (controller->getScreenState() != gw::GameScreenState::Simulation)
        {
            log += " play did not start;";
            return false;
        }
        for (int i = 0; i < MaxRunFrames; ++i)
        {
            // The goal flag and the Completed screen both end the trial as a win.
            if (State().goalState.reached || controller->getScreenState() == gw::GameScreenState::Completed)
                return true;
            Frames();
        }
        log += " no goal in 60 s;";
        return false;
    }
};

Hand::Hand(framework::OSInterface& os)
{
    // The 1024 x 768 landscape screen, one to one: the level's 638 rows
    // above a floor strip of 130. The tray's icons have sizes of their own
    // (no sprite pages are loaded).
    gw::GameParams::NativeScreenWidth = ScreenWidth;
    gw::GameParams::NativeScreenHeight = ScreenHeight;
    gw::GameParams::WorldScaleWithFloor = 1.0f;
    gw::GameParams::FloorHeightInPixels = FloorPixels;
    gw::GameParams::LetterBoxFrameWidth = 0.0f;
    gw::DeviceParams::IsTablet = false;
    gw::ToolboxUtils::ToolboxButtonSize = Vec2{64.0f, 64.0f};
    gw::ToolboxUtils::ToolboxSlideEndSize = 10.0f;
    std::fill(gw::ToolboxUtils::ButtonWidths, gw::ToolboxUtils::ButtonWidths + ItemType::Count, 60);
    std::fill(gw::ToolboxUtils::ButtonHeights, gw::ToolboxUtils::ButtonHeights + ItemType::Count, 60);
    // The Impl is made last, once every static parameter above is in place, so the application and
    // controller start from them.
    m_impl.reset(new Impl(os));
}

Hand::~Hand() = default;

bool Hand::playOnce(const Level& level, HandError error, uint64_t seed, std::string& notes)
{
    Impl& impl = *m_impl;
    // Seed, error and log are reset before each trial, so no draws or notes carry over from
    // earlier trials.
    impl.random = SeededRandom(seed);
    impl.error = error;
    impl.log.clear();
    const bool goal = impl.Trial(level);
    notes = impl.log;
    return goal;
}

namespace
{

// Plays trials until `enough` goals are reached or more than `allowed` are lost.
HandOutcomes PlayUntil(Hand& hand, const Level& level, HandError error, int trials, uint64_t seed, int enough,
                       int allowed)
{
    HandOutcomes outcomes;
    int lost = 0;
    for (int t = 0; t < trials && outcomes.goals < enough && lost <= allowed; ++t)
    {
        std::string notes;
        // The series seed is mixed with a fixed 64-bit multiplier times the trial's 1-based
        // number, so trial t draws the same errors however long the series runs.
        const uint64_t trialSeed = seed ^ (0x9E3779B97F4A7C15ull * static_cast<uint64_t>(t + 1));
        ++outcomes.trials;
        // Only the first MaxLostNotes lost trials leave notes, each on its own indented line.
        if (hand.playOnce(level, error, trialSeed, notes))
            ++outcomes.goals;
        else if (++lost <= MaxLostNotes)
            outcomes.lost += "\n      trial " + std::to_string(t + 1) + ":" + notes;
    }
    return outcomes;
}

} // namespace

HandOutcomes Hand::play(const Level& level, HandError error, int trials, uint64_t seed)
{
    // enough and allowed both equal trials, so neither limit can end the loop early: every trial
    // is played.
    return PlayUntil(*this, level, error, trials, seed, trials, trials);
}

HandVerdict Hand::judge(const Level& level, const HandGate& gate, uint64_t seed)
{
    HandVerdict verdict;
    // Stops at gate.goals wins, or once more than trials - goals are lost and the bar can no
    // longer be met. For LargeHandGate (40 trials, 25 goals) the 16th loss ends the series with at
    // most 24 goals, the fail that all 40 trials would also give.
    verdict.outcomes = PlayUntil(*this, level, gate.error, gate.trials, seed, gate.goals, gate.trials - gate.goals);
    verdict.passed = verdict.outcomes.goals >= gate.goals;
    return verdict;
}

} // namespace leveldesign
