/*
 * Checks the zip line item: the bodies, fixtures and slide joint it builds in setup and run modes,
 * how its handle moves along the wire during a run, how drags change its start and end offset, and
 * how its handle's tie point snaps to and ties with a rope end. Each test builds a harness and
 * adds the item through AddZipLine, so the end offset is on the record before CreatePhysics reads
 * it. It then runs frames or calls the GameItemUtils drag functions. Body 0 is the start anchor, 1
 * the end anchor, 2 the handle and, in setup mode, 3 the wire.
 */
#include "Src/Simulation/Levels/LevelFileTestSupport.h"

#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Items/ZipLine.h>
#include <Simulation/Items/ZipLineUtils.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/IntersectionQueries.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace gw;

namespace
{

using test::FixturesInOrder;
using test::BodyPos;

// Pi in double precision, so the expected angles in the rows below are formed before being rounded
// to float.
constexpr double kPiDouble = 3.14159265358979323846;

// A zip line with the end offset, its bodies built in the harness's mode.
PhysicsObject& AddZipLine(test::SimulationHarness& sim, const Vec2& start, const Vec2& endOffset,
                          float angle = 0.0f)
{
    // The record is made first and its endOffset set before CreatePhysics, because the bodies are
    // placed from that offset; an offset set afterwards would not match the built bodies.
    GameItem* record = WorldStateUtils::AddNewItem(sim.World(), ItemType::ZipLine, start, angle, false);
    // Building can rewrite this value: in the second test, offsets too short to have a direction
    // are read back 0.05 long.
    static_cast<ZipLine*>(record)->endOffset = endOffset;
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

// The ZipLine record behind the object, read for the endOffset that building and drags leave
// there.
ZipLine& ZipLineOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<ZipLine&>(sim.Record(object));
}

b2Vec2 ToB2Point(const Vec2& v)
{
    return b2Vec2(v.x, v.y);
}

b2PrismaticJoint* Slide(const PhysicsObject& object)
{
    // The slide is the first prismatic joint on the handle body; in setup mode the handle has
    // none, so this gives null, as the first test checks.
    for (b2JointEdge* e = object.bodies[2]->GetJointList(); e != nullptr; e = e->next)
        if (e->joint->GetType() == e_prismaticJoint)
            return static_cast<b2PrismaticJoint*>(e->joint);
    return nullptr;
}

// The hit of a touch that can pick wires.
const PhysicsObject* WireUnder(test::SimulationHarness& sim, const Vec2& point, int* body)
{
    IntersectionQueries::Result hit;
    // Only fixtures in the Rope category are considered, so a touch on the anchors or the handle
    // is not reported. *body is written only on a hit and keeps its earlier value on a miss.
    if (!IntersectionQueries::GetNearestIntersectingObjectWithFilter(hit, point, *sim.state,
                                                                     CollisionFilters::Rope.categoryBits))
        return nullptr;
    *body = hit.bodyIndex;
    return hit.object;
}

void DragBody(test::SimulationHarness& sim, PhysicsObject& object, int body, const Vec2& to)
{
    // Only the body index and target are set before the touch is passed to UpdatePos with its last
    // flag false.
    TouchState touch;
    touch.bodyIndex = body;
    touch.targetPosition = to;
    GameItemUtils::UpdatePos(sim.Record(object), object, touch, false, sim.World().handles, sim.World().objects,
                             *sim.actions);
}

TEST(ZipLine, BodiesFixturesAndTheSlideByModeAndDirection)
{
    // Each row gives the expected wire angle and length for its end offset. For (1, -0.2) these
    // are atan2(-0.2, 1) = -0.1974 and sqrt(1.04) = 1.0198; for (-0.6, 0.8) they are atan2(0.8,
    // -0.6) = pi - 0.9273 and 1.
    struct Row
    {
        PhysicsMode::Enum mode;
        Vec2 end;
        double theta;
        double length;
        bool turned;  // the handle turned by pi to hang below a leftward wire
    };
    const Row rows[] = {
        {PhysicsMode::Simulation, Vec2{1.0f, -0.2f}, -0.19739556, 1.0198039, false},
        {PhysicsMode::Setup, Vec2{1.0f, -0.2f}, -0.19739556, 1.0198039, false},
        {PhysicsMode::Simulation, Vec2{-1.0f, -0.2f}, -kPiDouble + 0.19739556, 1.0198039, true},
        {PhysicsMode::Setup, Vec2{-0.6f, 0.8f}, kPiDouble - 0.92729522, 1.0, true},
        {PhysicsMode::Simulation, Vec2{0.0f, 0.5f}, kPiDouble / 2, 0.5, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " end " << row.end.x << ", " << row.end.y);
        test::SimulationHarness sim(row.mode);
        const Vec2 p{1.0f, 2.0f};
        PhysicsObject& object = AddZipLine(sim, p, row.end);
        const bool setUp = row.mode == PhysicsMode::Setup;
        // Setup mode adds a fourth body, the wire; a run has only the two anchors and the handle.
        ASSERT_EQ(setUp ? 4 : 3, object.bodyCount);
        const float theta = static_cast<float>(row.theta);
        const float length = static_cast<float>(row.length);
        // The unit direction of the wire, e.g. (0.9806, -0.1961) for an end offset of (1, -0.2).
        const Vec2 u = row.end / length;

        b2Body* start = object.bodies[0];
        b2Body* end = object.bodies[1];
        b2Body* handle = object.bodies[2];
        EXPECT_EQ(setUp ? b2_dynamicBody : b2_staticBody, start->GetType());
        EXPECT_EQ(setUp ? b2_dynamicBody : b2_staticBody, end->GetType());
        EXPECT_EQ(b2_dynamicBody, handle->GetType());
        EXPECT_EQ(p, BodyPos(start));
        EXPECT_EQ(0.0f, start->GetAngle());
        // The end anchor sits one anchor radius (0.02) back along the wire from the end point:
        // (1.9804, 1.8039) for the first row.
        const Vec2 endAt = p + row.end - 0.02f * u;
        EXPECT_NEAR(endAt.x, BodyPos(end).x, 1e-5f);
        EXPECT_NEAR(endAt.y, BodyPos(end).y, 1e-5f);
        EXPECT_NEAR(theta, end->GetAngle(), 1e-6f);
        // The handle starts 0.15 along the wire from the start: (1.1471, 1.9706) for the first
        // row.
        const Vec2 handleAt = p + 0.15f * u;
        EXPECT_NEAR(handleAt.x, BodyPos(handle).x, 1e-5f);
        EXPECT_NEAR(handleAt.y, BodyPos(handle).y, 1e-5f);
        // The expected angle of a turned handle is theta + pi without wrapping, e.g. -pi + 0.1974
        // + pi = 0.1974 for the third row.
        EXPECT_NEAR(row.turned ? theta + kPiDouble : theta, handle->GetAngle(), 1e-5f);
        // The handle's tip hangs below it.
        if (std::fabs(u.x) > 0.1f)
        {
            // This is checked only when the wire has a horizontal run. For the vertical row (0,
            // 0.5) the handle's angle is pi/2, so the local point (0, -0.15) maps to the same
            // height as the handle, not below it.
            EXPECT_LT(handle->GetWorldPoint(b2Vec2(0.0f, -0.15f)).y, handleAt.y);
        }

        // Anchors and handle share the positive group that joins them.
        for (b2Body* b : {start, end})
        {
            // Category bits 0 keep the anchors out of every category-based contact. In Box2D,
            // fixtures that share a positive group index always collide, so group 11 is what lets
            // the handle meet the anchors.
            b2Fixture* anchor = FixturesInOrder(b)[0];
            EXPECT_EQ(b2Shape::e_circle, anchor->GetType());
            EXPECT_FLOAT_EQ(0.02f, anchor->GetShape()->m_radius);
            EXPECT_EQ(11, anchor->GetFilterData().groupIndex);
            EXPECT_EQ(0, anchor->GetFilterData().categoryBits);
        }
        // The three fixtures carry user-data values 1, 2 and 3, in body order.
        EXPECT_EQ(1u, FixturesInOrder(start)[0]->GetUserData().pointer);
        EXPECT_EQ(2u, FixturesInOrder(end)[0]->GetUserData().pointer);
        b2Fixture* triangle = FixturesInOrder(handle)[0];
        EXPECT_EQ(3u, triangle->GetUserData().pointer);
        EXPECT_EQ(11, triangle->GetFilterData().groupIndex);
        EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, triangle->GetFilterData().categoryBits);
        EXPECT_FLOAT_EQ(100.0f, triangle->GetDensity());
        // The expected mass is the density 100 times 0.5 * 0.26 * 0.19 = 0.0247, which gives 2.47.
        EXPECT_NEAR(100.0f * 0.5f * 0.26f * 0.19f, handle->GetMass(), 1e-3f);

        // The handle's tie point is where the level reader expects it.
        const Vec2 tie = AttachmentUtils::GetPosWS(object, 0);
        // GetTiePosWS takes only the start and the end offset, yet must agree to 1e-5 with the tie
        // point measured on the built bodies.
        const Vec2 predicted = ZipLineUtils::GetTiePosWS(p, row.end);
        EXPECT_NEAR(tie.x, predicted.x, 1e-5f);
        EXPECT_NEAR(tie.y, predicted.y, 1e-5f);

        if (setUp)
        {
            // In setup mode the start carries two selection circles and the end one. Each has
            // radius 0.2, ten times the 0.02 anchor.
            EXPECT_EQ(3u, FixturesInOrder(start).size());
            EXPECT_EQ(2u, FixturesInOrder(end).size());
            for (b2Fixture* f : {FixturesInOrder(start)[1], FixturesInOrder(start)[2], FixturesInOrder(end)[1]})
            {
                EXPECT_EQ(CollisionFilters::Selection.categoryBits, f->GetFilterData().categoryBits);
                EXPECT_FLOAT_EQ(0.2f, f->GetShape()->m_radius);
            }
            // The wire body sits at the start with the wire's angle, so its box lies along the
            // body's local x.
            b2Body* wire = object.bodies[3];
            EXPECT_EQ(b2_dynamicBody, wire->GetType());
            EXPECT_EQ(p, BodyPos(wire));
            EXPECT_NEAR(theta, wire->GetAngle(), 1e-6f);
            b2Fixture* box = FixturesInOrder(wire)[0];
            EXPECT_EQ(CollisionFilters::Rope.categoryBits, box->GetFilterData().categoryBits);
            // The wire runs from the start to the end, 0.04 thick.
            EXPECT_TRUE(box->TestPoint(ToB2Point(p + 0.01f * u)));
            EXPECT_TRUE(box->TestPoint(ToB2Point(p + (length - 0.01f) * u)));
            EXPECT_FALSE(box->TestPoint(ToB2Point(p + (length + 0.01f) * u)));
            EXPECT_FALSE(box->TestPoint(ToB2Point(p - 0.01f * u)));
            EXPECT_EQ(nullptr, Slide(object));
            // Setup mode has no slide, so the joint checks below apply only to a run.
            continue;
        }
        b2PrismaticJoint* slide = Slide(object);
        ASSERT_NE(nullptr, slide);
        EXPECT_EQ(start, slide->GetBodyA());
        // The slide's travel runs from 0 at the start to the wire length, e.g. 1.0198 for the
        // first row. A motor at speed 0 with at most force 2 resists the handle's sliding like
        // friction.
        EXPECT_TRUE(slide->IsLimitEnabled());
        EXPECT_EQ(0.0f, slide->GetLowerLimit());
        EXPECT_NEAR(length, slide->GetUpperLimit(), 1e-6f);
        EXPECT_TRUE(slide->IsMotorEnabled());
        EXPECT_EQ(0.0f, slide->GetMotorSpeed());
        EXPECT_FLOAT_EQ(2.0f, slide->GetMaxMotorForce());
        EXPECT_FALSE(slide->GetCollideConnected());
        // The axis is given in the start body's frame; the start has angle 0, so the axis equals
        // the world direction u.
        EXPECT_NEAR(u.x, slide->GetLocalAxisA().x, 1e-6f);
        EXPECT_NEAR(u.y, slide->GetLocalAxisA().y, 1e-6f);
    }
}

