/*
 * Copies, edits and queries a flat world record in which item records and physics objects are
 * linked both ways: each record holds its object's index, and each object holds its record's
 * handle. Adding an item appends an object from the kind's template and inserts a record. Removal
 * takes two steps: InvalidateItem clears the valid bit, and RemoveInvalidItems later deletes the
 * records and compacts the objects by moving the last one into each gap. The partial copies rely
 * on unused store bytes being zero and unused object slots being default objects, which
 * PhysicsObjectsUtils::Remove and PartialReset restore.
 */
#include "Simulation/WorldState.h"

#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/GameItemUtils.h"
#include "Simulation/GameParams.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace gw
{

namespace WorldStateUtils
{

namespace
{

// Shared by CopyWorldInUse and CopyPoses; CopyWorld adds nothing to it.
CopyStatistics g_copyStatistics;

void Count(size_t bytes)
{
    g_copyStatistics.bytes += bytes;
    g_copyStatistics.copies += 1;
}

} // namespace

void CopyWorld(WorldState& to, const WorldState& from)
{
    if (&to != &from)
        std::memcpy(static_cast<void*>(&to), &from, sizeof(WorldState));
}

void CopyWorldInUse(WorldState& to, const WorldState& from)
{
    if (&to == &from)
        return;
    size_t bytes = 0;

    // Items: the store is zero beyond `used` in both records, so copying up
    // to the larger of the two leaves `to`'s store equal to `from`'s.
    GameItemCollection& items = to.items;
    // For example, when `to` used 500 store bytes and `from` used 300, all 500 are copied, so
    // bytes 300 to 499 of `to` become zero, as they are in `from`.
    const int storeBytes = std::max(items.used, from.items.used);
    items.used = from.items.used;
    std::memcpy(items.start, from.items.start, sizeof(items.start));
    std::memcpy(items.count, from.items.count, sizeof(items.count));
    std::memcpy(items.store, from.items.store, static_cast<size_t>(storeBytes));
    bytes += sizeof(items.used) + sizeof(items.start) + sizeof(items.count) + static_cast<size_t>(storeBytes);

    // Objects: default objects beyond `count` in both records.
    PhysicsObjectCollection& objects = to.objects;
    // The same rule holds for objects: slots that `to` used beyond `from`'s count take `from`'s
    // default objects.
    const int slots = std::max(objects.count, from.objects.count);
    objects.stepping = from.objects.stepping;
    objects.count = from.objects.count;
    std::memcpy(static_cast<void*>(objects.objects), from.objects.objects, slots * sizeof(PhysicsObject));
    bytes += sizeof(objects.stepping) + sizeof(objects.count) + slots * sizeof(PhysicsObject);

    // The handle table copies its own entries in use and reports how many bytes that took.
    bytes += to.handles.CopyInUse(from.handles);

    to.toolbox = from.toolbox;
    to.camera = from.camera;
    // Only the pointers are copied; the copy shares the live physics world and its listener.
    to.physicsWorld = from.physicsWorld;
    to.contactListener = from.contactListener;
    bytes += sizeof(Toolbox) + sizeof(Camera) + sizeof(from.physicsWorld) + sizeof(from.contactListener);
    Count(bytes);
}

void CopyPoses(WorldState& to, const WorldState& from)
{
    if (&to == &from)
        return;
    const int live = from.objects.count;
    size_t bytes = sizeof(to.objects.count);
    // Only pos and angle are copied; the kind, flags, bodies and attachments of `to` stay as they
    // were.
    for (int i = 0; i < live; ++i)
    {
        PhysicsObject& object = to.objects.objects[i];
        const PhysicsObject& source = from.objects.objects[i];
        object.pos = source.pos;
        object.angle = source.angle;
    }
    // For 10 live objects, this counts 10 times the size of one position plus one angle.
    bytes += static_cast<size_t>(live) * (sizeof(Vec2) + sizeof(float));
    // Slots `to` still used are default objects in `from`.
    for (int i = live; i < to.objects.count; ++i)
        to.objects.objects[i] = from.objects.objects[i];
    if (to.objects.count > live)
        bytes += static_cast<size_t>(to.objects.count - live) * sizeof(PhysicsObject);
    // Set last, because the loop above still needs `to`'s old count.
    to.objects.count = live;
    Count(bytes);
}

const CopyStatistics& GetCopyStatistics()
{
    return g_copyStatistics;
}

float GetPixelToMetersFactor(const WorldState& /*world*/)
{
    return PixelToMeters;
}

Vec2 WorldPtToScreenPt(const Vec2& point, const WorldState& /*world*/)
{
    return Vec2{point.x / PixelToMeters, point.y / PixelToMeters + GameParams::FloorHeightInPixels};
}

namespace
{

// Links a new record with the object at index and places the object.
GameItem* LinkNewItem(WorldState& world, GameItem* record, int index, const Vec2& position, float angle,
                      bool fromTray)
{
    PhysicsObject& object = world.objects.objects[index];
    object.pos = position;
    object.angle = angle;
    record->objectIndex = index;
    object.itemHandle = record->handle;
    GameItemUtils::SetInitialState(*record, object, fromTray);
    return record;
}

} // namespace

GameItem* AddNewItem(WorldState& world, ItemType::Enum kind, const Vec2& position, float angle, bool fromTray)
{
    ZO_ASSERT(IsItemType(kind));
    const int index = PhysicsObjectsUtils::Add(world.objects, kind);
    GameItem* record = GameItemCollectionUtils::Insert(world.items, world.handles, kind);
    // Add has already copied the template, so the template's angle is read back here and `angle`
    // is added to it.
    return LinkNewItem(world, record, index, position, world.objects.objects[index].angle + angle, fromTray);
}

GameItem* AddItemWithHandle(WorldState& world, Handle handle, const Vec2& position, float angle)
{
    // The record first: a refused handle must leave the world unchanged.
    GameItem* record = GameItemCollectionUtils::InsertWithHandle(world.items, world.handles, handle);
    if (record == nullptr)
        return nullptr;
    // The kind comes from the record, which InsertWithHandle derived from the handle.
    const int index = PhysicsObjectsUtils::Add(world.objects, record->GetType());
    return LinkNewItem(world, record, index, position, angle, false);
}

PhysicsObject& GetObject(WorldState& world, const GameItem& record)
{
    // A record from another world, or a stale index, fails this check.
    ZO_ASSERT(record.objectIndex >= 0 && record.objectIndex < world.objects.count);
    return world.objects.objects[record.objectIndex];
}

const PhysicsObject& GetObject(const WorldState& world, const GameItem& record)
{
    ZO_ASSERT(record.objectIndex >= 0 && record.objectIndex < world.objects.count);
    return world.objects.objects[record.objectIndex];
}

void InvalidateItem(GameItem& record, WorldState& world)
{
    PhysicsObject& object = GetObject(world, record);
    // The object keeps its slot until RemoveInvalidItems, so the indices held by partners and
    // records stay usable until then.
    AttachmentUtils::RemoveAllAttachments(object, world.objects, world.handles);
    PhysicsObjectUtils::DestroyPhysics(object);
    object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Valid);
}

void RemoveInvalidItems(WorldState& world)
{
    PhysicsObjectCollection& objects = world.objects;
    int i = 0;
    while (i < objects.count)
    {
        PhysicsObject& object = objects.objects[i];
        if ((object.flags & PhysicsObjectFlags::Valid) != 0)
        {
            ++i;
            continue;
        }
        // The record is found through the object's handle; an object whose handle names no record
        // is still removed.
        if (GameItem* record = static_cast<GameItem*>(world.handles.Get(object.itemHandle)))
            GameItemCollectionUtils::Remove(world.items, world.handles, record);
        // Remove moves the last object into slot i.
        PhysicsObjectsUtils::Remove(i, objects, world.handles);
        // The last object now sits at i: scan again from the start.
        i = 0;
    }
}

void PartialReset(WorldState& world)
{
    // Rebuilt in place: the parts are too large for temporaries on the stack.
    new (&world.items) GameItemCollection();
    // The parts are trivially copyable, as the static_assert on WorldState requires, so their
    // destructors are trivial and nothing needs tearing down before rebuilding.
    new (&world.objects) PhysicsObjectCollection();
    new (&world.handles) HandleManager();
}

namespace
{

void SetFixed(PhysicsObject& object, bool fixed)
{
    if (fixed)
        object.flags |= PhysicsObjectFlags::Fixed;
    else
        object.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
}

} // namespace

void MarkAllObjectsFixed(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
        SetFixed(world.objects.objects[i], true);
}

void MarkAllObjectsNotFixed(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
        SetFixed(world.objects.objects[i], false);
}

void MarkAllStarsFixed(WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        // Objects of other kinds keep their fixed bit.
        if (world.objects.objects[i].kind == ItemType::Star)
            SetFixed(world.objects.objects[i], true);
    }
}

} // namespace WorldStateUtils

