// Fuzz target of the readers of the sharing server's replies: any bytes are
// read as a name-check, upload, solution-list and pack reply, never
// asserting or crashing; what they accept keeps its limits.
#include <Sharing/SharingNames.h>
#include <Sharing/SharingReplies.h>

#include <lang/Array.h>
#include <lang/String.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Any input bytes go through each reply reader; only the limits of what a reader accepts are
// checked, and results from the upload-address and validator readers are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 262144 bytes (256u << 10) are skipped to keep each run short.
    if (size > (256u << 10))
        return 0;
    lang::Array<unsigned char> body;
    body.resize(static_cast<int>(size));
    // The copy is skipped on empty input because the replay runner passes a null pointer with size
    // 0.
    if (size > 0)
        std::memcpy(body.data(), data, size);

    lang::String title;
    lang::String author;
    if (SharingReplies::ReadNameCheck(body, title, author))
    {
        // Title and author lengths are checked only for accepted replies.
        require(title.length() <= SharingReplies::MaxTitleBytes);
        require(author.length() <= SharingReplies::MaxAuthorBytes);
    }
    lang::String url;
    SharingReplies::ReadUploadUrl(body, url);

    std::vector<gw::SolutionInfo> solutions;
    if (SharingReplies::ReadSolutionList(body, solutions))
    {
        // Each accepted solution's url, with ".plist" appended, must read as a level link.
        for (const gw::SolutionInfo& solution : solutions)
            require(SharingNames::ParseLevelLink(solution.url + ".plist"));
    }

    lang::String hash;
    lang::String server;
    std::vector<SharingReplies::PackMember> members;
    if (SharingReplies::ReadPack(body, hash, server, members))
    {
        // An accepted pack never lists more than PackSize members.
        require(members.size() <= static_cast<size_t>(SharingReplies::PackSize));
        for (const SharingReplies::PackMember& member : members)
        {
            lang::String address;
            if (SharingReplies::MemberAddress(server, member, address))
                require(SharingNames::ParseLevelLink(address));
        }
    }
    SharingReplies::IsSafeValidator(lang::String(reinterpret_cast<const char*>(data), static_cast<unsigned>(size)));
    return 0;
}
