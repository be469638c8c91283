// Queued forces, the stuck-dart joint and the touch queries.

#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>

#include <Simulation/Physics/ApplyForcesUtils.h>
#include <GameScreen/AudioId.h>
#include <Simulation/Physics/GameItemContacts.h>
#include <Simulation/Physics/IntersectionQueries.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using test::StepPhysics;
using gw::ItemType;
using gw::Vec2;

using test::kStep;

// Expects exactly one joint and returns it as a revolute joint, or nullptr when the first joint is
// missing or of another type, so the caller's ASSERT_NE stops the test.
b2RevoluteJoint* OnlyJoint(b2World& world)
{
    EXPECT_EQ(world.GetJointCount(), 1);
    b2Joint* joint = world.GetJointList();
    if (joint == nullptr || joint->GetType() != e_revoluteJoint)
        return nullptr;
    return static_cast<b2RevoluteJoint*>(joint);
}

TEST(AttachSharpObject, MotorTorqueGrowsWithTheSquareOfTheSpeed)
{
    struct Row
    {
        float speed;
        float torque;
        float volume;
    };
    // At 2 m/s the torque is 0.64 (0.16 × 2²) and the volume 0.4; at 10 m/s they are 4.0 and 1.0,
    // and at 0.1 m/s 0.04 and 0.1, so both values are bounded at the low and high ends.
    const Row rows[] = {{2.0f, 0.64f, 0.4f}, {10.0f, 4.0f, 1.0f}, {0.1f, 0.04f, 0.1f}};
    for (const Row& row : rows)
    {
        test::SimulationHarness sim;
        // Boxes stand in for the dart and its target: the joint only needs
        // two items with bodies.
        gw::PhysicsObject& dart = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f}, 0.3f);
        gw::PhysicsObject& target = sim.AddItem(ItemType::MediumBox, Vec2{1.2f, 1.0f});
        gw::ActionQueue queue;
        const Vec2 point{1.1f, 1.0f};
        // Joins the dart's body to the target's at the point and queues the impact sound on the
        // given queue.
        gw::GameItemUtils::AttachSharpObject(dart.itemHandle, 0, target.itemHandle, 0, point, row.speed,
                                             sim.World().handles, sim.World().objects, queue);

        b2RevoluteJoint* joint = OnlyJoint(sim.Physics());
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->GetBodyA(), dart.bodies[0]);
        EXPECT_EQ(joint->GetBodyB(), target.bodies[0]);
        EXPECT_NEAR(joint->GetMaxMotorTorque(), row.torque, 1e-5f) << row.speed;
        // A motor with zero speed and a speed-dependent maximum torque resists turning without
        // locking the joint; there is no limit and the joined bodies still collide.
        EXPECT_TRUE(joint->IsMotorEnabled());
        EXPECT_EQ(joint->GetMotorSpeed(), 0.0f);
        EXPECT_FALSE(joint->IsLimitEnabled());
        EXPECT_TRUE(joint->GetCollideConnected());
        EXPECT_NEAR(joint->GetReferenceAngle(), -0.3f, 1e-6f);
        // Anchor A lies at the contact point passed in.
        EXPECT_NEAR(joint->GetAnchorA().x, point.x, 1e-5f);
        EXPECT_NEAR(joint->GetAnchorA().y, point.y, 1e-5f);

        ASSERT_EQ(queue.count, 1);
        EXPECT_EQ(queue.actions[0].type, gw::ActionType::PlaySound);
        EXPECT_EQ(queue.actions[0].p0.i, gw::AudioId::DartImpact);
        EXPECT_NEAR(queue.actions[0].p1.f, row.volume, 1e-6f);
        EXPECT_EQ(queue.actions[0].point, point);
    }
}

TEST(AttachSharpObject, StaleItemsOrBodiesAreSkipped)
{
    test::SimulationHarness sim;
    gw::PhysicsObject& dart = sim.AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& target = sim.AddItem(ItemType::MediumBox, Vec2{1.2f, 1.0f});
    const gw::Handle dartHandle = dart.itemHandle;
    const gw::Handle targetHandle = target.itemHandle;
    gw::ActionQueue queue;

    // A body index the item does not have.
    gw::GameItemUtils::AttachSharpObject(dartHandle, 1, targetHandle, 0, Vec2{1.1f, 1.0f}, 5.0f,
                                         sim.World().handles, sim.World().objects, queue);
    // The target removed meanwhile.
    gw::WorldStateUtils::InvalidateItem(sim.Record(target), sim.World());
    gw::WorldStateUtils::RemoveInvalidItems(sim.World());
    gw::GameItemUtils::AttachSharpObject(dartHandle, 0, targetHandle, 0, Vec2{1.1f, 1.0f}, 5.0f,
                                         sim.World().handles, sim.World().objects, queue);
    // Neither call adds a joint or queues a sound; the first is skipped because the box has only
    // bodies[0].
    EXPECT_EQ(sim.Physics().GetJointCount(), 0);
    EXPECT_EQ(queue.count, 0);
}

