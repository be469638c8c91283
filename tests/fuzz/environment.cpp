// Fuzzes the environment variables the program reads at start: the
// languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and the folders (HOME,
// XDG_DATA_HOME, XDG_CONFIG_HOME). The first input byte says which of the
// seven are set, in that order, bit by bit; the rest holds their values,
// separated by NUL bytes. Whatever the values, nothing asserts or crashes;
// the preferred languages are UTF-8 codes without encoding or modifier,
// taken from the values, each once; the language chosen is one the game
// has; and the saved-data and settings folders are absolute paths, the
// variable's own when it is one.

#include <WDLocalization.h>

#include <pf/Locale.h>
#include <pf/WebPageText.h>
#include <pf/linux/LinuxPlatform.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const char* const Names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
const int NameCount = 7;

std::vector<std::string> g_values;
std::vector<bool> g_set;

const char* Lookup(const char* name)
{
    for (int i = 0; i < NameCount; ++i)
        if (std::string(name) == Names[i])
            return g_set[static_cast<size_t>(i)] ? g_values[static_cast<size_t>(i)].c_str() : nullptr;
    return nullptr;
}

pf::LocaleImpl* MakeLocale()
{
    return new pf::LinuxLocaleImpl(Lookup);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    g_values.assign(NameCount, std::string());
    g_set.assign(NameCount, false);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t begin = 0;
    for (int i = 0; i < NameCount; ++i)
    {
        size_t end = rest.find('\0', begin);
        if (end == std::string::npos)
            end = rest.size();
        if (begin <= rest.size())
            g_values[static_cast<size_t>(i)] = rest.substr(begin, end - begin);
        begin = end + 1;
        g_set[static_cast<size_t>(i)] = (data[0] >> i) & 1;
        if (g_set[static_cast<size_t>(i)])
            setenv(Names[i], g_values[static_cast<size_t>(i)].c_str(), 1);
        else
            unsetenv(Names[i]);
    }

    // The languages, as the platform lists them and as the game reads them.
    pf::Locale::setFactory(MakeLocale);
    const lang::Array<lang::String> platform = pf::LinuxLocaleImpl(Lookup).getPlatformLanguages();
    for (int i = 0; i < platform.size(); ++i)
    {
        const std::string code(platform[i].c_str(), static_cast<size_t>(platform[i].length()));
        Check(!code.empty() && pf::validUTF8(code) && code.find_first_of(".@:") == std::string::npos);
        Check(code != "C" && code != "POSIX");
        bool given = false;
        for (int k = 0; k < 4; ++k)
            given = given || (g_set[static_cast<size_t>(k)] && g_values[static_cast<size_t>(k)].find(code) != std::string::npos);
        Check(given);
        for (int j = 0; j < i; ++j)
            Check(platform[j] != platform[i]);
    }
    const lang::Array<lang::String> preferred = pf::Locale().getPreferedLanguages();
    Check(preferred.size() == platform.size());
    for (int i = 0; i < preferred.size(); ++i)
        Check(preferred[i].length() > 0 && pf::validUTF8(preferred[i].c_str()));
    lang::Array<lang::String> gameLocales;
    gameLocales.add("en_EN");
    gameLocales.add("de_DE");
    const lang::String chosen = UI::Localization::ChooseLanguage(preferred, gameLocales);
    Check(chosen == "en_EN" || chosen == "de_DE");
    pf::Locale::setFactory(nullptr);

    // The folders.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    {
        const std::string folder = pf::userFolder(variable, ".local/share");
        Check(!folder.empty() && folder[0] == '/');
        const char* value = std::getenv(variable);
        if (value && value[0] == '/')
            Check(folder == value);
        else
            Check(folder.size() >= 13 && folder.compare(folder.size() - 13, 13, "/.local/share") == 0);
    }
    const std::string settings = pf::LinuxAppSettingsImpl::defaultPath();
    Check(settings[0] == '/' && settings.size() > 19 &&
          settings.compare(settings.size() - 19, 19, "/widgetron/defaults") == 0);
    return 0;
}
