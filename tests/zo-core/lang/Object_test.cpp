/*
 * Tests the intrusive reference count that lang::Ptr keeps inside a lang::Object. Copying,
 * assigning or resetting a Ptr changes the count stored in the object, and the object is deleted
 * when its last Ptr lets go. Probe records each destruction in a counter owned by the test, so the
 * tests can check how many deletions happened. A copied Object starts with a count of zero, and
 * deleting an object that a Ptr still holds ends the program.
 */
#include <lang/Object.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <thread>

using lang::Ptr;

namespace
{

// Adds one to the test's counter when destroyed; the counter must outlive every Probe that points
// to it.
struct Probe : lang::Object
{
    int* deaths;
    explicit Probe(int* d) : deaths(d) {}
    ~Probe() override { ++*deaths; }
};

} // namespace

TEST(Ptr, DeletesExactlyOnceWhenTheLastReferenceGoes)
{
    int deaths = 0;
    Probe* raw = new Probe(&deaths);
    {
        Ptr<Probe> a(raw);
        {
            Ptr<Probe> b(a);
            EXPECT_EQ(raw->references(), 2);
        }
        EXPECT_EQ(deaths, 0);
        a = a; // self-assignment keeps the object
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(a->references(), 1);
    }
    EXPECT_EQ(deaths, 1);

    Ptr<Probe> c(new Probe(&deaths));
    // The first Probe had only c referring to it, so adopting the new one deletes it and deaths
    // goes from 1 to 2.
    c = new Probe(&deaths); // reassignment releases the first
    EXPECT_EQ(deaths, 2);
    c.reset();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(c.ptr(), nullptr);
    c.reset(); // releasing null does nothing
}

TEST(Ptr, CopyOfAnObjectStartsUncounted)
{
    int deaths = 0;
    Ptr<Probe> a(new Probe(&deaths)), b(a), c(a);
    EXPECT_EQ(a->references(), 3);
    // Neither copy-construction nor assignment from *a carries over its count of 3. Because copy
    // is a stack object that no Ptr holds, it is destroyed without touching the counts.
    Probe copy(*a);
    EXPECT_EQ(copy.references(), 0);
    copy = *a;
    EXPECT_EQ(copy.references(), 0);
}

TEST(Ptr, CountsAcrossThreads)
{
    int deaths = 0;
    Ptr<Probe> shared(new Probe(&deaths));
    auto work = [&shared] {
        for (int i = 0; i < 20000; ++i)
        {
            Ptr<Probe> local(shared);
            Ptr<Probe> other;
            other = local;
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    // Each iteration adds two references and then removes them from two threads at once; if any
    // update were lost, the count would not come back to exactly one.
    EXPECT_EQ(shared->references(), 1);
    shared.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(PtrDeathTest, DeletingAReferencedObjectStops)
{
    // Deleting raw while held still refers to it must fail the check that the count is zero.
    EXPECT_DEATH(
        {
            int deaths = 0;
            Probe* raw = new Probe(&deaths);
            Ptr<Probe> held(raw);
            delete raw;
        },
        "0 == m_refs");
}
