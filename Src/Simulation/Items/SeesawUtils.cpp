/*
 * Builds a seesaw from a stand and a plank joined by a limited hinge, and on each step it queues a
 * creak when the plank swings fast in a new direction. CreatePhysics stores the hinge pointer in
 * the record. Update reaches that hinge only through LiveHinge, which first confirms that the
 * joint still appears in the stand body's joint list. swingDirection is the only state carried
 * from one step to the next.
 */
#include "Simulation/Items/SeesawUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

#include <cmath>

namespace gw
{

namespace SeesawUtils
{

void CreatePhysics(Seesaw& seesaw, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;
    // Every shape scales with s, apart from the plank's fixed 0.024 lift.
    const float s = object.size;

    // The stand is static in the simulation and dynamic in set-up, so the player can drag it
    // there.
    b2Body* stand = CreateBody(object, world, StaticInSimulation(mode));
    stand->SetBullet(true);
    // A pentagon 0.4s wide, with a flat top at 0.11s and a point at -0.2s.
    const b2Vec2 points[] = {
        b2Vec2(0.2f * s, 0.0f),   b2Vec2(0.08f * s, 0.11f * s), b2Vec2(-0.08f * s, 0.11f * s),
        b2Vec2(-0.2f * s, 0.0f), b2Vec2(0.0f, -0.2f * s),
    };
    AddPolygon(stand, points, 5, Values(0.9f, 0.0f, 2000.0f, 1, CollisionFilters::Dynamic));
    // Outside the simulation, a selection box with half-extents s by 0.3s lets a touch pick the
    // stand.
    if (mode != PhysicsMode::Simulation)
        AddBox(stand, s, 0.3f * s, Values(0.9f, 0.0f, 2000.0f, 1, CollisionFilters::Selection));

    b2Body* plank = CreateBody(object, world, b2_dynamicBody);
    plank->SetBullet(true);
    // The plank's half-length is 0.98s and its half-thickness 0.05s. Its centre is raised by an
    // unscaled 0.024.
    AddBox(plank, 0.98f * s, 0.05f * s, Values(0.9f, 0.0f, 20.0f, 1, CollisionFilters::Dynamic),
           b2Vec2(0.0f, 0.024f));

    b2RevoluteJointDef def;
    // The pivot sits at the object's position. The stand becomes body A and the plank body B,
    // which Update relies on for the sign of the swing.
    def.Initialize(stand, plank, b2Vec2(object.pos.x, object.pos.y));
    def.enableLimit = true;
    def.lowerAngle = -MaxSwing;
    def.upperAngle = MaxSwing;
    def.enableMotor = true;
    def.motorSpeed = 0.0f;
    // A motor with speed 0 and a small maximum torque acts as friction against any swing.
    def.maxMotorTorque = HingeFriction;
    def.collideConnected = false;
    seesaw.hinge = static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
}

namespace
{

// The record's hinge, when it still joins the object's bodies: an object
// whose bodies were destroyed (an invalidated item) takes its joints with
// them, and the record's pointer is then left dangling.
b2RevoluteJoint* LiveHinge(const Seesaw& seesaw, const PhysicsObject& object)
{
    if (seesaw.hinge == nullptr || object.bodyCount < 2)
        return nullptr;
    // Only pointers are compared here, so a stale hinge pointer is never dereferenced unless it is
    // still found among the stand's joints.
    for (b2JointEdge* edge = object.bodies[0]->GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->joint == seesaw.hinge)
            return seesaw.hinge;
    return nullptr;
}

} // namespace

void Update(float /*dt*/, Seesaw* items, int count, PhysicsObjectCollection& objects, ActionQueue& actions)
{
    for (int k = 0; k < count; ++k)
    {
        Seesaw& seesaw = items[k];
        ZO_ASSERT(seesaw.objectIndex >= 0 && seesaw.objectIndex < objects.count);
        b2RevoluteJoint* hinge = LiveHinge(seesaw, objects.objects[seesaw.objectIndex]);
        if (hinge == nullptr)
            continue;
        // The plank's angular speed relative to the stand.
        const float w = hinge->GetBodyB()->GetAngularVelocity() - hinge->GetBodyA()->GetAngularVelocity();
        // A speed of exactly zero counts as +1.
        const int d = w >= 0.0f ? 1 : -1;
        // A creak needs both a new direction and a speed above LoudSwingSpeed. A NaN speed fails
        // the test. For example, after a loud swing at +5, w = -4.5 gives d = -1 and creaks; a
        // later -6 is skipped. Slow swings never reset swingDirection.
        if (d == seesaw.swingDirection || !(std::fabs(w) > LoudSwingSpeed))
            continue;
        seesaw.swingDirection = d;
        Action sound(ActionType::PlaySound);
        sound.item = seesaw.handle;
        sound.point = objects.objects[seesaw.objectIndex].pos;
        sound.p0.i = AudioId::SeesawMove;
        sound.p1.f = SoundVolume;
        ActionQueueUtils::Add(actions, sound);
    }
}

} // namespace SeesawUtils

} // namespace gw
