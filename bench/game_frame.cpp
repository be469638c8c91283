// One frame of the game screen's controller in the running state against the
// simulation step it wraps, doing the same physics work.
//
// A downloaded level of about sixty balls and boxes falling onto shelves is
// started through the controller (button 5) with the rendering off. Every
// iteration times two blocks of 60 frames, each from the same state: the
// level is started afresh (untimed) before each block, so both blocks step
// the same bodies through the same first second of their fall. One block
// calls doFrame(1/60) on the controller; the other calls
// GameScreen::UpdateSimulation alone with the time the controller hands it
// per frame (0.8 x 1/60 s plus the leftover). The blocks take turns at going
// first.
// Counters:
//   frame_us       mean time of one doFrame in the running state
//   simulation_us  mean time of one UpdateSimulation call
//   x_simulation   frame / simulation: what one controller frame costs per
//                  unit of the simulation step inside it (1.0: the
//                  controller adds nothing)
//   copy_bytes_frame  bytes of world copies per frame, as counted by the
//                  copy operations themselves
// Reported only; nothing asserts a time.

#include <support/ControllerApp.h>
#include <support/LevelItems.h>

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

struct Game : test::ControllerApp
{
    Game() : test::ControllerApp("game_frame")
    {
        level = BusyLevel();
        render.reset(new gw::WorldState());
        previous.reset(new gw::WorldState());
    }

    // The level from its start, running.
    void Start()
    {
        gw::ActionQueue& queue = actions();
        queue.count = 0;
        gw::GameStateUtils::CreateNew(state(), queue, *level);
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

    std::unique_ptr<gw::LevelLayout> level;
    std::unique_ptr<gw::WorldState> render;
    std::unique_ptr<gw::WorldState> previous;
    float leftover = 0.0f;
};

void BM_GameFrame(benchmark::State& bench)
{
    static Game* game = new Game();
    const float dt = 1.0f / 60.0f;
    gw::ActionQueue& actions = game->actions();
    double frameSeconds = 0.0;
    double simulationSeconds = 0.0;
    long frames = 0;
    long calls = 0;
    unsigned long long copied = 0;
    bool framesFirst = true;
    auto frameBlock = [&]() {
        game->Start();
        const unsigned long long before = gw::WorldStateUtils::GetCopyStatistics().bytes;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < 60; ++i)
            game->controller->doFrame(dt);
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        copied += gw::WorldStateUtils::GetCopyStatistics().bytes - before;
        frames += 60;
    };
    auto simulationBlock = [&]() {
        game->Start();
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < 60; ++i)
            game->leftover = gw::GameScreen::UpdateSimulation(game->leftover + 0.8f * dt, game->state(),
                                                              *game->render, *game->previous, actions,
                                                              game->controller);
        simulationSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        calls += 60;
    };
    for (auto _ : bench)
    {
        if (framesFirst)
        {
            frameBlock();
            simulationBlock();
        }
        else
        {
            simulationBlock();
            frameBlock();
        }
        framesFirst = !framesFirst;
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
