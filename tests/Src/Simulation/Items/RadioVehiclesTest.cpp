/*
 * Tests the radio controller and the truck and helicopter it switches, each in its own fresh
 * harness, with items made through Add and Build and their records reached through sim.Record. The
 * helpers link a controller and a vehicle both ways, push the controller's button to a chosen
 * depth, and run the controllers' or helicopters' per-step update directly, so a test can step one
 * system without a whole frame. Tests move from construction by mode, mirror and tray, to placing
 * a carried controller when a drag ends, to pressing and clicking, animation lifetimes, driving
 * and flying under physics, and the pushes a turning rotor gives what it hits.
 */
#include <support/SimulationHelpers.h>
#include "Src/Simulation/Items/VehicleTestSupport.h"

#include <GameScreen/AudioId.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/Helicopter.h>
#include <Simulation/Items/HelicopterUtils.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/RadioControllerUtils.h>
#include <Simulation/Items/Trapdoor.h>
#include <Simulation/Items/TrapdoorLever.h>
#include <Simulation/Items/Truck.h>
#include <Simulation/Items/TruckUtils.h>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace gw;
using namespace vehicletest;

namespace
{

using test::kStep;
// Converts degrees to radians, so tables can be written in degrees: 10 * kDegree is about 0.1745.
constexpr float kDegree = b2_pi / 180.0f;

// The outer edge of the turning ring a selected item shows, in metres from
// its centre: a press inside it turns the item.
constexpr float kTurningRingOuter = 0.53f;

// The least distance from the point to any of the body's fixtures.
float DistanceFrom(b2Body* body, b2Vec2 point)
{
    // A zero-radius circle stands for the point, so b2Distance can measure from each fixture's
    // shape to it like any other pair of shapes.
    b2CircleShape dot;
    dot.m_radius = 0.0f;
    dot.m_p = point;
    // Starting at b2_maxFloat lets the first fixture always win; a body with no fixtures returns
    // b2_maxFloat.
    float nearest = b2_maxFloat;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    {
        // Proxy indices of 0 take the whole shape; for a polygon that is every vertex, for the
        // circle its centre.
        b2DistanceInput input;
        input.proxyA.Set(f->GetShape(), 0);
        input.proxyB.Set(&dot, 0);
        input.transformA = body->GetTransform();
        // The dot's position is already in world coordinates, so its transform is the identity
        // while the fixture uses its body's transform.
        input.transformB.SetIdentity();
        // With useRadii off, the polygon skin radius and the dot's zero radius are not added, so
        // the distance is between the bare shapes.
        input.useRadii = false;
        b2SimplexCache cache;
        // b2Distance reads the cache, so it must start empty; a count of 0 means no warm start
        // from a previous call.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        nearest = std::min(nearest, output.distance);
    }
    return nearest;
}

// The record is cast without any check, so T must match the object's kind; a wrong T reads another
// kind's record.
template <typename T> T& RecordOf(test::SimulationHarness& sim, const PhysicsObject& object)
{
    return static_cast<T&>(sim.Record(object));
}

// A controller linked both ways to a vehicle, each a plain item.
void Link(test::SimulationHarness& sim, PhysicsObject& controller, PhysicsObject& vehicle)
{
    // Any kind other than Truck is written as a Helicopter record, so only those two kinds may be
    // passed as the vehicle.
    RecordOf<RadioController>(sim, controller).target = vehicle.itemHandle;
    if (vehicle.kind == ItemType::Truck)
        RecordOf<Truck>(sim, vehicle).controller = controller.itemHandle;
    else
        RecordOf<Helicopter>(sim, vehicle).controller = controller.itemHandle;
}

// Pushes the controller's button down by `depth` along its slide.
void PressTo(const PhysicsObject& controller, float depth)
{
    // Body 0 is the base and body 1 the button, as the construction test checks.
    b2Body* base = controller.bodies[0];
    b2Body* button = controller.bodies[1];
    const b2Vec2 up = base->GetWorldVector(b2Vec2(0.0f, 1.0f));
    // The button's rest height along the base's up axis is 0.072, and depth is taken off it while
    // keeping the base's angle: depth 0.035 puts the button 0.037 above the base centre. Depths
    // 0.025 and 0.035 used below sit on either side of the 0.03 press threshold.
    button->SetTransform(base->GetPosition() + (0.072f - depth) * up, base->GetAngle());
}

// Records of one kind sit in a run starting at GetStartOfType, with items.count giving its length;
// any sound or force the update wants goes to the harness's action queue.
void UpdateControllers(test::SimulationHarness& sim)
{
    WorldState& w = sim.World();
    RadioControllerUtils::Update(
        kStep,
        static_cast<RadioController*>(GameItemCollectionUtils::GetStartOfType(w.items, ItemType::RadioController)),
        w.items.count[ItemType::RadioController], w.objects, w.handles, *sim.actions);
}

// Lets a test apply thrust and tilt to helicopters for one step without running a whole frame.
void UpdateHelicopters(test::SimulationHarness& sim)
{
    WorldState& w = sim.World();
    HelicopterUtils::Update(
        kStep, static_cast<Helicopter*>(GameItemCollectionUtils::GetStartOfType(w.items, ItemType::Helicopter)),
        w.items.count[ItemType::Helicopter], w.objects, w.handles, *sim.actions);
}

// ---------------------------------------------------------------------------
// Construction

TEST(RadioController, ABaseAndASprungButtonThatKeepTheirSize)
{
    // Both physics modes and two sizes, to show that only the setup-mode selection box follows the
    // size.
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        for (float s : {0.1f, 0.3f})
        {
            SCOPED_TRACE(std::to_string(mode) + " size " + std::to_string(s));
            test::SimulationHarness sim(mode);
            const float a = 0.5f;
            PhysicsObject& c = Add(sim, Build{ItemType::RadioController, Vec2{1.0f, 1.0f}, false, s, false, a});
            ASSERT_EQ(2, c.bodyCount);
            EXPECT_EQ(b2_dynamicBody, c.bodies[0]->GetType());
            EXPECT_EQ(b2_dynamicBody, c.bodies[1]->GetType());
            // The button sits at RCParams::ButtonOffset turned by the base angle a, with the same
            // angle as the base.
            const Vec2 button = Vec2{1.0f, 1.0f} + Rotate(a, RCParams::ButtonOffset);
            EXPECT_NEAR(button.x, c.bodies[1]->GetPosition().x, 1e-6f);
            EXPECT_NEAR(button.y, c.bodies[1]->GetPosition().y, 1e-6f);
            EXPECT_FLOAT_EQ(a, c.bodies[1]->GetAngle());

            const std::vector<b2Fixture*> base = Fixtures(c.bodies[0]);
            const std::vector<b2Fixture*> top = Fixtures(c.bodies[1]);
            // Setup mode adds a second base fixture, the selection box, so simulation has one base
            // fixture and setup two.
            ASSERT_EQ(mode == PhysicsMode::Setup ? 2u : 1u, base.size());
            ASSERT_EQ(1u, top.size());
            const struct
            {
                b2Fixture* f;
                float hw, hh, density;
            } boxes[] = {{base[0], 0.1f, 0.04f, 12.0f}, {top[0], 0.05f, 0.038f, 8.0f}};
            for (const auto& box : boxes)
            {
                EXPECT_NEAR(box.hw, HalfExtents(box.f).x, 1e-6f);
                EXPECT_NEAR(box.hh, HalfExtents(box.f).y, 1e-6f);
                EXPECT_FLOAT_EQ(box.density, box.f->GetDensity());
                EXPECT_FLOAT_EQ(0.7f, box.f->GetFriction());
                EXPECT_FLOAT_EQ(0.4f, box.f->GetRestitution());
                EXPECT_EQ(0u, box.f->GetUserData().pointer);
                EXPECT_EQ(CollisionFilters::Dynamic.categoryBits, box.f->GetFilterData().categoryBits);
            }
            if (mode == PhysicsMode::Setup)
            {
                EXPECT_TRUE(IsSelection(base[1]));
                // Only the selection box scales: at s 0.3 its half extents are 0.3 by 0.24,
                // centred 0.075 above the base.
                EXPECT_NEAR(s, HalfExtents(base[1]).x, 1e-6f);
                EXPECT_NEAR(0.8f * s, HalfExtents(base[1]).y, 1e-6f);
                EXPECT_NEAR(0.25f * s, PolygonCentre(base[1]).y, 1e-6f);
            }

            b2PrismaticJoint* j = RecordOf<RadioController>(sim, c).buttonJoint;
            ASSERT_NE(nullptr, j);
            EXPECT_EQ(c.bodies[0], j->GetBodyA());
            EXPECT_EQ(c.bodies[1], j->GetBodyB());
            EXPECT_TRUE(j->IsLimitEnabled());
            // The button may sink 4 cm below rest and no higher; the motor at speed 1 with at most
            // 2 N of force lifts it back, so a weight heavier than the motor can beat holds it
            // down.
            EXPECT_FLOAT_EQ(-0.04f, j->GetLowerLimit());
            EXPECT_FLOAT_EQ(0.0f, j->GetUpperLimit());
            EXPECT_TRUE(j->IsMotorEnabled());
            EXPECT_FLOAT_EQ(2.0f, j->GetMaxMotorForce());
            EXPECT_FLOAT_EQ(1.0f, j->GetMotorSpeed());
            EXPECT_FALSE(j->GetCollideConnected());
            EXPECT_NEAR(0.0f, j->GetLocalAxisA().x, 1e-6f);
            EXPECT_NEAR(1.0f, j->GetLocalAxisA().y, 1e-6f);
        }
}

TEST(Truck, ChassisMotorWheelsAndCarriedControllerByMirrorModeAndTray)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        for (bool mirrored : {false, true})
            for (float s : {0.3f, 0.45f})
            {
                // Only setup mode at size 0.45 builds the truck carrying its controller, which
                // shows as a fourth body and needsController set.
                const bool fromTray = mode == PhysicsMode::Setup && s > 0.4f;
                SCOPED_TRACE(std::to_string(mode) + (mirrored ? " mirrored " : " plain ") + std::to_string(s));
                test::SimulationHarness sim(mode);
                const float d = mirrored ? -1.0f : 1.0f;
                const Vec2 P{1.5f, 1.0f};
                PhysicsObject& truck = Add(sim, Build{ItemType::Truck, P, mirrored, s, fromTray});
                Truck& record = RecordOf<Truck>(sim, truck);
                EXPECT_EQ(fromTray, record.needsController);
                ASSERT_EQ(fromTray ? 4 : 3, truck.bodyCount);
                // Both scale with size: at s 0.3, W is 0.255 and H about 0.142.
                const float H = 0.47454542f * s;
                const float W = 0.85f * s;

                const std::vector<b2Fixture*> chassis = Fixtures(truck.bodies[0]);
                ASSERT_EQ(mode == PhysicsMode::Setup ? 4u : 3u, chassis.size());
                EXPECT_NEAR(0.47f * W, HalfExtents(chassis[0]).x, 1e-6f);
                EXPECT_NEAR(0.2f * H, HalfExtents(chassis[0]).y, 1e-6f);
                // d mirrors every x offset: the rear box lies behind the centre on the plain truck
                // and in front of it on the mirrored one.
                EXPECT_NEAR(-0.47f * W * d, PolygonCentre(chassis[0]).x, 1e-6f);
                EXPECT_NEAR(-0.2f * H, PolygonCentre(chassis[0]).y, 1e-6f);
                EXPECT_NEAR(0.4f * H, HalfExtents(chassis[1]).y, 1e-6f);
                EXPECT_NEAR(0.47f * W * d, PolygonCentre(chassis[1]).x, 1e-6f);
                // The cab's triangle leans to the front, on the driving side.
                const auto* cab = static_cast<const b2PolygonShape*>(chassis[2]->GetShape());
                ASSERT_EQ(3, cab->m_count);
                EXPECT_NEAR(0.2f * W * d, cab->m_centroid.x, 1e-5f);
                EXPECT_NEAR((0.98f + 0.8f) * H / 3.0f, cab->m_centroid.y, 1e-5f);
                for (int i = 0; i < 3; ++i)
                {
                    // Only the first three chassis fixtures are physical; the fourth, present in
                    // setup mode, is the selection box checked below.
                    EXPECT_FLOAT_EQ(50.0f, chassis[i]->GetDensity());
                    EXPECT_FLOAT_EQ(0.7f, chassis[i]->GetFriction());
                    EXPECT_EQ(0u, chassis[i]->GetUserData().pointer);
                }
                if (mode == PhysicsMode::Setup)
                {
                    EXPECT_TRUE(IsSelection(chassis[3]));
                    EXPECT_NEAR(W, HalfExtents(chassis[3]).x, 1e-6f);
                    EXPECT_NEAR(H, HalfExtents(chassis[3]).y, 1e-6f);
                }

                // Wheels of fixed size and drop, spaced with the chassis.
                const float offsets[2] = {-0.6f * W * d, 0.58f * W * d};
                b2WheelJoint* joints[2] = {record.rearWheelJoint, record.frontWheelJoint};
                for (int w = 0; w < 2; ++w)
                {
                    b2Body* wheel = truck.bodies[1 + w];
                    EXPECT_EQ(b2_dynamicBody, wheel->GetType());
                    EXPECT_NEAR(P.x + offsets[w], wheel->GetPosition().x, 1e-6f);
                    EXPECT_NEAR(P.y - 0.1f, wheel->GetPosition().y, 1e-6f);
                    EXPECT_FLOAT_EQ(0.3f, wheel->GetAngularDamping());
                    const std::vector<b2Fixture*> tyre = Fixtures(wheel);
                    ASSERT_EQ(1u, tyre.size());
                    EXPECT_FLOAT_EQ(0.085f, tyre[0]->GetShape()->m_radius);
                    EXPECT_FLOAT_EQ(1.0f, tyre[0]->GetFriction());
                    EXPECT_FLOAT_EQ(8.0f, tyre[0]->GetDensity());
                    b2WheelJoint* j = joints[w];
                    ASSERT_NE(nullptr, j);
                    EXPECT_EQ(truck.bodies[0], j->GetBodyA());
                    EXPECT_EQ(wheel, j->GetBodyB());
                    EXPECT_TRUE(j->IsMotorEnabled());
                    EXPECT_FLOAT_EQ(5.0f, j->GetMaxMotorTorque());
                    EXPECT_FLOAT_EQ(0.0f, j->GetMotorSpeed());
                    EXPECT_FALSE(j->GetCollideConnected());
                    // The suspension axis in the chassis frame points straight down, and the
                    // spring's stiffness and damping must equal what the Spring helper derives
                    // from 25 and 0.8 for these two bodies.
                    EXPECT_NEAR(-1.0f, j->GetLocalAxisA().y, 1e-6f);
                    const b2Vec2 spring = Spring(25.0f, 0.8f, truck.bodies[0], wheel);
                    EXPECT_FLOAT_EQ(spring.x, j->GetStiffness());
                    EXPECT_FLOAT_EQ(spring.y, j->GetDamping());
                }

                if (fromTray)
                {
                    // The carried controller is the last body, placed wholly outside the turning
                    // ring so a press on the ring cannot land on it.
                    b2Body* carried = truck.bodies[3];
                    // Left of the truck, wholly beyond its turning ring.
                    EXPECT_LT(carried->GetPosition().x, P.x);
                    EXPECT_GT(DistanceFrom(carried, b2Vec2(P.x, P.y)), kTurningRingOuter);
                    EXPECT_NEAR(P.y - 0.8f * H, carried->GetPosition().y, 1e-6f);
                    EXPECT_FLOAT_EQ(0.0f, carried->GetAngle());
                    const std::vector<b2Fixture*> boxes = Fixtures(carried);
                    ASSERT_EQ(2u, boxes.size());
                    EXPECT_NEAR(0.1f, HalfExtents(boxes[0]).x, 1e-6f);
                    EXPECT_NEAR(0.038f, HalfExtents(boxes[1]).y, 1e-6f);
                    EXPECT_NEAR(0.072f, PolygonCentre(boxes[1]).y, 1e-6f);
                    for (b2Fixture* f : boxes)
                        EXPECT_FLOAT_EQ(0.0f, f->GetDensity());
                }
            }
}