// After 5 s of the run: the handle slides down a steep wire until the end
// anchor stops it, the wire's friction holds it on a gentle slope, and it
// never climbs. Records too short to have a direction build 0.05 long.
TEST(ZipLine, TheHandleSlidesDownToTheEndAnchor)
{
    // slides marks the wires steep enough for the handle to overcome the slide's motor force.
    struct Row
    {
        Vec2 end;
        bool slides;
    };
    const Row rows[] = {
        {Vec2{1.0f, -0.2f}, true},   {Vec2{-1.0f, -0.2f}, true}, {Vec2{1.0f, -0.05f}, false},
        {Vec2{1.0f, 0.2f}, false},   {Vec2{0.0f, 0.0f}, false},  {Vec2{1e-6f, 0.0f}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "end " << row.end.x << ", " << row.end.y);
        test::SimulationHarness sim;
        const Vec2 p{1.0f, 2.0f};
        PhysicsObject& object = AddZipLine(sim, p, row.end);
        // The offset is read back from the record, because building lengthens the two tiny offsets
        // to 0.05.
        const Vec2 e = ZipLineOf(sim, object).endOffset;
        const float length = Length(e);
        ASSERT_GE(length, 0.05f - 1e-6f);
        const Vec2 u = e / length;
        sim.Start();
        sim.RunFrames(375, 1.0f / 60.0f);  // 5 s of game time

        const Vec2 at = BodyPos(object.bodies[2]);
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
        const Vec2 along = at - p;
        // s is the handle's distance along the wire from the start; the cross product on the next
        // line is its distance off the wire.
        const float s = along.x * u.x + along.y * u.y;
        EXPECT_NEAR(0.0f, along.x * u.y - along.y * u.x, 1e-3f);  // still on the wire
        if (row.slides)
        {
            // Against the end anchor, well short of the slide's limit.
            EXPECT_GT(s, length - 0.2f);
            // The end anchor stands at length - 0.02, and the handle stops short of it. For the
            // first row, s must lie between 0.8198 and 0.9198.
            EXPECT_LT(s, length - 0.1f);
            EXPECT_LT(object.bodies[2]->GetLinearVelocity().Length(), 0.05f);
        }
        else if (length > 0.1f)
        {
            // A gentle or rising wire leaves the handle where it was built, 0.15 along.
            EXPECT_NEAR(0.15f, s, 0.005f);
        }
        else
        {
            // Started beyond its short wire's end anchor, which pushed it
            // out a little; the slide still holds it.
            EXPECT_GT(s, 0.145f);
            // On a 0.05 wire the handle starts at 0.15, past the end anchor at 0.03, so s must
            // stay between 0.145 and 0.205.
            EXPECT_LT(s, 0.15f + length + 0.005f);
        }
    }

    for (Vec2 tiny : {Vec2{0.0f, 0.0f}, Vec2{1e-6f, 0.0f}})
    {
        test::SimulationHarness sim;
        PhysicsObject& object = AddZipLine(sim, Vec2{1.0f, 2.0f}, tiny);
        // Both the zero offset and one of length 1e-6 are stored as exactly (0.05, 0).
        EXPECT_NEAR(0.05f, ZipLineOf(sim, object).endOffset.x, 1e-7f);
        EXPECT_EQ(0.0f, ZipLineOf(sim, object).endOffset.y);
    }
    // Lengthened along its own direction.
    const Vec2 kept = ZipLineUtils::KeepLength(Vec2{-0.003f, 0.004f});
    // KeepLength scales (-0.003, 0.004), of length 0.005, by 10 up to the 0.05 minimum; an offset
    // already 0.5 long comes back unchanged.
    EXPECT_NEAR(-0.03f, kept.x, 1e-7f);
    EXPECT_NEAR(0.04f, kept.y, 1e-7f);
    EXPECT_EQ((Vec2{0.3f, -0.4f}), ZipLineUtils::KeepLength(Vec2{0.3f, -0.4f}));
}

