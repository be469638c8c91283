/*
 * Checks the seesaw and pulley items: the bodies, fixtures and hinge each builds in set-up and
 * simulation mode, and the creak sound SeesawUtils::Update queues when a fast swing reverses. It
 * also drives them physically with a bowling ball and a falling rope link, and round-trips a level
 * holding both. A seesaw object has the stand as body 0 and the plank as body 1. Its Seesaw record
 * holds the revolute hinge between them and swingDirection, which Update reads and rewrites each
 * step. A pulley is one circle body that is static during the run.
 */
#include "Src/Simulation/Items/ItemLevelTestSupport.h"
#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <GameScreen/AudioId.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/PulleyUtils.h>
#include <Simulation/Items/Seesaw.h>
#include <Simulation/Items/SeesawUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace gw;
using namespace leveltest;

namespace
{

using test::CountActions;
using test::kStep;
// The hinge limit of 40 degrees expressed in radians, used as both the lower (negative) and upper
// bound.
constexpr float kDeg40 = 40.0f * b2_pi / 180.0f;

TEST(Seesaw, BodiesFixturesAndHingeFollowTheMode)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        // The third argument is the angle; both bodies must take it along with the position.
        PhysicsObject& object = sim.AddItem(ItemType::Seesaw, Vec2{1.0f, 2.0f}, 0.3f);
        Seesaw& seesaw = static_cast<Seesaw&>(sim.Record(object));
        const float s = object.size;
        const bool simulation = mode == PhysicsMode::Simulation;
        ASSERT_EQ(2, object.bodyCount);
        b2Body* stand = object.bodies[0];
        b2Body* plank = object.bodies[1];
        // The stand is static only in Simulation mode. In Setup mode it is dynamic, so the whole
        // item can fall while it is being placed.
        EXPECT_EQ(simulation ? b2_staticBody : b2_dynamicBody, stand->GetType());
        EXPECT_EQ(b2_dynamicBody, plank->GetType());
        for (b2Body* b : {stand, plank})
        {
            // Both bodies are bullets and start at the same pose, with user data pointing at the
            // owning object.
            EXPECT_TRUE(b->IsBullet());
            EXPECT_FLOAT_EQ(1.0f, b->GetPosition().x);
            EXPECT_FLOAT_EQ(2.0f, b->GetPosition().y);
            EXPECT_FLOAT_EQ(0.3f, b->GetAngle());
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&object), b->GetUserData().pointer);
        }

        int standFixtures = 0;
        for (b2Fixture* f = stand->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            ++standFixtures;
            EXPECT_FLOAT_EQ(0.9f, f->GetFriction());
            EXPECT_FLOAT_EQ(2000.0f, f->GetDensity());
            EXPECT_EQ(1u, f->GetUserData().pointer);
            const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
            // The selection fixture is a 4-vertex box reaching x = s and y = 0.3s. The stand's own
            // shape is a 5-vertex polygon with Dynamic filter bits and no bounce.
            if (f->GetFilterData().categoryBits == CollisionFilters::Selection.categoryBits)
            {
                EXPECT_EQ(4, poly->m_count);
                float right = 0.0f;
                float top = 0.0f;
                for (int v = 0; v < poly->m_count; ++v)
                {
                    right = std::max(right, poly->m_vertices[v].x);
                    top = std::max(top, poly->m_vertices[v].y);
                }
                EXPECT_NEAR(s, right, 1e-5f);
                EXPECT_NEAR(0.3f * s, top, 1e-5f);
            }
            else
            {
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, f->GetFilterData().categoryBits);
                EXPECT_EQ(CollisionFilters::Dynamic.maskBits, f->GetFilterData().maskBits);
                EXPECT_FLOAT_EQ(0.0f, f->GetRestitution());
                EXPECT_EQ(5, poly->m_count);
            }
        }
        // The selection box exists only in Setup mode.
        EXPECT_EQ(simulation ? 1 : 2, standFixtures);

        // The plank has exactly one fixture: a box centred 0.024 above the body origin, reaching
        // 0.98s to the right and 0.05s above its centre.
        b2Fixture* board = plank->GetFixtureList();
        ASSERT_NE(nullptr, board);
        EXPECT_EQ(nullptr, board->GetNext());
        EXPECT_FLOAT_EQ(20.0f, board->GetDensity());
        EXPECT_FLOAT_EQ(0.9f, board->GetFriction());
        const auto* box = static_cast<const b2PolygonShape*>(board->GetShape());
        EXPECT_NEAR(0.024f, box->m_centroid.y, 1e-5f);
        float right = 0.0f;
        float top = -1.0f;
        for (int v = 0; v < box->m_count; ++v)
        {
            right = std::max(right, box->m_vertices[v].x);
            top = std::max(top, box->m_vertices[v].y);
        }
        EXPECT_NEAR(0.98f * s, right, 1e-5f);
        EXPECT_NEAR(0.024f + 0.05f * s, top, 1e-5f);

        // The hinge joins stand A to plank B at the pivot (1, 2). A motor at speed 0 with a
        // maximum torque of 0.02 only lightly resists turning, and the limit stops the plank at
        // ±40 degrees.
        ASSERT_NE(nullptr, seesaw.hinge);
        EXPECT_EQ(stand, seesaw.hinge->GetBodyA());
        EXPECT_EQ(plank, seesaw.hinge->GetBodyB());
        EXPECT_TRUE(seesaw.hinge->IsLimitEnabled());
        EXPECT_FLOAT_EQ(-kDeg40, seesaw.hinge->GetLowerLimit());
        EXPECT_FLOAT_EQ(kDeg40, seesaw.hinge->GetUpperLimit());
        EXPECT_TRUE(seesaw.hinge->IsMotorEnabled());
        EXPECT_FLOAT_EQ(0.0f, seesaw.hinge->GetMotorSpeed());
        EXPECT_FLOAT_EQ(0.02f, seesaw.hinge->GetMaxMotorTorque());
        EXPECT_FALSE(seesaw.hinge->GetCollideConnected());
        EXPECT_FLOAT_EQ(0.0f, seesaw.hinge->GetReferenceAngle());
        EXPECT_NEAR(1.0f, seesaw.hinge->GetAnchorA().x, 1e-5f);
        EXPECT_NEAR(2.0f, seesaw.hinge->GetAnchorA().y, 1e-5f);
        // A new seesaw has not swung yet, so the next fast swing in either direction counts as a
        // change.
        EXPECT_EQ(0, seesaw.swingDirection);
    }
}