TEST(Helicopter, OneBodyWithRotorsAndCarriedControllerByMirrorModeAndTray)
{
    for (PhysicsMode::Enum mode : {PhysicsMode::Setup, PhysicsMode::Simulation})
        for (bool mirrored : {false, true})
        {
            // In setup mode the helicopter always carries its controller here, whatever the size.
            const bool fromTray = mode == PhysicsMode::Setup;
            SCOPED_TRACE(std::to_string(mode) + (mirrored ? " mirrored" : " plain"));
            test::SimulationHarness sim(mode);
            const float s = 0.3f;
            // sd flips the sign of every x centre when mirrored, while heights use the unsigned H.
            const float sd = mirrored ? -s : s;
            const float H = 0.25f * s;
            const Vec2 P{1.5f, 1.0f};
            PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, P, mirrored, s, fromTray});
            Helicopter& record = RecordOf<Helicopter>(sim, heli);
            ASSERT_EQ(fromTray ? 2 : 1, heli.bodyCount);
            EXPECT_EQ(b2_dynamicBody, heli.bodies[0]->GetType());
            const std::vector<b2Fixture*> f = Fixtures(heli.bodies[0]);
            ASSERT_EQ(mode == PhysicsMode::Setup ? 6u : 5u, f.size());
            struct Box
            {
                float hw, hh, cx, cy, friction, density;
            };
            // Rows follow the fixture order; rows 2 and 4 are the tail and main rotors, and the
            // two zero-density parts add no mass.
            const Box boxes[5] = {
                {0.65f * s, H, -0.4f * sd, 0.0f, 0.6f, 150.0f},
                {0.32f * s, 0.3f * H, 0.57f * sd, 0.28f * H, 0.6f, 5.0f},
                {0.12f * s, 1.2f * H, sd, 0.4f * H, 0.6f, 5.0f},
                {0.53f * s, 0.4f * H, -0.43f * sd, -1.4f * H, 1.0f, 0.0f},
                {1.1f * s, 0.2f * H, -0.36f * sd, 1.9f * H, 0.1f, 0.0f},
            };
            for (int i = 0; i < 5; ++i)
            {
                SCOPED_TRACE(i);
                EXPECT_NEAR(boxes[i].hw, HalfExtents(f[i]).x, 1e-6f);
                EXPECT_NEAR(boxes[i].hh, HalfExtents(f[i]).y, 1e-6f);
                EXPECT_NEAR(boxes[i].cx, PolygonCentre(f[i]).x, 1e-6f);
                EXPECT_NEAR(boxes[i].cy, PolygonCentre(f[i]).y, 1e-6f);
                EXPECT_FLOAT_EQ(boxes[i].friction, f[i]->GetFriction());
                EXPECT_FLOAT_EQ(boxes[i].density, f[i]->GetDensity());
                EXPECT_FLOAT_EQ(0.4f, f[i]->GetRestitution());
                EXPECT_EQ(0, f[i]->GetFilterData().groupIndex);
            }
            EXPECT_EQ(f[2], record.tailRotorFixture);
            EXPECT_EQ(f[4], record.mainRotorFixture);
            if (mode == PhysicsMode::Setup)
            {
                EXPECT_TRUE(IsSelection(f[5]));
                EXPECT_NEAR(1.2f * s, HalfExtents(f[5]).x, 1e-6f);
                EXPECT_NEAR(2.0f * H, HalfExtents(f[5]).y, 1e-6f);
            }
            if (fromTray)
            {
                EXPECT_LT(heli.bodies[1]->GetPosition().x, P.x);
                EXPECT_GT(DistanceFrom(heli.bodies[1], b2Vec2(P.x, P.y)), kTurningRingOuter);
                EXPECT_NEAR(P.y - 0.8f * H, heli.bodies[1]->GetPosition().y, 1e-6f);
                EXPECT_EQ(2u, Fixtures(heli.bodies[1]).size());
            }

            // Switched on, both rotors become blades; off, they are not.
            HelicopterUtils::TurnOn(record, heli);
            EXPECT_TRUE(record.on);
            // In Box2D fixtures sharing a negative group index never collide with each other, so
            // running rotors of any two helicopters pass through one another while the hull keeps
            // group 0.
            EXPECT_EQ(-2, record.mainRotorFixture->GetFilterData().groupIndex);
            EXPECT_EQ(-2, record.tailRotorFixture->GetFilterData().groupIndex);
            EXPECT_EQ(0, f[0]->GetFilterData().groupIndex);
            HelicopterUtils::TurnOff(record, heli);
            EXPECT_FALSE(record.on);
            EXPECT_EQ(0, record.mainRotorFixture->GetFilterData().groupIndex);
            EXPECT_EQ(0, record.tailRotorFixture->GetFilterData().groupIndex);
        }
}

