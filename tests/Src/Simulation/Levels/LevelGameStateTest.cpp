#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>

#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/WorldState.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace gw;
using namespace leveltest;
namespace LLU = gw::LevelLayoutUtils;

class LevelGameStateTest : public ::testing::Test
{
protected:
    void SetUp() override { storetest::ResetAppData(); }

    test::LevelHarness sim{PhysicsMode::Setup};
};

TEST_F(LevelGameStateTest, GetAfterApplyKeepsTheItemsInOrderWithTheirFlagsAndTies)
{
    const std::unique_ptr<LevelLayout> l = BuildableLayout();
    ASSERT_TRUE(LLU::Validate(*l));
    std::string reason;
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l, &reason)) << reason;

    const WorldState& world = sim.World();
    ASSERT_EQ(6, world.objects.count);
    EXPECT_EQ(0, sim.state->mode);
    EXPECT_STREQ("Buildable", sim.state->levelInfo.title);
    EXPECT_EQ(6, sim.state->levelInfo.index);
    EXPECT_TRUE(sim.state->levelInfo.tested);
    EXPECT_EQ(l->itemInfos[2].handle, sim.state->levelInfo.goal.itemHandles[0]);
    // The hooks are tied by a joint.
    EXPECT_NE(nullptr, world.objects.objects[1].attachments[0].joint);
    EXPECT_EQ(world.objects.objects[1].attachments[0].joint, world.objects.objects[3].attachments[0].joint);
    EXPECT_TRUE(world.objects.objects[2].flags & PhysicsObjectFlags::Fixed);
    EXPECT_EQ(-1.0f, world.objects.objects[4].scale.x);
    EXPECT_EQ(2, world.toolbox.slotCount);
    EXPECT_EQ(ItemType::TennisBall, world.toolbox.slots[1].type);
    EXPECT_EQ(-1, world.toolbox.slots[1].amount);
    EXPECT_EQ(0.0f, world.toolbox.getEjectLength());
    // Background 2 has the whole floor.
    const auto* bound = static_cast<const WorldBound*>(world.handles.Get(l->itemInfos[0].handle));
    ASSERT_NE(nullptr, bound);
    EXPECT_EQ(0, bound->floorType);

    std::unique_ptr<LevelLayout> got(new LevelLayout());
    LLU::Get(*got, *sim.state);
    EXPECT_EQ(Describe(*l), Describe(*got));
    EXPECT_TRUE(LLU::Validate(*got));
}

// The layout holds 126 items; the game screen never lets a world grow
// beyond, so a larger world is a programming error.
TEST_F(LevelGameStateTest, GetOfAWorldBeyond126ObjectsIsAProgrammingError)
{
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *BuildableLayout()));
    for (int i = 6; i < LevelLayout::MaxItems; ++i)
        WorldStateUtils::AddNewItem(sim.World(), ItemType::SmallBox, Vec2{1.0f, 1.0f}, 0.0f, false);
    std::unique_ptr<LevelLayout> got(new LevelLayout());
    LLU::Get(*got, *sim.state);
    EXPECT_EQ(LevelLayout::MaxItems, got->itemCount);

    WorldStateUtils::AddNewItem(sim.World(), ItemType::SmallBox, Vec2{1.0f, 1.0f}, 0.0f, false);
    std::unique_ptr<LevelLayout> tooMany(new LevelLayout());
    EXPECT_DEATH(LLU::Get(*tooMany, *sim.state), "world.objects.count <= LevelLayout::MaxItems");
}

TEST_F(LevelGameStateTest, CreateNewTwiceLeavesOneWorldWithTheSecondLevelsBodies)
{
    const std::unique_ptr<LevelLayout> l = BuildableLayout();
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l));
    const int bodies = sim.World().physicsWorld->GetBodyCount();
    const int joints = sim.World().physicsWorld->GetJointCount();
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l));
    ASSERT_NE(nullptr, sim.World().physicsWorld);
    ASSERT_NE(nullptr, sim.World().contactListener);
    EXPECT_EQ(bodies, sim.World().physicsWorld->GetBodyCount());
    EXPECT_EQ(joints, sim.World().physicsWorld->GetJointCount());
    EXPECT_EQ(6, sim.World().objects.count);
    // Every body belongs to an object of the new world.
    for (b2Body* body = sim.World().physicsWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const PhysicsObject* object = GetPhysicsObject(body);
        ASSERT_NE(nullptr, object);
        EXPECT_GE(object, &sim.World().objects.objects[0]);
        EXPECT_LT(object, &sim.World().objects.objects[6]);
    }
}

