#ifndef GW_CORE_HANDLE_H
#define GW_CORE_HANDLE_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace gw
{

// Names an entry of a HandleManager: bits 0-11 the entry index, bits 12-25
// the entry's counter when the handle was made, bits 26-31 a type tag (the
// game keeps the item kind there).
struct Handle
{
    enum : uint32_t
    {
        INDEX_BITS = 12,
        COUNTER_BITS = 14,
        TYPE_BITS = 6,
        COUNTER_SHIFT = INDEX_BITS,
        TYPE_SHIFT = INDEX_BITS + COUNTER_BITS,
        INDEX_MASK = (1u << INDEX_BITS) - 1,
        COUNTER_MASK = (1u << COUNTER_BITS) - 1,
        TYPE_MASK = (1u << TYPE_BITS) - 1,
    };

    uint32_t value = 0;

    Handle() = default;
    explicit Handle(uint32_t v) : value(v) {}
    Handle(uint32_t index, uint32_t counter, uint32_t type)
        : value((index & INDEX_MASK) | (counter & COUNTER_MASK) << COUNTER_SHIFT |
                (type & TYPE_MASK) << TYPE_SHIFT)
    {
    }

    uint32_t Index() const { return value & INDEX_MASK; }
    uint32_t Counter() const { return (value >> COUNTER_SHIFT) & COUNTER_MASK; }
    uint32_t Type() const { return (value >> TYPE_SHIFT) & TYPE_MASK; }

    bool operator==(const Handle& o) const { return value == o.value; }
    bool operator!=(const Handle& o) const { return value != o.value; }
};

// A table of 4096 generational entries, each a word of bit fields and one
// pointer. Free entries form a singly linked list through their next-free
// fields, and a freed entry is reused first. A handle resolves while its
// entry is active and the entry's counter equals the handle's, so a handle
// kept after its item was removed resolves to null even once the entry is
// reused (until the 14-bit counter comes round again).
//
// The table is embedded in the world record and copied with it as bytes; it
// holds no pointers other than the stored ones.
class HandleManager
{
public:
    enum : uint32_t
    {
        MAX_ENTRIES = 1u << Handle::INDEX_BITS,
        // First-free value of a table with no free entry.
        NO_FREE_ENTRY = MAX_ENTRIES,
    };

    // Bits of an entry word.
    enum : uint32_t
    {
        ENTRY_NEXT_MASK = Handle::INDEX_MASK,
        ENTRY_COUNTER_SHIFT = Handle::COUNTER_SHIFT,
        ENTRY_ACTIVE_BIT = 1u << 26,
        ENTRY_END_BIT = 1u << 27,
    };

    struct Entry
    {
        uint32_t word;
        void* pointer;

        uint32_t NextFree() const { return word & ENTRY_NEXT_MASK; }
        uint32_t Counter() const { return (word >> ENTRY_COUNTER_SHIFT) & Handle::COUNTER_MASK; }
        bool IsActive() const { return (word & ENTRY_ACTIVE_BIT) != 0; }
        bool IsEndOfList() const { return (word & ENTRY_END_BIT) != 0; }
    };

    // Every entry free with counter 1 and a null pointer, linked in index
    // order; the last entry ends the list.
    HandleManager();

    // Takes the first free entry, advances its counter (modulo 2^14) and
    // stores p. The table holds at most 4096 live handles; adding to a full
    // table is a programming error and asserts.
    Handle Add(void* p, unsigned type);

    // Re-creates the entry of a saved handle: the entry of h's index leaves
    // the free list, takes h's counter, becomes active and stores p. Returns
    // false and changes nothing when that entry is not free (for example two
    // records carrying the same saved handle).
    bool Set(Handle h, void* p);

    // Frees the entry of h's index (only the index bits are used); the entry
    // keeps its counter and is the next one Add takes. Removing an entry that
    // is already free changes nothing.
    void Remove(Handle h);

    // Replaces the pointer of h's entry without any check (used after an
    // item's record has moved in memory).
    void Update(Handle h, void* p);

    // The entry's pointer when it is active and its counter equals h's;
    // null otherwise. The type bits are not compared.
    void* Get(Handle h) const;

    // Index of the first free entry, NO_FREE_ENTRY when the table is full.
    uint32_t FirstFree() const { return m_firstFree; }
    const Entry& GetEntry(uint32_t index) const { return m_entries[index & Handle::INDEX_MASK]; }

    // Entries [0, EntriesInUse()) may have changed since the table was made;
    // every entry from there on is still as the constructor left it. Entries
    // are taken from the front, so this stays near the number of handles a
    // world has ever held.
    uint32_t EntriesInUse() const { return m_inUse; }

    // Makes this table equal to `from`, entry for entry (the same as a byte
    // copy), copying only the entries that either table has in use. Returns
    // the number of bytes copied.
    size_t CopyInUse(const HandleManager& from);

private:
    Entry m_entries[MAX_ENTRIES];
    uint32_t m_firstFree;
    uint32_t m_inUse;

    // Notes that the entry at index has been written.
    void Touch(uint32_t index)
    {
        if (index >= m_inUse)
            m_inUse = index + 1;
    }

    // Pushes a free entry onto the front of the free list.
    void PushFree(uint32_t index);
};

static_assert(std::is_trivially_copyable<Handle>::value, "handles are stored as plain words");
static_assert(std::is_trivially_copyable<HandleManager>::value,
              "the handle table is copied as bytes with the world record");

} // namespace gw

#endif