// ---------------------------------------------------------------------------
// Pairs

TEST(Truck, TheFirstDragEndOfAVehicleFromTheTrayPlacesItsControllerWhereItWasCarried)
{
    for (ItemType::Enum kind : {ItemType::Truck, ItemType::Helicopter})
    {
        SCOPED_TRACE(kind);
        test::SimulationHarness sim(PhysicsMode::Setup);
        // Without gravity the carried body stays where the test puts it before the drag ends.
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& vehicle = Add(sim, Build{kind, Vec2{2.0f, 1.0f}, false, 0.0f, true});
        const Handle vehicleHandle = vehicle.itemHandle;
        // The carried controller is the last body: index 3 on a truck, 1 on a helicopter.
        const int carried = kind == ItemType::Truck ? 3 : 1;
        ASSERT_EQ(carried + 1, vehicle.bodyCount);
        // Dragged along, the carried body ends up here.
        vehicle.bodies[carried]->SetTransform(b2Vec2(1.2f, 0.7f), 0.4f);

        // Ending the first drag turns the carried body into a real controller: the vehicle loses
        // that body, a RadioController record appears linked both ways, and needsController is
        // cleared.
        GameItemUtils::ManipulationEnded(sim.Record(vehicle), vehicle, sim.World());
        EXPECT_EQ(carried, vehicle.bodyCount);
        ASSERT_EQ(1, sim.World().items.count[ItemType::RadioController]);
        auto* controller = static_cast<RadioController*>(
            GameItemCollectionUtils::GetStartOfType(sim.World().items, ItemType::RadioController));
        EXPECT_EQ(vehicleHandle, controller->target);
        const GameItem* owner = static_cast<const GameItem*>(sim.World().handles.Get(vehicleHandle));
        ASSERT_NE(nullptr, owner);
        const Handle link = kind == ItemType::Truck ? static_cast<const Truck*>(owner)->controller
                                                    : static_cast<const Helicopter*>(owner)->controller;
        const bool needs = kind == ItemType::Truck ? static_cast<const Truck*>(owner)->needsController
                                                   : static_cast<const Helicopter*>(owner)->needsController;
        EXPECT_EQ(controller->handle, link);
        EXPECT_FALSE(needs);
        const PhysicsObject& placed = WorldStateUtils::GetObject(sim.World(), *controller);
        EXPECT_NEAR(1.2f, placed.pos.x, 1e-6f);
        EXPECT_NEAR(0.7f, placed.pos.y, 1e-6f);
        // The controller takes the carried body's position but not its 0.4 angle; it is placed
        // upright.
        EXPECT_FLOAT_EQ(0.0f, placed.angle);
        ASSERT_EQ(2, placed.bodyCount);
        EXPECT_NE(nullptr, controller->buttonJoint);

        // A second drag places nothing more; removing one of the pair takes
        // the other.
        GameItemUtils::ManipulationEnded(*static_cast<GameItem*>(sim.World().handles.Get(vehicleHandle)), vehicle,
                                         sim.World());
        EXPECT_EQ(1, sim.World().items.count[ItemType::RadioController]);
        std::unique_ptr<Toolbox> tray(new Toolbox());
        // Removing related items of the vehicle returns its controller's handle, and the
        // controller's object is left with no bodies.
        EXPECT_EQ(controller->handle, GameItemUtils::RemoveRelatedItems(
                                          *static_cast<GameItem*>(sim.World().handles.Get(vehicleHandle)),
                                          sim.World(), *tray));
        EXPECT_EQ(0, placed.bodyCount);
    }
}

