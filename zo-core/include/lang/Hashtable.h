#ifndef LANG_HASHTABLE_H
#define LANG_HASHTABLE_H

#include <lang/Hash.h>
#include <lang/Object.h>
#include <lang/assert.h>

#include <new>

namespace lang
{

[[noreturn]] void throw_OutOfMemoryException();

/**
 * Bucket capacity sequence: the first of the primes 37, 67, 131, 257, 521,
 * 1031, 2053, 4099, 8209, 16411, 32771, 65543, 129403 above n; from 129403
 * on, n + 129403 made odd.
 */
int Hashtable_getLargerInt(int n);

/** One key-value pair of a table: a bucket head or a link of its chain. */
template <class K, class V>
class HashtablePair
{
public:
    K key;
    V value;
    HashtablePair* next;
    bool used;

    HashtablePair() : key(), value(), next(nullptr), used(false) {}
};

/**
 * Chained hash map with a default value.
 *
 * The bucket array holds the head pair of every chain; further pairs of a
 * chain are allocated one by one and linked right after the head. The table
 * starts without buckets, grows to 37 on first insertion and to the next
 * capacity of Hashtable_getLargerInt whenever the entry count plus one
 * reaches capacity * 0.75 (checked before every inserting lookup).
 *
 * The mutable operator[] inserts a missing key with the default value. The
 * const operator[] never inserts: it returns the default value for a missing
 * key. Removed pairs are reset (releasing what their key and value held);
 * chain links are freed, bucket heads kept for reuse.
 *
 * Not thread-safe: a table shared between threads needs the caller's lock.
 */
template <class K, class V, class H = Hash<K>>
class Hashtable : public Object
{
public:
    typedef HashtablePair<K, V> Pair;

    Hashtable() { defaults(); }

    explicit Hashtable(const V& defaultValue)
    {
        defaults();
        m_defaultValue = defaultValue;
    }

    Hashtable(const Hashtable& other) : Object()
    {
        defaults();
        *this = other;
    }

    ~Hashtable() { deallocateTable(m_table, m_cap); }

    /**
     * Copies the entries of other (values are copied: pointer values are
     * shared). The default value is always copied, also from an empty table.
     */
    Hashtable& operator=(const Hashtable& other)
    {
        if (this == &other)
            return *this;
        if (other.m_entries > 0 && m_table && m_cap == other.m_cap)
        {
            // Same bucket count: the pairs are refilled in place, chain links
            // included, so copying a table of the same keys allocates nothing.
            clear();
            rehashTo(m_table, m_cap, other.m_table, other.m_cap);
            m_loadFactor = other.m_loadFactor;
            m_entries = other.m_entries;
            m_threshold = other.m_threshold;
            m_defaultValue = other.m_defaultValue;
            return *this;
        }
        deallocateTable(m_table, m_cap);
        defaults();
        if (other.m_entries > 0)
        {
            m_table = allocateTable(other.m_cap);
            m_cap = other.m_cap;
            rehashTo(m_table, m_cap, other.m_table, other.m_cap);
            m_loadFactor = other.m_loadFactor;
            m_entries = other.m_entries;
            m_threshold = other.m_threshold;
        }
        m_defaultValue = other.m_defaultValue;
        return *this;
    }

    /** The key's value; a missing key is inserted with the default value first. */
    V& operator[](const K& key)
    {
        growIfNeeded();
        bool created = false;
        Pair* pair = getPair(m_table, m_cap, key, &created);
        if (created)
            ++m_entries;
        return pair->value;
    }

    /** The key's value, or the default value when the key is missing; never inserts. */
    const V& operator[](const K& key) const
    {
        const Pair* pair = findPair(key);
        return pair ? pair->value : m_defaultValue;
    }

    /** Sets the key's value, inserting the key when missing. */
    void put(const K& key, const V& value)
    {
        growIfNeeded();
        bool created = false;
        Pair* pair = getPair(m_table, m_cap, key, &created);
        if (created)
            ++m_entries;
        pair->value = value;
    }

    bool containsKey(const K& key) const { return findPair(key) != nullptr; }

    /** Removes the key's pair when present. */
    void remove(const K& key)
    {
        if (m_entries == 0)
            return;
        Pair* head = &m_table[bucketOf(key, m_cap)];
        Pair* prevPair = nullptr;
        for (Pair* pair = head; pair; prevPair = pair, pair = pair->next)
        {
            if (!pair->used || !(pair->key == key))
                continue;
            pair->used = false;
            pair->key = K();
            pair->value = V();
            --m_entries;
            if (pair != head)
            {
                ZO_ASSERT(prevPair);
                prevPair->next = pair->next;
                delete pair;
            }
            return;
        }
    }

    /** Frees every pair; buckets and chain links stay allocated. */
    void clear()
    {
        for (int i = 0; i < m_cap; ++i)
        {
            for (Pair* pair = &m_table[i]; pair; pair = pair->next)
            {
                if (pair->used)
                {
                    pair->used = false;
                    pair->key = K();
                    pair->value = V();
                    --m_entries;
                }
            }
        }
        ZO_ASSERT(0 == m_entries);
    }

