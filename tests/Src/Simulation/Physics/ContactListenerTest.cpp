// Contacts in small real worlds: impact sounds, breaks and the contact goals.

#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Core/Random.h>
#include <Simulation/Physics/GameItemContacts.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Physics/WorldContactListener.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using gw::ActionType;
using gw::ItemType;
using gw::Vec2;

using test::kStep;

// One fixed step through the simulation.
void StepOnce(test::SimulationHarness& sim)
{
    // Passes the harness's state, render, previous and action buffers along with its processor, so
    // queued actions are carried out within this call and tests read the results from the
    // processor afterwards.
    gw::GameScreen::UpdateSimulation(kStep, *sim.state, *sim.render, *sim.previous, *sim.actions, sim.processor.get());
}

// A ball of the kind whose lowest point is 2 mm above the floor (inside the
// contact distance), moving down at the speed.
gw::PhysicsObject& BallAboveFloor(test::SimulationHarness& sim, ItemType::Enum kind, float x, float speed)
{
    // The ball's radius is taken as 0.9 of the template size, the same factor the selection-circle
    // test relies on, so the 2 mm gap holds only while that ratio matches the body.
    const float radius = 0.9f * gw::PhysicsObjectTemplates[kind].size;
    gw::PhysicsObject& ball = sim.AddItem(kind, Vec2{x, radius + 0.002f});
    // The velocity is set directly so the first floor contact sees about this speed, which is what
    // picks the volume, e.g. 3 m/s expects 0.6.
    ball.bodies[0]->SetLinearVelocity(b2Vec2(0.0f, -speed));
    return ball;
}

// One case per impact speed: sounds is the expected count of PlaySound actions after one step, and
// volume the expected volume when one is queued.
struct ImpactCase
{
    const char* name;
    float speed;
    int sounds;
    float volume;
};

// Lets gtest print a case as its name and speed in failure messages.
void PrintTo(const ImpactCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.speed << " m/s)";
}

class TennisBallImpact : public ::testing::TestWithParam<ImpactCase>
{
};

