#include <DataDictionary/XmlTextCheck.h>

#include <cstring>

namespace Containers
{

namespace
{

/**
 * Most attributes one element may have. TinyXML looks every new attribute up
 * among the earlier ones of its element, so a tag of many attributes costs
 * quadratic time; our files carry one ("version" on the root).
 */
const int MaxAttributes = 16;

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsQuote(unsigned char c)
{
    return c == '"' || c == '\'';
}

bool IsNameStart(unsigned char c)
{
    // TinyXML's element test: a letter, '_', or any byte of 127 and above.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

bool StartsWith(const unsigned char* p, const char* prefix)
{
    return std::strncmp(reinterpret_cast<const char*>(p), prefix, std::strlen(prefix)) == 0;
}

bool StartsWithNoCase(const unsigned char* p, const char* prefix)
{
    for (; *prefix; ++p, ++prefix)
    {
        unsigned char a = *p;
        unsigned char b = static_cast<unsigned char>(*prefix);
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

/**
 * Every byte that TinyXML takes as the lead of a multi-byte sequence (C2 to
 * DF, E0 to EF, F0 to F4) is followed by the whole sequence of continuation
 * bytes (80 to BF). TinyXML copies such a sequence by its lead byte alone, so
 * a cut one would make it step over a '<', a quote or the terminating NUL.
 * Other bytes, also invalid UTF-8 ones, it takes one at a time, as this check
 * does.
 */
bool SequencesComplete(const unsigned char* p)
{
    while (*p)
    {
        const unsigned char c = *p;
        int extra = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        for (int i = 1; i <= extra; ++i)
        {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += 1 + extra;
    }
    return true;
}

/**
 * Position just past terminator, searched from p; null when absent. A plain
 * scan that stops at the match: strstr may measure the whole rest of the
 * text on every call (sanitizer builds do), which makes a document of many
 * end tags quadratic.
 */
const unsigned char* SkipPast(const unsigned char* p, const char* terminator)
{
    const std::size_t length = std::strlen(terminator);
    for (; *p; ++p)
    {
        if (StartsWith(p, terminator))
            return p + length;
    }
    return nullptr;
}

/**
 * An XML declaration from just after "<?xml" to its '>'. Accepted only as
 * white-space separated tokens where a quote opens right after '=', the value
 * holds no white space, quote, '<' or '>', and the closing quote is followed
 * by white space, '?' or '>'. Under these rules TinyXML's declaration reader
 * ends at the same '>' whether or not it honours the quotes of a token.
 * Returns the position after the '>', or null to refuse.
 */
const unsigned char* SkipDeclaration(const unsigned char* p)
{
    for (;;)
    {
        const unsigned char c = *p;
        if (c == 0 || c == '<')
            return nullptr;
        if (c == '>')
            return p + 1;
        if (IsQuote(c))
        {
            if (p[-1] != '=')
                return nullptr;
            const unsigned char* q = p + 1;
            while (*q && *q != c)
            {
                if (IsSpace(*q) || IsQuote(*q) || *q == '<' || *q == '>')
                    return nullptr;
                ++q;
            }
            if (*q != c)
                return nullptr;
            const unsigned char after = q[1];
            if (!(IsSpace(after) || after == '?' || after == '>'))
                return nullptr;
            p = q + 1;
            continue;
        }
        ++p;
    }
}

/**
 * An element's start tag from just after its name's first byte to its '>';
 * quotes enclose values, which may hold anything but their own quote.
 * Returns the position of the '>', or null to refuse, also when the tag has
 * more than MaxAttributes '=' signs outside quotes (every attribute TinyXML
 * reads has one).
 */
const unsigned char* FindTagEnd(const unsigned char* p)
{
    int equals = 0;
    for (;;)
    {
        const unsigned char c = *p;
        if (c == 0)
            return nullptr;
        if (c == '>')
            return p;
        if (c == '=' && ++equals > MaxAttributes)
            return nullptr;
        if (IsQuote(c))
        {
            const unsigned char* q = p + 1;
            while (*q && *q != c)
                ++q;
            if (*q != c)
                return nullptr;
            p = q + 1;
            continue;
        }
        ++p;
    }
}

} // namespace

bool CheckXmlText(const char* text, int maxDepth)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (!SequencesComplete(p))
        return false;

    int depth = 0;
    while (*p)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (StartsWith(p, "<!--"))
        {
            p = SkipPast(p + 4, "-->");
        }
        else if (StartsWith(p, "<![CDATA["))
        {
            p = SkipPast(p + 9, "]]>");
        }
        else if (StartsWithNoCase(p, "<?xml"))
        {
            p = SkipDeclaration(p + 5);
        }
        else if (p[1] == '/')
        {
            if (depth > 0)
                --depth;
            p = SkipPast(p + 2, ">");
        }
        else if (IsNameStart(p[1]))
        {
            const unsigned char* end = FindTagEnd(p + 2);
            if (!end)
                return false;
            if (end[-1] != '/')
            {
                ++depth;
                if (depth > maxDepth)
                    return false;
            }
            p = end + 1;
        }
        else
        {
            // Any other markup ("<!DOCTYPE", "<?other", "<1") runs to the next '>'.
            p = SkipPast(p + 1, ">");
        }
        if (!p)
            return false;
    }
    return true;
}

} // namespace Containers
