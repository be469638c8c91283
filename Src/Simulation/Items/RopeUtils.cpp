#include "Simulation/Items/RopeUtils.h"

#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameParams.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <cmath>

namespace gw
{

namespace
{

// Fixture tags of the rope's selection fixtures.
constexpr uintptr_t HandleTag = 3;

float RopeLength(const Rope& rope)
{
    return Length(rope.endOffset);
}

Vec2 BodyPos(const PhysicsObject& object, int index)
{
    ZO_ASSERT(index >= 0 && index < object.bodyCount);
    const b2Vec2& p = object.bodies[index]->GetPosition();
    return Vec2{p.x, p.y};
}

void MoveBody(b2Body* body, Vec2 position, float angle)
{
    body->SetTransform(b2Vec2(position.x, position.y), angle);
}

b2Body* AddRopeBody(PhysicsObject& object, b2World& world)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    PhysicsObjectUtils::AddBody(object, body);
    return body;
}

void AddSelectionFixture(b2Body* body, const b2Shape& shape, uintptr_t tag)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 0.0f;
    def.filter = CollisionFilters::Selection;
    def.userData.pointer = tag;
    body->CreateFixture(&def);
}

// k link bodies appended to the object.
void CreateRopeBodies(PhysicsObject& object, b2World& world, int k)
{
    for (int i = 0; i < k; ++i)
    {
        b2Body* body = AddRopeBody(object, world);
        b2CircleShape circle;
        circle.m_radius = RopeUtils::LinkRadius;
        b2FixtureDef def;
        def.shape = &circle;
        def.density = 1.0f;
        def.friction = 0.0f;
        def.restitution = 0.0f;
        def.isSensor = false;
        def.filter = CollisionFilters::Rope;
        def.userData.pointer = 0;
        body->CreateFixture(&def);
    }
}

// The joint of the rope's chain between the two bodies, or null.
b2Joint* FindJoint(b2Body* a, const b2Body* b)
{
    for (b2JointEdge* edge = a->GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->other == b && edge->joint != nullptr)
            return edge->joint;
    return nullptr;
}

