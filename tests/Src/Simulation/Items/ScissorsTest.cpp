/*
 * Checks the scissors item: the two blade bodies it builds in set-up and simulation mode, how the
 * blades stay posed when the item is turned, flipped or dragged, and how a hard hit starts it
 * closing. It then covers the sixteen-step close, cutting a rope whose links lie between the
 * blades, the cap on how many links one cut examines, the set-up glint animation and a full level
 * that is captured, read back and run. The record's state is 0 while open, 1 while closing and 2
 * once closed. Most tests call ScissorsUtils directly on the record that ScissorsOf fetches. The
 * three helpers check blade poses, keep only the PlaySound actions from a queue, and count the
 * joints inside one rope.
 */
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameScreen.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/RopeUtils.h>
#include <Simulation/Items/Scissors.h>
#include <Simulation/Items/ScissorsUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace leveltest;

namespace
{

using test::ExpectNear;
using test::BodyPos;
using test::AddRope;
using test::kStep;
// The angle each blade is turned away from the object's angle while the scissors are open.
// ExpectPosed adds it for blade 0 and subtracts it for blade 1.
constexpr float kOpen = 0.2617994f;

// The cast is valid only when the object was added as ItemType::Scissors; every caller here passes
// such an object.
Scissors& ScissorsOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Scissors&>(sim.Record(object));
}

// The blades' poses for the object's pose and open angle.
void ExpectPosed(const PhysicsObject& object, float openAngle)
{
    // The offset is 0.12 of the object's size along its local y axis, rotated by its angle. For
    // example, angle 0 and size 0.1 give an offset of (0, 0.012), so the top half is 0.012 below
    // the pivot and the bottom half 0.012 above it.
    const Vec2 o = Rotate(object.angle, Vec2{0.0f, 0.12f * object.size});
    ExpectNear(object.pos - o, ScissorsUtils::GetTopHalfPos(object));
    ExpectNear(object.pos + o, ScissorsUtils::GetBottomHalfPos(object));
    // Blade 0 turns by +openAngle and blade 1 by -openAngle. A closed pair (openAngle 0) therefore
    // has both blades at the object's angle.
    EXPECT_NEAR(object.angle + openAngle, object.bodies[0]->GetAngle(), 1e-5f);
    EXPECT_NEAR(object.angle - openAngle, object.bodies[1]->GetAngle(), 1e-5f);
}

// Reads only the first queue.count entries and keeps PlaySound actions in queue order. An empty
// queue gives an empty vector.
std::vector<Action> PlayedSounds(const ActionQueue& queue)
{
    std::vector<Action> sounds;
    for (int i = 0; i < queue.count; ++i)
        if (queue.actions[i].type == ActionType::PlaySound)
            sounds.push_back(queue.actions[i]);
    return sounds;
}

// Each joint appears in the joint lists of both of its bodies. Counting it only from its body A
// counts it once. The owner check leaves out joints to other objects' bodies, so only links joined
// inside this rope are counted.
int ChainJointCount(const PhysicsObject& rope)
{
    int joints = 0;
    for (int b = 0; b < rope.bodyCount; ++b)
        for (const b2JointEdge* edge = rope.bodies[b]->GetJointList(); edge != nullptr; edge = edge->next)
            if (edge->joint->GetBodyA() == rope.bodies[b] && GetPhysicsObject(edge->other) == &rope)
                ++joints;
    return joints;
}

