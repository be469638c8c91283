#include <lang/Thread.h>

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cerrno>
#include <cxxabi.h>
#include <sched.h>
#include <time.h>

namespace lang
{

namespace
{

// The entry function of every thread: runs the thread's own clone of the
// callable (a heap-allocated Functor), swallows whatever it throws and frees
// the clone.
extern "C" void* threadMain(void* arg)
{
    Functor* fn = static_cast<Functor*>(arg);
    try
    {
        (*fn)();
    }
    catch (abi::__forced_unwind&)
    {
        // Cancellation unwinds through here and must go on.
        delete fn;
        throw;
    }
    catch (...)
    {
        // An exception that leaves the callable ends the thread quietly.
    }
    delete fn;
    return nullptr;
}

} // namespace

Thread::Thread(const Functor& functor, bool join) : m_thread(), m_join(join)
{
    ZO_ASSERT(!functor.empty());
    Functor* fn = new Functor(functor);
    if (pthread_create(&m_thread, nullptr, threadMain, fn) != 0)
    {
        delete fn;
        throw Exception(Format("Creating thread failed"));
    }
}

Thread::~Thread()
{
    // A thread that releases its own object cannot wait for itself
    // (pthread_join would fail with EDEADLK and the thread would never be
    // reclaimed): it is detached and finishes on its own.
    if (m_join && !pthread_equal(m_thread, pthread_self()))
        pthread_join(m_thread, nullptr);
    else
        pthread_detach(m_thread);
}

void Thread::sleep(unsigned ms)
{
    timespec left;
    left.tv_sec = static_cast<time_t>(ms / 1000);
    left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // A signal interrupts nanosleep; sleep on for the time that is left.
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

void Thread::yield()
{
    sched_yield();
}

int Thread::priority() const
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_thread, &policy, &param) != 0)
        return 0;
    return param.sched_priority;
}

bool Thread::setPriority(int p)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_thread, &policy, &param) != 0)
        return false;
    param.sched_priority = p;
    // Under SCHED_OTHER (the default) any priority but 0 gives EINVAL; the
    // thread simply keeps its normal priority.
    return pthread_setschedparam(m_thread, policy, &param) == 0;
}

} // namespace lang