// Stiffness and damping of a chain joint from its frequency and the bodies'
// current masses.
void SetChainStiffness(b2DistanceJoint* joint)
{
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, RopeUtils::ChainFrequency, RopeUtils::ChainDampingRatio,
                      joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// j chain joints for the length, along the chain order of the current
// bodies.
void CreateRopeJoints(PhysicsObject& object, b2World& world, int j, float length)
{
    int order[PhysicsObject::MaxBodies];
    RopeRenderUtils::CalculateBodyIndices(order, object.bodyCount);
    ZO_ASSERT(j >= 1 && j <= object.bodyCount - 2);
    for (int i = 0; i < j; ++i)
    {
        b2DistanceJointDef def;
        def.bodyA = object.bodies[order[i]];
        def.bodyB = object.bodies[order[i + 1]];
        def.localAnchorA.SetZero();
        def.localAnchorB.SetZero();
        def.length = length / static_cast<float>(j);
        def.minLength = 0.0f;
        // Large but finite: the upper limit never acts on a chain joint.
        def.maxLength = 1.0e4f;
        def.collideConnected = false;
        b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
        SetChainStiffness(joint);
    }
}

// Every body gets the mass; the chain's springs follow the new masses.
void SetRopeMass(PhysicsObject& object, float mass)
{
    b2MassData data;
    data.mass = mass;
    data.center.SetZero();
    data.I = RopeUtils::LinkInertia;
    for (int b = 0; b < object.bodyCount; ++b)
        object.bodies[b]->SetMassData(&data);
    for (int b = 0; b < object.bodyCount; ++b)
        for (b2JointEdge* edge = object.bodies[b]->GetJointList(); edge != nullptr; edge = edge->next)
        {
            b2Joint* joint = edge->joint;
            if (joint->GetBodyA() == object.bodies[b] && joint->GetType() == e_distanceJoint &&
                GetPhysicsObject(joint->GetBodyB()) == &object)
                SetChainStiffness(static_cast<b2DistanceJoint*>(joint));
        }
}

bool PartnerIsBalloon(const AttachmentPoint& point, const PhysicsObjectCollection& objects)
{
    return point.partnerObject >= 0 && point.partnerObject < objects.count &&
           objects.objects[point.partnerObject].kind == ItemType::Balloon;
}

// The mass of every rope body: light while a balloon holds either end.
float RopeMass(const PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    return PartnerIsBalloon(object.attachments[0], objects) || PartnerIsBalloon(object.attachments[1], objects)
               ? RopeUtils::LightLinkMass
               : RopeUtils::LinkMass;
}

// Rebuilds the chain for L links: inner links and chain joints are
// destroyed, L - 2 new links created, masses set and L - 1 joints made for
// the current length. The ends (bodies 1 and 2, which carry the ties) stay.
void RecreateBodies(const Rope& rope, PhysicsObject& object, int links, const PhysicsObjectCollection& objects)
{
    if (object.bodyCount < 3)
        return;
    b2World* world = object.bodies[0]->GetWorld();
    if (object.bodyCount >= 4)
    {
        for (int b = 3; b < object.bodyCount; ++b)
        {
            world->DestroyBody(object.bodies[b]);
            object.bodies[b] = nullptr;
        }
        object.bodyCount = 3;
    }
    else if (b2Joint* joint = FindJoint(object.bodies[1], object.bodies[2]))
    {
        world->DestroyJoint(joint);
    }
    CreateRopeBodies(object, *world, links - 2);
    SetRopeMass(object, RopeMass(object, objects));
    CreateRopeJoints(object, *world, links - 1, RopeLength(rope));
}

// Rebuilds when the link count of the current length differs from the
// bodies there are.
void RecreateIfLinkCountChanged(const Rope& rope, PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    const int links = RopeUtils::GetLinkCount(RopeLength(rope));
    if (object.bodyCount >= 3 && object.bodyCount != links + 1)
        RecreateBodies(rope, object, links, objects);
}

void DestroyMaxLengthJoint(Rope& rope)
{
    if (rope.joint == nullptr)
        return;
    rope.joint->GetBodyA()->GetWorld()->DestroyJoint(rope.joint);
    rope.joint = nullptr;
}

// The body of the partner's point that a rope point is tied to, or null when
// the partner has no bodies.
b2Body* PartnerBody(const AttachmentPoint& point, const PhysicsObjectCollection& objects, b2Vec2& anchor)
{
    if (point.partnerObject < 0 || point.partnerObject >= objects.count)
        return nullptr;
    const PhysicsObject& other = objects.objects[point.partnerObject];
    if (point.partnerPoint < 0 || point.partnerPoint >= other.attachmentCount)
        return nullptr;
    const AttachmentPoint& q = other.attachments[point.partnerPoint];
    if (q.bodyIndex < 0 || q.bodyIndex >= other.bodyCount)
        return nullptr;
    anchor.Set(q.x * other.scale.x, q.y * other.scale.y);
    return other.bodies[q.bodyIndex];
}

// The maximum-length joint between the two items the rope's points refer
// to: it holds them within 1.04 x the rope's length and only pulls.
void CreateMaxLengthJoint(Rope& rope, const PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    b2DistanceJointDef def;
    def.bodyA = PartnerBody(object.attachments[0], objects, def.localAnchorA);
    def.bodyB = PartnerBody(object.attachments[1], objects, def.localAnchorB);
    // Two ends paired with one body (only a damaged level can say so) have
    // nothing to hold apart.
    if (def.bodyA == nullptr || def.bodyB == nullptr || def.bodyA == def.bodyB)
        return;
    const float limit = std::fmax(RopeUtils::SlackFactor * RopeLength(rope), 2.0f * b2_linearSlop);
    def.length = limit;
    def.minLength = 0.0f;
    def.maxLength = limit;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.collideConnected = true;
    rope.joint = static_cast<b2DistanceJoint*>(def.bodyA->GetWorld()->CreateJoint(&def));
}

bool IsFree(const PhysicsObject& object, int point)
{
    return object.attachments[point].state == AttachmentState::Free;
}

// The stage's lowest row for a rope end: the bottom of the floor strip,
// where the tray takes a rope back.
float StageBottom()
{
    return -GameParams::FloorHeightInPixels * 0.0033300782f;
}

float Clamp(float v, float lo, float hi)
{
    return std::fmin(std::fmax(v, lo), hi);
}

Vec2 OnStage(const Vec2& p)
{
    using namespace RopeUtils;
    return Vec2{Clamp(p.x, StageMargin, StageWidth - StageMargin),
                Clamp(p.y, StageBottom() + StageMargin, StageHeight - StageMargin)};
}

// The shift along one axis that keeps both ends (at a and b) within lo to
// hi; none when the rope is wider than that.
float KeepWithin(float a, float b, float lo, float hi)
{
    const float low = std::fmin(a, b);
    const float high = std::fmax(a, b);
    if (high - low > hi - lo)
        return 0.0f;
    if (low < lo)
        return lo - low;
    if (high > hi)
        return hi - high;
    return 0.0f;
}

// The first end's position for a whole-rope move towards `first` that keeps
// both ends on the stage; along an axis in which the rope does not fit, the
// rope stays where it is.
Vec2 WholeRopeOnStage(const Rope& rope, const PhysicsObject& object, const Vec2& first)
{
    using namespace RopeUtils;
    const Vec2 second = first + rope.endOffset;
    const float left = StageMargin;
    const float right = StageWidth - StageMargin;
    const float bottom = StageBottom() + StageMargin;
    const float top = StageHeight - StageMargin;
    Vec2 result = first;
    if (std::fabs(rope.endOffset.x) > right - left)
        result.x = object.pos.x;
    else
        result.x += KeepWithin(first.x, second.x, left, right);
    if (std::fabs(rope.endOffset.y) > top - bottom)
        result.y = object.pos.y;
    else
        result.y += KeepWithin(first.y, second.y, bottom, top);
    return result;
}

// Whether a rope's end (0 the first, 1 the second) is tied.
bool EndTied(const PhysicsObject& object, int end)
{
    return object.attachments[end].state == AttachmentState::Attached;
}

// Where the point a tied rope end (0 the first, 1 the second) is tied to lies in the world.
Vec2 TiedPoint(const PhysicsObject& object, int end, const PhysicsObjectCollection& objects)
{
    const AttachmentPoint& point = object.attachments[end];
    ZO_ASSERT(point.partnerObject >= 0 && point.partnerObject < objects.count);
    return AttachmentUtils::GetPosWS(objects.objects[point.partnerObject], point.partnerPoint);
}

} // namespace

