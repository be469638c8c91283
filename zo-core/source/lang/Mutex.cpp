/*
 * Wraps a recursive pthread mutex behind a heap-held implementation. The owning thread may lock it
 * again, and each lock must be matched by an unlock from that thread.
 */
#include <lang/Mutex.h>

#include <lang/assert.h>

#include <cerrno>

namespace lang
{

Mutex::MutexImpl::MutexImpl()
{
    pthread_mutexattr_t attr;
    int rc = pthread_mutexattr_init(&attr);
    ZO_ASSERT(rc == 0);
    rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    ZO_ASSERT(rc == 0);
    rc = pthread_mutex_init(&mutex, &attr);
    ZO_ASSERT(rc == 0);
    pthread_mutexattr_destroy(&attr);
}

Mutex::MutexImpl::~MutexImpl()
{
    pthread_mutex_destroy(&mutex);
}

Mutex::Mutex() : m_impl(new MutexImpl)
{
}

void Mutex::lock()
{
    int rc = pthread_mutex_lock(&m_impl->mutex);
    ZO_ASSERT(rc == 0);
}

void Mutex::unlock()
{
    // Fails only when the calling thread does not hold the lock.
    int rc = pthread_mutex_unlock(&m_impl->mutex);
    ZO_ASSERT(rc == 0);
}

bool Mutex::tryLock()
{
    int rc = pthread_mutex_trylock(&m_impl->mutex);
    // EBUSY means another thread holds the lock. A thread that already holds this recursive lock
    // succeeds again.
    ZO_ASSERT(rc == 0 || rc == EBUSY);
    return rc == 0;
}

} // namespace lang
