#include <App/LevelLink.h>

#include <Simulation/Levels/LocationInfoUtils.h>

#include <cstring>

namespace gw
{

namespace
{

const char Scheme[] = "pwelo";
const char Extension[] = ".plist";

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHostChar(char c)
{
    return isAlnum(c) || c == '.' || c == '-';
}

bool isSegmentChar(char c)
{
    return isAlnum(c) || c == '.' || c == '_' || c == '~' || c == '-';
}

// The word must be lowercase, because only the text's letters are folded. Text too short to hold
// the word from position at yields false.
bool sameIgnoringCase(const std::string& text, std::size_t at, const char* word)
{
    const std::size_t n = std::strlen(word);
    if (text.size() < at + n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

bool checkPort(const std::string& port)
{
    // At most five digits keeps the value under 100000, so it cannot overflow. For example, "0"
    // and "65536" both fail the range check.
    if (port.empty() || port.size() > 5)
        return false;
    long value = 0;
    for (char c : port)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool checkAuthority(const std::string& authority)
{
    // Only the first colon splits. In "h:1:2" the port "1:2" fails the digit check.
    const std::size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    if (host.empty())
        return false;
    for (char c : host)
        if (!isHostChar(c))
            return false;
    return colon == std::string::npos || checkPort(authority.substr(colon + 1));
}

bool checkPath(const std::string& path)
{
    // path starts after the authority's "/": segments separated by "/".
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t slash = path.find('/', start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty segment comes from "//" inside the path or a trailing '/'; for example,
        // "a//b.plist" is refused.
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        for (char c : segment)
            if (!isSegmentChar(c))
                return false;
        if (slash == std::string::npos)
        {
            const std::size_t ext = sizeof(Extension) - 1;
            // The name must be longer than ".plist": "x.plist" has 7 > 6 bytes and leaves the name
            // "x", while ".plist" alone fails.
            if (segment.size() <= ext || segment.compare(segment.size() - ext, ext, Extension) != 0)
                return false;
            return LocationInfoUtils::IsValidLevelName(segment.substr(0, segment.size() - ext).c_str());
        }
        start = slash + 1;
    }
}

} // namespace

bool CheckLevelLink(const std::string& link, std::string* address)
{
    if (link.size() > MaxLevelLinkLength)
        return false;
    const std::size_t schemeLength = sizeof(Scheme) - 1;
    // After sameIgnoringCase succeeds, the link has at least five bytes, so compare's position is
    // valid. A link ending right after the scheme compares short and fails.
    if (!sameIgnoringCase(link, 0, Scheme) || link.compare(schemeLength, 3, "://") != 0)
        return false;
    const std::size_t authorityStart = schemeLength + 3;
    const std::size_t pathStart = link.find('/', authorityStart);
    if (pathStart == std::string::npos)
        return false;
    // Everything else the grammar allows is refused by the character checks
    // of the parts: "@", "?", "#", "%", "\\", spaces and control bytes.
    if (!checkAuthority(link.substr(authorityStart, pathStart - authorityStart)) ||
        !checkPath(link.substr(pathStart + 1)))
        return false;
    *address = "http" + link.substr(schemeLength);
    return true;
}

} // namespace gw
