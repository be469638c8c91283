/*
 * Checks, case by case, the file-name and link rules of SharingNames and the server address
 * AppConfig takes from settings. Each name case gives the kind Classify must return, and the tests
 * require IsValidFileName and Stem to agree with that kind. The last test installs a settings
 * factory whose store reads a file-level string on every lookup, so changing that string between
 * calls changes the address Server() returns. It clears the factory again at the end.
 */
#include <support/StdString.h>
#include <Sharing/SharingNames.h>
#include <Simulation/Storage/AppConfig.h>

#include <pf/AppSettings.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using test::LangString;

TEST(SharingNamesTest, FileNameKinds)
{
    // 63 and 64 repeated letters bracket the longest stem the table accepts: stem63 + ".plist" is
    // a level, while stem64 + ".plist" is refused.
    const std::string stem63(63, 'a');
    const std::string stem64(64, 'a');
    struct Case
    {
        std::string name;
        SharingNames::FileKind kind;
        // Expected stem, or null where the case does not check one.
        const char* stem;
    };
    // A suffix must match exactly, so abc.PLIST is refused, while the reserved names are refused
    // in any letter case (0_LOCATION like 0_Location). For thumbnails, abc_65.jpg and abc_175.jpg
    // pass, but abc_.jpg, _175.jpg, abc_0175.jpg and abc_12345.jpg are refused.
    const Case cases[] = {
        {"abc-1_X.plist", SharingNames::LevelFile, "abc-1_X"},
        {"abc_175.jpg", SharingNames::ThumbnailFile, "abc"},
        {"abc_65.jpg", SharingNames::ThumbnailFile, "abc"},
        {"abc.plist.cache", SharingNames::CacheFile, "abc"},
        {stem63 + ".plist", SharingNames::LevelFile, nullptr},
        {stem64 + ".plist", SharingNames::NotAllowed, nullptr},
        {"..", SharingNames::NotAllowed, nullptr},
        {"...plist", SharingNames::NotAllowed, nullptr},
        {"../x.plist", SharingNames::NotAllowed, nullptr},
        {"a\\b.plist", SharingNames::NotAllowed, nullptr},
        {"a/b.plist", SharingNames::NotAllowed, nullptr},
        {".x.plist", SharingNames::NotAllowed, nullptr},
        {"%2e%2e.plist", SharingNames::NotAllowed, nullptr},
        {std::string("a\0b.plist", 9), SharingNames::NotAllowed, nullptr},
        {"0_Location.plist", SharingNames::NotAllowed, nullptr},
        {"0_LOCATION.plist", SharingNames::NotAllowed, nullptr},
        {"SolutionCachelist.plist", SharingNames::NotAllowed, nullptr},
        {"solutioncachelist.plist.cache", SharingNames::NotAllowed, nullptr},
        {"SolutionCachelist", SharingNames::NotAllowed, nullptr},
        {".plist", SharingNames::NotAllowed, nullptr},
        {"abc", SharingNames::NotAllowed, nullptr},
        {"abc.PLIST", SharingNames::NotAllowed, nullptr},
        {"abc.jpg", SharingNames::NotAllowed, nullptr},
        {"abc_.jpg", SharingNames::NotAllowed, nullptr},
        {"_175.jpg", SharingNames::NotAllowed, nullptr},
        {"abc_0175.jpg", SharingNames::NotAllowed, nullptr},
        {"abc_12345.jpg", SharingNames::NotAllowed, nullptr},
        {"abc.cache", SharingNames::NotAllowed, nullptr},
        {"", SharingNames::NotAllowed, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.kind, SharingNames::Classify(LangString(c.name))) << c.name;
        // IsValidFileName must hold exactly when Classify gives any kind other than NotAllowed.
        EXPECT_EQ(c.kind != SharingNames::NotAllowed, SharingNames::IsValidFileName(LangString(c.name))) << c.name;
        if (c.stem)
        {
            EXPECT_STREQ(c.stem, SharingNames::Stem(LangString(c.name)).c_str()) << c.name;
        }
        if (c.kind == SharingNames::NotAllowed)
        {
            // Every refused name must yield an empty stem, so across this table an empty Stem
            // marks a refusal.
            EXPECT_TRUE(SharingNames::Stem(LangString(c.name)).empty()) << c.name;
        }
    }
}