TEST(Truck, AFullWorldKeepsCarryingTheController)
{
    for (ItemType::Enum kind : {ItemType::Truck, ItemType::Helicopter, ItemType::Trapdoor})
    {
        SCOPED_TRACE(kind);
        test::SimulationHarness sim(PhysicsMode::Setup);
        PhysicsObject& vehicle = Add(sim, Build{kind, Vec2{2.0f, 1.0f}, false, 0.0f, true});
        const int bodies = vehicle.bodyCount;
        // Tennis balls fill the object collection to Capacity, leaving no room for the controller
        // or lever the vehicle would place.
        while (sim.World().objects.count < PhysicsObjectCollection::Capacity)
            WorldStateUtils::AddNewItem(sim.World(), ItemType::TennisBall, Vec2{1.0f, 1.0f}, 0.0f, false);
        GameItemUtils::ManipulationEnded(sim.Record(vehicle), vehicle, sim.World());
        // With no room, the drag end changes nothing: the carried body stays, no controller or
        // lever record appears, and the vehicle still needs one.
        EXPECT_EQ(bodies, vehicle.bodyCount);
        EXPECT_EQ(0, sim.World().items.count[ItemType::RadioController]);
        EXPECT_EQ(0, sim.World().items.count[ItemType::TrapdoorLever]);
        const GameItem& record = sim.Record(vehicle);
        const bool carrying = kind == ItemType::Truck        ? static_cast<const Truck&>(record).needsController
                              : kind == ItemType::Helicopter ? static_cast<const Helicopter&>(record).needsController
                                                             : static_cast<const Trapdoor&>(record).needsLever;
        EXPECT_TRUE(carrying);
    }
}

TEST(Helicopter, PlacingItsControllerLeavesEveryOtherRecordAsItWas)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    // The new helicopter first in its run, then others of its kind and of
    // the kinds between the controller's and its own.
    PhysicsObject& fresh = Add(sim, Build{ItemType::Helicopter, Vec2{1.0f, 2.0f}, false, 0.0f, true});
    std::vector<const PhysicsObject*> others;
    others.push_back(&Add(sim, Build{ItemType::Helicopter, Vec2{2.0f, 2.0f}}));
    others.push_back(&Add(sim, Build{ItemType::Trapdoor, Vec2{2.0f, 1.0f}, false, 0.0f, true}));
    others.push_back(&Add(sim, Build{ItemType::TrapdoorLever, Vec2{0.5f, 0.5f}}));
    others.push_back(&Add(sim, Build{ItemType::Helicopter, Vec2{3.0f, 2.0f}, true}));
    others.push_back(&Add(sim, Build{ItemType::Truck, Vec2{1.0f, 0.5f}}));
    // Non-default values make the records' bytes distinct, so a record swapped with its neighbour
    // would not compare equal by chance.
    RecordOf<Helicopter>(sim, *others[0]).thrust = 77.0f;
    RecordOf<Helicopter>(sim, *others[3]).controller = Handle(5, 1, ItemType::RadioController);

    // Each record's raw bytes, ItemInfos recordSize long, are kept by handle value, since the
    // handle still finds the record wherever it ends up.
    std::map<uint32_t, std::string> before;
    for (const PhysicsObject* o : others)
    {
        const GameItem& r = sim.Record(*o);
        before[o->itemHandle.value] =
            std::string(reinterpret_cast<const char*>(&r), ItemInfos[o->kind].recordSize);
    }
    const Handle freshHandle = fresh.itemHandle;
    GameItemUtils::ManipulationEnded(sim.Record(fresh), fresh, sim.World());

    for (const PhysicsObject* o : others)
    {
        SCOPED_TRACE(o->kind);
        const GameItem& r = sim.Record(*o);
        EXPECT_EQ(before[o->itemHandle.value],
                  std::string(reinterpret_cast<const char*>(&r), ItemInfos[o->kind].recordSize));
    }
    // The placed helicopter is found through its handle and must point to a controller that points
    // back to it.
    const auto* heli = static_cast<const Helicopter*>(sim.World().handles.Get(freshHandle));
    ASSERT_NE(nullptr, heli);
    EXPECT_FALSE(heli->needsController);
    const auto* controller = static_cast<const RadioController*>(sim.World().handles.Get(heli->controller));
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(ItemType::RadioController, controller->GetType());
    EXPECT_EQ(freshHandle, controller->target);
}