TEST(Seesaw, CreaksOnlyWhenAFastSwingReverses)
{
    test::SimulationHarness sim;
    // With gravity off, only the angular velocity set in update moves the plank.
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& object = sim.AddItem(ItemType::Seesaw, Vec2{3.0f, 2.0f});
    Seesaw& seesaw = static_cast<Seesaw&>(sim.Record(object));
    b2Body* plank = object.bodies[1];
    // Sets the plank's spin, clears the queue, runs one Update and returns how many sounds it
    // queued.
    auto update = [&](float w) {
        plank->SetAngularVelocity(w);
        sim.actions->count = 0;
        SeesawUtils::Update(kStep, &seesaw, 1, sim.World().objects, *sim.actions);
        return CountActions(*sim.actions, ActionType::PlaySound);
    };
    // A speed of exactly 4 in either direction stays silent and leaves swingDirection at 0, so
    // only speeds above 4 count.
    EXPECT_EQ(0, update(4.0f));
    EXPECT_EQ(0, update(-4.0f));
    EXPECT_EQ(0, seesaw.swingDirection);
    // 4.01 rad/s is the first fast swing: one SeesawMove sound at the seesaw's position, and
    // swingDirection becomes 1.
    ASSERT_EQ(1, update(4.01f));
    const Action& sound = sim.actions->actions[0];
    EXPECT_EQ(object.itemHandle, sound.item);
    EXPECT_EQ(AudioId::SeesawMove, sound.p0.i);
    EXPECT_EQ(49, sound.p0.i);
    EXPECT_FLOAT_EQ(0.3f, sound.p1.f);
    EXPECT_FLOAT_EQ(3.0f, sound.point.x);
    EXPECT_FLOAT_EQ(2.0f, sound.point.y);
    EXPECT_EQ(1, seesaw.swingDirection);
    EXPECT_EQ(0, update(9.0f));    // again the same way: silent
    EXPECT_EQ(0, update(-3.0f));   // slow the other way: silent
    EXPECT_EQ(1, seesaw.swingDirection);
    // A fast swing the other way creaks and sets swingDirection to -1.
    EXPECT_EQ(1, update(-4.5f));
    EXPECT_EQ(-1, seesaw.swingDirection);
    EXPECT_EQ(0, update(-5.0f));
    // Zero speed is silent and keeps the direction, so the next fast positive swing creaks again.
    EXPECT_EQ(0, update(0.0f));
    EXPECT_EQ(1, update(5.0f));

    // A seesaw without its hinge is left alone.
    b2RevoluteJoint* hinge = seesaw.hinge;
    // With no hinge, Update queues nothing and keeps swingDirection as it was.
    seesaw.hinge = nullptr;
    EXPECT_EQ(0, update(-5.0f));
    EXPECT_EQ(1, seesaw.swingDirection);

    // So is one whose bodies (and with them the hinge) are gone while the
    // record still holds the hinge's old address.
    seesaw.hinge = hinge;
    plank->SetAngularVelocity(-5.0f);
    // Invalidating the item destroys its bodies, so bodyCount becomes 0 while the record still
    // holds the hinge pointer.
    WorldStateUtils::InvalidateItem(seesaw, sim.World());
    ASSERT_EQ(0, object.bodyCount);
    sim.actions->count = 0;
    SeesawUtils::Update(kStep, &seesaw, 1, sim.World().objects, *sim.actions);
    EXPECT_EQ(0, sim.actions->count);
    EXPECT_EQ(1, seesaw.swingDirection);
}

