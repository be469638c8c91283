#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/RopeUtils.h>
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

constexpr float kTwoPi = 6.2831853f;

Rope& RopeOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<Rope&>(sim.Record(object));
}

// The distance joints between two bodies of the object (its chain).
std::vector<b2DistanceJoint*> ChainJoints(b2World& world, const PhysicsObject& object)
{
    std::vector<b2DistanceJoint*> joints;
    for (b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
        if (joint->GetType() == e_distanceJoint && GetPhysicsObject(joint->GetBodyA()) == &object &&
            GetPhysicsObject(joint->GetBodyB()) == &object)
            joints.push_back(static_cast<b2DistanceJoint*>(joint));
    return joints;
}

// Stiffness of a 60 Hz spring between two bodies of the mass.
float ChainStiffness(float mass)
{
    const float omega = kTwoPi * 60.0f;
    return 0.5f * mass * omega * omega;
}

// The largest distance of the polygon's vertices from the body origin.
float BoxReach(const b2Fixture* fixture)
{
    const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    float reach = 0.0f;
    for (int i = 0; i < shape->m_count; ++i)
        reach = std::fmax(reach, shape->m_vertices[i].Length());
    return reach;
}

TouchState Touch(int part, Vec2 target, Vec2 delta)
{
    TouchState touch;
    touch.bodyIndex = part;
    touch.targetPosition = target;
    touch.fingerDelta = delta;
    return touch;
}

} // namespace

TEST(Rope, LengthGivesTheLinkCountAndTheChainIsLaidStraight)
{
    struct Row
    {
        float length;
        int links;
    };
    const Row rows[] = {{0.0f, 2}, {0.067f, 2}, {0.2f, 3}, {0.5f, 8}, {1.0f, 15}, {3.0f, 15}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.length);
        EXPECT_EQ(row.links, RopeUtils::GetLinkCount(row.length));
        test::SimulationHarness sim(PhysicsMode::Setup);
        const Vec2 first{1.0f, 2.0f};
        const Vec2 offset{0.0f, -row.length};
        PhysicsObject& rope = AddRope(sim, first, offset);
        ASSERT_EQ(row.links + 1, rope.bodyCount);
        EXPECT_EQ(1, rope.attachments[0].bodyIndex);
        EXPECT_EQ(2, rope.attachments[1].bodyIndex);

        const std::vector<b2DistanceJoint*> joints = ChainJoints(sim.Physics(), rope);
        ASSERT_EQ(static_cast<size_t>(row.links - 1), joints.size());
        for (b2DistanceJoint* joint : joints)
        {
            EXPECT_NEAR(std::fmax(row.length / (row.links - 1), b2_linearSlop), joint->GetLength(), 1e-6f);
            EXPECT_NEAR(ChainStiffness(0.01f), joint->GetStiffness(), 0.01f);
            EXPECT_FALSE(joint->GetCollideConnected());
        }
        for (int b = 0; b < rope.bodyCount; ++b)
            EXPECT_FLOAT_EQ(0.01f, rope.bodies[b]->GetMass());

        ExpectNear(first + 0.5f * offset, BodyPos(rope.bodies[0]));
        ExpectNear(first, BodyPos(rope.bodies[1]));
        ExpectNear(first + offset, BodyPos(rope.bodies[2]));
        for (int b = 3; b < rope.bodyCount; ++b)
        {
            const float t = static_cast<float>(b - 2) / static_cast<float>(rope.bodyCount - 2);
            const float nudge = (b % 2 == 1) ? 0.0001f : -0.0001f;
            ExpectNear(first + t * offset + Vec2{nudge, 0.0f}, BodyPos(rope.bodies[b]));
        }

        // Set-up: the handle's selection box spans the rope (a rope shorter
        // than 0.4 m keeps a small box), the ends carry selection circles.
        b2Fixture* box = rope.bodies[0]->GetFixtureList();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(3u, box->GetUserData().pointer);
        EXPECT_EQ(CollisionFilters::Selection.categoryBits, box->GetFilterData().categoryBits);
        const float half = std::fmax(0.5f * row.length - 0.2f, 0.01f);
        EXPECT_NEAR(std::sqrt(half * half + 0.04f), BoxReach(box), 1e-5f);
        for (int end = 1; end <= 2; ++end)
        {
            b2Fixture* circle = rope.bodies[end]->GetFixtureList();
            ASSERT_NE(nullptr, circle);
            EXPECT_EQ(static_cast<uintptr_t>(end), circle->GetUserData().pointer);
            EXPECT_FLOAT_EQ(0.2f, circle->GetShape()->m_radius);
            ASSERT_NE(nullptr, circle->GetNext());
            EXPECT_EQ(CollisionFilters::Rope.categoryBits, circle->GetNext()->GetFilterData().categoryBits);
        }
    }

    // In the simulation the handle body has no fixture and the ends only
    // their links.
    test::SimulationHarness sim;
    PhysicsObject& rope = AddRope(sim, Vec2{1.0f, 2.0f}, Vec2{0.0f, -0.6f});
    EXPECT_EQ(nullptr, rope.bodies[0]->GetFixtureList());
    EXPECT_EQ(nullptr, rope.bodies[1]->GetFixtureList()->GetNext());
}