// Apply refuses a layout before adding any item: the level information and
// goal state are set, the world stays empty, and CreateNew leaves no physics
// world.
TEST_F(LevelGameStateTest, ApplyRefusesKindsItCannotBuildBeforeAddingAnItem)
{
    struct Row
    {
        const char* name;
        void (*change)(LevelLayout&);
        const char* reasonPart;
    };
    const Row rows[] = {
        {"kind 0", [](LevelLayout& l) { l.itemInfos[4].handle = MakeHandle(100, 2, 0); }, "kind 0"},
        {"kind 43", [](LevelLayout& l) { l.itemInfos[4].handle = MakeHandle(100, 2, 43); }, "kind 43"},
        {"slot 0 with counter 0",
         [](LevelLayout& l) { l.itemInfos[4].handle = MakeHandle(0, 0, ItemType::SmallBox); },
         "which the empty handle finds"},
        {"point beyond the hook's one point",
         [](LevelLayout& l) {
             l.itemInfos[1].attachments[0] = LevelLayout::Attachment{2, 3, 1};
             l.itemInfos[3].attachments[1] = LevelLayout::Attachment{2, 1, 0};
         },
         "no such point"},
        {"tray kind 43", [](LevelLayout& l) { l.toolboxSlots[0].type = 43; }, "kind 43"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<LevelLayout> l = BuildableLayout();
        row.change(*l);
        l->goal.itemCount = 1;
        sim.state->goalState.stars = 2;
        std::string reason;
        EXPECT_FALSE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l, &reason));
        EXPECT_NE(std::string::npos, reason.find(row.reasonPart)) << reason;
        EXPECT_EQ(0, sim.World().objects.count);
        EXPECT_EQ(0, sim.World().items.used);
        EXPECT_EQ(nullptr, sim.World().physicsWorld);
        EXPECT_EQ(nullptr, sim.World().contactListener);
        EXPECT_STREQ("Buildable", sim.state->levelInfo.title);
        EXPECT_EQ(0, sim.state->goalState.stars);
    }
}

TEST_F(LevelGameStateTest, Version4GoalsBecomePairs)
{
    struct Row
    {
        int type;
        int count;
        int expectedCount;
        std::vector<unsigned> handles;   // expected itemHandles (slot numbers, 0 none)
        std::vector<unsigned> handles2;  // expected itemHandles2
    };
    // The file lists slots 11, 12, 13 (as many as the count).
    const Row rows[] = {
        {GoalType::TouchItem, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {GoalType::TouchItem, 1, 0, {11, 0, 0}, {0, 0, 0}},
        {GoalType::TouchItem, 3, 2, {11, 0, 13}, {12, 0, 0}},
        {GoalType::InSensor, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {GoalType::InSensor, 1, 0, {11, 0, 0}, {0, 0, 0}},
        {GoalType::InSensor, 3, 2, {11, 11, 13}, {12, 13, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.count));
        std::unique_ptr<LevelLayout> l = BuildableLayout();
        l->version = 4;
        l->goal = Goal();
        l->goal.type = row.type;
        l->goal.itemCount = row.count;
        for (int i = 0; i < row.count; ++i)
            l->goal.itemHandles[i] = MakeHandle(11 + i, 1, ItemType::TennisBall);
        ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l));
        const Goal& goal = sim.state->levelInfo.goal;
        EXPECT_EQ(row.expectedCount, goal.itemCount);
        for (int i = 0; i < 3; ++i)
        {
            const auto expected = [](unsigned slot) {
                return slot == 0 ? Handle() : MakeHandle(slot, 1, ItemType::TennisBall);
            };
            EXPECT_EQ(expected(row.handles[i]), goal.itemHandles[i]) << i;
            EXPECT_EQ(expected(row.handles2[i]), goal.itemHandles2[i]) << i;
        }
        EXPECT_EQ(row.count, l->goal.itemCount);  // the layout itself is unchanged
    }
}

