#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <gtest/gtest.h>

#include <vector>

using lang::Hashtable;
using lang::String;

namespace
{

/** Value type that counts its live instances. */
struct Tracked
{
    static int live;
    int v = 0;
    Tracked() { ++live; }
    Tracked(int x) : v(x) { ++live; }
    Tracked(const Tracked& o) : v(o.v) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

template <class K, class V>
std::vector<K> keysInOrder(const Hashtable<K, V>& t)
{
    std::vector<K> keys;
    for (const auto& pair : t)
        keys.push_back(pair.key);
    return keys;
}

} // namespace

TEST(Hashtable, LargerInt)
{
    struct Case { int n; int expected; };
    const Case cases[] = {
        {0, 37}, {36, 37}, {37, 67}, {67, 131}, {65543, 129403}, {129402, 129403},
        {129403, 258807}, {200000, 329403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lang::Hashtable_getLargerInt(c.n), c.expected) << c.n;
}

TEST(Hashtable, NewTableAllocatesOnFirstInsertion)
{
    Hashtable<String, int> t;
    EXPECT_FALSE(t.containsKey("a"));
    EXPECT_EQ(t.capacity(), 0);
    const Hashtable<String, int>& ct = t;
    EXPECT_EQ(ct["a"], 0); // const lookup never inserts
    EXPECT_EQ(t.capacity(), 0);

    EXPECT_EQ(t["a"], 0);
    EXPECT_EQ(t.capacity(), 37);
    EXPECT_EQ(t.size(), 1);
    EXPECT_TRUE(t.containsKey("a"));
}

TEST(Hashtable, GrowsAtThe27thKey)
{
    Hashtable<int, int> t;
    for (int i = 0; i < 26; ++i)
        t.put(i * 1000, i);
    EXPECT_EQ(t.capacity(), 37);
    EXPECT_EQ(t.threshold(), 27);
    t.put(26000, 26);
    EXPECT_EQ(t.capacity(), 67);
    EXPECT_EQ(t.threshold(), 50);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(t[i * 1000], i);
    EXPECT_EQ(t.size(), 27);

    for (int i = 27; i < 49; ++i)
        t.put(i * 1000, i);
    // At the threshold the table grows even when the key is present.
    t[0] = 5;
    EXPECT_EQ(t.capacity(), 131);
    EXPECT_EQ(t.size(), 49);
}

TEST(Hashtable, StringKeysHashWithSignedBytes)
{
    lang::Hash<String> hash;
    EXPECT_EQ(hash("ab"), 3105);
    EXPECT_EQ(hash("\xE9"), 0x7FFFFFE9); // -23 masked to 31 bits

    // Iteration follows the buckets: "a" 97 % 37 = 23, "ab" 34, "\xE9" 36.
    Hashtable<String, int> t;
    t["\xE9"] = 1;
    t["ab"] = 2;
    t["a"] = 3;
    EXPECT_EQ(keysInOrder(t), (std::vector<String>{"a", "ab", "\xE9"}));
    EXPECT_EQ(t["\xE9"], 1);
}

TEST(Hashtable, ChainsInsertAfterTheHeadAndReuseFreePairs)
{
    Tracked::live = 0;
    {
        Hashtable<int, Tracked> t;
        t[1] = 10; // creates 37 buckets
        const int buckets = Tracked::live;
        t[38] = 20;
        t[75] = 30; // same bucket 1: linked right after the head
        EXPECT_EQ(Tracked::live, buckets + 2);
        EXPECT_EQ(keysInOrder(t), (std::vector<int>{1, 75, 38}));

        t.remove(75); // a chain pair is freed
        EXPECT_EQ(Tracked::live, buckets + 1);
        EXPECT_FALSE(t.containsKey(75));
        EXPECT_EQ(t.size(), 2);

        t.remove(1); // the head is only marked free ...
        EXPECT_EQ(Tracked::live, buckets + 1);
        t[112] = 40; // ... and reused by the next key of its bucket
        EXPECT_EQ(Tracked::live, buckets + 1);
        EXPECT_EQ(keysInOrder(t), (std::vector<int>{112, 38}));
        EXPECT_EQ(t[38].v, 20);

        t.remove(999); // missing: nothing
        EXPECT_EQ(t.size(), 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Hashtable, RemoveAndClearReleaseValues)
{
    struct Counted : lang::Object
    {
        int* deaths;
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    int deaths = 0;
    Hashtable<String, lang::Ptr<Counted>> t;
    t["a"] = new Counted(&deaths);
    t["b"] = new Counted(&deaths);
    t.remove("a");
    EXPECT_EQ(deaths, 1);
    t.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(t.capacity(), 37);
    for (int i = 0; i < 26; ++i)
        t.put(String("k") + String(std::to_string(i).c_str()), nullptr);
    EXPECT_EQ(t.capacity(), 37); // clear kept the buckets; no growth yet
}

TEST(Hashtable, CopyAndSelfAssignment)
{
    Hashtable<String, String> t;
    for (int i = 0; i < 40; ++i)
        t[String(std::to_string(i).c_str())] = String("v") + std::to_string(i).c_str();

    Hashtable<String, String> copy(t);
    t["0"] = "changed";
    t.remove("1");
    EXPECT_EQ(copy.size(), 40);
    EXPECT_EQ(copy.capacity(), t.capacity());
    EXPECT_EQ(copy["0"], "v0");
    EXPECT_EQ(copy["1"], "v1");
    EXPECT_EQ(copy["39"], "v39");

    Hashtable<String, String>& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.size(), 40);
    EXPECT_EQ(copy["39"], "v39");

    // A table of the same bucket count is refilled in place: keys only the
    // target had are gone, values and the entry count follow the source.
    Hashtable<String, String> other;
    for (int i = 100; i < 130; ++i)
        other[String(std::to_string(i).c_str())] = "old";
    ASSERT_EQ(other.capacity(), copy.capacity());
    other = copy;
    EXPECT_EQ(other.size(), 40);
    EXPECT_FALSE(other.containsKey("100"));
    EXPECT_EQ(other["39"], "v39");
    EXPECT_EQ(keysInOrder(other), keysInOrder(copy));

    // An empty source keeps its default value.
    Hashtable<String, String> empty(String("none"));
    copy = empty;
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(copy.capacity(), 0);
    EXPECT_EQ(copy["x"], "none");
}
