/*
 * Checks GameItemCollection, which packs item records into one byte store in groups ordered by
 * kind, with start[k] and count[k] per group and used for the bytes taken. Insert,
 * InsertWithHandle and Remove go through both the collection and the HandleManager, so records
 * that move when a group grows or shrinks stay reachable by handle. CollectionModel keeps the
 * expected live and removed handles and the payload bytes stamped into each record. After every
 * step it compares the layout, the handles and the contents with the collection.
 */
#include "Src/Simulation/WorldTestSupport.h"

#include <Simulation/Items/Balloon.h>
#include <Simulation/GameItemCollection.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/Truck.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{

using worldtest::ItemStorage;
using gw::GameItem;
using gw::GameItemCollection;
using gw::Handle;
using gw::HandleManager;
using gw::ItemInfos;
using gw::ItemType;
namespace Items = gw::GameItemCollectionUtils;

// Bytes one record of this kind takes in the store, head included; the layout sums in Check step
// by this size.
int SizeOf(int kind)
{
    return ItemInfos[kind].recordSize;
}

unsigned char* Bytes(GameItem* record)
{
    return reinterpret_cast<unsigned char*>(record);
}

// What the model knows of one live item: its kind and the bytes after the
// head, which the test stamps with its own pattern to see that records keep
// their contents while they move.
struct ModelItem
{
    int kind;
    std::vector<unsigned char> payload;
};

// Shadow of what the collection should hold. Added and Removed must be called right after each
// matching collection call, and Check reads the collection only through the world passed in.
class CollectionModel
{
public:
    explicit CollectionModel(ItemStorage& world) : m_world(world) {}

    // live maps each handle value to its kind and payload; dead holds handles that were removed
    // and must no longer resolve.
    std::map<uint32_t, ModelItem> live;
    std::set<uint32_t> dead;

    // Fills every byte after the head with random values from rng, writes them into the record and
    // keeps a copy. Later moves of the record must carry these bytes along.
    void Added(GameItem* record, std::mt19937& rng)
    {
        const int kind = record->GetType();
        ModelItem item;
        item.kind = kind;
        // A kind whose record is no bigger than the head gets an empty payload; the memcpy below
        // is then skipped.
        item.payload.resize(SizeOf(kind) - sizeof(GameItem));
        for (unsigned char& b : item.payload)
            b = static_cast<unsigned char>(rng());
        if (!item.payload.empty())
            std::memcpy(Bytes(record) + sizeof(GameItem), item.payload.data(), item.payload.size());
        live[record->handle.value] = item;
        // A saved-handle insert can bring back a handle value that was removed earlier, so it
        // leaves the dead set again.
        dead.erase(record->handle.value);
    }

    void Removed(uint32_t handle)
    {
        live.erase(handle);
        dead.insert(handle);
    }

    // The collection agrees with the model and keeps its layout invariants.
    void Check() const
    {
        const GameItemCollection& c = m_world.items;
        int expectedCount[ItemType::Count] = {};
        for (const auto& entry : live)
            ++expectedCount[entry.second.kind];

        // Groups lie back to back in kind order with no gaps, starting at byte 0. Kind 0 is
        // expected to hold nothing because the model never adds it.
        int offset = 0;
        for (int k = 0; k < ItemType::Count; ++k)
        {
            ASSERT_EQ(c.start[k], offset) << "kind " << k;
            ASSERT_EQ(c.count[k], expectedCount[k]) << "kind " << k;
            offset += c.count[k] * SizeOf(k);
        }
        ASSERT_EQ(c.used, offset);

        // Walking each kind's group finds exactly the model's items of it.
        std::set<uint32_t> seen;
        // The walk starts at kind 1 and steps through each group by that kind's record size.
        for (int k = 1; k < ItemType::Count; ++k)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(
                Items::GetStartOfType(c, static_cast<ItemType::Enum>(k)));
            for (int i = 0; i < c.count[k]; ++i, p += SizeOf(k))
            {
                const GameItem* record = reinterpret_cast<const GameItem*>(p);
                ASSERT_EQ(static_cast<int>(record->handle.Type()), k);
                ASSERT_EQ(record->objectIndex, -1);
                // Every record must sit on an 8-byte boundary; since records are packed, each
                // record size must keep the next one aligned.
                ASSERT_EQ(reinterpret_cast<uintptr_t>(record) % 8, 0u);
                ASSERT_TRUE(seen.insert(record->handle.value).second);
                // The handle resolves to this very address, so the handle table was updated when
                // the record last moved.
                ASSERT_EQ(m_world.handles.Get(record->handle), record);
            }
        }
        ASSERT_EQ(seen.size(), live.size());

        // Each live record still carries the payload stamped when it was added, wherever it has
        // moved since.
        for (const auto& entry : live)
        {
            const GameItem* record = static_cast<const GameItem*>(m_world.handles.Get(Handle(entry.first)));
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(record->handle.value, entry.first);
            const std::vector<unsigned char>& payload = entry.second.payload;
            if (payload.empty())
                continue;
            ASSERT_EQ(0, std::memcmp(reinterpret_cast<const unsigned char*>(record) + sizeof(GameItem),
                                     payload.data(), payload.size()));
        }
        for (uint32_t handle : dead)
            ASSERT_EQ(m_world.handles.Get(Handle(handle)), nullptr);
    }

