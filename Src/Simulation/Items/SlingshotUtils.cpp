/*
 * Runs a slingshot made of a fork body and, in set-up only, a draggable pouch body. The pouch is
 * kept in the record as an unmirrored offset in the slingshot's frame. GetPouchPosWS turns that
 * offset into a world position by applying the mirror sign and the object's pose. In set-up,
 * UpdatePos rewrites the offset from touches and moves the bodies. In the simulation, the first
 * Update fires once: it pushes the nearest item found at the pouch toward the rest point and
 * records that item, and ShouldCollide then lets it pass through the slingshot. After that, the
 * pouch springs back on every step.
 */
#include "Simulation/Items/SlingshotUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/GameParams.h"
#include "Simulation/GameState.h"
#include "Simulation/Items/ShapeBuilder.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/IntersectionQueries.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <cmath>

namespace gw
{

namespace SlingshotUtils
{

namespace
{

using namespace ShapeBuilder;

constexpr int ForkBody = 0;
// The pouch body exists only in set-up, so code must check bodyCount before using this index.
constexpr int PouchBody = 1;

constexpr float kForkHalfWidth = 0.02f;
constexpr float kForkHalfHeight = 0.06f;
constexpr float kForkX = 0.05f;
constexpr float kForkY = -0.05f;
constexpr float kSelectionHalfWidth = 0.07f;
constexpr float kSelectionHalfHeight = 0.12f;
// A pouch nearer its target than this springs along x.
constexpr float kEpsilon = 0.0001f;

// The rest point the firing and the spring aim at, in the slingshot's frame
// and not mirrored.
constexpr Vec2 kTarget{SlingshotParams::NeutralPointLS.x - 0.01f, SlingshotParams::NeutralPointLS.y};

float MirrorSign(const PhysicsObject& object)
{
    // A scale of zero counts as unmirrored.
    return object.scale.x >= 0.0f ? 1.0f : -1.0f;
}

void PlaySound(const Slingshot& slingshot, const Vec2& at, AudioId::Enum sound, ActionQueue& actions)
{
    Action action(ActionType::PlaySound);
    action.item = slingshot.handle;
    action.point = at;
    action.p0.i = sound;
    action.p1.f = 1.0f;
    ActionQueueUtils::Add(actions, action);
}

void Fire(Slingshot& slingshot, const PhysicsObject& object, GameState& state, ActionQueue& actions)
{
    slingshot.fired = true;
    PlaySound(slingshot, object.pos, AudioId::SlingshotFire, actions);
    // The item to push is looked up at the pouch's world position.
    const Vec2 q = GetPouchPosWS(slingshot, object);
    IntersectionQueries::Result hit;
    // When nothing is found, the slingshot still counts as fired and its sound is queued, but
    // firedItem stays unchanged.
    if (!IntersectionQueries::GetNearestIntersectingObjectWithFilter(hit, q, state, FireQueryMask))
        return;
    const PhysicsObject& item = *hit.object;
    const float mass = PhysicsObjectUtils::GetMass(item);
    // Equals 0.6·log2(mass + 1): mass 1 gives 0.6 and mass 3 gives 1.2, so heavier items get a
    // larger force that grows ever more slowly.
    const float k = 0.6f * std::log(mass + 1.0f) / std::log(2.0f);
    // The force points from the pouch to the rest point, rotated by the object's angle, and grows
    // with the pull distance.
    const Vec2 force = FireStrength * k * ((object.pos + Rotate(object.angle, kTarget)) - q);
    b2Body* body = item.bodies[hit.bodyIndex];
    // Only dynamic bodies are pushed. The force is applied at the pouch point, so an off-centre
    // hit also turns the body.
    if (body->GetType() == b2_dynamicBody)
        body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(q.x, q.y), true);
    // The item is recorded even when its body was not pushed.
    slingshot.firedItem = item.itemHandle;
}

void SpringPouch(float dt, Slingshot& slingshot)
{
    const Vec2 delta = kTarget - slingshot.pouch;
    const float length = Length(delta);
    // Avoids dividing by a near-zero length.
    const Vec2 direction = length > kEpsilon ? delta / length : Vec2{1.0f, 0.0f};
    // A spring toward kTarget with linear damping. When the length is at least kEpsilon, direction
    // × length equals delta.
    const Vec2 acceleration = direction * (length * PouchStiffness) - PouchDamping * slingshot.pouchVelocity;
    // Semi-implicit Euler: the position below advances with the updated velocity.
    slingshot.pouchVelocity = slingshot.pouchVelocity + acceleration * dt;
    slingshot.pouch = slingshot.pouch + slingshot.pouchVelocity * dt;
}

} // namespace

void CreatePhysics(const Slingshot& slingshot, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float d = MirrorSign(object);
    b2Body* fork = CreateBody(object, world, StaticInSimulation(mode));
    // The fork box's x offset is mirrored.
    AddBox(fork, kForkHalfWidth, kForkHalfHeight, Values(0.7f, 0.4f, 1.0f, 1, CollisionFilters::Dynamic),
           b2Vec2(kForkX * d, kForkY));
    // Outside set-up, the fork alone is built, with no pouch body.
    if (mode != PhysicsMode::Setup)
        return;
    AddBox(fork, kSelectionHalfWidth, kSelectionHalfHeight, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
    // The pouch body is created at the object's pose and then moved to the pouch's world position.
    b2Body* pouch = CreateBody(object, world, b2_dynamicBody);
    const Vec2 at = GetPouchPosWS(slingshot, object);
    pouch->SetTransform(b2Vec2(at.x, at.y), object.angle);
    AddCircle(pouch, GameParams::MinSelectionRadius, Values(0.7f, 0.4f, 1.0f, 2, CollisionFilters::Selection));
}

Vec2 GetPouchPosWS(const Slingshot& slingshot, const PhysicsObject& object)
{
    return object.pos + Rotate(object.angle, Vec2{MirrorSign(object) * slingshot.pouch.x, slingshot.pouch.y});
}

void UpdatePos(Slingshot& slingshot, PhysicsObject& object, int part, const Vec2& touchPosition,
               ActionQueue& actions)
{
    if (part != ForkBody)
    {
        // The touch is brought into the slingshot's frame by undoing the rotation and then
        // multiplying by the scale, which undoes a ±1 mirror.
        Vec2 l = Rotate(-object.angle, touchPosition - object.pos);
        l.x *= object.scale.x;
        l.y *= object.scale.y;
        const float length = Length(l);
        // Pulls beyond MaxPull are scaled back onto that radius, keeping their direction.
        if (length >= MaxPull)
            l = l * (MaxPull / length);
        const Vec2 old = slingshot.pouch;
        slingshot.pouch = l;
        // Sounds are rate-limited: soundTimer, advanced by UpdateSetUpMode, resets only when a
        // sound plays.
        if (slingshot.soundTimer > SoundInterval)
        {
            const float before = old.x * old.x + old.y * old.y;
            const float after = l.x * l.x + l.y * l.y;
            // Compares squared lengths, so a sound needs a change greater than SoundChange in the
            // squared pull.
            if (after > before + SoundChange || after < before - SoundChange)
            {
                PlaySound(slingshot, object.pos,
                          after > before ? AudioId::SlingshotStretch : AudioId::SlingshotUnstretch, actions);
                slingshot.soundTimer = 0.0f;
            }
        }
    }
    else
    {
        // Dragging the fork moves the whole object. The pouch body then follows below, because its
        // world position is derived from object.pos.
        object.pos = touchPosition;
        if (object.bodyCount > ForkBody)
            object.bodies[ForkBody]->SetTransform(b2Vec2(touchPosition.x, touchPosition.y), object.angle);
    }
    if (object.bodyCount > PouchBody)
    {
        b2Body* pouch = object.bodies[PouchBody];
        const Vec2 at = GetPouchPosWS(slingshot, object);
        // The pouch body keeps its own angle.
        pouch->SetTransform(b2Vec2(at.x, at.y), pouch->GetAngle());
    }
}

void UpdateSetUpMode(float dt, Slingshot* items, int count)
{
    for (int i = 0; i < count; ++i)
        items[i].soundTimer += dt;
}

bool ShouldCollide(const Slingshot& slingshot, Handle other)
{
    // Before firing, the slingshot collides with everything; afterwards it collides with
    // everything except the fired item.
    return !slingshot.fired || other != slingshot.firedItem;
}

void Update(float dt, Slingshot* items, int count, GameState& state, ActionQueue& actions)
{
    PhysicsObjectCollection& objects = state.world.objects;
    for (int i = 0; i < count; ++i)
    {
        Slingshot& slingshot = items[i];
        // Firing happens on the first Update only, since fired never resets here.
        if (!slingshot.fired)
        {
            ZO_ASSERT(slingshot.objectIndex >= 0 && slingshot.objectIndex < objects.count);
            Fire(slingshot, objects.objects[slingshot.objectIndex], state, actions);
        }
        // The spring runs on every step, the firing step included.
        SpringPouch(dt, slingshot);
    }
}

} // namespace SlingshotUtils

} // namespace gw
