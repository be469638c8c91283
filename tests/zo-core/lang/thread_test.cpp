#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Mutex.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{

// A counted object whose members run on the threads under test.
class Worker : public lang::Object
{
public:
    std::atomic<int> calls{0};
    std::string text; // written on the worker, read after the join

    void run()
    {
        // Slow enough that a destructor that did not wait would be seen.
        lang::Thread::sleep(20);
        ++calls;
    }

    bool store(const lang::String& s)
    {
        text = s.c_str();
        ++calls;
        return true;
    }

    void throwIOException()
    {
        ++calls;
        throw io::IOException(lang::Format("Failed to open {0}", lang::Formattable("a.plist")));
    }

    void throwInt()
    {
        ++calls;
        throw 7;
    }

    void throwRuntimeError()
    {
        ++calls;
        throw std::runtime_error("boom");
    }
};

struct CallableCase
{
    const char* name;
    lang::Functor (*make)(Worker* w);
    const char* expectedText;
};

lang::Functor makeFunc2(Worker* w)
{
    // The functor keeps its own copy of the argument: the text passed here is
    // gone before the thread starts.
    lang::String arg("level-7");
    lang::Functor f(w, &Worker::store, arg);
    arg = "changed";
    return f;
}

const CallableCase kCallableCases[] = {
    {"Func1", [](Worker* w) { return lang::Functor(w, &Worker::run); }, ""},
    {"Func2", makeFunc2, "level-7"},
    {"ThrowsIOException", [](Worker* w) { return lang::Functor(w, &Worker::throwIOException); }, ""},
    {"ThrowsInt", [](Worker* w) { return lang::Functor(w, &Worker::throwInt); }, ""},
    {"ThrowsRuntimeError", [](Worker* w) { return lang::Functor(w, &Worker::throwRuntimeError); }, ""},
};

void PrintTo(const CallableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThreadCallableTest : public ::testing::TestWithParam<CallableCase>
{
};

TEST_P(ThreadCallableTest, RunsOnceAndJoiningDestructionWaitsForIt)
{
    const CallableCase& c = GetParam();
    Worker worker;
    {
        lang::Functor f = c.make(&worker);
        lang::Ptr<lang::Thread> thread(new lang::Thread(f, true));
    } // joins here; a throwing callable ends its thread quietly
    EXPECT_EQ(worker.calls.load(), 1);
    EXPECT_EQ(worker.text, c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(Thread, ThreadCallableTest, ::testing::ValuesIn(kCallableCases),
                         [](const ::testing::TestParamInfo<CallableCase>& info) { return info.param.name; });

// Owns its thread, as a network operation does, and lets the thread drop the
// last reference to its own lang::Thread.
class SelfOwner : public lang::Object
{
public:
    explicit SelfOwner(std::promise<int>* finished) : m_finished(finished) {}

    ~SelfOwner() override
    {
        // Runs when the thread frees its clone of the callable.
        m_finished->set_value(m_detachResult);
    }

    void adopt(lang::Thread* thread)
    {
        lang::MutexLock lock(m_mutex);
        m_thread = thread;
    }

    void run()
    {
        lang::Ptr<lang::Thread> mine;
        while (!mine)
        {
            {
                lang::MutexLock lock(m_mutex);
                mine = m_thread;
                m_thread = nullptr;
            }
            lang::Thread::yield();
        }
        mine = nullptr; // the last reference: the destructor runs on this thread
        // A thread that is already detached cannot be detached again.
        m_detachResult = pthread_detach(pthread_self());
    }

private:
    std::promise<int>* m_finished;
    lang::Mutex m_mutex;
    lang::Ptr<lang::Thread> m_thread;
    int m_detachResult = -1;
};

TEST(Thread, DroppingTheLastReferenceOnItsOwnThreadDetaches)
{
    std::promise<int> finished;
    {
        lang::Ptr<SelfOwner> owner(new SelfOwner(&finished));
        owner->adopt(new lang::Thread(lang::Functor(owner, &SelfOwner::run), true));
    }
    EXPECT_EQ(finished.get_future().get(), EINVAL);
}

TEST(Thread, SleepLastsAtLeastTheGivenTime)
{
    for (unsigned ms : {0u, 10u})
    {
        auto start = std::chrono::steady_clock::now();
        lang::Thread::sleep(ms);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms;
    }
}

TEST(Thread, PriorityChangesWithinTheDefaultPolicyAreRefusedQuietly)
{
    Worker worker;
    lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor(&worker, &Worker::run), true));
    int policy = 0;
    sched_param param{};
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
    if (policy != SCHED_OTHER)
        GTEST_SKIP() << "the test process does not run under the default policy";

    int p = thread->priority();
    EXPECT_EQ(p, 0);
    EXPECT_FALSE(thread->setPriority(p + 1));
    EXPECT_EQ(thread->priority(), p);
    EXPECT_TRUE(thread->setPriority(p));
    thread = nullptr;
    EXPECT_EQ(worker.calls.load(), 1);
}

// Makes pthread_create fail for threads with default attributes by asking for
// a stack larger than the address space, and puts the defaults back after.
class UnstartableThreads
{
public:
    UnstartableThreads()
    {
        m_saved = pthread_getattr_default_np(&m_defaults) == 0;
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t(1) << 47);
        m_set = m_saved && pthread_setattr_default_np(&huge) == 0;
        pthread_attr_destroy(&huge);
    }

    ~UnstartableThreads()
    {
        if (m_saved)
        {
            pthread_setattr_default_np(&m_defaults);
            pthread_attr_destroy(&m_defaults);
        }
    }

    bool active() const { return m_set; }

private:
    pthread_attr_t m_defaults;
    bool m_saved = false;
    bool m_set = false;
};

TEST(Thread, CreationFailureThrowsAndFreesTheClone)
{
    lang::Ptr<Worker> worker(new Worker);
    bool thrown = false;
    {
        UnstartableThreads guard;
        if (!guard.active())
            GTEST_SKIP() << "the default thread attributes cannot be changed here";
        try
        {
            lang::Thread thread(lang::Functor(worker, &Worker::run), true);
        }
        catch (const lang::Exception& e)
        {
            thrown = true;
            EXPECT_EQ(e.getMessage().format(), "Creating thread failed");
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(worker->references(), 1); // the clone's reference was given back
    EXPECT_EQ(worker->calls.load(), 0);
}

TEST(Functor, CopiesOwnIndependentClones)
{
    Worker worker;
    lang::Functor* a = new lang::Functor(&worker, &Worker::store, lang::String("x"));
    lang::Functor b(*a);
    delete a; // b's callable must survive its source
    b();
    lang::Functor c;
    c = b;
    c();
    EXPECT_EQ(worker.calls.load(), 2);
    EXPECT_EQ(worker.text, "x");
}

} // namespace
