/*
 * Tests GoalStateUtils on a WorldFixture world. GoalTest gives a LevelInfo a goal that lists item
 * handles, adds balls and boxes, and asks IsGoalComplete about height and width lines, breaking,
 * resting on the floor and empty item lists, including after a goal item is removed.
 * SensorGoalTest adds a box with an extra sensor fixture and a gravity-free ball, then drives
 * GoalStateUtils::Update, whose per-goal timers must build up contact time before the goal
 * completes. Collide steps physics with zero time, which refreshes contacts without moving bodies,
 * so the floor and sensor checks see current touching state.
 */
#include "WorldTestSupport.h"

#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Physics/GamePhysicsUtils.h>
#include <Simulation/GoalStateUtils.h>
#include <Simulation/Levels/LevelInfo.h>

#include <support/TestTexts.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace gw;
using worldtest::WorldFixture;

namespace
{

class GoalTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        test::initTestLocalization();
        level = std::make_unique<LevelInfo>();
    }

    // Writes the goal's kind and its handles in order. The death tests set itemCount directly
    // afterwards to reach out-of-range counts.
    void SetGoal(int type, std::initializer_list<Handle> items)
    {
        level->goal.type = type;
        level->goal.itemCount = static_cast<int>(items.size());
        int i = 0;
        for (Handle h : items)
            level->goal.itemHandles[i++] = h;
    }

    // Adds an item with simulation bodies and returns its handle. It defaults to a bowling ball
    // but is also used for boxes.
    Handle Ball(Vec2 pos, ItemType::Enum kind = ItemType::BowlingBall)
    {
        return Record(AddItem(kind, pos, 0.0f, PhysicsMode::Simulation)).handle;
    }

    // Resolves the handle through the world's handle table to its game item, then to that item's
    // physics object, so the handle must still be live.
    PhysicsObject& ObjectOf(Handle h) { return Object(*static_cast<GameItem*>(world->handles.Get(h))); }

    // Removal takes two steps: the item is marked invalid, then the world drops invalid items,
    // after which the handle no longer resolves.
    void Remove(Handle h)
    {
        WorldStateUtils::InvalidateItem(*static_cast<GameItem*>(world->handles.Get(h)), *world);
        WorldStateUtils::RemoveInvalidItems(*world);
    }

    // Finds contacts and their touching state without moving anything.
    void Collide() { physics.Step(0.0f, 1, 1); }

    bool Complete() { return GoalStateUtils::IsGoalComplete(state, *level, *world); }

    std::unique_ptr<LevelInfo> level;
    GoalState state;
    ActionQueue actions;
};

TEST_F(GoalTest, HeightAndWidthGoals)
{
    const Handle a = Ball(Vec2{2.0f, 1.0f});
    struct Case
    {
        int type;
        float x, y;
        bool complete;
    } cases[] = {
        {GoalType::AboveHeight, 2.0f, 1.0f, true},   {GoalType::AboveHeight, 2.0f, 0.999f, false},
        {GoalType::BelowHeight, 2.0f, 1.0f, true},   {GoalType::BelowHeight, 2.0f, 1.001f, false},
        {GoalType::RightOfWidth, 1.5f, 3.0f, true},  {GoalType::RightOfWidth, 1.499f, 3.0f, false},
        {GoalType::LeftOfWidth, 1.5f, 3.0f, true},   {GoalType::LeftOfWidth, 1.501f, 3.0f, false},
    };
    // With height 1.0 and width 1.5, the cases show inclusive comparisons: y = 1.0 meets both
    // height kinds and x = 1.5 meets both width kinds, while 0.001 past the line fails.
    level->goal.height = 1.0f;
    level->goal.width = 1.5f;
    for (const Case& c : cases)
    {
        SetGoal(c.type, {a});
        ObjectOf(a).pos = Vec2{c.x, c.y};
        EXPECT_EQ(Complete(), c.complete) << "kind " << c.type << " at (" << c.x << ", " << c.y << ")";
    }

    // Every goal item must hold: a second one below the line keeps kind 6 open.
    const Handle b = Ball(Vec2{3.0f, 0.5f});
    ObjectOf(a).pos = Vec2{2.0f, 1.5f};
    SetGoal(GoalType::AboveHeight, {a, b});
    EXPECT_FALSE(Complete());
    ObjectOf(b).pos.y = 1.2f;
    EXPECT_TRUE(Complete());
    // A goal item that no longer exists fails these kinds.
    Remove(b);
    EXPECT_FALSE(Complete());
}

