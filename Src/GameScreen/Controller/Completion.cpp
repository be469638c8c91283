// Level completion: the completion sequence and its pop-up's place, then
// the results (progress, stars, analytics) by mode.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/LevelCompletedEffect.h"
#include "GameScreen/SoundRenderer.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"
#include "Simulation/GameStateUtils.h"
#include "Simulation/Levels/LevelInfoUtils.h"
#include "Simulation/Levels/LocationStateUtils.h"
#include "Simulation/Storage/AppConfig.h"
#include "Simulation/Storage/GameProgress.h"
#include "Simulation/Storage/SerializationUtils.h"

#include <AppServices/AnalyticsUtils.h>
#include <io/IOException.h>
#include <lang/Format.h>

#include <algorithm>

using namespace gw;
using namespace GameScreenControllerSupport;

namespace
{

// The default completion point and the world's size in metres.
const float WorldWidth = 3.41f;
const float WorldHeight = 2.12459f;
// The default point is the middle of the world: half of 3.41 by 2.12459 metres.
const Vec2 DefaultCompletionPoint = Vec2{1.705f, 1.062295f};

lang::String Number(double value)
{
    // Formats the value with lang::Format for analytics parameters, which take strings.
    return lang::Format("{0}", value).format();
}

} // namespace

// ---------------------------------------------------------------------------
// Level completion

void GameScreenController::startLevelCompleteSequence()
{
    GameState& state = State();
    VisualWorldState& visual = state.visualWorldState;
    // Returns while the effect is running, so a repeated call does not restart the animations or
    // reset the countdown.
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
    m_arrowFade = StartAnim(GoalGhostArrowAnimation, 2, 2);
    m_arrowScale = StartAnim(GoalGhostArrowScaleFlashAnimation, 1, 3);
    // 4. The completion point.
    Vec2 point = DefaultCompletionPoint;
    // Scans the active markers in order and stops at the first inactive one. The first marker of
    // kind 6 uses the last popped position, the first of kinds 2 to 8 (except 6) uses its own
    // position, and if neither is found the default stays.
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
    // The right limit is the world width less the letterbox frame's share of 1024 pixels, minus
    // the pop-up's half width. The left limit is applied afterwards, so it wins when the pop-up
    // cannot fit.
    point.x = std::min(point.x, WorldWidth * (1.0f - GameParams::LetterBoxFrameWidth / 1024.0f) - hw);
    point.x = std::max(point.x, hw + margin);
    point.y = std::min(point.y, WorldHeight - hh);
    point.y = std::max(point.y, hh);
    // The stored point is also the position passed to the completed-effect start.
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
    // Looping sounds are stopped only when an audio system is attached.
    if (m_audio)
        SoundRenderer::StopLoopingSounds(state.world, *m_audio);
    const int level = state.levelInfo.index;
    // Guards every access to locationState.levels below; an unknown index reads as status 0 and
    // zero stars.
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
        // A status below 3 counts as a first completion. The unique event is logged before
        // FirstTimeCompleted is added, so it lacks that parameter.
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
            // std::max keeps the stored status from ever going down. Chapter progress is saved
            // only when the result improved.
            status = std::max(status, StoredStatus(state.goalState.stars));
            SaveChapterProgress(state);
        }
        break;
    case GameMode::Solution:
        // Replaying a solution returns to set-up with the layout from the level's start, paused,
        // showing overlay 7.
        m_screenState = GameScreenState::SetUp;
        restoreGameState(m_layoutAtLevelStart, PhysicsMode::Simulation);
        m_levelImproved = false;
        m_paused = true;
        showOverlay(7);
        break;
    case GameMode::TestRun:
        AnalyticsUtils::LogEvent("Activate Own Level with 3 Stars");
        // Restores the layout saved before the test run, marks the level tested, fixes every item
        // and saves the solution, then returns to the editor.
        restoreGameState(m_layoutBeforeTestRun, PhysicsMode::Setup);
        state.levelInfo.tested = true;
        setAllFixed(true);
        saveSandboxLevelSolution();
        setEditorState();
        break;
    default:
    {
        // Both values are read before the level is marked done, so the comparison is with the
        // record from before this completion.
        const bool improved = known && LocationStateUtils::WasLevelImproved(state.locationState, state.goalState, level);
        const int oldStars = known ? LocationStateUtils::GetLevelStarCount(state.locationState, level) : 0;
        if (known && level < state.locationInfo.count)
            LocationStateUtils::MarkLevelAsDone(state.locationState, state.goalState, level, state.locationInfo);
        // Only chapter mode with a location index from 0 to 19 adds stars, and only the gain. For
        // example, 1 stored star and 3 earned adds 2.
        if (m_mode == GameMode::Chapter && state.goalState.stars > oldStars && state.locationInfo.index >= 0 &&
            state.locationInfo.index < 20)
            GameProgressUtils::AddEarnedStars(state.progress, state.goalState.stars - oldStars,
                                              state.locationInfo.index);
        if (improved)
        {
            try
            {
                // The progress file is written only when the level improved, but the chapter
                // progress below is saved in every case.
                SerializationUtils::Save(state.progress, AppConfig::GameProgressFile, state.settings.activeProfile);
            }
            catch (const io::IOException&)
            {
                // The progress file keeps its last good copy; play goes on.
            }
        }
        SaveChapterProgress(state);
        m_screenState = GameScreenState::Completed;
        m_levelImproved = improved;
        break;
    }
    }
}
