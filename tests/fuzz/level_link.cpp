// Fuzzes the level-link check: any bytes are either refused, leaving the
// address untouched, or accepted; an accepted link gives a web address on
// plain http that keeps to the link's form (no way up the path, no query,
// no escapes, a level file at the end), and checking it again as a link of
// the game's scheme accepts it to the same address.

#include <App/LevelLink.h>
#include <Simulation/Levels/LocationInfoUtils.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string link(reinterpret_cast<const char*>(data), size);
    std::string address = "untouched";
    if (!gw::CheckLevelLink(link, &address))
    {
        Check(address == "untouched");
        return 0;
    }
    Check(link.size() <= gw::MaxLevelLinkLength);
    Check(address.compare(0, 7, "http://") == 0);
    Check(address.size() == link.size() - 1);
    for (const char* bad : {"/../", "/./", "//", "?", "#", "%", "\\", "@", " "})
        Check(address.find(bad, 7) == std::string::npos);
    for (char c : address)
        Check(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
    const std::size_t slash = address.rfind('/');
    Check(slash != std::string::npos && slash > 7);
    const std::string file = address.substr(slash + 1);
    Check(file.size() > 6 && file.compare(file.size() - 6, 6, ".plist") == 0);
    Check(gw::LocationInfoUtils::IsValidLevelName(file.substr(0, file.size() - 6).c_str()));

    std::string again;
    Check(gw::CheckLevelLink("pwelo" + address.substr(4), &again));
    Check(again == address);
    return 0;
}