    int size() const { return m_entries; }
    bool isEmpty() const { return m_entries == 0; }
    int capacity() const { return m_cap; }
    int threshold() const { return m_threshold; }
    const V& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const V& value) { m_defaultValue = value; }

    /** Visits every used pair, bucket by bucket and each chain from its head. */
    template <class PairT>
    class IteratorBase
    {
    public:
        IteratorBase(PairT* table, int cap, int bucket, PairT* pair)
            : m_table(table), m_cap(cap), m_bucket(bucket), m_pair(pair)
        {
            skipFree();
        }

        PairT& operator*() const { return *m_pair; }
        PairT* operator->() const { return m_pair; }
        bool operator==(const IteratorBase& o) const { return m_pair == o.m_pair; }
        bool operator!=(const IteratorBase& o) const { return m_pair != o.m_pair; }

        IteratorBase& operator++()
        {
            m_pair = m_pair->next;
            skipFree();
            return *this;
        }

    private:
        PairT* m_table;
        int m_cap;
        int m_bucket;
        PairT* m_pair;

        void skipFree()
        {
            for (;;)
            {
                while (m_pair && !m_pair->used)
                    m_pair = m_pair->next;
                if (m_pair || m_bucket + 1 >= m_cap)
                    return;
                ++m_bucket;
                m_pair = &m_table[m_bucket];
            }
        }
    };

    typedef IteratorBase<Pair> Iterator;
    typedef IteratorBase<const Pair> ConstIterator;

    Iterator begin() { return Iterator(m_table, m_cap, 0, m_table); }
    Iterator end() { return Iterator(m_table, m_cap, m_cap, nullptr); }
    ConstIterator begin() const { return ConstIterator(m_table, m_cap, 0, m_table); }
    ConstIterator end() const { return ConstIterator(m_table, m_cap, m_cap, nullptr); }

private:
    int m_cap;
    Pair* m_table;
    float m_loadFactor;
    int m_entries;
    int m_threshold;
    V m_defaultValue;

    static int bucketOf(const K& key, int cap)
    {
        return (H()(key) & 0x7FFFFFFF) % cap;
    }

    const Pair* findPair(const K& key) const
    {
        if (m_entries == 0)
            return nullptr;
        for (const Pair* pair = &m_table[bucketOf(key, m_cap)]; pair; pair = pair->next)
        {
            if (pair->used && pair->key == key)
                return pair;
        }
        return nullptr;
    }

    void growIfNeeded()
    {
        if (m_entries + 1 >= m_threshold)
            grow();
    }

    /**
     * Finds the used pair of key in the bucket array, or fills a free pair of
     * its chain (the last one seen) or a new link right after the head.
     */
    Pair* getPair(Pair* table, int cap, const K& key, bool* created)
    {
        Pair* head = &table[bucketOf(key, cap)];
        Pair* freePair = nullptr;
        for (Pair* pair = head; pair; pair = pair->next)
        {
            if (pair->used)
            {
                if (pair->key == key)
                {
                    *created = false;
                    return pair;
                }
            }
            else
            {
                freePair = pair;
            }
        }
        if (!freePair)
        {
            freePair = new (std::nothrow) Pair;
            if (!freePair)
                throw_OutOfMemoryException();
            freePair->next = head->next;
            head->next = freePair;
        }
        freePair->key = key;
        freePair->value = m_defaultValue;
        freePair->used = true;
        *created = true;
        return freePair;
    }

    void grow()
    {
        const int cap = Hashtable_getLargerInt(m_cap);
        Pair* table = allocateTable(cap);
        rehashTo(table, cap, m_table, m_cap);
        deallocateTable(m_table, m_cap);
        m_table = table;
        m_cap = cap;
        m_threshold = static_cast<int>(static_cast<float>(cap) * m_loadFactor);
    }

    /** Inserts every used pair of src into dst, bucket by bucket, each chain from its head. */
    void rehashTo(Pair* dst, int dstcap, const Pair* src, int srccap)
    {
        for (int i = 0; i < srccap; ++i)
        {
            for (const Pair* pair = &src[i]; pair; pair = pair->next)
            {
                if (!pair->used)
                    continue;
                bool created = false;
                Pair* target = getPair(dst, dstcap, pair->key, &created);
                target->value = pair->value;
            }
        }
    }

    static Pair* allocateTable(int cap)
    {
        Pair* table = new (std::nothrow) Pair[cap];
        if (!table)
            throw_OutOfMemoryException();
        return table;
    }

    static void deallocateTable(Pair* table, int cap)
    {
        if (!table)
            return;
        for (int i = 0; i < cap; ++i)
        {
            Pair* pair = table[i].next;
            while (pair)
            {
                Pair* next = pair->next;
                delete pair;
                pair = next;
            }
        }
        delete[] table;
    }

    void defaults()
    {
        m_cap = 0;
        m_table = nullptr;
        m_loadFactor = 0.75f;
        m_entries = 0;
        m_threshold = 0;
        m_defaultValue = V();
    }
};

} // namespace lang

#endif
