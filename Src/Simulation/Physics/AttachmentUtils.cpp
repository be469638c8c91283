#include "Simulation/Physics/AttachmentUtils.h"

#include "GameScreen/AudioId.h"
#include "Simulation/GameItemUtils.h"

#include <lang/assert.h>

#include <cmath>
#include <initializer_list>

namespace gw
{

namespace
{

AttachmentPoint& Point(PhysicsObject& object, int index)
{
    ZO_ASSERT(index >= 0 && index < object.attachmentCount);
    return object.attachments[index];
}

const AttachmentPoint& Point(const PhysicsObject& object, int index)
{
    ZO_ASSERT(index >= 0 && index < object.attachmentCount);
    return object.attachments[index];
}

PhysicsObject& PartnerObject(PhysicsObjectCollection& objects, const AttachmentPoint& point)
{
    ZO_ASSERT(point.partnerObject >= 0 && point.partnerObject < objects.count);
    return objects.objects[point.partnerObject];
}

void Free(AttachmentPoint& point)
{
    point.state = AttachmentState::Free;
    point.partnerObject = -1;
    point.partnerPoint = -1;
}

void Link(PhysicsObject& a, int i, PhysicsObject& b, int j, int32_t state)
{
    AttachmentPoint& p = Point(a, i);
    AttachmentPoint& q = Point(b, j);
    p.state = state;
    p.partnerObject = b.index;
    p.partnerPoint = j;
    q.state = state;
    q.partnerObject = a.index;
    q.partnerPoint = i;
}

// Tells the item behind the object that one of its points was tied or
// untied (ropes rebuild their length limit).
void ItemAttachmentChanged(PhysicsObject& object, int pointIndex, PhysicsObjectCollection& objects,
                           HandleManager& handles)
{
    GameItem* record = static_cast<GameItem*>(handles.Get(object.itemHandle));
    if (record != nullptr)
        GameItemUtils::AttachmentChanged(*record, object, pointIndex, objects);
}

// Lays the item's tied points onto their partners' points (a rope's ends).
void FollowTiedPoints(PhysicsObject& object, const PhysicsObjectCollection& objects, HandleManager& handles)
{
    GameItem* record = static_cast<GameItem*>(handles.Get(object.itemHandle));
    if (record != nullptr)
        GameItemUtils::FollowTiedPoints(*record, object, objects);
}

// Collects up to MaxCandidates objects with a point that is not attached,
// other than the searching object, in the order Box2D reports their
// fixtures.
class CandidateQuery : public b2QueryCallback
{
public:
    explicit CandidateQuery(const PhysicsObject& searching) : m_searching(searching) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        PhysicsObject* object = GetPhysicsObject(fixture->GetBody());
        if (object == nullptr || object->index == m_searching.index || object->attachmentCount < 1)
            return true;
        for (int k = 0; k < count; ++k)
            if (candidates[k] == object)
                return true;
        bool hasUntied = false;
        for (int k = 0; k < object->attachmentCount; ++k)
            hasUntied = hasUntied || object->attachments[k].state != AttachmentState::Attached;
        if (!hasUntied)
            return true;
        candidates[count++] = object;
        return count < AttachmentUtils::MaxCandidates;
    }

    void Run(const b2World& world, Vec2 centre, float halfSize)
    {
        b2AABB box;
        box.lowerBound.Set(centre.x - halfSize, centre.y - halfSize);
        box.upperBound.Set(centre.x + halfSize, centre.y + halfSize);
        world.QueryAABB(this, box);
    }