private:
    ItemStorage& m_world;
};

// Random inserts, inserts with saved handles (free and taken) and removals
// over all kinds, checked against a map of handles to kinds after each step.
TEST(GameItemCollection, RandomOperationsMatchAMapModel)
{
    // A fixed seed replays the same 1000 steps on every run, so a failing step number is
    // reproducible.
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    CollectionModel model(*world);
    std::mt19937 rng(20240611u);

    int inserts = 0, savedInserts = 0, refusedInserts = 0, removals = 0;
    for (int step = 0; step < 1000; ++step)
    {
        // Ops 0–3 insert, 4–5 insert with a free saved handle, 6 tries a taken one, and 7–9
        // remove. At 128 live items, ops 0–6 all fall through to the refused insert.
        const int op = static_cast<int>(rng() % 10);
        const int kind = 1 + static_cast<int>(rng() % 42);
        // With nothing live, the forced insert keeps the branches below from picking an item out
        // of an empty map.
        if ((op < 4 && model.live.size() < 128) || model.live.empty())
        {
            GameItem* record = Items::Insert(world->items, world->handles, static_cast<ItemType::Enum>(kind));
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(static_cast<int>(record->handle.Type()), kind);
            model.Added(record, rng);
            ++inserts;
        }
        else if (op < 6 && model.live.size() < 128)
        {
            // A saved handle on an index that is not in use.
            std::set<uint32_t> usedIndexes;
            for (const auto& entry : model.live)
                usedIndexes.insert(Handle(entry.first).Index());
            uint32_t index;
            // At most 127 indexes are in use when this runs, so among 300 candidates a free one
            // always turns up.
            do
                index = rng() % 300;
            while (usedIndexes.count(index));
            // The generation is random, so the inserted record must carry exactly the saved
            // handle, not one the manager makes up.
            const Handle saved(index, rng() % 16384, static_cast<uint32_t>(kind));
            GameItem* record = Items::InsertWithHandle(world->items, world->handles, saved);
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(record->handle, saved);
            model.Added(record, rng);
            ++savedInserts;
        }
        else if (op < 7)
        {
            // A saved handle whose index is taken: refused, nothing changes.
            auto it = model.live.begin();
            std::advance(it, rng() % model.live.size());
            const Handle taken(Handle(it->first).Index(), rng() % 16384, static_cast<uint32_t>(kind));
            // A refused insert must leave used unchanged; Check then confirms that the groups and
            // handles did not change either.
            const int usedBefore = world->items.used;
            EXPECT_EQ(Items::InsertWithHandle(world->items, world->handles, taken), nullptr);
            EXPECT_EQ(world->items.used, usedBefore);
            ++refusedInserts;
        }
        else
        {
            auto it = model.live.begin();
            std::advance(it, rng() % model.live.size());
            const uint32_t handle = it->first;
            GameItem* record = static_cast<GameItem*>(world->handles.Get(Handle(handle)));
            ASSERT_NE(record, nullptr);
            Items::Remove(world->items, world->handles, record);
            model.Removed(handle);
            ++removals;
        }
        // An ASSERT inside Check only returns from Check, so the test asks HasFatalFailure and
        // stops with the step number.
        model.Check();
        if (HasFatalFailure())
            FAIL() << "after step " << step;
    }
    // The walk covered every kind of operation.
    EXPECT_GT(inserts, 100);
    EXPECT_GT(savedInserts, 50);
    EXPECT_GT(refusedInserts, 20);
    EXPECT_GT(removals, 100);
}

// A balloon inserted in front of ropes and trucks moves both groups up by the
// balloon's record size, and their handles follow.
TEST(GameItemCollection, InsertOfAnEarlierKindMovesLaterGroups)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    gw::Rope* rope = static_cast<gw::Rope*>(Items::Insert(world->items, world->handles, ItemType::Rope));
    rope->endOffset = gw::Vec2{0.25f, -1.5f};
    const Handle ropeHandle = rope->handle;
    gw::Truck* truck = static_cast<gw::Truck*>(Items::Insert(world->items, world->handles, ItemType::Truck));
    truck->puffCount = 2;
    const Handle truckHandle = truck->handle;
    // The offsets are taken before the balloon goes in, for comparison after the shift.
    const int ropeStart = world->items.start[ItemType::Rope];
    const int truckStart = world->items.start[ItemType::Truck];

    GameItem* balloon = Items::Insert(world->items, world->handles, ItemType::Balloon);

    // Both later groups move by exactly one balloon record, which the test pins at 16 bytes.
    const int shift = static_cast<int>(sizeof(gw::Balloon));
    EXPECT_EQ(shift, 16);
    EXPECT_EQ(world->items.start[ItemType::Rope], ropeStart + shift);
    EXPECT_EQ(world->items.start[ItemType::Truck], truckStart + shift);
    EXPECT_EQ(Bytes(balloon), world->items.store + world->items.start[ItemType::Balloon]);

    // The old rope and truck pointers are stale after the move; only the handles lead to the
    // records' new places, which carry the values set above.
    const gw::Rope* movedRope = static_cast<const gw::Rope*>(world->handles.Get(ropeHandle));
    ASSERT_EQ(reinterpret_cast<const GameItem*>(movedRope), Items::GetStartOfType(world->items, ItemType::Rope));
    EXPECT_EQ(movedRope->endOffset, (gw::Vec2{0.25f, -1.5f}));
    const gw::Truck* movedTruck = static_cast<const gw::Truck*>(world->handles.Get(truckHandle));
    ASSERT_EQ(reinterpret_cast<const GameItem*>(movedTruck), Items::GetStartOfType(world->items, ItemType::Truck));
    EXPECT_EQ(movedTruck->puffCount, 2);
}

