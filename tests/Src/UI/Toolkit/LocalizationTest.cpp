/*
 * Tests the UI localisation singleton: its state before any texts exist, loading a text container
 * from a file or a stream, falling back to the key for unknown texts, and switching language. It
 * also checks what is left after a text set or a language switch fails. Text containers are built
 * in memory by the test helpers, so each case controls exactly which languages and keys exist. The
 * later cases install a fake settings store and fake device languages through a platform scope,
 * then check which language initialisation picks and that localised image names are cached until
 * the next init. Death and exit tests run in a child process, so they see a localisation nobody
 * has initialised and leave the parent's state untouched.
 */
#include <WDLocalization.h>

#include <support/TestGameApp.h>
#include <support/TestTexts.h>
#include <support/Zo3dWriter.h>

#include <pf/AppSettings.h>
#include <pf/Locale.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Copies the formatted message into a std::string before the temporary returned by format() is
// destroyed at the end of the full expression.
std::string message(const lang::Exception& e)
{
    return e.getMessage().format().c_str();
}

Bytes enDe()
{
    // German comes first and English second, with two keys; each inner list gives one language's
    // texts in key order, so under en_EN the key OK maps to "Fine".
    return test::textContainer({"de_DE", "en_EN"}, {"LEVEL_SHARE_WIDGETRON_DEFAULT", "OK"},
                               {{"Mein Widgetron", "Gut"}, {"My Widgetron", "Fine"}});
}

// A fresh process: nothing has created or initialised the localisation yet.
TEST(LocalizationDeathTest, TextsBeforeInitAreAProgrammingError)
{
    // The threadsafe style re-runs the test binary for each death statement, so the child starts
    // with no localisation instance instead of inheriting this process's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Asking for a text before any set is loaded trips the assertion on the current text group;
    // switching language trips the assertion on the loaded group set.
    EXPECT_DEATH(UI::Localization::Instance()->GetLocalizedString("OK"), "_textGroup != NULL");
    EXPECT_DEATH(UI::Localization::Instance()->SetActiveLanguage("en_EN"), "_textGroupSet != NULL");
}

TEST(Localization, StartsInEnglishWithoutTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Run in a child so that Instance() creates the singleton afresh: a second call must return
    // the same pointer, and en_EN is active even though no texts exist.
    EXPECT_EXIT(
        {
            UI::Localization* localization = UI::Localization::Instance();
            const bool ok = localization == UI::Localization::Instance() &&
                            localization->GetActiveLanguage() == "en_EN";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Localization, InitLoadsTheFileAndActivatesEnglish)
{
    // mkstemp replaces the six X's with a unique suffix in place, so path must be a writable array
    // and not a pointer to a literal.
    char path[] = "/tmp/zo_loc_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const Bytes bytes = enDe();
    // A short write would leave a truncated container, so the whole byte count is required before
    // Init reads the file.
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    close(fd);

    UI::Localization* localization = UI::Localization::Instance();
    // Init reads the file by path and activates en_EN, even though the set lists de_DE first.
    localization->Init(path);

    EXPECT_STREQ("en_EN", localization->GetActiveLanguage().c_str());
    EXPECT_STREQ("My Widgetron", localization->GetLocalizedString("LEVEL_SHARE_WIDGETRON_DEFAULT").c_str());
    // An unknown key comes back as the key itself, and asking twice yields the same object, so the
    // returned reference stays valid across calls.
    const lang::String& missing = localization->GetLocalizedString("NO_SUCH_KEY");
    EXPECT_STREQ("NO_SUCH_KEY", missing.c_str());
    EXPECT_EQ(&missing, &localization->GetLocalizedString("NO_SUCH_KEY"));

    localization->SetActiveLanguage("de_DE");
    EXPECT_STREQ("de_DE", localization->GetActiveLanguage().c_str());
    EXPECT_STREQ("Gut", localization->GetLocalizedString("OK").c_str());
    std::remove(path);
}

TEST(Localization, TestHelperLoadsTheTinySet)
{
    // The helper loads the small test set and activates English, leaving the level title key
    // mapped to DEFAULT_LEVEL_TITLE.
    test::initTestLocalization();
    UI::Localization* localization = UI::Localization::Instance();
    EXPECT_STREQ("en_EN", localization->GetActiveLanguage().c_str());
    EXPECT_STREQ(test::DEFAULT_LEVEL_TITLE,
                 localization->GetLocalizedString("LEVEL_SHARE_WIDGETRON_DEFAULT").c_str());

    // Initialising again replaces the texts.
    const Bytes other = enDe();
    // The stream reads from other's buffer, so other is kept alive for the whole InitFromStream
    // call.
    io::ByteArrayInputStream stream(other.data(), static_cast<int>(other.size()));
    localization->InitFromStream("TEXTS_BASIC.dat", &stream);
    EXPECT_STREQ("Fine", localization->GetLocalizedString("OK").c_str());
}

// Text sets that cannot give English: Init throws the set's exception, and
// no language is left active.
struct BadSet
{
    // Used as the test-name suffix and printed in place of the bytes.
    const char* name;
    // Container bytes handed to the test helper.
    Bytes file;
    // The complete expected exception message, compared for equality.
    std::string error;
};

// A set prints as its name: the file bytes would make unstable test names.
void PrintTo(const BadSet& s, std::ostream* os)
{
    *os << s.name;
}

std::vector<BadSet> badSets()
{
    std::vector<BadSet> cases;
    // German only: English is absent from the set's language list.
    cases.push_back({"NoEnglish", test::textContainer({"de_DE"}, {"OK"}, {{"Gut"}}),
                     "Trying to load TextGroup for language not present in data file. Language: \"en_EN\""});
    // An empty language list fails with the same message as a set without English.
    cases.push_back({"NoLanguages", test::textContainer({}, {"OK"}, {}),
                     "Trying to load TextGroup for language not present in data file. Language: \"en_EN\""});
    // English is listed, but texts are given for only one language, so English has no text group;
    // the message differs from the two cases above.
    cases.push_back({"NoEnglishTexts", test::textContainer({"de_DE", "en_EN"}, {"OK"}, {{"Gut"}}),
                     "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\""});
    // A ZO3D tag followed by the 32-bit value 100 and no further data is rejected as malformed,
    // and the message names the text file.
    cases.push_back({"Malformed", test::Zo3dWriter().tag("ZO3D").i32(100).bytes(),
                     "Malformed ZO3D file: TEXTS_BASIC.dat"});
    return cases;
}

class LocalizationBadSet : public ::testing::TestWithParam<BadSet>
{
};

TEST_P(LocalizationBadSet, InitThrowsAndLeavesNoLanguage)
{
    const BadSet& c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UI::Localization* localization = UI::Localization::Instance();
    // A good set is loaded first, so the test shows that the failed load discards it instead of
    // only failing to add to an empty state.
    test::initTestLocalization();
    try
    {
        test::initTestLocalization(c.file);
        FAIL() << "no exception";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ(c.error, message(e));
    }
    // The texts of the earlier set are gone; nothing dangles.
    EXPECT_DEATH(
        {
            test::initTestLocalization();
            try
            {
                // The child process repeats the good load and the bad load, because it cannot
                // inherit the parent's state; the lookup that follows must then hit the null text
                // group assertion.
                test::initTestLocalization(GetParam().file);
            }
            catch (const lang::Exception&)
            {
            }
            localization->GetLocalizedString("OK");
        },
        "_textGroup != NULL");
}

// The lambda names each instance after its case, for example
// Localization/LocalizationBadSet.InitThrowsAndLeavesNoLanguage/NoEnglish.
INSTANTIATE_TEST_SUITE_P(Localization, LocalizationBadSet, ::testing::ValuesIn(badSets()),
                         [](const ::testing::TestParamInfo<BadSet>& info) { return std::string(info.param.name); });

TEST(LocalizationDeathTest, FailedSwitchLeavesNoLanguage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::initTestLocalization();
            UI::Localization* localization = UI::Localization::Instance();
            try
            {
                // fr_FR is not in the small set, so the switch throws; the lookup after it must
                // assert, which shows the failed switch left no group active, not even the earlier
                // English one.
                localization->SetActiveLanguage("fr_FR");
            }
            catch (const lang::Exception&)
            {
            }
            localization->GetLocalizedString("OK");
        },
        "_textGroup != NULL");
}

/** A settings store holding at most a "locale" text (or a non-text value). */
class FakeSettings : public pf::AppSettingsImpl
{
public:
    // A null locale means there is no setting; with isText false the key exists only as a non-text
    // value.
    FakeSettings(const char* locale, bool isText) : m_locale(locale), m_isText(isText) {}
    // The key reads as text only when a locale was given and isText holds.
    bool isString(const lang::String& key) const override { return m_locale && m_isText && key == "locale"; }
    lang::String getString(const lang::String& key) const override
    {
        return isString(key) ? lang::String(m_locale) : lang::String();
    }
    // True for "locale" whenever a locale was given, text or not; getString returns an empty
    // string for any key that is not text.
    bool isBoolean(const lang::String& key) const override { return m_locale && key == "locale"; }
    bool getBoolean(const lang::String&) const override { return false; }

private:
    const char* m_locale;
    bool m_isText;
};