TEST(Rope, StripGeometry)
{
    int order[16] = {};
    RopeRenderUtils::CalculateBodyIndices(order, 3);
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(2, order[1]);
    RopeRenderUtils::CalculateBodyIndices(order, 6);
    const int expected[] = {1, 3, 4, 5, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], order[i]);

    // A zero-length segment gets the upward normal; the last point repeats
    // the normal before it.
    const Vec2 points[] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 3.0f}};
    Vec2 normals[4];
    RopeRenderUtils::CalculateNormals(4, points, normals);
    ExpectNear(Vec2{0.0f, 1.0f}, normals[0]);
    ExpectNear(Vec2{0.0f, 1.0f}, normals[1]);
    ExpectNear(Vec2{-1.0f, 0.0f}, normals[2]);
    ExpectNear(Vec2{-1.0f, 0.0f}, normals[3]);

    RopeRenderUtils::Vertex vertices[12];
    const Rect uv{0.25f, 0.75f, 0.1f, 0.9f};  // top, bottom, left, right
    RopeRenderUtils::AddVertices(points, normals, 4, 0.5f, uv, vertices);
    const RopeRenderUtils::Vertex first[] = {
        {0.0f, 0.5f, 0.9f, 0.25f}, {0.0f, -0.5f, 0.1f, 0.25f}, {2.0f, -0.5f, 0.1f, 0.75f}, {2.0f, 0.5f, 0.9f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(first[i].x, vertices[i].x);
        EXPECT_FLOAT_EQ(first[i].y, vertices[i].y);
        EXPECT_FLOAT_EQ(first[i].u, vertices[i].u);
        EXPECT_FLOAT_EQ(first[i].v, vertices[i].v);
    }
    // The last segment runs along its own normal (-1, 0) at both ends.
    EXPECT_FLOAT_EQ(1.5f, vertices[8].x);
    EXPECT_FLOAT_EQ(2.5f, vertices[10].x);
    EXPECT_FLOAT_EQ(3.0f, vertices[10].y);

    // Indices: six per joined pair; a cut pair emits none.
    test::SimulationHarness sim;
    PhysicsObject& rope = AddRope(sim, Vec2{1.0f, 2.0f}, Vec2{0.0f, -0.27f});
    ASSERT_EQ(6, rope.bodyCount);
    RopeRenderUtils::CalculateBodyIndices(order, rope.bodyCount);
    unsigned short indices[64] = {};
    ASSERT_EQ(24, RopeRenderUtils::AddIndices(indices, rope.bodies, order, rope.bodyCount));
    const unsigned short quad[] = {4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quad[i], indices[6 + i]);
    RopeUtils::Cut(RopeOf(sim, rope), rope, order[1], order[2]);
    ASSERT_EQ(18, RopeRenderUtils::AddIndices(indices, rope.bodies, order, rope.bodyCount));
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(8, indices[6]);  // the pair at order positions 1 and 2 is gone
}

