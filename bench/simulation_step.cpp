// The game's simulation step against a raw Box2D step of the same bodies.
//
// Each benchmark builds a level twice, identically: once as the game runs it
// (the simulation's contact listener, the previous- and render-world copies,
// the read-back of poses, the goal check and the action processing) and once
// with the contact listener removed, stepped raw with Step(h, 10, 10) and
// ClearForces(). Both sides link the same patched Box2D. Both run 60
// warm-up steps, then 1200 timed steps in blocks of 60 that take turns, in
// one run. Counters:
//   game_us_step     mean time of one game step (UpdateSimulation per call / steps per call)
//   raw_us_step      mean time of one raw step
//   x_raw            game / raw
//   copy_bytes_step  bytes of world copies per game step, as counted by the
//                    copy operations themselves (previous-world poses each
//                    step, the render world's used parts each call)
//   clock_calls_step calls of the system clock (gettimeofday, which Box2D's
//                    profiling timer used) per raw step: Box2D's own, counted
//                    by a wrapper around the C library's function
//   game_clock_calls_step  the same per game step; the game reads the clock
//                    itself when an impact may sound (the sounds' spacing)
// "small" is a world bound with a dozen balls, boxes and shelves; "busy" about
// 124 balls and boxes piled up, which keeps the contact listener busy. The
// call time is one step (1/120 s) or 0.8/60 s (a 60 Hz frame at the game's
// speed, 1.6 steps per call). Reported only; nothing asserts a time.
//
// Measured on an 8-core machine shared with other builds, medians of 3
// repetitions (--benchmark_repetitions=3): see the figures in README.md.

#include "../tests/support/Zo3dWriter.h"

#include <Simulation/ActionProcessor.h>
#include <Simulation/ActionQueue.h>
#include <GameScreen/AudioSystem.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/GameState.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <WDLocalization.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/WorldState.h>
#include <game/TextGroupSet.h>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/time.h>

namespace
{
std::atomic<unsigned long> g_clockCalls{0};
}

// Counts the calls of the system clock that Box2D's profiling timer makes,
// then asks the C library's own function for the time.
extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict tz) noexcept
{
    typedef int (*Function)(struct timeval*, void*);
    static const Function next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "gettimeofday"));
    g_clockCalls.fetch_add(1, std::memory_order_relaxed);
    return next != nullptr ? next(tv, tz) : -1;
}

namespace
{

using gw::ItemType;
using gw::Vec2;

typedef std::chrono::steady_clock Clock;

constexpr float h = gw::GameScreen::StepTime;
constexpr int WarmUpSteps = 60;
constexpr int TimedSteps = 1200;
constexpr int BlockSteps = 60;

// The localisation needs the default level title before a game state can be
// built; the kinds' templates need the item page's frame table.
void InitOnce()
{
    static bool done = false;
    if (done)
        return;
    test::Zo3dWriter w;
    w.beginContainer();
    w.beginChunk("TEXT").i16(1);
    w.beginChunk("LDAT").i16(1).utf("en_EN").endChunk();
    w.beginChunk("LIDS").i16(1).utf("LEVEL_SHARE_WIDGETRON_DEFAULT").endChunk();
    w.beginChunk("TXGP").utf("Benchmark").endChunk();
    const std::vector<uint8_t> texts = w.end();
    UI::Localization::Instance()->InitWithTextGroupSet(
        new game::TextGroupSet("TEXTS_BASIC.dat", texts.data(), static_cast<int>(texts.size())));

    const std::string here = __FILE__;  // <repo>/bench/simulation_step.cpp
    const std::string root = here.substr(0, here.rfind("/bench/"));
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    if (!gw::FrameTableUtils::LoadFile(root + "/content/sprites/GameItems.frames", frames, error) ||
        !gw::PhysicsObjectsUtils::CanInitializeTemplates(frames))
    {
        std::fprintf(stderr, "simulation_step: cannot size the item templates: %s\n", error.c_str());
        std::abort();
    }
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    done = true;
}

// Carries out the simulation's actions and empties the queue, as the game
// screen does.
class Processor : public ActionProcessor
{
public:
    Processor(gw::GameState& state, gw::GameResources& resources, gw::AudioSystem& audio)
        : m_state(state), m_resources(resources), m_audio(audio)
    {
    }

