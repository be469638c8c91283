#ifndef TESTS_SUPPORT_SIMULATION_HARNESS_H
#define TESTS_SUPPORT_SIMULATION_HARNESS_H

// A running game world for tests: the game state, the previous and render
// worlds and the action queue on the heap, a real physics world created by
// GamePhysicsUtils::CreateWorld with the mode's contact listener, the
// recording audio system, and an action processor that works like the game
// screen's controller.
//
//   test::SimulationHarness sim;                   // simulation mode, empty world
//   sim.AddWorldBound(0);
//   gw::PhysicsObject& ball = sim.AddItem(gw::ItemType::TennisBall, {1.0f, 1.0f});
//   sim.Start();                                   // previous := live world
//   sim.RunFrames(60, 1.0f / 60.0f);
//
// Frames follow the game screen: each passes leftover + 0.8 x dt x the time
// scale to UpdateSimulation, keeps the leftover, then removes invalidated
// items and stops runaway objects. The localisation gets the tiny test text
// set (the game state's level information needs it) and the kinds'
// templates are sized from the content's frame table.

#include <support/TestTexts.h>
#include <Src/Simulation/Physics/PhysicsTestSupport.h>

#include <Simulation/ActionProcessor.h>
#include <Simulation/ActionQueue.h>
#include <GameScreen/AudioSystem.h>
#include <Simulation/GameMode.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/GameState.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test
{

// The game screen controller's way of processing the queue: the count is
// read again before each action (actions added meanwhile are processed in
// the same pass), each action is offered to ProcessSimulationAction, a
// GoalReached sets the goal state's reached flag in the modes in which a
// level completes (0 and 3) while it is clear, every action the simulation
// does not carry out is recorded, and the count is set to 0 at the end.
//
// Every action processed is also kept in `processed`, with the number of the
// pass (1 for the first) in `processedPass`. The lists have room reserved,
// so a pass allocates nothing until thousands were recorded.
class SimulationActionProcessor : public ActionProcessor
{
public:
    SimulationActionProcessor(gw::GameState& state, gw::GameResources& resources, gw::AudioSystem& audio)
        : m_state(state), m_resources(resources), m_audio(audio)
    {
        processed.reserve(8192);
        processedPass.reserve(8192);
        unhandled.reserve(8192);
    }

    void processActions(gw::ActionQueue& queue) override
    {
        ++passes;
        for (int i = 0; i < queue.count; ++i)
        {
            const gw::Action action = queue.actions[i];
            processed.push_back(action);
            processedPass.push_back(passes);
            if (gw::GameScreen::ProcessSimulationAction(action, m_state, m_resources, m_audio, queue))
                continue;
            if (action.type == gw::ActionType::GoalReached && !m_state.goalState.reached &&
                (m_state.mode == GameMode::Chapter || m_state.mode == GameMode::Solution))
                m_state.goalState.reached = true;
            unhandled.push_back(action);
        }
        queue.count = 0;
    }

    // The processed actions of a kind, in order.
    std::vector<gw::Action> Processed(gw::ActionType::Enum type) const
    {
        std::vector<gw::Action> found;
        for (const gw::Action& action : processed)
            if (action.type == type)
                found.push_back(action);
        return found;
    }

    std::vector<gw::Action> processed;
    std::vector<int> processedPass;
    std::vector<gw::Action> unhandled;
    int passes = 0;

private:
    gw::GameState& m_state;
    gw::GameResources& m_resources;
    gw::AudioSystem& m_audio;
};

class SimulationHarness
{
public:
    explicit SimulationHarness(gw::PhysicsMode::Enum mode = gw::PhysicsMode::Simulation) : mode(mode)
    {
        initTestLocalization();
        gwtest::InitTemplatesFromContent();
        state = std::make_unique<gw::GameState>();
        previous = std::make_unique<gw::WorldState>();
        render = std::make_unique<gw::WorldState>();
        actions = std::make_unique<gw::ActionQueue>();
        processor = std::make_unique<SimulationActionProcessor>(*state, resources, audio);
        gw::GamePhysicsUtils::CreateWorld(*state, *actions, mode);
    }

    ~SimulationHarness() { gw::GamePhysicsUtils::DestroyWorld(state->world); }

    SimulationHarness(const SimulationHarness&) = delete;
    SimulationHarness& operator=(const SimulationHarness&) = delete;

    gw::WorldState& World() { return state->world; }
    b2World& Physics() { return *state->world.physicsWorld; }

    // A new item with its bodies in the harness's mode; returns its object.
    gw::PhysicsObject& AddItem(gw::ItemType::Enum kind, gw::Vec2 pos, float angle = 0.0f)
    {
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(World(), kind, pos, angle, false);
        gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(World(), *record);
        gw::PhysicsObjectUtils::CreatePhysics(object, Physics(), World().handles, mode);
        return object;
    }

    // The world bound with the floor type (0 whole floor, 1 with a gap).
    gw::PhysicsObject& AddWorldBound(int floorType)
    {
        gw::GameItem* record =
            gw::WorldStateUtils::AddNewItem(World(), gw::ItemType::WorldBound, gw::Vec2{0.0f, 0.0f}, 0.0f, false);
        static_cast<gw::WorldBound*>(record)->floorType = floorType;
        gw::PhysicsObject& object = gw::WorldStateUtils::GetObject(World(), *record);
        gw::PhysicsObjectUtils::CreatePhysics(object, Physics(), World().handles, mode);
        return object;
    }

    // The item record of an object.
    gw::GameItem& Record(const gw::PhysicsObject& object)
    {
        gw::GameItem* record = static_cast<gw::GameItem*>(World().handles.Get(object.itemHandle));
        EXPECT_NE(record, nullptr);
        return *record;
    }

    // The simulation starts: the previous world is the live world.
    void Start()
    {
        gw::WorldStateUtils::CopyWorld(*previous, World());
        leftover = 0.0f;
    }

    // One frame of the game screen.
    void Frame(float dt)
    {
        leftover = gw::GameScreen::UpdateSimulation(leftover + 0.8f * dt * state->timeScale, *state, *render,
                                                    *previous, *actions, processor.get());
        gw::WorldStateUtils::RemoveInvalidItems(World());
        gw::GamePhysicsUtils::StopRunawayObjects(World());
    }

    void RunFrames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }

    const gw::PhysicsMode::Enum mode;
    std::unique_ptr<gw::GameState> state;
    std::unique_ptr<gw::WorldState> previous;
    std::unique_ptr<gw::WorldState> render;
    std::unique_ptr<gw::ActionQueue> actions;
    gw::AudioSystem audio;
    gw::GameResources resources;
    std::unique_ptr<SimulationActionProcessor> processor;
    float leftover = 0.0f;
};

} // namespace test

#endif
