/*
 * Routes the generic item operations (drag start, drag, turn, flip, drop, breaking, set-up copying
 * and linked-item removal) to per-kind code by switching on the physics object's kind or the
 * record's type. Kinds without code of their own are handled here by moving their Box2D bodies
 * directly. Records are downcast with As<T> after the kind check, so a record must really be of
 * the kind its object names. A drag runs ManipulationStarted, then UpdatePos or UpdateAngle once
 * per move, then ManipulationEnded. ManipulationStarted unties every non-rope partner, so only
 * tied ropes follow the item, re-posed by UpdateAttachedRopes after each move, and
 * ManipulationEnded ties nearby points again.
 */
#include "Simulation/GameItemUtils.h"

#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Items/Book.h"
#include "Simulation/Items/BookUtils.h"
#include "Simulation/Items/Dart.h"
#include "Simulation/Items/DartUtils.h"
#include "Simulation/Items/PaperPlaneUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/Items/PiggyBank.h"
#include "Simulation/Items/PiggyBankUtils.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/Spring.h"
#include "Simulation/Items/SpringUtils.h"
#include "Simulation/Items/Scissors.h"
#include "Simulation/Items/ScissorsUtils.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Items/SlingshotUtils.h"
#include "Simulation/Items/Trapdoor.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/Items/TrapdoorUtils.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Items/TruckUtils.h"
#include "Simulation/Items/Helicopter.h"
#include "Simulation/Items/HelicopterUtils.h"
#include "Simulation/WorldState.h"
#include "Simulation/Items/ZipLine.h"
#include "Simulation/Items/ZipLineUtils.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

#include <algorithm>

