/*
 * Parses text of key=value pairs into a sorted table and reads values by key as strings, floats,
 * ints or booleans. reset strips "--" comments, lower-cases the keys, stores each pair and sorts
 * by the byte order of compareKeyBytes. find's binary search uses that same order, so the two must
 * stay in step. The getters copy the found value into the shared scratch buffer m_buf and parse it
 * there; a missing key or a value that does not parse throws IOException.
 */
#include <io/PropertyParser.h>

#include <io/IOException.h>
#include <lang/Float.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace io
{

namespace
{

// The C library's white space in the "C" locale, without its locale or the
// sign of char.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order over the shorter length, then the shorter first; -1, 0 or 1.
int compareKeyBytes(const char* a, int alen, const char* b, int blen)
{
    const int common = alen < blen ? alen : blen;
    const int c = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}

// The text with every comment removed: from "--" up to the next line break,
// that line break and the white space after it.
lang::String removeComments(const lang::String& text)
{
    const char* s = text.data();
    const int n = text.length();
    lang::String out;
    int runStart = 0;
    int i = 0;
    while (i < n)
    {
        // A line holding "-- header" followed by an indented "a=1" becomes just "a=1": the
        // comment, its line break and the indent are all dropped. Any "--" starts a comment, even
        // inside a value.
        if (s[i] == '-' && i + 1 < n && s[i + 1] == '-')
        {
            out.append(s + runStart, i - runStart);
            i += 2;
            while (i < n && s[i] != '\n')
                ++i;
            while (i < n && isSpace(s[i]))
                ++i;
            runStart = i;
        }
        else
        {
            ++i;
        }
    }
    out.append(s + runStart, n - runStart);
    return out;
}

} // namespace

bool PropertyParser::Pair::operator<(const Pair& other) const
{
    return compareKeyBytes(key.data(), key.length(), other.key.data(), other.key.length()) < 0;
}

PropertyParser::PropertyParser(const lang::String& text, const lang::String& name) : m_len(0)
{
    reset(text, name);
}

PropertyParser::~PropertyParser() {}

void PropertyParser::reset(const lang::String& text, const lang::String& name)
{
    m_pairs.clear();
    m_buf.clear();
    m_name = name;
    // Line numbers in errors count the line breaks left after comments and their line breaks are
    // removed.
    m_text = removeComments(text);
    m_len = m_text.length();

    const char* s = m_text.data();
    int pos = 0;
    int line = 1;
    auto skipSpace = [&]() {
        while (pos < m_len && isSpace(s[pos]))
        {
            if (s[pos] == '\n')
                ++line;
            ++pos;
        }
    };

    // Example: "Width = 640; depth=8" yields the pairs ("width", "640") and ("depth", "8"). A
    // value ends at a line break, a ";" or the end of the text.
    for (;;)
    {
        skipSpace();
        if (pos >= m_len)
            break;

        // The key, lower-cased, up to white space or "=".
        m_buf.clear();
        while (pos < m_len && !isSpace(s[pos]) && s[pos] != '=')
            m_buf.add(lowerAscii(s[pos++]));
        const lang::String key(m_buf.data(), static_cast<unsigned>(m_buf.size()));

        skipSpace();
        // The table is cleared before the throw, so no partial table is left behind.
        if (pos >= m_len || s[pos] != '=')
        {
            m_pairs.clear();
            m_buf.clear();
            throw IOException(lang::Format("Missing \"{0}=<value>\" on line {1} of property set \"{2}\":\n{3}", key,
                                           line, m_name, m_text));
        }
        ++pos;
        skipSpace();

        // The value, up to a line break, ";" or the end, without trailing white space.
        const int begin = pos;
        while (pos < m_len && s[pos] != '\n' && s[pos] != ';')
            ++pos;
        int end = pos;
        while (end > begin && isSpace(s[end - 1]))
            --end;
        if (pos < m_len && s[pos] == ';')
            ++pos;

        m_pairs.add(Pair(key, lang::String(s + begin, static_cast<unsigned>(end - begin))));
    }
    m_buf.clear();
    // Sorted once here so find can search by halves; a key written twice keeps both pairs.
    std::sort(m_pairs.begin(), m_pairs.end());
}

// A lower-bound search, so with duplicate keys it returns whichever copy std::sort placed first;
// -1 means the key is absent. Keys are stored lower-cased, so a key asked with capitals is not
// found.
int PropertyParser::find(const char* key) const
{
    ZO_ASSERT(key);
    const int keyLen = static_cast<int>(std::strlen(key));
    // First pair whose key is not below the asked one.
    int lo = 0;
    int hi = m_pairs.size();
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const lang::String& k = m_pairs[mid].key;
        if (compareKeyBytes(k.data(), k.length(), key, keyLen) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < m_pairs.size())
    {
        const lang::String& k = m_pairs[lo].key;
        if (compareKeyBytes(k.data(), k.length(), key, keyLen) == 0)
            return lo;
    }
    return -1;
}

// Copies the value with a terminating NUL into m_buf so the getters can hand it to C-style
// parsers. m_buf changes even though the method is const.
int PropertyParser::copyValue(int index) const
{
    const lang::String& value = m_pairs[index].value;
    const int n = value.length();
    m_buf.resize(n + 1);
    if (n > 0)
        std::memcpy(m_buf.data(), value.data(), static_cast<size_t>(n));
    m_buf[n] = 0;
    return n;
}

bool PropertyParser::hasKey(const char* key) const
{
    return find(key) >= 0;
}

const char* PropertyParser::getString(const char* key) const
{
    const int index = find(key);
    if (index < 0)
        throw IOException(lang::Format("Failed to parse string, no key {0} in \"{1}\"", key, m_name));
    copyValue(index);
    // The pointer is into m_buf and stays valid only until the next getter or reset reuses that
    // buffer.
    return m_buf.data();
}

float PropertyParser::getFloat(const char* key) const
{
    const int index = find(key);
    if (index < 0)
        throw IOException(lang::Format("Failed to parse number, no key {0} in \"{1}\"", key, m_name));
    const int n = copyValue(index);
    const char* text = m_buf.data();
    const char* end = text;
    int error = 0;
    const float value = lang::Float::parse(text, &end, &error);
    // The whole value must be the number: nothing before the stored end may
    // be left over (an embedded NUL stops the scan early).
    if (error != 0 || end == text || end != text + n || !std::isfinite(value))
        throw IOException(lang::Format("Failed to parse number {0} from \"{1}\"", key, m_name));
    return value;
}

int PropertyParser::getInt(const char* key) const
{
    const int index = find(key);
    if (index < 0)
        throw IOException(lang::Format("Failed to parse number, no key {0} in \"{1}\"", key, m_name));
    const int n = copyValue(index);
    const char* text = m_buf.data();
    const char* end = text;
    int error = 0;
    // Parsed as a double, so "4.0" is accepted as 4 while "4.5" fails the integral test below.
    const double value = lang::String::scanDouble(text, &end, &error);
    if (error != 0 || end == text || end != text + n || !std::isfinite(value))
        throw IOException(lang::Format("Failed to parse integer {0} from \"{1}\"", key, m_name));
    if (value != std::floor(value))
        throw IOException(lang::Format("Failed to parse integer {0} from \"{1}\" (number is not integer)", key, m_name));
    // Converting a double outside the int range is undefined.
    if (value < static_cast<double>(INT_MIN) || value > static_cast<double>(INT_MAX))
        throw IOException(lang::Format("Failed to parse integer {0} from \"{1}\"", key, m_name));
    return static_cast<int>(value);
}

bool PropertyParser::getBoolean(const char* key) const
{
    const int index = find(key);
    if (index < 0)
        throw IOException(lang::Format("Failed to parse boolean, no key {0} in \"{1}\"", key, m_name));
    const int n = copyValue(index);
    char* text = m_buf.data();
    // Matching is on the lower-cased copy, so "YES" and "Enabled" are accepted; any other word,
    // "on" included, throws.
    for (int i = 0; i < n; ++i)
        text[i] = lowerAscii(text[i]);

    auto is = [&](const char* word) {
        return static_cast<int>(std::strlen(word)) == n && std::memcmp(text, word, static_cast<size_t>(n)) == 0;
    };
    if (is("enabled") || is("true") || is("1") || is("yes"))
        return true;
    if (is("disabled") || is("false") || is("0") || is("no"))
        return false;
    throw IOException(lang::Format("Failed to parse boolean {0} from \"{1}\"", key, m_name));
}

} // namespace io
