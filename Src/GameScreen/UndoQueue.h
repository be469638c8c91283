#ifndef GW_UNDO_QUEUE_H
#define GW_UNDO_QUEUE_H

#include "Simulation/Levels/LevelLayout.h"

#include <type_traits>

namespace gw
{

// Undo and redo of the set-up: whole level layouts, oldest at index 0.
// The controller adds the current layout after every change of the set-up;
// undo and redo only move `current` and rebuild the world from
// layouts[current].
//
// Invariant: -1 <= current <= last <= Capacity - 1. Redo is possible while
// current < last, undo while current >= 1 (the layout at 0 is the oldest
// state and is never undone past). About 300 KB: keep it with the game
// state, never on the stack.
struct UndoQueue
{
    enum { Capacity = 32 };

    int last = -1;     // index of the newest stored layout; -1 when empty
    int current = -1;  // index of the layout the world shows; -1 when empty
    LevelLayout layouts[Capacity];
};

static_assert(std::is_trivially_copyable<UndoQueue>::value, "the undo queue is copied as a whole");

namespace UndoQueueUtils
{
// Stores the layout as the newest one. The redo history (everything after
// `current`) is discarded first; a full queue drops its oldest layout.
// Allocates nothing.
void Add(UndoQueue& queue, const LevelLayout& layout);

// Empties the queue. The stored layouts are left as they are; the next add
// writes at index 0.
void Reset(UndoQueue& queue);
} // namespace UndoQueueUtils

} // namespace gw

#endif