namespace RopeUtils
{

int GetLinkCount(float length)
{
    const float x = 1.0f + 14.903129f * length;
    if (x > static_cast<float>(MaxLinks))
        return MaxLinks;
    if (x < 2.0f)
        return 2;
    return static_cast<int>(x);
}

void CreatePhysics(const Rope& rope, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    ZO_ASSERT(object.attachmentCount == 2);
    b2Body* handle = AddRopeBody(object, world);
    if (mode == PhysicsMode::Setup)
    {
        b2PolygonShape box;
        box.SetAsBox(0.01f, 0.01f);
        AddSelectionFixture(handle, box, HandleTag);
    }
    const int links = GetLinkCount(RopeLength(rope));
    CreateRopeBodies(object, world, links);
    SetRopeMass(object, LinkMass);
    CreateRopeJoints(object, world, links - 1, RopeLength(rope));
    object.attachments[0].bodyIndex = 1;
    object.attachments[1].bodyIndex = 2;
    UpdateLinkPositionsFromExtremes(rope, object);
    if (mode == PhysicsMode::Setup)
    {
        b2CircleShape circle;
        circle.m_radius = GameParams::MinSelectionRadius;
        AddSelectionFixture(object.bodies[1], circle, 1);
        AddSelectionFixture(object.bodies[2], circle, 2);
    }
}

void SetEndPosition(Rope& rope, PhysicsObject& object, int end, const Vec2& pos)
{
    if (end == 0)
        object.pos = pos;
    else if (end == 1)
        rope.endOffset = pos - object.pos;
}

void SetSelectionCollisionFilters(PhysicsObject& object)
{
    for (int b = 0; b < 3 && b < object.bodyCount; ++b)
        if (b2Fixture* fixture = object.bodies[b]->GetFixtureList())
            fixture->SetFilterData(CollisionFilters::Selection);
}

void Cut(Rope& rope, PhysicsObject& object, int bodyIndexA, int bodyIndexB)
{
    ZO_ASSERT(bodyIndexA >= 0 && bodyIndexA < object.bodyCount);
    ZO_ASSERT(bodyIndexB >= 0 && bodyIndexB < object.bodyCount);
    b2Joint* joint = FindJoint(object.bodies[bodyIndexA], object.bodies[bodyIndexB]);
    if (joint == nullptr)
        return;
    object.bodies[bodyIndexA]->GetWorld()->DestroyJoint(joint);
    DestroyMaxLengthJoint(rope);
    float nudge = 0.001f;
    for (int b = 1; b < object.bodyCount; ++b)
    {
        b2Body* body = object.bodies[b];
        const b2Vec2 p = body->GetPosition();
        body->SetTransform(b2Vec2(p.x + nudge, p.y), body->GetAngle());
        nudge = -nudge;
    }
    object.stateFlags |= PhysicsObjectStateFlags::Broken;
}

void AttachmentChanged(Rope& rope, PhysicsObject& object, int attachmentIndex, PhysicsObjectCollection& objects)
{
    ZO_ASSERT(attachmentIndex >= 0 && attachmentIndex < 2);
    const bool bothTied = !IsFree(object, 0) && !IsFree(object, 1);
    if (bothTied && rope.joint == nullptr)
        CreateMaxLengthJoint(rope, object, objects);
    else if (!bothTied)
        DestroyMaxLengthJoint(rope);

    // A tied end cannot be picked on its own.
    uint8_t& flags = object.partFlags[attachmentIndex];
    if (IsFree(object, attachmentIndex))
        flags = static_cast<uint8_t>(flags | 1u);
    else
        flags = static_cast<uint8_t>(flags & ~1u);

    SetRopeMass(object, RopeMass(object, objects));
}

Vec2 GetConstrainedPos(const Rope& rope, const PhysicsObject& object, int part, const Vec2& pos)
{
    const bool firstFree = IsFree(object, 0);
    const bool secondFree = IsFree(object, 1);
    if (firstFree && secondFree)
        return pos;
    if (part == 2 && firstFree)
        return pos;
    if (part == 1 && secondFree)
        return pos;
    const Vec2 anchor = part == 1 ? object.pos + rope.endOffset : object.pos;
    const Vec2 d = pos - anchor;
    if (d.x * d.x + d.y * d.y > 1.0130422f)
        return anchor + Normalize(d) * MaxReach;
    return pos;
}

Vec2 GetEndDragTarget(const Rope& rope, const PhysicsObject& object, int part, const Vec2& pos)
{
    const Vec2 anchor = part == 1 ? object.pos + rope.endOffset : object.pos;
    const Vec2 d = pos - anchor;
    Vec2 target = pos;
    if (d.x * d.x + d.y * d.y > MaxReach * MaxReach)
        target = anchor + Normalize(d) * MaxReach;
    // Within reach of an anchor on the stage, the nearest point of the stage
    // is within reach too.
    return OnStage(target);
}

bool EndReaches(const Rope& rope, const PhysicsObject& object, int end, const Vec2& pos)
{
    const Vec2 d = GetConstrainedPos(rope, object, end + 1, pos) - pos;
    return d.x * d.x + d.y * d.y <= 0.0001f;
}

void ManipulationStarted(PhysicsObject& object, int part, PhysicsObjectCollection& objects, HandleManager& handles)
{
    auto detach = [&](int point) {
        if (object.attachments[point].state == AttachmentState::Attached)
            AttachmentUtils::Detach(object, point, objects, handles);
    };
    switch (part)
    {
    case 0:
        detach(0);
        detach(1);
        break;
    case 1:
        if (!IsFree(object, 1))
            detach(0);
        else
        {
            detach(0);
            detach(1);
        }
        break;
    case 2:
        if (!IsFree(object, 0))
            detach(1);
        else
        {
            detach(0);
            detach(1);
        }
        break;
    default:
        break;
    }
}

namespace
{

// The snap of the held part with the rope's first end at `candidate` and the
// touch at `centre`: points the snap leaves are unsnapped, a point it finds
// is snapped. Returns where the rope's first end goes.
Vec2 SnapPart(const Rope& rope, PhysicsObject& object, int part, const Vec2& candidate, const Vec2& centre,
              PhysicsObjectCollection& objects)
{
    SnapResult snap;
    AttachmentUtils::CalculateSnap(snap, object, candidate, centre, 1.1f * RopeLength(rope));
    for (int k = 0; k < 2; ++k)
    {
        if (object.attachments[k].state != AttachmentState::Snapped)
            continue;
        if (snap.other != nullptr && object.attachments[k].partnerObject == snap.other->index)
            return snap.position;
        AttachmentUtils::Unsnap(object, k, objects);
    }
    if (!snap.snapped)
        return snap.position;
    const int k = snap.pointIndex;
    PhysicsObject& other = *snap.other;
    const int m = snap.otherPoint;
    if ((part == 1 && k != 0) || (part == 2 && k != 1) || object.attachments[k].partnerObject == other.index)
        return candidate;
    if (!IsFree(object, k))
        AttachmentUtils::Unsnap(object, k, objects);
    else if (other.attachments[m].state != AttachmentState::Free)
        AttachmentUtils::Unsnap(other, m, objects);
    AttachmentUtils::Snap(object, k, other, m);
    return snap.position;
}

// The held part goes where the rope's first end at `newPos` puts it: an end
// alone, the other end staying, or the whole rope.
void MovePart(Rope& rope, PhysicsObject& object, int part, const Vec2& newPos, const PhysicsObjectCollection& objects)
{
    const Vec2 d = newPos - object.pos;
    switch (part)
    {
    case 2:
        rope.endOffset = rope.endOffset + d;
        break;
    case 1:
        object.pos = newPos;
        rope.endOffset = rope.endOffset - d;
        break;
    default:
        object.pos = newPos;
        break;
    }
    RecreateIfLinkCountChanged(rope, object, objects);
    UpdateLinkPositionsFromExtremes(rope, object);
}

} // namespace

void UpdatePos(Rope& rope, PhysicsObject& object, int part, const Vec2& touchPos, const Vec2& touchDelta,
               const Vec2& /*reference*/, PhysicsObjectCollection& objects)
{
    if (part < 0 || part > 2 || object.bodyCount < 3)
        return;
    // An end goes alone; the middle takes the whole rope along.
    const Vec2 constrained =
        part == 0 ? GetConstrainedPos(rope, object, part, touchPos) : GetEndDragTarget(rope, object, part, touchPos);
    Vec2 candidate = object.pos + (constrained - BodyPos(object, part));
    if (part == 0)
        candidate = WholeRopeOnStage(rope, object, candidate);

    // Only a slow finger snaps (a little faster while something is snapped);
    // a quick one passes points by.
    const float s = touchDelta.x * touchDelta.x + touchDelta.y * touchDelta.y;
    const bool anySnapped = object.attachments[0].state == AttachmentState::Snapped ||
                            object.attachments[1].state == AttachmentState::Snapped;
    Vec2 newPos = candidate;
    if (s > 0.0f && (s < 0.000025f || (s < 0.000196f && anySnapped)))
        newPos = SnapPart(rope, object, part, candidate, constrained, objects);
    MovePart(rope, object, part, newPos, objects);
}

bool LetGo(Rope& rope, PhysicsObject& object, int part, PhysicsObjectCollection& objects)
{
    if (part < 0 || part > 2 || object.bodyCount < 3)
        return false;
    const Vec2 held = BodyPos(object, part);
    const Vec2 newPos = SnapPart(rope, object, part, object.pos, held, objects);
    if (newPos.x == object.pos.x && newPos.y == object.pos.y)
        return false;
    // An end that the snap would carry beyond the rope's reach of its tied
    // other end stays where it was let go: tied there, the rope would let go
    // of it when the world is next built.
    if (part != 0 && !IsFree(object, 2 - part))
    {
        const Vec2 end = held + (newPos - object.pos);
        const Vec2 anchor = part == 1 ? object.pos + rope.endOffset : object.pos;
        if (Length(end - anchor) > MaxReach + AttachmentUtils::AttachRadius)
        {
            AttachmentUtils::Unsnap(object, part - 1, objects);
            return false;
        }
    }
    MovePart(rope, object, part, newPos, objects);
    return true;
}

void ManipulationEnded(Rope& rope, PhysicsObject& object, HandleManager& handles, PhysicsObjectCollection& objects)
{
    if (object.bodyCount < 3)
        return;
    RecreateBodies(rope, object, GetLinkCount(RopeLength(rope)), objects);
    UpdateLinkPositionsFromExtremes(rope, object);
    if (rope.joint != nullptr)
    {
        DestroyMaxLengthJoint(rope);
        CreateMaxLengthJoint(rope, object, objects);
    }
    AttachmentUtils::AttachToNearbyItems(object, objects, handles);
}

void UpdatePosFromAttachedObjects(Rope& rope, PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    const bool firstAttached = EndTied(object, 0);
    const bool secondAttached = EndTied(object, 1);
    if (!firstAttached && !secondAttached)
        return;
    if (firstAttached)
        object.pos = TiedPoint(object, 0, objects);
    if (secondAttached)
    {
        const Vec2 end = TiedPoint(object, 1, objects);
        if (firstAttached)
            rope.endOffset = end - object.pos;
        else
            object.pos = object.pos + (end - (object.pos + rope.endOffset));
    }
    RecreateIfLinkCountChanged(rope, object, objects);
    UpdateLinkPositionsFromExtremes(rope, object);
}

void LayTiedEnds(Rope& rope, PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    const bool firstAttached = EndTied(object, 0);
    const bool secondAttached = EndTied(object, 1);
    if (!firstAttached && !secondAttached)
        return;
    if (firstAttached)
    {
        const Vec2 end = secondAttached ? TiedPoint(object, 1, objects) : object.pos + rope.endOffset;
        object.pos = TiedPoint(object, 0, objects);
        rope.endOffset = end - object.pos;
    }
    else
    {
        const Vec2 end = TiedPoint(object, 1, objects);
        rope.endOffset = end - object.pos;
        // A rope tied by its second end alone follows it whole when the
        // world is rebuilt; the offset's rounding would move the rope by a
        // hair there, so the first end takes that move now (it settles
        // within a step or two).
        for (int k = 0; k < 4; ++k)
        {
            const Vec2 shift = end - (object.pos + rope.endOffset);
            if (shift.x == 0.0f && shift.y == 0.0f)
                break;
            object.pos = object.pos + shift;
        }
    }
    RecreateIfLinkCountChanged(rope, object, objects);
    UpdateLinkPositionsFromExtremes(rope, object);
}

void UpdateLinkPositionsFromExtremes(const Rope& rope, const PhysicsObject& object)
{
    const int n = object.bodyCount;
    if (n < 3)
        return;
    const Vec2 a = object.pos;
    const Vec2 b = object.pos + rope.endOffset;
    MoveBody(object.bodies[0], (a + b) * 0.5f, 0.0f);
    MoveBody(object.bodies[1], a, 0.0f);
    MoveBody(object.bodies[2], b, 0.0f);
    float offset = 0.0001f;
    for (int k = 3; k < n; ++k)
    {
        const int i = k - 2;
        const float t = static_cast<float>(i) / static_cast<float>(n - 2);
        Vec2 p = a + (b - a) * t;
        p.x += offset;
        offset = -offset;
        MoveBody(object.bodies[k], p, object.bodies[k]->GetAngle());
    }

    b2Body* handle = object.bodies[0];
    for (b2Fixture* fixture = handle->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetFilterData().categoryBits != CollisionFilters::Selection.categoryBits ||
            fixture->GetType() != b2Shape::e_polygon)
            continue;
        // A rope shorter than twice the selection radius still gets a box
        // that is a box: the half-length is kept above zero.
        const float halfLength = std::fmax(0.5f * RopeLength(rope) - GameParams::MinSelectionRadius, 0.01f);
        auto* shape = static_cast<b2PolygonShape*>(fixture->GetShape());
        shape->SetAsBox(halfLength, GameParams::MinSelectionRadius, b2Vec2(0.0f, 0.0f),
                        std::atan2(rope.endOffset.y, rope.endOffset.x));
        // The broad phase sees the new shape only through new proxies.
        handle->SetEnabled(false);
        handle->SetEnabled(true);
        break;
    }
}

} // namespace RopeUtils

