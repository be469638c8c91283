#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <GameScreen/AudioId.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gw;
using gwtest::PhysicsWorldFixture;

namespace
{

using gwtest::kPi;

float Distance(Vec2 a, Vec2 b)
{
    return Length(a - b);
}

// A point at local offset (x, y) on the object's first body, with the type it is, the types it
// accepts and its autoAttach flag.
AttachmentPoint HandSetPoint(float x, float y, int32_t type, uint8_t accept, bool autoAttach)
{
    AttachmentPoint point;
    point.x = x;
    point.y = y;
    point.typeMask = type;
    point.acceptMask = accept;
    point.autoAttach = autoAttach;
    point.bodyIndex = 0;
    return point;
}

} // namespace

// Balloons and ropes get their bodies with their own code; until then a small
// box carries a balloon's tie point and a pinball a rope end.
class AttachmentTest : public PhysicsWorldFixture
{
protected:
    PhysicsObject& AddTieItem(Vec2 pos)
    {
        PhysicsObject& object = Add(ItemType::SmallBox, pos);
        object.attachmentCount = 1;
        // The tie point sits 0.1 below the box centre and accepts rope ends only.
        object.attachments[0] = HandSetPoint(0.0f, -0.1f, AttachmentType::Tie, AttachmentType::RopeEnd, true);
        return object;
    }

    PhysicsObject& AddRopeEnd(Vec2 pos)
    {
        PhysicsObject& object = Add(ItemType::Pinball, pos);
        object.attachmentCount = 1;
        // The rope end sits at the ball centre and accepts hooks and ties.
        object.attachments[0] = HandSetPoint(0.0f, 0.0f, AttachmentType::RopeEnd,
                                             AttachmentType::Hook | AttachmentType::Tie, true);
        return object;
    }

    // A pipe end stand-in carrying the points of a pipe kind.
    PhysicsObject& AddPipe(ItemType::Enum pipeKind, Vec2 pos, float angle, float mirror = 1.0f)
    {
        // The body is a SmallBox while the attachment points are those of the pipe kind; mirror is
        // passed on to AddStandIn.
        return AddStandIn(pipeKind, ItemType::SmallBox, pos, angle, PhysicsMode::Setup, mirror);
    }

    // Checks a tied pair from both sides: each point names the other object and point, and both
    // hold the same revolute joint with its motor on at torque 0.01 and speed 0, no angle limit,
    // no collision between the two bodies and a reference angle of 0.
    static void ExpectTiedWithJoint(const PhysicsObject& a, int i, const PhysicsObject& b, int j)
    {
        const AttachmentPoint& p = a.attachments[i];
        const AttachmentPoint& q = b.attachments[j];
        EXPECT_EQ(p.state, AttachmentState::Attached);
        EXPECT_EQ(q.state, AttachmentState::Attached);
        EXPECT_EQ(p.partnerObject, b.index);
        EXPECT_EQ(p.partnerPoint, j);
        EXPECT_EQ(q.partnerObject, a.index);
        EXPECT_EQ(q.partnerPoint, i);
        ASSERT_NE(p.joint, nullptr);
        EXPECT_EQ(p.joint, q.joint);
        ASSERT_EQ(p.joint->GetType(), e_revoluteJoint);
        auto* joint = static_cast<b2RevoluteJoint*>(p.joint);
        EXPECT_TRUE(joint->IsMotorEnabled());
        EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 0.01f);
        EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 0.0f);
        EXPECT_FALSE(joint->IsLimitEnabled());
        EXPECT_FALSE(joint->GetCollideConnected());
        EXPECT_FLOAT_EQ(joint->GetReferenceAngle(), 0.0f);
    }

    // A free point has no partner on either index (-1) and no joint.
    static void ExpectFree(const AttachmentPoint& point)
    {
        EXPECT_EQ(point.state, AttachmentState::Free);
        EXPECT_EQ(point.partnerObject, -1);
        EXPECT_EQ(point.partnerPoint, -1);
        EXPECT_EQ(point.joint, nullptr);
    }
};