    void processActions(gw::ActionQueue& queue) override
    {
        for (int i = 0; i < queue.count; ++i)
            gw::GameScreen::ProcessSimulationAction(queue.actions[i], m_state, m_resources, m_audio, queue);
        queue.count = 0;
    }

private:
    gw::GameState& m_state;
    gw::GameResources& m_resources;
    gw::AudioSystem& m_audio;
};

enum Level
{
    Small = 0,
    Busy = 1,
};

// One level in a simulation-mode world.
struct BenchWorld
{
    explicit BenchWorld(Level level)
    {
        state = std::make_unique<gw::GameState>();
        previous = std::make_unique<gw::WorldState>();
        render = std::make_unique<gw::WorldState>();
        actions = std::make_unique<gw::ActionQueue>();
        processor = std::make_unique<Processor>(*state, resources, audio);
        gw::GamePhysicsUtils::CreateWorld(*state, *actions, gw::PhysicsMode::Simulation);
        Build(level);
        gw::WorldStateUtils::CopyWorld(*previous, state->world);
    }

    ~BenchWorld() { gw::GamePhysicsUtils::DestroyWorld(state->world); }

    void Add(ItemType::Enum kind, Vec2 pos, float angle)
    {
        gw::WorldState& world = state->world;
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(world, kind, pos, angle, false);
        gw::PhysicsObjectUtils::CreatePhysics(gw::WorldStateUtils::GetObject(world, *record), *world.physicsWorld,
                                              world.handles, gw::PhysicsMode::Simulation);
    }

    void Build(Level level)
    {
        gw::WorldState& world = state->world;
        gw::GameItem* bound = gw::WorldStateUtils::AddNewItem(world, ItemType::WorldBound, Vec2{0, 0}, 0.0f, false);
        static_cast<gw::WorldBound*>(bound)->floorType = 0;
        gw::PhysicsObjectUtils::CreatePhysics(gw::WorldStateUtils::GetObject(world, *bound), *world.physicsWorld,
                                              world.handles, gw::PhysicsMode::Simulation);
        if (level == Small)
        {
            Add(ItemType::Shelf, Vec2{0.9f, 0.9f}, 0.25f);
            Add(ItemType::Shelf, Vec2{2.5f, 1.3f}, -0.2f);
            const ItemType::Enum kinds[] = {ItemType::TennisBall, ItemType::BowlingBall, ItemType::SoccerBall,
                                            ItemType::MediumBox,  ItemType::SmallBox,    ItemType::BilliardsBall,
                                            ItemType::Pinball,    ItemType::BouncyBall,  ItemType::FishBowl,
                                            ItemType::TennisBall};
            for (int i = 0; i < 10; ++i)
                Add(kinds[i], Vec2{0.5f + 0.28f * i, 1.6f + 0.2f * (i % 3)}, 0.1f * i);
        }
        else
        {
            // 15 columns of 0.22 m and rows 0.22 m apart, nothing
            // overlapping at the start: rows of small boxes between rows of
            // balls, falling into a pile.
            const ItemType::Enum balls[] = {ItemType::TennisBall, ItemType::BilliardsBall, ItemType::Pinball,
                                            ItemType::BouncyBall, ItemType::SoccerBall};
            for (int i = 0; i < 124; ++i)
            {
                const int column = i % 15;
                const int row = i / 15;
                const ItemType::Enum kind = row % 3 == 0 ? ItemType::SmallBox : balls[i % 5];
                Add(kind, Vec2{0.16f + 0.22f * column + 0.02f * (row % 2), 0.15f + 0.22f * row}, 0.05f * i);
            }
        }
    }

    // One game call of t seconds; returns the number of steps it ran.
    int Update(float t)
    {
        const float before = leftover + t;
        leftover = gw::GameScreen::UpdateSimulation(before, *state, *render, *previous, *actions, processor.get());
        return static_cast<int>((before - leftover) / h + 0.5f);
    }

    void RawStep()
    {
        state->world.physicsWorld->Step(h, gw::GameScreen::VelocityIterations, gw::GameScreen::PositionIterations);
        state->world.physicsWorld->ClearForces();
    }

