#ifndef TESTS_SUPPORT_WAITUNTIL_H
#define TESTS_SUPPORT_WAITUNTIL_H

// Waits for what another thread finishes (a download, a deletion, a file):
// polls done(), running between() (a frame, a queue drain) and a short pause
// between polls, until done() holds or the deadline passes. The deadline only
// keeps a broken test from hanging; the caller asserts the result, so a wait
// that runs out fails the test.

#include <io/AppData.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport
{

/**
 * The deadline of every bounded wait: long enough for a loaded two-core
 * machine running the thread checker, whose frames are many times slower.
 */
constexpr std::chrono::milliseconds kWaitDeadline = std::chrono::seconds(60);

/** True once done() holds; false when it still does not after the deadline. */
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between = {},
                      std::chrono::milliseconds deadline = kWaitDeadline,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(2))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (between)
            between();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

/**
 * Waits for the application data's started deletions (each on a thread of its
 * own, reading the root): call before a folder they may touch is removed or
 * the root changes. False when some still run after the deadline.
 */
inline bool WaitForAppDataDeletions()
{
    return WaitUntil([] { return io::AppData::runningDeleteTaskCount() == 0; }, {}, kWaitDeadline,
                     std::chrono::milliseconds(1));
}

} // namespace testsupport

#endif
