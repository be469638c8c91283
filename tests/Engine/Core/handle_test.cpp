/*
 * Drives HandleManager through scripted sequences and byte-level copies, and checks three things:
 * the handles it hands out, what they resolve to, and the shape of its free list. Each Scenario is
 * a list of Steps that RunScenario applies in order to one fresh manager, checking results as it
 * goes. Walk steps rebuild the free list with FreeList, which follows NextFree links from
 * FirstFree. Other tests copy a whole manager with memcpy or CopyInUse and require the copy to
 * resolve and hand out the same handles as the original; a death test fills the table to
 * MAX_ENTRIES.
 */
#include <Core/Handle.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

using gw::Handle;
using gw::HandleManager;

namespace
{

// The free list as a sequence of indexes, checking on the way that every
// listed entry is inactive and that the list ends.
std::vector<uint32_t> FreeList(const HandleManager& m)
{
    std::vector<uint32_t> list;
    uint32_t i = m.FirstFree();
    // The size bound stops a list that loops: at most MAX_ENTRIES + 1 indexes are collected, which
    // then fails any Walk length check instead of hanging.
    while (i != HandleManager::NO_FREE_ENTRY && list.size() <= HandleManager::MAX_ENTRIES)
    {
        const HandleManager::Entry& e = m.GetEntry(i);
        EXPECT_FALSE(e.IsActive()) << "active entry " << i << " on the free list";
        list.push_back(i);
        // The end bit marks the last free entry, so the walk stops here without following that
        // entry's link.
        if (e.IsEndOfList())
            break;
        i = e.NextFree();
    }
    return list;
}

enum class Op { Add, Set, Remove, Update, Get, Walk };

// A Step fills only the fields its op uses; the helpers below fill the rest with zeros or empty
// lists, in declaration order.
struct Step
{
    Op op;
    uint32_t handle;                  // Set, Remove, Get: the handle; Add: the expected handle
    int object;                       // Add, Set: object stored; Get: object expected (-1 = null)
    unsigned type;                    // Add: type tag
    bool result;                      // Set: expected result
    std::vector<uint32_t> walkPrefix; // Walk: first free indexes
    size_t walkLength;                // Walk: length of the free list
    std::vector<uint32_t> notFree;    // Walk: indexes that must not be on the list
};

// Add records the exact handle it expects back, so the step checks the counter and type bits the
// manager chose as well as the index.
Step Add(int object, unsigned type, uint32_t expected) { return {Op::Add, expected, object, type, true, {}, 0, {}}; }
Step Set(Handle h, int object, bool ok) { return {Op::Set, h.value, object, 0, ok, {}, 0, {}}; }
Step Remove(Handle h) { return {Op::Remove, h.value, 0, 0, true, {}, 0, {}}; }
Step Update(Handle h, int object) { return {Op::Update, h.value, object, 0, true, {}, 0, {}}; }
Step Get(Handle h, int object) { return {Op::Get, h.value, object, 0, true, {}, 0, {}}; }
Step Walk(std::vector<uint32_t> prefix, size_t length, std::vector<uint32_t> notFree = {})
{
    return {Op::Walk, 0, 0, 0, true, std::move(prefix), length, std::move(notFree)};
}

struct Scenario
{
    const char* name;
    std::vector<Step> steps;
};

// H builds a handle from its parts; the scenarios show the packing, e.g. 0x04000000 is index 0,
// counter 0, type 1, and 0x14002000 is index 0, counter 2, type 5.
Handle H(uint32_t index, uint32_t counter, uint32_t type = 0) { return Handle(index, counter, type); }

void RunScenario(const Scenario& s)
{
    SCOPED_TRACE(s.name);
    auto m = std::make_unique<HandleManager>();
    // Objects are named by position so a Step can hold an int; -1 maps to nullptr, which is what a
    // failed Get returns.
    int objects[8] = {};
    auto ptr = [&](int i) -> void* { return i < 0 ? nullptr : &objects[i]; };

    int n = 0;
    for (const Step& st : s.steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        switch (st.op)
        {
        case Op::Add:
            EXPECT_EQ(m->Add(ptr(st.object), st.type).value, st.handle);
            break;
        case Op::Set:
            EXPECT_EQ(m->Set(Handle(st.handle), ptr(st.object)), st.result);
            break;
        case Op::Remove:
            m->Remove(Handle(st.handle));
            break;
        case Op::Update:
            m->Update(Handle(st.handle), ptr(st.object));
            break;
        case Op::Get:
            EXPECT_EQ(m->Get(Handle(st.handle)), ptr(st.object));
            break;
        case Op::Walk: {
            const std::vector<uint32_t> list = FreeList(*m);
            EXPECT_EQ(list.size(), st.walkLength);
            // ASSERT ends the scenario before std::equal could read past a list shorter than the
            // expected prefix.
            ASSERT_GE(list.size(), st.walkPrefix.size());
            EXPECT_TRUE(std::equal(st.walkPrefix.begin(), st.walkPrefix.end(), list.begin()));
            for (uint32_t i : st.notFree)
                EXPECT_EQ(std::find(list.begin(), list.end(), i), list.end()) << "index " << i;
            break;
        }
        }
    }
}

} // namespace

