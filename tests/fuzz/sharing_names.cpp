// Fuzz target of the checks on server-supplied names, links and headers:
// any bytes are classified as a file name, read as a level link and as a
// header block, never asserting or crashing; and every name that passes is
// one segment that cannot leave its folder.
#include <Sharing/HttpUtils.h>
#include <Sharing/SharingNames.h>

#include <pf/DeviceID.h>

#include <lang/String.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether an accepted name is a plain file name in its folder.
bool isPlainSegment(const lang::String& name)
{
    return name.length() > 0 && name[0] != '.' && name.indexOf('/') < 0 && name.indexOf('\\') < 0 &&
           name.indexOf(lang::String("..")) < 0 && std::strlen(name.c_str()) == static_cast<size_t>(name.length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const lang::String text(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));

    if (SharingNames::IsValidFileName(text))
    {
        require(isPlainSegment(text));
        require(!SharingNames::Stem(text).empty());
    }
    lang::String level;
    if (SharingNames::ParseLevelLink(text, &level))
    {
        require(SharingNames::IsValidStem(level));
        lang::String file(level);
        file += ".plist";
        require(isPlainSegment(file));
        require(SharingNames::Classify(SharingNames::ThumbnailFileName(level)) == SharingNames::ThumbnailFile);
    }
    lang::String path;
    SharingNames::IsHttpAddress(text, &path);
    HttpUtils::ParseHeaderField(text, "ETag");
    HttpUtils::ParseHeaderField(text, "Last-Modified");
    pf::DeviceIDImpl::IsAddressText(text.data(), text.length());
    return 0;
}
