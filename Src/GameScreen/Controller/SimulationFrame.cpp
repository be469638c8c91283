// The simulation frame: the world steps by the scaled frame time, sounds
// follow it, and a reached goal starts the completion countdown.

#include "GameScreen/GameScreenController.h"

#include "GameScreen/Controller/ControllerSupport.h"
#include "GameScreen/GameResources.h"
#include "GameScreen/GameScreen.h"
#include "GameScreen/SoundRenderer.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameState.h"

using namespace gw;
using namespace GameScreenControllerSupport;

// Advances one simulation frame and returns false if the screen state changed during it, after
// running doFrame for the new state instead. Touches are handled and their actions applied before
// the world steps, so a touch that leaves the simulation ends the frame early. time.scaled is
// written here and then drives the completion countdown, elapsed time and sparkles.
bool GameScreenController::simulationFrame(FrameTime& time)
{
    const float dt = time.real;
    float& scaledDt = time.scaled;
    GameState& state = State();
    ActionQueue& actions = *m_actions;

    // 1.
    m_frameTimes.Push(dt);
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
        // Once completion has started, this countdown replaces elapsed-time counting, so the
        // recorded time stops when the goal is reached.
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