TEST(Rope, CutOnlyBetweenJoinedNeighbours)
{
    test::SimulationHarness sim;
    PhysicsObject& rope = AddRope(sim, Vec2{1.0f, 2.0f}, Vec2{0.0f, -0.5f});
    ASSERT_EQ(9, rope.bodyCount);
    const Vec2 before = BodyPos(rope.bodies[4]);

    // Bodies 1 and 2 are the two ends, not neighbours.
    RopeUtils::Cut(RopeOf(sim, rope), rope, 1, 2);
    EXPECT_EQ(0, rope.stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(7u, ChainJoints(sim.Physics(), rope).size());
    ExpectNear(before, BodyPos(rope.bodies[4]), 0.0f);

    RopeUtils::Cut(RopeOf(sim, rope), rope, 3, 4);
    EXPECT_NE(0, rope.stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(6u, ChainJoints(sim.Physics(), rope).size());
    // Bodies 1 to n - 1 are nudged in turn: +, -, +, ...; body 4 is the
    // fourth.
    ExpectNear(before + Vec2{-0.001f, 0.0f}, BodyPos(rope.bodies[4]));

    // Cutting the same place again changes nothing.
    RopeUtils::Cut(RopeOf(sim, rope), rope, 4, 3);
    EXPECT_EQ(6u, ChainJoints(sim.Physics(), rope).size());
}

// Two hooks 0.5 m apart, a rope tied between their points; the second hook
// is made free to fall, so that only the rope holds it.
TEST(Rope, ARopeTiedToTwoItemsHoldsThemUntilItIsCut)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    PhysicsObject& hookA = sim.AddItem(ItemType::Hook, Vec2{1.0f, 2.0f});
    PhysicsObject& hookB = sim.AddItem(ItemType::Hook, Vec2{1.5f, 2.0f});
    const Vec2 pointA = AttachmentUtils::GetPosWS(hookA, 0);
    PhysicsObject& rope = AddRope(sim, pointA, AttachmentUtils::GetPosWS(hookB, 0) - pointA);
    WorldState& world = sim.World();

    AttachmentUtils::Attach(rope, 0, hookA, 0, world.objects, world.handles);
    EXPECT_EQ(nullptr, RopeOf(sim, rope).joint);
    EXPECT_EQ(0, rope.partFlags[0] & 1);
    EXPECT_EQ(1, rope.partFlags[1] & 1);
    AttachmentUtils::Attach(rope, 1, hookB, 0, world.objects, world.handles);
    b2DistanceJoint* limit = RopeOf(sim, rope).joint;
    ASSERT_NE(nullptr, limit);
    EXPECT_EQ(hookA.bodies[0], limit->GetBodyA());
    EXPECT_EQ(hookB.bodies[0], limit->GetBodyB());
    EXPECT_NEAR(0.52f, limit->GetMaxLength(), 1e-6f);
    EXPECT_EQ(0.0f, limit->GetStiffness());
    EXPECT_TRUE(limit->GetCollideConnected());
    EXPECT_EQ(0, rope.partFlags[1] & 1);

    // Heavy enough that the chain's springs alone would stretch far.
    hookB.bodies[0]->SetType(b2_dynamicBody);
    b2MassData heavy;
    heavy.mass = 5.0f;
    heavy.center.SetZero();
    heavy.I = 0.01f;
    hookB.bodies[0]->SetMassData(&heavy);
    sim.Start();
    float lowest = 2.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        const float d = Length(AttachmentUtils::GetPosWS(hookB, 0) - AttachmentUtils::GetPosWS(hookA, 0));
        ASSERT_LT(d, 0.52f + 0.01f) << "frame " << frame;
        lowest = std::fmin(lowest, hookB.bodies[0]->GetPosition().y);
    }
    EXPECT_LT(lowest, 1.6f);  // it swung down on the rope

    int order[16];
    RopeRenderUtils::CalculateBodyIndices(order, rope.bodyCount);
    RopeUtils::Cut(RopeOf(sim, rope), rope, order[3], order[4]);
    EXPECT_EQ(nullptr, RopeOf(sim, rope).joint);
    sim.RunFrames(60, 1.0f / 60.0f);
    EXPECT_GT(Length(AttachmentUtils::GetPosWS(hookB, 0) - AttachmentUtils::GetPosWS(hookA, 0)), 1.0f);
}

