/*
 * Runs UndoQueueUtils through tables of scripted adds, undos and resets, then checks last, current
 * and the rewardId tags held at chosen indices. RunScript gives each added layout the next tag, 1,
 * 2, 3 and so on, so a stored tag shows which add wrote that slot. The cases cover the queue
 * filling at 32, the oldest being shifted out after that, redo history ending on an add after
 * undos, and reset sending both indices back to -1 while the old layouts stay in memory.
 */
#include <GameScreen/UndoQueue.h>
#include <support/TestTexts.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

// One scripted use of the queue: adds of layouts tagged 1, 2, 3, ... in
// order, undos as the controller does them (current moves back), and
// resets.
struct Step
{
    enum Op { Add, Undo, Reset } op;
    // How many times the op repeats in a row.
    int times;
};

struct UndoCase
{
    const char* name;
    std::vector<Step> steps;
    // Expected values of queue.last and queue.current once the script has run.
    int last;
    int current;
    // (index, tag) pairs the stored layouts must show afterwards.
    std::vector<std::pair<int, int>> stored;
};

void RunScript(gw::UndoQueue& queue, const std::vector<Step>& steps)
{
    // One layout serves every add; only its rewardId changes between adds.
    std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
    int tag = 0;
    for (const Step& step : steps)
    {
        for (int i = 0; i < step.times; ++i)
        {
            switch (step.op)
            {
            case Step::Add:
                layout->rewardId = ++tag;
                gw::UndoQueueUtils::Add(queue, *layout);
                break;
            case Step::Undo:
                // An ASSERT inside this void helper returns from RunScript only, so the case's own
                // checks still run and report.
                ASSERT_GE(queue.current, 1) << "the script undoes past the oldest layout";
                // An undo is just current moving back one; last and the stored layouts stay as
                // they were.
                --queue.current;
                break;
            case Step::Reset:
                gw::UndoQueueUtils::Reset(queue);
                break;
            }
        }
    }
}

TEST(UndoQueue, KeepsTheNewestLayoutsAndDropsTheRedoHistory)
{
    // New layouts take their default title from the texts.
    test::initTestLocalization();

    // Trace of "an add after two undos": five adds leave last = current = 4; two undos bring
    // current to 2; the add writes tag 6 at 3, and last becomes 3, but index 4 still holds 5. With
    // a full queue and current at 30, the add writes at 31 and nothing is shifted, so index 0
    // still holds 1.
    const UndoCase cases[] = {
        {"first add stores at 0", {{Step::Add, 1}}, 0, 0, {{0, 1}}},
        {"32 adds fill the queue", {{Step::Add, 32}}, 31, 31, {{0, 1}, {15, 16}, {30, 31}, {31, 32}}},
        {"the 33rd add drops the oldest", {{Step::Add, 33}}, 31, 31, {{0, 2}, {1, 3}, {30, 32}, {31, 33}}},
        {"40 adds keep the last 32", {{Step::Add, 40}}, 31, 31, {{0, 9}, {31, 40}}},
        {"an add after two undos ends redo",
         {{Step::Add, 5}, {Step::Undo, 2}, {Step::Add, 1}}, 3, 3, {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {4, 5}}},
        {"a full queue after undos does not drop",
         {{Step::Add, 32}, {Step::Undo, 1}, {Step::Add, 1}}, 31, 31, {{0, 1}, {30, 31}, {31, 33}}},
        {"reset keeps the layouts and the next add writes at 0",
         {{Step::Add, 3}, {Step::Reset, 1}, {Step::Add, 1}}, 0, 0, {{0, 4}, {1, 2}, {2, 3}}},
        {"reset empties the queue", {{Step::Add, 3}, {Step::Reset, 1}}, -1, -1, {{0, 1}, {2, 3}}},
    };

    for (const UndoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh queue for each case, so no indices or layouts carry over between cases.
        std::unique_ptr<gw::UndoQueue> queue(new gw::UndoQueue());
        EXPECT_EQ(queue->last, -1);
        EXPECT_EQ(queue->current, -1);

        RunScript(*queue, c.steps);

        EXPECT_EQ(queue->last, c.last);
        EXPECT_EQ(queue->current, c.current);
        for (const auto& entry : c.stored)
            EXPECT_EQ(queue->layouts[entry.first].rewardId, entry.second) << "index " << entry.first;
    }
}

} // namespace
