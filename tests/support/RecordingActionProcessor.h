#ifndef TESTS_SUPPORT_RECORDING_ACTION_PROCESSOR_H
#define TESTS_SUPPORT_RECORDING_ACTION_PROCESSOR_H

#include <Simulation/ActionProcessor.h>
#include <Simulation/ActionQueue.h>

#include <functional>
#include <vector>

// An action processor for tests. It keeps the processing contract of the
// game screen's controller: it walks the queue while the index is below the
// count, reading the count again before each action (so actions added while
// processing are handled in the same pass), and empties the queue at the
// end. Every action handled is recorded in order; `onAction`, when set, runs
// for each one and may add further actions to the queue.
class RecordingActionProcessor : public ActionProcessor
{
public:
    std::vector<gw::Action> processed;
    int passes = 0;
    std::function<void(const gw::Action&, gw::ActionQueue&)> onAction;

    void processActions(gw::ActionQueue& queue) override
    {
        ++passes;
        for (int i = 0; i < queue.count; ++i)
        {
            const gw::Action action = queue.actions[i];
            processed.push_back(action);
            if (onAction)
                onAction(action, queue);
        }
        queue.count = 0;
    }
};

#endif