// A ball with mass 1 whose origin lies at the distance to the right of the
// centre, in a world without gravity.
gw::PhysicsObject& UnitMassBall(test::SimulationHarness& sim, Vec2 centre, float distance)
{
    // Without gravity, the only velocity change comes from the applied force.
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    gw::PhysicsObject& ball = sim.AddItem(ItemType::SoccerBall, Vec2{centre.x + distance, centre.y});
    b2MassData mass;
    mass.mass = 1.0f;
    mass.center = b2Vec2(0.0f, 0.0f);
    mass.I = 0.01f;
    // Mass 1 with its centre at the body origin, so a force through the origin gives dv = F × dt
    // and no spin.
    ball.bodies[0]->SetMassData(&mass);
    return ball;
}

TEST(ForceToRadius, StrengthScalesWithLogMassAndDistance)
{
    struct Row
    {
        float distance;
        float expectedDv;  // along +x, after one step
    };
    const float radius = 1.0f;
    const float strength = 6.0f;
    // mass 1: log2(2) = 1; half the radius: factor 0.5; outside: nothing.
    const Row rows[] = {{0.5f, strength * 0.5f * kStep}, {0.75f, strength * 0.25f * kStep}, {1.2f, 0.0f}};
    for (const Row& row : rows)
    {
        test::SimulationHarness sim;
        const Vec2 centre{1.5f, 1.5f};
        gw::PhysicsObject& ball = UnitMassBall(sim, centre, row.distance);
        // The ball starts asleep, so reaching the expected velocity also needs ForceToRadius to
        // wake it.
        ball.bodies[0]->SetAwake(false);
        gw::ApplyForcesUtils::ForceToRadius(centre, radius, strength, sim.World().handles, sim.World().objects,
                                            &sim.Physics());
        StepPhysics(sim);
        const b2Vec2 v = ball.bodies[0]->GetLinearVelocity();
        EXPECT_NEAR(v.x, row.expectedDv, 1e-6f) << row.distance;
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(ball.bodies[0]->GetAngularVelocity(), 0.0f) << "no torque";
    }
}

// A body exactly at the centre has no direction away from it; the test only checks that it stays
// finite while its neighbour, 0.08 to the right, is pushed.
TEST(ForceToRadius, ABodyAtTheCentreStaysFinite)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    const Vec2 centre{1.0f, 0.5f};
    gw::PhysicsObject& atCentre = sim.AddItem(ItemType::TennisBall, centre);
    gw::PhysicsObject& touching = sim.AddItem(ItemType::TennisBall, Vec2{1.08f, 0.5f});
    sim.Start();
    gw::ApplyForcesUtils::ForceToRadius(centre, 0.5f, 20.0f, sim.World().handles, sim.World().objects,
                                        &sim.Physics());
    sim.RunFrames(30, 1.0f / 60.0f);
    for (const gw::PhysicsObject* object : {&atCentre, &touching})
    {
        EXPECT_TRUE(std::isfinite(object->pos.x) && std::isfinite(object->pos.y) && std::isfinite(object->angle));
        EXPECT_TRUE(object->bodies[0]->GetLinearVelocity().IsValid());
    }
    // The neighbour was pushed away to the right.
    EXPECT_GT(touching.pos.x, 1.08f);
}

TEST(ForceToItem, PushesADynamicBodyAtThePointAndLeavesStaticOnesAlone)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    gw::PhysicsObject& shelf = sim.AddItem(ItemType::Shelf, Vec2{2.0f, 1.0f});
    // Asleep before the calls; the IsAwake check below shows ForceToItem wakes it.
    box.bodies[0]->SetAwake(false);
    const float mass = box.bodies[0]->GetMass();
    const float inertia = box.bodies[0]->GetInertia();

    // Upwards at a point right of the centre: it rises and turns left.
    gw::ApplyForcesUtils::ForceToItem(box.itemHandle, 0, Vec2{0.0f, 2.0f}, Vec2{1.1f, 1.0f}, sim.World().handles,
                                      sim.World().objects);
    gw::ApplyForcesUtils::ForceToItem(shelf.itemHandle, 0, Vec2{0.0f, 2.0f}, Vec2{2.0f, 1.0f},
                                      sim.World().handles, sim.World().objects);
    // Body index 3 does not exist on the box, so this push of 5 along x is skipped, as the zero x
    // velocity confirms.
    gw::ApplyForcesUtils::ForceToItem(box.itemHandle, 3, Vec2{5.0f, 0.0f}, Vec2{1.0f, 1.0f}, sim.World().handles,
                                      sim.World().objects);
    EXPECT_TRUE(box.bodies[0]->IsAwake());
    StepPhysics(sim);
    // A force of (0, 2) for one step gives dv = 2 / mass × kStep upwards.
    EXPECT_NEAR(box.bodies[0]->GetLinearVelocity().y, 2.0f / mass * kStep, 1e-5f);
    EXPECT_NEAR(box.bodies[0]->GetLinearVelocity().x, 0.0f, 1e-6f);
    // The point lies 0.1 right of the centre, so the torque is 0.1 × 2 = 0.2 and the spin is 0.2 /
    // inertia × kStep, counter-clockwise.
    EXPECT_NEAR(box.bodies[0]->GetAngularVelocity(), 0.2f / inertia * kStep, 1e-4f);
    // The static shelf has not moved despite its push.
    EXPECT_EQ(shelf.bodies[0]->GetPosition(), b2Vec2(2.0f, 1.0f));
}