TEST(Seesaw, SwingsUnderADroppedBallAndStopsAtItsLimit)
{
    test::SimulationHarness sim;
    const Handle handle = sim.AddItem(ItemType::Seesaw, Vec2{3.0f, 2.0f}).itemHandle;
    const float s = PhysicsObjectTemplates[ItemType::Seesaw].size;
    // The heavy ball starts 0.6 above the pivot and 0.8 of the size to the right, over the plank's
    // right end.
    const Handle ballHandle = sim.AddItem(ItemType::BowlingBall, Vec2{3.0f + 0.8f * s, 2.0f + 0.6f}).itemHandle;
    // Adding items moves records and objects: both are looked up afterwards.
    Seesaw& seesaw = *static_cast<Seesaw*>(sim.World().handles.Get(handle));
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), seesaw);
    PhysicsObject& ball =
        WorldStateUtils::GetObject(sim.World(), *static_cast<GameItem*>(sim.World().handles.Get(ballHandle)));
    ASSERT_EQ(ItemType::Seesaw, object.kind);
    ASSERT_EQ(ItemType::BowlingBall, ball.kind);
    // Starts the run before stepping frames.
    sim.Start();
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 180; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        ASSERT_EQ(2, object.bodyCount);
        ASSERT_NE(nullptr, seesaw.hinge);
        // Tracks the extreme hinge angles over three seconds; the plank side under the ball gives
        // negative angles.
        lowest = std::min(lowest, seesaw.hinge->GetJointAngle());
        highest = std::max(highest, seesaw.hinge->GetJointAngle());
    }
    // The ball's end goes down to the limit; the plank never swings much
    // past either limit (the heavy ball's impact presses it a little over).
    EXPECT_LT(lowest, -kDeg40 + 0.05f);
    EXPECT_GT(lowest, -kDeg40 - 0.1f);
    EXPECT_LT(highest, kDeg40 + 0.1f);
    // The stand never moves.
    EXPECT_FLOAT_EQ(3.0f, object.bodies[0]->GetPosition().x);
    EXPECT_FLOAT_EQ(2.0f, object.bodies[0]->GetPosition().y);
    EXPECT_FLOAT_EQ(0.0f, object.bodies[0]->GetAngle());
    // The ball ends lower than where it was dropped.
    EXPECT_LT(ball.bodies[0]->GetPosition().y, 2.0f + 0.6f);
}