TEST_F(AttachmentTest, GetPosWSFollowsBodyAndMirror)
{
    PhysicsObject& item = AddTieItem(Vec2{1.0f, 1.0f});
    // With the item unrotated at (1, 1) and the offset (0.05, -0.1), the point lies at (1.05,
    // 0.9).
    item.attachments[0].x = 0.05f;
    EXPECT_NEAR(AttachmentUtils::GetPosWS(item, 0).x, 1.05f, 1e-6f);
    EXPECT_NEAR(AttachmentUtils::GetPosWS(item, 0).y, 0.9f, 1e-6f);
    // Mirroring flips the local x to -0.05 first; (-0.05, -0.1) turned 90 degrees
    // counter-clockwise is (0.1, -0.05), and adding (2, 1) gives (2.1, 0.95).
    item.scale.x = -1.0f;
    Place(item, Vec2{2.0f, 1.0f}, kPi / 2.0f);
    // (-0.05, -0.1) turned by 90 degrees.
    EXPECT_NEAR(AttachmentUtils::GetPosWS(item, 0).x, 2.1f, 1e-6f);
    EXPECT_NEAR(AttachmentUtils::GetPosWS(item, 0).y, 0.95f, 1e-6f);
}

TEST_F(AttachmentTest, DropTiesWithinThreeCentimetresOnly)
{
    struct Case
    {
        float gap;
        bool ties;
    };
    // A gap of 2.99 cm ties and one of 4 cm does not; each case adds its hook one metre further
    // right per existing object, so the previous case's items are out of reach.
    for (const Case& c : {Case{0.0299f, true}, Case{0.04f, false}})
    {
        SCOPED_TRACE(c.gap);
        PhysicsObject& hook = Add(ItemType::Hook, Vec2{1.0f + objects->count, 1.5f});
        const Vec2 hookPoint = AttachmentUtils::GetPosWS(hook, 0);
        PhysicsObject& rope = AddRopeEnd(hookPoint + Vec2{c.gap, 0.0f});
        Step();
        AttachmentUtils::AttachToNearbyItems(rope, *objects, *handles);
        if (c.ties)
        {
            ExpectTiedWithJoint(rope, 0, hook, 0);
        }
        else
        {
            ExpectFree(rope.attachments[0]);
            ExpectFree(hook.attachments[0]);
        }
    }
    // Only the first case created a joint.
    EXPECT_EQ(world.GetJointCount(), 1);
}

TEST_F(AttachmentTest, SnapThenDropLeavesOneJoint)
{
    PhysicsObject& rope = AddRopeEnd(Vec2{1.5f, 1.0f});
    PhysicsObject& balloon = AddTieItem(Vec2{0.5f, 1.5f});
    Step();

    // Dragged to where its tie point is 5 cm from the rope end.
    const Vec2 desired = Vec2{1.5f, 1.0f} - Vec2{0.0f, -0.1f} + Vec2{0.03f, -0.04f};
    SnapResult result;
    // The search radius is 1.1 times the item size.
    AttachmentUtils::CalculateSnap(result, balloon, desired, desired, 1.1f * balloon.size);
    ASSERT_TRUE(result.snapped);
    EXPECT_EQ(result.other, &rope);
    EXPECT_EQ(result.pointIndex, 0);
    EXPECT_EQ(result.otherPoint, 0);
    // An angle of 0 means the snap only moves the balloon and does not turn it.
    EXPECT_FLOAT_EQ(result.angle, 0.0f);

    // Snap links the points with no joint; placing the balloon at the returned position makes the
    // two points meet within 0.01 mm.
    AttachmentUtils::Snap(balloon, 0, rope, 0);
    Place(balloon, result.position, balloon.angle);
    EXPECT_LT(Distance(AttachmentUtils::GetPosWS(balloon, 0), AttachmentUtils::GetPosWS(rope, 0)), 1e-5f);
    EXPECT_EQ(balloon.attachments[0].state, AttachmentState::Snapped);
    EXPECT_EQ(rope.attachments[0].partnerObject, balloon.index);
    EXPECT_EQ(world.GetJointCount(), 0);

    // Dropping the snapped balloon turns the pair into an attachment, with the balloon's body as
    // joint body A and the rope's as body B.
    AttachmentUtils::AttachToNearbyItems(balloon, *objects, *handles);
    ExpectTiedWithJoint(balloon, 0, rope, 0);
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_EQ(balloon.attachments[0].joint->GetBodyA(), balloon.bodies[0]);
    EXPECT_EQ(balloon.attachments[0].joint->GetBodyB(), rope.bodies[0]);

    // Dropping again changes nothing.
    AttachmentUtils::AttachToNearbyItems(balloon, *objects, *handles);
    EXPECT_EQ(world.GetJointCount(), 1);
}