TEST(Rope, UntyingDropsTheLimitAndAlightPartnerMakesTheChainLighter)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    PhysicsObject& hookA = sim.AddItem(ItemType::Hook, Vec2{1.0f, 2.0f});
    PhysicsObject& hookB = sim.AddItem(ItemType::Hook, Vec2{1.5f, 2.0f});
    const Vec2 pointA = AttachmentUtils::GetPosWS(hookA, 0);
    PhysicsObject& rope = AddRope(sim, pointA, AttachmentUtils::GetPosWS(hookB, 0) - pointA);
    WorldState& world = sim.World();
    AttachmentUtils::Attach(rope, 0, hookA, 0, world.objects, world.handles);
    AttachmentUtils::Attach(rope, 1, hookB, 0, world.objects, world.handles);
    ASSERT_NE(nullptr, RopeOf(sim, rope).joint);

    AttachmentUtils::Detach(hookB, 0, world.objects, world.handles);
    EXPECT_EQ(nullptr, RopeOf(sim, rope).joint);
    EXPECT_EQ(1, rope.partFlags[1] & 1);
    EXPECT_EQ(0, rope.partFlags[0] & 1);

    // A balloon's rope is light, and the chain's springs follow the mass.
    hookA.kind = ItemType::Balloon;
    RopeUtils::AttachmentChanged(RopeOf(sim, rope), rope, 0, world.objects);
    for (int b = 0; b < rope.bodyCount; ++b)
        EXPECT_FLOAT_EQ(0.001f, rope.bodies[b]->GetMass());
    for (b2DistanceJoint* joint : ChainJoints(sim.Physics(), rope))
        EXPECT_NEAR(ChainStiffness(0.001f), joint->GetStiffness(), 0.001f);
    hookA.kind = ItemType::Hook;
}