TEST(Seesaw, InSetUpBothBodiesFallTogether)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    PhysicsObject& object = sim.AddItem(ItemType::Seesaw, Vec2{3.0f, 2.0f});
    for (int i = 0; i < 30; ++i)
        sim.Physics().Step(kStep, 8, 3);
    EXPECT_LT(object.bodies[0]->GetPosition().y, 2.0f);
    const b2Vec2 d = object.bodies[1]->GetPosition() - object.bodies[0]->GetPosition();
    // The hinge keeps the plank's origin within 0.01 of the stand's while both fall.
    EXPECT_LT(d.Length(), 0.01f);
}

TEST(Pulley, OneCircleStaticInTheSimulation)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
    {
        SCOPED_TRACE(mode);
        test::SimulationHarness sim(mode);
        PhysicsObject& object = sim.AddItem(ItemType::Pulley, Vec2{1.0f, 2.0f}, 0.4f);
        ASSERT_EQ(1, object.bodyCount);
        b2Body* body = object.bodies[0];
        // As with the seesaw stand, the body is static only in Simulation mode.
        EXPECT_EQ(mode == PhysicsMode::Simulation ? b2_staticBody : b2_dynamicBody, body->GetType());
        EXPECT_FLOAT_EQ(0.4f, body->GetAngle());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&object), body->GetUserData().pointer);
        b2Fixture* f = body->GetFixtureList();
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(nullptr, f->GetNext());
        ASSERT_EQ(b2Shape::e_circle, f->GetType());
        // The wheel is one centred circle whose radius equals the item's size.
        EXPECT_FLOAT_EQ(object.size, f->GetShape()->m_radius);
        EXPECT_FLOAT_EQ(0.0f, static_cast<const b2CircleShape*>(f->GetShape())->m_p.x);
        EXPECT_FLOAT_EQ(0.4f, f->GetFriction());
        EXPECT_FLOAT_EQ(0.5f, f->GetRestitution());
        EXPECT_FLOAT_EQ(5.0f, f->GetDensity());
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(1u, f->GetUserData().pointer);
        // The filter bits are checked as raw values.
        EXPECT_EQ(0x0011, f->GetFilterData().categoryBits);
        EXPECT_EQ(0xFFFF, f->GetFilterData().maskBits);
        EXPECT_EQ(0, f->GetFilterData().groupIndex);
    }
}

TEST(Pulley, ARopeLinkCollidesWithTheWheelThatNeverMoves)
{
    test::SimulationHarness sim;
    PhysicsObject& object = sim.AddItem(ItemType::Pulley, Vec2{2.0f, 2.0f});
    const float r = object.size;
    // A rope-like link dropped onto the top of the wheel.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // A small dynamic body with the Rope filter, dropped from 0.3 above the top of the wheel.
    def.position.Set(2.0f, 2.0f + r + 0.3f);
    b2Body* link = sim.Physics().CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.02f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 1.0f;
    fd.filter = CollisionFilters::Rope;
    link->CreateFixture(&fd);
    float lowest = 10.0f;
    for (int i = 0; i < 120; ++i)
    {
        sim.Physics().Step(kStep, 8, 3);
        lowest = std::min(lowest, link->GetPosition().y);
    }
    // The link's centre never sinks to the top of the wheel, so it collides with the wheel. The
    // wheel neither moves nor spins from the impact.
    EXPECT_GT(lowest, 2.0f + r);
    EXPECT_FLOAT_EQ(2.0f, object.bodies[0]->GetPosition().x);
    EXPECT_FLOAT_EQ(2.0f, object.bodies[0]->GetPosition().y);
    EXPECT_FLOAT_EQ(0.0f, object.bodies[0]->GetAngularVelocity());
}