namespace PhysicsObjectsUtils
{

int Add(PhysicsObjectCollection& objects, ItemType::Enum kind)
{
    ZO_ASSERT(IsItemType(kind));
    ZO_ASSERT(objects.count < PhysicsObjectCollection::Capacity);
    const int index = objects.count;
    // The template is indexed by kind, so every kind needs an entry. For example, a count of 3
    // gives index 3 and leaves the count at 4.
    objects.objects[index] = PhysicsObjectTemplates[kind];
    objects.objects[index].index = index;
    objects.count += 1;
    return index;
}

void Remove(int index, PhysicsObjectCollection& objects, HandleManager& handles)
{
    ZO_ASSERT(index >= 0 && index < objects.count);
    const int last = objects.count - 1;
    if (index != last)
    {
        PhysicsObject& moved = objects.objects[index];
        moved = objects.objects[last];
        moved.index = index;
        for (int b = 0; b < moved.bodyCount; ++b)
            moved.bodies[b]->GetUserData().pointer = reinterpret_cast<uintptr_t>(&moved);
        // A handle value of 0 is skipped, as there is no record to update.
        if (moved.itemHandle.value != 0)
        {
            if (GameItem* record = static_cast<GameItem*>(handles.Get(moved.itemHandle)))
                record->objectIndex = index;
        }
        for (int p = 0; p < moved.attachmentCount; ++p)
        {
            const AttachmentPoint& point = moved.attachments[p];
            if (point.state == AttachmentState::Free)
                continue;
            ZO_ASSERT(point.partnerObject >= 0 && point.partnerObject < objects.count);
            PhysicsObject& partner = objects.objects[point.partnerObject];
            ZO_ASSERT(point.partnerPoint >= 0 && point.partnerPoint < partner.attachmentCount);
            // Each partner point that named the old last index now names the new index.
            partner.attachments[point.partnerPoint].partnerObject = index;
        }
    }
    // Leave the freed slot as a default object, as in a new collection.
    objects.objects[last] = PhysicsObject();
    objects.count -= 1;
}

} // namespace PhysicsObjectsUtils

} // namespace gw