TEST_F(GoalTest, BrokenGoal)
{
    const Handle a = Ball(Vec2{1.0f, 1.0f}, ItemType::SmallBox);
    const Handle b = Ball(Vec2{2.0f, 1.0f}, ItemType::SmallBox);
    SetGoal(GoalType::AllBroken, {a, b});
    EXPECT_FALSE(Complete());
    // Break takes the record, its object, an impulse and the action queue. With one of two boxes
    // broken, AllBroken stays open until the second breaks.
    GameItemUtils::Break(Record(ObjectOf(a)), ObjectOf(a), Vec2{0.0f, 4.0f}, actions);
    EXPECT_FALSE(Complete()) << "one of two broken";
    GameItemUtils::Break(Record(ObjectOf(b)), ObjectOf(b), Vec2{0.0f, 4.0f}, actions);
    EXPECT_TRUE(Complete()) << "both broken";

    // A removed goal item counts as done.
    const Handle c = Ball(Vec2{1.0f, 2.0f}, ItemType::SmallBox);
    const Handle d = Ball(Vec2{2.0f, 2.0f}, ItemType::SmallBox);
    SetGoal(GoalType::AllBroken, {c, d});
    Remove(c);
    // Removed c counts as done, but d is still whole, so the goal completes only once d breaks.
    EXPECT_FALSE(Complete());
    GameItemUtils::Break(Record(ObjectOf(d)), ObjectOf(d), Vec2{0.0f, 4.0f}, actions);
    EXPECT_TRUE(Complete());
}

TEST_F(GoalTest, FloorGoalCountsOnlyTheFloorBody)
{
    AddWorldBound(1);
    // Centres at 0.9 of the template size put the two low balls in contact with the floor, as the
    // first check expects; high sits at y 1.0, clear of it.
    const float r = 0.9f * PhysicsObjectTemplates[ItemType::BowlingBall].size;
    const Handle left = Ball(Vec2{0.5f, r});
    const Handle right = Ball(Vec2{3.0f, r});
    const Handle high = Ball(Vec2{0.8f, 1.0f});
    // Zero-time step: contacts now reflect the placed positions, and nothing has moved.
    Collide();

    SetGoal(GoalType::OnFloor, {left});
    EXPECT_TRUE(Complete()) << "resting on the left piece, body 0";
    EXPECT_TRUE(GamePhysicsUtils::IsFloorCollidingWith(*world, ObjectOf(left)));
    SetGoal(GoalType::OnFloor, {right});
    EXPECT_FALSE(Complete()) << "the right floor piece is not the floor";
    EXPECT_FALSE(GamePhysicsUtils::IsFloorCollidingWith(*world, ObjectOf(right)));
    SetGoal(GoalType::OnFloor, {left, high});
    EXPECT_FALSE(Complete());

    // A goal item that is gone never completes the goal.
    SetGoal(GoalType::OnFloor, {left});
    Remove(left);
    Collide();
    EXPECT_FALSE(Complete());
}

TEST_F(GoalTest, FloorGoalWithoutAWorldBoundIsNeverComplete)
{
    const float r = 0.9f * PhysicsObjectTemplates[ItemType::BowlingBall].size;
    const Handle ball = Ball(Vec2{0.5f, r});
    Collide();
    SetGoal(GoalType::OnFloor, {ball});
    EXPECT_FALSE(Complete());

    // A world bound without bodies is no floor either.
    AddRecord(ItemType::WorldBound, Vec2{0.0f, 0.0f});
    EXPECT_FALSE(Complete());
    EXPECT_FALSE(GamePhysicsUtils::IsFloorCollidingWith(*world, ObjectOf(ball)));
}

TEST_F(GoalTest, NoGoalItemsCompleteAtOnceForTheCheckedKinds)
{
    // With an empty item list, kinds 3 and 5 to 10 report complete, and the other kinds from 0 to
    // 11 report incomplete.
    for (int type = 0; type <= 11; ++type)
    {
        SetGoal(type, {});
        const bool checked = type == 3 || (type >= 5 && type <= 10);
        EXPECT_EQ(Complete(), checked) << "kind " << type;
    }
}

