/*
 * Expands a pattern into text. A backslash makes the next character literal, and {N} or {N,spec}
 * inserts stored argument N, where N is a single digit and the spec is whatever follows up to '}'.
 * The buffer overload writes what fits, always terminates when the size is positive, and returns
 * the full length including the terminator. The String overload uses that length to decide whether
 * a second pass into a heap array is needed.
 */
#include <lang/Format.h>

#include <lang/Array.h>
#include <lang/Character.h>
#include <lang/FormatException.h>

namespace lang
{

Format::Format() : m_args(0) {}

Format::Format(const String& pattern) : m_pattern(pattern), m_args(0) {}

Format::Format(const String& pattern, const Formattable& a0) : m_pattern(pattern), m_args(1)
{
    m_arg[0] = a0;
}

Format::Format(const String& pattern, const Formattable& a0, const Formattable& a1)
    : m_pattern(pattern), m_args(2)
{
    m_arg[0] = a0;
    m_arg[1] = a1;
}

Format::Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2)
    : m_pattern(pattern), m_args(3)
{
    m_arg[0] = a0;
    m_arg[1] = a1;
    m_arg[2] = a2;
}

Format::Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
               const Formattable& a3)
    : m_pattern(pattern), m_args(4)
{
    m_arg[0] = a0;
    m_arg[1] = a1;
    m_arg[2] = a2;
    m_arg[3] = a3;
}

Format::Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
               const Formattable& a3, const Formattable& a4)
    : m_pattern(pattern), m_args(5)
{
    m_arg[0] = a0;
    m_arg[1] = a1;
    m_arg[2] = a2;
    m_arg[3] = a3;
    m_arg[4] = a4;
}

Format::Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
               const Formattable& a3, const Formattable& a4, const Formattable& a5, const Formattable& a6)
    : m_pattern(pattern), m_args(7)
{
    m_arg[0] = a0;
    m_arg[1] = a1;
    m_arg[2] = a2;
    m_arg[3] = a3;
    m_arg[4] = a4;
    m_arg[5] = a5;
    m_arg[6] = a6;
}

const Formattable& Format::argument(int i) const
{
    // The bound is MAX_ARGS, not m_args, so this can return a slot that no constructor filled.
    ZO_ASSERT(i >= 0 && i < MAX_ARGS);
    return m_arg[i];
}

int Format::format(char* buf, int bufsize) const
{
    const char* p = m_pattern.c_str();
    const int len = m_pattern.length();
    int written = 0;

    // Characters past bufsize are counted but not stored, so written ends as the full length the
    // output needs.
    auto put = [&](char c) {
        if (written < bufsize)
            buf[written] = c;
        ++written;
    };

    for (int i = 0; i < len;)
    {
        const char c = p[i];
        // A backslash at the very end of the pattern emits nothing and ends the loop.
        if (c == '\\')
        {
            if (i + 1 < len)
                put(p[i + 1]);
            i += 2;
            continue;
        }
        // A '{' that is the last character of the pattern is copied as an ordinary character.
        if (c != '{' || i + 1 >= len)
        {
            put(c);
            ++i;
            continue;
        }

        const int at = i + 1;
        int close = at;
        while (close < len && p[close] != '}')
            ++close;
        if (close >= len)
            throw FormatException(Format("Failed to format \"{0}\", '}' not found after {1}", m_pattern, at));
        if (close == at)
            throw FormatException(Format("Failed to format \"{0}\", argument index not found at {1}", m_pattern, at));
        if (!Character::isDigit(p[at]))
            throw FormatException(Format("Failed to format \"{0}\", digit expected at {1}", m_pattern, at));
        // Only one digit is read. In "{12}", argument 1 is used and the '2' becomes part of the
        // spec.
        const int index = p[at] - '0';
        if (index >= m_args)
            throw FormatException(Format("Failed to format \"{0}\", invalid argument index at {1}", m_pattern, at));

        int specpos = at + 1;
        if (specpos < len && p[specpos] == ',')
            ++specpos;
        const int room = bufsize - written > 0 ? bufsize - written : 0;
        // Once the buffer is full, the argument gets room 0 and a pointer to the end of buf, so it
        // only reports its length.
        char* dst = buf + (written < bufsize ? written : (bufsize > 0 ? bufsize : 0));
        written += m_arg[index].format(dst, room, m_pattern, specpos);
        i = close + 1;
    }

    if (bufsize > 0)
        buf[written < bufsize - 1 ? written : bufsize - 1] = 0;
    return written + 1;
}

String Format::format() const
{
    char buf[512];
    const int size = format(buf, static_cast<int>(sizeof(buf)));
    // size counts the terminator, so any value below 512 means the whole text fit. For example, a
    // 600-character result returns 601 and is formatted again into a heap array.
    if (size < static_cast<int>(sizeof(buf)))
        return String(buf);
    Array<char> big;
    big.resize(size + 2, 0);
    format(big.data(), big.size());
    return String(big.data());
}

} // namespace lang
