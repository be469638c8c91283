#ifndef LANG_STRING_H
#define LANG_STRING_H

#include <lang/Array.h>
#include <lang/assert.h>

#include <cstring>

namespace lang
{

class Converter;

/**
 * Mutable byte string holding UTF-8 text.
 *
 * Texts of up to 15 bytes live in an inline buffer; longer texts move to a
 * heap buffer of capacity + 1 bytes. When an operation needs n bytes and n
 * exceeds the capacity, the new capacity is the larger of n and one and a
 * half times the old capacity (15, 22, 33, 49, 73, ...). Capacity never
 * shrinks. The byte at index size() is always NUL, so c_str() is always a
 * valid C string (the text itself may contain NUL bytes). Copies never share
 * buffers.
 *
 * All positions, lengths and capacities are in bytes. Only the converting
 * constructor, getBytes and getUTF16 look at UTF-8 sequences.
 */
class String
{
public:
    /** Passed as a length: everything up to the end. */
    static const unsigned npos = ~0u;

    String() { init(); }

    String(const char* s)
    {
        init();
        assign(s);
    }

    String(const char* s, unsigned n)
    {
        init();
        assign(s, n);
    }

    String(const String& other)
    {
        init();
        assign(other.data(), static_cast<unsigned>(other.m_size));
    }

    /**
     * Decodes n bytes with conv and stores the text as UTF-8. A byte at which
     * decoding fails is skipped; code points UTF-8 cannot hold are dropped.
     */
    String(const void* data, int n, const Converter& conv);

    ~String()
    {
        if (isHeap())
            delete[] m_ptr;
    }

    String& operator=(const String& other)
    {
        if (this != &other)
            assign(other.data(), static_cast<unsigned>(other.m_size));
        return *this;
    }

    String& operator=(const char* s) { return assign(s); }

    // Assignment.

    String& assign(const char* s)
    {
        ZO_ASSERT(s);
        return assign(s, static_cast<unsigned>(std::strlen(s)));
    }

    /** The text becomes n bytes from s; s may point into this string's own buffer. */
    String& assign(const char* s, unsigned n);
    String& assign(const char* s, int n)
    {
        ZO_ASSERT(n >= 0);
        return assign(s, static_cast<unsigned>(n));
    }

    /** The text becomes up to n bytes of str from pos; str may be this string. */
    String& assign(const String& str, int pos = 0, unsigned n = npos);

    /** The text becomes n copies of c. */
    String& assign(int n, char c);

    // Appending.

    /** Appends n bytes from s; s may point into this string's own buffer. */
    String& append(const char* s, unsigned n);
    String& append(const char* s, int n)
    {
        ZO_ASSERT(n >= 0);
        return append(s, static_cast<unsigned>(n));
    }

    String& append(const char* s)
    {
        ZO_ASSERT(s);
        return append(s, static_cast<unsigned>(std::strlen(s)));
    }

    /** Appends up to n bytes of str from pos; str may be this string. */
    String& append(const String& str, int pos = 0, unsigned n = npos);

    /** Appends n copies of c. */
    String& append(int n, char c);

    String& operator+=(const char* s) { return append(s); }
    String& operator+=(const String& s) { return append(s); }
    String& operator+=(char c) { return append(1, c); }

    // Inspection.

    int length() const { return m_size; }
    int size() const { return m_size; }
    int capacity() const { return m_cap; }
    bool empty() const { return m_size == 0; }

    const char* c_str() const { return data(); }
    const char* data() const { return isHeap() ? m_ptr : m_buf; }

    /** The byte at pos; pos == length() gives the terminating NUL. */
    char operator[](int pos) const
    {
        ZO_ASSERT(pos >= 0 && pos <= m_size);
        return data()[pos];
    }

    /** Byte comparison of the common length, then the shorter text first; -1, 0 or 1. */
    int compare(const char* s) const;
    int compare(const String& str) const;

    bool operator==(const String& o) const
    {
        return m_size == o.m_size && std::memcmp(data(), o.data(), m_size) == 0;
    }
    bool operator!=(const String& o) const { return !(*this == o); }
    bool operator==(const char* s) const { return compare(s) == 0; }
    bool operator!=(const char* s) const { return compare(s) != 0; }
    bool operator<(const String& o) const { return compare(o) < 0; }

    /** First position at or after index where str begins; -1 when absent or either string is empty. */
    int indexOf(const String& str, int index = 0) const;

    /** Last position at or before min(index, length - str.length) where str begins, or -1. */
    int lastIndexOf(const String& str, int index) const;