std::unique_ptr<LevelLayout> SeesawPulleyLayout()
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::strcpy(l->title, "Seesaws");
    std::strcpy(l->authorName, "Author");
    l->backgroundIndex = 1;
    l->levelIndex = 9;
    // The array order fixes the object indices used later: seesaw 1, ball 2 and pulley 3. The
    // pulley is marked fixed.
    LevelLayout::ItemInfo items[] = {
        Entry(ItemType::WorldBound, 40, gw::Vec2{0.0f, 0.0f}),
        Entry(ItemType::Seesaw, 1, gw::Vec2{2.0f, 0.8f}),
        Entry(ItemType::BowlingBall, 2, gw::Vec2{2.3f, 2.0f}),
        Entry(ItemType::Pulley, 3, gw::Vec2{4.0f, 2.0f}, LevelLayout::ItemFixed),
    };
    // All angles are zeroed so the seesaw starts level.
    for (LevelLayout::ItemInfo& item : items)
        item.angle = 0.0f;
    // itemCount must match the number of entries copied below.
    l->itemCount = 4;
    for (int i = 0; i < 4; ++i)
        l->itemInfos[i] = items[i];
    // Two toolbox slots hold one seesaw and two pulleys.
    l->toolboxSlotCount = 2;
    l->toolboxSlots[0] = LevelLayout::ToolboxSlot{ItemType::Seesaw, 1};
    l->toolboxSlots[1] = LevelLayout::ToolboxSlot{ItemType::Pulley, 2};
    return l;
}

TEST(SeesawPulley, ALevelRoundTripsAndTheSeesawTips)
{
    test::LevelHarness sim(PhysicsMode::Setup);
    const std::unique_ptr<LevelLayout> level = SeesawPulleyLayout();
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    // Writes the layout, reads it back into read and builds that copy for the run.
    ASSERT_NO_FATAL_FAILURE(RoundTripThenBuildForTheRun(sim, *level, *read));
    WorldState& world = sim.World();
    PhysicsObject& seesawObject = world.objects.objects[1];
    PhysicsObject& pulley = world.objects.objects[3];
    ASSERT_EQ(ItemType::Seesaw, seesawObject.kind);
    ASSERT_EQ(ItemType::Pulley, pulley.kind);
    ASSERT_EQ(2, seesawObject.bodyCount);
    ASSERT_EQ(1, pulley.bodyCount);
    // Once built for the run, the pulley's body is static.
    EXPECT_EQ(b2_staticBody, pulley.bodies[0]->GetType());
    // The record is found through the object's handle; the hinge must exist after the rebuild.
    const auto* seesaw = static_cast<const Seesaw*>(world.handles.Get(seesawObject.itemHandle));
    ASSERT_NE(nullptr, seesaw);
    ASSERT_NE(nullptr, seesaw->hinge);

    PhysicsObject& ball = world.objects.objects[2];
    ASSERT_EQ(ItemType::BowlingBall, ball.kind);
    float lowest = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        ASSERT_NE(nullptr, seesaw->hinge);
        // The ball lands 0.3 right of the pivot, so the plank tips to negative hinge angles.
        lowest = std::min(lowest, seesaw->hinge->GetJointAngle());
    }
    // The message prints the seesaw size, ball position and plank angle to help when the check
    // fails.
    EXPECT_LT(lowest, -0.3f) << seesawObject.size << " " << ball.bodies[0]->GetPosition().x << " "
                             << ball.bodies[0]->GetPosition().y << " " << seesawObject.bodies[1]->GetAngle();
    // The fixed pulley stays at its layout position (4, 2) through the run.
    EXPECT_FLOAT_EQ(4.0f, pulley.bodies[0]->GetPosition().x);
    EXPECT_FLOAT_EQ(2.0f, pulley.bodies[0]->GetPosition().y);
}

} // namespace
