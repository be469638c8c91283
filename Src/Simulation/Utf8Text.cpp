#include "Simulation/Utf8Text.h"

#include <lang/assert.h>

#include <cstring>
#include <string>

namespace gw
{

int CopyUtf8Cut(char* destination, int capacity, const char* source)
{
    ZO_ASSERT(destination != nullptr && capacity >= 1 && source != nullptr);
    const int limit = capacity - 1;
    int n = 0;
    while (n < limit && source[n] != 0)
        ++n;
    // Cut before a character whose bytes do not all fit: when the byte after
    // the cut continues a character (10xxxxxx), the cut falls inside one, and
    // the whole character goes.
    if (source[n] != 0)
    {
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80)
            --n;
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
    for (const char* p = source; *p != 0; ++p)
    {
        if (*p == ' ')
        {
            blank = true;
            continue;
        }
        if (blank && !condensed.empty())
            condensed += ' ';
        blank = false;
        condensed += *p;
    }
    int n = CopyUtf8Cut(destination, capacity, condensed.c_str());
    while (n > 0 && destination[n - 1] == ' ')
        destination[--n] = 0;
    return n;
}

} // namespace gw