TEST(Rope, DraggingMovesEndsWithinReachSnapsAndTies)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    PhysicsObject& hookA = sim.AddItem(ItemType::Hook, Vec2{1.0f, 2.0f});
    PhysicsObject& hookB = sim.AddItem(ItemType::Hook, Vec2{1.6f, 2.0f});
    const Vec2 pointA = AttachmentUtils::GetPosWS(hookA, 0);
    const Vec2 pointB = AttachmentUtils::GetPosWS(hookB, 0);
    PhysicsObject& rope = AddRope(sim, Vec2{2.5f, 1.5f}, Vec2{0.0f, -0.6f});
    WorldState& world = sim.World();
    ActionQueue& actions = *sim.actions;
    auto drag = [&](int part, Vec2 target, Vec2 delta) {
        GameItemUtils::UpdatePos(RopeOf(sim, rope), rope, Touch(part, target, delta), false, world.handles,
                                 world.objects, actions);
    };

    // The first end of an untied rope goes alone: the second end stays.
    GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, 1, world.handles, world.objects);
    drag(1, Vec2{2.0f, 1.0f}, Vec2{0.1f, 0.0f});
    ExpectNear(Vec2{2.0f, 1.0f}, rope.pos);
    ExpectNear(Vec2{0.5f, -0.1f}, RopeOf(sim, rope).endOffset);
    ExpectNear(Vec2{2.5f, 0.9f}, BodyPos(rope.bodies[2]));
    ExpectNear(Vec2{2.0f, 1.0f}, BodyPos(rope.bodies[1]));
    // A touch that did not move does nothing.
    drag(1, Vec2{2.2f, 1.0f}, Vec2{0.0f, 0.0f});
    ExpectNear(Vec2{2.0f, 1.0f}, rope.pos);
    // Even with the other end free, an end reaches no farther than 1.0065 m.
    drag(1, Vec2{0.5f, 0.9f}, Vec2{0.1f, 0.0f});
    ExpectNear(Vec2{2.5f - 1.0065f, 0.9f}, rope.pos);
    ExpectNear(Vec2{2.5f, 0.9f}, BodyPos(rope.bodies[2]));

    // The middle carries the whole rope, its length kept.
    GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);
    const Vec2 offset = RopeOf(sim, rope).endOffset;
    GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, 0, world.handles, world.objects);
    drag(0, pointA + offset * 0.5f + Vec2{-0.2f, -0.1f}, Vec2{0.1f, 0.0f});
    ExpectNear(pointA + Vec2{-0.2f, -0.1f}, rope.pos);
    ExpectNear(offset, RopeOf(sim, rope).endOffset, 0.0f);
    GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);

    // Dropped with its first end on the hook's point, it ties there.
    GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, 1, world.handles, world.objects);
    drag(1, pointA, Vec2{0.1f, 0.0f});
    GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);
    ASSERT_EQ(AttachmentState::Attached, rope.attachments[0].state);
    EXPECT_EQ(hookA.index, rope.attachments[0].partnerObject);

    // The second end cannot go farther than 1.0065 m from the tied end; the
    // chain grows to 15 links.
    GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, 2, world.handles, world.objects);
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[0].state);
    drag(2, Vec2{3.0f, 0.5f}, Vec2{0.1f, 0.0f});
    ExpectNear(pointA, rope.pos, 0.0f);
    EXPECT_NEAR(1.0065f, Length(RopeOf(sim, rope).endOffset), 1e-5f);
    EXPECT_EQ(16, rope.bodyCount);
    ExpectNear(rope.pos + RopeOf(sim, rope).endOffset, BodyPos(rope.bodies[2]));

    // Moved slowly near the other hook, the end snaps onto its point...
    drag(2, pointB + Vec2{-0.03f, -0.02f}, Vec2{0.001f, 0.0f});
    ASSERT_EQ(AttachmentState::Snapped, rope.attachments[1].state);
    EXPECT_EQ(hookB.index, rope.attachments[1].partnerObject);
    ExpectNear(pointB, BodyPos(rope.bodies[2]));
    EXPECT_EQ(10, rope.bodyCount);  // 0.6 m
    // ... and dropped, ties there; the rope now holds the hooks together.
    GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    ASSERT_NE(nullptr, RopeOf(sim, rope).joint);
    EXPECT_NEAR(1.04f * 0.6f, RopeOf(sim, rope).joint->GetMaxLength(), 1e-5f);

    // A hook dragged a little takes the tied end with it; dragged out of
    // reach it lets the rope go.
    TouchState touch = Touch(0, pointB + Vec2{0.1f, 0.03f}, Vec2{0.1f, 0.0f});
    GameItemUtils::ManipulationStarted(sim.Record(hookB), hookB, 0, world.handles, world.objects);
    GameItemUtils::UpdatePos(sim.Record(hookB), hookB, touch, false, world.handles, world.objects, actions);
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    ExpectNear(AttachmentUtils::GetPosWS(hookB, 0), rope.pos + RopeOf(sim, rope).endOffset);
    ExpectNear(AttachmentUtils::GetPosWS(hookB, 0), BodyPos(rope.bodies[2]));
    // Dropping the hook renews the rope's limit for its new length.
    GameItemUtils::ManipulationEnded(sim.Record(hookB), hookB, world);
    ASSERT_NE(nullptr, RopeOf(sim, rope).joint);
    EXPECT_NEAR(1.04f * 0.7f, RopeOf(sim, rope).joint->GetMaxLength(), 1e-5f);
    EXPECT_EQ(12, rope.bodyCount);  // 11 links for 0.7 m
    GameItemUtils::ManipulationStarted(sim.Record(hookB), hookB, 0, world.handles, world.objects);
    touch.targetPosition = Vec2{3.2f, 2.0f};
    GameItemUtils::UpdatePos(sim.Record(hookB), hookB, touch, false, world.handles, world.objects, actions);
    EXPECT_EQ(AttachmentState::Free, rope.attachments[1].state);
    EXPECT_EQ(nullptr, RopeOf(sim, rope).joint);
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[0].state);
}