TEST(Scissors, BodiesOfBothModes)
{
    // Both modes build the same blade outlines; only body type, tip sensors and the selection
    // circle differ.
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        PhysicsObject& object = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 1.5f}, 0.5f);
        const float s = object.size;
        // The size comes from the item's template and not from the caller; the third AddItem
        // argument is the angle.
        ASSERT_NEAR(0.1498535f, s, 1e-6f);
        ASSERT_EQ(2, object.bodyCount);
        ExpectPosed(object, kOpen);
        // In Setup mode the blades are dynamic bodies; in Simulation mode they are kinematic and
        // driven by ScissorsUtils.
        const b2BodyType type = mode == PhysicsMode::Setup ? b2_dynamicBody : b2_kinematicBody;
        int tips = 0;
        int selections = 0;
        for (int b = 0; b < 2; ++b)
        {
            EXPECT_EQ(type, object.bodies[b]->GetType());
            EXPECT_EQ(&object, GetPhysicsObject(object.bodies[b]));
            int polygons = 0;
            // Each body has two polygon fixtures for its blade outline. Any circle fixture is
            // either a tip sensor, marked by group index -2, or the selection circle.
            for (b2Fixture* f = object.bodies[b]->GetFixtureList(); f != nullptr; f = f->GetNext())
            {
                EXPECT_FLOAT_EQ(0.2f, f->GetFriction());
                EXPECT_EQ(0.0f, f->GetDensity());
                const b2Filter filter = f->GetFilterData();
                if (f->GetType() == b2Shape::e_polygon)
                {
                    ++polygons;
                    EXPECT_FALSE(f->IsSensor());
                    EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, filter.categoryBits);
                    EXPECT_EQ(0, filter.groupIndex);
                    continue;
                }
                const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
                if (filter.groupIndex == -2)
                {
                    ++tips;
                    EXPECT_TRUE(f->IsSensor());
                    EXPECT_EQ(CollisionFilters::Dynamic.maskBits, filter.maskBits);
                    EXPECT_FLOAT_EQ(0.01f, circle->m_radius);
                    // Tip centres sit 0.95 of the size along the blade, with y offsets of 0.01 on
                    // blade 0 and -0.05 on blade 1.
                    ExpectNear(Vec2{0.95f * s, b == 0 ? 0.01f : -0.05f}, Vec2{circle->m_p.x, circle->m_p.y});
                }
                else
                {
                    ++selections;
                    // The single selection circle hangs on body 0 and has a radius equal to the
                    // item's size.
                    EXPECT_EQ(0, b);
                    EXPECT_EQ(CollisionFilters::Selection.categoryBits, filter.categoryBits);
                    EXPECT_EQ(1u, f->GetUserData().pointer);
                    EXPECT_FLOAT_EQ(s, circle->m_radius);
                }
            }
            EXPECT_EQ(2, polygons);
        }
        // Two tip sensors, one per blade, exist only in Simulation mode; the one selection circle
        // exists only in Setup mode.
        EXPECT_EQ(mode == PhysicsMode::Simulation ? 2 : 0, tips);
        EXPECT_EQ(mode == PhysicsMode::Setup ? 1 : 0, selections);

        // The blade outline: its tip vertex (56.2, 2.5) of 57.5 units.
        bool tip = false;
        // The outline is scaled by size / 57.5. With size 0.1498535 the tip vertex lands at about
        // (0.1465, 0.0065).
        for (b2Fixture* f = object.bodies[0]->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            if (f->GetType() != b2Shape::e_polygon)
                continue;
            const auto* blade = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int v = 0; v < blade->m_count; ++v)
                tip = tip || (std::fabs(blade->m_vertices[v].x - 56.2f * s / 57.5f) < 1e-5f &&
                              std::fabs(blade->m_vertices[v].y - 2.5f * s / 57.5f) < 1e-5f);
        }
        EXPECT_TRUE(tip);
    }
}

TEST(Scissors, TurningFlippingAndDraggingKeepTheBladesPosed)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    WorldState& world = sim.World();
    PhysicsObject& object = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 1.5f});
    // Turning to 0.7 rad moves both blades with the object, so they keep the open pose around the
    // new angle.
    GameItemUtils::UpdateAngle(sim.Record(object), object, 0.7f, world.handles, world.objects);
    EXPECT_FLOAT_EQ(0.7f, object.angle);
    ExpectPosed(object, kOpen);
    // Flip turns the item by pi instead of mirroring it, so scale.x stays 1. It queues no action.
    GameItemUtils::Flip(sim.Record(object), object, world.handles, world.objects, *sim.actions);
    EXPECT_NEAR(0.7f + 3.1415927f, object.angle, 1e-5f);
    EXPECT_EQ(1.0f, object.scale.x);
    ExpectPosed(object, kOpen);
    EXPECT_EQ(0, sim.actions->count);

    TouchState touch;
    touch.bodyIndex = 1;
    touch.angle = 0.2f;
    // The touch grabs the bottom blade (body 1) and asks to move it 0.3 right and 0.1 up. The
    // whole object shifts by that offset, from (1, 1.5) to (1.3, 1.6).
    touch.targetPosition = ScissorsUtils::GetBottomHalfPos(object) + Vec2{0.3f, 0.1f};
    GameItemUtils::UpdatePos(sim.Record(object), object, touch, false, world.handles, world.objects, *sim.actions);
    ExpectNear(Vec2{1.3f, 1.6f}, object.pos);
    ExpectPosed(object, kOpen);

    // The blades of one pair never push each other while the player edits.
    GameScreen::UpdatePaused(0.0f, *sim.state);
    ExpectPosed(object, kOpen);
}