// Only one step runs, so at most one floor contact occurs; the test checks the queued action's
// sound, volume and item, and that carrying it out reached the audio system.
TEST_P(TennisBallImpact, QueuesTheKindsSoundWithTheSpeedVolume)
{
    const ImpactCase c = GetParam();
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    gw::PhysicsObject& ball = BallAboveFloor(sim, ItemType::TennisBall, 1.0f, c.speed);
    sim.Start();
    StepOnce(sim);

    const std::vector<gw::Action> sounds = sim.processor->Processed(ActionType::PlaySound);
    // ASSERT rather than EXPECT, because the indexing below would read past the vector when the
    // count is wrong.
    ASSERT_EQ(static_cast<int>(sounds.size()), c.sounds);
    if (c.sounds == 1)
    {
        EXPECT_EQ(sounds[0].p0.i, gw::AudioId::TennisBallImpact);
        EXPECT_NEAR(sounds[0].p1.f, c.volume, 1e-4f);
        EXPECT_EQ(sounds[0].item, ball.itemHandle);
        // Carried out after the step: the audio system was asked to play it.
        EXPECT_EQ(sim.audio.requestCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, TennisBallImpact,
                         ::testing::Values(ImpactCase{"Moderate", 3.0f, 1, 0.6f}, ImpactCase{"TooSlow", 0.4f, 0, 0.0f},
                                           ImpactCase{"FullVolume", 8.0f, 1, 1.0f}),
                         [](const ::testing::TestParamInfo<ImpactCase>& info) { return std::string(info.param.name); });

struct SoundRow
{
    ItemType::Enum kind;
    float speed;
    bool sounds;
    int id;
    float volume;
};

// GetImpactSound is checked on its own, outside a world: at the same 3 m/s the medium box expects
// 0.36 and the small box 0.24, and kinds without a sound return false.
TEST(CollisionSounds, KindTableAndVolumes)
{
    const SoundRow rows[] = {
        {ItemType::MediumBox, 3.0f, true, gw::AudioId::CardboardBoxImpact, 0.36f},
        {ItemType::SmallBox, 3.0f, true, gw::AudioId::CardboardBoxImpact, 0.24f},
        {ItemType::BowlingBall, 0.2f, true, gw::AudioId::BowlingBallImpact, 0.1f},  // base volume at least 0.1
        {ItemType::Basket, 9.0f, true, gw::AudioId::LaundryBasketImpact, 0.1f},
        {ItemType::Truck, 2.5f, true, gw::AudioId::TruckImpact, 0.5f},
        {ItemType::Helicopter, 7.0f, true, gw::AudioId::HelicopterImpact, 1.0f},
        {ItemType::Truck, 0.9f, true, gw::AudioId::TruckImpact, 0.0f},  // silent: dropped by the queue rule
        {ItemType::Shelf, 3.0f, false, 0, 0.0f},
        {ItemType::Hook, 3.0f, false, 0, 0.0f},
    };
    for (const SoundRow& row : rows)
    {
        // The outputs start at values no row expects, so a call that reports a sound without
        // writing them fails the comparisons.
        int id = 0;
        float volume = -1.0f;
        EXPECT_EQ(gw::GameItemUtils::GetImpactSound(row.kind, row.speed, id, volume), row.sounds) << row.kind;
        if (!row.sounds)
            continue;
        EXPECT_EQ(id, row.id) << row.kind;
        EXPECT_NEAR(volume, row.volume, 1e-5f) << row.kind;
    }
}

// HandleCollisionSounds is fed directly with one queue so its two limits can be counted: repeated
// hits by one item in a pass, and hits by many items on one sound id.
TEST(CollisionSounds, OneSoundPerItemPerPassAndTenPerSound)
{
    test::SimulationHarness sim;
    gw::ActionQueue queue;
    gw::PhysicsObject* balls[12];
    for (int i = 0; i < 12; ++i)
        balls[i] = &sim.AddItem(ItemType::TennisBall, Vec2{0.2f + 0.25f * i, 1.0f});

    // The first ball bounces three times in one pass: one sound.
    for (int bounce = 0; bounce < 3; ++bounce)
        gw::GameItemUtils::HandleCollisionSounds(sim.Record(*balls[0]), *balls[0], 0, 3.0f, queue);
    EXPECT_EQ(queue.count, 1);

    // Eleven more balls: the sound's cap of ten holds.
    for (int i = 1; i < 12; ++i)
        gw::GameItemUtils::HandleCollisionSounds(sim.Record(*balls[i]), *balls[i], 0, 3.0f, queue);
    // Twelve balls are tried but only MaxSoundsPerId actions are queued, with the first ball's
    // earlier sound counted towards the cap.
    EXPECT_EQ(queue.count, gw::GameItemUtils::MaxSoundsPerId);

    // Any action naming the id in its first word counts towards the cap.
    gw::ActionQueue other;
    for (int i = 0; i < 10; ++i)
    {
        gw::Action action(ActionType::SelectItem);
        action.p0.i = gw::AudioId::TennisBallImpact;
        gw::ActionQueueUtils::Add(other, action);
    }
    // The queue already holds ten SelectItem actions carrying the sound id in p0, so the new sound
    // is refused and the count stays 10: the cap checks the id word, not the action type.
    gw::GameItemUtils::HandleCollisionSounds(sim.Record(*balls[0]), *balls[0], 0, 3.0f, other);
    EXPECT_EQ(other.count, 10);

    // After the pass the item sounds again.
    queue.count = 0;
    gw::GameItemUtils::HandleCollisionSounds(sim.Record(*balls[0]), *balls[0], 0, 3.0f, queue);
    EXPECT_EQ(queue.count, 1);
}

// The time PinnedClock returns; the test sets it before each GetImpactSound call so the draw
// depends only on this value.
double g_pinnedTime = 0.0;
double PinnedClock()
{
    return g_pinnedTime;
}

TEST(CollisionSounds, BouncyBallDrawIsSeededFromTheWholeSeconds)
{
    gw::GameItemUtils::SetImpactSoundClock(&PinnedClock);
    bool seen[3] = {false, false, false};
    for (int second = 1000; second < 1030; ++second)
    {
        int first = 0;
        int second_ = 0;
        float volume = 0.0f;
        // Both 0.1 and 0.9 past the same whole second must give the same sound, so the fraction is
        // dropped before seeding.
        g_pinnedTime = second + 0.1;
        gw::GameItemUtils::GetImpactSound(ItemType::BouncyBall, 3.0f, first, volume);
        g_pinnedTime = second + 0.9;
        gw::GameItemUtils::GetImpactSound(ItemType::BouncyBall, 3.0f, second_, volume);
        EXPECT_EQ(first, second_) << "the same whole second draws the same sound";
        ASSERT_GE(first, gw::AudioId::BouncyBallImpact1);
        ASSERT_LE(first, gw::AudioId::BouncyBallImpact3);
        seen[first - gw::AudioId::BouncyBallImpact1] = true;
        // A fresh Random seeded with the whole second and asked for 0 to 2 must reproduce the
        // choice as an offset from BouncyBallImpact1.
        gw::Random reference;
        reference.SetSeed(second);
        EXPECT_EQ(first, gw::AudioId::BouncyBallImpact1 + reference.GetInt(0, 2));
    }
    // Thirty consecutive seconds must reach all three sounds, so the draw cannot be stuck on one.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    gw::GameItemUtils::SetImpactSoundClock(nullptr);
}

// A breakable medium box resting on the floor; its touching floor contact.
b2Contact* RestingContact(test::SimulationHarness& sim, gw::PhysicsObject& box)
{
    // One step lets the box come into contact with the floor; the first touching contact in its
    // list is returned, or nullptr if none touches.
    StepOnce(sim);
    for (b2ContactEdge* edge = box.bodies[0]->GetContactList(); edge != nullptr; edge = edge->next)
        if (edge->contact->IsTouching())
            return edge->contact;
    return nullptr;
}

// PostSolve is called directly with a made-up impulse on a real two-point floor contact, so the
// break rule is tested at exact impulses.
TEST(Breaks, TotalNormalImpulseAboveThreeAndAHalfBreaks)
{
    struct Row
    {
        float perPoint;
        bool broken;  // already broken before the contact
        bool breaks;
    };
    // Per-point impulses are summed: 1.75 + 1.75 = 3.5 does not break, 1.8 + 1.8 = 3.6 does, and
    // 10 on an already broken box queues nothing.
    const Row rows[] = {{1.75f, false, false}, {1.8f, false, true}, {5.0f, true, false}};
    for (const Row& row : rows)
    {
        test::SimulationHarness sim;
        sim.AddWorldBound(0);
        const float s = gw::PhysicsObjectTemplates[ItemType::MediumBox].size;
        gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, s * 0.96f});
        box.flags |= gw::PhysicsObjectFlags::Breakable;
        if (row.broken)
            box.stateFlags |= gw::PhysicsObjectStateFlags::Broken;
        sim.Start();
        b2Contact* contact = RestingContact(sim, box);
        ASSERT_NE(contact, nullptr);
        ASSERT_EQ(contact->GetManifold()->pointCount, 2);
        // Clears whatever the settling step queued, so only PostSolve's actions are counted.
        sim.actions->count = 0;

        b2ContactImpulse impulse = {};
        impulse.count = 2;
        impulse.normalImpulses[0] = row.perPoint;
        impulse.normalImpulses[1] = row.perPoint;
        sim.World().contactListener->PostSolve(contact, &impulse);

        ASSERT_EQ(sim.actions->count, row.breaks ? 1 : 0) << row.perPoint;
        if (row.breaks)
        {
            const gw::Action& action = sim.actions->actions[0];
            EXPECT_EQ(action.type, ActionType::BreakItem);
            EXPECT_EQ(action.item, box.itemHandle);
            EXPECT_EQ(action.p0.f, 0.0f);
            // p1 carries the summed normal impulse, 1.8 + 1.8 = 3.6.
            EXPECT_NEAR(action.p1.f, 3.6f, 1e-5f);
        }
    }
}

