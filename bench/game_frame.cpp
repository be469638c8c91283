// One frame of the game screen's controller in the running state against the
// simulation step it wraps.
//
// A downloaded level of about sixty balls and boxes falling onto shelves is
// started through the controller (button 5) with the rendering off. Blocks
// of 60 frames take turns in one run: doFrame(1/60) on the controller, and
// GameScreen::UpdateSimulation alone with the same time per call
// (0.8 x 1/60 s plus the leftover) on the same game state. When the level
// comes to rest the run is started again outside the timed blocks.
// Counters:
//   frame_us       mean time of one doFrame in the running state
//   simulation_us  mean time of one UpdateSimulation call
//   x_simulation   frame / simulation
//   copy_bytes_frame  bytes of world copies per frame, as counted by the
//                  copy operations themselves
// Reported only; nothing asserts a time.

#include <support/ContentTemplates.h>
#include <support/LevelItems.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <GameScreen/GameScreenController.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/WorldState.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

typedef std::chrono::steady_clock Clock;

std::unique_ptr<gw::LevelLayout> BusyLevel()
{
    using test::LevelItem;
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({LevelItem(gw::ItemType::WorldBound, 1, gw::Vec2{0.0f, 0.0f})});
    const uint32_t fixed = gw::LevelLayout::ItemFixed;
    for (int i = 0; i < 4; ++i)
        l->itemInfos[l->itemCount++] =
            LevelItem(gw::ItemType::Shelf, 2 + i, gw::Vec2{0.5f + 0.8f * i, 0.5f + 0.2f * (i % 2)}, fixed);
    for (int i = 0; i < 56; ++i)
        l->itemInfos[l->itemCount++] =
            LevelItem(i % 2 ? gw::ItemType::TennisBall : gw::ItemType::SmallBox, 6 + i,
                      gw::Vec2{0.3f + 0.11f * (i % 28), 1.2f + 0.25f * (i / 28)}, fixed);
    l->goal.type = gw::GoalType::AboveHeight;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[6].handle;
    l->goal.height = 100.0f; // never reached
    return l;
}

struct Game
{
    Game() : app((test::initTestLocalization(), std::string()))
    {
        test::InitTemplatesOrAbort("game_frame");
        app.app().setGameParts(&audio, &device, &resources);
        controller = app.app().createGameScreenController();
        controller->m_renderingEnabled = false;
        level = BusyLevel();
        render.reset(new gw::WorldState());
        previous.reset(new gw::WorldState());
    }

    gw::GameState& state() { return *app.app().getGameState(); }

    // The level from its start, running.
    void Start()
    {
        gw::ActionQueue& actions = app.app().getActionQueue();
        actions.count = 0;
        gw::GameStateUtils::CreateNew(state(), actions, *level);
        controller->setMode(GameMode::Shared);
        controller->setPaused(true);
        controller->prepareForNewLevel();
        controller->startLevelWithGoals(false);
        for (int i = 0; i < 60 && controller->getScreenState() != gw::GameScreenState::SetUp; ++i)
            controller->doFrame(1.0f / 60.0f);
        controller->handleButtonRelease(5);
        for (int i = 0; i < 60 && controller->getScreenState() != gw::GameScreenState::Simulation; ++i)
            controller->doFrame(1.0f / 60.0f);
        gw::WorldStateUtils::CopyWorld(*previous, state().world);
        leftover = 0.0f;
    }

    test::TestGameApp app;
    gw::AudioSystem audio;
    gw::GraphicsDevice device;
    gw::GameResources resources;
    GameScreenController* controller = nullptr;
    std::unique_ptr<gw::LevelLayout> level;
    std::unique_ptr<gw::WorldState> render;
    std::unique_ptr<gw::WorldState> previous;
    float leftover = 0.0f;
};

void BM_GameFrame(benchmark::State& bench)
{
    static Game* game = new Game();
    const float dt = 1.0f / 60.0f;
    gw::ActionQueue& actions = game->app.app().getActionQueue();
    double frameSeconds = 0.0;
    double simulationSeconds = 0.0;
    long frames = 0;
    long calls = 0;
    unsigned long long copied = 0;
    game->Start();
    for (auto _ : bench)
    {
        if (game->controller->getScreenState() != gw::GameScreenState::Simulation)
            game->Start();
        const unsigned long long before = gw::WorldStateUtils::GetCopyStatistics().bytes;
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < 60; ++i)
            game->controller->doFrame(dt);
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        copied += gw::WorldStateUtils::GetCopyStatistics().bytes - before;
        frames += 60;

        t0 = Clock::now();
        for (int i = 0; i < 60; ++i)
            game->leftover = gw::GameScreen::UpdateSimulation(game->leftover + 0.8f * dt, game->state(),
                                                              *game->render, *game->previous, actions,
                                                              game->controller);
        simulationSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        calls += 60;
    }
    const double frameUs = frames ? frameSeconds * 1e6 / frames : 0.0;
    const double simulationUs = calls ? simulationSeconds * 1e6 / calls : 0.0;
    bench.counters["frame_us"] = frameUs;
    bench.counters["simulation_us"] = simulationUs;
    bench.counters["x_simulation"] = simulationUs > 0.0 ? frameUs / simulationUs : 0.0;
    bench.counters["copy_bytes_frame"] = frames ? static_cast<double>(copied) / frames : 0.0;
}

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
