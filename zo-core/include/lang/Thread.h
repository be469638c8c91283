#ifndef LANG_THREAD_H
#define LANG_THREAD_H

#include <lang/Functor.h>
#include <lang/Object.h>

#include <pthread.h>

namespace lang
{

/**
 * Runs a callable on a new POSIX thread.
 *
 * The thread starts in the constructor with its own clone of the callable
 * and ends when the callable returns. An exception that leaves the callable
 * ends the thread quietly. The thread frees its clone itself.
 *
 * With the join flag set, destroying the object waits for the thread to end,
 * unless the destruction runs on that very thread (its callable dropped the
 * last reference to it): then the thread is detached and finishes on its
 * own. Without the join flag the thread is detached at destruction.
 */
class Thread : public Object
{
public:
    /**
     * Starts a thread that calls a clone of the functor's callable.
     * Throws lang::Exception "Creating thread failed".
     */
    Thread(const Functor& functor, bool join);

    ~Thread() override;

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /** Suspends the calling thread for at least ms milliseconds. */
    static void sleep(unsigned ms);

    /** Lets other threads run. */
    static void yield();

    /** The thread's scheduling priority (0 when it cannot be read). */
    int priority() const;

    /**
     * Sets the thread's scheduling priority within its current policy and
     * returns whether that worked. Under Linux's default policy (SCHED_OTHER)
     * every priority but 0 is refused; the thread then keeps running at
     * normal priority, which callers accept.
     */
    bool setPriority(int p);

private:
    pthread_t m_thread;
    bool m_join;
};

} // namespace lang

#endif
