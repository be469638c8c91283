/*
 * Turns the sharing server's JSON bodies into titles, links, solution lists and pack members, and
 * builds the addresses and header values derived from them. Each reader first passes the body
 * through Text, which NUL-terminates a copy and checks its opening bracket, then reads fields
 * through util::JSONObject, treating a null field as missing. MemberAddress combines
 * IsValidDataServer, PercentEncode and SharingNames::ParseLevelLink to form a pack member's
 * download address, and IsSafeValidator screens stored Last-Modified and ETag values.
 */
#include <Sharing/SharingReplies.h>

#include <Sharing/SharingNames.h>
#include <Simulation/Utf8Text.h>

#include <util/JSONObject.h>

#include <cctype>
#include <climits>
#include <vector>

namespace
{

// The body as NUL-terminated text; false when it starts (after blanks) with
// another character than expected, so an object is never read as an array.
bool Text(const lang::Array<unsigned char>& body, char open, std::vector<char>& text)
{
    // The trailing NUL is added because util::JSONObject is built from a C string; an empty body
    // reaches that NUL first and returns false.
    text.assign(body.data(), body.data() + body.size());
    text.push_back('\0');
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == open;
    }
    return false;
}

lang::String Cut(const char* text, int bytes)
{
    // bytes + 1 leaves room for the terminator, so the copy holds at most bytes bytes.
    std::vector<char> field(static_cast<size_t>(bytes) + 1);
    gw::CopyUtf8Cut(field.data(), bytes + 1, text);
    return lang::String(field.data());
}