// ---------------------------------------------------------------------------
// The controller switches its vehicle

TEST(RadioController, PressedOnlyBelowThreeHundredthsInDoublePrecision)
{
    const struct
    {
        float t;
        bool pressed;
    } rows[] = {{0.0f, false}, {-0.02f, false}, {-0.03f, false}, {-0.0301f, true}, {-0.04f, true}};
    for (const auto& row : rows)
        EXPECT_EQ(row.pressed, RadioControllerUtils::IsPressed(row.t)) << row.t;
}

TEST(RadioController, SwitchesItsTruckOrHelicopterWithOneClickPerPress)
{
    for (ItemType::Enum kind : {ItemType::Truck, ItemType::Helicopter})
        for (bool mirrored : {false, true})
        {
            SCOPED_TRACE(std::to_string(kind) + (mirrored ? " mirrored" : " plain"));
            test::SimulationHarness sim;
            sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
            PhysicsObject& controller = Add(sim, Build{ItemType::RadioController, Vec2{0.5f, 1.0f}});
            PhysicsObject& vehicle = Add(sim, Build{kind, Vec2{2.0f, 1.0f}, mirrored});
            Link(sim, controller, vehicle);
            // Only used for trucks; both wheel motors must always run at the same speed.
            auto wheelSpeed = [&]() {
                Truck& t = RecordOf<Truck>(sim, vehicle);
                EXPECT_FLOAT_EQ(t.rearWheelJoint->GetMotorSpeed(), t.frontWheelJoint->GetMotorSpeed());
                return t.rearWheelJoint->GetMotorSpeed();
            };
            auto isOn = [&]() {
                if (kind == ItemType::Truck)
                    return wheelSpeed() != 0.0f;
                const Helicopter& h = RecordOf<Helicopter>(sim, vehicle);
                // For helicopters, the on flag must agree with the main rotor's collision group.
                EXPECT_EQ(h.on ? -2 : 0, h.mainRotorFixture->GetFilterData().groupIndex);
                return h.on;
            };
            ActionQueue& q = *sim.actions;

            for (int round = 0; round < 2; ++round)
            {
                // The queue is cleared each round, so the counts below are for that round alone.
                q.count = 0;
                PressTo(controller, 0.025f);
                UpdateControllers(sim);
                EXPECT_FALSE(isOn());
                EXPECT_EQ(0, q.count);

                PressTo(controller, 0.035f);
                UpdateControllers(sim);
                // Past the threshold the vehicle switches on and one click sound is queued, with
                // volume 1 at the controller's x of 0.5.
                EXPECT_TRUE(isOn());
                EXPECT_TRUE(RecordOf<RadioController>(sim, controller).active);
                ASSERT_EQ(1, q.count);
                EXPECT_EQ(AudioId::RCButtonClick, q.actions[0].p0.i);
                EXPECT_FLOAT_EQ(1.0f, q.actions[0].p1.f);
                EXPECT_FLOAT_EQ(0.5f, q.actions[0].point.x);
                if (kind == ItemType::Truck)
                {
                    // A negative motor speed turns the wheels clockwise, which rolls the plain
                    // truck toward +x; the mirrored truck gets +15 and drives toward -x.
                    EXPECT_FLOAT_EQ(mirrored ? 15.0f : -15.0f, wheelSpeed());
                }
                // Held down: nothing more.
                UpdateControllers(sim);
                EXPECT_EQ(1, q.count);

                // Letting the button up switches the vehicle off without a click; the second round
                // shows it can be switched on again.
                PressTo(controller, 0.0f);
                UpdateControllers(sim);
                EXPECT_FALSE(isOn());
                EXPECT_FALSE(RecordOf<RadioController>(sim, controller).active);
                EXPECT_EQ(1, q.count);
            }
        }
}

TEST(RadioController, AStaleOrForeignTargetDoesNothing)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& controller = Add(sim, Build{ItemType::RadioController, Vec2{0.5f, 1.0f}});
    PhysicsObject& ball = Add(sim, Build{ItemType::TennisBall, Vec2{1.5f, 1.0f}});
    PhysicsObject& truck = Add(sim, Build{ItemType::Truck, Vec2{2.5f, 1.0f}});
    const Handle truckHandle = truck.itemHandle;
    PressTo(controller, 0.035f);
    // A ball is the wrong kind, the empty handle finds nothing, and the truck's handle goes stale
    // once it is removed; each must leave the controller inactive with no action.
    for (Handle target : {ball.itemHandle, Handle(), truckHandle})
    {
        if (target == truckHandle)
        {
            // Removed: its handle goes stale.
            WorldStateUtils::InvalidateItem(sim.Record(truck), sim.World());
            WorldStateUtils::RemoveInvalidItems(sim.World());
        }
        RecordOf<RadioController>(sim, controller).target = target;
        UpdateControllers(sim);
        EXPECT_FALSE(RecordOf<RadioController>(sim, controller).active);
        EXPECT_EQ(0, sim.actions->count);
    }
}

// Items removed during a step keep their records, without bodies, until the
// frame ends: neither a pressed controller nor its vehicle touches the
// joints and fixtures that went with them.
TEST(RadioController, ItemsRemovedDuringTheStepAreLeftAlone)
{
    for (ItemType::Enum kind : {ItemType::Truck, ItemType::Helicopter, ItemType::RadioController})
    {
        SCOPED_TRACE(kind);
        test::SimulationHarness sim;
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& controller = Add(sim, Build{ItemType::RadioController, Vec2{0.5f, 1.0f}});
        const ItemType::Enum vehicleKind = kind == ItemType::RadioController ? ItemType::Truck : kind;
        PhysicsObject& vehicle = Add(sim, Build{vehicleKind, Vec2{2.0f, 1.0f}});
        Link(sim, controller, vehicle);
        PressTo(controller, 0.035f);
        PhysicsObject& removed = kind == ItemType::RadioController ? controller : vehicle;
        // The item is only invalidated, not yet removed, so its record stays and both updates must
        // skip it.
        WorldStateUtils::InvalidateItem(sim.Record(removed), sim.World());
        UpdateControllers(sim);
        UpdateHelicopters(sim);
        EXPECT_FALSE(RecordOf<RadioController>(sim, controller).active);
        EXPECT_EQ(0, sim.actions->count);
        if (vehicleKind == ItemType::Helicopter)
        {
            EXPECT_FALSE(RecordOf<Helicopter>(sim, vehicle).on);
        }
    }
}

