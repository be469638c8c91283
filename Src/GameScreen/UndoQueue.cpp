#include "GameScreen/UndoQueue.h"

#include <lang/assert.h>

namespace gw
{

namespace UndoQueueUtils
{

void Add(UndoQueue& queue, const LevelLayout& layout)
{
    ZO_ASSERT(queue.current >= -1 && queue.current <= queue.last && queue.last < UndoQueue::Capacity);

    // Everything after the current layout (the redo history) is discarded:
    // last follows current below.
    if (queue.current == UndoQueue::Capacity - 1)
    {
        for (int i = 1; i < UndoQueue::Capacity; ++i)
            queue.layouts[i - 1] = queue.layouts[i];
        queue.current = UndoQueue::Capacity - 2;
    }

    ++queue.current;
    queue.last = queue.current;
    queue.layouts[queue.current] = layout;
}

void Reset(UndoQueue& queue)
{
    queue.last = -1;
    queue.current = -1;
}

} // namespace UndoQueueUtils

} // namespace gw
