/*
 * Tests framework::TaskQueue on three points. Tasks posted from other threads run on the thread
 * that calls drain, and each poster's tasks run in the order it posted them. A drain runs only the
 * tasks queued before it began and returns how many it ran. discard drops queued tasks without
 * running them.
 */
#include <framework/TaskQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

TEST(TaskQueue, FourThreadsPostAndTheMainThreadRunsEveryTaskInEachThreadsOrder)
{
    framework::TaskQueue queue;
    const int perThread = 500;
    std::vector<std::vector<int>> seen(4);
    // Counts the posting threads still at work. The main loop drains until this reaches zero, then
    // joins the threads and drains once more for any tasks posted after the last drain in the
    // loop.
    std::atomic<int> running(4);
    std::vector<std::thread> threads;
    const std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                queue.post([&, t, i] {
                    // Only tasks write this flag, so a single task run off the main thread leaves
                    // it false.
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    seen[t].push_back(i);
                });
            --running;
        });
    }
    while (running.load() > 0)
        queue.drain();
    for (std::thread& th : threads)
        th.join();
    queue.drain();
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < 4; ++t)
    {
        ASSERT_EQ(static_cast<int>(seen[t].size()), perThread) << t;
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(seen[t][i], i) << t;
    }
}

TEST(TaskQueue, ATaskPostedDuringADrainWaitsForTheNext)
{
    framework::TaskQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    // The task posted from inside the first task is not counted here. It stays queued, so this
    // drain returns 2 and the next one returns 1.
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(TaskQueue, DiscardDropsTasksUnrun)
{
    framework::TaskQueue queue;
    bool ran = false;
    queue.post([&] { ran = true; });
    queue.discard();
    EXPECT_EQ(queue.drain(), 0);
    EXPECT_FALSE(ran);
}

} // namespace
