/*
 * Checks lang::Array growth and editing, plus lang::Stack. Capacities on first growth depend on
 * element size and then double, while an explicit resize takes the requested size. The editing
 * tests cover ranges, adding one of the array's own elements while it is full, and the release of
 * Ptr-held objects when elements drop out. Death tests match the assertion for each violated
 * precondition.
 */
#include <support/LangValues.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Stack.h>
#include <lang/String.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using lang::Array;

namespace
{

using test::ToVector;

// Returns each distinct capacity seen while appending count default elements, in order, so the
// growth sequence can be compared.
template <class T>
std::vector<int> capacitiesWhileAppending(int count)
{
    Array<T> a;
    std::vector<int> caps;
    for (int i = 0; i < count; ++i)
    {
        a.add(T());
        if (caps.empty() || caps.back() != a.capacity())
            caps.push_back(a.capacity());
    }
    return caps;
}

// Records of 20, 24 and 40 bytes, used to show how element size picks the first capacity.
struct Rec20 { char b[20]; };
struct Rec24 { char b[24]; };
struct Rec40 { char b[40]; };

// Counts live instances through its constructor and destructor; the test resets live before use.
struct Counted : lang::Object
{
    static int live;
    Counted() { ++live; }
    ~Counted() override { --live; }
};
int Counted::live = 0;

} // namespace

TEST(Array, CapacitiesByElementSize)
{
    // The first capacity falls as elements get larger, for example 2 for 20 or 24 bytes and 1 for
    // 40, and each growth doubles it.
    EXPECT_EQ(capacitiesWhileAppending<char>(100), (std::vector<int>{32, 64, 128}));
    EXPECT_EQ(capacitiesWhileAppending<int>(20), (std::vector<int>{8, 16, 32}));
    EXPECT_EQ(capacitiesWhileAppending<Rec20>(5), (std::vector<int>{2, 4, 8}));
    EXPECT_EQ(capacitiesWhileAppending<Rec24>(5), (std::vector<int>{2, 4, 8}));
    EXPECT_EQ(capacitiesWhileAppending<Rec40>(3), (std::vector<int>{1, 2, 4}));

    Array<int> a;
    a.resize(100);
    EXPECT_EQ(a.capacity(), 100); // the request wins over doubling
}

TEST(Array, AddOwnElementWhileFull)
{
    Array<lang::String> a;
    a.add(lang::String("first element, long enough for the heap"));
    for (int i = 1; i < a.capacity(); ++i)
        a.add(lang::String("x"));
    ASSERT_EQ(a.size(), a.capacity());
    // a[0] refers into storage that this add must reallocate, yet the appended copy keeps its
    // text.
    a.add(a[0]);
    EXPECT_EQ(a.last(), "first element, long enough for the heap");

    while (a.size() < a.capacity())
        a.add(lang::String("y"));
    // Inserting the last element at the front while full moves and reallocates; the original head
    // shifts to index 1.
    a.add(0, a[a.size() - 1]);
    EXPECT_EQ(a[0], "y");
    EXPECT_EQ(a[1], "first element, long enough for the heap");
}

TEST(Array, InsertRemoveReplace)
{
    Array<int> a;
    for (int i = 0; i < 5; ++i)
        a.add(i);
    // remove(1, 3) is half-open: indices 1 and 2 go.
    a.remove(1, 3);
    EXPECT_EQ(ToVector(a), (std::vector<int>{0, 3, 4}));
    a.add(1, 7);
    EXPECT_EQ(ToVector(a), (std::vector<int>{0, 7, 3, 4}));
    a.add(3, 9);
    a.add(5, 8);
    EXPECT_EQ(ToVector(a), (std::vector<int>{0, 7, 3, 9, 4, 8}));
    a.remove(0);
    EXPECT_EQ(ToVector(a), (std::vector<int>{7, 3, 9, 4, 8}));
    EXPECT_EQ(a.indexOf(9), 2);
    EXPECT_EQ(a.indexOf(42), -1);

    const int three[] = {1, 2, 3};
    // add(index, endindex, items, count) replaces [index, endindex) with count items; here [1, 2)
    // becomes 1 2 3.
    a.add(1, 2, three, 3); // grow in the middle
    EXPECT_EQ(ToVector(a), (std::vector<int>{7, 1, 2, 3, 9, 4, 8}));
    // [0, 4) holds 7 1 2 3, which is replaced by the single 1, leaving 1 9 4 8.
    a.add(0, 4, three, 1); // shrink at the front
    EXPECT_EQ(ToVector(a), (std::vector<int>{1, 9, 4, 8}));
    // [1, 3) holds 9 4, which is replaced by data()[0..1], that is 1 9, leaving 1 1 9 8.
    a.add(1, 3, a.data(), 2); // source inside the array itself
    EXPECT_EQ(ToVector(a), (std::vector<int>{1, 1, 9, 8}));
    a.add(4, 4, three, 0);
    EXPECT_EQ(a.size(), 4);
}

TEST(Array, ShorteningReleasesCountedElements)
{
    Counted::live = 0;
    {
        Array<lang::Ptr<Counted>> a;
        for (int i = 0; i < 5; ++i)
            a.add(new Counted);
        lang::Ptr<Counted> fill;
        // Shrinking to 2 drops three Ptrs, and the objects they alone held are destroyed.
        a.resize(2, fill);
        EXPECT_EQ(Counted::live, 2);
        a.remove(0);
        EXPECT_EQ(Counted::live, 1);

        Array<lang::Ptr<Counted>> copy(a);
        a.clear();
        // copy still holds the remaining object, so clearing a does not destroy it.
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(a.capacity(), 8); // storage stays
        copy = a;
        // Assigning the empty array drops copy's last reference.
        EXPECT_EQ(Counted::live, 0);
    }
}

TEST(Array, Stack)
{
    lang::Stack<int> s;
    EXPECT_TRUE(s.empty());
    s.push(1);
    s.push(2);
    EXPECT_EQ(s.top(), 2);
    s.pop();
    EXPECT_EQ(s.top(), 1);
    s.pop();
    EXPECT_TRUE(s.empty());
}

TEST(ArrayDeathTest, PreconditionsStopTheProgram)
{
    struct Case { std::function<void()> call; const char* message; };
    Array<int> a;
    a.add(1);
    const Case cases[] = {
        {[&] { (void)a[1]; }, "index >= 0 && index < m_size"},
        {[&] { (void)a[-1]; }, "index >= 0 && index < m_size"},
        {[&] { Array<int> e; (void)e.last(); }, "m_size > 0"},
        {[&] { a.add(2, 5); }, "index >= 0 && index <= size\\(\\)"},
        {[&] { a.remove(1); }, "index >= 0 && index < size\\(\\)"},
        {[&] { a.remove(1, 0); }, "begin >= 0 && begin <= end"},
        {[&] { a.add(0, 1, nullptr, 0); }, "item != 0"},
        {[&] { a.add(1, 0, a.data(), 0); }, "index <= endindex"},
        {[&] { a.add(0, 2, a.data(), 0); }, "endindex >= 0 && endindex <= size\\(\\)"},
        {[&] { a.add(0, 1, a.data(), -1); }, "count >= 0"},
        {[&] { a.remove(0, 2); }, "end >= 0 && end <= m_size"},
        {[&] { lang::Stack<int> s; s.pop(); }, "!empty\\(\\)"},
        {[&] { lang::Stack<int> s; (void)s.top(); }, "!empty\\(\\)"},
    };
    // Messages are regular expressions, which is why parentheses in the rows are escaped.
    for (const Case& c : cases)
        EXPECT_DEATH(c.call(), c.message);
}