// A quick drop (no snap on the way) a little off a point ties there, and
// the tied end lies on the point from then on, whichever side was dropped:
// a rope end near a hook, a balloon near a rope's free end. The free end
// stays where it was, the length limit is made for the rope as laid, and
// the world rebuilt from the set-up (as Play and Stop rebuild it) has the
// rope exactly where it was drawn.
TEST(Rope, AnEndThatTiesOnADropLiesOnItsPointAndARebuildLeavesItThere)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    WorldState& world = sim.World();
    ActionQueue& actions = *sim.actions;
    PhysicsObject& hook = sim.AddItem(ItemType::Hook, Vec2{1.0f, 2.0f});
    PhysicsObject& balloon = sim.AddItem(ItemType::Balloon, Vec2{2.4f, 1.6f});
    PhysicsObject& rope = AddRope(sim, Vec2{1.5f, 1.4f}, Vec2{0.0f, -0.6f});
    const Vec2 hookPoint = AttachmentUtils::GetPosWS(hook, 0);
    const Vec2 fast{0.1f, 0.0f};

    // The second end let go 2.5 cm beside the hook's point.
    const Vec2 firstEnd = rope.pos;
    GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, 2, world.handles, world.objects);
    GameItemUtils::UpdatePos(RopeOf(sim, rope), rope, Touch(2, hookPoint + Vec2{0.02f, -0.015f}, fast), false,
                             world.handles, world.objects, actions);
    ASSERT_EQ(AttachmentState::Free, rope.attachments[1].state);
    GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);
    ASSERT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    ExpectNear(hookPoint, rope.pos + RopeOf(sim, rope).endOffset, 1e-6f);
    ExpectNear(hookPoint, BodyPos(rope.bodies[2]), 1e-6f);
    ExpectNear(firstEnd, rope.pos, 1e-6f);
    ExpectNear(firstEnd, BodyPos(rope.bodies[1]), 1e-6f);

    // The balloon let go with its point 2 cm beside the rope's free end (a
    // dragged item snaps on its way; one moved without a drag, as a turn or
    // a push clear leaves it, does not): the end comes to the balloon, the
    // balloon stays where it was let go.
    const Vec2 balloonAt = firstEnd + Vec2{0.02f, 0.005f} - (AttachmentUtils::GetPosWS(balloon, 0) - balloon.pos);
    GameItemUtils::ManipulationStarted(sim.Record(balloon), balloon, 0, world.handles, world.objects);
    GameItemUtils::SetPos(sim.Record(balloon), balloon, balloonAt);
    ASSERT_EQ(AttachmentState::Free, balloon.attachments[0].state);
    GameItemUtils::ManipulationEnded(sim.Record(balloon), balloon, world);
    ASSERT_EQ(AttachmentState::Attached, rope.attachments[0].state);
    EXPECT_EQ(balloon.index, rope.attachments[0].partnerObject);
    ExpectNear(balloonAt, balloon.pos, 1e-6f);
    const Vec2 balloonPoint = AttachmentUtils::GetPosWS(balloon, 0);
    ExpectNear(balloonPoint, rope.pos, 1e-6f);
    ExpectNear(balloonPoint, BodyPos(rope.bodies[1]), 1e-6f);
    ExpectNear(hookPoint, BodyPos(rope.bodies[2]), 1e-6f);
    ASSERT_NE(nullptr, RopeOf(sim, rope).joint);
    EXPECT_NEAR(1.04f * Length(hookPoint - balloonPoint), RopeOf(sim, rope).joint->GetMaxLength(), 1e-5f);

    // Rebuilt from the set-up, twice, the rope has not moved by a bit.
    const Vec2 laidFirst = rope.pos;
    const Vec2 laidOffset = RopeOf(sim, rope).endOffset;
    for (int k = 0; k < 2; ++k)
    {
        std::unique_ptr<LevelLayout> setUp(new LevelLayout());
        LevelLayoutUtils::Get(*setUp, *sim.state);
        ASSERT_TRUE(sim.Build(*setUp, PhysicsMode::Setup));
        const PhysicsObject* rebuilt = nullptr;
        for (int i = 0; i < world.objects.count; ++i)
            if (world.objects.objects[i].kind == ItemType::Rope)
                rebuilt = &world.objects.objects[i];
        ASSERT_NE(nullptr, rebuilt);
        EXPECT_EQ(laidFirst.x, rebuilt->pos.x);
        EXPECT_EQ(laidFirst.y, rebuilt->pos.y);
        EXPECT_EQ(laidOffset.x, RopeOf(sim, *rebuilt).endOffset.x);
        EXPECT_EQ(laidOffset.y, RopeOf(sim, *rebuilt).endOffset.y);
    }
}