// Dragging the end keeps the start; dragging the start keeps the end offset,
// so the whole wire moves; either way the bodies and the picked wire follow.
TEST(ZipLine, DragsMoveTheEndOrTheWholeWireAndATouchFindsItThere)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    const Vec2 p{1.0f, 1.0f};
    PhysicsObject& object = AddZipLine(sim, p, Vec2{1.0f, -0.2f});
    int body = -1;
    // p + (0.5, -0.1) is the midpoint of the wire, and the hit reports the wire body, index 3.
    ASSERT_EQ(&object, WireUnder(sim, p + Vec2{0.5f, -0.1f}, &body));
    EXPECT_EQ(3, body);

    // Dragging body 1 sets the end offset to the touch minus the start: (2.5, 1.5) - (1, 1) =
    // (1.5, 0.5). The position stays p.
    DragBody(sim, object, 1, Vec2{2.5f, 1.5f});
    EXPECT_EQ(p, object.pos);
    EXPECT_NEAR(1.5f, ZipLineOf(sim, object).endOffset.x, 1e-6f);
    EXPECT_NEAR(0.5f, ZipLineOf(sim, object).endOffset.y, 1e-6f);
    EXPECT_NEAR(2.5f, BodyPos(object.bodies[1]).x, 1e-5f);
    EXPECT_NEAR(1.5f, BodyPos(object.bodies[1]).y, 1e-5f);
    // The wire and the handle turn to atan2(0.5, 1.5), about 0.3218.
    const float theta = std::atan2(0.5f, 1.5f);
    EXPECT_NEAR(theta, object.bodies[3]->GetAngle(), 1e-6f);
    EXPECT_NEAR(theta, object.bodies[2]->GetAngle(), 1e-6f);
    // (2.2, 1.4) lies on the new wire at 0.8 of its length. (1.7, 0.86), on the old course, is no
    // longer hit.
    EXPECT_EQ(&object, WireUnder(sim, Vec2{2.2f, 1.4f}, &body));
    EXPECT_EQ(nullptr, WireUnder(sim, p + Vec2{0.7f, -0.14f}, &body));

    // Dragging body 0 moves the position and keeps the offset, so the end follows to (0.5, 2) +
    // (1.5, 0.5) = (2, 2.5).
    DragBody(sim, object, 0, Vec2{0.5f, 2.0f});
    EXPECT_EQ((Vec2{0.5f, 2.0f}), object.pos);
    EXPECT_NEAR(1.5f, ZipLineOf(sim, object).endOffset.x, 1e-6f);
    EXPECT_NEAR(0.5f, ZipLineOf(sim, object).endOffset.y, 1e-6f);
    EXPECT_EQ(object.pos, BodyPos(object.bodies[0]));
    EXPECT_NEAR(2.0f, BodyPos(object.bodies[1]).x, 1e-5f);
    EXPECT_NEAR(2.5f, BodyPos(object.bodies[1]).y, 1e-5f);
    // (1.25, 2.25) is the moved wire's midpoint; the point on its previous course is now empty.
    EXPECT_EQ(&object, WireUnder(sim, Vec2{1.25f, 2.25f}, &body));
    EXPECT_EQ(nullptr, WireUnder(sim, Vec2{2.2f, 1.4f}, &body));

    // The end dragged onto the start stays 0.05 long, in the touch's
    // direction when there is one.
    DragBody(sim, object, 1, object.pos + Vec2{0.0f, -0.001f});
    // A drag 0.001 straight below the start gives a downward offset, lengthened to (0, -0.05). A
    // drag exactly onto the start has no direction and takes (0.05, 0).
    EXPECT_NEAR(0.0f, ZipLineOf(sim, object).endOffset.x, 1e-7f);
    EXPECT_NEAR(-0.05f, ZipLineOf(sim, object).endOffset.y, 1e-7f);
    DragBody(sim, object, 1, object.pos);
    EXPECT_EQ((Vec2{0.05f, 0.0f}), ZipLineOf(sim, object).endOffset);
    EXPECT_TRUE(std::isfinite(object.bodies[2]->GetAngle()));
    // The shortest wire a drag leaves is saved in a level that reads back.
    std::unique_ptr<LevelLayout> got(new LevelLayout());
    // The layout is taken from the state and passed through the level writer and reader; the first
    // item's ropeEndPos carries the end offset.
    LevelLayoutUtils::Get(*got, *sim.state);
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(leveltest::ExpectWrittenAndReadBack(*got, *read));
    EXPECT_EQ((Vec2{0.05f, 0.0f}), read->itemInfos[0].ropeEndPos);

    // Dropped below the floor line, the whole zip line is lifted onto it.
    DragBody(sim, object, 1, object.pos + Vec2{1.0f, -0.2f});
    // The end offset is first set to (1, -0.2); the start is then dragged to (1, -0.3), which puts
    // the start 0.3 and the end 0.5 below y = 0.
    DragBody(sim, object, 0, Vec2{1.0f, -0.3f});
    // Ending the manipulation lifts the item by 0.3, so the start lands on y = 0 and the end,
    // moved with it, ends at (2, -0.2).
    GameItemUtils::ManipulationEnded(sim.Record(object), object, sim.World());
    EXPECT_EQ((Vec2{1.0f, 0.0f}), object.pos);
    EXPECT_EQ(object.pos, BodyPos(object.bodies[0]));
    EXPECT_NEAR(2.0f, BodyPos(object.bodies[1]).x, 1e-5f);
    EXPECT_NEAR(-0.2f, BodyPos(object.bodies[1]).y, 1e-5f);
}

