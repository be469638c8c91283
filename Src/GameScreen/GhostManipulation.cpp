#include "GameScreen/GhostManipulation.h"

#include "GameScreen/Rendering/ItemFlags.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/ZipLine.h"
#include "Simulation/Items/ZipLineUtils.h"
#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/WorldState.h"

#include <lang/assert.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>

namespace gw
{

GhostManipulationState::GhostManipulationState()
{
    goodObject.pos = Vec2{0.0f, -5.0f};
}

namespace GhostManipulationUtils
{

namespace
{

const int BisectionSteps = 10;
// The push that frees a dropped item: rings of directions at growing
// distances, finer near the item.
// Up and down first, then turning away from the vertical to the sides.
const int PushDirections = 12;
const float PushDegrees[PushDirections] = {90.0f, 270.0f, 60.0f, 120.0f, 240.0f, 300.0f,
                                           30.0f, 150.0f, 210.0f, 330.0f, 0.0f, 180.0f};
const float PushFineStep = 0.004f;
const float PushFineReach = 0.1f;
const float PushCoarseStep = 0.01f;
const float PushReach = 0.4f;
// A zip line that its other end cannot free within the push's reach turns
// about the part the finger let go, a degree at a time either way, its
// length kept.
const int SwingDegrees = 180;

bool ValidIndex(const WorldState& world, int index)
{
    return index >= 0 && index < world.objects.count;
}

// The object tied at point i (attached, not only snapped), or null.
PhysicsObject* TiedAt(PhysicsObject& object, int i, WorldState& world)
{
    const AttachmentPoint& point = object.attachments[i];
    if (point.state != AttachmentState::Attached || !ValidIndex(world, point.partnerObject))
        return nullptr;
    return &world.objects.objects[point.partnerObject];
}

PhysicsObject* RopeTiedAt(PhysicsObject& object, int i, WorldState& world)
{
    PhysicsObject* partner = TiedAt(object, i, world);
    return partner && partner->kind == ItemType::Rope ? partner : nullptr;
}

GameItem* RecordOf(const PhysicsObject& object, WorldState& world)
{
    return static_cast<GameItem*>(world.handles.Get(object.itemHandle));
}

bool Colliding(PhysicsObject& object, WorldState& world)
{
    if (PhysicsObjectUtils::IsColliding(object))
        return true;
    for (int i = 0; i < object.attachmentCount; ++i)
        if (PhysicsObject* rope = RopeTiedAt(object, i, world))
            if (PhysicsObjectUtils::IsColliding(*rope))
                return true;
    return false;
}

void RenewContacts(WorldState& world)
{
    if (world.physicsWorld)
        world.physicsWorld->Step(0.0f, 1, 1);
}

// Moves the good place along the line to the present place as far as the
// item still fits, by halving; the item ends where it was.
void Bisect(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world)
{
    const Vec2 current = object.pos;
    Vec2 good = state.goodObject.pos;
    Vec2 bad = current;
    for (int i = 0; i < BisectionSteps; ++i)
    {
        const Vec2 middle = good + (bad - good) / 2.0f;
        GameItemUtils::SetPos(item, object, middle);
        RenewContacts(world);
        if (!PhysicsObjectUtils::IsColliding(object))
            good = middle;
        else
            bad = middle;
    }
    GameItemUtils::SetPos(item, object, current);
    RenewContacts(world);
    state.goodObject.pos = good;
}

// Leaves the copy's physics in set-up mode without collisions.
void BuildCopy(PhysicsObject& copy, WorldState& world)
{
    PhysicsObjectUtils::CreatePhysics(copy, *world.physicsWorld, world.handles, PhysicsMode::Setup);
    PhysicsObjectUtils::SetNonCollidable(copy);
}

// The ghost of the item at its good place, with a rope copy tied wherever a
// rope was tied there; made only when the world has room for every copy.
void MakeGhost(GhostManipulationState& state, PhysicsObject& object, WorldState& world)
{
    const bool isRope = object.kind == ItemType::Rope;
    int ropeCopies = 0;
    if (!isRope)
        for (int i = 0; i < object.attachmentCount; ++i)
            if (state.goodObject.attachments[i].state == AttachmentState::Attached &&
                ValidIndex(world, state.goodObject.attachments[i].partnerObject) &&
                world.objects.objects[state.goodObject.attachments[i].partnerObject].kind == ItemType::Rope)
                ++ropeCopies;
    if (world.objects.count + 1 + ropeCopies > PhysicsObjectCollection::Capacity || !world.physicsWorld)
        return;

    const Handle itemHandle = object.itemHandle;
    GameItem* ghostRecord = WorldStateUtils::AddNewItem(world, object.kind, state.goodObject.pos, 0.0f, false);
    GameItem* item = static_cast<GameItem*>(world.handles.Get(itemHandle));
    ZO_ASSERT(item != nullptr);
    GameItemUtils::CopySetUpData(*ghostRecord, *item);
    const int ghostIndex = ghostRecord->objectIndex;
    PhysicsObject& ghost = world.objects.objects[ghostIndex];
    ghost.angle = state.goodObject.angle;
    ghost.scale = object.scale;
    ghost.stateFlags |= PhysicsObjectStateFlags::GhostCopy;
    BuildCopy(ghost, world);

    if (!isRope)
    {
        for (int i = 0; i < object.attachmentCount; ++i)
        {
            const AttachmentPoint& good = state.goodObject.attachments[i];
            if (good.state != AttachmentState::Attached || !ValidIndex(world, good.partnerObject))
                continue;
            PhysicsObject& rope = world.objects.objects[good.partnerObject];
            if (rope.kind != ItemType::Rope)
                continue;
            ItemFlags::SetGhost(rope, true);
            const Handle ropeHandle = rope.itemHandle;
            GameItem* copyRecord = WorldStateUtils::AddNewItem(world, ItemType::Rope, rope.pos, 0.0f, false);
            const GameItem* ropeRecord = static_cast<GameItem*>(world.handles.Get(ropeHandle));
            if (ropeRecord)
                GameItemUtils::CopySetUpData(*copyRecord, *ropeRecord);
            PhysicsObject& copy = world.objects.objects[copyRecord->objectIndex];
            RopeUtils::SetEndPosition(*static_cast<Rope*>(copyRecord), copy, good.partnerPoint,
                                      AttachmentUtils::GetPosWS(ghost, i));
            BuildCopy(copy, world);
            AttachmentUtils::Attach(ghost, i, copy, good.partnerPoint, world.objects, world.handles);
            if (i < GhostManipulationState::MaxRopes)
                state.copiedRopes[i] = good.partnerObject;
        }
    }
    state.ghostObject = ghostIndex;
}

// Whether a point of the object is tied to the rope at `rope`.
bool HoldsRope(const PhysicsObject& object, int rope)
{
    for (int i = 0; i < object.attachmentCount; ++i)
        if (object.attachments[i].state == AttachmentState::Attached && object.attachments[i].partnerObject == rope)
            return true;
    return false;
}

void Remove(PhysicsObject& object, WorldState& world)
{
    if (GameItem* record = RecordOf(object, world))
        WorldStateUtils::InvalidateItem(*record, world);
}

// A piece's place and, for a rope or zip line, its end offset.
struct Shape
{
    Vec2 pos;
    Vec2 endOffset;
};

Vec2* EndOffsetOf(GameItem& item, const PhysicsObject& object)
{
    if (object.kind == ItemType::ZipLine)
        return &static_cast<ZipLine&>(item).endOffset;
    if (object.kind == ItemType::Rope)
        return &static_cast<Rope&>(item).endOffset;
    return nullptr;
}

Shape ShapeOf(const GameItem& item, const PhysicsObject& object)
{
    const Vec2* offset = EndOffsetOf(const_cast<GameItem&>(item), object);
    return Shape{object.pos, offset ? *offset : Vec2{0.0f, 0.0f}};
}

// Gives the item the shape, its bodies following.
void Pose(GameItem& item, PhysicsObject& object, const Shape& shape)
{
    GameItemUtils::SetPos(item, object, shape.pos);
    Vec2* offset = EndOffsetOf(item, object);
    if (!offset)
        return;
    *offset = shape.endOffset;
    if (object.kind == ItemType::ZipLine)
        ZipLineUtils::UpdateBodies(static_cast<ZipLine&>(item), object);
    else
        RopeUtils::UpdateLinkPositionsFromExtremes(static_cast<Rope&>(item), object);
}

// What a push moves: the whole piece, or one end of a rope or zip line
// alone, the other staying where it is, or a zip line turned about one
// end (the other swings round it).
enum class Mover
{
    Whole,
    Start,
    End,
    SwingEnd,
    SwingStart,
};

struct Movers
{
    Mover list[3];
    int count = 0;
};

// The shape moved by the mover's candidate i, false past its last: a ring
// of twelve directions for each distance, finer near the piece, out to the
// push's reach; a swing by i / 2 + 1 degrees, every other one the other
// way. `distance` is how far the moved end goes.
bool Candidate(const Shape& shape, Mover mover, int i, Shape& moved, float& distance)
{
    if (mover == Mover::SwingEnd || mover == Mover::SwingStart)
    {
        if (i >= 2 * SwingDegrees)
            return false;
        const float turn = (i % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(i / 2 + 1) * 3.14159265f / 180.0f;
        const Vec2 offset = Rotate(turn, shape.endOffset);
        const Vec2 end = shape.pos + shape.endOffset;
        moved = mover == Mover::SwingEnd ? Shape{shape.pos, offset} : Shape{end - offset, offset};
        distance = Length(shape.endOffset) * std::fabs(turn);
        return true;
    }
    const int ring = i / PushDirections;
    const int fineRings = static_cast<int>(std::lround(PushFineReach / PushFineStep));
    distance = ring < fineRings ? PushFineStep * static_cast<float>(ring + 1)
                                : PushFineReach + PushCoarseStep * static_cast<float>(ring - fineRings + 1);
    if (distance > PushReach + 1e-6f)
        return false;
    const float a = PushDegrees[i % PushDirections] * 3.14159265f / 180.0f;
    const Vec2 by = Vec2{std::cos(a), std::sin(a)} * distance;
    switch (mover)
    {
    case Mover::Start: moved = Shape{shape.pos + by, shape.endOffset - by}; break;
    case Mover::End: moved = Shape{shape.pos, shape.endOffset + by}; break;
    default: moved = Shape{shape.pos + by, shape.endOffset}; break;
    }
    return true;
}

// The finger held a rope by an end (part 1 the first, 2 the second) or a
// zip line by its end (part 1); any other part carries the whole piece.
bool IsRopeEnd(const PhysicsObject& object, int part)
{
    return object.kind == ItemType::Rope && (part == 1 || part == 2);
}

bool IsZipLineEnd(const PhysicsObject& object, int part)
{
    return object.kind == ItemType::ZipLine && part == 1;
}

// Where the point the finger held lies for the shape: a rope's or zip
// line's end when it held one, otherwise the piece's place.
Vec2 HeldPoint(const Shape& shape, const PhysicsObject& object, int part)
{
    if (IsZipLineEnd(object, part) || (IsRopeEnd(object, part) && part == 2))
        return shape.pos + shape.endOffset;
    return shape.pos;
}

bool AllFree(const PhysicsObject& object)
{
    for (int i = 0; i < object.attachmentCount; ++i)
        if (object.attachments[i].state != AttachmentState::Free)
            return false;
    return true;
}

// The ways the piece may be pushed, each tried through all its candidates
// before the next: what the finger let go stays where it was let go when
// the rest can make room. A rope's end goes alone, unless it is tied or
// snapped (it stays with what holds it), and a rope tied or snapped at an
// end is not pushed whole. A zip line moves its other end first (its end
// when carried by its start, its start when its end was dragged), then
// turns about the held part, then moves the part that was held (the whole
// line when carried by its start); one with a tied or snapped point only
// as a whole, and only when carried by its start.
bool MoversFor(Movers& movers, const PhysicsObject& object, int part)
{
    const auto add = [&](Mover m) { movers.list[movers.count++] = m; };
    if (IsRopeEnd(object, part))
    {
        if (object.attachments[part - 1].state != AttachmentState::Free)
            return false;
        add(part == 1 ? Mover::Start : Mover::End);
    }
    else if (object.kind == ItemType::Rope)
    {
        if (!AllFree(object))
            return false;
        add(Mover::Whole);
    }
    else if (IsZipLineEnd(object, part))
    {
        if (!AllFree(object))
            return false;
        add(Mover::Start);
        add(Mover::SwingStart);
        add(Mover::End);
    }
    else if (object.kind == ItemType::ZipLine)
    {
        if (AllFree(object))
        {
            add(Mover::End);
            add(Mover::SwingEnd);
        }
        add(Mover::Whole);
    }
    else
        add(Mover::Whole);
    return true;
}

// Whether the mover moves the point the finger held.
bool MovesHeld(const PhysicsObject& object, int part, Mover mover)
{
    if (object.kind != ItemType::ZipLine)
        return true;
    return IsZipLineEnd(object, part) ? mover == Mover::End : mover == Mover::Whole;
}

// A rope's end goes no farther than a drag could take it: within reach of
// the other end and on the stage.
bool Allowed(GameItem& item, const PhysicsObject& object, int part, Mover mover, const Shape& shape)
{
    if (object.kind != ItemType::Rope || (mover != Mover::Start && mover != Mover::End))
        return true;
    const Vec2 end = HeldPoint(shape, object, part);
    Rope& rope = static_cast<Rope&>(item);
    const Vec2 allowed = RopeUtils::GetEndDragTarget(rope, object, part, end);
    return Length(allowed - end) <= 1e-5f;
}

} // namespace

void SaveGoodState(GhostManipulationState& state, GameItem& item, PhysicsObject& object)
{
    // The record and the object are one item's: the place is put back as that item's.
    ZO_ASSERT(item.handle.value == object.itemHandle.value);
    state.hasGoodState = true;
    state.goodObject = object;
    const int size = IsItemType(object.kind) ? ItemInfos[object.kind].recordSize : 0;
    ZO_ASSERT(size >= 0 && size <= GhostManipulationState::MaxItemRecordSize);
    std::memcpy(state.goodItem, &item, static_cast<size_t>(size));
}

void Update(GhostManipulationState& state, GameItem& item, PhysicsObject& object, bool forceGhost,
            WorldState& world, ActionQueue& actions, bool mayStay)
{
    if (forceGhost)
    {
        state.active = true;
        return;
    }
    const bool colliding = Colliding(object, world);
    if (!colliding && mayStay)
    {
        if (state.active)
        {
            AttachmentUtils::PlayAttachmentSounds(object, state.goodObject, actions);
            ExitGhostState(state, item, object, world);
        }
        SaveGoodState(state, item, object);
        return;
    }
    if (state.active)
        return;
    state.active = true;
    // Drawn as not placeable also before it ever stood where it may stay
    // (a piece just taken from the tray).
    ItemFlags::SetGhost(object, true);
    if (!state.hasGoodState)
        return;

    // The ropes tied at the good place, which the ghost's rope copies stand
    // for: one the item let go in this very frame (carried beyond its
    // reach) is listed too, so that its copy never stays as a second rope.
    state.ropeCount = 0;
    for (int i = 0; i < object.attachmentCount && state.ropeCount < GhostManipulationState::MaxRopes; ++i)
    {
        const AttachmentPoint& good = state.goodObject.attachments[i];
        PhysicsObject* rope = RopeTiedAt(object, i, world);
        if (!rope && good.state == AttachmentState::Attached && ValidIndex(world, good.partnerObject) &&
            world.objects.objects[good.partnerObject].kind == ItemType::Rope)
            rope = &world.objects.objects[good.partnerObject];
        if (rope)
        {
            ItemFlags::SetGhost(*rope, true);
            state.ropes[state.ropeCount++] = rope->index;
        }
    }
    if (state.ropeCount == 0 && mayStay && object.kind != ItemType::Rope)
        Bisect(state, item, object, world);
    MakeGhost(state, object, world);
}

void ExitGhostState(GhostManipulationState& state, GameItem&, PhysicsObject& object, WorldState& world)
{
    if (state.active)
    {
        // Ropes that came loose from the item while it was a ghost go, but
        // one that something else still holds (the item was carried beyond
        // its reach) stays where it came loose, as it does when no ghost
        // was made: its copy at the good place is not tied there.
        bool heldElsewhere[GhostManipulationState::MaxRopes] = {};
        for (int r = 0; r < state.ropeCount; ++r)
        {
            const int rope = state.ropes[r];
            if (!ValidIndex(world, rope) || HoldsRope(object, rope))
                continue;
            const PhysicsObject& ropeObject = world.objects.objects[rope];
            for (int k = 0; k < ropeObject.attachmentCount; ++k)
                heldElsewhere[r] = heldElsewhere[r] || (ropeObject.attachments[k].state == AttachmentState::Attached &&
                                                        ropeObject.attachments[k].partnerObject != object.index &&
                                                        ropeObject.attachments[k].partnerObject != state.ghostObject);
            if (!heldElsewhere[r])
                Remove(world.objects.objects[rope], world);
        }

        if (ValidIndex(world, state.ghostObject))
        {
            PhysicsObject& ghost = world.objects.objects[state.ghostObject];
            int keptCopies[PhysicsObject::MaxAttachments];
            int kept = 0;
            if (ghost.kind != ItemType::Rope)
            {
                for (int i = 0; i < ghost.attachmentCount; ++i)
                {
                    AttachmentPoint& point = ghost.attachments[i];
                    if (point.state == AttachmentState::Snapped)
                        AttachmentUtils::Unsnap(ghost, i, world.objects);
                    else if (PhysicsObject* copy = RopeTiedAt(ghost, i, world))
                    {
                        const bool itemHoldsRope =
                            i < object.attachmentCount && object.attachments[i].state == AttachmentState::Attached;
                        const int original = i < GhostManipulationState::MaxRopes ? state.copiedRopes[i] : -1;
                        bool originalStays = false;
                        for (int r = 0; r < state.ropeCount; ++r)
                            originalStays = originalStays || (state.ropes[r] == original && heldElsewhere[r]);
                        AttachmentUtils::Detach(ghost, i, world.objects, world.handles);
                        if (itemHoldsRope || originalStays)
                            Remove(*copy, world);
                        else
                            keptCopies[kept++] = copy->index;
                    }
                }
            }
            AttachmentUtils::RemoveAllAttachments(ghost, world.objects, world.handles);
            Remove(ghost, world);
            // A copy whose rope the item let go stays as a real rope.
            for (int k = 0; k < kept; ++k)
            {
                PhysicsObject& copy = world.objects.objects[keptCopies[k]];
                if (Rope* rope = static_cast<Rope*>(RecordOf(copy, world)))
                {
                    RopeUtils::SetSelectionCollisionFilters(copy);
                    RopeUtils::ManipulationEnded(*rope, copy, world.handles, world.objects);
                }
            }
            state.ghostObject = -1;
        }

        ItemFlags::SetGhost(object, false);
        for (int i = 0; i < object.attachmentCount; ++i)
        {
            const AttachmentPoint& point = object.attachments[i];
            if (point.state != AttachmentState::Free && ValidIndex(world, point.partnerObject))
                ItemFlags::SetGhost(world.objects.objects[point.partnerObject], false);
        }
        for (int r = 0; r < state.ropeCount; ++r)
            if (ValidIndex(world, state.ropes[r]))
                ItemFlags::SetGhost(world.objects.objects[state.ropes[r]], false);
    }
    state = GhostManipulationState();
}

bool PushClear(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world, int part)
{
    if (!state.active || !world.physicsWorld)
        return false;
    // A turn that ended where the item may not stay goes back to the pose
    // it began from.
    if (state.hasGoodState && object.angle != state.goodObject.angle)
        return false;
    Movers movers;
    if (!MoversFor(movers, object, part))
        return false;
    // Only a collision of the item itself is pushed clear; an item kept a
    // ghost for another reason (a tied rope in the way) goes back to its
    // good place.
    RenewContacts(world);
    if (!PhysicsObjectUtils::IsColliding(object))
        return false;
    const Shape dropped = ShapeOf(item, object);
    const GameItem& goodItem = *reinterpret_cast<const GameItem*>(state.goodItem);
    const float toGood =
        state.hasGoodState ? Length(HeldPoint(ShapeOf(goodItem, state.goodObject), object, part) -
                                    HeldPoint(dropped, object, part))
                           : 1e9f;
    bool found = false;
    for (int m = 0; m < movers.count && !found; ++m)
    {
        Shape candidate;
        float distance = 0.0f;
        // Only a push that moves the part the finger held weighs against the
        // way back.
        const bool movesHeld = MovesHeld(object, part, movers.list[m]);
        for (int i = 0; !found && Candidate(dropped, movers.list[m], i, candidate, distance) &&
                        (!movesHeld || distance < toGood);
             ++i)
        {
            if (!Allowed(item, object, part, movers.list[m], candidate))
                continue;
            Pose(item, object, candidate);
            RenewContacts(world);
            found = !PhysicsObjectUtils::IsColliding(object);
        }
    }
    // The free place becomes the good one, with the item's present set-up
    // (a rope's or zip line's ends as they were dragged, or as the push left
    // them), also for a piece that never stood where it may stay (straight
    // from the tray).
    const Shape good = ShapeOf(item, object);
    if (found)
        SaveGoodState(state, item, object);
    Pose(item, object, dropped);
    RenewContacts(world);
    if (!found)
        return false;
    if (ValidIndex(world, state.ghostObject))
    {
        // The ghost goes there with the rope copies tied to it.
        PhysicsObject& ghost = world.objects.objects[state.ghostObject];
        if (GameItem* ghostRecord = RecordOf(ghost, world))
        {
            Pose(*ghostRecord, ghost, good);
            GameItemUtils::UpdateAngle(*ghostRecord, ghost, ghost.angle, world.handles, world.objects);
        }
    }
    return true;
}

void LetGo(GhostManipulationState& state, GameItem& item, PhysicsObject& object, int part, WorldState& world,
           bool mayStay)
{
    if (object.kind != ItemType::Rope || !world.physicsWorld || !mayStay)
        return;
    Rope& rope = static_cast<Rope&>(item);
    const Vec2 first = object.pos;
    const Vec2 second = object.pos + rope.endOffset;
    if (!RopeUtils::LetGo(rope, object, part, world.objects))
        return;
    RenewContacts(world);
    if (!Colliding(object, world))
    {
        // Let go where its end reached into something beside the point, the
        // rope lies clear on the point: it stays there.
        if (state.active)
            ExitGhostState(state, item, object, world);
        return;
    }
    // Still where it may not stay (the rope crossing something): snapped,
    // it goes back to its good place as a slow finger's snapped rope does,
    // instead of being pushed clear of where it was let go, untied.
    if (state.active)
        return;
    AttachmentUtils::UnsnapAllNotAttached(object, world.objects);
    RopeUtils::SetEndPosition(rope, object, 0, first);
    RopeUtils::SetEndPosition(rope, object, 1, second);
    RopeUtils::UpdateLinkPositionsFromExtremes(rope, object);
    RenewContacts(world);
}

void RevertGhostState(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world,
                      ActionQueue&)
{
    const GameItem& goodItem = *reinterpret_cast<const GameItem*>(state.goodItem);
    if (ValidIndex(world, state.ghostObject))
    {
        PhysicsObject& ghost = world.objects.objects[state.ghostObject];
        GameItemUtils::SetPos(item, object, ghost.pos);
        GameItemUtils::UpdateAngle(item, object, ghost.angle, world.handles, world.objects);
        if (state.hasGoodState)
            GameItemUtils::CopySetUpData(item, goodItem);
        int nextRope = 0;
        for (int i = 0; i < ghost.attachmentCount && i < object.attachmentCount; ++i)
        {
            const AttachmentPoint& point = ghost.attachments[i];
            if (point.state == AttachmentState::Snapped && ValidIndex(world, point.partnerObject))
            {
                AttachmentUtils::Snap(object, i, world.objects.objects[point.partnerObject], point.partnerPoint);
            }
            else if (PhysicsObject* copy = RopeTiedAt(ghost, i, world))
            {
                if (nextRope >= state.ropeCount || !ValidIndex(world, state.ropes[nextRope]))
                    continue;
                PhysicsObject& ropeObject = world.objects.objects[state.ropes[nextRope++]];
                Rope* rope = static_cast<Rope*>(RecordOf(ropeObject, world));
                if (!rope)
                    continue;
                // The rope's end that met the ghost goes where the copy's did.
                // One that came loose from the item (carried beyond its reach)
                // ties to it again there when the ghost stands within its
                // reach (the item flies back to where it was tied, as the
                // ghost showed it); otherwise it stays where it came loose.
                const int end = point.partnerPoint;
                const bool held = HoldsRope(object, ropeObject.index);
                if (!held && (ropeObject.attachments[end].state == AttachmentState::Attached ||
                              !RopeUtils::EndReaches(*rope, ropeObject, end, AttachmentUtils::GetPosWS(object, i))))
                    continue;
                const Rope* copyRope = static_cast<const Rope*>(RecordOf(*copy, world));
                const Vec2 endPos = end == 0 || !copyRope ? copy->pos : copy->pos + copyRope->endOffset;
                RopeUtils::SetEndPosition(*rope, ropeObject, end, endPos);
                RopeUtils::UpdateLinkPositionsFromExtremes(*rope, ropeObject);
                if (!held)
                    AttachmentUtils::Attach(object, i, ropeObject, end, world.objects, world.handles);
            }
            else if (point.state == AttachmentState::Free && object.attachments[i].state == AttachmentState::Snapped)
            {
                AttachmentUtils::Unsnap(object, i, world.objects);
            }
        }
    }
    else if (state.hasGoodState)
    {
        // No copy was made (the world was full): the good place itself.
        GameItemUtils::SetPos(item, object, state.goodObject.pos);
        GameItemUtils::UpdateAngle(item, object, state.goodObject.angle, world.handles, world.objects);
        GameItemUtils::CopySetUpData(item, goodItem);
    }
    ExitGhostState(state, item, object, world);
}

void RemoveInvalidItems(GhostManipulationState& state, WorldState& world)
{
    // A removal moves the world's last object into the freed slot: the
    // objects the record names are followed by their handles.
    const auto handleAt = [&world](int index) {
        return ValidIndex(world, index) ? world.objects.objects[index].itemHandle : Handle(0);
    };
    const auto indexOf = [&world](Handle handle) {
        const GameItem* record = handle.value != 0 ? static_cast<GameItem*>(world.handles.Get(handle)) : nullptr;
        return record ? record->objectIndex : -1;
    };
    const Handle ghost = handleAt(state.ghostObject);
    Handle ropes[GhostManipulationState::MaxRopes];
    Handle copiedRopes[GhostManipulationState::MaxRopes];
    for (int r = 0; r < GhostManipulationState::MaxRopes; ++r)
    {
        ropes[r] = handleAt(state.ropes[r]);
        copiedRopes[r] = handleAt(state.copiedRopes[r]);
    }
    WorldStateUtils::RemoveInvalidItems(world);
    state.ghostObject = indexOf(ghost);
    for (int r = 0; r < GhostManipulationState::MaxRopes; ++r)
    {
        state.ropes[r] = indexOf(ropes[r]);
        state.copiedRopes[r] = indexOf(copiedRopes[r]);
    }
}

} // namespace GhostManipulationUtils

} // namespace gw
