#include "Simulation/Utf8Text.h"

#include <lang/assert.h>

#include <cstring>
#include <string>

namespace gw
{

int DecodeUtf8(const unsigned char* text, size_t available, unsigned* code)
{
    if (available == 0)
        return 0;
    const unsigned char c = text[0];
    if (c < 0x80)
    {
        *code = c;
        return 1;
    }
    int length;
    unsigned value;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2, value = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, value = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, value = c & 0x07u;
    else
        return 0;
    if (static_cast<size_t>(length) > available)
        return 0;
    for (int k = 1; k < length; ++k)
    {
        // A NUL ends a text, and it is no continuation byte either.
        if ((text[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[k] & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    static const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    *code = value;
    return length;
}

int CopyUtf8Cut(char* destination, int capacity, const char* source)
{
    ZO_ASSERT(destination != nullptr && capacity >= 1 && source != nullptr);
    const int limit = capacity - 1;
    int n = 0;
    while (n < limit && source[n] != 0)
        ++n;
    // Cut before a character whose bytes do not all fit: when the byte after
    // the cut continues a character (10xxxxxx), the cut may fall inside one
    // begun by a lead byte at most three bytes before, and then that whole
    // character goes. Continuation bytes with no such lead belong to no
    // character: the cut stays where it is, and nothing before them goes.
    if (source[n] != 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80)
    {
        int start = n;
        while (start > 0 && n - start < 4 && (static_cast<unsigned char>(source[start]) & 0xC0) == 0x80)
            --start;
        const unsigned char lead = static_cast<unsigned char>(source[start]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (lead >= 0xC0 && start + length > n)
            n = start;
    }
    std::memcpy(destination, source, static_cast<size_t>(n));
    std::memset(destination + n, 0, static_cast<size_t>(capacity - n));
    return n;
}

int CopyStoredText(char* destination, int capacity, const char* source)
{
    ZO_ASSERT(destination != nullptr && capacity >= 1 && source != nullptr);
    std::string condensed;
    bool blank = false;
    const char* const end = source + std::strlen(source);
    for (const char* p = source; *p != 0;)
    {
        unsigned code = 0;
        const int length = DecodeUtf8(reinterpret_cast<const unsigned char*>(p), static_cast<size_t>(end - p), &code);
        if (length == 0)
        {
            ++p; // a byte of a damaged text: the readable text around it stays
            continue;
        }
        if (*p == ' ')
        {
            blank = true;
            ++p;
            continue;
        }
        if (blank && !condensed.empty())
            condensed += ' ';
        blank = false;
        condensed.append(p, static_cast<size_t>(length));
        p += length;
    }
    int n = CopyUtf8Cut(destination, capacity, condensed.c_str());
    while (n > 0 && destination[n - 1] == ' ')
        destination[--n] = 0;
    return n;
}

} // namespace gw