TEST(RadioController, SignalsAndTruckPuffsAtMostThreeAThirdApartGoneAtOne)
{
    test::SimulationHarness sim;
    PhysicsObject& controller = Add(sim, Build{ItemType::RadioController, Vec2{0.5f, 1.0f}});
    PhysicsObject& truck = Add(sim, Build{ItemType::Truck, Vec2{2.0f, 1.0f}});
    Link(sim, controller, truck);
    RadioController& c = RecordOf<RadioController>(sim, controller);
    Truck& t = RecordOf<Truck>(sim, truck);
    // At 0.05 s a frame, a third of a second is under seven frames and the 200 frames cover 10 s,
    // enough for three signals and puffs to be alive at once.
    const float dt = 0.05f;
    auto frame = [&]() {
        RadioControllerUtils::UpdateAnimation(dt, &c, 1);
        TruckUtils::UpdateAnimation(dt, &t, 1, sim.World());
    };
    // Inactive: nothing appears.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(0, c.signalCount);
    EXPECT_EQ(0, t.puffCount);

    c.active = true;
    for (int i = 0; i < 200; ++i)
    {
        frame();
        ASSERT_LE(c.signalCount, 3);
        ASSERT_LE(t.puffCount, 3);
        for (int k = 0; k < c.signalCount; ++k)
        {
            EXPECT_LT(c.signals[k].age, 1.0f);
            // Fade and growth follow age: at age 0.5 a signal has fade 0.5 and growth 0.65.
            EXPECT_NEAR(1.0f - c.signals[k].age, c.signals[k].fade, 1e-6f);
            EXPECT_NEAR(0.1f + 1.1f * c.signals[k].age, c.signals[k].growth, 1e-6f);
            if (k > 0)
            {
                // Older entries come first in the array, and each is at least a third older than
                // the next.
                EXPECT_GE(c.signals[k - 1].age - c.signals[k].age, 1.0f / 3.0f - 1e-5f);
            }
        }
        for (int k = 1; k < t.puffCount; ++k)
            EXPECT_GE(t.puffs[k - 1].age - t.puffs[k].age, 1.0f / 3.0f - 1e-5f);
        // Puffs age before the old ones are dropped: at most one frame past 1.
        for (int k = 0; k < t.puffCount; ++k)
            EXPECT_LT(t.puffs[k].age, 1.0f + dt + 1e-5f);
    }
    EXPECT_EQ(3, c.signalCount);
    EXPECT_EQ(3, t.puffCount);

    // Switched off, the last waves and puffs die out.
    c.active = false;
    // 30 frames make 1.5 s, longer than the one-second life plus a frame, so every wave and puff
    // is gone.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(0, c.signalCount);
    EXPECT_EQ(0, t.puffCount);

    // A truck without a link is skipped.
    c.active = true;
    // With its link cleared the truck makes no puffs even though a controller is active, which
    // shows puffs follow the truck's own controller.
    t.controller = Handle();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(0, t.puffCount);
}

// ---------------------------------------------------------------------------
// Driving and flying

// The world bound, a controller on the floor at the left with a ball of the
// kind resting on its button, and a truck of size 0.45 on the floor.
struct TruckScene
{
    // Fields point into the harness's objects, filled in by the constructor.
    test::SimulationHarness sim;
    PhysicsObject* controller = nullptr;
    PhysicsObject* truck = nullptr;
    PhysicsObject* ball = nullptr;

    TruckScene(bool mirrored, ItemType::Enum ballKind)
    {
        sim.AddWorldBound(0);
        // Set 0.041 high, just above the base's 0.04 half height, so the controller starts barely
        // clear of the floor.
        controller = &Add(sim, Build{ItemType::RadioController, Vec2{0.2f, 0.041f}});
        truck = &Add(sim, Build{ItemType::Truck, Vec2{1.8f, 0.2f}, mirrored, 0.45f});
        // The button top at rest is the base centre plus the 0.072 rest height plus the 0.038 half
        // height, 0.151; the ball starts 2 mm above its radius from there.
        const float top = 0.041f + 0.072f + 0.038f;
        const float radius = 0.9f * PhysicsObjectTemplates[ballKind].size;
        ball = &Add(sim, Build{ballKind, Vec2{0.2f, top + radius + 0.002f}});
        Link(sim, *controller, *truck);
        sim.Start();
    }
    float X() const { return truck->bodies[0]->GetPosition().x; }
    bool Active() { return RecordOf<RadioController>(sim, *controller).active; }
    // Counts click sounds among every PlaySound action the processor has handled so far in the
    // run.
    int Clicks() const
    {
        int n = 0;
        for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
            n += a.p0.i == AudioId::RCButtonClick ? 1 : 0;
        return n;
    }
};

TEST(Truck, AHeavyBallOnTheButtonDrivesItALightOneDoesNot)
{
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        TruckScene scene(mirrored, ItemType::BowlingBall);
        // Waits at most 60 frames, one second, for the ball to press the button.
        for (int i = 0; i < 60 && !scene.Active(); ++i)
            scene.sim.Frame(1.0f / 60.0f);
        ASSERT_TRUE(scene.Active());
        EXPECT_EQ(1, scene.Clicks());
        const float start = scene.X();
        scene.sim.RunFrames(150, 1.0f / 60.0f);  // 2 s
        // The factor turns the travel into the driving sense, so both mirrors must cover more than
        // 1 m.
        EXPECT_GT((scene.X() - start) * (mirrored ? -1.0f : 1.0f), 1.0f);

        // The ball taken away, the button comes up: the motors stop silently.
        scene.ball->bodies[0]->SetTransform(b2Vec2(3.0f, 2.0f), 0.0f);
        scene.sim.RunFrames(30, 1.0f / 60.0f);
        EXPECT_FALSE(scene.Active());
        const Truck& truck = RecordOf<Truck>(scene.sim, *scene.truck);
        EXPECT_FLOAT_EQ(0.0f, truck.rearWheelJoint->GetMotorSpeed());
        EXPECT_FLOAT_EQ(0.0f, truck.frontWheelJoint->GetMotorSpeed());
        EXPECT_EQ(1, scene.Clicks());
    }

    // A tennis ball is too light to beat the button's motor.
    TruckScene light(false, ItemType::TennisBall);
    const float start = light.X();
    light.sim.RunFrames(150, 1.0f / 60.0f);
    EXPECT_FALSE(light.Active());
    EXPECT_EQ(0, light.Clicks());
    EXPECT_NEAR(start, light.X(), 0.05f);
}

