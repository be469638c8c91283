/*
 * Tests how SharingManager keeps, destroys and stops network operations and how its delegate lists
 * hold up when they change during a walk. FakeOperation runs on a lang::Thread, reports its end to
 * the manager from that thread with FinishOperation, and on destruction writes one entry to a
 * shared DestructionLog saying which thread destroyed it and whether its thread had ended.
 * RunFramesUntil drains the main TaskQueue over and over, as frames do, so the manager's queued
 * clean-up tasks can run. Each operation test discards the main queue first and then builds its
 * own manager. The delegate tests remove delegates from inside a callback and add and remove them
 * from a second thread while other threads walk the list.
 */
#include "Src/Sharing/SharingTestSupport.h"
#include "support/WaitUntil.h"

#include <Sharing/NetworkOperation.h>
#include <Sharing/SharingManager.h>

#include <framework/TaskQueue.h>
#include <lang/Functor.h>
#include <lang/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace sharingtest;

// One entry per destroyed FakeOperation: onMainThread is whether the destructor ran on the thread
// that built it, threadEnded whether Run had finished by then.
struct Destruction
{
    bool onMainThread;
    bool threadEnded;
};

class DestructionLog
{
public:
    void Add(const Destruction& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }

    // Returns a copy taken under the lock, so the test can loop over it while operation threads
    // may still be adding entries.
    std::vector<Destruction> Entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

    // Threads of operations that started and have not returned yet.
    std::atomic<int> runningThreads{0};

private:
    std::mutex m_mutex;
    std::vector<Destruction> m_entries;
};

// An operation whose thread reports its end to the manager, as a download
// does from its last callback, and then still runs a little while.
class FakeOperation : public NetworkOperation
{
public:
    // FinishThenReturn reports the finish and then waits up to 20 ms before its thread ends;
    // FinishThenWaitForRelease reports the finish and holds its thread until Release;
    // RunUntilCancelled never reports a finish and ends only when Cancel is called.
    enum Mode
    {
        FinishThenReturn,
        FinishThenWaitForRelease,
        RunUntilCancelled
    };

    // m_main records the thread that builds the operation, which in every test is the test's own
    // thread, so the destructor can tell whether it runs there.
    FakeOperation(SharingManager& manager, SharingManager::DelegateType type, DestructionLog& log, Mode mode)
        : m_manager(manager), m_type(type), m_log(log), m_mode(mode), m_main(std::this_thread::get_id())
    {
    }

    ~FakeOperation() override
    {
        // The entry is written before m_thread is reset, so threadEnded shows the state at the
        // moment the manager chose to destroy the operation.
        m_log.Add({std::this_thread::get_id() == m_main, m_ended.load()});
        m_thread.reset();
    }

    void Start()
    {
        // Counted before the thread starts, so runningThreads is never below the number of live
        // Run calls; Run takes it back off as its last step.
        ++m_log.runningThreads;
        m_thread = new lang::Thread(lang::Functor(this, &FakeOperation::Run), true);
    }

    bool HasThreadEnded() const override { return m_ended.load(); }

    // The flag is set under the mutex so Run cannot check the predicate, miss the change and then
    // sleep; the notify follows once the lock is dropped.
    void Cancel() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_all();
        m_thread.reset();
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

private:
    // In the finishing modes FinishOperation is called from this thread while the thread still has
    // work left, which opens the window the manager must wait out: HasThreadEnded stays false
    // until m_ended is stored below.
    void Run()
    {
        if (m_mode == RunUntilCancelled)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_cancelled; });
        }
        else
        {
            m_manager.FinishOperation(this, m_type);
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_mode == FinishThenWaitForRelease)
                m_wake.wait(lock, [this] { return m_released; });
            else
                m_wake.wait_for(lock, std::chrono::milliseconds(20));
        }
        // Set only after every wait is over; from here on HasThreadEnded reports true.
        m_ended.store(true);
        --m_log.runningThreads;
    }

    SharingManager& m_manager;
    SharingManager::DelegateType m_type;
    DestructionLog& m_log;
    Mode m_mode;
    std::thread::id m_main;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cancelled = false;
    bool m_released = false;
    std::atomic<bool> m_ended{false};
    lang::Ptr<lang::Thread> m_thread;
};

// Drains the main queue, as frames do, until done(); false after the wait's deadline.
template <class Done>
bool RunFramesUntil(Done done)
{
    // Polls done every millisecond up to kWaitDeadline, draining the main queue between checks.
    return testsupport::WaitUntil(done, [] { framework::TaskQueue::main().drain(); }, testsupport::kWaitDeadline,
                                  std::chrono::milliseconds(1));
}