int WholeNumber(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '-')
    {
        negative = true;
        ++p;
    }
    // A lone "-" or an empty text reads 0.
    if (!*p)
        return 0;
    long long value = 0;
    for (; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + (*p - '0');
        // Checked at every digit, so long long never overflows and "3000000000" reads 0. "12"
        // reads 12, "-3" reads -3 and "1a" reads 0.
        if (value > INT_MAX)
            return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool IsSegmentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

namespace SharingReplies
{

bool ReadNameCheck(const lang::Array<unsigned char>& body, lang::String& title, lang::String& author)
{
    std::vector<char> text;
    if (!Text(body, '{', text))
        return false;
    const util::JSONObject reply(text.data());
    const char* newTitle = reply.getString("title");
    const char* newAuthor = reply.getString("author");
    if (!newTitle || !newAuthor)
        return false;
    title = Cut(newTitle, MaxTitleBytes);
    author = Cut(newAuthor, MaxAuthorBytes);
    return true;
}

bool ReadUploadUrl(const lang::Array<unsigned char>& body, lang::String& url)
{
    std::vector<char> text;
    if (!Text(body, '{', text))
        return false;
    const util::JSONObject reply(text.data());
    const char* link = reply.getString("url");
    if (!link)
        return false;
    url = link;
    return true;
}

bool ReadSolutionList(const lang::Array<unsigned char>& body, std::vector<gw::SolutionInfo>& solutions)
{
    solutions.clear();
    std::vector<char> text;
    if (!Text(body, '[', text))
        return false;
    const util::JSONObject reply(text.data());
    if (reply.isNull())
        return false;
    const int n = reply.getArraySize();
    for (int i = 0; i < n; ++i)
    {
        const util::JSONObject element = reply.getObjectAt(i);
        const char* playerId = element.getString("player_id");
        const char* url = element.getString("url");
        // The url arrives without the ".plist" suffix, so the suffix is added only for this check
        // and the url is stored without it.
        if (!playerId || !url || !SharingNames::ParseLevelLink(lang::String(url) + ".plist"))
            continue;
        gw::SolutionInfo info;
        info.playerId = playerId;
        info.stars = WholeNumber(element.getString("stars"));
        info.url = url;
        solutions.push_back(info);
    }
    return true;
}

bool ReadPack(const lang::Array<unsigned char>& body, lang::String& hash, lang::String& dataServer,
              std::vector<PackMember>& members)
{
    members.clear();
    std::vector<char> text;
    if (!Text(body, '{', text))
        return false;
    const util::JSONObject reply(text.data());
    if (reply.isNull())
        return false;
    const char* newHash = reply.getString("hash");
    const char* server = reply.getString("data_server");
    // A missing hash or data server reads empty rather than refusing the reply; IsValidDataServer
    // later refuses an empty server.
    hash = newHash ? newHash : "";
    dataServer = server ? server : "";
    const util::JSONObject levels = reply.getObject("levels");
    // Only the first PackSize elements are taken, so a reply with 20 levels yields 8 members.
    const int n = levels.getArraySize() < PackSize ? levels.getArraySize() : PackSize;
    for (int i = 0; i < n; ++i)
    {
        const util::JSONObject level = levels.getObjectAt(i);
        const char* playerId = level.getString("player_id");
        const char* uuid = level.getString("uuid");
        PackMember member;
        member.playerId = playerId ? playerId : "";
        member.uuid = uuid ? uuid : "";
        members.push_back(member);
    }
    return true;
}

lang::String PercentEncode(const lang::String& text)
{
    static const char hex[] = "0123456789ABCDEF";
    lang::String out;
    for (int i = 0; i < text.size(); ++i)
    {
        // Read as unsigned so bytes above 127 index hex correctly: 0xC3 becomes "%C3" from its
        // high nibble c >> 4 and low nibble c & 15, and "a b" becomes "a%20b".
        const unsigned char c = static_cast<unsigned char>(text.c_str()[i]);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool IsValidDataServer(const lang::String& server)
{
    const char* p = server.c_str();
    const char* end = p + server.size();
    const char* slash = p;
    // The host and optional port end at the first "/" or at the end of the text.
    while (slash < end && *slash != '/')
        ++slash;
    // host[:port]
    const char* colon = p;
    while (colon < slash && *colon != ':')
        ++colon;
    // An empty host, and so an empty server, is refused.
    if (colon == p)
        return false;
    for (const char* c = p; c < colon; ++c)
    {
        if (!IsHostChar(*c))
            return false;
    }
    if (colon < slash)
    {
        // slash - colon counts the colon too, so 2 to 6 allows a port of 1 to 5 digits.
        if (slash - colon < 2 || slash - colon > 6)
            return false;
        for (const char* c = colon + 1; c < slash; ++c)
        {
            if (*c < '0' || *c > '9')
                return false;
        }
    }
    // plain path segments
    const char* segment = slash;
    // Walks each segment after a "/": for "cdn:8080/packs/", "packs" is checked and the final "/"
    // ends the loop through the trailing case.
    while (segment < end)
    {
        const char* start = segment + 1;
        const char* stop = start;
        while (stop < end && *stop != '/')
            ++stop;
        if (stop == start)
        {
            if (stop != end)
                return false; // "//"
            break;            // a trailing "/"
        }
        for (const char* c = start; c < stop; ++c)
        {
            if (!IsSegmentChar(*c))
                return false;
        }
        const int length = static_cast<int>(stop - start);
        // "." and ".." are refused because they would act as relative steps in the joined path.
        if ((length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.'))
            return false;
        segment = stop;
    }
    return true;
}

bool MemberAddress(const lang::String& dataServer, const PackMember& member, lang::String& address)
{
    if (!SharingNames::IsValidStem(member.uuid) || !IsValidDataServer(dataServer))
        return false;
    lang::String server = dataServer;
    // One trailing "/" is dropped so the join below adds no empty segment.
    if (server.endsWith("/"))
        server = server.substring(0, server.size() - 1);
    const lang::String link = lang::String("http://") + server + "/" + PercentEncode(member.playerId) + "/" +
                              member.uuid + ".plist";
    // A final parse confirms that the whole address is an http link whose last segment is a valid
    // level file name.
    if (!SharingNames::ParseLevelLink(link))
        return false;
    address = link;
    return true;
}

bool ReadValidators(const std::string& text, lang::String& lastModified, lang::String& etag)
{
    const size_t newline = text.find('\n');
    if (newline == std::string::npos)
        return false;
    // For "Mon\nxyz\n1", lastModified is "Mon" and etag is "xyz\n1": only the first line break
    // splits.
    lastModified = lang::String(text.data(), static_cast<unsigned>(newline));
    etag = lang::String(text.data() + newline + 1, static_cast<unsigned>(text.size() - newline - 1));
    return true;
}

bool IsSafeValidator(const lang::String& value)
{
    if (value.size() > MaxValidatorBytes)
        return false;
    for (int i = 0; i < value.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value.c_str()[i]);
        // Bytes below 0x20, which include CR, LF and tab, and DEL are refused, so a value cannot
        // end a header line early.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace SharingReplies
