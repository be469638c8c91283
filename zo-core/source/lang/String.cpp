/*
 * Byte string holding UTF-8 text, with a size, a capacity and a terminator. Its storage is freed
 * on growth only when isHeap says it is on the heap. Conversion to and from other encodings goes
 * through Converter decode and encode one code point at a time. Editing calls detect a source
 * inside the string's own buffer and work by offset, because growing can free that buffer.
 * Comparison and searching are plain byte operations, case mapping covers ASCII letters only, and
 * scanDouble is a hand-written decimal parser that reports syntax errors through codes.
 */
#include <lang/String.h>

#include <lang/Converter.h>
#include <lang/UTFConverter.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace lang
{

namespace
{

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiDigit(int c)
{
    return c >= '0' && c <= '9';
}

const UTFConverter& utf8Converter()
{
    static const UTFConverter conv(UTFConverter::ENCODING_UTF8);
    return conv;
}

} // namespace

// Bytes the converter cannot decode are skipped one at a time, and code points that UTF-8 encoding
// rejects are dropped. Both passes apply the same rules, so the single reserve in between matches
// what the second pass writes.
String::String(const void* data, int n, const Converter& conv)
{
    init();
    ZO_ASSERT(n >= 0);
    ZO_ASSERT(data != 0 || n == 0);
    const UTFConverter& utf8 = utf8Converter();
    const char* begin = static_cast<const char*>(data);
    const char* end = begin + n;

    // First pass: the UTF-8 length of the whole text.
    int total = 0;
    for (const char* p = begin; p < end;)
    {
        int consumed = 0;
        int cp = 0;
        if (!conv.decode(p, end, &consumed, &cp))
        {
            ++p;
            continue;
        }
        char tmp[8];
        int written = 0;
        if (utf8.encode(tmp, tmp + sizeof(tmp), &written, cp))
            total += written;
        p += consumed;
    }

    // Second pass: the bytes.
    reserve(total);
    char* out = buffer();
    int size = 0;
    for (const char* p = begin; p < end;)
    {
        int consumed = 0;
        int cp = 0;
        if (!conv.decode(p, end, &consumed, &cp))
        {
            ++p;
            continue;
        }
        int written = 0;
        // The limit is out + total, the length measured in the first pass.
        if (utf8.encode(out + size, out + total, &written, cp))
            size += written;
        p += consumed;
    }
    setSize(size);
}

void String::reserve(int n)
{
    if (n <= m_cap)
        return;
    // Growth is at least 1.5 times the old capacity. Example: capacity 20 asked for 25 becomes 30.
    // One extra byte holds the terminator, and the copy includes it.
    int cap = m_cap + m_cap / 2;
    if (cap < n)
        cap = n;
    char* buf = new char[cap + 1];
    std::memcpy(buf, data(), m_size + 1);
    if (isHeap())
        delete[] m_ptr;
    m_ptr = buf;
    m_cap = cap;
}

bool String::isOwnBuffer(const char* s) const
{
    const char* d = data();
    std::less_equal<const char*> le;
    std::less<const char*> lt;
    // std::less and std::less_equal give a total order even for pointers into unrelated arrays,
    // where the built-in operators do not. The range also covers the terminator slot.
    return le(d, s) && lt(s, d + m_cap + 1);
}

String& String::assign(const char* s, unsigned n)
{
    if (n == 0)
    {
        setSize(0);
        return *this;
    }
    ZO_ASSERT(s);
    if (isOwnBuffer(s))
        return assign(*this, static_cast<int>(s - data()), n);
    reserve(static_cast<int>(n));
    std::memcpy(buffer(), s, n);
    setSize(static_cast<int>(n));
    return *this;
}

String& String::assign(const String& str, int pos, unsigned n)
{
    ZO_ASSERT(pos >= 0);
    ZO_ASSERT(pos <= str.m_size);
    const unsigned avail = static_cast<unsigned>(str.m_size - pos);
    // n is clamped to what remains after pos. Example: size 10, pos 7 and n 100 copy 3 bytes.
    if (n > avail)
        n = avail;
    if (&str == this)
    {
        // Cut after the part, then remove the bytes before it.
        setSize(pos + static_cast<int>(n));
        erase(0, static_cast<unsigned>(pos));
        return *this;
    }
    reserve(static_cast<int>(n));
    std::memcpy(buffer(), str.data() + pos, n);
    setSize(static_cast<int>(n));
    return *this;
}

String& String::assign(int n, char c)
{
    ZO_ASSERT(n >= 0);
    reserve(n);
    std::memset(buffer(), c, n);
    setSize(n);
    return *this;
}

String& String::append(const char* s, unsigned n)
{
    if (n == 0)
        return *this;
    ZO_ASSERT(s);
    if (isOwnBuffer(s))
    {
        // Growth may free the buffer s points into: keep its offset instead.
        const int offset = static_cast<int>(s - data());
        reserve(m_size + static_cast<int>(n));
        std::memmove(buffer() + m_size, buffer() + offset, n);
    }
    else
    {
        reserve(m_size + static_cast<int>(n));
        std::memcpy(buffer() + m_size, s, n);
    }
    setSize(m_size + static_cast<int>(n));
    return *this;
}

String& String::append(const String& str, int pos, unsigned n)
{
    ZO_ASSERT(pos >= 0);
    ZO_ASSERT(pos <= str.size());
    // n is clamped like in assign. For example, pos equal to the size gives n = 0 and leaves the
    // string unchanged.
    const unsigned avail = static_cast<unsigned>(str.m_size - pos);
    if (n > avail)
        n = avail;
    if (n == 0)
        return *this;
    // Appending from this string itself is handled by the pointer overload.
    return append(str.data() + pos, n);
}

String& String::append(int n, char c)
{
    ZO_ASSERT(n >= 0);
    reserve(m_size + n);
    std::memset(buffer() + m_size, c, n);
    setSize(m_size + n);
    return *this;
}

namespace
{

// memcmp decides on the common prefix, and otherwise the shorter string sorts first. For example,
// "ab" against "abc" gives -1.
int compareBytes(const char* a, int alen, const char* b, int blen)
{
    const int n = alen < blen ? alen : blen;
    const int c = std::memcmp(a, b, n);
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (alen == blen)
        return 0;
    return alen < blen ? -1 : 1;
}

} // namespace

int String::compare(const char* s) const
{
    ZO_ASSERT(s);
    return compareBytes(data(), m_size, s, static_cast<int>(std::strlen(s)));
}

int String::compare(const String& str) const
{
    return compareBytes(data(), m_size, str.data(), str.m_size);
}

int String::indexOf(const String& str, int index) const
{
    ZO_ASSERT(index >= 0);
    // An empty string or an empty pattern finds nothing. An index past the last fitting position
    // also returns -1, because the loop never runs.
    if (m_size == 0 || str.m_size == 0)
        return -1;
    const char* d = data();
    const char* s = str.data();
    for (int i = index; i + str.m_size <= m_size; ++i)
    {
        if (std::memcmp(d + i, s, str.m_size) == 0)
            return i;
    }
    return -1;
}

int String::lastIndexOf(const String& str, int index) const
{
    ZO_ASSERT(index >= 0 && index < length());
    ZO_ASSERT(str.length() > 0);
    // The start is clamped to the last position where str still fits. Example: size 10, a pattern
    // of 3 and index 9 start at 7. A pattern longer than the string makes start negative, which
    // gives -1.
    int start = m_size - str.m_size;
    if (index < start)
        start = index;
    const char* d = data();
    const char* s = str.data();
    for (int i = start; i >= 0; --i)
    {
        if (std::memcmp(d + i, s, str.m_size) == 0)
            return i;
    }
    return -1;
}

bool String::endsWith(const String& suffix) const
{
    ZO_ASSERT(suffix.length() > 0);
    if (suffix.m_size > m_size)
        return false;
    return std::memcmp(data() + m_size - suffix.m_size, suffix.data(), suffix.m_size) == 0;
}

void String::get(char* buf, int bufsize) const
{
    ZO_ASSERT(buf != 0);
    ZO_ASSERT(bufsize > length());
    // The terminator is copied too, so bufsize must exceed the length.
    std::memcpy(buf, data(), m_size + 1);
}

void String::getChars(int begin, int end, char* dst) const
{
    ZO_ASSERT(begin >= 0 && begin <= length());
    ZO_ASSERT(begin >= 0 && begin <= end);
    ZO_ASSERT(end <= length());
    if (end > begin)
        std::memcpy(dst, data() + begin, end - begin);
}

// Returns the byte count of the full encoding. Encoded characters are stored only while each whole
// one fits, and after the first one that does not, nothing more is stored, even if later ones are
// shorter. No terminator is written. Invalid UTF-8 bytes are skipped, and code points that conv
// rejects are dropped.
int String::getBytes(void* buf, int bufsize, const Converter& conv) const
{
    const UTFConverter& utf8 = utf8Converter();
    char* out = static_cast<char*>(buf);
    const char* p = data();
    const char* end = p + m_size;
    int total = 0;
    bool storing = true;
    while (p < end)
    {
        int consumed = 0;
        int cp = 0;
        if (!utf8.decode(p, end, &consumed, &cp))
        {
            ++p;
            continue;
        }
        p += consumed;
        char tmp[8];
        int written = 0;
        if (!conv.encode(tmp, tmp + sizeof(tmp), &written, cp))
            continue;
        if (storing && total + written <= bufsize)
            std::memcpy(out + total, tmp, written);
        else
            storing = false;
        total += written;
    }
    return total;
}

int String::getUTF16(short* buf, int n) const
{
    ZO_ASSERT(n > 0);
    static const UTFConverter utf16(UTFConverter::ENCODING_UTF16);
    const int bytes = getBytes(buf, n * 2, utf16);
    // If the text fits, every unit is kept. Otherwise the last slot is kept for the terminator.
    // Example: n 4 with 10 bytes of UTF-16 keeps 3 units and writes 0 at buf[3].
    const int units = bytes / 2 < n ? bytes / 2 : n - 1;
    buf[units] = 0;
    return units;
}

String String::trim() const
{
    const char* d = data();
    int begin = 0;
    int end = m_size;
    // Only the six ASCII whitespace characters count. The cast keeps bytes of 0x80 and above from
    // becoming negative ints.
    while (begin < end && isSpace(static_cast<unsigned char>(d[begin])))
        ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(d[end - 1])))
        --end;
    return String(d + begin, static_cast<unsigned>(end - begin));
}

