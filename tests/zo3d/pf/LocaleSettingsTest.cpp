/*
 * Checks that the locale maps the platform's language codes to text-set codes one for one and in
 * order. It also checks that the settings front synchronises its store before every query it
 * forwards. Each test plugs in a small implementation with fixed answers, and with none given both
 * fronts answer with nothing.
 */
#include <pf/AppSettings.h>
#include <pf/Locale.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ListedLanguages : public pf::LocaleImpl
{
public:
    explicit ListedLanguages(std::vector<const char*> codes) : m_codes(std::move(codes)) {}
    lang::Array<lang::String> getPlatformLanguages() const override
    {
        lang::Array<lang::String> list;
        for (const char* c : m_codes)
            list.add(c);
        return list;
    }

private:
    std::vector<const char*> m_codes;
};

TEST(Locale, MapsPlatformCodesToTextSetCodesInOrder)
{
    // Simplified and traditional Chinese become zh_CN and zh_TW, and a lone two-letter code gains
    // an upper-cased copy of itself as region (DE becomes DE_DE). Hyphens become underscores, and
    // a three-letter code or an empty one passes unchanged.
    pf::Locale locale(new ListedLanguages({"zh-Hans", "fr", "pt-BR", "DE", "haw", "zh-Hant", "en-GB", "zh_Hans-x", ""}));
    const lang::Array<lang::String> codes = locale.getPreferedLanguages();
    const std::vector<std::string> expected = {"zh_CN", "fr_FR", "pt_BR", "DE_DE", "haw", "zh_TW", "en_GB",
                                               "zh_Hans_x", ""};
    ASSERT_EQ(static_cast<int>(expected.size()), codes.size());
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(expected[i], codes[i].c_str()) << i;
}

TEST(Locale, TheDefaultPlatformListsNothing)
{
    EXPECT_EQ(0, pf::Locale().getPreferedLanguages().size());
}

/** Counts synchronisations, so that a query that reads a stale store shows. */
class CountingStore : public pf::AppSettingsImpl
{
public:
    int syncs = 0;
    lang::String locale;
    void synchronize() override { ++syncs; }
    // A string only once the test has set a non-empty locale, so the fresh store has none.
    bool isString(const lang::String& key) const override { return key == "locale" && locale.size() > 0; }
    lang::String getString(const lang::String& key) const override
    {
        return isString(key) ? locale : lang::String();
    }
    bool isBoolean(const lang::String& key) const override { return key == "notifications"; }
    bool getBoolean(const lang::String&) const override { return true; }
};

TEST(AppSettings, ForwardsEveryQueryAfterSynchronising)
{
    CountingStore* store = new CountingStore;
    pf::AppSettings settings(store);
    // One synchronisation happens already at construction.
    EXPECT_EQ(1, store->syncs);
    EXPECT_FALSE(settings.isString("locale"));
    EXPECT_STREQ("", settings.getString("locale").c_str());
    // Changed outside the program while it runs: the next query sees it.
    store->locale = "fr_FR";
    EXPECT_TRUE(settings.isString("locale"));
    EXPECT_STREQ("fr_FR", settings.getString("locale").c_str());
    EXPECT_TRUE(settings.isBoolean("notifications"));
    EXPECT_TRUE(settings.getBoolean("notifications"));
    // The count is 1 at construction plus one for each of the six queries above.
    EXPECT_EQ(7, store->syncs);

    pf::AppSettings empty;
    EXPECT_FALSE(empty.isString("locale"));
    EXPECT_FALSE(empty.isBoolean("notifications"));
}

} // namespace