TEST_F(LevelGameStateTest, SandboxHoldsOneWorldBoundWithBodies)
{
    const std::unique_ptr<LevelLayout> l = BuildableLayout();
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l));
    GameStateUtils::CreateNewSandbox(*sim.state, *sim.actions);
    const WorldState& world = sim.World();
    ASSERT_EQ(1, world.objects.count);
    const PhysicsObject& bound = world.objects.objects[0];
    EXPECT_EQ(ItemType::WorldBound, bound.kind);
    EXPECT_GT(bound.bodyCount, 0);
    EXPECT_EQ(bound.bodyCount, world.physicsWorld->GetBodyCount());
    const auto* record = static_cast<const WorldBound*>(world.handles.Get(bound.itemHandle));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0, record->floorType);
    EXPECT_EQ(0, world.toolbox.slotCount);
    EXPECT_STREQ(test::DEFAULT_LEVEL_TITLE, sim.state->levelInfo.title);
}

TEST_F(LevelGameStateTest, SolutionItemsFromTheTrayAreMadeMovable)
{
    const std::unique_ptr<LevelLayout> l = BuildableLayout();
    ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l));
    WorldState& world = sim.World();
    WorldStateUtils::AddNewItem(world, ItemType::SmallBox, Vec2{2.0f, 1.0f}, 0.0f, true);
    WorldStateUtils::AddNewItem(world, ItemType::TennisBall, Vec2{2.2f, 1.0f}, 0.0f, true);
    WorldStateUtils::MarkAllObjectsFixed(world);
    WorldStateUtils::MarkAllSolutionItemsFromToolboxNotFixed(world, *l);
    for (int i = 0; i < world.objects.count; ++i)
        EXPECT_EQ(i < 6, (world.objects.objects[i].flags & PhysicsObjectFlags::Fixed) != 0) << i;
}

TEST_F(LevelGameStateTest, LoadLevelTakesTheSolutionWithTheLevelsTexts)
{
    const std::unique_ptr<LevelLayout> level = BuildableLayout();
    LLU::SavePlist("Sandbox/lvl.plist", *level);

    // Without a solution the level is used alone.
    std::string reason;
    ASSERT_TRUE(LLU::LoadLevel(*sim.state, "Sandbox/lvl", 17, false, &reason)) << reason;
    EXPECT_EQ(6, sim.World().objects.count);
    EXPECT_EQ(17, sim.state->levelInfo.index);
    EXPECT_NE(nullptr, sim.World().physicsWorld);

    // The solution adds a box from the tray and has texts of its own.
    std::unique_ptr<LevelLayout> solution(new LevelLayout(*level));
    std::strcpy(solution->title, "Solution title");
    std::strcpy(solution->authorName, "Solver");
    std::strcpy(solution->description, "Solved");
    solution->backgroundIndex = 3;
    solution->itemInfos[solution->itemCount++] = Entry(ItemType::SmallBox, 60, Vec2{2.0f, 1.0f});
    solution->toolboxSlots[0].amount = 1;
    LLU::SavePlist("Sandbox/lvl_solution.plist", *solution);
    ASSERT_TRUE(LLU::LoadLevel(*sim.state, "Sandbox/lvl", 17, false, &reason)) << reason;
    EXPECT_EQ(7, sim.World().objects.count);
    EXPECT_EQ(1, sim.World().toolbox.slots[0].amount);
    EXPECT_STREQ("Buildable", sim.state->levelInfo.title);
    EXPECT_STREQ("Author", sim.state->levelInfo.authorName);
    EXPECT_STREQ("Solved", sim.state->levelInfo.description);
    EXPECT_EQ(2, sim.state->levelInfo.backgroundIndex);

    // A level whose truck is linked to a ball or a damaged file is refused
    // with the running level untouched.
    b2World* running = sim.World().physicsWorld;
    LevelText truckToBall;
    truckToBall.items[4].Set("itemData", Int(static_cast<int32_t>(MakeHandle(1, 1, ItemType::TennisBall).value)));
    storetest::WriteFile(storetest::Docs("Sandbox/truck.plist"), storetest::Encipher(truckToBall.Text()));
    EXPECT_FALSE(LLU::LoadLevel(*sim.state, "Sandbox/truck", 1, false, &reason));
    EXPECT_NE(std::string::npos, reason.find("partner kind")) << reason;
    storetest::WriteFile(storetest::Docs("Sandbox/bad.plist"), storetest::Encipher("<plist><dict>"));
    EXPECT_FALSE(LLU::LoadLevel(*sim.state, "Sandbox/bad", 1, false, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(running, sim.World().physicsWorld);
    EXPECT_EQ(7, sim.World().objects.count);
    EXPECT_EQ(17, sim.state->levelInfo.index);

    // A solution that cannot be read (its truck linked to a ball) is
    // ignored: the level plays alone.
    std::unique_ptr<LevelLayout> truckSolution(new LevelLayout(*level));
    truckSolution->itemInfos[truckSolution->itemCount++] = Entry(ItemType::Truck, 61, Vec2{2.0f, 1.0f});
    truckSolution->itemInfos[truckSolution->itemCount - 1].itemData =
        static_cast<int32_t>(truckSolution->itemInfos[truckSolution->itemCount - 2].handle.value);
    LLU::SavePlist("Sandbox/lvl_solution.plist", *truckSolution);
    ASSERT_TRUE(LLU::LoadLevel(*sim.state, "Sandbox/lvl", 17, false, &reason)) << reason;
    EXPECT_EQ(6, sim.World().objects.count);
}

// The promise that keeps a player's work: every level the reader accepts and
// the program can build gives, once built in set-up mode and captured again,
// a level that writes out and reads back with the same items. Checked over
// the damaged-file table and every file of the level-file fuzz corpus.
TEST_F(LevelGameStateTest, EveryLevelThatReadsBuildsAWorldThatWritesALevelThatReadsBack)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const BadInput& row : BadInputs())
        files.emplace_back("table " + row.name, row.text);
    const std::string corpus = std::string(ZO_TEST_DATA_DIR) + "/fuzz/level_file";
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        files.emplace_back(entry.path().filename().string(), storetest::ReadFile(entry.path().string()));
    std::set<std::string> built;
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.first);
        std::unique_ptr<LevelLayout> l(new LevelLayout());
        if (!ReadText(file.second, *l, 1, nullptr) || !LLU::CanApply(*l))
            continue;
        std::string reason;
        ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l, &reason)) << reason;
        built.insert(file.first);
        ASSERT_NO_FATAL_FAILURE(ExpectCapturedWorldReadsBack(*sim.state));
    }
    // The promise is checked on built worlds, tied ropes among them, not
    // only on refusals.
    EXPECT_EQ(1u, built.count("writer_rope.plist"));
    EXPECT_EQ(1u, built.count("writer_rope_tied_4_9_m_apart.plist"));
}