TEST(Scissors, AHardEnoughHitClosesThemOnce)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 1.5f});
    PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{2.0f, 1.5f});
    const b2Body& other = *ball.bodies[0];
    // Each call passes speed / mass, so speed times mass equals the number written in the
    // numerator.
    const float mass = other.GetMass();
    Scissors& scissors = ScissorsOf(sim, object);
    ActionQueue& actions = *sim.actions;

    // |speed x mass| of 0.01 or less is a touch.
    ScissorsUtils::HandleCollision(scissors, object, other, -0.01f / mass, actions);
    // Both 0.01 (at the limit) and 0.0099 stay below the closing threshold: no state change and no
    // sound.
    ScissorsUtils::HandleCollision(scissors, object, other, 0.0099f / mass, actions);
    EXPECT_EQ(0, scissors.state);
    EXPECT_EQ(0, actions.count);

    // A magnitude of 0.0102 passes the threshold; the sign of the speed does not matter. State
    // goes to 1 and exactly one ScissorsClose sound is queued at the object's position.
    ScissorsUtils::HandleCollision(scissors, object, other, -0.0102f / mass, actions);
    EXPECT_EQ(1, scissors.state);
    ASSERT_EQ(1, actions.count);
    EXPECT_EQ(ActionType::PlaySound, actions.actions[0].type);
    EXPECT_EQ(AudioId::ScissorsClose, actions.actions[0].p0.i);
    EXPECT_EQ(1.0f, actions.actions[0].p1.f);
    // A tolerance of 0 demands the exact object position.
    ExpectNear(object.pos, actions.actions[0].point, 0.0f);

    // Closing or closed, further hits do nothing.
    ScissorsUtils::HandleCollision(scissors, object, other, 5.0f, actions);
    // State 2 is set by hand so that the closed state is checked as well as the closing one.
    scissors.state = 2;
    ScissorsUtils::HandleCollision(scissors, object, other, 5.0f, actions);
    EXPECT_EQ(1, actions.count);
    EXPECT_EQ(2, scissors.state);
}

TEST(Scissors, BladesMeetInSixteenStepsAndWithoutARopeOnlyTheClosingSoundPlays)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 1.5f}, 0.3f);
    Scissors& scissors = ScissorsOf(sim, object);
    WorldState& world = sim.World();
    ActionQueue& actions = *sim.actions;
    // Closing is started by hand, without a collision.
    scissors.state = 1;
    // For 15 steps openAngle shrinks but stays positive, and the blades follow the current angle
    // each step.
    for (int step = 1; step <= 15; ++step)
    {
        ScissorsUtils::Update(kStep, &scissors, 1, world.handles, world.objects, sim.state->random, actions);
        ASSERT_EQ(1, scissors.state) << step;
    }
    EXPECT_GT(scissors.openAngle, 0.0f);
    ExpectPosed(object, scissors.openAngle);
    // The sixteenth step reaches angle 0 and moves the record to state 2.
    ScissorsUtils::Update(kStep, &scissors, 1, world.handles, world.objects, sim.state->random, actions);
    EXPECT_EQ(2, scissors.state);
    EXPECT_EQ(0.0f, scissors.openAngle);
    ExpectPosed(object, 0.0f);
    EXPECT_EQ(0, actions.count);  // no rope between the blades: no cut sound

    // Closed scissors stay closed.
    ScissorsUtils::Update(kStep, &scissors, 1, world.handles, world.objects, sim.state->random, actions);
    EXPECT_EQ(2, scissors.state);
    EXPECT_EQ(0, actions.count);
}

