/*
 * Turns the platform's preferred-language list into text-set codes, one code per entry. The list
 * is read from an implementation that the process-wide factory makes. The default implementation
 * lists nothing, so getPreferedLanguages then returns an empty array.
 */
#include <pf/Locale.h>

#include <lang/assert.h>

namespace pf
{

namespace
{

class NoLanguages : public LocaleImpl
{
public:
    lang::Array<lang::String> getPlatformLanguages() const override { return lang::Array<lang::String>(); }
};

LocaleImpl* MakeNoLanguages()
{
    return new NoLanguages;
}

Locale::Factory g_localeFactory = &MakeNoLanguages;

} // namespace

Locale::Locale() : Locale(g_localeFactory()) {}

Locale::Locale(LocaleImpl* impl) : m_impl(impl)
{
    ZO_ASSERT(impl != nullptr);
}

void Locale::setFactory(Factory factory)
{
    g_localeFactory = factory ? factory : &MakeNoLanguages;
}

lang::String Locale::toTextSetCode(const lang::String& code)
{
    // Any two-character code takes this path: "fr" becomes "fr_" followed by "FR", giving "fr_FR";
    // only a to z are upper-cased, other characters are copied as they are.
    if (code.size() == 2)
    {
        lang::String result = code + "_";
        for (int i = 0; i < code.size(); ++i)
        {
            const char c = code[i];
            result += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return result;
    }
    // Longer codes keep their case: "en-GB" becomes "en_GB", and "zh-Hans" passes through
    // "zh_Hans" to become "zh_CN".
    const lang::String mapped = code.replace('-', '_');
    if (mapped == "zh_Hans")
        return "zh_CN";
    if (mapped == "zh_Hant")
        return "zh_TW";
    return mapped;
}

lang::Array<lang::String> Locale::getPreferedLanguages() const
{
    const lang::Array<lang::String> platform = m_impl->getPlatformLanguages();
    lang::Array<lang::String> result;
    // The platform's order is kept, most preferred first; codes that come out equal after
    // conversion all stay.
    for (int i = 0; i < platform.size(); ++i)
        result.add(toTextSetCode(platform[i]));
    return result;
}

} // namespace pf