TEST_F(AttachmentTest, PipesSnapWithin45Degrees)
{
    PhysicsObject& fixed = AddPipe(ItemType::Pipe, Vec2{2.0f, 1.0f}, 0.0f);
    // Point 1 of the fixed straight pipe is its end facing -x.
    const Vec2 end = AttachmentUtils::GetPosWS(fixed, 1);  // faces -x

    struct Case
    {
        float degrees;
        bool snaps;
    };
    for (const Case& c : {Case{44.0f, true}, Case{-44.0f, true}, Case{50.0f, false}, Case{-50.0f, false}})
    {
        SCOPED_TRACE(c.degrees);
        const float angle = c.degrees * kPi / 180.0f;
        const AttachmentPoint& p = PhysicsObjectTemplates[ItemType::Pipe].attachments[0];  // faces +x
        // Places the dragged pipe so its point 0, turned by the angle, lands on the fixed end plus
        // a (1, 2) cm error.
        const Vec2 desired = end - Rotate(angle, Vec2{p.x, p.y}) + Vec2{0.01f, 0.02f};
        PhysicsObject& dragged = AddPipe(ItemType::Pipe, desired, angle);
        Step();
        SnapResult result;
        AttachmentUtils::CalculateSnap(result, dragged, desired, desired, 1.1f * dragged.size);
        // Plus or minus 44 degrees snaps and 50 does not, so the limit lies between them.
        EXPECT_EQ(result.snapped, c.snaps);
        if (c.snaps)
        {
            // The snap turns the pipe back by -angle so both ends line up, and moves it so point 0
            // meets the fixed end within 0.1 mm.
            EXPECT_NEAR(result.angle, -angle, 1e-4f);
            EXPECT_EQ(result.other, &fixed);
            EXPECT_EQ(result.otherPoint, 1);
            Place(dragged, result.position, dragged.angle + result.angle);
            EXPECT_LT(Distance(AttachmentUtils::GetPosWS(dragged, 0), end), 1e-4f);
        }
        else
        {
            // Without a snap the returned position is the desired one unchanged.
            EXPECT_EQ(result.position, desired);
        }
        // Removing the dragged pipe's body and points leaves the fixed pipe as the only candidate
        // for the next case.
        PhysicsObjectUtils::DestroyPhysics(dragged);
        dragged.attachmentCount = 0;
    }
}

// u . v of two unit vectors can round above 1 for exactly aligned pipes.
TEST_F(AttachmentTest, ExactlyAlignedPipesAlwaysSnap)
{
    PhysicsObject& fixed = AddPipe(ItemType::Pipe, Vec2{2.0f, 1.0f}, 0.0f);
    PhysicsObject& dragged = AddPipe(ItemType::Pipe, Vec2{1.0f, 1.0f}, 0.0f);
    int snapped = 0;
    const int trials = 360;
    for (int k = 0; k < trials; ++k)
    {
        // 360 angles one degree apart from -pi; at each, the dragged pipe is placed exactly end to
        // end at the same angle, so every trial must snap to the fixed pipe with a turn under
        // 1e-3.
        const float angle = -kPi + 2.0f * kPi * k / trials;
        Place(fixed, Vec2{2.0f, 1.0f}, angle);
        const Vec2 end = AttachmentUtils::GetPosWS(fixed, 1);
        const AttachmentPoint& p = dragged.attachments[0];
        const Vec2 desired = end - Rotate(angle, Vec2{p.x, p.y});
        Place(dragged, desired, angle);
        Step();
        SnapResult result;
        AttachmentUtils::CalculateSnap(result, dragged, desired, desired, 1.1f * dragged.size);
        if (result.snapped && result.other == &fixed && std::fabs(result.angle) < 1e-3f)
            ++snapped;
    }
    EXPECT_EQ(snapped, trials);
}

