/*
 * Gives the game-screen controller's files one way to reach shared application data. App returns
 * the application services singleton, and State and Resources fetch the game state and the screen
 * resources through it. CountKind, GetLayout and SaveChapterProgress are small helpers over that
 * state. The goal-ghost key tables defined here are read through StartAnim in the header.
 */
#include "GameScreen/Controller/ControllerSupport.h"

#include "GameScreen/GameResources.h"
#include "Simulation/GameState.h"
#include "Simulation/Levels/LevelLayoutUtils.h"
#include "Simulation/Levels/LocationStateUtils.h"

#include <AppServices/AppServices.h>
#include <io/IOException.h>
#include <lang/assert.h>

using namespace gw;

namespace GameScreenControllerSupport
{

const Key GoalGhostDestroyedAnimation[2] = {{0.2f, 0.0f, 1.0f}, {0.8f, 1.0f, 0.0f}};
const Key GoalGhostArrowAnimation[4] = {
    {0.2f, 0.0f, 1.0f}, {0.8f, 1.0f, 0.35f}, {0.02f, 0.35f, 0.0f}, {0.68f, 0.0f, 0.0f}};
const Key GoalGhostArrowScaleFlashAnimation[4] = {
    {0.2f, 1.37f, 1.0f}, {0.2f, 1.29f, 1.39f}, {0.25f, 1.39f, 1.39f}, {0.25f, 1.39f, 1.1f}};

AppServices* App()
{
    return &AppServices::get();
}

GameState& State()
{
    GameState* state = App()->getGameState();
    // A missing game state stops here, so callers may use the reference without checking.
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

int CountKind(const WorldState& world, ItemType::Enum kind)
{
    int n = 0;
    for (int i = 0; i < world.objects.count; ++i)
        if (world.objects.objects[i].kind == kind && (world.objects.objects[i].flags & PhysicsObjectFlags::Valid))
            ++n;
    return n;
}

void GetLayout(LevelLayout& layout, const GameState& state)
{
    // The layout is reset first, so no entries from an earlier use survive into the fill.
    layout = LevelLayout();
    LevelLayoutUtils::Get(layout, state);
}

void SaveChapterProgress(const GameState& state)
{
    try
    {
        // Only IOException is caught; any other exception still propagates to the caller.
        LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
    }
    catch (const io::IOException&)
    {
    }
}

} // namespace GameScreenControllerSupport
