/*
 * Builds the controller's base and spring-loaded button. Each simulation step, the button joint's
 * translation becomes on/off switching of the linked truck or helicopter. Switching is
 * edge-triggered: controller.active remembers the last state sent, and only a change between
 * pressed and released does anything. UpdateAnimation runs separately and only reads active, to
 * emit and age the signal waves.
 */
#include "Simulation/Items/RadioControllerUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/HelicopterUtils.h"
#include "Simulation/Items/ItemSound.h"
#include "Simulation/Items/ShapeBuilder.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Items/TruckUtils.h"

#include <Core/Handle.h>

namespace gw
{

namespace RadioControllerUtils
{

namespace
{

using namespace ShapeBuilder;

// In full, the base measures 0.2 by 0.08 and the button 0.1 by 0.076.
constexpr float kBaseHalfWidth = 0.1f;
constexpr float kBaseHalfHeight = 0.04f;
constexpr float kButtonHalfWidth = 0.05f;
constexpr float kButtonHalfHeight = 0.038f;

// Only the density differs between the base, the button and the carried copy, which passes 0.
FixtureValues BoxValues(float density)
{
    return Values(0.7f, 0.4f, density, 0, CollisionFilters::Dynamic);
}

void Click(const RadioController& controller, const PhysicsObject& object, ActionQueue& actions)
{
    QueueItemSound(actions, controller.handle, object.pos, AudioId::RCButtonClick, 1.0f);
}

// Switches the truck's wheel motors; false when the truck has no wheels.
bool Drive(Truck& truck, const PhysicsObject& object, float speed)
{
    // Fewer than three bodies or a missing wheel joint means nothing to drive. Switch then returns
    // before touching active, so the same edge is tried again next step.
    if (object.bodyCount < 3 || truck.rearWheelJoint == nullptr || truck.frontWheelJoint == nullptr)
        return false;
    truck.rearWheelJoint->SetMotorSpeed(speed);
    truck.frontWheelJoint->SetMotorSpeed(speed);
    return true;
}

void Switch(RadioController& controller, const PhysicsObject& controllerObject, bool pressed, GameItem& target,
            PhysicsObjectCollection& objects, ActionQueue& actions)
{
    // An out-of-range object index on the target leaves everything as it is, including active.
    if (target.objectIndex < 0 || target.objectIndex >= objects.count)
        return;
    // A vehicle removed during the step has lost its bodies, joints and
    // fixtures: it is left alone until its record goes at the frame's end.
    PhysicsObject& targetObject = objects.objects[target.objectIndex];
    if (targetObject.bodyCount == 0)
        return;
    // on holds only for a press while inactive, and off only for a release while active. A button
    // held down across steps gives neither after its first step.
    const bool on = pressed && !controller.active;
    const bool off = !pressed && controller.active;
    if (!on && !off)
        return;
    // Any other kind of target, or a failed drive, returns before the click and before active
    // changes.
    switch (target.GetType())
    {
    case ItemType::Helicopter:
    {
        auto& helicopter = static_cast<Helicopter&>(target);
        if (on)
            HelicopterUtils::TurnOn(helicopter, targetObject);
        else
            HelicopterUtils::TurnOff(helicopter, targetObject);
        break;
    }
    case ItemType::Truck:
    {
        // -15 turns the wheels clockwise: an unmirrored truck drives right.
        const float speed = targetObject.scale.x < 0.0f ? DriveSpeed : -DriveSpeed;
        if (!Drive(static_cast<Truck&>(target), targetObject, on ? speed : 0.0f))
            return;
        break;
    }
    default:
        return;
    }
    // Only switching on clicks.
    if (on)
        Click(controller, controllerObject, actions);
    // active becomes true after a switch-on and false after a switch-off, so it reflects what was
    // last sent to the target.
    controller.active = on;
}

} // namespace

// The base is body 0 at the object's pose and the button is body 1. The joint pointer is kept in
// the item so that Update can read the translation.
void CreatePhysics(RadioController& controller, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    const float a = object.angle;
    b2Body* base = CreateBody(object, world, b2_dynamicBody);
    // With angle 0 the button starts 0.072 above the base's position; the offset turns with the
    // item.
    b2Body* button = CreateBodyAt(object, world, b2_dynamicBody, object.pos + Rotate(a, RCParams::ButtonOffset), a);
    AddBox(base, kBaseHalfWidth, kBaseHalfHeight, BoxValues(12.0f));
    AddBox(button, kButtonHalfWidth, kButtonHalfHeight, BoxValues(8.0f));

    // The slide axis is the base's local up direction in world terms, anchored at the base's
    // centre of mass.
    const Vec2 up = Rotate(base->GetAngle(), Vec2{0.0f, 1.0f});
    b2PrismaticJointDef def;
    def.Initialize(base, button, base->GetWorldCenter(), b2Vec2(up.x, up.y));
    // The button moves between 0 (rest) and -0.04 (fully down). The motor drives it at +1 towards
    // 0 with at most ButtonForce, so a released button returns to the top.
    def.enableLimit = true;
    def.lowerTranslation = -0.04f;
    def.upperTranslation = 0.0f;
    def.enableMotor = true;
    def.maxMotorForce = ButtonForce;
    def.motorSpeed = ButtonSpeed;
    def.collideConnected = false;
    controller.buttonJoint = static_cast<b2PrismaticJoint*>(world.CreateJoint(&def));

    // The selection box is much larger than the controller: half-extents s by 0.8 s, raised by
    // 0.25 s.
    if (mode == PhysicsMode::Setup)
        AddBox(base, s, 0.8f * s, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection), b2Vec2(0.0f, 0.25f * s));
}

// For example, -0.035 counts as pressed, while -0.02 and 0 do not.
bool IsPressed(float translation)
{
    return static_cast<double>(translation) < PressedTranslation;
}

b2Body* AddCarriedController(PhysicsObject& vehicle, b2World& world, float drop)
{
    // The body is unrotated, whatever the vehicle's angle.
    b2Body* body =
        CreateBodyAt(vehicle, world, b2_dynamicBody, Vec2{vehicle.pos.x - CarriedControllerDistance, vehicle.pos.y - drop}, 0.0f);
    // Zero density on both boxes means they add no mass to the body. The button box sits at the
    // same offset as a real controller's button.
    AddBox(body, kBaseHalfWidth, kBaseHalfHeight, BoxValues(0.0f));
    AddBox(body, kButtonHalfWidth, kButtonHalfHeight, BoxValues(0.0f),
           b2Vec2(RCParams::ButtonOffset.x, RCParams::ButtonOffset.y));
    return body;
}

void Update(float /*dt*/, RadioController* items, int count, PhysicsObjectCollection& objects,
            const HandleManager& handles, ActionQueue& actions)
{
    for (int i = 0; i < count; ++i)
    {
        RadioController& controller = items[i];
        // The handle table does not check kinds: the record's own kind does.
        auto* target = static_cast<GameItem*>(handles.Get(controller.target));
        if (target == nullptr)
            continue;
        // A controller whose bodies are gone (removed during the step) has
        // lost its button with them.
        if (controller.buttonJoint == nullptr || controller.objectIndex < 0 ||
            controller.objectIndex >= objects.count || objects.objects[controller.objectIndex].bodyCount < 2)
            continue;
        // The check of at least two bodies above guarantees that both the base and the button
        // still exist when the translation is read here.
        Switch(controller, objects.objects[controller.objectIndex],
               IsPressed(controller.buttonJoint->GetJointTranslation()), *target, objects, actions);
    }
}

void UpdateAnimation(float dt, RadioController* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        RadioController& c = items[i];
        // Each wave's look follows its age: at age 0.5, growth is 0.65 and fade is 0.5, while
        // drift rises by 0.12 per second.
        for (int k = 0; k < c.signalCount; ++k)
        {
            RadioSignal& signal = c.signals[k];
            signal.drift += 0.12f * dt;
            signal.age += dt;
            signal.growth = 0.1f + 1.1f * signal.age;
            signal.fade = 1.0f - signal.age;
        }
        // Waves are appended at the end, so the oldest sits at index 0. Expired waves are dropped
        // from the front by shifting the rest down.
        while (c.signalCount > 0 && c.signals[0].age >= 1.0f)
        {
            for (int k = 1; k < c.signalCount; ++k)
                c.signals[k - 1] = c.signals[k];
            --c.signalCount;
        }
        // A new wave needs an active controller, a free slot and a newest wave at least a third of
        // a second old. An inactive controller lets its existing waves run out.
        if (c.active && c.signalCount < RadioController::MaxSignals &&
            (c.signalCount == 0 || c.signals[c.signalCount - 1].age >= 1.0f / 3.0f))
            c.signals[c.signalCount++] = RadioSignal{0.01f, 0.1f, 1.0f, 0.0f};
    }
}

} // namespace RadioControllerUtils

} // namespace gw