// Six operations whose threads finish and return must each be destroyed on the main thread and
// only after their threads ended, leaving no running or finished operations behind.
TEST(SharingManagerLifetimeTest, FinishedOperationsDieOnTheMainQueueAfterTheirThreads)
{
    framework::TaskQueue::main().discard();
    DestructionLog log;
    SharingManager manager;
    std::vector<FakeOperation*> operations;
    for (int i = 0; i < 6; ++i)
    {
        // Odd i gives a download, so indices 1, 3 and 5 are downloads and 0, 2 and 4 uploads:
        // three of each.
        const SharingManager::DelegateType type = i % 2 ? SharingManager::DownloadDelegates
                                                        : SharingManager::UploadDelegates;
        FakeOperation* operation = new FakeOperation(manager, type, log, FakeOperation::FinishThenReturn);
        manager.RegisterOperation(operation, type);
        operations.push_back(operation);
    }
    EXPECT_EQ(3, manager.RunningOperationCount(SharingManager::UploadDelegates));
    EXPECT_EQ(3, manager.RunningOperationCount(SharingManager::DownloadDelegates));
    for (FakeOperation* operation : operations)
        operation->Start();

    ASSERT_TRUE(RunFramesUntil([&] { return log.Entries().size() == operations.size(); }));
    for (const Destruction& entry : log.Entries())
    {
        EXPECT_TRUE(entry.onMainThread);
        EXPECT_TRUE(entry.threadEnded);
    }
    EXPECT_EQ(0, manager.RunningOperationCount(SharingManager::UploadDelegates));
    EXPECT_EQ(0, manager.RunningOperationCount(SharingManager::DownloadDelegates));
    EXPECT_EQ(0, manager.FinishedOperationCount());
}

// An operation whose thread has reported its finish but not ended stays in the finished set across
// frames instead of being destroyed or waited for.
TEST(SharingManagerLifetimeTest, AFinishedOperationWaitsForItsThreadAcrossFrames)
{
    framework::TaskQueue::main().discard();
    DestructionLog log;
    SharingManager manager;
    FakeOperation* first =
        new FakeOperation(manager, SharingManager::DownloadDelegates, log, FakeOperation::FinishThenWaitForRelease);
    manager.RegisterOperation(first, SharingManager::DownloadDelegates);
    first->Start();
    ASSERT_TRUE(RunFramesUntil([&] { return manager.FinishedOperationCount() == 1; }));

    // Registering destroys nothing, and frames do not wait for the thread.
    FakeOperation* second =
        new FakeOperation(manager, SharingManager::DownloadDelegates, log, FakeOperation::RunUntilCancelled);
    manager.RegisterOperation(second, SharingManager::DownloadDelegates);
    for (int frame = 0; frame < 5; ++frame)
        framework::TaskQueue::main().drain();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(1, manager.FinishedOperationCount());
    EXPECT_FALSE(framework::TaskQueue::main().empty()); // tried again next frame

    first->Release();
    ASSERT_TRUE(RunFramesUntil([&] { return log.Entries().size() == 1; }));
    EXPECT_TRUE(log.Entries()[0].threadEnded);
    // The second operation was never started, so it is still the one running download.
    EXPECT_EQ(1, manager.RunningOperationCount(SharingManager::DownloadDelegates));
}

// Leaving the inner scope destroys the manager, which must cancel the three running operations and
// destroy them before its destructor returns: the log is read with no frames run.
TEST(SharingManagerLifetimeTest, ExitCancelsAndJoinsRunningOperations)
{
    framework::TaskQueue::main().discard();
    DestructionLog log;
    {
        SharingManager manager;
        for (int i = 0; i < 3; ++i)
        {
            FakeOperation* operation =
                new FakeOperation(manager, SharingManager::DownloadDelegates, log, FakeOperation::RunUntilCancelled);
            manager.RegisterOperation(operation, SharingManager::DownloadDelegates);
            operation->Start();
        }
    }
    const std::vector<Destruction> entries = log.Entries();
    ASSERT_EQ(3u, entries.size());
    for (const Destruction& entry : entries)
        EXPECT_TRUE(entry.threadEnded);
    // A task left behind by a manager that is gone does nothing.
    framework::TaskQueue::main().drain();
}