String String::replace(char a, char b) const
{
    String s(*this);
    char* d = s.buffer();
    for (int i = 0; i < s.m_size; ++i)
    {
        if (d[i] == a)
            d[i] = b;
    }
    return s;
}

String String::toUpperCase() const
{
    String s(*this);
    char* d = s.buffer();
    for (int i = 0; i < s.m_size; ++i)
    {
        // Only ASCII letters change, so the bytes of multibyte UTF-8 sequences pass through
        // untouched.
        if (d[i] >= 'a' && d[i] <= 'z')
            d[i] = static_cast<char>(d[i] - 'a' + 'A');
    }
    return s;
}

String String::toLowerCase() const
{
    String s(*this);
    char* d = s.buffer();
    for (int i = 0; i < s.m_size; ++i)
    {
        if (d[i] >= 'A' && d[i] <= 'Z')
            d[i] = static_cast<char>(d[i] - 'A' + 'a');
    }
    return s;
}

String String::substring(int begin, int end) const
{
    ZO_ASSERT(begin >= 0 && begin <= end);
    ZO_ASSERT(end <= length());
    return String(data() + begin, static_cast<unsigned>(end - begin));
}

Array<String> String::split(const String& separator) const
{
    Array<String> pieces;
    // An empty string or an empty separator yields one piece, a copy of the string.
    if (m_size == 0 || separator.m_size == 0)
    {
        pieces.add(*this);
        return pieces;
    }
    int start = 0;
    for (;;)
    {
        // Empty pieces are kept. "a,,b" split on "," gives "a", "" and "b", and "a," gives "a" and
        // "".
        const int found = start < m_size ? indexOf(separator, start) : -1;
        if (found < 0)
            break;
        pieces.add(substring(start, found));
        start = found + separator.m_size;
    }
    pieces.add(substring(start, m_size));
    return pieces;
}