TEST(Rope, ALevelWithARopeBuildsPlaysAndReadsBack)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    storetest::ResetAppData();
    const std::unique_ptr<LevelLayout> level = RopeLayout();
    std::string reason;
    ASSERT_TRUE(LevelLayoutUtils::Validate(*level, &reason)) << reason;
    ASSERT_TRUE(LevelLayoutUtils::CanApply(*level, &reason)) << reason;

    ASSERT_TRUE(sim.Build(*level, PhysicsMode::Setup, &reason)) << reason;
    PhysicsObject& rope = sim.World().objects.objects[3];
    ASSERT_EQ(ItemType::Rope, rope.kind);
    EXPECT_EQ(9, rope.bodyCount);
    ASSERT_NE(nullptr, RopeOf(sim, rope).joint);
    ExpectNear(AttachmentUtils::GetPosWS(sim.World().objects.objects[2], 0), BodyPos(rope.bodies[2]));

    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(ExpectCapturedAndReadBack(*level, *sim.state, *read));

    // The run: the chain sags between the hooks and its ends stay on their
    // points.
    ASSERT_TRUE(sim.Build(*read, PhysicsMode::Simulation, &reason)) << reason;
    PhysicsObject& played = sim.World().objects.objects[3];
    ASSERT_NE(nullptr, RopeOf(sim, played).joint);
    sim.RunFrames(180, 1.0f / 60.0f);
    ExpectNear(AttachmentUtils::GetPosWS(sim.World().objects.objects[1], 0), BodyPos(played.bodies[1]), 0.005f);
    ExpectNear(AttachmentUtils::GetPosWS(sim.World().objects.objects[2], 0), BodyPos(played.bodies[2]), 0.005f);
    float lowestLink = 2.0f;
    for (int b = 1; b < played.bodyCount; ++b)
        lowestLink = std::fmin(lowestLink, played.bodies[b]->GetPosition().y);
    EXPECT_GT(lowestLink, 1.97f - 0.3f);
    EXPECT_LT(lowestLink, 1.97f - 0.005f);
}

// Whatever the player does within the game's own limits (ends dragged out to
// the reach limit, ties, snaps, tied items dragged until the rope lets go),
// the level captured after each edit writes out and reads back with the same
// items.
TEST(Rope, EditsWithinTheGamesLimitsWriteLevelsThatReadBack)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    storetest::ResetAppData();
    std::string reason;
    ASSERT_TRUE(sim.Build(*RopeLayout(), PhysicsMode::Setup, &reason)) << reason;
    WorldState& world = sim.World();
    ActionQueue& actions = *sim.actions;
    PhysicsObject& hookB = world.objects.objects[2];
    PhysicsObject& rope = world.objects.objects[3];
    const Vec2 pointB = AttachmentUtils::GetPosWS(hookB, 0);

    auto expectReadsBack = [&](const char* step) {
        SCOPED_TRACE(step);
        ExpectCapturedWorldReadsBack(*sim.state);
    };
    auto dragRopeEnd = [&](int part, Vec2 target) {
        GameItemUtils::ManipulationStarted(RopeOf(sim, rope), rope, part, world.handles, world.objects);
        GameItemUtils::UpdatePos(RopeOf(sim, rope), rope, Touch(part, target, Vec2{0.001f, 0.0f}), false,
                                 world.handles, world.objects, actions);
        GameItemUtils::ManipulationEnded(RopeOf(sim, rope), rope, world);
    };
    auto dragHook = [&](Vec2 target) {
        GameItemUtils::ManipulationStarted(sim.Record(hookB), hookB, 0, world.handles, world.objects);
        GameItemUtils::UpdatePos(sim.Record(hookB), hookB, Touch(0, target, Vec2{0.1f, 0.0f}), false,
                                 world.handles, world.objects, actions);
        GameItemUtils::ManipulationEnded(sim.Record(hookB), hookB, world);
    };

    expectReadsBack("as built");
    dragRopeEnd(2, Vec2{3.3f, 0.1f});  // pulled out to the reach limit
    EXPECT_NEAR(RopeUtils::MaxReach, Length(RopeOf(sim, rope).endOffset), 1e-4f);
    expectReadsBack("second end pulled out to the reach limit");
    dragRopeEnd(2, pointB + Vec2{-0.02f, -0.02f});  // snapped and tied to the second hook again
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    expectReadsBack("second end tied again");
    dragHook(pointB + Vec2{0.3f, 0.0f});  // within reach: the rope follows
    EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
    expectReadsBack("tied hook dragged within reach");
    dragHook(Vec2{3.3f, 0.2f});  // out of reach: the rope lets go
    EXPECT_EQ(AttachmentState::Free, rope.attachments[1].state);
    expectReadsBack("tied hook dragged out of reach");
    dragRopeEnd(1, Vec2{0.1f, 2.5f});  // the tied first end pulled away from its hook
    expectReadsBack("first end pulled away");
}

