/*
 * Tests for the doll and skateboard items: each test builds an item with Add(sim, Build{...}) in a
 * fresh SimulationHarness, then either checks the Box2D bodies, fixtures and joints it made, or
 * runs frames and checks how it moves. Expected world values come from the item position, its
 * angle and a mirror sign sigma applied to local offsets and turns. Tests that simulate call Start
 * before RunFrames and add a floor with AddWorldBound(0) first. Sound tests reset the shared
 * action queue before each call and read only what that call queued.
 */
#include "Src/Simulation/Items/VehicleTestSupport.h"

#include <GameScreen/AudioId.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Physics/GameItemContacts.h>
#include <Simulation/Items/DollUtils.h>
#include <Simulation/Items/Skateboard.h>
#include <Simulation/Items/SkateboardUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace gw;
using namespace vehicletest;

namespace
{

using gwtest::kPi;

TEST(Doll, SixPartsOnLimitedHingesMirroredWithTheDoll)
{
    // Each mode and mirror pair gets its own harness, so joint counts and bodies from one pass
    // never carry into the next.
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        for (bool mirrored : {false, true})
        {
            // The label treats any nonzero mode as simulation.
            SCOPED_TRACE(std::string(mirrored ? "mirrored" : "plain") + (mode ? " simulation" : " set-up"));
            test::SimulationHarness sim(mode);
            const float a = 0.3f;
            // sigma flips only local x offsets and part turns; y offsets and the item angle a stay
            // the same, so a left arm at local x -0.06 sits at +0.06 when mirrored.
            const float sigma = mirrored ? -1.0f : 1.0f;
            // The parts keep their sizes whatever the item's size.
            PhysicsObject& doll = Add(sim, Build{ItemType::Doll, Vec2{1.0f, 1.0f}, mirrored, 0.4f, false, a});
            ASSERT_EQ(6, doll.bodyCount);

            // Local offsets and turns are given before mirroring and before rotation by the item
            // angle.
            struct Part
            {
                Vec2 local;
                float turn;
                float halfWidth;  // 0 for the head's circle
                float halfHeight;
            };
            // Indexes match doll.bodies: 0 is the part every hinge joins, 1 is the circular head,
            // 2 and 3 hang from shoulder hinges and 4 and 5 from hip hinges.
            const Part parts[6] = {
                {Vec2{0.0f, 0.0f}, 0.0f, 0.06f, 0.08f},          {Vec2{0.0f, 0.13f}, 0.0f, 0.0f, 0.0f},
                {Vec2{-0.06f, 0.015f}, -kPi / 8, 0.015f, 0.05f}, {Vec2{0.06f, 0.015f}, kPi / 6, 0.015f, 0.05f},
                {Vec2{-0.04f, -0.15f}, -0.1f * kPi, 0.025f, 0.07f}, {Vec2{0.05f, -0.15f}, 0.0f, 0.025f, 0.07f},
            };
            for (int i = 0; i < 6; ++i)
            {
                SCOPED_TRACE(i);
                b2Body* body = doll.bodies[i];
                EXPECT_EQ(b2_dynamicBody, body->GetType());
                EXPECT_FLOAT_EQ(0.1f, body->GetAngularDamping());
                // Part 0 has a zero offset, so it sits exactly at (1, 1) whatever a is.
                const Vec2 at = Vec2{1.0f, 1.0f} + Rotate(a, Vec2{sigma * parts[i].local.x, parts[i].local.y});
                EXPECT_NEAR(at.x, body->GetPosition().x, 1e-6f);
                EXPECT_NEAR(at.y, body->GetPosition().y, 1e-6f);
                // Worked example for part 3: plain gives 0.3 + π/6 ≈ 0.824, mirrored gives 0.3 -
                // π/6 ≈ -0.224.
                EXPECT_NEAR(a + sigma * parts[i].turn, body->GetAngle(), 1e-6f);
                const std::vector<b2Fixture*> fixtures = Fixtures(body);
                ASSERT_EQ(1u, fixtures.size());  // no selection box in either mode
                b2Fixture* f = fixtures[0];
                EXPECT_FLOAT_EQ(0.8f, f->GetFriction());
                EXPECT_FLOAT_EQ(0.3f, f->GetRestitution());
                EXPECT_FLOAT_EQ(9.0f, f->GetDensity());
                EXPECT_EQ(1u, f->GetUserData().pointer);
                // There is no separate selection fixture, so each part fixture carries
                // SelectionBit itself in both modes.
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | CollisionFilters::SelectionBit,
                          f->GetFilterData().categoryBits);
                // A zero halfWidth marks the head; Part has no radius field, so the 0.07 radius is
                // checked here.
                if (parts[i].halfWidth == 0.0f)
                {
                    ASSERT_EQ(b2Shape::e_circle, f->GetType());
                    EXPECT_FLOAT_EQ(0.07f, f->GetShape()->m_radius);
                }
                else
                {
                    const b2Vec2 half = HalfExtents(f);
                    EXPECT_NEAR(parts[i].halfWidth, half.x, 1e-6f);
                    EXPECT_NEAR(parts[i].halfHeight, half.y, 1e-6f);
                }
            }
            // The torso box sits 0.015 below its body origin, so its centroid differs from the
            // body position checked above.
            EXPECT_NEAR(-0.015f, PolygonCentre(Fixtures(doll.bodies[0])[0]).y, 1e-6f);

            // Hinges: head, shoulders, hips; limits, weak shoulder motors,
            // the parts' start angles as reference.
            const float shoulderLower = mirrored ? -2.0f * kPi / 3 : -kPi / 8;
            const float shoulderUpper = mirrored ? kPi / 8 : 2.0f * kPi / 3;
            struct Hinge
            {
                int part;
                Vec2 anchor;
                float lower;
                float upper;
                bool motor;
            };
            // Anchors are local and unmirrored, like Part.local; the head anchor at 0.09 lies
            // between the torso origin and the head centre at 0.13.
            const Hinge hinges[5] = {
                {1, Vec2{0.0f, 0.09f}, -kPi / 4, kPi / 4, false},
                {2, Vec2{-0.04f, 0.04f}, shoulderLower, shoulderUpper, true},
                {3, Vec2{0.04f, 0.04f}, shoulderLower, shoulderUpper, true},
                {4, Vec2{-0.04f, -0.05f}, -kPi / 4, kPi / 4, false},
                {5, Vec2{0.05f, -0.05f}, -kPi / 4, kPi / 4, false},
            };
            // Exactly five joints, so nothing besides these hinges joins the parts.
            EXPECT_EQ(5, sim.Physics().GetJointCount());
            for (const Hinge& h : hinges)
            {
                SCOPED_TRACE(h.part);
                const auto joints =
                    JointsBetween<b2RevoluteJoint>(sim.Physics(), doll.bodies[0], doll.bodies[h.part], e_revoluteJoint);
                ASSERT_EQ(1u, joints.size());
                b2RevoluteJoint* j = joints[0];
                // Body A is part 0 for every hinge, so limits and reference angles measure each
                // part's turn against the torso.
                EXPECT_EQ(doll.bodies[0], j->GetBodyA());
                EXPECT_TRUE(j->IsLimitEnabled());
                EXPECT_NEAR(h.lower, j->GetLowerLimit(), 1e-6f);
                EXPECT_NEAR(h.upper, j->GetUpperLimit(), 1e-6f);
                EXPECT_EQ(h.motor, j->IsMotorEnabled());
                if (h.motor)
                {
                    EXPECT_FLOAT_EQ(0.001f, j->GetMaxMotorTorque());
                    EXPECT_FLOAT_EQ(0.0f, j->GetMotorSpeed());
                }
                EXPECT_FALSE(j->GetCollideConnected());
                EXPECT_NEAR(0.0f, j->GetJointAngle(), 1e-6f);
                // The reference angle equals the part's start turn, which is why the joint angle
                // starts at zero; for part 4 plain it is -0.1π ≈ -0.314.
                EXPECT_NEAR(sigma * parts[h.part].turn, j->GetReferenceAngle(), 1e-6f);
                const Vec2 anchor = Vec2{1.0f, 1.0f} + Rotate(a, Vec2{sigma * h.anchor.x, h.anchor.y});
                EXPECT_NEAR(anchor.x, j->GetAnchorA().x, 1e-5f);
                EXPECT_NEAR(anchor.y, j->GetAnchorA().y, 1e-5f);
            }
        }
}