// Touch queries in set-up mode, where shelves carry their selection boxes.
class TouchQueries : public ::testing::Test
{
protected:
    bool Query(Vec2 point)
    {
        return gw::IntersectionQueries::GetNearestIntersectingObject(result, point, *sim.state);
    }

    // Setup mode, where the query sees the shelves' selection boxes.
    test::SimulationHarness sim{gw::PhysicsMode::Setup};
    gw::IntersectionQueries::Result result;
};

TEST_F(TouchQueries, AMovableHitWinsOverANearerFixedOne)
{
    gw::PhysicsObject& shelf = sim.AddItem(ItemType::Shelf, Vec2{1.0f, 1.0f});
    shelf.flags |= gw::PhysicsObjectFlags::Fixed;
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.05f, 1.02f});

    // The shelf's origin is nearer, the box is movable: the box wins
    // whichever order the broad phase reports them in.
    ASSERT_TRUE(Query(Vec2{1.01f, 1.0f}));
    EXPECT_EQ(result.object, &box);
    EXPECT_EQ(result.bodyIndex, 0);
    EXPECT_EQ(result.partIndex, 0);
    EXPECT_EQ(result.position, (Vec2{1.05f, 1.02f}));
    EXPECT_EQ(result.pouchObject, -1);

    // Both movable: the nearer origin wins.
    shelf.flags &= ~gw::PhysicsObjectFlags::Fixed;
    // With both movable the distance decides, so the shelf at 0.01 wins.
    ASSERT_TRUE(Query(Vec2{1.01f, 1.0f}));
    EXPECT_EQ(result.object, &shelf);

    // Both fixed: the nearer again.
    shelf.flags |= gw::PhysicsObjectFlags::Fixed;
    box.flags |= gw::PhysicsObjectFlags::Fixed;
    ASSERT_TRUE(Query(Vec2{1.01f, 1.0f}));
    EXPECT_EQ(result.object, &shelf);
    // At (1.08, 1.02) the box's origin is 0.03 away and the shelf's about 0.082, so the box wins
    // among fixed items.
    ASSERT_TRUE(Query(Vec2{1.08f, 1.02f}));
    EXPECT_EQ(result.object, &box);
}

TEST_F(TouchQueries, UnpickablePartsAndEmptyPlacesAreNotHit)
{
    gw::PhysicsObject& box = sim.AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    EXPECT_TRUE(Query(Vec2{1.0f, 1.0f}));
    EXPECT_FALSE(Query(Vec2{2.0f, 2.0f}));
    // A miss leaves result.object null.
    EXPECT_EQ(result.object, nullptr);

    // Zeroing the part's flags makes it unpickable even at its own origin.
    box.partFlags[0] = 0;
    EXPECT_FALSE(Query(Vec2{1.0f, 1.0f}));

    // Only fixtures whose category meets the mask count.
    box.partFlags[0] = 1;
    // The box's fixture category meets mask 0x0002 but not 0x0001.
    EXPECT_TRUE(gw::IntersectionQueries::GetNearestIntersectingObjectWithFilter(result, Vec2{1.0f, 1.0f},
                                                                              *sim.state, 0x0002));
    EXPECT_FALSE(gw::IntersectionQueries::GetNearestIntersectingObjectWithFilter(result, Vec2{1.0f, 1.0f},
                                                                               *sim.state, 0x0001));
}

TEST_F(TouchQueries, SmallBallsArePickedThroughTheirSelectionCircle)
{
    gw::PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{1.0f, 1.0f});
    // Outside the ball itself, inside the 0.2 m circle it carries in set-up.
    ASSERT_GT(0.15f, 0.9f * ball.size);
    ASSERT_TRUE(gw::IntersectionQueries::GetNearestIntersectingObjectMinusBillboards(result, Vec2{1.15f, 1.0f},
                                                                                   *sim.state));
    EXPECT_EQ(result.object, &ball);
}

} // namespace
