// A level from its file to its completion: saved with a test key under the
// test data root, loaded into set-up, captured as the game screen does when
// the run starts, rebuilt for simulating and run frame by frame.

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace gw;
using namespace leveltest;
namespace LLU = gw::LevelLayoutUtils;

struct PlayResult
{
    int completionFrame = -1;        // 1-based frame after which the goal was reached; -1 never
    std::vector<uint64_t> poseHashes;  // one per frame, over every object's pose bits
};

uint64_t PoseHash(const WorldState& world)
{
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    mix(&world.objects.count, sizeof(world.objects.count));
    for (int i = 0; i < world.objects.count; ++i)
    {
        const PhysicsObject& object = world.objects.objects[i];
        mix(&object.pos, sizeof(object.pos));
        mix(&object.angle, sizeof(object.angle));
    }
    return hash;
}

// World bound and a tennis ball at `ball`; the goal is the ball.
void SaveLevel(const char* path, int background, Vec2 ball, int goalType, float height)
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Drop");
    l->backgroundIndex = background;
    l->itemCount = 2;
    l->itemInfos[0].type = ItemType::WorldBound;
    l->itemInfos[0].handle = MakeHandle(0, 1, ItemType::WorldBound);
    l->itemInfos[0].flags = LevelLayout::ItemFixed;
    l->itemInfos[1].type = ItemType::TennisBall;
    l->itemInfos[1].handle = MakeHandle(1, 1, ItemType::TennisBall);
    l->itemInfos[1].center = ball;
    l->itemInfos[1].flags = LevelLayout::ItemFixed;
    l->goal.type = goalType;
    l->goal.itemCount = 1;
    l->goal.itemHandles[0] = l->itemInfos[1].handle;
    l->goal.height = height;
    LLU::SavePlist(path, *l);
}

// Loads the level, captures the set-up and runs it for at most `frames`
// frames of 1/60 s.
PlayResult Play(const char* path, int frames)
{
    PlayResult run;
    test::LevelHarness sim;
    std::string reason;
    EXPECT_TRUE(LLU::LoadLevel(*sim.state, path, 0, false, &reason)) << reason;
    std::unique_ptr<LevelLayout> setUp(new LevelLayout());
    LLU::Get(*setUp, *sim.state);
    EXPECT_TRUE(sim.Build(*setUp, PhysicsMode::Simulation, &reason)) << reason;
    EXPECT_FALSE(sim.state->goalState.reached);
    for (int frame = 1; frame <= frames; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        run.poseHashes.push_back(PoseHash(sim.World()));
        if (sim.state->goalState.reached)
        {
            run.completionFrame = frame;
            break;
        }
    }
    return run;
}

class LevelEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::initTestLocalization();
        storetest::ResetAppData();
    }

    storetest::OtherKey key;  // files are written and read with a test key
};

TEST_F(LevelEndToEndTest, ADroppedBallReachesTheGoalHeightAtTheSameFrameEveryRun)
{
    SaveLevel("Sandbox/drop.plist", 0, Vec2{1.0f, 2.0f}, GoalType::BelowHeight, 0.5f);
    const PlayResult first = Play("Sandbox/drop", 600);
    EXPECT_GE(first.completionFrame, 40);
    EXPECT_LE(first.completionFrame, 45);

    const PlayResult second = Play("Sandbox/drop", 600);
    EXPECT_EQ(first.completionFrame, second.completionFrame);
    EXPECT_EQ(first.poseHashes, second.poseHashes);
}

TEST_F(LevelEndToEndTest, ABallOverTheFloorGapNeverReachesTheFloor)
{
    // The same ball over the whole floor lands on it.
    SaveLevel("Sandbox/floor.plist", 0, Vec2{1.7f, 2.0f}, GoalType::OnFloor, 0.0f);
    EXPECT_GT(Play("Sandbox/floor", 600).completionFrame, 0);

    SaveLevel("Sandbox/gap.plist", 3, Vec2{1.7f, 2.0f}, GoalType::OnFloor, 0.0f);
    const PlayResult run = Play("Sandbox/gap", 600);
    EXPECT_EQ(-1, run.completionFrame);
    EXPECT_EQ(600u, run.poseHashes.size());
}

} // namespace
