/*
 * Tests that lang::Mutex is recursive for the thread that holds it, that copies and assigned
 * instances share one lock, and that MutexLock holds it for its scope. freeForOtherThread probes
 * from a separate thread, because tryLock on the owning thread succeeds even while the mutex is
 * held.
 */
#include <lang/Mutex.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{

// Whether another thread can take the mutex right now (it gives it back at once).
bool freeForOtherThread(lang::Mutex& m)
{
    bool taken = false;
    std::thread other([&] {
        taken = m.tryLock();
        if (taken)
            m.unlock();
    });
    // Joining before the return makes taken safe to read and guarantees the probe has given back
    // anything it took.
    other.join();
    return taken;
}

TEST(Mutex, TryLockSucceedsOnTheOwnerAndFailsElsewhere)
{
    lang::Mutex m;
    EXPECT_TRUE(m.tryLock());
    EXPECT_TRUE(m.tryLock()); // already held by this thread
    EXPECT_FALSE(freeForOtherThread(m));
    m.unlock();
    // Two successful tryLock calls need two unlocks before another thread can take the mutex.
    m.unlock();
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(Mutex, CopiesShareOneLock)
{
    lang::Mutex m;
    lang::Mutex copy(m);
    lang::Mutex assigned;
    assigned = m;
    copy.lock();
    EXPECT_FALSE(freeForOtherThread(m));
    EXPECT_FALSE(freeForOtherThread(assigned));
    copy.unlock();
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(Mutex, RecursiveLockNeedsAsManyUnlocks)
{
    lang::Mutex m;
    for (int i = 0; i < 3; ++i)
        m.lock();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(freeForOtherThread(m)) << "after " << i << " unlocks";
        m.unlock();
    }
    EXPECT_TRUE(freeForOtherThread(m));
}

TEST(MutexLock, HoldsTheMutexForItsScope)
{
    lang::Mutex m;
    {
        lang::MutexLock outer(m);
        {
            // The inner lock re-enters on the same thread; releasing it leaves the outer hold in
            // place.
            lang::MutexLock inner(m);
        }
        EXPECT_FALSE(freeForOtherThread(m));
    }
    EXPECT_TRUE(freeForOtherThread(m));
}

} // namespace