String& String::erase(int pos, unsigned n)
{
    ZO_ASSERT(pos >= 0);
    ZO_ASSERT(pos <= m_size);
    const unsigned avail = static_cast<unsigned>(m_size - pos);
    if (n > avail)
        n = avail;
    if (n == 0)
        return *this;
    char* d = buffer();
    // The tail after the removed range, of size m_size - pos - n, slides down over it.
    std::memmove(d + pos, d + pos + n, m_size - pos - n);
    setSize(m_size - static_cast<int>(n));
    return *this;
}

// Skips leading whitespace and copies one word of at most bufsize - 1 bytes, always terminated.
// *end still moves past the whole word, and the return value is the number of bytes copied.
int String::scanString(const char* s, char* buf, int bufsize, const char** end)
{
    ZO_ASSERT(s);
    ZO_ASSERT(buf != 0 && bufsize > 0);
    while (*s && isSpace(static_cast<unsigned char>(*s)))
        ++s;
    int count = 0;
    while (*s && !isSpace(static_cast<unsigned char>(*s)))
    {
        if (count < bufsize - 1)
            buf[count++] = *s;
        ++s;
    }
    buf[count] = 0;
    if (end)
        *end = s;
    return count;
}

double String::scanDouble(const char* nptr, const char** end, int* error)
{
    ZO_ASSERT(nptr != 0);
    enum { SYNTAX_FRACTION = 1, SYNTAX_EXPONENT = 2 };

    // Exact literals weight the first 18 fraction digits. Later digits use a weight multiplied by
    // 0.1 each step.
    static const double FRACTION_WEIGHTS[18] = {
        1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9,
        1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18,
    };

    if (error)
        *error = 0;
    if (end)
        *end = nptr;

    const char* s = nptr;
    while (*s && isSpace(static_cast<unsigned char>(*s)))
        ++s;

    double sign = 1.0;
    if (*s == '+' || *s == '-')
    {
        if (*s == '-')
            sign = -1.0;
        ++s;
    }

    double value = 0.0;
    bool intDigits = false;
    while (isAsciiDigit(*s))
    {
        value = value * 10.0 + (*s - '0');
        intDigits = true;
        ++s;
    }

    bool fracDigits = false;
    if (*s == '.')
    {
        // With no integer digits, a '.' followed by a non-digit is a fraction error that leaves
        // *end just past the dot. A '.' at the end of the text instead falls through to the
        // no-number case.
        if (!intDigits && *s && s[1] != 0 && !isAsciiDigit(s[1]))
        {
            if (end)
                *end = s + 1;
            if (error)
                *error = SYNTAX_FRACTION;
            return 0.0;
        }
        ++s;
        double weight = 0.1;
        int n = 0;
        while (isAsciiDigit(*s))
        {
            weight = n < 18 ? FRACTION_WEIGHTS[n] : weight * 0.1;
            value += (*s - '0') * weight;
            fracDigits = true;
            ++n;
            ++s;
        }
    }

    if (!intDigits && !fracDigits)
        return 0.0; // no number: *end stays at the start

    int exponent = 0;
    // 'd' and 'D' also start an exponent. Example: "1.5e3" and "1.5D3" both give 1500.
    if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D')
    {
        ++s;
        int expSign = 1;
        if (*s == '+' || *s == '-')
        {
            if (*s == '-')
                expSign = -1;
            ++s;
        }
        // An exponent marker without digits, as in "1e" or "1e+", returns 0 with the exponent
        // error, and *end points at the character that should have been a digit.
        if (!isAsciiDigit(*s))
        {
            if (end)
                *end = s;
            if (error)
                *error = SYNTAX_EXPONENT;
            return 0.0;
        }
        while (isAsciiDigit(*s))
        {
            if (exponent < 100000) // far beyond any double; keeps the int in range
                exponent = exponent * 10 + (*s - '0');
            ++s;
        }
        exponent *= expSign;
    }

    if (end)
        *end = s;

    double result = value;
    // Scaling is skipped for a zero or infinite mantissa, since 0 × inf or inf × 0 would give NaN.
    // Example: "0e400" stays 0.
    if (exponent != 0 && value != 0.0 && !std::isinf(value))
        result = value * std::pow(10.0, static_cast<double>(exponent));
    // The sign is applied last, so "-0" gives negative zero.
    return sign * result;
}

String operator+(const String& a, const String& b)
{
    // The result starts as a copy of a, then b is appended, and neither operand changes.
    String s(a);
    s.append(b);
    return s;
}

String operator+(const String& a, const char* b)
{
    String s(a);
    s.append(b);
    return s;
}

} // namespace lang
