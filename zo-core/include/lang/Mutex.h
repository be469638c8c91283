#ifndef LANG_MUTEX_H
#define LANG_MUTEX_H

#include <lang/Object.h>
#include <lang/Ptr.h>

#include <pthread.h>

namespace lang
{

/**
 * Recursive lock. The thread that holds it may lock it again and must unlock
 * it as many times. Copies share one underlying lock, which is destroyed with
 * the last copy.
 *
 * Prefer lang::MutexLock to pairs of lock() and unlock().
 */
class Mutex
{
public:
    /** The shared lock behind a lang::Mutex and its copies. */
    class MutexImpl : public Object
    {
    public:
        MutexImpl();
        ~MutexImpl() override;

        MutexImpl(const MutexImpl&) = delete;
        MutexImpl& operator=(const MutexImpl&) = delete;

        pthread_mutex_t mutex;
    };

    /** A new recursive lock. */
    Mutex();

    /** Waits until the calling thread holds the lock. */
    void lock();

    /** Gives back one level of the calling thread's hold. */
    void unlock();

    /** Takes the lock when that is possible without waiting; true when taken. */
    bool tryLock();

private:
    Ptr<MutexImpl> m_impl;
};

/**
 * Holds a lang::Mutex for its own lifetime:
 *
 *     lang::MutexLock lock(m_listMutex);
 */
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~MutexLock() { m_mutex.unlock(); }

    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

} // namespace lang

#endif