namespace gw
{

namespace GameItemUtils
{

namespace
{

// Callers only ask this for Attached points, whose partner index must lie inside the collection;
// the assertion checks that range.
bool PartnerIsRope(const AttachmentPoint& point, const PhysicsObjectCollection& objects)
{
    ZO_ASSERT(point.partnerObject >= 0 && point.partnerObject < objects.count);
    return objects.objects[point.partnerObject].kind == ItemType::Rope;
}

// The rope record and object tied to the point, or null.
Rope* TiedRope(const AttachmentPoint& point, HandleManager& handles, PhysicsObjectCollection& objects,
               PhysicsObject*& ropeObject)
{
    // No range check here: callers test PartnerIsRope first. ropeObject is set even when the
    // handle lookup yields null, so callers test the returned rope before using it.
    PhysicsObject& partner = objects.objects[point.partnerObject];
    ropeObject = &partner;
    return static_cast<Rope*>(handles.Get(partner.itemHandle));
}

// Re-poses the ropes tied to the object after it moved or turned; a rope
// whose end cannot reach its point any more lets go.
void UpdateAttachedRopes(PhysicsObject& object, HandleManager& handles, PhysicsObjectCollection& objects)
{
    for (int i = 0; i < object.attachmentCount; ++i)
    {
        const AttachmentPoint& point = object.attachments[i];
        if (point.state != AttachmentState::Attached || !PartnerIsRope(point, objects))
            continue;
        PhysicsObject* ropeObject = nullptr;
        Rope* rope = TiedRope(point, handles, objects, ropeObject);
        if (rope == nullptr)
            continue;
        // The point's world position is read after the object's bodies moved, so the rope end is
        // tested against the new place; an end that cannot reach is untied rather than stretched,
        // otherwise the rope is laid out again between its tied objects.
        if (!RopeUtils::EndReaches(*rope, *ropeObject, point.partnerPoint, AttachmentUtils::GetPosWS(object, i)))
            AttachmentUtils::Detach(object, i, objects, handles);
        else
            RopeUtils::UpdatePosFromAttachedObjects(*rope, *ropeObject, objects);
    }
}

// Moves every body by delta and turns it by turn about its own origin.
void MoveBodies(PhysicsObject& object, const Vec2& delta, float turn)
{
    for (int b = 0; b < object.bodyCount; ++b)
    {
        b2Body* body = object.bodies[b];
        const b2Vec2 p = body->GetPosition();
        // Each body turns about its own position, not about object.pos as in UpdateAngle. Example:
        // delta (1, 0) and turn 0 shift a body at (2, 3) to (3, 3) with its angle unchanged.
        body->SetTransform(b2Vec2(p.x + delta.x, p.y + delta.y), body->GetAngle() + turn);
    }
}

// A dragged item this near a slingshot's pouch is loaded into it.
constexpr float PouchLoadDistance = 0.1f;

// Unchecked downcast: the caller's switch on the kind must match the record's real type, or the
// cast is undefined behaviour.
template <typename T> T& As(GameItem& record)
{
    return static_cast<T&>(record);
}

template <typename T> const T& As(const GameItem& record)
{
    return static_cast<const T&>(record);
}

} // namespace

void ManipulationStarted(GameItem& /*record*/, PhysicsObject& object, int partIndex, HandleManager& handles,
                         PhysicsObjectCollection& objects)
{
    if (object.kind == ItemType::Rope)
    {
        // A rope returns here with every tie kept; its own code decides what the grabbed part
        // does.
        RopeUtils::ManipulationStarted(object, partIndex, objects, handles);
        return;
    }
    for (int i = 0; i < object.attachmentCount; ++i)
    {
        const AttachmentPoint& point = object.attachments[i];
        // Ties to ropes are kept so the rope ends follow the item while it is dragged.
        if (point.state == AttachmentState::Attached && !PartnerIsRope(point, objects))
            AttachmentUtils::Detach(object, i, objects, handles);
    }
}

Vec2 GetSelectedPos(const PhysicsObject& object, int partIndex)
{
    // These kinds are dragged by one body (an end or a link), so partIndex chooses that body;
    // every other kind moves as a whole from object.pos.
    if (object.kind == ItemType::Rope || object.kind == ItemType::ZipLine)
    {
        ZO_ASSERT(partIndex >= 0 && partIndex < object.bodyCount);
        const b2Vec2 p = object.bodies[partIndex]->GetPosition();
        return Vec2{p.x, p.y};
    }
    return object.pos;
}

void CopySetUpData(GameItem& destination, const GameItem& source)
{
    ZO_ASSERT(destination.GetType() == source.GetType());
    // Kinds not listed have no set-up fields and are left unchanged.
    switch (source.GetType())
    {
    case ItemType::Rope:
        As<Rope>(destination).endOffset = As<Rope>(source).endOffset;
        break;
    case ItemType::ZipLine:
        As<ZipLine>(destination).endOffset = As<ZipLine>(source).endOffset;
        break;
    case ItemType::Slingshot:
        As<Slingshot>(destination).pouch = As<Slingshot>(source).pouch;
        break;
    case ItemType::RadioController:
        As<RadioController>(destination).target = As<RadioController>(source).target;
        break;
    case ItemType::Book:
        As<Book>(destination).variant = As<Book>(source).variant;
        break;
    default:
        break;
    }
}

Handle RemoveRelatedItems(const GameItem& record, WorldState& world, Toolbox& tray)
{
    Handle link;
    // The linked handle is read from the field matching the record's kind; kinds without a link
    // return an empty handle at once.
    switch (record.GetType())
    {
    case ItemType::Truck: link = As<Truck>(record).controller; break;
    case ItemType::Helicopter: link = As<Helicopter>(record).controller; break;
    case ItemType::RadioController: link = As<RadioController>(record).target; break;
    case ItemType::Trapdoor: link = As<Trapdoor>(record).lever; break;
    case ItemType::TrapdoorLever: link = As<TrapdoorLever>(record).trapdoor; break;
    default: return Handle();
    }
    if (link.value == 0)
        return Handle();
    // A stale or unknown handle yields null, in which case nothing is removed.
    GameItem* partner = static_cast<GameItem*>(world.handles.Get(link));
    if (partner == nullptr)
        return Handle();

    // Read before invalidating: the partner's kind and this item's place.
    const ItemType::Enum partnerKind = partner->GetType();
    const Vec2 position = WorldStateUtils::GetObject(world, record).pos;
    WorldStateUtils::InvalidateItem(*partner, world);
    // Only removing a controller or a lever gives its partner back to the tray; removing a truck,
    // helicopter or trapdoor drops the linked controller or lever without returning it. The world
    // position is converted to a screen point for the tray.
    if (record.GetType() == ItemType::RadioController || record.GetType() == ItemType::TrapdoorLever)
        ToolboxUtils::AddItem(tray, partnerKind, WorldStateUtils::WorldPtToScreenPt(position, world));
    return link;
}

Vec2 GetMagneticCenter(const PhysicsObject& object)
{
    if (object.kind == ItemType::Dart)
        return DartUtils::GetMagneticCenter(object);
    if (object.kind == ItemType::Plane)
        return PaperPlaneUtils::GetMagneticCenter(object);
    // An object with no bodies trips this assertion; dart and plane objects are answered before it
    // by their own code.
    ZO_ASSERT(object.bodyCount > 0);
    const b2Vec2 c = object.bodies[0]->GetWorldCenter();
    return Vec2{c.x, c.y};
}

void SetInitialState(GameItem& record, PhysicsObject& object, bool fromTray)
{
    // fromTray reaches only trapdoors, trucks and helicopters; the other listed kinds set one
    // fixed state.
    switch (object.kind)
    {
    case ItemType::Book:
        BookUtils::SetInitialState(As<Book>(record));
        break;
    case ItemType::Scissors:
        ScissorsUtils::SetInitialState(As<Scissors>(record));
        break;
    case ItemType::Dart:
        DartUtils::SetInitialState(As<Dart>(record));
        break;
    case ItemType::Spring:
        SpringUtils::SetInitialState(As<Spring>(record));
        break;
    case ItemType::Trapdoor:
        TrapdoorUtils::SetInitialState(As<Trapdoor>(record), fromTray);
        break;
    case ItemType::Truck:
        TruckUtils::SetInitialState(As<Truck>(record), fromTray);
        break;
    case ItemType::Helicopter:
        HelicopterUtils::SetInitialState(As<Helicopter>(record), fromTray);
        break;
    default:
        break;
    }
}

void AttachmentChanged(GameItem& record, PhysicsObject& object, int pointIndex, PhysicsObjectCollection& objects)
{
    if (object.kind == ItemType::Rope)
        RopeUtils::AttachmentChanged(As<Rope>(record), object, pointIndex, objects);
}

void FollowTiedPoints(GameItem& record, PhysicsObject& object, const PhysicsObjectCollection& objects)
{
    // Ropes with fewer than three bodies are left as they lie.
    if (object.kind == ItemType::Rope && object.bodyCount >= 3)
        RopeUtils::LayTiedEnds(As<Rope>(record), object, objects);
}

void Break(GameItem& record, PhysicsObject& object, const Vec2& impulse, ActionQueue& actions)
{
    // The flag makes breaking happen once: later hits return here, so a piggy bank does not queue
    // its break actions twice. The flag is set for every kind, not only piggy banks.
    if ((object.stateFlags & PhysicsObjectStateFlags::Broken) != 0)
        return;
    object.stateFlags |= PhysicsObjectStateFlags::Broken;
    if (object.kind == ItemType::Piggy)
        PiggyBankUtils::Break(As<PiggyBank>(record), object, impulse, actions);
}

void Flip(GameItem& record, PhysicsObject& object, HandleManager& handles, PhysicsObjectCollection& objects,
          ActionQueue& actions)
{
    // Scissors turn half round instead of mirroring.
    if (object.kind == ItemType::Scissors)
    {
        // Adds pi radians with no wrapping, so the angle grows by pi on each flip; the blades are
        // then posed from the new angle.
        object.angle += 3.14159265358979f;
        ScissorsUtils::UpdateAngle(As<Scissors>(record), object);
        return;
    }
    // The copy keeps the attachment states from before the removal, so PlayAttachmentSounds can
    // compare them with the cleared ones.
    const PhysicsObject before = object;
    AttachmentUtils::RemoveAllAttachments(object, objects, handles);
    object.scale.x = -object.scale.x;
    if (object.bodyCount > 0)
    {
        // The world is read from body 0 before DestroyPhysics, since afterwards no body remains to
        // ask; rebuilding makes the shapes take the negated scale.
        b2World* world = object.bodies[0]->GetWorld();
        PhysicsObjectUtils::DestroyPhysics(object);
        PhysicsObjectUtils::CreatePhysics(object, *world, handles, PhysicsMode::Setup);
    }
    AttachmentUtils::PlayAttachmentSounds(object, before, actions);
}

void SetPos(GameItem& /*record*/, PhysicsObject& object, const Vec2& position)
{
    // The delta uses the old position, so object.pos is updated only afterwards. Example: moving
    // from (1, 1) to (3, 0) shifts every body by (2, -1).
    MoveBodies(object, position - object.pos, 0.0f);
    object.pos = position;
}

void UpdateAngle(GameItem& record, PhysicsObject& object, float angle, HandleManager& handles,
                 PhysicsObjectCollection& objects)
{
    if (object.kind == ItemType::Rope)
    {
        // A rope stores the angle only; its bodies are not turned.
        object.angle = angle;
        return;
    }
    if (object.kind == ItemType::Scissors)
    {
        object.angle = angle;
        ScissorsUtils::UpdateAngle(As<Scissors>(record), object);
        return;
    }
    // Example: turning from 0.2 to 0.5 gives turn 0.3; each body's offset from object.pos goes
    // through Rotate by 0.3 and its own angle grows by 0.3, so the bodies keep their layout around
    // the object.
    const float turn = angle - object.angle;
    for (int b = 0; b < object.bodyCount; ++b)
    {
        b2Body* body = object.bodies[b];
        const b2Vec2 p = body->GetPosition();
        const Vec2 q = object.pos + Rotate(turn, Vec2{p.x - object.pos.x, p.y - object.pos.y});
        body->SetTransform(b2Vec2(q.x, q.y), body->GetAngle() + turn);
    }
    object.angle = angle;
    UpdateAttachedRopes(object, handles, objects);
}

void UpdatePos(GameItem& record, PhysicsObject& object, const TouchState& touch, bool snapPipes,
               HandleManager& handles, PhysicsObjectCollection& objects, ActionQueue& actions)
{
    switch (object.kind)
    {
    case ItemType::Rope:
        // A touch with no finger movement leaves the rope untouched.
        if (touch.fingerDelta.x != 0.0f || touch.fingerDelta.y != 0.0f)
            RopeUtils::UpdatePos(As<Rope>(record), object, touch.bodyIndex, touch.targetPosition, touch.fingerDelta,
                                 touch.referencePosition, objects);
        return;
    case ItemType::ZipLine:
        ZipLineUtils::UpdatePos(As<ZipLine>(record), object, touch.bodyIndex, touch.targetPosition, objects);
        UpdateAttachedRopes(object, handles, objects);
        return;
    case ItemType::Slingshot:
        // A slingshot's drag goes wholly to its own code: no snapping and no rope updates here.
        SlingshotUtils::UpdatePos(As<Slingshot>(record), object, touch.bodyIndex, touch.targetPosition, actions);
        return;
    default:
        break;
    }

    const Vec2 oldPos = object.pos;
    const float oldAngle = object.angle;
    // The angle is overwritten at once, but oldAngle keeps the previous value for the body turn
    // below.
    object.angle = touch.angle;

    Vec2 selected = object.pos;
    if (object.bodyCount > 0)
    {
        ZO_ASSERT(touch.bodyIndex >= 0 && touch.bodyIndex < object.bodyCount);
        const b2Vec2 p = object.bodies[touch.bodyIndex]->GetPosition();
        selected = Vec2{p.x, p.y};
    }
    // Shifts the object so the touched body lands on the target. Example: pos (0, 0), selected
    // body at (0.5, 0), target (2, 1) give desired (1.5, 1).
    const Vec2 desired = object.pos + (touch.targetPosition - selected);

    SnapResult snap;
    if (object.bodyCount > 0)
        AttachmentUtils::CalculateSnap(snap, object, desired, desired, 1.1f * object.size);
    // snap.pointIndex is read only when a snap was found (short-circuit); a pipe-end snap is
    // ignored unless snapPipes is set.
    const bool takeSnap = snap.snapped &&
                          (snapPipes || object.attachments[snap.pointIndex].typeMask != AttachmentType::PipeEnd);
    Vec2 newPos = desired;
    float newAngle = touch.angle;
    if (takeSnap)
    {
        PhysicsObject& other = *snap.other;
        // Both points leave any earlier snap before snapping to each other, so neither point is
        // snapped twice.
        if (object.attachments[snap.pointIndex].state != AttachmentState::Free)
            AttachmentUtils::Unsnap(object, snap.pointIndex, objects);
        if (other.attachments[snap.otherPoint].state != AttachmentState::Free)
            AttachmentUtils::Unsnap(other, snap.otherPoint, objects);
        AttachmentUtils::Snap(object, snap.pointIndex, other, snap.otherPoint);
        newPos = snap.position;
        // The snap replaces the position and adds its angle to the touch angle.
        newAngle += snap.angle;
    }
    else
    {
        // With no snap, snaps left from earlier moves are undone; attached points stay tied.
        AttachmentUtils::UnsnapAllNotAttached(object, objects);
    }

    // Both changes are measured from the values before this call, so the bodies move by the full
    // step of this frame.
    MoveBodies(object, newPos - oldPos, newAngle - oldAngle);
    object.pos = newPos;
    object.angle = newAngle;
    // The blades sit off the object's origin: a turn about their own origins
    // would part them, so they are posed afresh.
    if (object.kind == ItemType::Scissors)
        ScissorsUtils::UpdateAngle(As<Scissors>(record), object);
    // Ropes are re-posed only after the bodies and the angle are final, so rope ends test the
    // final point positions.
    UpdateAttachedRopes(object, handles, objects);

    // An item dragged onto a slingshot's pouch is loaded: the pouch follows
    // the touch.
    if (touch.slingshotIndex >= 0 && touch.slingshotIndex < objects.count &&
        objects.objects[touch.slingshotIndex].kind == ItemType::Slingshot)
    {
        PhysicsObject& slingObject = objects.objects[touch.slingshotIndex];
        auto* slingshot = static_cast<Slingshot*>(handles.Get(slingObject.itemHandle));
        if (slingshot != nullptr && slingshot->GetType() == ItemType::Slingshot)
        {
            const Vec2 d = SlingshotUtils::GetPouchPosWS(*slingshot, slingObject) - touch.targetPosition;
            // Compares squared distances to skip a square root: 0.1 squared is 0.01, so a pouch
            // 0.05 m away (0.0025) loads and one 0.2 m away (0.04) does not.
            if (d.x * d.x + d.y * d.y < PouchLoadDistance * PouchLoadDistance)
                SlingshotUtils::UpdatePos(*slingshot, slingObject, 1, touch.targetPosition, actions);
        }
    }
}

void ManipulationEnded(GameItem& record, PhysicsObject& object, WorldState& world)
{
    // Nothing is dropped below the floor line; the bodies go with the item
    // so that touches and ties find it where it is drawn. A rope's ends are
    // placed one by one: each end below the line comes up onto it, the other
    // staying where it is (the end handler lays the links out again).
    if (object.kind == ItemType::Rope)
    {
        Rope& rope = As<Rope>(record);
        // The second end's place is computed before the first end moves. Example: pos (2, -0.5)
        // and endOffset (1, 0.2): the first end goes to (2, 0), the second from (3, -0.3) to (3,
        // 0).
        const Vec2 second = object.pos + rope.endOffset;
        if (object.pos.y < 0.0f)
            RopeUtils::SetEndPosition(rope, object, 0, Vec2{object.pos.x, 0.0f});
        RopeUtils::SetEndPosition(rope, object, 1, Vec2{second.x, std::max(0.0f, second.y)});
    }
    else if (object.pos.y < 0.0f)
        SetPos(record, object, Vec2{object.pos.x, 0.0f});

    switch (object.kind)
    {
    case ItemType::Rope:
        // A rope returns here, skipping the tie loop and AttachToNearbyItems below; its own
        // handler runs them.
        RopeUtils::ManipulationEnded(As<Rope>(record), object, world.handles, world.objects);
        return;
    case ItemType::Trapdoor:
        TrapdoorUtils::ManipulationEnded(As<Trapdoor>(record), object, world);
        break;
    // The two vehicles place the controller they carry; the records move,
    // so `record` is not used after them.
    case ItemType::Truck:
        TruckUtils::ManipulationEnded(As<Truck>(record), object, world);
        break;
    case ItemType::Helicopter:
        HelicopterUtils::ManipulationEnded(As<Helicopter>(record), object, world);
        break;
    case ItemType::ZipLine:
        // Its ropes stay where they are: they follow the handle, which the
        // re-posing leaves in place along the wire.
        ZipLineUtils::ManipulationEnded(As<ZipLine>(record), object, world.handles, world.objects);
        // The zip line returns early, so it ties to nearby items here instead of in the shared
        // tail.
        if (object.bodyCount > 0)
            AttachmentUtils::AttachToNearbyItems(object, world.objects, world.handles);
        return;
    default:
        break;
    }

    for (int i = 0; i < object.attachmentCount; ++i)
    {
        const AttachmentPoint& point = object.attachments[i];
        // The partners still attached are ropes (ManipulationStarted untied
        // every other); each runs its end-of-drag handler.
        if (point.state != AttachmentState::Attached || !PartnerIsRope(point, world.objects))
            continue;
        PhysicsObject* ropeObject = nullptr;
        if (Rope* rope = TiedRope(point, world.handles, world.objects, ropeObject))
            RopeUtils::ManipulationEnded(*rope, *ropeObject, world.handles, world.objects);
    }

    // Objects with no bodies have no points to tie.
    if (object.bodyCount > 0)
        AttachmentUtils::AttachToNearbyItems(object, world.objects, world.handles);
}

} // namespace GameItemUtils

} // namespace gw