TEST(SharingNamesTest, LevelLinks)
{
    struct Case
    {
        const char* url;
        const char* level; // null: refused
    };
    // http and https links with a host pass, with or without a port and with any number of path
    // segments. The level is the last segment without .plist. A query, fragment, user info, other
    // scheme, missing host or scheme, percent-encoded dot or slash, reserved name, leading dot,
    // raw space or empty text is refused.
    const Case cases[] = {
        {"http://levels.test/u/abc.plist", "abc"},
        {"https://levels.test:8443/a/b/Abc-9.plist", "Abc-9"},
        {"http://levels.test/abc", nullptr},
        {"http://levels.test/abc.jpg", nullptr},
        {"http://levels.test/", nullptr},
        {"http://levels.test/abc.plist?x=1", nullptr},
        {"http://levels.test/abc.plist#top", nullptr},
        {"http://user:pw@levels.test/abc.plist", nullptr},
        {"http://user@levels.test/abc.plist", nullptr},
        {"ftp://levels.test/abc.plist", nullptr},
        {"file:///tmp/abc.plist", nullptr},
        {"pwelo://levels.test/abc.plist", nullptr},
        {"http:///abc.plist", nullptr},
        {"levels.test/abc.plist", nullptr},
        {"abc.plist", nullptr},
        {"http://levels.test/%2e%2e.plist", nullptr},
        {"http://levels.test/a%2fb.plist", nullptr},
        {"http://levels.test/0_Location.plist", nullptr},
        {"http://levels.test/SolutionCachelist.plist", nullptr},
        {"http://levels.test/.x.plist", nullptr},
        {"http://levels.test/a b.plist", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        // Seeded with a non-empty text, so on success the level name must overwrite it.
        lang::String level("unchanged");
        const bool ok = SharingNames::ParseLevelLink(c.url, &level);
        EXPECT_EQ(c.level != nullptr, ok) << c.url;
        if (c.level)
        {
            EXPECT_STREQ(c.level, level.c_str()) << c.url;
        }
    }
}

TEST(SharingNamesTest, ThumbnailNameUsesTheCappedEdge)
{
    EXPECT_LE(SharingNames::ThumbnailEdge(), 175);
    const lang::String name = SharingNames::ThumbnailFileName("lvl");
    EXPECT_EQ(SharingNames::ThumbnailFile, SharingNames::Classify(name));
    // For an edge of 175, for example, the name must be lvl_175.jpg, and it must also classify as
    // a thumbnail.
    EXPECT_EQ(lang::String("lvl_") + lang::String(std::to_string(SharingNames::ThumbnailEdge()).c_str()) + ".jpg",
              name);
}

// A settings store holding one text under "SharingServer".
std::string g_server;

class ServerStore : public pf::AppSettingsImpl
{
public:
    // Only SharingServer is reported as a string; every boolean lookup answers false.
    bool isString(const lang::String& key) const override { return key == "SharingServer"; }
    lang::String getString(const lang::String& key) const override
    {
        // Reads g_server on every call, so each loop step's assignment is what Server() sees.
        return key == "SharingServer" ? LangString(g_server) : lang::String();
    }
    bool isBoolean(const lang::String&) const override { return false; }
    bool getBoolean(const lang::String&) const override { return false; }
};

TEST(SharingNamesTest, ServerAddressFromTheSettingsStore)
{
    EXPECT_TRUE(gw::AppConfig::Server().empty()); // the default store holds nothing
    pf::AppSettings::setFactory([]() -> pf::AppSettingsImpl* { return new ServerStore; });
    struct Case
    {
        const char* setting;
        const char* server;
    };
    const Case cases[] = {
        {"", ""},
        {"https://share.test", "https://share.test"},
        {"https://share.test/", "https://share.test"},
        {"http://share.test:8080/base//", "http://share.test:8080/base"},
        {"ftp://share.test", ""},
        {"javascript:alert(1)", ""},
        {"share.test", ""},
        {"https://me@share.test/", ""},
        {"https://share.test/?a=1", ""},
    };
    for (const Case& c : cases)
    {
        g_server = c.setting;
        EXPECT_STREQ(c.server, gw::AppConfig::Server().c_str()) << c.setting;
    }
    // Clears the factory so that settings lookups after this test no longer reach ServerStore.
    pf::AppSettings::setFactory(nullptr);
}

} // namespace