// The rows fit a squeak for body 0 only above a speed between 3.0 and 3.5, with volume speed/7
// capped at 1 (3.5 gives 0.5). They also fit an impact for bodies 1, 2 and 5 with volume speed/5
// clamped to [0.1, 1] (0.2 gives 0.1). Bodies 3 and 4 and negative speeds stay silent.
TEST(Doll, SoundsByPartAndSpeed)
{
    struct Row
    {
        int body;
        float speed;
        int sound;  // 0 none
        float volume;
    };
    const Row rows[] = {
        {0, 3.0f, 0, 0.0f},
        {0, 3.5f, AudioId::DollSqueak, 0.5f},
        {0, 10.0f, AudioId::DollSqueak, 1.0f},
        {0, -4.0f, 0, 0.0f},
        {1, 1.0f, AudioId::DollImpact1, 0.2f},
        {1, 5.0f, AudioId::DollImpact1, 1.0f},
        {1, 0.2f, AudioId::DollImpact1, 0.1f},
        {2, 2.0f, AudioId::DollImpact1, 0.4f},
        {5, 8.0f, AudioId::DollImpact1, 1.0f},
        {3, 8.0f, 0, 0.0f},
        {4, 8.0f, 0, 0.0f},
    };
    test::SimulationHarness sim;
    PhysicsObject& doll = Add(sim, Build{ItemType::Doll, Vec2{1.0f, 1.0f}});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.body) + " at " + std::to_string(row.speed));
        ActionQueue& q = *sim.actions;
        // Clearing the shared queue makes q.count reflect only this row's call.
        q.count = 0;
        GameItemUtils::HandleCollisionSounds(sim.Record(doll), doll, row.body, row.speed, q);
        if (row.sound == 0)
        {
            EXPECT_EQ(0, q.count);
            continue;
        }
        ASSERT_EQ(1, q.count);
        EXPECT_EQ(ActionType::PlaySound, q.actions[0].type);
        EXPECT_EQ(row.sound, q.actions[0].p0.i);
        EXPECT_NEAR(row.volume, q.actions[0].p1.f, 1e-6f);
        EXPECT_EQ(doll.itemHandle, q.actions[0].item);
        // x is 1.0 for every row, including parts 2 and 5 whose local x offsets are nonzero.
        EXPECT_FLOAT_EQ(1.0f, q.actions[0].point.x);
    }
}

