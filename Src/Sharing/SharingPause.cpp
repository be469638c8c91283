/*
 * Holds one process-wide pause length, read by sharing threads and changeable by tests.
 */
#include <Sharing/SharingPause.h>

#include <lang/Thread.h>

#include <atomic>

namespace
{
std::atomic<unsigned> g_pause(SharingPause::DefaultMilliseconds);
}

namespace SharingPause
{

void Sleep()
{
    // Relaxed ordering is enough because only this value is shared; a zero pause skips the sleep.
    const unsigned ms = g_pause.load(std::memory_order_relaxed);
    if (ms > 0)
        lang::Thread::sleep(ms);
}

void SetMillisecondsForTests(unsigned ms)
{
    g_pause.store(ms, std::memory_order_relaxed);
}

unsigned Milliseconds()
{
    return g_pause.load(std::memory_order_relaxed);
}

} // namespace SharingPause