namespace RopeRenderUtils
{

void CalculateBodyIndices(int* out, int bodyCount)
{
    if (bodyCount < 3)
        return;
    out[0] = 1;
    int k = 1;
    for (int b = 3; b < bodyCount; ++b)
        out[k++] = b;
    out[k] = 2;
}

void CalculateNormals(int count, const Vec2* points, Vec2* normals)
{
    if (count < 1)
        return;
    for (int i = 0; i < count - 1; ++i)
    {
        const Vec2 d = points[i + 1] - points[i];
        const float m = Length(d);
        normals[i] = m >= Epsilon ? Vec2{-d.y / m, d.x / m} : Vec2{0.0f, 1.0f};
    }
    if (count >= 2)
        normals[count - 1] = normals[count - 2];
    else
        normals[0] = Vec2{0.0f, 1.0f};
}

void AddVertices(const Vec2* points, const Vec2* normals, int count, float halfWidth, const Rect& uv, Vertex* out)
{
    for (int i = 0; i < count - 1; ++i)
    {
        const Vec2 a0 = points[i] + halfWidth * normals[i];
        const Vec2 a1 = points[i] - halfWidth * normals[i];
        const Vec2 b1 = points[i + 1] - halfWidth * normals[i + 1];
        const Vec2 b0 = points[i + 1] + halfWidth * normals[i + 1];
        Vertex* v = out + 4 * i;
        v[0] = Vertex{a0.x, a0.y, uv.right, uv.top};
        v[1] = Vertex{a1.x, a1.y, uv.left, uv.top};
        v[2] = Vertex{b1.x, b1.y, uv.left, uv.bottom};
        v[3] = Vertex{b0.x, b0.y, uv.right, uv.bottom};
    }
}

int AddIndices(unsigned short* out, b2Body* const* bodies, const int* order, int bodyCount)
{
    int written = 0;
    for (int i = 0; i < bodyCount - 2; ++i)
    {
        if (FindJoint(bodies[order[i]], bodies[order[i + 1]]) == nullptr)
            continue;
        const unsigned short b = static_cast<unsigned short>(4 * i);
        const unsigned short indices[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                           static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3), b};
        for (unsigned short index : indices)
            out[written++] = index;
    }
    return written;
}

} // namespace RopeRenderUtils

} // namespace gw