TEST(Doll, ADroppedDollLandsInOnePieceAndThuds)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    // The doll starts at height 1.0 above the floor made by AddWorldBound(0).
    PhysicsObject& doll = Add(sim, Build{ItemType::Doll, Vec2{1.5f, 1.0f}, false, 0.0f, false, 0.4f});
    sim.Start();
    // 150 frames at 1/60 s is 2.5 seconds, long enough to fall and settle.
    sim.RunFrames(150, 1.0f / 60.0f);
    // Resting on the floor, every part still hangs on its hinge within its
    // limits: the doll's own parts do not push each other apart.
    for (b2Joint* j = sim.Physics().GetJointList(); j != nullptr; j = j->GetNext())
    {
        // The cast assumes every joint in this world is one of the doll's hinges.
        auto* hinge = static_cast<b2RevoluteJoint*>(j);
        // The 0.01 anchor gap and 0.05 rad limit slack leave room for solver softness under
        // impact.
        EXPECT_LT((hinge->GetAnchorA() - hinge->GetAnchorB()).Length(), 0.01f);
        EXPECT_GT(hinge->GetJointAngle(), hinge->GetLowerLimit() - 0.05f);
        EXPECT_LT(hinge->GetJointAngle(), hinge->GetUpperLimit() + 0.05f);
    }
    // The torso fell from 1.0 and rests between the floor and 0.3.
    EXPECT_LT(doll.bodies[0]->GetPosition().y, 0.3f);
    EXPECT_GT(doll.bodies[0]->GetPosition().y, 0.0f);
    bool thud = false;
    // Either a squeak or an impact counts, so the test does not depend on which part lands first.
    for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
        thud = thud || a.p0.i == AudioId::DollImpact1 || a.p0.i == AudioId::DollSqueak;
    EXPECT_TRUE(thud);
}