// Dragged near a free rope end, the handle's tie point snaps to it; dropped
// there, the two are tied. The object's angle, which the zip line's shape
// ignores, changes nothing.
TEST(ZipLine, TheHandleSnapsToARopeEndAndTiesOnDrop)
{
    for (float angle : {0.0f, 0.25f})
    {
        SCOPED_TRACE(testing::Message() << "angle " << angle);
        test::SimulationHarness sim(PhysicsMode::Setup);
        PhysicsObject& rope = sim.AddItem(ItemType::Rope, Vec2{2.0f, 1.0f});
        const Vec2 ropeEnd = AttachmentUtils::GetPosWS(rope, 0);
        PhysicsObject& object = AddZipLine(sim, Vec2{0.5f, 2.0f}, Vec2{1.0f, -0.2f}, angle);
        // With the start at the origin, GetTiePosWS gives the tie point's offset from the start
        // for this end offset.
        const Vec2 offset = ZipLineUtils::GetTiePosWS(Vec2{0.0f, 0.0f}, Vec2{1.0f, -0.2f});

        // The start dragged so that the tie point falls 0.05 from the rope end.
        const Vec2 near = ropeEnd - offset + Vec2{0.03f, 0.04f};
        // The manipulation of body 0 is started before the drag and ended after it, around the
        // snap and the tie.
        GameItemUtils::ManipulationStarted(sim.Record(object), object, 0, sim.World().handles,
                                           sim.World().objects);
        DragBody(sim, object, 0, near);
        // Snapping shifts the item so the tie point lands on the rope end, within 1e-4, while the
        // end offset stays (1, -0.2).
        ASSERT_EQ(AttachmentState::Snapped, object.attachments[0].state);
        EXPECT_EQ(rope.index, object.attachments[0].partnerObject);
        const Vec2 tie = AttachmentUtils::GetPosWS(object, 0);
        EXPECT_NEAR(ropeEnd.x, tie.x, 1e-4f);
        EXPECT_NEAR(ropeEnd.y, tie.y, 1e-4f);
        EXPECT_NEAR(1.0f, ZipLineOf(sim, object).endOffset.x, 1e-6f);

        // Dropping turns the snap into a tie: both sides' attachment records become Attached and a
        // joint is created.
        GameItemUtils::ManipulationEnded(sim.Record(object), object, sim.World());
        EXPECT_EQ(AttachmentState::Attached, object.attachments[0].state);
        EXPECT_NE(nullptr, object.attachments[0].joint);
        EXPECT_EQ(AttachmentState::Attached, rope.attachments[object.attachments[0].partnerPoint].state);
    }

    // Away from any free point nothing snaps.
    test::SimulationHarness lone(PhysicsMode::Setup);
    // A lone zip line dragged to (1.5, 1.5) finds no free point. It stays Free and ends exactly at
    // the touch, with no snap shift.
    PhysicsObject& single = AddZipLine(lone, Vec2{0.5f, 2.0f}, Vec2{1.0f, -0.2f});
    DragBody(lone, single, 0, Vec2{1.5f, 1.5f});
    EXPECT_EQ(AttachmentState::Free, single.attachments[0].state);
    EXPECT_EQ((Vec2{1.5f, 1.5f}), single.pos);
}

} // namespace
