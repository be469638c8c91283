/*
 * Runs scissors items: each has two blade bodies shaped from fixed outlines, which close when
 * struck hard enough and cut any rope links between them when they meet. CreatePhysics builds the
 * blades and places them through UpdateAngle. HandleCollision starts the close (state 0 to 1).
 * Update narrows openAngle each frame, and at zero calls MakeCut and sets state 2. MakeCut queries
 * the world for rope bodies near the blades and hands each one, with a chain neighbour, to
 * RopeUtils::Cut. A glint animation runs in both modes, driven by the shine fields of the record.
 */
#include "Simulation/Items/ScissorsUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/RopeUtils.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstdint>

namespace gw
{

namespace ScissorsUtils
{

// Seconds of waiting before each glint, drawn at random from this range at set-up and after every
// twinkle.
const Range ShineAnimationInterval = {3.0f, 10.0f};

namespace
{

// The twinkle turns one full circle per second, in the negative direction.
constexpr float kPi = 3.14159265358979f;
// The twinkle spins at this rate, radians per second.
constexpr float kShineSpin = -2.0f * kPi;
// Glint frames along the blade, each shown this long.
constexpr int kLastShineFrame = 4;
// Frames 0 to 4 each last 0.04 s, so the glint runs along the blade for 0.2 s before the twinkle
// starts.
constexpr float kShineFrameTime = 0.04f;
// The twinkle's scale starts at 0.2 and grows at 4 per second, reaching 1 after about 0.2 s. It
// then shrinks for the rest of the 0.5 s.
constexpr float kTwinkleTime = 0.5f;

// The blade outlines in a frame where 57.5 units are the object's size.
constexpr float kBladeUnits = 57.5f;
// Each point is scaled by size / 57.5. At size 0.3, the point (56.2, 2.5) becomes about (0.293,
// 0.013).
const b2Vec2 kTopBlade[] = {{32.5f, 20.0f}, {10.2f, 20.0f}, {-11.7f, 11.0f}, {-5.7f, 2.5f}, {56.2f, 2.5f}};
const b2Vec2 kTopRing[] = {{-15.7f, 7.0f},    {-43.2f, 7.7f},   {-56.2f, -6.0f},
                           {-48.5f, -21.2f}, {-27.2f, -18.5f}, {-11.2f, -2.7f}};
const b2Vec2 kBottomBlade[] = {{-5.7f, -0.2f}, {-13.7f, -8.5f}, {11.0f, -22.5f}, {37.5f, -22.2f}, {55.0f, -11.2f}};
const b2Vec2 kBottomRing[] = {{-9.0f, 3.7f},   {-20.7f, 16.2f}, {-43.5f, 22.5f},
                              {-54.2f, 9.5f}, {-40.5f, -7.0f}, {-16.5f, -8.0f}};

// The tip sensors share a negative group, so the two blades' tips never collide with each other.
constexpr int16_t kTipGroup = -2;
constexpr float kTipRadius = 0.01f;

// In the simulation the blades are kinematic, so they move only through SetTransform and are never
// pushed by contacts or gravity. The user data points back to the owning object.
b2Body* CreateBladeBody(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    b2BodyDef def;
    def.type = mode == PhysicsMode::Simulation ? b2_kinematicBody : b2_dynamicBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    PhysicsObjectUtils::AddBody(object, body);
    return body;
}

void AddFixture(b2Body* body, const b2Shape& shape, bool sensor, uintptr_t tag, const b2Filter& filter)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 0.0f;
    def.isSensor = sensor;
    def.userData.pointer = tag;
    def.filter = filter;
    body->CreateFixture(&def);
}

template <int N> void AddPolygon(b2Body* body, const b2Vec2 (&outline)[N], float s)
{
    b2Vec2 points[N];
    for (int i = 0; i < N; ++i)
        points[i] = b2Vec2(outline[i].x * s / kBladeUnits, outline[i].y * s / kBladeUnits);
    b2PolygonShape polygon;
    polygon.Set(points, N);
    AddFixture(body, polygon, false, 0, CollisionFilters::Dynamic);
}

void AddTip(b2Body* body, const b2Vec2& centre)
{
    b2CircleShape circle;
    circle.m_radius = kTipRadius;
    circle.m_p = centre;
    b2Filter filter = CollisionFilters::Dynamic;
    filter.groupIndex = kTipGroup;
    AddFixture(body, circle, true, 0, filter);
}

// Cycles waiting (frame -1), glint frames 0 to 4, then twinkle, then waiting again. The timer is
// reduced first, and at most one phase change happens per call, however large dt is.
void UpdateShineAnimation(float dt, Scissors& scissors, Random& random)
{
    scissors.shineTimer -= dt;
    if (scissors.shining)
    {
        scissors.shineAngle += kShineSpin * dt;
        scissors.shineScale += 4.0f * scissors.shineDirection * dt;
        // The direction flips only once, on the first step at which the scale reaches 1.
        if (scissors.shineDirection > 0.0f && scissors.shineScale >= 1.0f)
            scissors.shineDirection = -1.0f;
    }
    if (scissors.shineTimer > 0.0f)
        return;
    if (scissors.shining)
    {
        scissors.shining = false;
        scissors.shineFrame = -1;
        scissors.shineTimer = random.GetFloat(ShineAnimationInterval);
    }
    else if (scissors.shineFrame == kLastShineFrame)
    {
        scissors.shining = true;
        scissors.shineAngle = random.GetFloat(-kPi, kPi);
        scissors.shineScale = 0.2f;
        scissors.shineDirection = 1.0f;
        scissors.shineTimer = kTwinkleTime;
    }
    else
    {
        scissors.shineFrame += 1;
        scissors.shineTimer = kShineFrameTime;
    }
}

float DistanceSquared(const Vec2& a, const Vec2& b)
{
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

Vec2 BodyPos(const b2Body* body)
{
    const b2Vec2& p = body->GetPosition();
    return Vec2{p.x, p.y};
}

// Records the rope bodies whose centres lie within the cut circle, up to
// MaxCutBodies, in the order the physics library reports them.
class ScissorsCutCallback : public b2QueryCallback
{
public:
    ScissorsCutCallback(const Vec2& centre, float radiusSquared) : m_centre(centre), m_radiusSquared(radiusSquared) {}

    // Returning false ends the query, so no more than MaxCutBodies bodies are ever recorded. The
    // distance test uses the body's centre, not the fixture's.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->GetFilterData().categoryBits != CollisionFilters::Rope.categoryBits)
            return true;
        b2Body* body = fixture->GetBody();
        PhysicsObject* object = GetPhysicsObject(body);
        if (object == nullptr || object->kind != ItemType::Rope)
            return true;
        if (DistanceSquared(BodyPos(body), m_centre) > m_radiusSquared)
            return true;
        objects[count] = object;
        bodies[count] = body;
        ++count;
        return count < MaxCutBodies;
    }

    PhysicsObject* objects[MaxCutBodies] = {};
    b2Body* bodies[MaxCutBodies] = {};
    int count = 0;

private:
    Vec2 m_centre;
    float m_radiusSquared;
};

// The body next to body i in the rope's chain (1, 3, 4, ..., n - 1, 2) that
// lies nearer to the cut centre; the handle body 0, which is not part of the
// chain, pairs with 1.
int CutPartner(const PhysicsObject& rope, int i, const Vec2& centre)
{
    // The chain has n - 1 entries. With n = 5 the order is 1, 3, 4, 2. Body 3 then has 1 before it
    // and 4 after, and whichever is nearer the centre is chosen. Body 1 has only 4... rather, the
    // end bodies 1 and 2 have just one neighbour each: 3 for body 1 and 4 for body 2.
    const int n = rope.bodyCount;
    if (i == 0 || n < 3)
        return 1;
    int order[PhysicsObject::MaxBodies];
    RopeRenderUtils::CalculateBodyIndices(order, n);
    const int links = n - 1;
    int k = 0;
    while (k < links && order[k] != i)
        ++k;
    ZO_ASSERT(k < links);
    const int before = k > 0 ? order[k - 1] : -1;
    const int after = k + 1 < links ? order[k + 1] : -1;
    if (before < 0)
        return after;
    if (after < 0)
        return before;
    const float toAfter = DistanceSquared(BodyPos(rope.bodies[after]), centre);
    const float toBefore = DistanceSquared(BodyPos(rope.bodies[before]), centre);
    return toAfter < toBefore ? after : before;
}

void QueueSound(ActionQueue& actions, AudioId::Enum sound, const Vec2& position)
{
    Action action(ActionType::PlaySound);
    action.point = position;
    action.p0.i = sound;
    action.p1.f = 1.0f;
    ActionQueueUtils::Add(actions, action);
}

// The blades have met: every rope link between them is cut.
void MakeCut(const PhysicsObject& object, const HandleManager& handles, ActionQueue& actions)
{
    // Uses the object's stored position and angle, not the blade bodies. With pos (0, 0), angle 0
    // and size 0.3, the centre is (0.15, 0) and the cut circle's radius is 0.15. The query box
    // runs from (0, 0) to the tip at (0.3, 0.02).
    ZO_ASSERT(object.bodyCount > 0);
    const float s = object.size;
    const Vec2 p = object.pos;
    const Vec2 u = Normalize(Rotate(object.angle, Vec2{s, 0.0f}));
    const Vec2 centre = p + u * (s * 0.5f);
    const Vec2 tip = p + u * s + Vec2{-u.y, u.x} * 0.02f;

    ScissorsCutCallback callback(centre, (s * 0.5f) * (s * 0.5f));
    b2AABB box;
    box.lowerBound.Set(std::min(p.x, tip.x), std::min(p.y, tip.y));
    box.upperBound.Set(std::max(p.x, tip.x), std::max(p.y, tip.y));
    object.bodies[0]->GetWorld()->QueryAABB(&callback, box);

    for (int r = 0; r < callback.count; ++r)
    {
        PhysicsObject& ropeObject = *callback.objects[r];
        Rope* rope = static_cast<Rope*>(handles.Get(ropeObject.itemHandle));
        const int i = PhysicsObjectUtils::GetBodyIndex(ropeObject, callback.bodies[r]);
        // Records whose rope item is gone, or whose body is no longer in the rope object, are
        // skipped.
        if (rope == nullptr || i < 0 || ropeObject.bodyCount < 2)
            continue;
        RopeUtils::Cut(*rope, ropeObject, i, CutPartner(ropeObject, i, centre));
    }
    // One cut sound is queued when the query found any rope body, however many links were cut.
    if (callback.count > 0)
        QueueSound(actions, AudioId::ScissorsCut, p);
}

} // namespace

void CreatePhysics(const Scissors& scissors, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    b2Body* top = CreateBladeBody(object, world, mode);
    b2Body* bottom = CreateBladeBody(object, world, mode);
    AddPolygon(top, kTopBlade, s);
    AddPolygon(top, kTopRing, s);
    AddPolygon(bottom, kBottomBlade, s);
    AddPolygon(bottom, kBottomRing, s);
    // In the simulation, only small sensor tips at 0.95 of the size are added. In set-up, the top
    // body also gets a selection circle of radius size, tagged 1.
    if (mode == PhysicsMode::Simulation)
    {
        AddTip(top, b2Vec2(0.95f * s, 0.01f));
        AddTip(bottom, b2Vec2(0.95f * s, -0.05f));
    }
    else
    {
        b2CircleShape circle;
        circle.m_radius = s;
        AddFixture(top, circle, false, 1, CollisionFilters::Selection);
    }
    UpdateAngle(scissors, object);
}

void SetInitialState(Scissors& scissors)
{
    Random random;
    // Seeding from the handle gives each item its own first wait, and the same wait each time for
    // the same handle.
    random.SetSeed(static_cast<int>(scissors.handle.value));
    scissors.shineTimer = random.GetFloat(ShineAnimationInterval);
}

// Bodies 0 and 1 sit 0.12 x size apart on either side of the axis. Each is turned away from the
// axis by openAngle. At angle 0 with 15 degrees open, body 0 is at pos - (0, 0.12 s) turned +15
// degrees, and body 1 is at pos + (0, 0.12 s) turned -15 degrees.
void UpdateAngle(const Scissors& scissors, PhysicsObject& object)
{
    if (object.bodyCount < 2)
        return;
    const float a = object.angle;
    const Vec2 o = Rotate(a, Vec2{0.0f, 0.12f * object.size});
    const Vec2 top = object.pos - o;
    const Vec2 bottom = object.pos + o;
    object.bodies[0]->SetTransform(b2Vec2(top.x, top.y), a + scissors.openAngle);
    object.bodies[1]->SetTransform(b2Vec2(bottom.x, bottom.y), a - scissors.openAngle);
}

void HandleCollision(Scissors& scissors, const PhysicsObject& scissorsObject, const b2Body& otherBody,
                     float approachSpeed, ActionQueue& actions)
{
    // Only open scissors react. Closing or closed ones ignore further hits.
    if (scissors.state != 0)
        return;
    // The impulse must exceed CloseImpulse in either direction. A static body has zero mass, so
    // contact with one never closes the scissors.
    const float impulse = approachSpeed * otherBody.GetMass();
    if (!(impulse > CloseImpulse || impulse < -CloseImpulse))
        return;
    scissors.state = 1;
    QueueSound(actions, AudioId::ScissorsClose, scissorsObject.pos);
}

void Update(float dt, Scissors* items, int count, const HandleManager& handles, PhysicsObjectCollection& objects,
            Random& random, ActionQueue& actions)
{
    for (int k = 0; k < count; ++k)
    {
        Scissors& scissors = items[k];
        ZO_ASSERT(scissors.objectIndex >= 0 && scissors.objectIndex < objects.count);
        PhysicsObject& object = objects.objects[scissors.objectIndex];
        // Removed scissors keep their record until the frame ends but have
        // no bodies.
        if (scissors.state == 1 && object.bodyCount >= 2)
        {
            // The cut happens on the first frame at which the angle reaches zero or below. The
            // angle is then clamped to 0 and the state set to 2, so MakeCut runs once per pair of
            // scissors.
            scissors.openAngle -= CloseSpeed * dt;
            if (scissors.openAngle <= 0.0f)
            {
                MakeCut(object, handles, actions);
                scissors.state = 2;
                scissors.openAngle = 0.0f;
            }
            UpdateAngle(scissors, object);
        }
        UpdateShineAnimation(dt, scissors, random);
    }
}

// In set-up the scissors never close; only the glint animates.
void UpdateSetUpMode(float dt, Scissors* items, int count, Random& random)
{
    for (int k = 0; k < count; ++k)
        UpdateShineAnimation(dt, items[k], random);
}

// Body 0 is the top blade because CreatePhysics creates it first.
Vec2 GetTopHalfPos(const PhysicsObject& object)
{
    ZO_ASSERT(object.bodyCount >= 1);
    return BodyPos(object.bodies[0]);
}

// Body 1 is the bottom blade, created second.
Vec2 GetBottomHalfPos(const PhysicsObject& object)
{
    ZO_ASSERT(object.bodyCount >= 2);
    return BodyPos(object.bodies[1]);
}

} // namespace ScissorsUtils

} // namespace gw
