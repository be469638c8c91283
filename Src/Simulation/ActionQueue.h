#ifndef GW_ACTION_QUEUE_H
#define GW_ACTION_QUEUE_H

#include "Simulation/Action.h"

namespace gw
{

// The actions gathered between two processing passes, in the order added.
// The application owns the one queue of the game; level loading uses a local
// one that nobody processes.
struct ActionQueue
{
    enum { Capacity = 64 };

    int count = 0;
    Action actions[Capacity];
};

namespace ActionQueueUtils
{
// Appends a copy of the action. A full queue drops it silently: at most 64
// effects are held between two passes, and producers that could flood the
// queue limit themselves.
void Add(ActionQueue& queue, const Action& action);
} // namespace ActionQueueUtils

} // namespace gw

#endif
