// The world copies that copy only what is in use, against whole-record
// copies, over a world with every kind as it runs, shrinks and grows again.

#include <support/WorldCompare.h>

#include <Simulation/GameItem.h>
#include <Simulation/WorldState.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using gw::ItemType;
using gw::Vec2;
using gw::WorldState;
namespace WorldStateUtils = gw::WorldStateUtils;

TEST(WorldCopy, CopiesOfThePartsInUseEqualWholeRecordCopiesAsTheWorldChanges)
{
    test::SimulationHarness sim;
    test::AddEveryKind(sim, 2);
    WorldState& world = sim.World();

    auto inUse = std::make_unique<WorldState>();
    auto poses = std::make_unique<WorldState>();
    auto whole = std::make_unique<WorldState>();
    // The previous world starts as a whole copy, as the simulation's does.
    WorldStateUtils::CopyWorld(*poses, world);

    auto expectCopiesEqual = [&](const char* moment) {
        SCOPED_TRACE(moment);
        WorldStateUtils::CopyWorld(*whole, world);
        const unsigned long long before = WorldStateUtils::GetCopyStatistics().bytes;
        WorldStateUtils::CopyWorldInUse(*inUse, world);
        EXPECT_LT(WorldStateUtils::GetCopyStatistics().bytes - before, sizeof(WorldState) / 2)
            << "only the parts in use are copied";
        WorldStateUtils::CopyPoses(*poses, world);
        EXPECT_EQ("", test::WorldDifference(*inUse, *whole));
        EXPECT_EQ("", test::PoseDifference(*poses, *whole));
    };

    expectCopiesEqual("built");
    const int built = world.objects.count;
    ASSERT_GT(built, 40);

    sim.RunFrames(90, 1.0f / 60.0f);
    expectCopiesEqual("running");

    // Every other item goes: the copies hold more objects, records and
    // handles than the world now has.
    for (int i = world.objects.count - 1; i > 0; i -= 2)
    {
        gw::GameItem* record = static_cast<gw::GameItem*>(world.handles.Get(world.objects.objects[i].itemHandle));
        ASSERT_NE(record, nullptr);
        WorldStateUtils::InvalidateItem(*record, world);
    }
    WorldStateUtils::RemoveInvalidItems(world);
    ASSERT_LT(world.objects.count, built * 2 / 3);
    expectCopiesEqual("after removals");

    sim.RunFrames(30, 1.0f / 60.0f);
    expectCopiesEqual("running after removals");

    // New items reuse freed handle entries and grow the store again.
    sim.AddItem(ItemType::Piggy, Vec2{1.0f, 2.5f});
    sim.AddItem(ItemType::Rope, Vec2{2.0f, 2.5f});
    sim.AddItem(ItemType::BowlingBall, Vec2{1.0f, 3.0f});
    expectCopiesEqual("grown again");

    // Into records that another, larger world filled before.
    test::SimulationHarness other;
    test::AddEveryKind(other, 3);
    WorldStateUtils::CopyWorld(*inUse, other.World());
    WorldStateUtils::CopyWorld(*poses, other.World());
    expectCopiesEqual("over a larger world");
}

} // namespace