    PhysicsObject* candidates[AttachmentUtils::MaxCandidates] = {};
    int count = 0;

private:
    const PhysicsObject& m_searching;
};

struct Partner
{
    PhysicsObject* object = nullptr;
    int point = -1;
};

// The first point of the candidates, in collection and point order, that a's
// point i may pair with at the position: not attached, of a type the point
// accepts, closer than the radius, and free or snapped to exactly (a, i).
Partner FindPartner(const CandidateQuery& query, const PhysicsObject& a, int i, Vec2 position,
                    float radius)
{
    const AttachmentPoint& searching = Point(a, i);
    for (int k = 0; k < query.count; ++k)
    {
        PhysicsObject& b = *query.candidates[k];
        for (int j = 0; j < b.attachmentCount; ++j)
        {
            const AttachmentPoint& q = b.attachments[j];
            if (q.state == AttachmentState::Attached || (q.typeMask & searching.acceptMask) == 0)
                continue;
            const Vec2 d = AttachmentUtils::GetPosWS(b, j) - position;
            if (d.x * d.x + d.y * d.y >= radius * radius)
                continue;
            const bool snappedToSearching = q.state == AttachmentState::Snapped &&
                                            q.partnerObject == a.index && q.partnerPoint == i;
            if (q.state == AttachmentState::Free || snappedToSearching)
                return Partner{&b, j};
        }
    }
    return Partner{};
}

b2World* WorldOf(const PhysicsObject& object)
{
    ZO_ASSERT(object.bodyCount > 0);
    return object.bodies[0]->GetWorld();
}

} // namespace

