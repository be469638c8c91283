#include "Simulation/GameItemCollection.h"

#include "Simulation/ItemInfos.h"

#include <lang/assert.h>

#include <cstring>

namespace gw
{

GameItemCollection::GameItemCollection()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

namespace GameItemCollectionUtils
{

namespace
{

GameItem* RecordAt(GameItemCollection& collection, int offset)
{
    return reinterpret_cast<GameItem*>(collection.store + offset);
}

// Points the handle of every record from offset `from` to the end of the
// used store at the record's current place.
void UpdateHandlesFrom(GameItemCollection& collection, HandleManager& handles, int from)
{
    int offset = from;
    while (offset < collection.used)
    {
        GameItem* record = RecordAt(collection, offset);
        const unsigned kind = record->handle.Type();
        ZO_ASSERT(IsItemType(kind));
        handles.Update(record->handle, record);
        offset += ItemInfos[kind].recordSize;
    }
    ZO_ASSERT(offset == collection.used);
}

// Opens a gap for one record of the kind at the end of its group and copies
// the default record there. Returns the gap's offset.
int OpenGap(GameItemCollection& collection, ItemType::Enum kind)
{
    const ItemInfo& info = ItemInfos[kind];
    const int size = info.recordSize;
    const int p = collection.start[kind] + collection.count[kind] * size;
    ZO_ASSERT(collection.used + size <= GameItemCollection::StoreSize);

    std::memmove(collection.store + p + size, collection.store + p,
                 static_cast<size_t>(collection.used - p));
    for (int j = kind + 1; j < ItemType::Count; ++j)
        collection.start[j] += size;
    std::memcpy(collection.store + p, info.defaultRecord, static_cast<size_t>(size));
    collection.used += size;
    collection.count[kind] += 1;
    return p;
}

} // namespace

GameItem* GetStartOfType(GameItemCollection& collection, ItemType::Enum kind)
{
    ZO_ASSERT(kind >= 0 && kind < ItemType::Count);
    return RecordAt(collection, collection.start[kind]);
}

const GameItem* GetStartOfType(const GameItemCollection& collection, ItemType::Enum kind)
{
    ZO_ASSERT(kind >= 0 && kind < ItemType::Count);
    return reinterpret_cast<const GameItem*>(collection.store + collection.start[kind]);
}

GameItem* Insert(GameItemCollection& collection, HandleManager& handles, ItemType::Enum kind)
{
    ZO_ASSERT(IsItemType(kind));
    const int p = OpenGap(collection, kind);
    GameItem* record = RecordAt(collection, p);
    record->handle = handles.Add(record, kind);
    UpdateHandlesFrom(collection, handles, p + ItemInfos[kind].recordSize);
    return record;
}

GameItem* InsertWithHandle(GameItemCollection& collection, HandleManager& handles, Handle handle)
{
    const unsigned type = handle.Type();
    if (!IsItemType(type))
        return nullptr;
    const ItemType::Enum kind = static_cast<ItemType::Enum>(type);

    // Claim the handle first, at the place the record will take, so that a
    // refused handle leaves everything unchanged.
    const int p = collection.start[kind] + collection.count[kind] * ItemInfos[kind].recordSize;
    if (!handles.Set(handle, collection.store + p))
        return nullptr;

    OpenGap(collection, kind);
    GameItem* record = RecordAt(collection, p);
    record->handle = handle;
    UpdateHandlesFrom(collection, handles, p + ItemInfos[kind].recordSize);
    return record;
}

void Remove(GameItemCollection& collection, HandleManager& handles, GameItem* record)
{
    ZO_ASSERT(record != nullptr);
    const unsigned type = record->handle.Type();
    ZO_ASSERT(IsItemType(type));
    const ItemType::Enum kind = static_cast<ItemType::Enum>(type);
    const int size = ItemInfos[kind].recordSize;

    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record);
    ZO_ASSERT(bytes >= collection.store && bytes < collection.store + collection.used);
    const int p = static_cast<int>(bytes - collection.store);
    ZO_ASSERT(p >= collection.start[kind] && (p - collection.start[kind]) % size == 0 &&
              (p - collection.start[kind]) / size < collection.count[kind]);

    handles.Remove(record->handle);
    std::memmove(collection.store + p, collection.store + p + size,
                 static_cast<size_t>(collection.used - p - size));
    for (int j = kind + 1; j < ItemType::Count; ++j)
        collection.start[j] -= size;
    collection.used -= size;
    collection.count[kind] -= 1;
    // Keep the unused part of the store zero, as in a new collection.
    std::memset(collection.store + collection.used, 0, static_cast<size_t>(size));
    UpdateHandlesFrom(collection, handles, p);
}

} // namespace GameItemCollectionUtils

} // namespace gw
