#include <Simulation/Action.h>
#include <Simulation/ActionQueue.h>
#include <support/RecordingActionProcessor.h>

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace
{

bool AllBytesZero(const void* p, size_t n)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
    {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

gw::Action Numbered(int n)
{
    gw::Action action(gw::ActionType::PlaySound, gw::Handle(static_cast<uint32_t>(n)));
    action.p0.i = n;
    return action;
}

TEST(Action, IsEightWords)
{
    EXPECT_EQ(sizeof(gw::Action), 32u);
}

// Each constructor is run over memory full of garbage: all 32 bytes must be
// cleared, apart from the kind and handle it was given.
TEST(Action, EveryConstructorClearsTheWholeRecord)
{
    alignas(gw::Action) unsigned char buffer[sizeof(gw::Action)];

    std::memset(buffer, 0xAB, sizeof(buffer));
    gw::Action* a = new (buffer) gw::Action();
    EXPECT_TRUE(AllBytesZero(buffer, sizeof(buffer)));
    EXPECT_EQ(a->type, gw::ActionType::None);

    std::memset(buffer, 0xAB, sizeof(buffer));
    a = new (buffer) gw::Action(gw::ActionType::GoalReached);
    EXPECT_EQ(a->type, gw::ActionType::GoalReached);
    EXPECT_TRUE(AllBytesZero(buffer + 4, sizeof(buffer) - 4));

    std::memset(buffer, 0xAB, sizeof(buffer));
    a = new (buffer) gw::Action(gw::ActionType::RemoveItem, gw::Handle(0x14002000u));
    EXPECT_EQ(a->type, gw::ActionType::RemoveItem);
    EXPECT_EQ(a->item.value, 0x14002000u);
    EXPECT_TRUE(AllBytesZero(buffer + 8, sizeof(buffer) - 8));
}

TEST(ActionQueue, SixtyFifthActionIsLostAndTheFirstSixtyFourKeepTheirOrder)
{
    gw::ActionQueue queue;
    EXPECT_EQ(queue.count, 0);
    for (int i = 0; i < 65; ++i)
        gw::ActionQueueUtils::Add(queue, Numbered(i));
    ASSERT_EQ(queue.count, 64);

    RecordingActionProcessor processor;
    processor.processActions(queue);
    ASSERT_EQ(processor.processed.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(processor.processed[i].p0.i, i);
    EXPECT_EQ(queue.count, 0);
}

// Actions appended while the queue is processed (a break that queues a
// sound) are handled in the same pass; the queue is empty afterwards, and a
// queue filled during the pass still refuses a 65th action.
TEST(ActionQueue, ActionsAddedWhileProcessingAreHandledInTheSamePass)
{
    gw::ActionQueue queue;
    gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::BreakItem, gw::Handle(7u)));

    RecordingActionProcessor processor;
    processor.onAction = [](const gw::Action& action, gw::ActionQueue& q) {
        if (action.type == gw::ActionType::BreakItem)
        {
            for (int i = 0; i < 70; ++i)
                gw::ActionQueueUtils::Add(q, Numbered(i));
        }
    };
    processor.processActions(queue);

    EXPECT_EQ(processor.passes, 1);
    ASSERT_EQ(processor.processed.size(), 64u);
    EXPECT_EQ(processor.processed[0].type, gw::ActionType::BreakItem);
    EXPECT_EQ(processor.processed[1].p0.i, 0);
    EXPECT_EQ(processor.processed[63].p0.i, 62);
    EXPECT_EQ(queue.count, 0);
}

} // namespace