namespace AttachmentUtils
{

Vec2 GetPosWS(const PhysicsObject& object, int pointIndex)
{
    const AttachmentPoint& point = Point(object, pointIndex);
    ZO_ASSERT(point.bodyIndex >= 0 && point.bodyIndex < object.bodyCount);
    const b2Body* body = object.bodies[point.bodyIndex];
    const b2Vec2& origin = body->GetPosition();
    const Vec2 offset = Rotate(body->GetAngle(), Vec2{point.x * object.scale.x, point.y * object.scale.y});
    return Vec2{origin.x, origin.y} + offset;
}

void Snap(PhysicsObject& a, int i, PhysicsObject& b, int j)
{
    if (Point(a, i).state == AttachmentState::Snapped || Point(b, j).state == AttachmentState::Snapped)
        return;
    Link(a, i, b, j, AttachmentState::Snapped);
}

void Unsnap(PhysicsObject& a, int i, PhysicsObjectCollection& objects)
{
    AttachmentPoint& p = Point(a, i);
    if (p.state == AttachmentState::Free)
        return;
    PhysicsObject& b = PartnerObject(objects, p);
    Free(Point(b, p.partnerPoint));
    Free(p);
}

void UnsnapAllNotAttached(PhysicsObject& a, PhysicsObjectCollection& objects)
{
    for (int i = 0; i < a.attachmentCount; ++i)
        if (a.attachments[i].state == AttachmentState::Snapped)
            Unsnap(a, i, objects);
}

void Attach(PhysicsObject& a, int i, PhysicsObject& b, int j, PhysicsObjectCollection& objects,
            HandleManager& handles)
{
    if (Point(a, i).state == AttachmentState::Attached)
        Detach(a, i, objects, handles);
    else if (Point(a, i).state == AttachmentState::Snapped)
        Unsnap(a, i, objects);
    Link(a, i, b, j, AttachmentState::Attached);
    CreateJoint(a, i, objects, handles);
}

void Detach(PhysicsObject& a, int i, PhysicsObjectCollection& objects, HandleManager& handles)
{
    AttachmentPoint& p = Point(a, i);
    if (p.state == AttachmentState::Free)
        return;
    if (p.state == AttachmentState::Snapped)
    {
        Unsnap(a, i, objects);
        return;
    }

    PhysicsObject& b = PartnerObject(objects, p);
    const int j = p.partnerPoint;
    AttachmentPoint& q = Point(b, j);

    // A joint that Box2D destroyed with a body has already been cleared from
    // both points by the destruction listener.
    if (p.joint != nullptr)
    {
        b2Joint* joint = p.joint;
        joint->GetBodyA()->GetWorld()->DestroyJoint(joint);
    }
    p.joint = nullptr;
    q.joint = nullptr;
    Free(p);
    Free(q);

    ItemAttachmentChanged(a, i, objects, handles);
    ItemAttachmentChanged(b, j, objects, handles);
}

void RemoveAllAttachments(PhysicsObject& a, PhysicsObjectCollection& objects, HandleManager& handles)
{
    for (int i = 0; i < a.attachmentCount; ++i)
    {
        if (a.attachments[i].state == AttachmentState::Snapped)
            Unsnap(a, i, objects);
        else if (a.attachments[i].state == AttachmentState::Attached)
            Detach(a, i, objects, handles);
    }
}

void CreateJoint(PhysicsObject& a, int i, PhysicsObjectCollection& objects, HandleManager& handles)
{
    AttachmentPoint& p = Point(a, i);
    PhysicsObject& b = PartnerObject(objects, p);
    const int j = p.partnerPoint;
    AttachmentPoint& q = Point(b, j);
    ZO_ASSERT(p.bodyIndex >= 0 && p.bodyIndex < a.bodyCount);
    ZO_ASSERT(q.bodyIndex >= 0 && q.bodyIndex < b.bodyCount);

    b2RevoluteJointDef def;
    def.bodyA = a.bodies[p.bodyIndex];
    def.bodyB = b.bodies[q.bodyIndex];
    def.localAnchorA.Set(p.x * a.scale.x, p.y * a.scale.y);
    def.localAnchorB.Set(q.x * b.scale.x, q.y * b.scale.y);
    def.referenceAngle = 0.0f;
    def.collideConnected = false;
    def.enableLimit = false;
    // A tied pair turns with a slight resistance.
    def.enableMotor = true;
    def.motorSpeed = 0.0f;
    def.maxMotorTorque = 0.01f;
    b2Joint* joint = def.bodyA->GetWorld()->CreateJoint(&def);

    p.joint = joint;
    q.joint = joint;
    ItemAttachmentChanged(a, i, objects, handles);
    ItemAttachmentChanged(b, j, objects, handles);
}

void PlayAttachmentSounds(const PhysicsObject& newObject, const PhysicsObject& oldObject,
                          ActionQueue& actions)
{
    const int count = newObject.attachmentCount < oldObject.attachmentCount ? newObject.attachmentCount
                                                                            : oldObject.attachmentCount;
    for (int i = 0; i < count; ++i)
    {
        const AttachmentPoint& now = newObject.attachments[i];
        const int32_t types = AttachmentType::Hook | AttachmentType::Tie | AttachmentType::RopeEnd |
                              AttachmentType::PipeEnd;
        if ((now.typeMask & types) == 0)
            continue;
        const bool wasFree = oldObject.attachments[i].state == AttachmentState::Free;
        const bool isFree = now.state == AttachmentState::Free;
        if (wasFree == isFree)
            continue;
        const bool pipe = (now.typeMask & AttachmentType::PipeEnd) != 0;
        AudioId::Enum sound;
        if (wasFree)
            sound = pipe ? AudioId::PipeSnap : AudioId::RopeTie1;
        else
            sound = pipe ? AudioId::PipeUnsnap : AudioId::RopeUntie1;

        Action action(ActionType::PlaySound);
        action.point = newObject.pos;
        action.p0.i = sound;
        action.p1.f = SoundVolume;
        ActionQueueUtils::Add(actions, action);
    }
}

void AttachToNearbyItems(PhysicsObject& a, PhysicsObjectCollection& objects, HandleManager& handles)
{
    for (int i = 0; i < a.attachmentCount; ++i)
    {
        AttachmentPoint& p = a.attachments[i];
        if (p.state == AttachmentState::Attached || !p.autoAttach)
            continue;
        if (p.state == AttachmentState::Snapped)
            Unsnap(a, i, objects);

        const Vec2 position = GetPosWS(a, i);
        CandidateQuery query(a);
        query.Run(*WorldOf(a), position, AttachSearchHalfSize);
        const Partner partner = FindPartner(query, a, i, position, AttachRadius);
        if (partner.object == nullptr)
            continue;
        Link(a, i, *partner.object, partner.point, AttachmentState::Attached);
        // The two points lie on each other from the moment they tie, as a
        // snap would have placed them: the rope end goes onto its partner's
        // point (every tie has a rope on one side). A tie left a few
        // millimetres apart would be drawn and stored that way, while every
        // rebuild of the world lays the rope onto the point: the first run
        // would start from another set-up than the runs after it. The joint
        // and the rope's length limit are made for the laid rope.
        FollowTiedPoints(a, objects, handles);
        FollowTiedPoints(*partner.object, objects, handles);
        CreateJoint(a, i, objects, handles);
    }
}

void CalculateSnap(SnapResult& result, PhysicsObject& a, Vec2 desired, Vec2 centre, float radius)
{
    result.snapped = false;
    result.position = desired;
    if (a.attachmentCount == 0)
        return;

    CandidateQuery query(a);
    query.Run(*WorldOf(a), centre, radius);
    if (query.count == 0)
        return;

    const float mirror = a.scale.x;
    const float bodyAngle = a.bodies[0]->GetAngle();
    for (int i = 0; i < a.attachmentCount; ++i)
    {
        const AttachmentPoint& p = a.attachments[i];
        if (p.state == AttachmentState::Attached)
            continue;

        // The caller has set the object's new angle but not yet turned the
        // bodies: turn the point's offset by the difference.
        const Vec2 offset = Rotate(a.angle - bodyAngle, GetPosWS(a, i) - a.pos);
        const Partner partner = FindPartner(query, a, i, desired + offset, SnapRadius);
        if (partner.object == nullptr)
            continue;
        PhysicsObject& b = *partner.object;
        const int j = partner.point;
        const Vec2 target = GetPosWS(b, j);

        if (p.autoAttach)
        {
            result.position = target - offset;
        }
        else
        {
            // Pipe ends: turn the item so that the two ends face each other.
            // The point's offset and direction are mirrored with the item, as
            // in GetPosWS; without that a mirrored elbow would land about
            // 0.88 x its size away from the partner end, or face away from it.
            // The partner's direction is mirrored with the partner likewise,
            // or no pipe could snap to the free end of a mirrored one.
            const Vec2 direction{p.direction.x * mirror, p.direction.y};
            const Vec2& otherDirection = b.attachments[j].direction;
            const Vec2 u = Normalize(Rotate(a.angle, direction));
            const Vec2 v = Normalize(Rotate(b.angle, -Vec2{otherDirection.x * b.scale.x, otherDirection.y}));
            // Two unit vectors in float can give a dot product just above 1
            // (about one exactly aligned pair in five); acos would be NaN.
            float dot = u.x * v.x + u.y * v.y;
            dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
            float alpha = std::acos(dot);
            if (u.x * v.y - u.y * v.x < 0.0f)
                alpha = -alpha;
            if (!(std::fabs(alpha) < 0.7853982f))
                continue;
            result.angle = alpha;
            result.position = target - Rotate(a.angle + alpha, Vec2{p.x * mirror, p.y * a.scale.y});
        }
        result.snapped = true;
        result.pointIndex = i;
        result.other = &b;
        result.otherPoint = j;
        return;
    }
}

} // namespace AttachmentUtils

void PhysicsDestructionListener::SayGoodbye(b2Joint* joint)
{
    for (b2Body* body : {joint->GetBodyA(), joint->GetBodyB()})
    {
        PhysicsObject* object = GetPhysicsObject(body);
        if (object == nullptr)
            continue;
        for (AttachmentPoint& point : object->attachments)
            if (point.joint == joint)
                point.joint = nullptr;
    }
}

void PhysicsDestructionListener::SayGoodbye(b2Fixture* /*fixture*/)
{
}

} // namespace gw