// A mirrored Pipe90 has its points' x offsets and directions mirrored; its
// snap must bring the snapping end onto the partner's end, facing it.
TEST_F(AttachmentTest, MirroredPipe90EndsMeetAfterSnap)
{
    struct Case
    {
        const char* name;
        float fixedAngle;  // the straight pipe's angle; its point 1 is the partner
        int point;         // the Pipe90's point that should snap
    };
    const Case cases[] = {
        {"point 0 facing up, under a vertical pipe", kPi / 2.0f, 0},
        {"point 1 facing +x when mirrored, left of a horizontal pipe", 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsObject& fixed = AddPipe(ItemType::Pipe, Vec2{2.0f, 1.5f}, c.fixedAngle);
        const Vec2 end = AttachmentUtils::GetPosWS(fixed, 1);
        PhysicsObject& elbow = AddPipe(ItemType::Pipe90, Vec2{0.5f, 0.5f}, 0.0f, -1.0f);
        // Where the mirrored elbow's point lies with the elbow at the origin.
        const Vec2 offset = AttachmentUtils::GetPosWS(elbow, c.point) - elbow.pos;
        const Vec2 desired = end - offset + Vec2{0.02f, -0.01f};
        // The elbow is tilted by 0.05 rad, which the snap must undo exactly.
        Place(elbow, desired, 0.05f);
        Step();

        SnapResult result;
        AttachmentUtils::CalculateSnap(result, elbow, desired, desired, 1.1f * elbow.size);
        ASSERT_TRUE(result.snapped);
        EXPECT_EQ(result.pointIndex, c.point);
        EXPECT_EQ(result.other, &fixed);
        EXPECT_NEAR(result.angle, -0.05f, 1e-4f);
        Place(elbow, result.position, elbow.angle + result.angle);
        EXPECT_LT(Distance(AttachmentUtils::GetPosWS(elbow, c.point), end), 1e-4f);

        PhysicsObjectUtils::DestroyPhysics(elbow);
        elbow.attachmentCount = 0;
        PhysicsObjectUtils::DestroyPhysics(fixed);
        fixed.attachmentCount = 0;
    }
}

// The partner's point faces where its mirrored item makes it face: an
// unmirrored pipe dragged next to the free end of a mirrored pipe or elbow
// turns by the small difference and meets that end.
TEST_F(AttachmentTest, PipeSnapsToTheEndOfAMirroredPartner)
{
    struct Case
    {
        const char* name;
        ItemType::Enum partnerKind;
        int partnerPoint;  // faces +x once its item is mirrored
    };
    const Case cases[] = {
        {"mirrored straight pipe, point 1", ItemType::Pipe, 1},
        {"mirrored elbow, point 1", ItemType::Pipe90, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsObject& fixed = AddPipe(c.partnerKind, Vec2{1.0f, 1.5f}, 0.0f, -1.0f);
        const Vec2 end = AttachmentUtils::GetPosWS(fixed, c.partnerPoint);
        // Mirroring puts the partner's point on the +x side of its centre.
        ASSERT_GT(end.x, fixed.pos.x);

        // The dragged pipe's point 1 (its left end, facing -x), tilted a
        // little and placed near the partner's end.
        const float tilt = 0.1f;
        // The template's point 1, turned by the tilt, gives where the dragged pipe's centre must
        // go for that point to land near the partner's end.
        const AttachmentPoint& p = PhysicsObjectTemplates[ItemType::Pipe].attachments[1];
        const Vec2 desired = end - Rotate(tilt, Vec2{p.x, p.y}) + Vec2{0.01f, -0.02f};
        PhysicsObject& dragged = AddPipe(ItemType::Pipe, desired, tilt);
        Step();

        SnapResult result;
        AttachmentUtils::CalculateSnap(result, dragged, desired, desired, 1.1f * dragged.size);
        ASSERT_TRUE(result.snapped);
        EXPECT_EQ(result.pointIndex, 1);
        EXPECT_EQ(result.other, &fixed);
        EXPECT_EQ(result.otherPoint, c.partnerPoint);
        // The snap turns the dragged pipe by exactly -tilt, so its end lines up with the mirrored
        // end.
        EXPECT_NEAR(result.angle, -tilt, 1e-4f);
        Place(dragged, result.position, dragged.angle + result.angle);
        EXPECT_LT(Distance(AttachmentUtils::GetPosWS(dragged, 1), end), 1e-4f);

        PhysicsObjectUtils::DestroyPhysics(dragged);
        dragged.attachmentCount = 0;
        PhysicsObjectUtils::DestroyPhysics(fixed);
        fixed.attachmentCount = 0;
    }
}

TEST_F(AttachmentTest, PointSnappedToTheSearcherIsACandidateOthersAreNot)
{
    PhysicsObject& rope = AddRopeEnd(Vec2{1.5f, 1.0f});
    PhysicsObject& balloon = AddTieItem(Vec2{0.5f, 1.5f});
    PhysicsObject& otherBalloon = AddTieItem(Vec2{0.5f, 2.5f});
    Step();
    const Vec2 desired = Vec2{1.5f, 1.1f};

    // After Snap the rope end names the balloon as partner, and a search from the balloon still
    // finds it.
    AttachmentUtils::Snap(balloon, 0, rope, 0);
    SnapResult toSearcher;
    AttachmentUtils::CalculateSnap(toSearcher, balloon, desired, desired, 0.2f);
    EXPECT_TRUE(toSearcher.snapped);
    EXPECT_EQ(toSearcher.other, &rope);

    // Unsnap clears both sides, not only the balloon's point.
    AttachmentUtils::Unsnap(balloon, 0, *objects);
    ExpectFree(rope.attachments[0]);
    // Snapped to another balloon, the rope end is no candidate for the first one, so its search
    // fails and leaves the position as it was.
    AttachmentUtils::Snap(otherBalloon, 0, rope, 0);
    SnapResult toOther;
    AttachmentUtils::CalculateSnap(toOther, balloon, desired, desired, 0.2f);
    EXPECT_FALSE(toOther.snapped);
    EXPECT_EQ(toOther.position, desired);
}

// Box2D reports overlapping fixtures in its own order; the search looks at
// the first 32 objects only.
TEST_F(AttachmentTest, CandidateSearchStopsAtThe32ndObject)
{
    const Vec2 centre{1.7f, 1.5f};
    std::vector<PhysicsObject*> near;
    for (int k = 0; k < 40; ++k)
    {
        // Small balls around the centre, their points well outside the tie
        // radius.
        const float a = 2.0f * kPi * k / 40.0f;
        // Forty rope ends on a 5 cm circle round the centre, each point moved 0.5 m out so that
        // none is in reach.
        PhysicsObject& end = AddRopeEnd(centre + 0.05f * Vec2{std::cos(a), std::sin(a)});
        end.attachments[0].x = 0.5f;
        near.push_back(&end);
    }
    // The balloon's tie point, 0.1 below its centre, lies exactly at the circle's centre.
    PhysicsObject& balloon = AddTieItem(centre + Vec2{0.0f, 0.1f});
    Step();

    // The order in which Box2D reports the objects around the point.
    struct Recorder : b2QueryCallback
    {
        std::vector<PhysicsObject*> order;
        bool ReportFixture(b2Fixture* f) override
        {
            PhysicsObject* object = GetPhysicsObject(f->GetBody());
            if (object->kind == ItemType::Pinball &&
                std::find(order.begin(), order.end(), object) == order.end())
                order.push_back(object);
            return true;
        }
    } recorder;
    b2AABB box;
    box.lowerBound.Set(centre.x - 0.07f, centre.y - 0.07f);
    box.upperBound.Set(centre.x + 0.07f, centre.y + 0.07f);
    world.QueryAABB(&recorder, box);
    ASSERT_EQ(recorder.order.size(), 40u);

    // The 33rd reported object lies right at the point but is never looked at.
    PhysicsObject* beyond = recorder.order[32];
    // Moves the 33rd reported object's point exactly onto the balloon's tie point.
    beyond->attachments[0].x = centre.x - beyond->pos.x;
    beyond->attachments[0].y = centre.y - beyond->pos.y;
    AttachmentUtils::AttachToNearbyItems(balloon, *objects, *handles);
    // Even an exact hit stays free, since the search never reaches that object.
    ExpectFree(balloon.attachments[0]);

    // The 32nd is.
    beyond->attachments[0].x = 0.5f;
    beyond->attachments[0].y = 0.0f;
    PhysicsObject* last = recorder.order[31];
    last->attachments[0].x = centre.x - last->pos.x;
    last->attachments[0].y = centre.y - last->pos.y;
    AttachmentUtils::AttachToNearbyItems(balloon, *objects, *handles);
    ExpectTiedWithJoint(balloon, 0, *last, 0);
}

// Box2D destroys a pair's joint with either side's bodies; the partner must
// not keep the freed pointer.
TEST_F(AttachmentTest, JointDiesWithOneSideThenPartnerDetaches)
{
    PhysicsObject& hook = Add(ItemType::Hook, Vec2{1.0f, 1.5f});
    PhysicsObject& rope = AddRopeEnd(AttachmentUtils::GetPosWS(hook, 0));
    Step();
    AttachmentUtils::AttachToNearbyItems(rope, *objects, *handles);
    ASSERT_NE(hook.attachments[0].joint, nullptr);

    // Destroying the rope's bodies takes the joint with them, while the hook's body stays.
    PhysicsObjectUtils::DestroyPhysics(rope);
    EXPECT_EQ(world.GetJointCount(), 0);
    EXPECT_EQ(world.GetBodyCount(), 1);
    // Both points keep state and partner, neither keeps the joint.
    EXPECT_EQ(rope.attachments[0].state, AttachmentState::Attached);
    EXPECT_EQ(rope.attachments[0].partnerObject, hook.index);
    EXPECT_EQ(rope.attachments[0].joint, nullptr);
    EXPECT_EQ(hook.attachments[0].state, AttachmentState::Attached);
    EXPECT_EQ(hook.attachments[0].partnerObject, rope.index);
    EXPECT_EQ(hook.attachments[0].joint, nullptr);

    // Detach from the hook's side clears both points and leaves the hook's body in place.
    AttachmentUtils::Detach(hook, 0, *objects, *handles);
    ExpectFree(hook.attachments[0]);
    ExpectFree(rope.attachments[0]);
    EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(AttachmentTest, DetachAndRemoveAllAttachments)
{
    PhysicsObject& hook = Add(ItemType::Hook, Vec2{1.0f, 1.5f});
    PhysicsObject& rope = AddRopeEnd(AttachmentUtils::GetPosWS(hook, 0));
    PhysicsObject& balloon = AddTieItem(Vec2{2.0f, 1.5f});
    PhysicsObject& otherRope = AddRopeEnd(AttachmentUtils::GetPosWS(balloon, 0));
    Step();

    // Attach ties two given points directly, without a search.
    AttachmentUtils::Attach(rope, 0, hook, 0, *objects, *handles);
    ExpectTiedWithJoint(rope, 0, hook, 0);
    AttachmentUtils::Detach(hook, 0, *objects, *handles);
    ExpectFree(hook.attachments[0]);
    ExpectFree(rope.attachments[0]);
    EXPECT_EQ(world.GetJointCount(), 0);

    // Attaching an attached point again replaces its joint.
    AttachmentUtils::Attach(rope, 0, hook, 0, *objects, *handles);
    // Attaching the rope end to the balloon destroys its joint with the hook and frees the hook's
    // point, so one joint remains.
    AttachmentUtils::Attach(rope, 0, balloon, 0, *objects, *handles);
    EXPECT_EQ(world.GetJointCount(), 1);
    ExpectFree(hook.attachments[0]);
    ExpectTiedWithJoint(rope, 0, balloon, 0);

    // Removing all of the balloon's attachments frees both sides and destroys their joint.
    AttachmentUtils::RemoveAllAttachments(balloon, *objects, *handles);
    ExpectFree(balloon.attachments[0]);
    ExpectFree(rope.attachments[0]);
    EXPECT_EQ(world.GetJointCount(), 0);

    AttachmentUtils::Snap(otherRope, 0, balloon, 0);
    // A snapped pair with no joint is freed on both sides.
    AttachmentUtils::UnsnapAllNotAttached(balloon, *objects);
    ExpectFree(balloon.attachments[0]);
    ExpectFree(otherRope.attachments[0]);
    // Unsnapping a free point does nothing.
    AttachmentUtils::Unsnap(balloon, 0, *objects);
    ExpectFree(balloon.attachments[0]);
}

// PlayAttachmentSounds compares each point's state before and after and queues one PlaySound
// action for a change that has a sound, at the item's position with 0.2 as its float parameter.
TEST(AttachmentSounds, QueuesTieAndSnapChanges)
{
    struct Case
    {
        int32_t type;
        int32_t oldState;
        int32_t newState;
        int sound;  // 0: none
    };
    // Pipe ends becoming snapped give PipeSnap and becoming free give PipeUnsnap; a rope end or
    // hook becoming attached or snapped gives RopeTie1; a tie becoming free gives RopeUntie1;
    // snapped to attached, no change and type 0x10 stay silent.
    const Case cases[] = {
        {AttachmentType::PipeEnd, AttachmentState::Free, AttachmentState::Snapped, AudioId::PipeSnap},
        {AttachmentType::PipeEnd, AttachmentState::Attached, AttachmentState::Free, AudioId::PipeUnsnap},
        {AttachmentType::RopeEnd, AttachmentState::Free, AttachmentState::Attached, AudioId::RopeTie1},
        {AttachmentType::Hook, AttachmentState::Free, AttachmentState::Snapped, AudioId::RopeTie1},
        {AttachmentType::Tie, AttachmentState::Snapped, AttachmentState::Free, AudioId::RopeUntie1},
        {AttachmentType::Tie, AttachmentState::Snapped, AttachmentState::Attached, 0},
        {AttachmentType::PipeEnd, AttachmentState::Free, AttachmentState::Free, 0},
        {0x10, AttachmentState::Free, AttachmentState::Attached, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.oldState << " -> " << c.newState);
        PhysicsObject before;
        before.pos = Vec2{1.25f, 0.5f};
        before.attachmentCount = 2;
        before.attachments[0].typeMask = c.type;
        before.attachments[0].state = c.oldState;
        // Point 1 has the same state before and after, so it must add nothing to the queue.
        before.attachments[1].typeMask = AttachmentType::RopeEnd;  // unchanged: silent
        before.attachments[1].state = AttachmentState::Attached;
        PhysicsObject after = before;
        after.attachments[0].state = c.newState;

        ActionQueue actions;
        AttachmentUtils::PlayAttachmentSounds(after, before, actions);
        if (c.sound == 0)
        {
            EXPECT_EQ(actions.count, 0);
            continue;
        }
        ASSERT_EQ(actions.count, 1);
        const Action& action = actions.actions[0];
        EXPECT_EQ(action.type, ActionType::PlaySound);
        EXPECT_EQ(action.p0.i, c.sound);
        EXPECT_FLOAT_EQ(action.p1.f, 0.2f);
        EXPECT_EQ(action.point, before.pos);
    }
}