TEST(Skateboard, DeckAndWheelsBySizeMirrorAndMode)
{
    // Eight passes over mode, mirror and size, each with a fresh harness.
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        for (bool mirrored : {false, true})
            for (float s : {0.3f, 0.6f})
            {
                SCOPED_TRACE(std::string(mirrored ? "mirrored" : "plain") + (mode ? " simulation " : " set-up ") +
                             std::to_string(s));
                test::SimulationHarness sim(mode);
                const float sigma = mirrored ? -1.0f : 1.0f;
                PhysicsObject& board = Add(sim, Build{ItemType::Skateboard, Vec2{1.5f, 1.0f}, mirrored, s});
                auto& record = static_cast<Skateboard&>(sim.Record(board));
                ASSERT_EQ(3, board.bodyCount);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(b2_dynamicBody, board.bodies[i]->GetType());

                const std::vector<b2Fixture*> deck = Fixtures(board.bodies[0]);
                // Setup adds a selection fixture after the three deck pieces; simulation has only
                // the pieces.
                ASSERT_EQ(mode == PhysicsMode::Setup ? 4u : 3u, deck.size());
                struct Piece
                {
                    float halfLength;
                    double centreX;
                    float centreY;
                    float turn;
                };
                // Piece half lengths and most centres scale with s, but the main deck's centre x
                // of -0.02 does not. For s = 0.3 the rear kick has half length 0.045, centre x
                // -0.243 and turn -2π/11 ≈ -0.571 plain.
                const Piece pieces[3] = {
                    {0.67f * s, -0.02 * sigma, 0.0f, 0.0f},
                    {0.15f * s, -0.81 * s * sigma, 0.025f, -(2.0f / 11.0f) * kPi * sigma},
                    {0.19f * s, 0.78 * s * sigma, 0.025f, (2.0f / 17.0f) * kPi * sigma},
                };
                for (int i = 0; i < 3; ++i)
                {
                    b2Fixture* f = deck[i];
                    EXPECT_FLOAT_EQ(0.6f, f->GetFriction());
                    EXPECT_FLOAT_EQ(40.0f, f->GetDensity());
                    EXPECT_EQ(1u, f->GetUserData().pointer);
                    EXPECT_EQ(CollisionFilters::Dynamic.categoryBits | CollisionFilters::SelectionBit,
                              f->GetFilterData().categoryBits);
                    EXPECT_NEAR(pieces[i].centreX, PolygonCentre(f).x, 1e-6);
                    EXPECT_NEAR(pieces[i].centreY, PolygonCentre(f).y, 1e-6f);
                    // The box's first edge runs along its turned length.
                    const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
                    // For s = 0.6 the main deck's first edge should be 0.804 long.
                    const b2Vec2 edge = box->m_vertices[1] - box->m_vertices[0];
                    EXPECT_NEAR(2.0f * pieces[i].halfLength, edge.Length(), 1e-5f);
                    EXPECT_NEAR(pieces[i].turn, std::atan2(edge.y, edge.x), 1e-5f);
                }
                if (mode == PhysicsMode::Setup)
                {
                    EXPECT_TRUE(IsSelection(deck[3]));
                    // The selection box is s by 0.28·s in half extents, with its centre at y -0.02
                    // whatever the size.
                    EXPECT_NEAR(s, HalfExtents(deck[3]).x, 1e-6f);
                    EXPECT_NEAR(0.28f * s, HalfExtents(deck[3]).y, 1e-6f);
                    EXPECT_NEAR(-0.02f, PolygonCentre(deck[3]).y, 1e-6f);
                }

                // Wheels 0.08 below the deck whatever the size, spaced with it,
                // on sprung line joints that let them turn freely.
                const float offsets[2] = {-0.52f, 0.56f};
                b2WheelJoint* joints[2] = {record.rearWheelJoint, record.frontWheelJoint};
                for (int w = 0; w < 2; ++w)
                {
                    b2Body* wheel = board.bodies[1 + w];
                    EXPECT_NEAR(1.5f + offsets[w] * s * sigma, wheel->GetPosition().x, 1e-6f);
                    // Every wheel is at y 0.92, a fixed drop that does not scale with s.
                    EXPECT_NEAR(1.0f - 0.08f, wheel->GetPosition().y, 1e-6f);
                    EXPECT_FLOAT_EQ(0.3f, wheel->GetAngularDamping());
                    const std::vector<b2Fixture*> tyre = Fixtures(wheel);
                    ASSERT_EQ(1u, tyre.size());
                    EXPECT_FLOAT_EQ(0.04f, tyre[0]->GetShape()->m_radius);
                    EXPECT_FLOAT_EQ(0.2f, tyre[0]->GetFriction());
                    b2WheelJoint* j = joints[w];
                    ASSERT_NE(nullptr, j);
                    EXPECT_EQ(board.bodies[0], j->GetBodyA());
                    EXPECT_EQ(wheel, j->GetBodyB());
                    EXPECT_FALSE(j->IsMotorEnabled());
                    EXPECT_TRUE(j->GetCollideConnected());
                    EXPECT_NEAR(0.0f, j->GetLocalAxisA().x, 1e-6f);
                    // A local axis of (0, -1) lets the suspension travel along the deck's downward
                    // direction.
                    EXPECT_NEAR(-1.0f, j->GetLocalAxisA().y, 1e-6f);
                    // The expected stiffness and damping come from Spring with 15 and 0.8 for
                    // these two bodies; the check that spring.x is positive stops two zero values
                    // from passing as equal.
                    const b2Vec2 spring = Spring(15.0f, 0.8f, board.bodies[0], wheel);
                    EXPECT_GT(spring.x, 0.0f);
                    EXPECT_FLOAT_EQ(spring.x, j->GetStiffness());
                    EXPECT_FLOAT_EQ(spring.y, j->GetDamping());
                }
            }
}