// The game stops its transfers before it lets go of its data folder; the
// manager lives on for the next game in the same process.
TEST(SharingManagerLifetimeTest, StopAllEndsEveryThreadAndTheManagerLivesOn)
{
    framework::TaskQueue::main().discard();
    DestructionLog log;
    SharingManager manager;
    FakeOperation* finishing =
        new FakeOperation(manager, SharingManager::UploadDelegates, log, FakeOperation::FinishThenReturn);
    manager.RegisterOperation(finishing, SharingManager::UploadDelegates);
    finishing->Start();
    ASSERT_TRUE(RunFramesUntil([&] { return manager.FinishedOperationCount() == 1; }));
    for (int i = 0; i < 2; ++i)
    {
        FakeOperation* operation =
            new FakeOperation(manager, SharingManager::DownloadDelegates, log, FakeOperation::RunUntilCancelled);
        manager.RegisterOperation(operation, SharingManager::DownloadDelegates);
        operation->Start();
    }
    manager.StopAll();

    // Checked at once, with no frames drained, so StopAll itself must have ended every thread and
    // destroyed every operation.
    EXPECT_EQ(0, log.runningThreads.load());
    const std::vector<Destruction> entries = log.Entries();
    ASSERT_EQ(3u, entries.size());
    for (const Destruction& entry : entries)
        EXPECT_TRUE(entry.onMainThread);
    EXPECT_EQ(0, manager.RunningOperationCount(SharingManager::DownloadDelegates));
    EXPECT_EQ(0, manager.FinishedOperationCount());

    FakeOperation* later =
        new FakeOperation(manager, SharingManager::DownloadDelegates, log, FakeOperation::FinishThenReturn);
    manager.RegisterOperation(later, SharingManager::DownloadDelegates);
    later->Start();
    ASSERT_TRUE(RunFramesUntil([&] { return log.Entries().size() == 4; }));
}

// Leaves the list during a call, taking another delegate along.
class LeavingDelegate : public RecordingDelegate
{
public:
    LeavingDelegate(SharingManager& manager, SharingManagerDelegate* other) : m_manager(manager), m_other(other) {}

    // Removes itself and a later delegate in the middle of the manager's walk over the download
    // delegates.
    void LevelDownloadBegins() override
    {
        RecordingDelegate::LevelDownloadBegins();
        m_manager.RemoveDelegate(this, SharingManager::DownloadDelegates);
        m_manager.RemoveDelegate(m_other, SharingManager::DownloadDelegates);
    }

private:
    SharingManager& m_manager;
    SharingManagerDelegate* m_other;
};

TEST(SharingManagerLifetimeTest, DelegateLeavingMidWalk)
{
    SharingRoot root;
    SharingManager manager;
    RecordingDelegate next;
    RecordingDelegate removed;
    LeavingDelegate leaving(manager, &removed);
    // Order is leaving, next, removed: next must still be called after the leaver removes itself,
    // and removed must not be called once it has left.
    manager.AddDelegate(&leaving, SharingManager::DownloadDelegates);
    manager.AddDelegate(&next, SharingManager::DownloadDelegates);
    manager.AddDelegate(&removed, SharingManager::DownloadDelegates);

    EXPECT_EQ(0, manager.CheckLevelDownload("http://127.0.0.1/u/a.plist"));
    EXPECT_EQ(std::vector<std::string>{"begins"}, leaving.Calls());
    EXPECT_EQ(std::vector<std::string>{"begins"}, next.Calls()); // not skipped by the leaver
    EXPECT_TRUE(removed.Calls().empty());                        // left before its turn

    // On the second walk only next is still listed, so leaving stays at one call and next reaches
    // two.
    EXPECT_EQ(0, manager.CheckLevelDownload("http://127.0.0.1/u/b.plist"));
    EXPECT_EQ(1u, leaving.Calls().size());
    EXPECT_EQ(2u, next.Calls().size());
}

// Three walkers each make 20 checks while another thread keeps adding and removing a short-lived
// delegate; the steady delegate must receive exactly 3 × 20 = 60 calls.
TEST(SharingManagerLifetimeTest, DelegatesComeAndGoWhileOtherThreadsWalk)
{
    SharingRoot root;
    SharingManager manager;
    RecordingDelegate steady;
    manager.AddDelegate(&steady, SharingManager::DownloadDelegates);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop.load())
        {
            // Destroyed at the end of each pass right after its removal, so a walk that still held
            // it would reach a dead object.
            RecordingDelegate passing;
            manager.AddDelegate(&passing, SharingManager::DownloadDelegates);
            manager.RemoveDelegate(&passing, SharingManager::DownloadDelegates);
        }
    });
    std::vector<std::thread> walkers;
    for (int t = 0; t < 3; ++t)
    {
        walkers.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                manager.CheckLevelDownload("http://127.0.0.1/u/a.plist");
        });
    }
    for (std::thread& walker : walkers)
        walker.join();
    stop.store(true);
    churn.join();
    EXPECT_EQ(60u, steady.Calls().size());
}

} // namespace
