/*
 * Checks the Linux platform layer against files and environments that the tests supply. The
 * settings store reads key=value lines, and the tests expect a rewrite of its file to show at the
 * next query. A missing file, a directory, an oversized file or one holding NUL bytes reads as
 * empty, while a non-UTF-8 value loses only its own key. Preferred languages come from the locale
 * variables through an injected lookup, and device information comes from an os-release file or
 * from a swapped-in implementation.
 */
#include <support/TempFiles.h>
#include <pf/DeviceInfo.h>
#include <pf/Locale.h>
#include <pf/linux/LinuxPlatform.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using test::WriteFile;
using test::MakeTempDir;

TEST(LinuxAppSettings, ValueKindsAndAnOutsideEditSeenByTheNextQuery)
{
    const std::string dir = MakeTempDir("zo_pf");
    const std::string path = dir + "/defaults";
    // Spaces around keys and values are trimmed, a '#' line yields no key, and an empty value
    // still counts as a string.
    WriteFile(path, "# comment\n locale = de_DE \nnotifications=true\ncount=12\noff=false\nname=\n");
    pf::LinuxAppSettingsImpl s(path);

    struct Row
    {
        const char* key;
        bool isString;
        const char* string;
        bool isBoolean;
        bool boolean;
    };
    // Every key that is present reads as a boolean. Only "true" and "12" read true here, so
    // "de_DE", "false" and an empty value all read false.
    const Row rows[] = {
        {"locale", true, "de_DE", true, false},
        {"notifications", false, "", true, true},
        {"count", false, "", true, true},
        {"off", false, "", true, false},
        {"name", true, "", true, false},
        {"missing", false, "", false, false},
        {"# comment", false, "", false, false},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(s.isString(r.key), r.isString) << r.key;
        EXPECT_EQ(s.getString(r.key), r.string) << r.key;
        EXPECT_EQ(s.isBoolean(r.key), r.isBoolean) << r.key;
        EXPECT_EQ(s.getBoolean(r.key), r.boolean) << r.key;
    }

    // The same object answers from the new content, so nothing read at construction outlives a
    // rewrite.
    WriteFile(path, "locale=auto\n");
    EXPECT_EQ(s.getString("locale"), "auto");
    EXPECT_FALSE(s.isBoolean("notifications"));
    // The file goes first, since rmdir removes only an empty directory.
    unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST(LinuxAppSettings, UnusableFilesReadAsAnEmptyStore)
{
    const std::string dir = MakeTempDir("zo_pf");
    const std::string big = dir + "/big", binary = dir + "/binary", badUtf8 = dir + "/bad";
    // The 1 MiB comes after the locale line, yet the whole file is refused, not just its tail.
    WriteFile(big, "locale=fr_FR\n" + std::string(1024 * 1024, '#'));
    // The explicit length 16 keeps the three bytes after the embedded NUL. Built from the pointer
    // alone, the string would stop at the first NUL.
    WriteFile(binary, std::string("locale=fr_FR\n\0\1\2", 16));
    WriteFile(badUtf8, "locale=fr\xC3(\nnotifications=1\n");
    for (const std::string& path : {dir + "/missing", dir, big, binary})
    {
        pf::LinuxAppSettingsImpl s(path);
        EXPECT_FALSE(s.isBoolean("locale")) << path;
        EXPECT_EQ(s.getString("locale"), "") << path;
    }
    pf::LinuxAppSettingsImpl bad(badUtf8);
    EXPECT_FALSE(bad.isString("locale"));
    EXPECT_EQ(bad.getString("locale"), "");
    EXPECT_TRUE(bad.getBoolean("notifications"));
    for (const std::string& path : {big, binary, badUtf8})
        unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST(LinuxLocale, PreferredLanguagesFromTheEnvironment)
{
    struct Row
    {
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    };
    // LANGUAGE entries come first, with empty ones skipped. Then comes the first set variable of
    // LC_ALL, LC_MESSAGES and LANG, with its codeset and modifier dropped. A two-letter code gains
    // a region, C and POSIX give nothing, and "en" from LANG after "en" in LANGUAGE appears once.
    const Row rows[] = {
        {{{"LANGUAGE", "zh-Hans:fr:pt-BR"}}, {"zh_CN", "fr_FR", "pt_BR"}},
        {{{"LANGUAGE", "de:::en_GB"}, {"LANG", "de_AT.UTF-8@euro"}}, {"de_DE", "en_GB", "de_AT"}},
        {{{"LC_ALL", "sv_SE.UTF-8"}, {"LC_MESSAGES", "fi_FI"}, {"LANG", "it_IT"}}, {"sv_SE"}},
        {{{"LC_MESSAGES", "fi_FI@euro"}, {"LANG", "it_IT"}}, {"fi_FI"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANGUAGE", "POSIX:C"}, {"LANG", "C"}}, {}},
        {{{"LANGUAGE", "DE:fil:en"}, {"LANG", "en.UTF-8"}}, {"DE_DE", "fil", "en_EN"}},
        {{{"LANGUAGE", "fr\xC3(:es"}}, {"es_ES"}},
        // A locale's name holds no colon: such a value names no language.
        {{{"LANGUAGE", "it"}, {"LC_MESSAGES", ":de"}, {"LANG", "fr_FR"}}, {"it_IT"}},
        {{{"LC_ALL", "de_DE:en_GB.UTF-8"}}, {}},
        {{}, {}},
    };
    for (const Row& r : rows)
    {
        // The lookup replaces getenv and answers from the row's map, whose strings outlive the
        // locale built in this iteration.
        pf::Locale locale(new pf::LinuxLocaleImpl([&r](const char* name) -> const char* {
            auto it = r.env.find(name);
            return it == r.env.end() ? nullptr : it->second.c_str();
        }));
        std::vector<std::string> got;
        for (const lang::String& s : locale.getPreferedLanguages())
            got.push_back(s.c_str());
        EXPECT_EQ(got, r.expected) << (r.env.empty() ? "(empty)" : r.env.begin()->second);
    }
}

class FakeDevice : public pf::DeviceInfoImpl
{
public:
    lang::String getModel() const override { return "iPad3,1"; }
    lang::String getOSVersion() const override { return "5.1.1"; }
};

TEST(LinuxDeviceInfo, MachineNameVersionIdAndASwappedDevice)
{
    const std::string dir = MakeTempDir("zo_pf");
    const std::string osr = dir + "/os-release";
    // VERSION_ID is expected back without its quotes, and a missing file gives an empty version.
    WriteFile(osr, "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    pf::LinuxDeviceInfoImpl info(osr);
    EXPECT_EQ(info.getOSVersion(), "12");
    EXPECT_GT(info.getModel().length(), 0);
    EXPECT_EQ(pf::LinuxDeviceInfoImpl(dir + "/none").getOSVersion(), "");

    pf::DeviceInfo::setImplementation(new FakeDevice);
    EXPECT_EQ(pf::DeviceInfo().getModel(), "iPad3,1");
    // Clearing the implementation returns to the platform's own, which reports the same model as
    // the Linux one.
    pf::DeviceInfo::setImplementation(nullptr);
    EXPECT_EQ(pf::DeviceInfo().getModel(), info.getModel());
    unlink(osr.c_str());
    rmdir(dir.c_str());
}

} // namespace
