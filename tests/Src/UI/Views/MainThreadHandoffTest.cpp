/*
 * Checks that UI::MainThreadHandoff::Post runs nothing on the posting thread and queues the work
 * on the main TaskQueue, where a drain runs it in posting order. Work posted by a handoff that is
 * destroyed before the drain is dropped, while other handoffs' work still runs. The fixture
 * discards the main queue before and after each test, so stray tasks from one test never run in
 * another.
 */
#include <UI/Views/MainThreadHandoff.h>

#include <framework/TaskQueue.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

class MainThreadHandoffTest : public ::testing::Test
{
protected:
    void SetUp() override { framework::TaskQueue::main().discard(); }
    void TearDown() override { framework::TaskQueue::main().discard(); }
};

TEST_F(MainThreadHandoffTest, PostedWorkRunsAtTheDrainInPostingOrder)
{
    UI::MainThreadHandoff handoff;
    std::vector<int> ran;
    std::thread worker([&] {
        handoff.Post([&] { ran.push_back(1); });
        handoff.Post([&] { ran.push_back(2); });
    });
    // Joining first means both posts are done before anything is checked.
    worker.join();
    EXPECT_TRUE(ran.empty()); // nothing runs on the posting thread
    // drain returns the number of tasks it ran.
    EXPECT_EQ(2, framework::TaskQueue::main().drain());
    EXPECT_EQ((std::vector<int>{1, 2}), ran);
}

TEST_F(MainThreadHandoffTest, WorkOfAnOwnerDestroyedBeforeTheDrainNeverRuns)
{
    bool ranForGone = false;
    bool ranForLiving = false;
    UI::MainThreadHandoff living;
    {
        auto owner = std::make_unique<UI::MainThreadHandoff>();
        std::thread worker([&] {
            owner->Post([&] { ranForGone = true; });
            living.Post([&] { ranForLiving = true; });
        });
        worker.join();
    }
    framework::TaskQueue::main().drain();
    EXPECT_FALSE(ranForGone);
    // Only the destroyed owner's work is dropped.
    EXPECT_TRUE(ranForLiving);
    // The dropped work does not stay behind in the queue either.
    EXPECT_TRUE(framework::TaskQueue::main().empty());
}

} // namespace