TEST(Breaks, AHeavyImpactBreaksInItsOwnStepOnly)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    const float s = gw::PhysicsObjectTemplates[ItemType::MediumBox].size;
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, s * 0.96f});
    box.flags |= gw::PhysicsObjectFlags::Breakable;
    sim.AddItem(ItemType::BowlingBall, Vec2{1.0f, 1.0f});
    sim.Start();
    // Resting under its own weight the box does not break.
    sim.RunFrames(10, 1.0f / 60.0f);
    EXPECT_TRUE(sim.processor->Processed(ActionType::BreakItem).empty());

    // The bowling ball placed at y = 1 falls onto the box during these frames.
    sim.RunFrames(120, 1.0f / 60.0f);
    // The impact queues a break on each of the box's strong contacts (the
    // ball above, the floor below) in one step; the pass after that step
    // breaks it, so no later step queues another.
    const test::SimulationActionProcessor& processor = *sim.processor;
    // processedPass gives the pass each processed action ran in; every BreakItem must share the
    // first one's pass.
    int breakPass = -1;
    int breaks = 0;
    for (size_t i = 0; i < processor.processed.size(); ++i)
    {
        const gw::Action& action = processor.processed[i];
        if (action.type != ActionType::BreakItem)
            continue;
        ++breaks;
        EXPECT_EQ(action.item, box.itemHandle);
        EXPECT_GT(action.p1.f, gw::WorldContactListener::BreakImpulse);
        if (breakPass < 0)
            breakPass = processor.processedPass[i];
        EXPECT_EQ(processor.processedPass[i], breakPass);
    }
    EXPECT_GE(breaks, 1);
    EXPECT_NE(box.stateFlags & gw::PhysicsObjectStateFlags::Broken, 0);
}

