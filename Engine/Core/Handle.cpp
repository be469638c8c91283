/*
 * Keeps the handle table's bookkeeping. MakeWord packs each entry's next-free index, counter and
 * flags into one word. Add and Set take entries off the free list, and Remove puts them back
 * through PushFree. Every write goes through Touch, which raises m_inUse, so CopyInUse can copy
 * only the front part of the table that may differ from a new one. Get checks both the active flag
 * and the counter, so a handle kept after Remove resolves to null.
 */
#include <Core/Handle.h>

#include <lang/assert.h>

#include <cstring>

namespace gw
{

namespace
{
// Example: MakeWord(5, 3, true, false) gives 5 | 3 << 12 | 1 << 26. Each field is masked first, so
// an out-of-range value cannot spill into the bits next to it.
uint32_t MakeWord(uint32_t next, uint32_t counter, bool active, bool end)
{
    return (next & HandleManager::ENTRY_NEXT_MASK) |
           (counter & Handle::COUNTER_MASK) << HandleManager::ENTRY_COUNTER_SHIFT |
           (active ? HandleManager::ENTRY_ACTIVE_BIT : 0u) | (end ? HandleManager::ENTRY_END_BIT : 0u);
}
} // namespace

HandleManager::HandleManager()
    : m_firstFree(0), m_inUse(0)
{
    for (uint32_t i = 0; i < MAX_ENTRIES; ++i)
    {
        const bool last = i == MAX_ENTRIES - 1;
        // Each entry starts with counter 1, so the first Add on index 0 gives Handle(0, 2, type).
        m_entries[i].word = MakeWord(last ? 0 : i + 1, 1, false, last);
        m_entries[i].pointer = nullptr;
    }
}

Handle HandleManager::Add(void* p, unsigned type)
{
    ZO_ASSERT(m_firstFree != NO_FREE_ENTRY);

    const uint32_t index = m_firstFree;
    Entry& e = m_entries[index];
    // The counter wraps from 16383 to 0.
    const uint32_t counter = (e.Counter() + 1) & Handle::COUNTER_MASK;
    // A popped entry with the end bit set was the last free one, so the table is now full.
    m_firstFree = e.IsEndOfList() ? static_cast<uint32_t>(NO_FREE_ENTRY) : e.NextFree();
    e.word = MakeWord(0, counter, true, false);
    e.pointer = p;
    Touch(index);
    return Handle(index, counter, type);
}

bool HandleManager::Set(Handle h, void* p)
{
    const uint32_t index = h.Index();
    Entry& e = m_entries[index];
    // Every inactive entry is on the free list and every active one is not.
    if (e.IsActive() || m_firstFree == NO_FREE_ENTRY)
        return false;

    // When the entry is the head of the free list, popping it is enough; otherwise its predecessor
    // must be relinked to skip it.
    if (m_firstFree == index)
    {
        m_firstFree = e.IsEndOfList() ? static_cast<uint32_t>(NO_FREE_ENTRY) : e.NextFree();
    }
    else
    {
        // Find the predecessor; the walk is bounded so that a damaged list
        // can never loop.
        uint32_t prev = m_firstFree;
        uint32_t steps = 0;
        while (!m_entries[prev].IsEndOfList() && m_entries[prev].NextFree() != index)
        {
            prev = m_entries[prev].NextFree();
            if (++steps >= MAX_ENTRIES)
                return false;
        }
        Entry& pe = m_entries[prev];
        if (pe.IsEndOfList())
            return false;
        // The predecessor's word is rewritten below, so it must count as written.
        Touch(prev);
        if (e.IsEndOfList())
            pe.word = MakeWord(0, pe.Counter(), false, true);
        else
            pe.word = MakeWord(e.NextFree(), pe.Counter(), false, false);
    }

    e.word = MakeWord(0, h.Counter(), true, false);
    e.pointer = p;
    Touch(index);
    return true;
}

void HandleManager::Remove(Handle h)
{
    const uint32_t index = h.Index();
    // Only the active flag is checked, not the counter, so a stale handle whose index was reused
    // frees the new owner's entry.
    if (!m_entries[index].IsActive())
        return;
    PushFree(index);
}

void HandleManager::PushFree(uint32_t index)
{
    Entry& e = m_entries[index];
    // If the list was empty, this entry becomes the only one and carries the end bit.
    if (m_firstFree == NO_FREE_ENTRY)
        e.word = MakeWord(0, e.Counter(), false, true);
    else
        e.word = MakeWord(m_firstFree, e.Counter(), false, false);
    m_firstFree = index;
    Touch(index);
}

void HandleManager::Update(Handle h, void* p)
{
    // Does not check the active flag or the counter.
    m_entries[h.Index()].pointer = p;
    Touch(h.Index());
}

size_t HandleManager::CopyInUse(const HandleManager& from)
{
    if (&from == this)
        return 0;
    // Beyond both marks the two tables hold the same untouched entries.
    const uint32_t count = from.m_inUse > m_inUse ? from.m_inUse : m_inUse;
    std::memcpy(static_cast<void*>(m_entries), from.m_entries, count * sizeof(Entry));
    m_firstFree = from.m_firstFree;
    m_inUse = from.m_inUse;
    return count * sizeof(Entry) + sizeof(m_firstFree) + sizeof(m_inUse);
}

void* HandleManager::Get(Handle h) const
{
    const Entry& e = m_entries[h.Index()];
    // Counter mismatch example: a handle taken with counter 2, whose entry was removed and
    // re-added with counter 3, returns null.
    if (e.IsActive() && e.Counter() == h.Counter())
        return e.pointer;
    return nullptr;
}

} // namespace gw
