#ifndef GW_GAME_ITEM_COLLECTION_H
#define GW_GAME_ITEM_COLLECTION_H

#include "Simulation/GameItem.h"

#include <Core/Handle.h>

#include <type_traits>

namespace gw
{

// The world's item records, packed by kind: the records of one kind lie back
// to back from start[kind], start[k + 1] = start[k] + count[k] * size(k), and
// used is the sum over all kinds. Records move whenever a record of an
// earlier kind is inserted or removed, so nothing keeps a pointer to a record
// across such a change except through the world's handle table, which the
// collection keeps up to date.
//
// A new collection is all zero. The store is 8-aligned and every record size
// is a multiple of 8, so every record is 8-aligned.
struct GameItemCollection
{
    enum { StoreSize = 131072 };

    int used;
    int start[ItemType::Count];
    int count[ItemType::Count];
    alignas(8) unsigned char store[StoreSize];

    GameItemCollection();
};

static_assert(std::is_trivially_copyable<GameItemCollection>::value,
              "the collection is copied as bytes with the world");

namespace GameItemCollectionUtils
{

// The first record of the kind: where it is, or where it would be when the
// kind has no records. Callers walk count[kind] records of the kind's record
// type from there.
GameItem* GetStartOfType(GameItemCollection& collection, ItemType::Enum kind);
const GameItem* GetStartOfType(const GameItemCollection& collection, ItemType::Enum kind);

// Appends a copy of the kind's default record to the kind's group and
// registers it under a new handle of that kind, which is written into the
// record's head. Returns the new record. The kind must be 1 to 42 and the
// store must have room (a world holds at most 128 items, far below it).
GameItem* Insert(GameItemCollection& collection, HandleManager& handles, ItemType::Enum kind);

// The same for a handle saved earlier (the kind is taken from the handle's
// type bits), registered so that the item keeps its handle. Returns null and
// changes nothing when the handle's kind is not 1 to 42 or its table entry is
// already taken.
GameItem* InsertWithHandle(GameItemCollection& collection, HandleManager& handles, Handle handle);

// Removes the record, frees its handle and closes the gap. The record must be
// one of the collection's.
void Remove(GameItemCollection& collection, HandleManager& handles, GameItem* record);

} // namespace GameItemCollectionUtils

} // namespace gw

#endif