TEST(HandleManager, Sequences)
{
    // What the scenarios pin down: a fresh free list runs 0, 1, 2, ... with 4096 entries; an
    // entry's first Add gives counter 2 and each later Add one more; Remove puts the entry at the
    // head of the list; Get compares index and counter but not type; Set takes a free entry out of
    // the list wherever it lies and refuses an active one.
    const Scenario scenarios[] = {
        {"add, remove, reuse",
         {
             Walk({0, 1, 2}, 4096),
             Add(1, 5, 0x14002000u),
             Get(Handle(0x14002000u), 1),
             Get(H(0, 2, 63), 1), // other type bits, same index and counter
             Get(H(0, 1, 5), -1), // older counter
             Walk({1, 2, 3}, 4095, {0}),
             Remove(Handle(0x14002000u)),
             Get(Handle(0x14002000u), -1),
             Walk({0, 1, 2}, 4096),
             Add(2, 5, H(0, 3, 5).value),
             Get(Handle(0x14002000u), -1), // stale handle of the reused entry
             Get(H(0, 3, 5), 2),
         }},
        {"saved handle on a new manager",
         {
             Set(H(7, 9), 1, true),
             Get(H(7, 9), 1),
             Get(H(7, 8), -1),
             Walk({0, 1, 2, 3, 4, 5, 6, 8, 9}, 4095, {7}),
             Add(2, 0, H(0, 2).value),
             Add(3, 0, H(1, 2).value),
             Walk({2, 3, 4, 5, 6, 8}, 4093, {7}),
             Set(H(7, 9), 4, false), // already active: refused
             Get(H(7, 9), 1),
         }},
        {"set at the head, in the middle and at the end of the list",
         {
             Add(1, 0, H(0, 2).value),
             Add(1, 0, H(1, 2).value),
             Add(1, 0, H(2, 2).value),
             Add(1, 0, H(3, 2).value),
             Remove(H(1, 2)),
             Remove(H(3, 2)),
             Walk({3, 1, 4, 5}, 4094),
             Set(H(1, 40), 2, true), // middle: predecessor 3
             Walk({3, 4, 5}, 4093, {1}),
             Set(H(4095, 7), 3, true), // the entry carrying the end bit
             Walk({3, 4, 5}, 4092, {1, 4095}),
             Set(H(3, 11), 4, true), // head
             Walk({4, 5, 6}, 4091, {1, 3, 4095}),
             Get(H(1, 40), 2),
             Get(H(4095, 7), 3),
             Get(H(3, 11), 4),
             Remove(H(4095, 7)),
             Walk({4095, 4, 5}, 4092),
         }},
        {"counter wraps from 16383 to 0",
         {
             Set(H(0, 16383), 1, true),
             Remove(H(0, 16383)),
             Add(2, 1, 0x04000000u), // index 0, counter 0, type 1
             Get(Handle(0x04000000u), 2),
             Remove(Handle(0x04000000u)),
             Add(3, 1, H(0, 1, 1).value),
         }},
        {"refused set and double remove leave the list unchanged",
         {
             Add(1, 0, H(0, 2).value),
             Add(2, 0, H(1, 2).value),
             Remove(H(0, 2)),
             Walk({0, 2, 3}, 4095),
             Set(H(1, 5), 3, false),
             Remove(H(0, 2)),
             Remove(H(0, 9, 3)),
             Remove(H(4000, 1)),
             Walk({0, 2, 3}, 4095),
             Get(H(1, 2), 2),
             Add(3, 0, H(0, 3).value),
             Walk({2, 3, 4}, 4094),
         }},
        {"remove uses only the index bits; update swaps the pointer",
         {
             Add(1, 2, H(0, 2, 2).value),
             Remove(H(0, 77, 9)),
             Get(H(0, 2, 2), -1),
             Add(2, 2, H(0, 3, 2).value),
             Update(H(0, 3, 2), 3),
             Get(H(0, 3, 2), 3),
         }},
    };
    // Each scenario builds its own manager, so a failed ASSERT ends only that scenario and leaves
    // no state for the next.
    for (const Scenario& s : scenarios)
        RunScenario(s);
}

