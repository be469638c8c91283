#include "Simulation/Items/TruckUtils.h"

#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/RadioControllerUtils.h"
#include "Simulation/Items/ShapeBuilder.h"

namespace gw
{

namespace TruckUtils
{

using namespace ShapeBuilder;

float HalfHeight(float size)
{
    return 0.47454542f * size;
}

namespace
{

// The chassis keeps the mass and the turning inertia its shapes give it, but
// carries that mass at the wheels' axle height midway between them, x along
// the chassis. The wheels keep their size and drop while the chassis scales,
// so on a small truck the shapes' own mass centre sits as high above the
// ground as the wheels are apart: the grip of the driven or held wheels
// would stand it on its tail when it starts and on its nose when it stops.
void LowerMassCentre(b2Body* chassis, float x)
{
    b2MassData mass;
    chassis->GetMassData(&mass);
    const float aboutCentre = mass.I - mass.mass * b2Dot(mass.center, mass.center);
    mass.center = b2Vec2(x, -WheelDrop);
    mass.I = aboutCentre + mass.mass * b2Dot(mass.center, mass.center);
    chassis->SetMassData(&mass);
}

} // namespace

void CreatePhysics(Truck& truck, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    const float a = object.angle;
    const float d = object.scale.x < 0.0f ? -1.0f : 1.0f;
    const float H = HalfHeight(s);
    const float W = 0.85f * s;
    const float Wd = W * d;

    const float offsets[2] = {-0.6f * Wd, 0.58f * Wd};  // the wheels along the chassis

    b2Body* chassis = CreateBody(object, world, b2_dynamicBody);
    const FixtureValues values = Values(0.7f, 0.4f, 50.0f, 0, CollisionFilters::Dynamic);
    AddBox(chassis, Dbl(0.47, W), Dbl(0.2, H), values, b2Vec2(-0.47f * Wd, -Dbl(0.2, H)));
    AddBox(chassis, Dbl(0.47, W), Dbl(0.4, H), values, b2Vec2(0.47f * Wd, 0.0f));
    const float roof = Dbl(0.4, H);
    if (d > 0.0f)
    {
        const b2Vec2 cab[3] = {b2Vec2(0.0f, 0.98f * H), b2Vec2(0.0f, roof), b2Vec2(0.6f * W, roof)};
        AddPolygon(chassis, cab, 3, values);
    }
    else
    {
        const b2Vec2 cab[3] = {b2Vec2(-0.6f * W, roof), b2Vec2(0.0f, roof), b2Vec2(0.0f, 0.98f * H)};
        AddPolygon(chassis, cab, 3, values);
    }
    if (mode == PhysicsMode::Setup)
        AddBox(chassis, W, H, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
    LowerMassCentre(chassis, offsets[0] * 0.5f + offsets[1] * 0.5f);

    // The wheels keep their size while the chassis scales: on a small truck
    // they overlap, and touching each other they would push apart along
    // their springs and tip the chassis onto its tail. Wheels never touch
    // wheels; everything else they meet as any dynamic part does.
    const FixtureValues wheelValues =
        Values(1.0f, 0.4f, 8.0f, 0, WithGroup(CollisionFilters::Dynamic, WheelGroup));
    const Vec2 down = Rotate(a, Vec2{0.0f, -1.0f});
    b2WheelJoint* joints[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        b2Body* wheel =
            CreateBodyAt(object, world, b2_dynamicBody, object.pos + Rotate(a, Vec2{offsets[i], -WheelDrop}), a);
        wheel->SetAngularDamping(0.3f);
        AddCircle(wheel, WheelRadius, wheelValues);
        joints[i] = AddWheelJoint(world, chassis, wheel, b2Vec2(down.x, down.y), SuspensionFrequency,
                                  SuspensionDampingRatio, MotorTorque, false);
    }
    truck.rearWheelJoint = joints[0];
    truck.frontWheelJoint = joints[1];

    if (truck.needsController)
        RadioControllerUtils::AddCarriedController(object, world, Dbl(0.8, H));
}

void SetInitialState(Truck& truck, bool fromTray)
{
    truck.needsController = fromTray;
}

void ManipulationEnded(Truck& truck, PhysicsObject& object, WorldState& world)
{
    const Vec2 fallback{object.pos.x - RadioControllerUtils::CarriedControllerDistance, object.pos.y - Dbl(0.8, HalfHeight(object.size))};
    RadioControllerUtils::PlaceCarriedController(truck, object, CarriedController, fallback, world);
}

void UpdateAnimation(float dt, Truck* items, int count, const WorldState& world)
{
    for (int i = 0; i < count; ++i)
    {
        Truck& t = items[i];
        if (t.controller.value == 0)
            continue;
        while (t.puffCount > 0 && t.puffs[0].age >= 1.0f)
        {
            for (int k = 1; k < t.puffCount; ++k)
                t.puffs[k - 1] = t.puffs[k];
            --t.puffCount;
        }
        for (int k = 0; k < t.puffCount; ++k)
        {
            TruckPuff& puff = t.puffs[k];
            puff.drift += -0.12f * dt;
            puff.age += dt;
            puff.fade = 1.2f - 1.1f * puff.age;
            puff.growth = puff.age;
        }
        // The handle table does not check kinds: the record's own kind does.
        const auto* link = static_cast<const GameItem*>(world.handles.Get(t.controller));
        const bool active = link != nullptr && link->GetType() == ItemType::RadioController &&
                            static_cast<const RadioController*>(link)->active;
        if (active && t.puffCount < Truck::MaxPuffs &&
            (t.puffCount == 0 || t.puffs[t.puffCount - 1].age >= 1.0f / 3.0f))
            t.puffs[t.puffCount++] = TruckPuff{0.13f, 1.2f, 0.0f, 0.0f};
    }
}

} // namespace TruckUtils

} // namespace gw