TEST(Helicopter, SwitchedOnAtRestItClimbsUprightAndSwitchedOffItComesDown)
{
    test::SimulationHarness sim;
    sim.AddWorldBound(0);
    PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, Vec2{1.7f, 0.2f}});
    sim.Start();
    // One second of frames lets the helicopter settle on the floor before its rest height is
    // taken.
    sim.RunFrames(60, 1.0f / 60.0f);
    const float rest = heli.bodies[0]->GetPosition().y;

    Helicopter& h = RecordOf<Helicopter>(sim, heli);
    HelicopterUtils::TurnOn(h, heli);
    UpdateHelicopters(sim);
    // The first update from thrust 0 sets thrust to 50, and the main rotor starts at 10 * kStep of
    // spin.
    EXPECT_FLOAT_EQ(50.0f, h.thrust);
    EXPECT_FLOAT_EQ(10.0f * kStep, h.mainSpin);

    float maxTilt = 0.0f;
    for (int i = 0; i < 150; ++i)  // 2 s
    {
        sim.Frame(1.0f / 60.0f);
        maxTilt = std::max(maxTilt, std::fabs(heli.bodies[0]->GetAngle()));
        // Thrust must stay between 50 and 100 on every frame of the climb.
        ASSERT_LE(h.thrust, 100.0f);
        ASSERT_GE(h.thrust, 50.0f);
    }
    EXPECT_GT(heli.bodies[0]->GetPosition().y, rest + 0.5f);
    EXPECT_LT(maxTilt, 60.0f * kDegree);
    // After the climb the main rotor has reached 15 and the tail rotor 100.
    EXPECT_FLOAT_EQ(15.0f, h.mainSpin);
    EXPECT_FLOAT_EQ(100.0f, h.tailSpin);

    HelicopterUtils::TurnOff(h, heli);
    // 400 frames are more than six seconds, enough for both rotors to stop and the helicopter to
    // land back within 0.1 of its rest height.
    sim.RunFrames(400, 1.0f / 60.0f);  // the tail rotor runs down in 5 s
    EXPECT_LT(heli.bodies[0]->GetPosition().y, rest + 0.1f);
    EXPECT_FLOAT_EQ(0.0f, h.mainSpin);
    EXPECT_FLOAT_EQ(0.0f, h.tailSpin);
}

// One step of a lone helicopter without gravity, posed and moving as the row
// says: the thrust after it and the torque and force it added, read back
// from the change of its velocities.
TEST(Helicopter, ThrustAndTiltTorquesByClimbSpeedTiltAndMirror)
{
    // front is the tilt limit used while climbing, and lean a torque of 0.8 * h that appears in
    // every row below the rear limit whose thrust is held, plus the not-climbing row.
    const float h = kStep;
    const float front = 10.0f * kDegree;
    const float lean = 0.8f * h;
    struct Row
    {
        const char* name;
        bool mirrored;
        float angleDeg;
        float vy;
        float spin;
        float thrustBefore;
        float thrust;
        float torque;  // for the unmirrored sense; times d
    };
    // Climbing, 0.04 or faster, keeps thrust; slower climbing adds 10 * h. Past 10 degrees forward
    // while climbing, the turn back is -100 * h * (30 - 10 degrees) * 10; not climbing, the limit
    // is 55 degrees, so 30 degrees gets only lean. Leaning back with no spin gives 100 * h * 20
    // degrees * 10, but with spin already turning back the factor 10 is dropped. 390 degrees acts
    // as 30.
    const Row rows[] = {
        {"climbing at 0.04: thrust kept, front limit 10", false, 30.0f, 0.04f, 0.0f, 60.0f, 60.0f,
         -100.0f * h * (30.0f * kDegree - front) * 10.0f + lean},
        {"not climbing at 0.0399: thrust grows, limit 55", false, 30.0f, 0.0399f, 0.0f, 60.0f, 60.0f + 10.0f * h,
         lean},
        {"first step from rest", false, 0.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f},
        {"at the top", false, 0.0f, 0.0f, 0.0f, 100.0f, 100.0f, 0.0f},
        {"leaning back, turning back", false, -30.0f, 0.0f, 0.0f, 60.0f, 60.0f + 10.0f * h,
         100.0f * h * (-10.0f * kDegree + 30.0f * kDegree) * 10.0f},
        {"leaning back, already recovering", false, -30.0f, 0.0f, 2.0f, 60.0f, 60.0f + 10.0f * h,
         100.0f * h * (20.0f * kDegree)},
        {"beyond the rear limit: nothing", false, -70.0f, 0.0f, 0.0f, 60.0f, 60.0f + 10.0f * h, 0.0f},
        {"mirrored, tilted forward", true, -30.0f, 0.04f, 0.0f, 60.0f, 60.0f,
         -100.0f * h * (30.0f * kDegree - front) * 10.0f + lean},
        {"a whole turn on", false, 390.0f, 0.04f, 0.0f, 60.0f, 60.0f,
         -100.0f * h * (30.0f * kDegree - front) * 10.0f + lean},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        test::SimulationHarness sim;
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, Vec2{1.7f, 1.5f}, row.mirrored});
        Helicopter& rec = RecordOf<Helicopter>(sim, heli);
        b2Body* body = heli.bodies[0];
        const float d = row.mirrored ? -1.0f : 1.0f;
        body->SetTransform(body->GetPosition(), row.angleDeg * kDegree);
        body->SetLinearVelocity(b2Vec2(0.0f, row.vy));
        body->SetAngularVelocity(d * row.spin);
        rec.thrust = row.thrustBefore;
        HelicopterUtils::TurnOn(rec, heli);
        UpdateHelicopters(sim);
        EXPECT_FLOAT_EQ(row.thrust, rec.thrust);

        const b2Vec2 v0 = body->GetLinearVelocity();
        const float w0 = body->GetAngularVelocity();
        const b2Vec2 up = body->GetWorldVector(b2Vec2(0.0f, 1.0f));
        sim.Physics().Step(h, 10, 10);
        // The body turns about its centre of mass.
        const float inertia = body->GetInertia() - body->GetMass() * body->GetLocalCenter().LengthSquared();
        // With no gravity and nothing touching, each change in velocity over one step comes only
        // from the helicopter's own torque and thrust.
        const float torque = (body->GetAngularVelocity() - w0) * inertia / h;
        const b2Vec2 force = (body->GetMass() / h) * (body->GetLinearVelocity() - v0);
        EXPECT_NEAR(d * row.torque, torque, 1e-3f + 1e-3f * std::fabs(row.torque));
        // Lift along the body's own up axis.
        EXPECT_NEAR(row.thrust, b2Dot(force, up), 1e-2f * row.thrust);
        // A cross product near zero means the force has no sideways part: all of it is along the
        // body's up axis.
        EXPECT_NEAR(0.0f, b2Cross(force, up), 1e-2f * row.thrust);
    }
}

