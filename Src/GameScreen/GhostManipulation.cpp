#include "GameScreen/GhostManipulation.h"

#include "GameScreen/Rendering/ItemFlags.h"
#include "Simulation/ActionQueue.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Items/Rope.h"
#include "Simulation/Items/RopeUtils.h"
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

} // namespace

void SaveGoodState(GhostManipulationState& state, GameItem& item, PhysicsObject& object)
{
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

bool PushClear(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world)
{
    if (!state.active || !world.physicsWorld)
        return false;
    // A rope tied or snapped at an end stays with what holds it.
    if (object.kind == ItemType::Rope)
        for (int i = 0; i < object.attachmentCount; ++i)
            if (object.attachments[i].state != AttachmentState::Free)
                return false;
    // A turn that ended where the item may not stay goes back to the pose
    // it began from.
    if (state.hasGoodState && object.angle != state.goodObject.angle)
        return false;
    // Only a collision of the item itself is pushed clear; an item kept a
    // ghost for another reason (a tied rope in the way) goes back to its
    // good place.
    RenewContacts(world);
    if (!PhysicsObjectUtils::IsColliding(object))
        return false;
    const Vec2 dropped = object.pos;
    const float toGood = state.hasGoodState ? Length(state.goodObject.pos - dropped) : PushReach + 1.0f;
    bool found = false;
    Vec2 place = dropped;
    for (float d = PushFineStep; !found && d <= PushReach && d < toGood;
         d += d < PushFineReach ? PushFineStep : PushCoarseStep)
    {
        for (int k = 0; k < PushDirections && !found; ++k)
        {
            const float a = PushDegrees[k] * 3.14159265f / 180.0f;
            const Vec2 candidate = dropped + Vec2{std::cos(a), std::sin(a)} * d;
            GameItemUtils::SetPos(item, object, candidate);
            RenewContacts(world);
            if (!PhysicsObjectUtils::IsColliding(object))
            {
                found = true;
                place = candidate;
            }
        }
    }
    // The free place becomes the good one, with the item's present set-up
    // (a rope's or zip line's ends as they were dragged), also for a piece
    // that never stood where it may stay (straight from the tray).
    if (found)
        SaveGoodState(state, item, object);
    GameItemUtils::SetPos(item, object, dropped);
    RenewContacts(world);
    if (!found)
        return false;
    state.goodObject.pos = place;
    if (ValidIndex(world, state.ghostObject))
    {
        // The ghost goes there with the rope copies tied to it.
        PhysicsObject& ghost = world.objects.objects[state.ghostObject];
        if (GameItem* ghostRecord = RecordOf(ghost, world))
        {
            GameItemUtils::SetPos(*ghostRecord, ghost, place);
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

} // namespace GhostManipulationUtils

} // namespace gw
