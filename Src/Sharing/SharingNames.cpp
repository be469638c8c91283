/*
 * Decides which names from the server or from a link may become file names, and reads http(s)
 * addresses with libcurl's URL API. split finds a name's suffix and stem length, and Classify
 * accepts the name only when IsValidStem passes on that stem; IsValidFileName and Stem are built
 * on Classify. IsHttpAddress parses through ParsedUrl, and ParseLevelLink adds the rule that the
 * last path segment is a level file.
 */
#include <Sharing/SharingNames.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/ThumbnailUtils.h>

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace SharingNames
{

namespace
{

const char* const LevelSuffix = ".plist";
const char* const CacheSuffix = ".plist.cache";
const char* const ThumbnailSuffix = ".jpg";

// Matches only when text is longer than suffix, so a match always leaves a stem of at least one
// byte; stemLength is written only on a match.
bool endsWith(const lang::String& text, const char* suffix, int& stemLength)
{
    const int n = static_cast<int>(std::strlen(suffix));
    if (text.length() <= n || std::memcmp(text.data() + text.length() - n, suffix, static_cast<size_t>(n)) != 0)
        return false;
    stemLength = text.length() - n;
    return true;
}

// The stem length of "<stem>_<edge>.jpg" (edge 1 to 4 digits, no leading
// zero), or -1.
int thumbnailStemLength(const lang::String& name)
{
    int rest = 0;
    if (!endsWith(name, ThumbnailSuffix, rest))
        return -1;
    int digits = 0;
    // Counts the digits that end the part before ".jpg": for "Level1_175.jpg", rest is 10, the
    // loop stops at the "_" after three digits, and stemLength becomes 6.
    while (digits < rest && std::isdigit(static_cast<unsigned char>(name[rest - 1 - digits])))
        ++digits;
    const int stemLength = rest - digits - 1;
    // The order of these tests keeps indexing in range: name[stemLength] is read only once
    // stemLength >= 1, so "175.jpg" (stemLength -1) is refused before any read outside the name. A
    // leading zero refuses "A_0175.jpg".
    if (digits < 1 || digits > 4 || name[rest - digits] == '0' || stemLength < 1 || name[stemLength] != '_')
        return -1;
    return stemLength;
}

// The kind and stem length of name, before the stem is checked.
FileKind split(const lang::String& name, int& stemLength)
{
    if (endsWith(name, CacheSuffix, stemLength))
        return CacheFile;
    if (endsWith(name, LevelSuffix, stemLength))
        return LevelFile;
    stemLength = thumbnailStemLength(name);
    return stemLength > 0 ? ThumbnailFile : NotAllowed;
}

// libcurl's reading of an address, released with the object.
class ParsedUrl
{
public:
    explicit ParsedUrl(const lang::String& text) : m_url(curl_url())
    {
        // A text with an embedded NUL is refused, since libcurl would read it only up to the NUL;
        // a failed curl_url() leaves m_url null and ok() false.
        m_ok = m_url && std::strlen(text.c_str()) == static_cast<size_t>(text.length()) &&
               curl_url_set(m_url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    }
    ~ParsedUrl() { curl_url_cleanup(m_url); }

    ParsedUrl(const ParsedUrl&) = delete;
    ParsedUrl& operator=(const ParsedUrl&) = delete;

    bool ok() const { return m_ok; }

    // The part's text; false when the address has none.
    bool get(CURLUPart part, lang::String& value) const
    {
        char* text = nullptr;
        if (curl_url_get(m_url, part, &text, 0) != CURLUE_OK || !text)
            return false;
        value = text;
        curl_free(text);
        return true;
    }

private:
    CURLU* m_url;
    bool m_ok;
};

} // namespace

bool IsValidStem(const lang::String& stem)
{
    // Refuses a stem with an embedded NUL, which the C-string checks below would read only up to.
    if (std::strlen(stem.c_str()) != static_cast<size_t>(stem.length()))
        return false;
    if (!gw::LocationInfoUtils::IsValidLevelName(stem.c_str()))
        return false;
    return strcasecmp(stem.c_str(), "0_Location") != 0 && strcasecmp(stem.c_str(), "SolutionCachelist") != 0;
}

FileKind Classify(const lang::String& name)
{
    int stemLength = 0;
    const FileKind kind = split(name, stemLength);
    if (kind == NotAllowed || !IsValidStem(name.substring(0, stemLength)))
        return NotAllowed;
    return kind;
}

bool IsValidFileName(const lang::String& name)
{
    return Classify(name) != NotAllowed;
}

lang::String Stem(const lang::String& name)
{
    int stemLength = 0;
    // Classify validates the stem; split runs again only to learn the stem's length.
    if (Classify(name) == NotAllowed || split(name, stemLength) == NotAllowed)
        return lang::String();
    return name.substring(0, stemLength);
}

int ThumbnailEdge()
{
    const int edge = ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail);
    return edge < 175 ? edge : 175;
}

lang::String ThumbnailFileName(const lang::String& stem)
{
    lang::String name(stem);
    name += "_";
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", ThumbnailEdge());
    name += digits;
    name += ThumbnailSuffix;
    return name;
}

bool IsHttpAddress(const lang::String& text, lang::String* path)
{
    ParsedUrl url(text);
    if (!url.ok())
        return false;
    lang::String scheme;
    lang::String host;
    lang::String unused;
    if (!url.get(CURLUPART_SCHEME, scheme) || (scheme != "http" && scheme != "https"))
        return false;
    if (!url.get(CURLUPART_HOST, host) || host.empty())
        return false;
    // curl_url_get fails for parts the address lacks, so any success here means the address
    // carries that part and is refused.
    if (url.get(CURLUPART_USER, unused) || url.get(CURLUPART_PASSWORD, unused) ||
        url.get(CURLUPART_OPTIONS, unused) || url.get(CURLUPART_QUERY, unused) ||
        url.get(CURLUPART_FRAGMENT, unused))
        return false;
    if (path && !url.get(CURLUPART_PATH, *path))
        *path = "/";
    return true;
}

bool ParseLevelLink(const lang::String& url, lang::String* levelName)
{
    lang::String path;
    if (!IsHttpAddress(url, &path))
        return false;
    // From "/a/b/Level1.plist" this takes "Level1.plist"; if lastIndexOf found no "/" and gave -1,
    // the whole path would be taken.
    const lang::String last = path.substring(path.lastIndexOf('/') + 1);
    if (Classify(last) != LevelFile)
        return false;
    if (levelName)
        *levelName = Stem(last);
    return true;
}

} // namespace SharingNames