    std::unique_ptr<gw::GameState> state;
    std::unique_ptr<gw::WorldState> previous;
    std::unique_ptr<gw::WorldState> render;
    std::unique_ptr<gw::ActionQueue> actions;
    gw::AudioSystem audio;
    gw::GameResources resources;
    std::unique_ptr<Processor> processor;
    float leftover = 0.0f;
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void SimulationStep(benchmark::State& bench, Level level, float callTime)
{
    InitOnce();
    double gameSeconds = 0.0;
    double rawSeconds = 0.0;
    long gameSteps = 0;
    unsigned long long copiedBytes = 0;
    unsigned long clockCalls = 0;
    unsigned long rawClockCalls = 0;
    for (auto _ : bench)
    {
        BenchWorld game(level);
        BenchWorld raw(level);
        raw.state->world.physicsWorld->SetContactListener(nullptr);
        for (int i = 0; i < WarmUpSteps; ++i)
        {
            game.Update(h);
            raw.RawStep();
        }

        // Blocks of raw and game steps take turns, so that a change in the
        // machine's load falls on both sides alike.
        int steps = 0;
        for (int done = 0; done < TimedSteps; done += BlockSteps)
        {
            const Clock::time_point r0 = Clock::now();
            const unsigned long rawCalls0 = g_clockCalls.load(std::memory_order_relaxed);
            for (int i = 0; i < BlockSteps; ++i)
                raw.RawStep();
            const unsigned long rawCalls1 = g_clockCalls.load(std::memory_order_relaxed);
            const Clock::time_point r1 = Clock::now();

            const Clock::time_point g0 = Clock::now();
            const unsigned long long bytes0 = gw::WorldStateUtils::GetCopyStatistics().bytes;
            const unsigned long calls0 = g_clockCalls.load(std::memory_order_relaxed);
            while (steps < done + BlockSteps)
                steps += game.Update(callTime);
            const unsigned long calls1 = g_clockCalls.load(std::memory_order_relaxed);
            const unsigned long long bytes1 = gw::WorldStateUtils::GetCopyStatistics().bytes;
            const Clock::time_point g1 = Clock::now();

            rawSeconds += Seconds(r0, r1);
            gameSeconds += Seconds(g0, g1);
            copiedBytes += bytes1 - bytes0;
            clockCalls += calls1 - calls0;
            rawClockCalls += rawCalls1 - rawCalls0;
        }
        gameSteps += steps;
        benchmark::DoNotOptimize(game.render->objects.objects[1].pos);
    }
    const double rawPerStep = rawSeconds / (static_cast<double>(TimedSteps) * static_cast<double>(bench.iterations()));
    const double gamePerStep = gameSeconds / static_cast<double>(gameSteps);
    bench.counters["game_us_step"] = gamePerStep * 1e6;
    bench.counters["raw_us_step"] = rawPerStep * 1e6;
    bench.counters["x_raw"] = gamePerStep / rawPerStep;
    bench.counters["copy_bytes_step"] = static_cast<double>(copiedBytes) / static_cast<double>(gameSteps);
    bench.counters["clock_calls_step"] =
        static_cast<double>(rawClockCalls) / (static_cast<double>(TimedSteps) * static_cast<double>(bench.iterations()));
    bench.counters["game_clock_calls_step"] = static_cast<double>(clockCalls) / static_cast<double>(gameSteps);
}

void BM_SmallLevelOneStepPerCall(benchmark::State& bench)
{
    SimulationStep(bench, Small, h);
}

void BM_SmallLevelFramePerCall(benchmark::State& bench)
{
    SimulationStep(bench, Small, 0.8f / 60.0f);
}

void BM_BusyLevelOneStepPerCall(benchmark::State& bench)
{
    SimulationStep(bench, Busy, h);
}

void BM_BusyLevelFramePerCall(benchmark::State& bench)
{
    SimulationStep(bench, Busy, 0.8f / 60.0f);
}

} // namespace

BENCHMARK(BM_SmallLevelOneStepPerCall)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallLevelFramePerCall)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyLevelOneStepPerCall)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyLevelFramePerCall)->Iterations(1)->Unit(benchmark::kMillisecond);