// Goals decided by contacts.

void SetStateGoal(gw::GameState& state, int type, gw::Handle item, gw::Handle second = gw::Handle())
{
    gw::Goal& goal = state.levelInfo.goal;
    // The goal is reset to its defaults first, so no field from an earlier goal remains.
    goal = gw::Goal();
    goal.type = type;
    goal.itemCount = 1;
    goal.itemHandles[0] = item;
    goal.itemHandles2[0] = second;
}

bool GoalQueued(const test::SimulationHarness& sim)
{
    // Looks at every action the processor carried out during the run, not only the current queue.
    return !sim.processor->Processed(ActionType::GoalReached).empty();
}

TEST(ContactGoals, KindOneIgnoresStaticItemsAndCompletesOnAMovingOne)
{
    test::SimulationHarness sim;
    sim.state->mode = 0;
    sim.AddWorldBound(0);
    sim.AddItem(ItemType::Shelf, Vec2{1.0f, 0.6f});
    gw::PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 1.0f});
    // TouchAnything on the ball: resting on the static shelf and floor does not count.
    SetStateGoal(*sim.state, gw::GoalType::TouchAnything, ball.itemHandle);
    sim.Start();
    // It lands on the shelf, bounces, rolls nowhere: only static contacts.
    sim.RunFrames(90, 1.0f / 60.0f);
    EXPECT_FALSE(GoalQueued(sim));
    EXPECT_FALSE(sim.state->goalState.reached);

    // A box falling onto it completes the level.
    sim.AddItem(ItemType::SmallBox, Vec2{ball.pos.x, ball.pos.y + 0.4f});
    sim.RunFrames(90, 1.0f / 60.0f);
    EXPECT_TRUE(GoalQueued(sim));
    EXPECT_TRUE(sim.state->goalState.reached);
}

TEST(ContactGoals, KindTwoIgnoresTheGoalItemsDebrisFixtures)
{
    for (const bool debris : {false, true})
    {
        test::SimulationHarness sim;
        sim.AddWorldBound(0);
        gw::PhysicsObject& shelf = sim.AddItem(ItemType::Shelf, Vec2{1.0f, 0.6f});
        gw::PhysicsObject& box = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 0.8f});
        if (debris)
            box.bodies[0]->GetFixtureList()->SetFilterData(gw::CollisionFilters::Debris);
        SetStateGoal(*sim.state, gw::GoalType::TouchItem, box.itemHandle, shelf.itemHandle);
        sim.Start();
        sim.RunFrames(60, 1.0f / 60.0f);
        // The goal fires only without debris, yet the position check below shows the box lies on
        // the shelf both times, so the debris fixture still collides and only the goal check
        // ignores it.
        EXPECT_EQ(GoalQueued(sim), !debris) << "debris " << debris;
        // It lies on the shelf in both cases.
        EXPECT_GT(box.pos.y, 0.6f);
    }
}

TEST(ContactGoals, NothingIsQueuedOnceTheGoalIsReached)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    gw::PhysicsObject& a = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 0.5f});
    sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    SetStateGoal(*sim.state, gw::GoalType::TouchAnything, a.itemHandle);
    // Marked reached before the start, so the boxes' contact must not queue another GoalReached.
    sim.state->goalState.reached = true;
    sim.Start();
    sim.RunFrames(90, 1.0f / 60.0f);
    EXPECT_FALSE(GoalQueued(sim));
}

TEST(SetUpContacts, ItemsDoNotMoveAndNoActionsAreQueued)
{
    // In Setup mode the two items are placed overlapping, 0.05 apart in x and 0.03 in y.
    test::SimulationHarness sim(gw::PhysicsMode::Setup);
    sim.AddWorldBound(0);
    gw::PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 0.05f});
    gw::PhysicsObject& box = sim.AddItem(ItemType::SmallBox, Vec2{1.05f, 0.08f});
    for (int i = 0; i < 10; ++i)
        gw::GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
    // The overlap is detected, yet both positions stay exactly as placed and no action is queued.
    EXPECT_TRUE(gw::PhysicsObjectUtils::IsColliding(ball));
    EXPECT_EQ(ball.bodies[0]->GetPosition(), b2Vec2(1.0f, 0.05f));
    EXPECT_EQ(box.bodies[0]->GetPosition(), b2Vec2(1.05f, 0.08f));
    EXPECT_EQ(sim.actions->count, 0);
}

} // namespace