TEST_F(GoalTest, GoalItemCountOutsideTheListsIsAProgrammingError)
{
    SetGoal(GoalType::AboveHeight, {});
    level->goal.itemCount = 10;
    // An itemCount above Goal::MaxItems or below zero trips the assert in IsGoalComplete as well
    // as in Update.
    EXPECT_DEATH(Complete(), "goal\\.itemCount >= 0 && goal\\.itemCount <= Goal::MaxItems");
    level->goal.itemCount = -1;
    EXPECT_DEATH(GoalStateUtils::Update(0.1f, state, *level, *world), "goal\\.itemCount >= 0");
}

// Kind 7: a container (a box given an inner sensor with the containers'
// group) and a ball that enters and leaves it.
class SensorGoalTest : public GoalTest
{
protected:
    void SetUp() override
    {
        GoalTest::SetUp();
        PhysicsObject& box = AddItem(ItemType::MediumBox, Vec2{1.0f, 2.0f}, 0.0f, PhysicsMode::Simulation);
        b2PolygonShape shape;
        shape.SetAsBox(0.05f, 0.05f);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        // By Box2D's filtering rule, fixtures sharing a negative group index never collide with
        // each other, so sensors in group -7 ignore one another.
        def.filter.categoryBits = 0x0002;
        def.filter.maskBits = 0xFFFF;
        def.filter.groupIndex = -7;
        box.bodies[0]->CreateFixture(&def);
        container = Record(box).handle;
        ball = Ball(Vec2{3.0f, 2.0f}, ItemType::TennisBall);
        // Zero gravity keeps the ball where PutBall places it across updates.
        ObjectOf(ball).bodies[0]->SetGravityScale(0.0f);
        level->goal.type = GoalType::InSensor;
        level->goal.itemCount = 1;
        level->goal.itemHandles[0] = container;
        // The goal pairs the container, in itemHandles, with the ball, in itemHandles2, at the
        // same index.
        level->goal.itemHandles2[0] = ball;
    }

    void PutBall(bool inside)
    {
        // SetTransform teleports the body; Collide then refreshes contacts so the sensor overlap
        // matches the new position.
        ObjectOf(ball).bodies[0]->SetTransform(inside ? b2Vec2(1.0f, 2.0f) : b2Vec2(3.0f, 2.0f), 0.0f);
        Collide();
    }

    void Update(float dt) { GoalStateUtils::Update(dt, state, *level, *world); }

    Handle container, ball;
};

TEST_F(SensorGoalTest, ContactMustLastThreeTenthsWithoutABreak)
{
    PutBall(true);
    // 0.29 s falls short of 0.3. One frame outside resets timers[0] to zero, so another 0.29 s is
    // not enough, and 0.011 s more reaches 0.301.
    Update(0.29f);
    EXPECT_FALSE(Complete());
    PutBall(false);
    Update(1.0f / 60.0f);
    EXPECT_EQ(state.timers[0], 0.0f);
    PutBall(true);
    Update(0.29f);
    EXPECT_FALSE(Complete()) << "the clock starts again after a break";
    Update(0.011f);
    EXPECT_TRUE(Complete());

    // Either item gone: the timer resets.
    Remove(ball);
    Update(0.1f);
    EXPECT_EQ(state.timers[0], 0.0f);
}

TEST_F(SensorGoalTest, TimerAddsTheWholeFrameTimeItIsGiven)
{
    // The frame loop as the simulation runs it at 60 frames per second: each
    // frame passes leftover + 0.8 / 60 s, runs whole steps of 1/120 s and
    // hands the goal update the whole time passed in, leftover included. The
    // sensor goal is therefore reached after about 0.24 s of simulated
    // contact rather than 0.3 s.
    PutBall(true);
    // h is 1/120 s as a float. Each frame's time of about 0.0133 s plus leftover runs one or two
    // whole steps, but Update receives the full time passed in, leftover included. So timers[0]
    // reaches 0.3 while the simulated sum stays near 0.24.
    const float h = 0.008333334f;
    float leftover = 0.0f;
    float simulated = 0.0f;
    int frames = 0;
    // The 100-frame cap ends the loop even if the goal never completes.
    while (!Complete() && frames < 100)
    {
        float t = leftover + 0.8f / 60.0f;
        const float passed = t;
        while (t >= h)
        {
            t -= h;
            simulated += h;
        }
        leftover = t;
        Update(passed);
        ++frames;
    }
    EXPECT_TRUE(Complete());
    EXPECT_GT(simulated, 0.2f);
    EXPECT_LT(simulated, 0.27f);
    EXPECT_GE(state.timers[0], 0.3f);
}

} // namespace
