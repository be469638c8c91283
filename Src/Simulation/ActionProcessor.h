#ifndef ACTION_PROCESSOR_H
#define ACTION_PROCESSOR_H

namespace gw
{
struct ActionQueue;
}

// Carries out the actions of a queue. The simulation hands the queue over
// after every physics step; the game screen's controller is the one
// implementation in the game.
//
// Contract: walk the queue from the first action while the index is below the
// queue's count, reading the count again before each action (actions queued
// while processing are processed in the same pass), then set the count to 0.
class ActionProcessor
{
public:
    virtual ~ActionProcessor() {}
    virtual void processActions(gw::ActionQueue& queue) = 0;
};

#endif