TEST(Helicopter, TiltWrapsByWholeTurnsEvenAtAMillionRadians)
{
    // Angles within one turn either side, 2π included, come back unchanged; beyond that whole
    // turns are taken off: 7 gives about 0.717 and 20 gives 20 - 6π, about 1.150.
    const float twoPi = 2.0f * b2_pi;
    const struct
    {
        float angle;
        float wrapped;
    } rows[] = {{0.0f, 0.0f},        {1.0f, 1.0f},         {-6.0f, -6.0f},      {twoPi, twoPi},
                {7.0f, 7.0f - twoPi}, {-7.0f, -7.0f + twoPi}, {20.0f, 20.0f - 3 * twoPi},
                {-20.0f, -20.0f + 3 * twoPi}};
    for (const auto& row : rows)
        EXPECT_NEAR(row.wrapped, HelicopterUtils::WrapTilt(row.angle), 1e-5f) << row.angle;
    for (float big : {1.0e6f, -1.0e6f, 123456.7f})
    {
        const float w = HelicopterUtils::WrapTilt(big);
        EXPECT_GE(w, -twoPi);
        EXPECT_LE(w, twoPi);
        // Huge inputs keep their result within one turn, and in double precision the part taken
        // off must be a whole number of turns.
        EXPECT_NEAR(0.0, std::remainder(static_cast<double>(big) - w, static_cast<double>(twoPi)), 1e-3) << big;
    }

    // No whole turn can be taken off a pose that has blown up: it is handed
    // back as it is, not looped over for ever.
    EXPECT_TRUE(std::isinf(HelicopterUtils::WrapTilt(INFINITY)));
    EXPECT_TRUE(std::isnan(HelicopterUtils::WrapTilt(NAN)));

    // A helicopter turned a million radians flies its step at once.
    test::SimulationHarness sim;
    PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, Vec2{1.7f, 1.5f}});
    heli.bodies[0]->SetTransform(heli.bodies[0]->GetPosition(), 1.0e6f);
    HelicopterUtils::TurnOn(RecordOf<Helicopter>(sim, heli), heli);
    UpdateHelicopters(sim);
    EXPECT_FLOAT_EQ(50.0f, RecordOf<Helicopter>(sim, heli).thrust);
}

TEST(Helicopter, OnlyATurningRotorPushesAndSoundsTheBlades)
{
    test::SimulationHarness sim;
    sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
    PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, Vec2{1.7f, 1.5f}});
    PhysicsObject& ball = Add(sim, Build{ItemType::BowlingBall, Vec2{1.7f, 2.5f}});
    // The test expects a mass of 100 for the shelf, which has no mass of its own.
    PhysicsObject& shelf = Add(sim, Build{ItemType::Shelf, Vec2{0.5f, 2.5f}});  // static: no mass
    Helicopter& rec = RecordOf<Helicopter>(sim, heli);
    const std::vector<b2Fixture*> parts = Fixtures(heli.bodies[0]);
    const float mh = heli.bodies[0]->GetMass();
    const float mb = ball.bodies[0]->GetMass();
    const Vec2 n{0.0f, 1.0f};
    const Vec2 p{1.7f, 1.6f};
    ActionQueue& q = *sim.actions;
    // Each of the five hull fixtures is hit by a ball and by the shelf, with the rotors off and
    // on; only a running rotor, part 2 or 4, may answer.
    for (bool on : {false, true})
        for (int part = 0; part < 5; ++part)
            for (const PhysicsObject* other : {&ball, &shelf})
            {
                SCOPED_TRACE(std::to_string(on) + " part " + std::to_string(part));
                on ? HelicopterUtils::TurnOn(rec, heli) : HelicopterUtils::TurnOff(rec, heli);
                q.count = 0;
                HelicopterUtils::HandleCollision(rec, heli, *parts[part], *other, 0, p, n, q);
                const bool rotor = part == 2 || part == 4;
                if (!on || !rotor)
                {
                    EXPECT_EQ(0, q.count);
                    continue;
                }
                // A rotor hit queues three actions in order: a push to the other item, a push back
                // on the helicopter and the blade sound.
                ASSERT_EQ(3, q.count);
                const float mo = other == &ball ? mb : 100.0f;
                const Action& pushOther = q.actions[0];
                const Action& pushSelf = q.actions[1];
                EXPECT_EQ(ActionType::ForceToItem, pushOther.type);
                EXPECT_EQ(other->itemHandle, pushOther.item);
                // A total of 80 is shared in proportion to the masses: for equal masses each side
                // gets 40, the other item positive and the helicopter negative; against the
                // shelf's 100 most of it goes back to the helicopter.
                EXPECT_NEAR(80.0f * mh / (mh + mo), pushOther.p1.f, 1e-4f);
                EXPECT_FLOAT_EQ(0.0f, pushOther.p0.f);
                EXPECT_EQ(ActionType::ForceToItem, pushSelf.type);
                EXPECT_EQ(heli.itemHandle, pushSelf.item);
                EXPECT_EQ(0, pushSelf.p2.i);
                EXPECT_NEAR(-80.0f * mo / (mh + mo), pushSelf.p1.f, 1e-4f);
                EXPECT_FLOAT_EQ(p.y, pushSelf.point.y);
                EXPECT_EQ(ActionType::PlaySound, q.actions[2].type);
                EXPECT_EQ(AudioId::HelicopterBladesImpact, q.actions[2].p0.i);
                EXPECT_FLOAT_EQ(0.1f, q.actions[2].p1.f);
            }
}

TEST(Helicopter, ABallFallingOnTheTurningRotorIsPushedAway)
{
    // A bowling ball dropped onto the rotor under full frames: with the rotor on there are pushes
    // both ways in equal number and the blade sound; off there are none.
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on ? "on" : "off");
        test::SimulationHarness sim;
        sim.Physics().SetGravity(b2Vec2(0.0f, 0.0f));
        PhysicsObject& heli = Add(sim, Build{ItemType::Helicopter, Vec2{1.7f, 1.5f}});
        PhysicsObject& ball = Add(sim, Build{ItemType::BowlingBall, Vec2{1.65f, 1.8f}});
        if (on)
            HelicopterUtils::TurnOn(RecordOf<Helicopter>(sim, heli), heli);
        ball.bodies[0]->SetLinearVelocity(b2Vec2(0.0f, -2.0f));
        sim.Start();
        sim.RunFrames(20, 1.0f / 60.0f);
        int toBall = 0;
        int toHeli = 0;
        // Processed actions from all 20 frames are counted: every push to the ball must be
        // positive and every push to the helicopter negative.
        for (const Action& a : sim.processor->Processed(ActionType::ForceToItem))
        {
            if (a.item == ball.itemHandle)
            {
                ++toBall;
                EXPECT_GT(a.p1.f, 0.0f);
            }
            if (a.item == heli.itemHandle)
            {
                ++toHeli;
                EXPECT_LT(a.p1.f, 0.0f);
            }
        }
        bool blades = false;
        for (const Action& a : sim.processor->Processed(ActionType::PlaySound))
            blades = blades || a.p0.i == AudioId::HelicopterBladesImpact;
        EXPECT_EQ(on, toBall > 0);
        EXPECT_EQ(toBall, toHeli);
        EXPECT_EQ(on, blades);
    }
}

} // namespace