// Scissors at the pivot, pointing right, closing in the next step; their cut
// circle has its centre half their size to the right.
struct CutFixture
{
    // Each fixture owns its own harness, so every case starts from an empty world.
    test::SimulationHarness sim;
    PhysicsObject* scissors = nullptr;

    // State 1 with openAngle 0.001 makes the next Update finish the close. The tests call Add
    // after every AddRope, so this pointer is taken after the last item is added.
    void Add(Vec2 pivot)
    {
        scissors = &sim.AddItem(ItemType::Scissors, pivot);
        Scissors& record = ScissorsOf(sim, *scissors);
        record.state = 1;
        record.openAngle = 0.001f;
    }

    // One Update step performs the close and the cut. The ASSERT returns only from Close, not from
    // the calling test.
    void Close()
    {
        Scissors& record = ScissorsOf(sim, *scissors);
        ScissorsUtils::Update(kStep, &record, 1, sim.World().handles, sim.World().objects, sim.state->random,
                              *sim.actions);
        ASSERT_EQ(2, record.state);
    }
};

TEST(Scissors, TheCutSeversTheChainAtTheLinksBetweenTheBlades)
{
    struct Row
    {
        const char* name;
        float y;  // height of the pivot; the rope hangs from 2.47 down to 1.87
    };
    // Inner links, the free end of the rope (whose only chain neighbour is
    // the last inner link) and the first end.
    const Row rows[] = {{"middle", 2.2f}, {"free end", 1.86f}, {"first end", 2.46f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CutFixture f;
        // A rope from (1, 2.47) hanging 0.6 down has 10 bodies joined by 8 chain joints.
        PhysicsObject& rope = AddRope(f.sim, Vec2{1.0f, 2.47f}, Vec2{0.0f, -0.6f});
        ASSERT_EQ(10, rope.bodyCount);
        ASSERT_EQ(8, ChainJointCount(rope));
        // The size comes from the template because the scissors do not exist yet.
        const float s = PhysicsObjectTemplates[ItemType::Scissors].size;
        // A pivot at x = 1 - 0.5s puts the cut circle's centre at x = 1.0, right on the rope.
        f.Add(Vec2{1.0f - 0.5f * s, row.y});
        f.Close();
        // Exactly one chain joint is removed. The rope is flagged Broken and a single ScissorsCut
        // sound plays at the scissors.
        EXPECT_EQ(7, ChainJointCount(rope));
        EXPECT_NE(0, rope.stateFlags & PhysicsObjectStateFlags::Broken);
        const std::vector<Action> sounds = PlayedSounds(*f.sim.actions);
        ASSERT_EQ(1u, sounds.size());
        EXPECT_EQ(AudioId::ScissorsCut, sounds[0].p0.i);
        EXPECT_EQ(1.0f, sounds[0].p1.f);
        ExpectNear(f.scissors->pos, sounds[0].point, 0.0f);
    }

    // A rope beside the blades is not touched.
    CutFixture f;
    PhysicsObject& rope = AddRope(f.sim, Vec2{1.0f, 2.47f}, Vec2{0.0f, -0.6f});
    // With the pivot at x = 1.2, the cut centre sits at 1.2 + 0.5s, clear of the rope at x = 1.0.
    // Closing through Update queues no sound of its own, so the queue stays empty.
    f.Add(Vec2{1.2f, 2.2f});
    f.Close();
    EXPECT_EQ(8, ChainJointCount(rope));
    EXPECT_EQ(0, rope.stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(0, f.sim.actions->count);
}

// Seventeen ropes of length 0, each with its two end links at one point,
// lie between the blades: at most 16 links are looked at, so at least one
// rope stays whole.
TEST(Scissors, ACutLooksAtSixteenLinksAtMost)
{
    CutFixture f;
    const float s = PhysicsObjectTemplates[ItemType::Scissors].size;
    const Vec2 pivot{1.0f, 2.0f};
    std::vector<PhysicsObject*> ropes;
    for (int i = 0; i < 17; ++i)
    {
        // The 17 ropes are spaced 0.008 apart and span from 0.064 left to 0.064 right of the cut
        // centre at pivot.x + 0.5s, all 0.01 above the pivot.
        const float x = pivot.x + 0.5f * s - 0.064f + 0.008f * static_cast<float>(i);
        ropes.push_back(&AddRope(f.sim, Vec2{x, pivot.y + 0.01f}, Vec2{0.0f, 0.0f}));
        // A rope of length 0 still has two links and one chain joint between them.
        ASSERT_EQ(1, ChainJointCount(*ropes.back()));
    }
    f.Add(pivot);
    f.Close();
    int cut = 0;
    for (const PhysicsObject* rope : ropes)
        cut += ChainJointCount(*rope) == 0 ? 1 : 0;
    // At least 8 and at most 16 ropes lose their joint. However many ropes are cut, one cut sound
    // is played.
    EXPECT_GE(cut, 8);
    EXPECT_LE(cut, 16);
    EXPECT_EQ(1u, PlayedSounds(*f.sim.actions).size());
}

TEST(Scissors, GlintRunsAlongTheBladeThenTwinklesThenPauses)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    PhysicsObject& object = sim.AddItem(ItemType::Scissors, Vec2{1.0f, 1.5f});
    Scissors& scissors = ScissorsOf(sim, object);
    // A fresh record waits between 3 and 10 seconds before its first glint.
    EXPECT_GE(scissors.shineTimer, 3.0f);
    EXPECT_LE(scissors.shineTimer, 10.0f);
    // Another item gets its own pause; the same handle the same one.
    Scissors copy;
    copy.handle = scissors.handle;
    ScissorsUtils::SetInitialState(copy);
    EXPECT_EQ(scissors.shineTimer, copy.shineTimer);
    PhysicsObject& second = sim.AddItem(ItemType::Scissors, Vec2{2.0f, 1.5f});
    EXPECT_NE(scissors.shineTimer, ScissorsOf(sim, second).shineTimer);

    Random& random = sim.state->random;
    const float pause = scissors.shineTimer;
    // Advancing by 0.001 less than the pause leaves the timer just above zero, so no glint frame
    // has started (-1).
    ScissorsUtils::UpdateSetUpMode(pause - 0.001f, &scissors, 1, random);
    EXPECT_EQ(-1, scissors.shineFrame);
    for (int frame = 0; frame <= 4; ++frame)
    {
        // The first 0.002 s crosses the pause and shows frame 0. Each further 0.04 s moves on one
        // frame, and the timer restarts at 0.04 each time, through frame 4.
        ScissorsUtils::UpdateSetUpMode(frame == 0 ? 0.002f : 0.04f, &scissors, 1, random);
        EXPECT_EQ(frame, scissors.shineFrame);
        EXPECT_FLOAT_EQ(0.04f, scissors.shineTimer);
        EXPECT_FALSE(scissors.shining);
    }
    // One more 0.04 s after frame 4 starts the twinkle: scale 0.2, timer 0.5 s and a random angle
    // within [-pi, pi].
    ScissorsUtils::UpdateSetUpMode(0.04f, &scissors, 1, random);
    ASSERT_TRUE(scissors.shining);
    EXPECT_FLOAT_EQ(0.2f, scissors.shineScale);
    EXPECT_FLOAT_EQ(0.5f, scissors.shineTimer);
    EXPECT_GE(scissors.shineAngle, -3.1415927f);
    EXPECT_LE(scissors.shineAngle, 3.1415927f);

    // The twinkle grows to 1 at 4 per second, spins at -2 pi per second and
    // shrinks again.
    const float angle = scissors.shineAngle;
    // After 0.1 s the scale is 0.2 + 4 × 0.1 = 0.6 and the angle has turned by -2pi × 0.1 =
    // -0.2pi.
    ScissorsUtils::UpdateSetUpMode(0.1f, &scissors, 1, random);
    EXPECT_NEAR(0.6f, scissors.shineScale, 1e-5f);
    EXPECT_NEAR(angle - 0.2f * 3.1415927f, scissors.shineAngle, 1e-5f);
    // After 0.2 s more the scale reaches 0.6 + 0.8 = 1.4. It is not clamped to 1; passing 1 flips
    // shineDirection to -1.
    ScissorsUtils::UpdateSetUpMode(0.2f, &scissors, 1, random);
    EXPECT_NEAR(1.4f, scissors.shineScale, 1e-5f);
    EXPECT_EQ(-1.0f, scissors.shineDirection);
    // Shrinking for 0.1 s brings the scale to 1.4 - 0.4 = 1.0. That makes 0.4 s of the 0.5 s
    // twinkle, so it is still shining.
    ScissorsUtils::UpdateSetUpMode(0.1f, &scissors, 1, random);
    EXPECT_NEAR(1.0f, scissors.shineScale, 1e-5f);
    EXPECT_TRUE(scissors.shining);
    // Another 0.15 s makes 0.55 s, past the 0.5 s timer. The twinkle ends, the frame resets to -1
    // and a new 3 to 10 second pause begins.
    ScissorsUtils::UpdateSetUpMode(0.15f, &scissors, 1, random);
    EXPECT_FALSE(scissors.shining);
    EXPECT_EQ(-1, scissors.shineFrame);
    EXPECT_GE(scissors.shineTimer, 3.0f);
    EXPECT_LE(scissors.shineTimer, 10.0f);
    // Set-up updates never change the closing state.
    EXPECT_EQ(0, scissors.state);
}

TEST(Scissors, ALevelWithScissorsCutsItsRopeWhenABallFallsOnThem)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    // Stored app data is reset before building a level from the support layout.
    storetest::ResetAppData();
    const std::unique_ptr<LevelLayout> level = ScissorsStarsLayout();
    std::string reason;
    ASSERT_TRUE(LevelLayoutUtils::Validate(*level, &reason)) << reason;
    ASSERT_TRUE(sim.Build(*level, PhysicsMode::Setup, &reason)) << reason;

    // Set-up frames glint but never close.
    PhysicsObject& setUp = sim.World().objects.objects[3];
    ASSERT_EQ(ItemType::Scissors, setUp.kind);
    // 120 paused updates of 1/60 s cover two seconds of set-up time.
    for (int i = 0; i < 120; ++i)
        GameScreen::UpdatePaused(1.0f / 60.0f, *sim.state);
    EXPECT_EQ(0, ScissorsOf(sim, setUp).state);
    ExpectPosed(setUp, kOpen);

    std::unique_ptr<LevelLayout> read(new LevelLayout());
    // Captures the set-up world into a layout and reads it back, so the run uses the stored form
    // of the level.
    ASSERT_NO_FATAL_FAILURE(ExpectCapturedAndReadBack(*level, *sim.state, *read));

    ASSERT_TRUE(sim.Build(*read, PhysicsMode::Simulation, &reason)) << reason;
    // Objects are fetched again because the world was rebuilt; references taken before the rebuild
    // are not reused.
    PhysicsObject& scissors = sim.World().objects.objects[3];
    PhysicsObject& rope = sim.World().objects.objects[2];
    ASSERT_EQ(8, ChainJointCount(rope));
    int closedAt = -1;
    // The loop stops at the first frame that finds the scissors closed, or after two seconds.
    for (int frame = 0; frame < 120 && closedAt < 0; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        if (ScissorsOf(sim, scissors).state == 2)
            closedAt = frame;
    }
    ASSERT_GE(closedAt, 0) << "the ball never closed the scissors";
    ExpectPosed(scissors, 0.0f);
    EXPECT_EQ(7, ChainJointCount(rope));
    EXPECT_NE(0, rope.stateFlags & PhysicsObjectStateFlags::Broken);
    const std::vector<Action> sounds = sim.processor->Processed(ActionType::PlaySound);
    std::vector<int> scissorSounds;
    for (const Action& a : sounds)
        if (a.p0.i == AudioId::ScissorsClose || a.p0.i == AudioId::ScissorsCut)
            scissorSounds.push_back(a.p0.i);
    // The close sound comes from the ball's hit and the cut sound from the close, so close must
    // come first.
    EXPECT_EQ((std::vector<int>{AudioId::ScissorsClose, AudioId::ScissorsCut}), scissorSounds);

    // The cut-off part falls; the part on the hook stays.
    const float hanging = rope.bodies[2]->GetPosition().y;
    sim.RunFrames(60, 1.0f / 60.0f);
    EXPECT_LT(rope.bodies[2]->GetPosition().y, hanging - 0.3f);
    ExpectNear(Vec2{1.0f, 2.47f}, BodyPos(rope.bodies[1]), 0.01f);
}

} // namespace
