#ifndef GW_GAMESTATE_H
#define GW_GAMESTATE_H

#include <Simulation/Storage/GameProgress.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/Goal.h>
#include <Simulation/Levels/LevelInfo.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Storage/Settings.h>
#include <GameScreen/Tutorial.h>
#include <GameScreen/VisualWorldState.h>
#include <Simulation/WorldState.h>

#include <Core/Random.h>

namespace gw
{

/**
 * The one record of the whole game: the game screen's mode, the simulation
 * speed, the progress, the running level's goal state, the current chapter
 * with its progress, the current level, the world, the visual effects, the
 * touch and tutorial state, the settings and the game's random generator.
 *
 * Exactly one exists, owned by the application object (GameApp) and reached
 * through gw::AppServices::getGameState. It is several hundred kilobytes: keep it on
 * the heap, never on a thread's stack. Constructing it builds a LevelInfo,
 * whose default title comes from the localisation: the texts must be loaded
 * first. Main thread only.
 */
struct GameState
{
    /** GameMode::Enum: the game screen's mode. */
    int32_t mode = 0;
    /** Factor on the frame time the simulation advances by. */
    float timeScale = 1.0f;
    GameProgress progress;
    GoalState goalState;
    /** The current chapter or list: index -1 when none. */
    LocationInfo locationInfo;
    /** The current chapter's progress. */
    LocationState locationState;
    LevelInfo levelInfo;
    WorldState world;
    VisualWorldState visualWorldState;
    TouchState touchState;
    TutorialState tutorialState;
    Settings settings;
    /** Seed 1; scissors and darts draw from it. */
    Random random;
    /** Game-screen bookkeeping: seconds the current run has been simulated. */
    float elapsedTime = 0.0f;
    /** Game-screen bookkeeping: the scripted tutorial is enabled for the level. */
    bool tutorialEnabled = false;
    /** Game-screen bookkeeping: 1 while a game button holds the simulation's touch, else 0. */
    int32_t simulationTouchState = 0;
};

} // namespace gw

#endif