TEST(Skateboard, RollsOnItsWheelsAndItsJointsAreForgottenWithTheWorld)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    // The board starts just above the floor and settles for 30 frames before all three bodies get
    // 1 m/s.
    PhysicsObject& board = Add(sim, Build{ItemType::Skateboard, Vec2{1.0f, 0.13f}});
    sim.Start();
    sim.RunFrames(30, 1.0f / 60.0f);
    for (int i = 0; i < 3; ++i)
        board.bodies[i]->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    sim.RunFrames(60, 1.0f / 60.0f);
    // Free wheels of little friction loss: it rolls on, on its wheels, the
    // deck clear of the floor.
    EXPECT_GT(board.bodies[0]->GetPosition().x, 1.5f);
    EXPECT_GT(board.bodies[0]->GetPosition().y, 0.06f);
    // Rolling at 1 m/s on a 0.04 radius wheel gives 25 rad/s, so 10 leaves room for slowing.
    EXPECT_GT(std::fabs(board.bodies[1]->GetAngularVelocity()), 10.0f);

    auto& record = static_cast<Skateboard&>(sim.Record(board));
    EXPECT_NE(nullptr, record.rearWheelJoint);
    // Destroying the world must clear both wheel joint pointers in the record, so the record holds
    // none after the joints are gone.
    GamePhysicsUtils::DestroyWorld(sim.World());
    EXPECT_EQ(nullptr, record.rearWheelJoint);
    EXPECT_EQ(nullptr, record.frontWheelJoint);
}

} // namespace
