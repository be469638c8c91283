/*
 * Renders one Formattable argument into a bounded buffer and returns the full length the text
 * needs, whether or not it all fit. Text is copied as is. Numbers follow a spec taken from the
 * pattern: a letter x, X, d or i prints the value as a clamped 32-bit integer, and digits and '#'
 * choose a fixed-point width and decimals. Without a spec, numbers print through %g. Any other
 * kind renders nothing and returns 0.
 */
#include <lang/Formattable.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <climits>

namespace lang
{

namespace
{

/** Copies text (len bytes) into dst as the argument output rules say; returns len. */
int copyOut(char* dst, int dstsize, const char* text, int len)
{
    // With no room, the call only measures. Otherwise the copy is cut short and still terminated.
    // Example: len 5 with dstsize 3 copies 3 bytes, puts the terminator at dst[2] and returns 5.
    if (dstsize <= 0)
        return len;
    const int n = len < dstsize ? len : dstsize;
    std::memcpy(dst, text, n);
    dst[len < dstsize ? len : dstsize - 1] = 0;
    return len;
}

// NaN becomes 0, values beyond the int range saturate at INT_MAX or INT_MIN, and a fraction is cut
// toward zero.
int toInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

/**
 * Prints through snprintf into a bounded stack area, or into a heap area of
 * the exact size when the text is longer (huge fixed-point values, wide
 * fields); copies the result out.
 */
template <class... Args>
int printOut(char* dst, int dstsize, const char* fmt, Args... args)
{
    char local[64];
    const int len = std::snprintf(local, sizeof(local), fmt, args...);
    // A negative snprintf result is an encoding error and is rendered as empty text.
    if (len < 0)
        return copyOut(dst, dstsize, "", 0);
    if (len < static_cast<int>(sizeof(local)))
        return copyOut(dst, dstsize, local, len);
    // Results of 64 or more characters are printed a second time into a heap array of exactly len
    // + 1 bytes.
    Array<char> big(len + 1);
    std::snprintf(big.data(), len + 1, fmt, args...);
    return copyOut(dst, dstsize, big.data(), len);
}

} // namespace

Formattable::Formattable(const char* s) : m_number(0.0), m_kind(KIND_TEXT)
{
    ZO_ASSERT(s);
    m_text = s;
}

int Formattable::format(char* dst, int dstsize, const String& pattern, int specpos) const
{
    switch (m_kind)
    {
    case KIND_TEXT:
        return copyOut(dst, dstsize, m_text.data(), m_text.length());
    case KIND_NUMBER:
        break;
    default:
        return 0;
    }

    int width = 0;
    int decimals = 0;
    bool specified = false;
    bool afterPoint = false;
    char intConversion = 0;
    const char* spec = pattern.c_str();
    // Each '0' before the point adds one to the width, and each '0' or '#' after it adds a
    // decimal. Example: "00000.0" gives width 5 and 1 decimal, so 3.14159 prints as "003.1".
    for (int i = specpos; i < pattern.length() && spec[i] != '}'; ++i)
    {
        const char c = spec[i];
        if (c == '0')
        {
            if (afterPoint)
                ++decimals;
            else
            {
                ++width;
                specified = true;
            }
        }
        else if (c == '#')
        {
            if (afterPoint)
                ++decimals;
            else
                specified = true;
        }
        else if (c == '.')
        {
            afterPoint = true;
        }
        else if (c == 'x' || c == 'X' || c == 'd' || c == 'i')
        {
            intConversion = c;
            // The conversion letter ends the scan, and any width or decimals seen before it are
            // ignored.
            break;
        }
    }

    if (intConversion)
    {
        const int value = toInt32(m_number);
        switch (intConversion)
        {
        case 'x':
            return printOut(dst, dstsize, "%x", static_cast<unsigned>(value));
        case 'X':
            return printOut(dst, dstsize, "%X", static_cast<unsigned>(value));
        case 'd':
            return printOut(dst, dstsize, "%d", value);
        default:
            return printOut(dst, dstsize, "%i", value);
        }
    }
    if (!specified && decimals == 0)
        return printOut(dst, dstsize, "%g", m_number);
    if (width == 0)
        return printOut(dst, dstsize, "%.*f", decimals, m_number);
    return printOut(dst, dstsize, "%0*.*f", width, decimals, m_number);
}

} // namespace lang
