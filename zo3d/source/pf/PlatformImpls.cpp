/*
 * Converts one platform language entry to its text-set code through std::string, with the same
 * rules as Locale::toTextSetCode.
 */
#include <pf/PlatformImpls.h>

#include <string>

namespace pf
{

lang::String toLanguageCode(const lang::String& entry)
{
    if (entry.length() == 2)
    {
        std::string code(entry.c_str());
        std::string region = code;
        for (char& c : region)
        {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        // For "de" the region copy becomes "DE", so the result is "de_DE".
        return (code + "_" + region).c_str();
    }
    std::string code(entry.c_str());
    for (char& c : code)
    {
        if (c == '-')
            c = '_';
    }
    if (code == "zh_Hans")
        return "zh_CN";
    if (code == "zh_Hant")
        return "zh_TW";
    return code.c_str();
}

} // namespace pf