// Global because the factory makes FakeLocale objects with no arguments; PlatformScope fills this
// list and clears it.
std::vector<std::string> g_deviceLanguages;

class FakeLocale : public pf::LocaleImpl
{
public:
    // Builds a new array on each call, in the list's order, so the current contents of the global
    // are what the caller sees.
    lang::Array<lang::String> getPlatformLanguages() const override
    {
        lang::Array<lang::String> list;
        for (const std::string& l : g_deviceLanguages)
            list.add(l.c_str());
        return list;
    }
};

/** An application with fake settings and device languages, undone at the end. */
class PlatformScope
{
public:
    // m_app receives m_os's address; m_os is declared before m_app, so it is constructed first and
    // destroyed last.
    PlatformScope(const char* locale, bool isText, std::vector<std::string> device)
        : m_app(nullptr, &m_os)
    {
        g_deviceLanguages = std::move(device);
        // Every Locale made while the scope lives uses FakeLocale; the destructor resets the
        // factory to null.
        pf::Locale::setFactory([]() -> pf::LocaleImpl* { return new FakeLocale; });
        // Installs the fake into the app built above, so initialisation reads the locale from it.
        m_app.getAppSettings()->setImplementation(new FakeSettings(locale, isText));
    }
    // The members are destroyed after this body in reverse declaration order: app, then OS
    // interface, then keys.
    ~PlatformScope()
    {
        pf::Locale::setFactory(nullptr);
        g_deviceLanguages.clear();
    }

private:
    test::KeysScope m_keys;
    test::TestOSInterface m_os;
    GameApp m_app;
};

Bytes enFrDe()
{
    // English first, then French and German, with one OK text each.
    return test::textContainer({"en_EN", "fr_FR", "de_DE"}, {"OK"}, {{"Fine"}, {"Bien"}, {"Gut"}});
}

struct Choice
{
    const char* name;
    // Expected active language after initialisation.
    const char* locale; // null: no setting
    bool isText;
    std::vector<std::string> device;
    const char* chosen;
};

TEST(Localization, ChoosesTheLanguageFromTheSettingOrTheDevice)
{
    // Device languages may be bare ("fr") or regional ("de-DE"); both are expected to match a set
    // language, so "de-DE" picks de_DE. "auto" defers to the device order. A setting that the set
    // lacks goes straight to English without consulting the device.
    const Choice cases[] = {
        {"setting in the set wins over the device", "fr_FR", true, {"de"}, "fr_FR"},
        {"setting missing from the set falls back to English", "it_IT", true, {"fr"}, "en_EN"},
        {"no setting: first device language in the set", nullptr, true, {"es", "fr", "de"}, "fr_FR"},
        {"auto: the device's order", "auto", true, {"de-DE", "fr"}, "de_DE"},
        {"a setting that is not text counts as absent", "fr_FR", false, {"de"}, "de_DE"},
        {"nothing matches", nullptr, true, {"ja", "zh-Hans"}, "en_EN"},
        {"no device languages", nullptr, true, {}, "en_EN"},
    };
    for (const Choice& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scope, destroyed at the end of the iteration, so no fake carries
        // over into the next case.
        PlatformScope platform(c.locale, c.isText, c.device);
        test::initTestLocalization(enFrDe());
        EXPECT_STREQ(c.chosen, UI::Localization::Instance()->GetActiveLanguage().c_str());
    }
}

TEST(Localization, LocalizedImageNamesAreCachedUntilTheNextInit)
{
    UI::Localization* localization = UI::Localization::Instance();
    {
        // The scope ends right after the init, so the lookups below run on the English set without
        // any fakes installed.
        PlatformScope platform(nullptr, true, {});
        test::initTestLocalization(enFrDe());
    }
    // Image names get a language suffix, so BUTTON becomes BUTTON_EN under English; the second
    // lookup returns the same pointer, which shows a cache.
    const lang::String* english = localization->GetLocalizedImageString("BUTTON");
    EXPECT_STREQ("BUTTON_EN", english->c_str());
    EXPECT_EQ(english, localization->GetLocalizedImageString("BUTTON"));
    EXPECT_STREQ("LOGO_EN", localization->GetLocalizedImageString("LOGO")->c_str());

    // A new init with French chosen empties the cache, so BUTTON now yields BUTTON_FR instead of
    // the cached English name.
    PlatformScope platform("fr_FR", true, {});
    test::initTestLocalization(enFrDe());
    EXPECT_STREQ("BUTTON_FR", localization->GetLocalizedImageString("BUTTON")->c_str());
    EXPECT_STREQ("Bien", localization->GetLocalizedString("OK").c_str());
}

} // namespace