// Where a placed item's attachment point lies, as the reader works it out
// without building the world, is where the built world has it: for every
// kind the program builds, turned and mirrored.
TEST_F(LevelGameStateTest, PlacedPointPositionsAreThoseOfTheBuiltWorld)
{
    std::set<int> checked;
    for (int kind = 1; kind < ItemType::Count; ++kind)
    {
        const PhysicsObject& model = PhysicsObjectTemplates[kind];
        if (kind == ItemType::Rope || model.attachmentCount == 0 ||
            !PhysicsObjectUtils::CanCreatePhysics(static_cast<ItemType::Enum>(kind)))
            continue;
        for (const uint32_t flags : {0u, static_cast<uint32_t>(LevelLayout::ItemMirrored)})
        {
            SCOPED_TRACE(std::to_string(kind) + (flags != 0 ? " mirrored" : ""));
            std::unique_ptr<LevelLayout> l(new LevelLayout());
            l->itemCount = 1;
            l->itemInfos[0] = Entry(static_cast<unsigned>(kind), 5, Vec2{1.3f, 1.1f}, flags, model.attachmentCount);
            l->itemInfos[0].angle = 0.7f;
            std::string reason;
            ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l, &reason)) << reason;
            const PhysicsObject& object = sim.World().objects.objects[0];
            for (int p = 0; p < object.attachmentCount; ++p)
            {
                Vec2 placed{0.0f, 0.0f};
                const bool known = LLU::GetPlacedPointPosition(l->itemInfos[0], p, placed);
                // Points on the first body follow the item's pose exactly;
                // the zip line's sits on the handle its wire places.
                const bool onHandle = kind == ItemType::ZipLine;
                EXPECT_EQ(object.attachments[p].bodyIndex == 0 || onHandle, known) << p;
                if (!known)
                    continue;
                const Vec2 built = AttachmentUtils::GetPosWS(object, p);
                if (onHandle)
                {
                    EXPECT_NEAR(built.x, placed.x, 1e-5f) << p;
                    EXPECT_NEAR(built.y, placed.y, 1e-5f) << p;
                }
                else
                {
                    EXPECT_EQ(built.x, placed.x) << p;
                    EXPECT_EQ(built.y, placed.y) << p;
                }
                checked.insert(kind);
            }
        }
    }
    // Hooks, balloons, buckets and zip lines among them.
    EXPECT_EQ(1u, checked.count(ItemType::ZipLine));
    EXPECT_EQ(1u, checked.count(ItemType::Hook));
    EXPECT_EQ(1u, checked.count(ItemType::Balloon));
    EXPECT_EQ(1u, checked.count(ItemType::Bucket));
}