    /** First position at or after index holding c; -1 when absent or the text is empty. */
    int indexOf(char c, int index = 0) const
    {
        if (m_size == 0)
            return -1;
        ZO_ASSERT(index >= 0 && index < length());
        const char* p = static_cast<const char*>(std::memchr(data() + index, c, m_size - index));
        return p ? static_cast<int>(p - data()) : -1;
    }

    /** Last position at or before index holding c; -1 when absent or the text is empty. */
    int lastIndexOf(char c, int index) const
    {
        if (m_size == 0)
            return -1;
        ZO_ASSERT(index >= 0 && index < length());
        const char* d = data();
        for (int i = index; i >= 0; --i)
        {
            if (d[i] == c)
                return i;
        }
        return -1;
    }

    int lastIndexOf(char c) const { return m_size == 0 ? -1 : lastIndexOf(c, m_size - 1); }

    bool startsWith(const String& prefix) const
    {
        return prefix.m_size <= m_size && std::memcmp(data(), prefix.data(), prefix.m_size) == 0;
    }

    bool endsWith(const String& suffix) const;

    /** Copies the text and a NUL into buf; bufsize must exceed length(). */
    void get(char* buf, int bufsize) const;

    /** Copies the bytes [begin, end) into dst, without a NUL. */
    void getChars(int begin, int end, char* dst) const;

    /**
     * Copies the text into buf up to the first NUL byte or until only the
     * terminator's byte is left; always terminates. Returns buf.
     */
    char* cpy(char* buf, int bufsize) const
    {
        ZO_ASSERT(bufsize > 0);
        const char* src = data();
        int bufp = 0;
        while (bufp + 1 < bufsize && src[bufp] != 0)
        {
            buf[bufp] = src[bufp];
            ++bufp;
        }
        ZO_ASSERT(bufp < bufsize);
        buf[bufp] = 0;
        return buf;
    }

    /**
     * Encodes the text with conv into buf. Whole code points are stored while
     * they fit in bufsize bytes; the return value is the byte count of the
     * whole text, so a value above bufsize means the output was cut. Writes no
     * terminator.
     */
    int getBytes(void* buf, int bufsize, const Converter& conv) const;

    /**
     * Writes the text as native-order UTF-16 into buf (n units, n > 0): at most
     * n - 1 units followed by a 0 unit. Returns the number of units before the 0.
     */
    int getUTF16(short* buf, int n) const;

    // Copies with changes.

    /** Copy without leading and trailing ASCII white space. */
    String trim() const;
    String replace(char a, char b) const;
    String toUpperCase() const;
    String toLowerCase() const;

    /** Bytes [begin, end) as a new string. */
    String substring(int begin, int end) const;
    String substring(int begin) const { return substring(begin, m_size); }

    /**
     * Pieces between non-overlapping occurrences of separator, followed by
     * the remainder after the last one. An empty text or separator gives one
     * piece, the whole text.
     */
    Array<String> split(const String& separator) const;

    // Modification.

    /** Removes min(n, length - pos) bytes at pos. */
    String& erase(int pos, unsigned n = npos);

    // Parsing.

    /**
     * Skips white space and copies the next word (at most bufsize - 1 bytes)
     * into buf with a NUL. *end (when end is given) is set just after the whole
     * word. Returns the number of bytes copied.
     */
    static int scanString(const char* s, char* buf, int bufsize, const char** end);

    /**
     * Reads a decimal number: optional sign, digits, optional fraction,
     * optional exponent marked by e, E, d or D. *end (when given) is set one
     * past the last character consumed, or to s when no number was found.
     * *error (when given) is cleared, and set nonzero for a syntax error, in
     * which case 0 is returned. Overflow yields infinity of the number's sign.
     */
    static double scanDouble(const char* s, const char** end, int* error);

private:
    enum { INLINE_CAPACITY = 15 };

    union
    {
        char m_buf[INLINE_CAPACITY + 1];
        char* m_ptr;
    };
    int m_size;
    int m_cap;

    void init()
    {
        m_buf[0] = 0;
        m_size = 0;
        m_cap = INLINE_CAPACITY;
    }

    bool isHeap() const { return m_cap > INLINE_CAPACITY; }
    char* buffer() { return isHeap() ? m_ptr : m_buf; }

    /** Makes room for n bytes of text by the growth rule; keeps the text. */
    void reserve(int n);

    /** Sets the size and writes the terminating NUL. */
    void setSize(int n)
    {
        m_size = n;
        buffer()[n] = 0;
    }

    bool isOwnBuffer(const char* s) const;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);

} // namespace lang

#endif