TEST(GameItemCollection, RemovingTheOnlyRecordOfAKindEmptiesItsGroup)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    GameItem* scissors = Items::Insert(world->items, world->handles, ItemType::Scissors);
    const Handle scissorsHandle = scissors->handle;
    GameItem* hook = Items::Insert(world->items, world->handles, ItemType::Hook);
    const Handle hookHandle = hook->handle;

    // Removing scissors closes its group, and the hook group slides down to byte 0.
    Items::Remove(world->items, world->handles, scissors);

    EXPECT_EQ(world->items.count[ItemType::Scissors], 0);
    // An empty group's start equals the start of the next one. Bucket, empty too, shares that
    // start, and so does Hook.
    EXPECT_EQ(Items::GetStartOfType(world->items, ItemType::Scissors),
              Items::GetStartOfType(world->items, ItemType::Bucket));
    EXPECT_EQ(Items::GetStartOfType(world->items, ItemType::Scissors),
              Items::GetStartOfType(world->items, ItemType::Hook));
    EXPECT_EQ(world->handles.Get(scissorsHandle), nullptr);
    EXPECT_EQ(world->handles.Get(hookHandle), Items::GetStartOfType(world->items, ItemType::Hook));
    // Only the hook record is left, so used shrinks to exactly its size.
    EXPECT_EQ(world->items.used, SizeOf(ItemType::Hook));
}

TEST(GameItemCollection, NewRecordsStartFromTheKindsDefaults)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    GameItem* record = Items::Insert(world->items, world->handles, ItemType::ZipLine);
    EXPECT_EQ(record->GetType(), ItemType::ZipLine);
    EXPECT_EQ(record->objectIndex, -1);
    // Everything after the head is a copy of the kind's default record from ItemInfos; the head
    // itself holds the new handle and an objectIndex of -1.
    EXPECT_EQ(0, std::memcmp(Bytes(record) + sizeof(GameItem),
                             reinterpret_cast<const unsigned char*>(ItemInfos[ItemType::ZipLine].defaultRecord) +
                                 sizeof(GameItem),
                             SizeOf(ItemType::ZipLine) - sizeof(GameItem)));
}

TEST(GameItemCollection, SavedHandleOfNoKindIsRefused)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    // Kind 0 and kind 50 are both refused, and neither takes space in the store nor enters the
    // handle table.
    EXPECT_EQ(Items::InsertWithHandle(world->items, world->handles, Handle(5, 3, 0)), nullptr);
    EXPECT_EQ(Items::InsertWithHandle(world->items, world->handles, Handle(5, 3, 50)), nullptr);
    EXPECT_EQ(world->items.used, 0);
    EXPECT_EQ(world->handles.Get(Handle(5, 3, 9)), nullptr);
}

TEST(GameItemCollectionDeathTest, ProgrammingErrorsAssert)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    // EXPECT_DEATH runs the statement in a child process, so the world in this process keeps its
    // state; the pattern is a regex, hence the escaped parentheses.
    EXPECT_DEATH(Items::Insert(world->items, world->handles, ItemType::None), "IsItemType\\(kind\\)");

    // A record on the stack, outside the store, trips the bounds assert in Remove. The shelf
    // inserted first makes sure the collection is not empty.
    GameItem stray;
    stray.handle = Handle(0, 1, ItemType::Shelf);
    Items::Insert(world->items, world->handles, ItemType::Shelf);
    EXPECT_DEATH(Items::Remove(world->items, world->handles, &stray), "bytes >= collection.store");
}

TEST(GameItemCollectionDeathTest, InsertBeyondTheStoreAsserts)
{
    std::unique_ptr<ItemStorage> world(new ItemStorage);
    // Far more records than a world ever holds (it holds 128): as many trucks
    // as fit, then one more.
    const int size = SizeOf(ItemType::Truck);
    // Trucks alone fill the store; inserting fit + 1 trucks must hit the capacity assert on the
    // last one.
    const int fit = GameItemCollection::StoreSize / size;
    // The store runs out before 4096 trucks, which keeps the loop below bounded.
    ASSERT_LT(fit, 4096);
    EXPECT_DEATH(
        {
            for (int i = 0; i <= fit; ++i)
                Items::Insert(world->items, world->handles, ItemType::Truck);
        },
        "collection.used \\+ size <= GameItemCollection::StoreSize");
}

} // namespace
