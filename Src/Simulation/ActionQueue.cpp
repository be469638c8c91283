/*
 * Appends actions to the fixed queue and drops any that do not fit.
 */
#include "Simulation/ActionQueue.h"

namespace gw
{
namespace ActionQueueUtils
{

void Add(ActionQueue& queue, const Action& action)
{
    // A negative count is refused too, which keeps the write inside actions.
    if (queue.count < 0 || queue.count >= ActionQueue::Capacity)
        return;
    queue.actions[queue.count] = action;
    ++queue.count;
}

} // namespace ActionQueueUtils
} // namespace gw