TEST(HandleManager, ByteCopyResolvesTheSameHandles)
{
    auto a = std::make_unique<HandleManager>();
    int objects[3] = {};
    const Handle h0 = a->Add(&objects[0], 1);
    const Handle h1 = a->Add(&objects[1], 2);
    const Handle h2 = a->Add(&objects[2], 3);
    // Removing h1 puts index 1 at the head of the free list, so the final Add on both managers
    // reuses it.
    a->Remove(h1);

    auto b = std::make_unique<HandleManager>();
    // A byte-for-byte copy must act as the original: resolve the same handles, keep the same free
    // list and issue the same next handle.
    std::memcpy(static_cast<void*>(b.get()), a.get(), sizeof(HandleManager));

    EXPECT_EQ(b->Get(h0), &objects[0]);
    EXPECT_EQ(b->Get(h1), nullptr);
    EXPECT_EQ(b->Get(h2), &objects[2]);
    EXPECT_EQ(FreeList(*b), FreeList(*a));
    // Both go on identically.
    EXPECT_EQ(b->Add(&objects[1], 4), a->Add(&objects[1], 4));
}

TEST(HandleManagerDeathTest, AddingToAFullTableAsserts)
{
    auto m = std::make_unique<HandleManager>();
    int object = 0;
    // Indexes come out in order 0 to MAX_ENTRIES - 1 because each Add takes the head of a list
    // that starts 0, 1, 2, ...
    for (uint32_t i = 0; i < HandleManager::MAX_ENTRIES; ++i)
        ASSERT_EQ(m->Add(&object, 0).Index(), i);
    EXPECT_TRUE(FreeList(*m).empty());
    // A full table refuses a saved handle without touching anything.
    EXPECT_FALSE(m->Set(Handle(5, 9, 0), &object));
    // The death test runs the Add in a child process, so the full table here is unchanged
    // afterwards.
    EXPECT_DEATH(m->Add(&object, 0), "m_firstFree != NO_FREE_ENTRY");

    // Freeing one entry of a full table makes it the only free entry.
    m->Remove(Handle(100, 0, 0));
    EXPECT_EQ(FreeList(*m), std::vector<uint32_t>{100});
    // Counter 3: the fill gave every entry counter 2. Remove matched index 100 even though the
    // handle's counter is 0, and the next Add raises the counter by one.
    EXPECT_EQ(m->Add(&object, 0), Handle(100, 3, 0));
}