// A rope tied to two hooks (the rope level's): the built world spans it
// between the hooks' points, and the level written from that world reads
// back. The reader judges the rope as the world will place it.
TEST_F(LevelGameStateTest, TiedRopesAreJudgedWhereTheWorldPlacesThem)
{
    struct Row
    {
        const char* name;
        float secondHookX;    // the first hook is at (1, 2), its point at (1, 1.97)
        bool tieFirst;
        bool tieSecond;
        Vec2 storedOffset;    // the rope is stored at (1, 1.97)
        bool accepted;
        Vec2 placedFirst;     // where Get finds the rope
        Vec2 placedOffset;
    };
    const float y = 1.97f;
    const Row rows[] = {
        {"tied 0.9 m apart", 1.9f, true, true, Vec2{0.5f, 0.0f}, true, Vec2{1.0f, y}, Vec2{0.9f, 0.0f}},
        // Farther apart than a rope reaches: the second end lets go.
        {"tied 4.9 m apart", 5.9f, true, true, Vec2{0.5f, 0.0f}, true, Vec2{1.0f, y}, Vec2{0.5f, 0.0f}},
        {"tied 5.1 m apart", 6.1f, true, true, Vec2{0.5f, 0.0f}, false, Vec2{}, Vec2{}},
        {"untied, hooks far apart", 50.0f, false, false, Vec2{0.5f, 0.0f}, true, Vec2{1.0f, y}, Vec2{0.5f, 0.0f}},
        {"first end tied", 50.0f, true, false, Vec2{0.0f, -0.6f}, true, Vec2{1.0f, y}, Vec2{0.0f, -0.6f}},
        {"second end tied, moved whole", 5.9f, false, true, Vec2{0.0f, -0.6f}, true, Vec2{5.9f, y + 0.6f},
         Vec2{0.0f, -0.6f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<LevelLayout> l = RopeLayout();
        l->itemInfos[2].center.x = row.secondHookX;
        l->itemInfos[3].ropeEndPos = row.storedOffset;
        if (!row.tieFirst)
            l->itemInfos[1].attachments[0] = l->itemInfos[3].attachments[0] = LevelLayout::Attachment{0, -1, -1};
        if (!row.tieSecond)
            l->itemInfos[2].attachments[0] = l->itemInfos[3].attachments[1] = LevelLayout::Attachment{0, -1, -1};
        std::string reason;
        ASSERT_EQ(row.accepted, LLU::Validate(*l, &reason)) << reason;
        if (!row.accepted)
        {
            EXPECT_EQ("itemInfos_3: the rope's tied ends lie more than 5 m apart", reason);
            continue;
        }
        ASSERT_TRUE(GameStateUtils::CreateNew(*sim.state, *sim.actions, *l, &reason)) << reason;
        std::unique_ptr<LevelLayout> got(new LevelLayout());
        LLU::Get(*got, *sim.state);
        const LevelLayout::ItemInfo& rope = got->itemInfos[3];
        EXPECT_NEAR(row.placedFirst.x, rope.center.x, 1e-5f);
        EXPECT_NEAR(row.placedFirst.y, rope.center.y, 1e-5f);
        EXPECT_NEAR(row.placedOffset.x, rope.ropeEndPos.x, 1e-5f);
        EXPECT_NEAR(row.placedOffset.y, rope.ropeEndPos.y, 1e-5f);
        // The reader's own placing agrees with the world's.
        LLU::PlacedRopes placed;
        LLU::PlaceRopes(*l, placed);
        EXPECT_EQ(rope.center.x, placed.first[3].x);
        EXPECT_EQ(rope.center.y, placed.first[3].y);
        EXPECT_EQ(rope.ropeEndPos.x, placed.offset[3].x);
        EXPECT_EQ(rope.ropeEndPos.y, placed.offset[3].y);
        std::unique_ptr<LevelLayout> read(new LevelLayout());
        ASSERT_NO_FATAL_FAILURE(ExpectWrittenAndReadBack(*got, *read));
    }
}

} // namespace
