/*
 * Tests Settings and its SettingsUtils helpers against Settings.plist in application data:
 * defaults, name cutting and blank condensing, save and load round trips, keys the file lacks, the
 * audio switch, and damaged or mistyped files. Each test starts from emptied application data
 * through SetUp. Files are written enciphered through WriteSettings so that Load reads them as it
 * reads the game's own. SameSettings is the equality that every round trip is judged by.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/GameState.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/Storage/Settings.h>

#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace gw;

// Compares every scalar field and each of the MaxProfiles profiles. Names are compared over the
// whole buffer with memcmp, so bytes left after the terminator count too, and a stale tail behind
// a shorter name shows up as a difference.
bool SameSettings(const Settings& a, const Settings& b)
{
    if (a.profileCount != b.profileCount || a.soundEffectsOn != b.soundEffectsOn || a.musicOn != b.musicOn ||
        a.autosubmitSolutions != b.autosubmitSolutions || a.lastTimeNewsChecked != b.lastTimeNewsChecked ||
        a.activeProfile != b.activeProfile)
        return false;
    for (int i = 0; i < Settings::MaxProfiles; ++i)
    {
        const Settings::Profile& p = a.profiles[i];
        const Settings::Profile& q = b.profiles[i];
        if (p.active != q.active || std::memcmp(p.name, q.name, sizeof p.name) != 0 ||
            p.avatarIndex != q.avatarIndex || p.legalMyLevelsShown != q.legalMyLevelsShown)
            return false;
    }
    return true;
}

// Builds one profile entry: the key profiles_<index> and a dictionary of the given entries. For
// example, Profile(2, "") gives <key>profiles_2</key><dict></dict>.
std::string Profile(int index, const std::string& entries)
{
    return "<key>profiles_" + std::to_string(index) + "</key><dict>" + entries + "</dict>";
}

// 200 bytes of two-byte letters: a cut at 63 bytes would end inside one.
const std::string& LongName()
{
    // The function-local static is built on the first call only, so the returned reference stays
    // valid for the rest of the run.
    static const std::string name = [] {
        std::string text;
        while (text.size() < 200)
            text += "\xC3\xA9";
        return text;
    }();
    return name;
}

class SettingsTest : public ::testing::Test
{
protected:
    // Each test starts with emptied application data and the game's folders, so Settings.plist is
    // absent until a test writes it.
    void SetUp() override { storetest::ResetAppData(); }

    test::KeysScope m_keys;

    static std::string Path() { return storetest::Docs("Settings.plist"); }

    static void WriteSettings(const std::string& entries)
    {
        // The document is enciphered as the game stores it. A plain document is rejected, as the
        // "not enciphered" case below shows.
        storetest::WriteFile(Path(), storetest::EncipheredDoc(entries));
    }
};

TEST_F(SettingsTest, DefaultsAndAccessors)
{
    Settings settings;
    // By default profileCount is 6 and only profile 0 is active, named and given avatar 0. The
    // other five have empty names and avatar -1.
    EXPECT_EQ(6, settings.profileCount);
    EXPECT_TRUE(settings.soundEffectsOn && settings.musicOn && settings.autosubmitSolutions);
    EXPECT_EQ(0.0, settings.lastTimeNewsChecked);
    EXPECT_EQ(0, settings.activeProfile);
    EXPECT_STREQ("Plucky Welo", SettingsUtils::GetPlayerName(settings));
    EXPECT_TRUE(settings.profiles[0].active);
    EXPECT_EQ(0, settings.profiles[0].avatarIndex);
    for (int i = 1; i < 6; ++i)
    {
        EXPECT_FALSE(settings.profiles[i].active);
        EXPECT_STREQ("", settings.profiles[i].name);
        EXPECT_EQ(-1, settings.profiles[i].avatarIndex);
        EXPECT_FALSE(settings.profiles[i].legalMyLevelsShown);
    }

    // Names are cut to 63 bytes, never inside a character: 62 ASCII bytes and
    // a two-byte letter keep only the 62 bytes.
    settings.activeProfile = 2;
    SettingsUtils::SetPlayerName(settings, (std::string(62, 'n') + "\xC3\xA9xyz").c_str());
    EXPECT_EQ(std::string(62, 'n'), SettingsUtils::GetPlayerName(settings));
    // Setting a name writes only the active profile, index 2 here, so profile 0 keeps its default
    // name.
    SettingsUtils::SetPlayerName(settings, "Zo\xC3\xAB");
    EXPECT_STREQ("Zo\xC3\xAB", settings.profiles[2].name);
    EXPECT_STREQ("Plucky Welo", settings.profiles[0].name);
}

TEST_F(SettingsTest, FirstRunWritesTheDefaultsAndKeepsTheRecord)
{
    // With no file on disk, the first Load must create one.
    ASSERT_FALSE(storetest::FileExists(Path()));
    Settings settings;
    SettingsUtils::Load(settings);
    // When the file is missing, Load leaves the defaults unchanged and then writes them out.
    EXPECT_TRUE(SameSettings(Settings(), settings));
    ASSERT_TRUE(storetest::FileExists(Path()));

    // The file holds the defaults, in the stored order.
    std::unique_ptr<Containers::DataDictionary> dict = SerializationUtils::LoadDictionary("Settings.plist", false);
    ASSERT_TRUE(dict);
    const std::vector<std::string> expectedKeys = {"soundEffectsOn", "musicOn", "autosubmitSolutions",
                                                   "lastTimeNewsChecked", "activeProfile", "profiles_0",
                                                   "profiles_1", "profiles_2", "profiles_3", "profiles_4",
                                                   "profiles_5"};
    // There are exactly eleven keys: five scalars, then one dictionary per profile; profileCount
    // is not among them.
    ASSERT_EQ(static_cast<int>(expectedKeys.size()), dict->Size());
    for (size_t i = 0; i < expectedKeys.size(); ++i)
        EXPECT_EQ(expectedKeys[i], dict->GetKeys()[static_cast<int>(i)].c_str());
    // lastTimeNewsChecked is stored as a real, even at its default of 0.0.
    EXPECT_EQ(Containers::OBJECT_TYPE_REAL, dict->GetValueType("lastTimeNewsChecked"));
    Containers::DataDictionary* first = dict->GetValueDictionary("profiles_0");
    EXPECT_STREQ("Plucky Welo", first->GetValueString("name").c_str());
    EXPECT_EQ(-1, dict->GetValueDictionary("profiles_5")->GetValueInteger("avatarIndex"));

    // Now that the file exists, Load overwrites the changed musicOn and name with the stored
    // defaults instead of keeping the caller's values.
    Settings changed;
    changed.musicOn = false;
    changed.profiles[0].name[0] = 'X';
    SettingsUtils::Load(changed);
    EXPECT_TRUE(SameSettings(Settings(), changed));
}

TEST_F(SettingsTest, SavedValuesComeBack)
{
    Settings settings;
    settings.soundEffectsOn = false;
    settings.autosubmitSolutions = false;
    settings.lastTimeNewsChecked = 1718100000.25;
    settings.activeProfile = 4;
    // Aggregate order is active, name, avatarIndex, legalMyLevelsShown. The empty name is then
    // filled through SetPlayerName, which writes the active profile, 4.
    settings.profiles[4] = {true, {}, 7, true};
    SettingsUtils::SetPlayerName(settings, "K\xC3\xA4the");
    // Save then Load must give back every field, including the fractional part of the real time
    // value and the multibyte name.
    SettingsUtils::Save(settings);

    Settings loaded;
    SettingsUtils::Load(loaded);
    EXPECT_TRUE(SameSettings(settings, loaded));
    EXPECT_STREQ("K\xC3\xA4the", SettingsUtils::GetPlayerName(loaded));
}

// A name is kept as the file gives it back, so that saving and loading
// changes nothing: blanks at the ends and in runs are condensed, also where
// the 63-byte cut falls just after a blank, whether the name was set or read
// from a file.
TEST_F(SettingsTest, NamesSaveAndLoadUnchanged)
{
    struct Row
    {
        const char* name;
        std::string given;
        std::string kept;
    };
    // Worked example: 62 letters, a blank and xyz are cut at 63 bytes to the 62 letters plus the
    // blank, and the trailing blank is then trimmed. In the second row, 61 letters, a blank and a
    // two-byte letter make 64 bytes; the letter does not fit, and the blank left at the end is
    // trimmed.
    const Row rows[] = {
        {"cut after a blank", std::string(62, 'n') + " xyz", std::string(62, 'n')},
        {"cut before a letter after a blank", std::string(61, 'n') + " \xC3\xA9", std::string(61, 'n')},
        {"blanks at the ends and in a run", "  Plucky   Welo ", "Plucky Welo"},
        {"blank only", "   ", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Settings set;
        // In the first path, the name set in memory must already equal what the file will give
        // back, so the save and load round trip compares equal.
        SettingsUtils::SetPlayerName(set, row.given.c_str());
        EXPECT_EQ(row.kept, SettingsUtils::GetPlayerName(set));
        SettingsUtils::Save(set);
        Settings loaded;
        SettingsUtils::Load(loaded);
        EXPECT_TRUE(SameSettings(set, loaded)) << SettingsUtils::GetPlayerName(loaded);

        // In the second path, the raw name goes straight into a file, so the reading side must
        // apply the same condensing, trimming and cut.
        WriteSettings(Profile(0, "<key>active</key><true/><key>name</key><string>" + row.given + "</string>"));
        Settings read;
        SettingsUtils::Load(read);
        EXPECT_EQ(row.kept, SettingsUtils::GetPlayerName(read));
        // Saving the name that was read and loading it again must change nothing.
        SettingsUtils::Save(read);
        Settings again;
        SettingsUtils::Load(again);
        EXPECT_TRUE(SameSettings(read, again)) << SettingsUtils::GetPlayerName(again);
    }
}

TEST_F(SettingsTest, MissingKeysKeepTheirValues)
{
    // The file holds only musicOn and two partial profiles; every other key is absent.
    WriteSettings("<key>musicOn</key><false/>" +
                  Profile(0, "<key>active</key><true/><key>avatarIndex</key><integer>2</integer>") +
                  Profile(2, "<key>active</key><true/><key>name</key><string>Ann</string>"));
    Settings settings;
    // This is set before Load to show that an absent key keeps the caller's value rather than
    // resetting it to the default.
    settings.lastTimeNewsChecked = 5.5;
    SettingsUtils::Load(settings);

    EXPECT_FALSE(settings.musicOn);
    EXPECT_TRUE(settings.soundEffectsOn);
    EXPECT_EQ(5.5, settings.lastTimeNewsChecked);
    // A profile dictionary without "name" clears the name.
    EXPECT_STREQ("", settings.profiles[0].name);
    EXPECT_EQ(2, settings.profiles[0].avatarIndex);
    EXPECT_TRUE(settings.profiles[2].active);
    EXPECT_STREQ("Ann", settings.profiles[2].name);
    // Profile 2 has no avatarIndex, so it keeps the default -1.
    EXPECT_EQ(-1, settings.profiles[2].avatarIndex);
    // profiles_1 is absent, so profile 1 keeps its inactive default.
    EXPECT_FALSE(settings.profiles[1].active);
}

TEST_F(SettingsTest, AudioSwitch)
{
    test::initTestLocalization();
    WriteSettings("<key>musicOn</key><false/><key>soundEffectsOn</key><true/>");
    std::unique_ptr<GameState> state(new GameState);
    SettingsUtils::Load(state->settings);
    // Sound effects are on but music is off, and AudioEnabled already reports off, so it needs
    // both switches on.
    EXPECT_FALSE(SettingsUtils::AudioEnabled(*state));

    SettingsUtils::SetAudioState(*state, true);
    EXPECT_TRUE(SettingsUtils::AudioEnabled(*state));
    EXPECT_TRUE(state->settings.musicOn);
    // Turning audio off clears soundEffectsOn only. musicOn stays true, yet AudioEnabled reports
    // off.
    SettingsUtils::SetAudioState(*state, false);
    EXPECT_FALSE(SettingsUtils::AudioEnabled(*state));
    EXPECT_FALSE(state->settings.soundEffectsOn);
    EXPECT_TRUE(state->settings.musicOn);
}

TEST_F(SettingsTest, BadFilesGiveDefaultsWithoutAsserting)
{
    // setAside says whether Load must move the file to Settings.plist.bad. expect turns a default
    // Settings into what Load should produce.
    struct Case
    {
        const char* what;
        std::string file;
        bool setAside;
        void (*expect)(Settings&);
    };
    // The first four files do not parse as a dictionary and are set aside. The rest parse, and
    // values of the wrong kind or out of range, such as activeProfile 9 or -1, are ignored and
    // leave defaults. A profile whose name is not a string ends with a cleared name. The 200-byte
    // name keeps 62 bytes, 31 letters, because the 32nd letter would end past byte 63.
    const Case cases[] = {
        {"empty file", "", true, [](Settings&) {}},
        {"15 bytes", std::string(15, 'q'), true, [](Settings&) {}},
        {"not enciphered", plisttest::Doc("<key>musicOn</key><false/>"), true, [](Settings&) {}},
        {"<plist/>", storetest::Encipher("<plist/>"), true, [](Settings&) {}},
        {"musicOn as an integer", storetest::EncipheredDoc("<key>musicOn</key><integer>0</integer>"), false,
         [](Settings&) {}},
        {"activeProfile 9", storetest::EncipheredDoc("<key>activeProfile</key><integer>9</integer>"), false,
         [](Settings&) {}},
        {"activeProfile -1", storetest::EncipheredDoc("<key>activeProfile</key><integer>-1</integer>"), false,
         [](Settings&) {}},
        {"switches and time of other kinds",
         storetest::EncipheredDoc("<key>soundEffectsOn</key><string>no</string><key>autosubmitSolutions</key>"
                                  "<real>0</real><key>lastTimeNewsChecked</key><string>x</string>"),
         false, [](Settings&) {}},
        {"profile of another kind", storetest::EncipheredDoc("<key>profiles_0</key><string>Eve</string>"), false,
         [](Settings&) {}},
        {"profile fields of other kinds",
         storetest::EncipheredDoc(Profile(0, "<key>active</key><integer>0</integer><key>avatarIndex</key>"
                                             "<real>1.5</real><key>name</key><integer>4</integer>")),
         false, [](Settings& s) { std::memset(s.profiles[0].name, 0, sizeof s.profiles[0].name); }},
        {"200-byte name", storetest::EncipheredDoc(Profile(0, "<key>name</key><string>" + LongName() + "</string>")),
         false, [](Settings& s) { std::strcpy(s.profiles[0].name, LongName().substr(0, 62).c_str()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset for each case, since an earlier case's saved file or .bad copy would otherwise
        // remain.
        storetest::ResetAppData();
        storetest::WriteFile(Path(), c.file);

        Settings settings;
        SettingsUtils::Load(settings);
        Settings expected;
        c.expect(expected);
        EXPECT_TRUE(SameSettings(expected, settings));

        // An unreadable file is moved aside before the next save replaces it.
        EXPECT_EQ(c.setAside ? c.file : "<missing>", storetest::ReadFile(Path() + ".bad"));
        // Save writes a fresh Settings.plist and leaves the .bad copy as it was.
        SettingsUtils::Save(settings);
        EXPECT_EQ(c.setAside ? c.file : "<missing>", storetest::ReadFile(Path() + ".bad"));
        Settings reloaded;
        // Whatever Load settled on must survive a save and a reload.
        SettingsUtils::Load(reloaded);
        EXPECT_TRUE(SameSettings(settings, reloaded));
    }
}

} // namespace
