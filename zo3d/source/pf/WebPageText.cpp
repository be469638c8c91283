/*
 * Turns raw page and address bytes into text. utf8SequenceLength checks one well-formed UTF-8
 * sequence, and validUTF8, unescapePercentUTF8 and the title reader all walk their input with it.
 * extractDocumentTitle works in passes. It finds the first real title start tag case-insensitively
 * with findNoCase and copies the element's bytes, turning each bad or NUL byte into U+FFFD. It
 * then decodes character references through decodeReference and appendCodePoint, and finally
 * collapses ASCII white space. The passes share no state; each builds a new string from the one
 * before.
 */
#include <pf/WebPageText.h>

#include <lang/Character.h>

#include <cstdint>
#include <cstring>

namespace pf
{

namespace
{

const char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

// Lowers ASCII only: bytes outside A to Z, every byte of a multi-byte UTF-8 sequence among them,
// pass unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c)
{
    // Vertical tab is not in this set, and neither are the bytes of U+00A0, so a decoded &nbsp; is
    // kept by the collapsing pass.
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Where needle (lower case) starts in page[from, size) in any case; size when nowhere.
std::size_t findNoCase(const char* page, std::size_t size, std::size_t from, const char* needle)
{
    const std::size_t n = std::strlen(needle);
    // i + n <= size keeps the compare inside the page, and a from past the end returns size. The
    // needle must already be lower case, since only the page side is lowered.
    for (std::size_t i = from; i + n <= size; ++i)
    {
        std::size_t k = 0;
        while (k < n && lower(page[i + k]) == needle[k])
            ++k;
        if (k == n)
            return i;
    }
    return size;
}

void appendCodePoint(std::string& out, std::uint32_t cp)
{
    // Zero, surrogates and values past U+10FFFF are never encoded; each becomes U+FFFD, so &#0; or
    // &#xD800; yields the replacement character.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        out += REPLACEMENT;
        return;
    }
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        // Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct NamedReference
{
    const char* name;
    std::uint32_t cp;
};

// Only these 16 names are decoded, matched case-sensitively, and each needs its closing ';' (see
// decodeReference).
const NamedReference NAMED[] = {{"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
                                {"apos", '\''},   {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},
                                {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
                                {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}};

// Decodes the character reference at text[at] ("&"); returns the bytes it
// used, 0 when it is none (the "&" then stays as it is).
std::size_t decodeReference(const std::string& text, std::size_t at, std::string& out)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#')
    {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        // digits marks where the number starts, so "&#;" or "&#x;" with no digit returns 0 and the
        // '&' is copied as it is.
        const std::size_t digits = i;
        std::uint32_t cp = 0;
        bool overflow = false;
        for (; i < text.size(); ++i)
        {
            const char c = text[i];
            const int v = hex ? lang::Character::hexValue(c) : (lang::Character::isDigit(c) ? c - '0' : -1);
            if (v < 0)
                break;
            cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(v);
            // Once past U+10FFFF the value is pinned at 0x110000, so further digits cannot wrap it
            // back into range; the flag turns the result into U+FFFD.
            if (cp > 0x10FFFF)
                overflow = true, cp = 0x110000;
        }
        if (i == digits)
            return 0;
        // The ';' is optional after a numeric reference: "&#65x" appends "A" and reports 4 bytes
        // used, leaving the "x" to be copied.
        if (i < text.size() && text[i] == ';')
            ++i;
        appendCodePoint(out, overflow ? 0x110000 : cp);
        return i - at;
    }
    for (const NamedReference& named : NAMED)
    {
        const std::size_t n = std::strlen(named.name);
        // compare only looks at what is left of the text, so a name cut off at the end does not
        // match; i + n < size keeps text[i + n] in range. n + 2 counts the '&', the name and the
        // ';', e.g. 4 for "&lt;".
        if (text.compare(i, n, named.name) == 0 && i + n < text.size() && text[i + n] == ';')
        {
            appendCodePoint(out, named.cp);
            return n + 2;
        }
    }
    return 0;
}

} // namespace

int utf8SequenceLength(const unsigned char* s, std::size_t available)
{
    if (available == 0)
        return 0;
    const unsigned char lead = s[0];
    // NUL counts as a one-byte sequence here; callers that must reject it test for it themselves.
    if (lead < 0x80)
        return 1;
    int extra;
    std::uint32_t cp;
    std::uint32_t min;
    // Each branch keeps the lead byte's payload bits and the smallest code point that length may
    // carry. Continuation bytes 0x80 to 0xBF and leads 0xF8 to 0xFF match no branch.
    if ((lead & 0xE0) == 0xC0)
        extra = 1, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, cp = lead & 0x07, min = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the buffer is refused before any continuation byte is read.
    if (available < static_cast<std::size_t>(extra) + 1)
        return 0;
    for (int k = 1; k <= extra; ++k)
    {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // Example: C0 80 decodes to 0, below the two-byte minimum 0x80, so the overlong form fails; ED
    // A0 80 decodes to 0xD800, a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool validUTF8(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    // An empty text is valid, since the loop never runs.
    while (i < text.size())
    {
        const int n = utf8SequenceLength(p + i, text.size() - i);
        if (n <= 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

bool unescapePercentUTF8(const std::string& text, std::string& result)
{
    // Cleared first, so every false return leaves result empty; bytes is swapped in only after the
    // UTF-8 check passes.
    result.clear();
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            bytes += text[i];
            continue;
        }
        // A '%' with fewer than two bytes after it reads -1 and fails. Example: "%C3%A9" gives the
        // bytes C3 A9, one character; '+' is kept, not turned into a space.
        const int high = i + 1 < text.size() ? lang::Character::hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? lang::Character::hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
    // The decoded bytes are checked, so "%FF" fails while "%00" passes as a one-byte sequence.
    for (std::size_t i = 0; i < bytes.size();)
    {
        const int n = utf8SequenceLength(s + i, bytes.size() - i);
        if (n == 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    result.swap(bytes);
    return true;
}

std::string extractDocumentTitle(const char* page, std::size_t size)
{
    if (!page)
        return std::string();
    // The first start tag named "title" (not "titles" or "title-x").
    std::size_t open = findNoCase(page, size, 0, "<title");
    // A match followed by another name character, as in "<titles", is skipped and the search goes
    // on after it. A match at the very end of the page is taken and then fails below for want of
    // '>'.
    while (open < size)
    {
        const std::size_t after = open + 6;
        if (after >= size || page[after] == '>' || page[after] == '/' || isSpace(page[after]))
            break;
        open = findNoCase(page, size, after, "<title");
    }
    if (open >= size)
        return std::string();
    std::size_t start = open + 6;
    // Attributes of the start tag are skipped up to the first '>'.
    while (start < size && page[start] != '>')
        ++start;
    if (start >= size)
        return std::string();
    ++start;
    // Without a closing tag end is size, so the title runs to the end of the page.
    const std::size_t end = findNoCase(page, size, start, "</title");

    // Invalid UTF-8 and NUL bytes become U+FFFD before references are decoded.
    std::string raw;
    raw.reserve(end - start);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(page);
    for (std::size_t i = start; i < end;)
    {
        // NUL is forced to 0 because utf8SequenceLength accepts it. Bad bytes are replaced one at
        // a time, so a cut three-byte sequence yields one U+FFFD for each of its bytes.
        const int n = s[i] == 0 ? 0 : utf8SequenceLength(s + i, end - i);
        if (n == 0)
        {
            raw += REPLACEMENT;
            ++i;
        }
        else
        {
            raw.append(page + i, static_cast<std::size_t>(n));
            i += static_cast<std::size_t>(n);
        }
    }

    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();)
    {
        // References are decoded after the UTF-8 pass, so they can add only well-formed sequences;
        // a '&' that starts no known reference is copied as it is.
        if (raw[i] == '&')
        {
            if (const std::size_t used = decodeReference(raw, i, decoded))
            {
                i += used;
                continue;
            }
        }
        decoded += raw[i++];
    }

    std::string title;
    title.reserve(decoded.size());
    bool pendingSpace = false;
    for (char c : decoded)
    {
        if (isSpace(c))
        {
            // A space is only remembered, and only once text exists, so leading and trailing runs
            // vanish and inner runs become one space. Example: "  a \n&#9;b " gives "a b", because
            // the tab from the reference is decoded before this pass.
            pendingSpace = !title.empty();
            continue;
        }
        if (pendingSpace)
            title += ' ';
        pendingSpace = false;
        title += c;
    }
    return title;
}

} // namespace pf
