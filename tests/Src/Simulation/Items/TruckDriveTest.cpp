#include <support/SimulationHelpers.h>
#include "Src/Simulation/Items/VehicleTestSupport.h"

#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Truck.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gw;
using namespace vehicletest;

namespace
{

// A truck of the kind's own size on the floor with its controller behind
// it, linked both ways. At this size the wheels, which do not scale, overlap
// below the chassis.
struct OwnSizeTruckScene
{
    test::SimulationHarness sim;
    PhysicsObject* controller = nullptr;
    PhysicsObject* truck = nullptr;
    float d = 1.0f;  // the driving direction along x

    explicit OwnSizeTruckScene(bool mirrored) : d(mirrored ? -1.0f : 1.0f)
    {
        sim.AddWorldBound(0);
        controller = &Add(sim, Build{ItemType::RadioController, Vec2{mirrored ? 3.1f : 0.3f, 0.041f}});
        truck = &Add(sim, Build{ItemType::Truck, Vec2{mirrored ? 2.5f : 0.9f, 0.185f}, mirrored});
        static_cast<RadioController&>(sim.Record(*controller)).target = truck->itemHandle;
        static_cast<Truck&>(sim.Record(*truck)).controller = controller->itemHandle;
        sim.Start();
    }
    b2Body* Chassis() const { return truck->bodies[0]; }
    float X() const { return Chassis()->GetPosition().x; }
    RadioController& Controller() { return static_cast<RadioController&>(sim.Record(*controller)); }
    // Runs the frames (1/60 s each) and gives the largest tilt of the chassis
    // seen, in degrees.
    float RunFrames(int n)
    {
        float tilt = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            sim.Frame(1.0f / 60.0f);
            tilt = std::max(tilt, std::fabs(Chassis()->GetAngle()) * 180.0f / b2_pi);
        }
        return tilt;
    }
};

TEST(Truck, AtItsOwnSizeItStandsIdleDrivesUnderAMediumBoxOnTheButtonAndStops)
{
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        OwnSizeTruckScene scene(mirrored);
        ASSERT_LT(scene.truck->size, 0.2f) << "the scene is meant for a truck whose wheels overlap";

        // Idle: upright on both wheels, not rolling.
        const float parked = scene.X();
        EXPECT_LT(scene.RunFrames(90), 3.0f);
        EXPECT_NEAR(parked, scene.X(), 0.02f);

        // A medium box laid on the button presses it.
        const float box = PhysicsObjectTemplates[ItemType::MediumBox].size;
        const Vec2 onButton{scene.controller->pos.x, 0.041f + 0.072f + 0.038f + 0.96f * box + 0.002f};
        PhysicsObject& weight = scene.sim.AddItem(ItemType::MediumBox, onButton);
        for (int i = 0; i < 60 && !scene.Controller().active; ++i)
            scene.sim.Frame(1.0f / 60.0f);
        ASSERT_TRUE(scene.Controller().active);
        EXPECT_LT(scene.Controller().buttonJoint->GetJointTranslation(), -0.03f);

        // Driven for a second: well forward, on its wheels all the way.
        const float start = scene.X();
        EXPECT_LT(scene.RunFrames(75), 15.0f);
        EXPECT_GT((scene.X() - start) * scene.d, 0.6f);

        // The box lifted off (set down behind the truck): the button comes
        // up, the motors hold the wheels and the truck comes to rest upright.
        weight.bodies[0]->SetTransform(b2Vec2(onButton.x + 0.4f * scene.d, 0.3f), 0.0f);
        weight.bodies[0]->SetAwake(true);
        scene.RunFrames(30);
        EXPECT_FALSE(scene.Controller().active);
        const Truck& truck = static_cast<Truck&>(scene.sim.Record(*scene.truck));
        EXPECT_FLOAT_EQ(0.0f, truck.rearWheelJoint->GetMotorSpeed());
        EXPECT_FLOAT_EQ(0.0f, truck.frontWheelJoint->GetMotorSpeed());
        const float stopped = scene.X();
        EXPECT_LT(scene.RunFrames(60), 15.0f);
        EXPECT_NEAR(stopped, scene.X(), 0.02f);
        EXPECT_LT(scene.Chassis()->GetLinearVelocity().Length(), 0.02f);
    }
}

} // namespace