namespace
{

// Tables with different histories: fresh, a few handles, handles removed
// again, and a saved handle far into the table.
std::unique_ptr<HandleManager> TableWithHistory(int kind, int objects[])
{
    auto m = std::make_unique<HandleManager>();
    // Kind 0 and any unknown kind leave the table fresh; objects must hold at least eight ints
    // because kind 2 uses i % 8.
    switch (kind)
    {
    case 1:
        for (int i = 0; i < 3; ++i)
            m->Add(&objects[i], 1);
        break;
    case 2:
    {
        Handle h[40];
        for (int i = 0; i < 40; ++i)
            h[i] = m->Add(&objects[i % 8], 2);
        // Removes indexes 0, 3, ..., 39 (fourteen entries), leaving free entries scattered among
        // active ones, with 39 at the head.
        for (int i = 0; i < 40; i += 3)
            m->Remove(h[i]);
        m->Update(h[1], &objects[7]);
        break;
    }
    case 3:
        m->Add(&objects[0], 3);
        // A saved handle at index 3000 pushes the written range far past the single Add.
        EXPECT_TRUE(m->Set(Handle(3000, 9, 4), &objects[1]));
        break;
    default:
        break;
    }
    return m;
}

} // namespace

TEST(HandleManager, CopyOfTheEntriesInUseEqualsAByteCopyWhateverTheTargetHeld)
{
    int objects[8] = {};
    const int histories = 4;
    for (int from = 0; from < histories; ++from)
        for (int to = 0; to < histories; ++to)
        {
            SCOPED_TRACE(testing::Message() << "from history " << from << " into history " << to);
            const std::unique_ptr<HandleManager> source = TableWithHistory(from, objects);
            const std::unique_ptr<HandleManager> target = TableWithHistory(to, objects);
            auto whole = std::make_unique<HandleManager>();
            std::memcpy(static_cast<void*>(whole.get()), source.get(), sizeof(HandleManager));
            const uint32_t targetInUse = target->EntriesInUse();

            // The target keeps whatever its own history left in it; the byte copy whole of source
            // is the reference it must match.
            const size_t bytes = target->CopyInUse(*source);

            // Only the entries either table had in use are copied.
            EXPECT_EQ(bytes, std::max(source->EntriesInUse(), targetInUse) * sizeof(HandleManager::Entry) +
                                 2 * sizeof(uint32_t));
            EXPECT_EQ(target->FirstFree(), whole->FirstFree());
            EXPECT_EQ(target->EntriesInUse(), source->EntriesInUse());
            // Every entry is compared, including those beyond either table's entries in use, so
            // anything stale left in the target shows up.
            for (uint32_t i = 0; i < HandleManager::MAX_ENTRIES; ++i)
            {
                const HandleManager::Entry& got = target->GetEntry(i);
                const HandleManager::Entry& want = whole->GetEntry(i);
                if (got.word != want.word || got.pointer != want.pointer)
                {
                    ADD_FAILURE() << "entry " << i << " differs";
                    // Stop at the first difference rather than report up to MAX_ENTRIES failures.
                    break;
                }
            }
            // Both go on identically.
            EXPECT_EQ(target->Add(&objects[5], 6), whole->Add(&objects[5], 6));
            EXPECT_EQ(FreeList(*target), FreeList(*whole));
        }
}

TEST(HandleManager, EntriesInUseFollowEveryEntryWritten)
{
    // EntriesInUse acts as a high-water mark: one past the highest index any operation wrote, and
    // Remove never lowers it.
    auto m = std::make_unique<HandleManager>();
    int object = 0;
    EXPECT_EQ(m->EntriesInUse(), 0u);
    const Handle a = m->Add(&object, 1);
    m->Add(&object, 1);
    EXPECT_EQ(m->EntriesInUse(), 2u);
    m->Remove(a);
    EXPECT_EQ(m->EntriesInUse(), 2u) << "a freed entry is reused first";
    EXPECT_EQ(m->Add(&object, 1).Index(), 0u);
    // A saved handle far in: its entry, and the free entry before it whose
    // link changes.
    ASSERT_TRUE(m->Set(Handle(100, 5, 1), &object));
    EXPECT_EQ(m->EntriesInUse(), 101u);
    // Update writes entry 200 although no Add or Set made it active, and the mark follows it to
    // 201.
    m->Update(Handle(200, 1, 1), &object);
    EXPECT_EQ(m->EntriesInUse(), 201u);
}