// A level whose 0.5 m rope is tied to a hook and to a bucket hanging some
// distance below it. Within a rope's reach the rope runs from point to point
// and holds the bucket; tied to points farther apart than any rope reaches
// (as no player's hands can tie it), its second end lets go when the world is
// built, in set-up and in the run, and the rope hangs from the hook at its
// own length while the bucket falls free.
TEST(Rope, ARopeTiedToPointsBeyondItsReachLetsItsSecondEndGo)
{
    struct Row
    {
        float apart;
        bool tied;
    };
    for (const Row row : {Row{0.9f, true}, Row{RopeUtils::TiedReach - 0.01f, true}, Row{RopeUtils::TiedReach + 0.01f, false},
                          Row{1.5f, false}})
    {
        SCOPED_TRACE(row.apart);
        test::LevelHarness sim(PhysicsMode::Setup);
        storetest::ResetAppData();
        std::unique_ptr<LevelLayout> level = RopeLayout();
        const float bucketY = 1.97f - row.apart - 0.26f; // its point lies 0.26 m above it
        level->itemInfos[2] = Entry(ItemType::Bucket, 42, gw::Vec2{1.0f, bucketY}, 0, 1);
        level->itemInfos[2].angle = 0.0f;
        level->itemInfos[2].attachments[0] = LevelLayout::Attachment{2, 3, 1};
        std::string reason;
        for (const PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        {
            ASSERT_TRUE(sim.Build(*level, mode, &reason)) << reason;
            PhysicsObject& rope = sim.World().objects.objects[3];
            PhysicsObject& bucket = sim.World().objects.objects[2];
            const Vec2 hookPoint = AttachmentUtils::GetPosWS(sim.World().objects.objects[1], 0);
            EXPECT_EQ(AttachmentState::Attached, rope.attachments[0].state);
            ExpectNear(hookPoint, BodyPos(rope.bodies[1]));
            if (row.tied)
            {
                EXPECT_EQ(AttachmentState::Attached, rope.attachments[1].state);
                EXPECT_EQ(AttachmentState::Attached, bucket.attachments[0].state);
                EXPECT_NEAR(row.apart, Length(RopeOf(sim, rope).endOffset), 1e-4f);
                EXPECT_NE(nullptr, RopeOf(sim, rope).joint);
            }
            else
            {
                EXPECT_EQ(AttachmentState::Free, rope.attachments[1].state);
                EXPECT_EQ(AttachmentState::Free, bucket.attachments[0].state);
                ExpectNear(Vec2{0.5f, 0.0f}, RopeOf(sim, rope).endOffset);
                EXPECT_EQ(nullptr, RopeOf(sim, rope).joint);
            }
        }
        // The run: the bucket stays near the hook only while the rope holds it.
        sim.RunFrames(60, 1.0f / 60.0f);
        const Vec2 hookPoint = AttachmentUtils::GetPosWS(sim.World().objects.objects[1], 0);
        const Vec2 bucketPoint = AttachmentUtils::GetPosWS(sim.World().objects.objects[2], 0);
        if (row.tied)
            EXPECT_LT(Length(bucketPoint - hookPoint), row.apart + 0.01f);
        else
            EXPECT_LT(bucketPoint.y, 0.4f); // on the floor
    }
}
