/*
 * Exercises the chapter lists that LocationInfoUtils reads and writes. A LocationInfo holds a
 * folder, a display name, an index and up to MaxLevels level names. Built-in chapters load by
 * index from the bundle and throw an IOException naming the path when their list is missing or
 * damaged. Own and downloaded chapters load from a folder in the application documents: an
 * unreadable list is renamed to .bad, and for downloaded levels, or for solutions in own folders,
 * it is rebuilt from the level files present. The fixture clears the application data before each
 * test and resets the UUID source after it, so neither files nor injected sources carry across
 * tests.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>

#include <io/IOException.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace gw;

// The own-levels chapter list, relative to the documents folder; storetest::Docs turns it into a
// full path.
const char* const ListFile = "Sandbox/0_Location.plist";

// Gives n names made of the prefix and a counter, e.g. L0, L1 and L2 for n = 3.
std::vector<std::string> Names(int n, const char* prefix = "L")
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

std::vector<std::string> Levels(const LocationInfo& info)
{
    // Copies only the first count names, so slots past count, which may still hold text, do not
    // enter comparisons.
    return std::vector<std::string>(info.levels, info.levels + info.count);
}

/** Repeats text n times. */
std::string Repeat(const std::string& text, int n)
{
    // Used below to build byte-exact UTF-8 names from a multi-byte character.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

class ChapterListTest : public ::testing::Test
{
protected:
    void SetUp() override { storetest::ResetAppData(); }
    // Passing null undoes any SetUuidSource call a test made, such as the colliding source below.
    void TearDown() override { LocationInfoUtils::SetUuidSource(nullptr); }

    // Builds a list in the Sandbox folder and fails the test for any name AddLevel refuses, so no
    // setup can silently drop a level.
    static LocationInfo Filled(const std::vector<std::string>& names)
    {
        LocationInfo info;
        std::strcpy(info.folder, "Sandbox");
        for (const std::string& name : names)
            EXPECT_TRUE(LocationInfoUtils::AddLevel(info, name.c_str())) << name;
        return info;
    }
};

TEST_F(ChapterListTest, NewRecordIsEmpty)
{
    LocationInfo info;
    // An index of -1 marks a chapter not loaded from the bundle; loads from the documents keep it.
    EXPECT_EQ(-1, info.index);
    EXPECT_EQ(0, info.count);
    EXPECT_STREQ("", info.folder);
    EXPECT_STREQ("", info.name);
    EXPECT_EQ(0, LocationInfoUtils::GetMaxStarCount(info));
}

TEST_F(ChapterListTest, FullListRoundTripsWithLongestUtf8ChapterName)
{
    LocationInfo saved = Filled(Names(LocationInfo::MaxLevels));
    const std::string name = Repeat("\xE2\x82\xAC", 21);  // 21 euro signs: 63 bytes
    std::strcpy(saved.name, name.c_str());
    // Save writes Sandbox/0_Location.plist in the documents, which LoadFromDocs then reads back.
    LocationInfoUtils::Save(saved, "Sandbox");

    LocationInfo loaded;
    LocationInfoUtils::LoadFromDocs(loaded, "Sandbox");
    EXPECT_EQ(-1, loaded.index);
    EXPECT_STREQ("Sandbox", loaded.folder);
    EXPECT_EQ(name, loaded.name);
    EXPECT_EQ(Names(LocationInfo::MaxLevels), Levels(loaded));
    // Each level counts three stars, so a full list gives 3 * MaxLevels.
    EXPECT_EQ(3 * LocationInfo::MaxLevels, LocationInfoUtils::GetMaxStarCount(loaded));
}

TEST_F(ChapterListTest, BuiltInChapterLoadsFromTheBundle)
{
    storetest::TempBundle bundle;
    // The bundle list is written enciphered, as Load reads it; index 1 resolves to the folder
    // 01_Backyard.
    bundle.Write("Levels/01_Backyard/0_Location.plist",
                 storetest::EncipheredDoc("<key>name</key><string>Backyard</string><key>levels</key>" +
                                          storetest::StringArray(Names(24))));
    LocationInfo info;
    LocationInfoUtils::Load(info, 1);
    EXPECT_EQ(1, info.index);
    EXPECT_STREQ("01_Backyard", info.folder);
    EXPECT_STREQ("Backyard", info.name);
    EXPECT_EQ(Names(24), Levels(info));
    // 24 levels at three stars each give 72.
    EXPECT_EQ(72, LocationInfoUtils::GetMaxStarCount(info));

}

// A bundle list that is missing or unreadable is damaged game data: a named
// error, never an empty chapter shown as if it were one.
TEST_F(ChapterListTest, DamagedBuiltInListIsANamedError)
{
    {
        storetest::TempBundle bundle;
        bundle.Write("Levels/01_Backyard/0_Location.plist",
                     storetest::EncipheredDoc("<key>levels</key>" + storetest::StringArray(Names(2))));
        LocationInfo info;
        // count starts at 3, so the test shows that a failed load clears it to 0 instead of
        // keeping stale levels.
        info.count = 3;
        try
        {
            // Only the 01_Backyard list exists, so index 3 has no file, and the error names the
            // path the loader looked for.
            LocationInfoUtils::Load(info, 3);
            ADD_FAILURE() << "no error";
        }
        catch (const io::IOException& e)
        {
            const std::string message = e.getMessage().format().c_str();
            EXPECT_NE(std::string::npos, message.find("Missing chapter list")) << message;
            EXPECT_NE(std::string::npos, message.find("Levels/03_Treehouse/0_Location.plist")) << message;
        }
        // Even on the error, the index and folder are filled in from the index.
        EXPECT_EQ(0, info.count);
        EXPECT_EQ(3, info.index);
        EXPECT_STREQ("03_Treehouse", info.folder);
    }

    // valid is used only cut in half below, which gives a file that ends mid-document.
    const std::string valid = storetest::EncipheredDoc("<key>name</key><string>Room</string><key>levels</key>" +
                                                       storetest::StringArray(Names(4)));
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut file", valid.substr(0, valid.size() / 2)},
        {"plain text", "levels: a, b, c"},
        {"no levels", storetest::EncipheredDoc("<key>name</key><string>Room</string>")},
        {"levels is a string", storetest::EncipheredDoc("<key>levels</key><string>a</string>")},
    };
    // Each case is a file that exists but cannot be used; it is reported as damaged, not missing,
    // with its path.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        storetest::TempBundle bundle;
        bundle.Write("Levels/02_Room/0_Location.plist", c.bytes);
        LocationInfo info;
        info.count = 3;
        try
        {
            LocationInfoUtils::Load(info, 2);
            ADD_FAILURE() << "no error";
        }
        catch (const io::IOException& e)
        {
            const std::string message = e.getMessage().format().c_str();
            EXPECT_NE(std::string::npos, message.find("Damaged chapter list")) << message;
            EXPECT_NE(std::string::npos, message.find("Levels/02_Room/0_Location.plist")) << message;
        }
        EXPECT_EQ(0, info.count);
        EXPECT_EQ(2, info.index);
        EXPECT_STREQ("02_Room", info.folder);
    }
}

TEST_F(ChapterListTest, LevelIndexIgnoresCase)
{
    // Both bravo-x and Bravo-X are stored; the search gives the first match, index 1.
    const LocationInfo info = Filled({"alpha", "bravo-x", "Bravo-X", "c_3"});
    EXPECT_EQ(1, LocationInfoUtils::GetLevelIndex(info, "BRAVO-X"));
    EXPECT_EQ(0, LocationInfoUtils::GetLevelIndex(info, "Alpha"));
    EXPECT_EQ(3, LocationInfoUtils::GetLevelIndex(info, "c_3"));
    EXPECT_EQ(-1, LocationInfoUtils::GetLevelIndex(info, "delta"));
    // Only the first count names are searched.
    LocationInfo shorter = info;
    shorter.count = 3;
    // With count 3, c_3 in slot 3 lies outside the list and is not found.
    EXPECT_EQ(-1, LocationInfoUtils::GetLevelIndex(shorter, "c_3"));
}

TEST_F(ChapterListTest, RemoveFirstAndLastLevel)
{
    LocationInfo info = Filled({"a", "b", "c", "d"});
    // Removing a level shifts the later ones down and empties the freed last slot.
    LocationInfoUtils::RemoveLevel(info, 0);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), Levels(info));
    LocationInfoUtils::RemoveLevel(info, 2);
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Levels(info));
    EXPECT_STREQ("", info.levels[2]);
    // Index 2 now equals count, so the assertion aborts with its condition as the message;
    // EXPECT_DEATH runs the call in a child process.
    EXPECT_DEATH(LocationInfoUtils::RemoveLevel(info, 2), "level < info.count");
}

TEST_F(ChapterListTest, AddLevelRefusesBadNamesAndAFullList)
{
    // 63 bytes is the longest accepted name; one more byte is refused.
    const std::string longest(63, 'a');
    struct Case
    {
        std::string name;
        bool accepted;
    };
    // The accepted names use only ASCII letters, digits, hyphens and underscores. Dots, slashes,
    // backslashes, spaces, non-ASCII bytes and the empty name are refused.
    const Case cases[] = {
        {"0c8f1f4e-9d3b-4b4e-8a55-2f1e6f0b7d21", true},
        {"A_b-9", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"../../x", false},
        {"a/b", false},
        {"..", false},
        {"a.b", false},
        {"a b", false},
        {"caf\xC3\xA9", false},
        {"a\\b", false},
    };
    for (const Case& c : cases)
    {
        LocationInfo info = Filled({"first"});
        EXPECT_EQ(c.accepted, LocationInfoUtils::AddLevel(info, c.name.c_str())) << c.name;
        // A refused name leaves count at 1.
        EXPECT_EQ(c.accepted ? 2 : 1, info.count) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ(c.name, info.levels[1]);
        }
    }
    LocationInfo none;
    EXPECT_FALSE(LocationInfoUtils::AddLevel(none, nullptr));

    LocationInfo full = Filled(Names(LocationInfo::MaxLevels));
    const LocationInfo before = full;
    EXPECT_FALSE(LocationInfoUtils::AddLevel(full, "extra"));
    // A refused add on a full list leaves every byte of the record, unused slots included, as it
    // was.
    EXPECT_EQ(0, std::memcmp(&before, &full, sizeof(full)));
}

// Two fixed draws for the injected UUID source: the first clashes with a name stored in the test
// below, the second with none.
const unsigned char CollidingUuid[16] = {0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89,
                                         0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89};
const unsigned char FreshUuid[16] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,
                                     0x90, 0xa0, 0xb0, 0xc0, 0xd0, 0xe0, 0xf0, 0x00};
// Counts the draws, so a test can check how many UUIDs GenerateUniqueFilename asked for.
int g_uuidCalls = 0;

// A UUID source that gives CollidingUuid on the first call and FreshUuid on every later one.
void CollideOnce(unsigned char uuid[16])
{
    std::memcpy(uuid, g_uuidCalls == 0 ? CollidingUuid : FreshUuid, 16);
    ++g_uuidCalls;
}

TEST_F(ChapterListTest, UniqueFilenameRetriesOnANameEqualIgnoringCase)
{
    // The colliding UUID's text form, stored in capitals.
    const LocationInfo info = Filled({"x", "ABCDEF01-2345-6789-ABCD-EF0123456789"});
    g_uuidCalls = 0;
    LocationInfoUtils::SetUuidSource(&CollideOnce);

    char buffer[LocationInfoUtils::UniqueNameBufferSize];
    // The buffer is first filled with 'z', so an unterminated or partly written result would show
    // in the comparison.
    std::memset(buffer, 'z', sizeof(buffer));
    LocationInfoUtils::GenerateUniqueFilename(info, buffer);
    // Two draws were taken: the first one's text matched the stored name, ignoring case, and was
    // rejected; the second was free.
    EXPECT_EQ(2, g_uuidCalls);
    // The name comes out in lower case, although the clashing one was stored in capitals.
    EXPECT_STREQ("10203040-5060-7080-90a0-b0c0d0e0f000", buffer);
    EXPECT_TRUE(LocationInfoUtils::IsValidLevelName(buffer));
}

TEST_F(ChapterListTest, RandomUniqueFilenamesAreValidAndDistinct)
{
    // Each name is added after its checks, so later names are also checked against the earlier
    // ones.
    LocationInfo info = Filled({});
    for (int i = 0; i < 8; ++i)
    {
        char buffer[LocationInfoUtils::UniqueNameBufferSize];
        LocationInfoUtils::GenerateUniqueFilename(info, buffer);
        EXPECT_EQ(LocationInfoUtils::UniqueNameLength, static_cast<int>(std::strlen(buffer)));
        EXPECT_EQ(-1, LocationInfoUtils::GetLevelIndex(info, buffer));
        ASSERT_TRUE(LocationInfoUtils::AddLevel(info, buffer));
    }
}

// Lists from the application data are untrusted: every case loads to a
// defined chapter without an assertion.
TEST_F(ChapterListTest, BadListFilesLoadToDefinedChapters)
{
    // A readable list with two levels; cut versions of it below stand for truncated files.
    const std::string valid =
        storetest::EncipheredDoc("<key>name</key><string>Own</string><key>levels</key>" +
                                 storetest::StringArray(std::vector<std::string>{"a", "b"}));
    std::string otherKey;
    {
        // The list is enciphered inside the scope of a storetest::OtherKey, which the "wrong key"
        // case below loads.
        storetest::OtherKey key;
        otherKey = storetest::Encipher(plisttest::Doc("<key>name</key><string>Own</string><key>levels</key>"
                                                      "<array><string>a</string></array>"));
    }
    const std::string name200 = Repeat("\xC3\xA9", 100);  // 200 bytes of "é"
    // Only a and b are valid. The rest are one name too long, one with non-ASCII text, one with an
    // invalid byte and two with path characters.
    std::vector<std::string> withBad = {"a", std::string(200, 'n'), "caf\xC3\xA9", "x\xFF", "../../x", "a/b",
                                        "b"};

    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> levels;
        std::string name;
        // True when the file is unusable as a whole: it is renamed to .bad and the chapter loads
        // empty.
        bool setAside;
    };
    // Files that still parse to a levels array keep what they can. Entries that are not strings
    // are skipped, a name that is not a string becomes empty, and a list of 100 names keeps its
    // first 96.
    const Case cases[] = {
        {"empty file", "", {}, "", true},
        {"cut file", valid.substr(0, valid.size() / 2), {}, "", true},
        {"cut at a block", valid.substr(0, 32), {}, "", true},
        {"wrong key", otherKey, {}, "", true},
        {"<plist/>", storetest::Encipher("<plist/>"), {}, "", true},
        {"no levels", storetest::EncipheredDoc("<key>name</key><string>Own</string>"), {}, "", true},
        {"levels is a dict",
         storetest::EncipheredDoc("<key>name</key><string>Own</string><key>levels</key>"
                                  "<dict><key>0</key><string>a</string></dict>"),
         {},
         "",
         true},
        {"dict inside levels",
         storetest::EncipheredDoc("<key>levels</key><array><string>a</string><dict><key>x</key><integer>1</integer>"
                                  "</dict><integer>5</integer><string>b</string></array>"),
         {"a", "b"},
         "",
         false},
        {"name not a string",
         storetest::EncipheredDoc("<key>name</key><integer>3</integer><key>levels</key><array><string>a</string>"
                                  "</array>"),
         {"a"},
         "",
         false},
        {"100 names",
         storetest::EncipheredDoc("<key>name</key><string>Own</string><key>levels</key>" +
                                  storetest::StringArray(Names(100))),
         Names(96),
         "Own",
         false},
        {"bad level names skipped",
         storetest::EncipheredDoc("<key>name</key><string>Own</string><key>levels</key>" +
                                  storetest::StringArray(withBad)),
         {"a", "b"},
         "Own",
         false},
        {"200-byte chapter name",
         storetest::EncipheredDoc("<key>name</key><string>" + name200 + "</string><key>levels</key><array/>"),
         {},
         name200.substr(0, 62),
         false},
        {"invalid UTF-8 chapter name: its readable text stays",
         storetest::EncipheredDoc("<key>name</key><string>ab\xFF\xFE</string><key>levels</key><array/>"),
         {},
         "ab",
         false},
    };
    // The 200-byte name is expected cut to 62 bytes, 31 whole two-byte characters, since 63 bytes
    // would end inside a character.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        storetest::ResetAppData();
        storetest::WriteFile(storetest::Docs(ListFile), c.bytes);

        LocationInfo info;
        // count starts at 5, so every case shows that the load replaces it.
        info.count = 5;
        LocationInfoUtils::LoadFromDocs(info, "Sandbox");
        EXPECT_EQ(c.levels, Levels(info));
        EXPECT_EQ(c.name, info.name);
        EXPECT_STREQ("Sandbox", info.folder);
        EXPECT_EQ(-1, info.index);
        for (int i = 0; i < LocationInfo::MaxLevels; ++i)
            ASSERT_NE(nullptr, std::memchr(info.levels[i], 0, LocationInfo::LevelNameSize));
        // A set-aside file is renamed, so exactly one of the list and its .bad copy exists
        // afterwards.
        EXPECT_EQ(c.setAside, storetest::FileExists(storetest::Docs(ListFile) + ".bad"));
        EXPECT_EQ(!c.setAside, storetest::FileExists(storetest::Docs(ListFile)));
    }
}

TEST_F(ChapterListTest, MissingListLoadsEmptyAndWritesNothing)
{
    LocationInfo info = Filled({"a"});
    // Downloaded has neither a list nor level files after the reset, so the chapter loads empty
    // and the earlier level a is cleared.
    LocationInfoUtils::LoadFromDocs(info, "Downloaded");
    EXPECT_EQ(0, info.count);
    EXPECT_STREQ("Downloaded", info.folder);
    // The expected "<missing>" text shows that the load created no list file.
    EXPECT_EQ("<missing>", storetest::ReadFile(storetest::Docs("Downloaded/0_Location.plist")));
    EXPECT_FALSE(storetest::FileExists(storetest::Docs("Downloaded/0_Location.plist.bad")));
}

TEST_F(ChapterListTest, DamagedListSurvivesTheNextSave)
{
    // Enciphered but cut off after the levels key, so it cannot be parsed.
    const std::string damaged = storetest::Encipher("<plist><dict><key>levels</key>");
    storetest::WriteFile(storetest::Docs(ListFile), damaged);

    LocationInfo info;
    LocationInfoUtils::LoadFromDocs(info, "Sandbox");
    ASSERT_EQ(0, info.count);
    ASSERT_TRUE(LocationInfoUtils::AddLevel(info, "fresh"));
    // The save writes a new list and leaves the .bad copy holding the original damaged bytes.
    LocationInfoUtils::Save(info, "Sandbox");

    EXPECT_EQ(damaged, storetest::ReadFile(storetest::Docs(ListFile) + ".bad"));
    LocationInfo reloaded;
    LocationInfoUtils::LoadFromDocs(reloaded, "Sandbox");
    EXPECT_EQ(std::vector<std::string>{"fresh"}, Levels(reloaded));
}

// A damaged list of downloaded levels loses none of the levels still on
// disk: they are listed again, oldest first, and the new list is saved. So
// does a missing one (a download cut short after its level's files, before
// the list); an own-levels folder without a list stays empty.
TEST_F(ChapterListTest, DamagedOrMissingDownloadedListIsRebuiltFromTheLevelFilesPresent)
{
    const std::string damaged = storetest::Encipher("<plist><dict><key>levels</key>");
    const struct
    {
        const char* what;
        const char* folder;
        bool damaged;
        bool rebuilt;
    } cases[] = {
        {"damaged downloaded list", "Downloaded", true, true},
        {"missing downloaded list", "Downloaded", false, true},
        {"missing own-levels list", "Sandbox", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = storetest::Docs(c.folder);
        std::filesystem::remove_all(folder);
        // Each case starts from an empty folder, so files from the previous case do not count.
        std::filesystem::create_directories(folder);
        if (c.damaged)
            storetest::WriteFile(folder + "/0_Location.plist", damaged);
        // Modification times start an hour back and are set one minute apart in this order, so age
        // order differs from name order.
        const auto start = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        int minute = 0;
        // Only second, first and third are level files to list. The .jpg, the name with a space,
        // the .txt, the set-aside list and the .tmp file are not listed.
        for (const char* name : {"second.plist", "first.plist", "third.plist", "first_175.jpg", "bad name.plist",
                                 "notes.txt", "0_Location.plist.bad", "fourth.plist.tmp"})
        {
            const std::string path = folder + "/" + name;
            storetest::WriteFile(path, "x");
            std::filesystem::last_write_time(path, start + std::chrono::minutes(++minute));
        }
        // first.plist is set back to the start time, which makes it the oldest, so the rebuilt
        // order is first, second, third.
        std::filesystem::last_write_time(folder + "/first.plist", start);

        // Starting with level a shows that the load replaces the existing levels.
        LocationInfo info = Filled({"a"});
        LocationInfoUtils::LoadFromDocs(info, c.folder);
        const std::vector<std::string> expected =
            c.rebuilt ? std::vector<std::string>{"first", "second", "third"} : std::vector<std::string>{};
        EXPECT_EQ(expected, Levels(info));
        EXPECT_STREQ(c.folder, info.folder);
        // A rebuilt list is saved; the own-levels folder without a list still gets none.
        EXPECT_EQ(c.rebuilt, storetest::FileExists(folder + "/0_Location.plist"));
        // In the damaged case, the set-aside list replaces the x written as 0_Location.plist.bad;
        // otherwise that file stays as written.
        EXPECT_EQ(c.damaged ? damaged : std::string("x"), storetest::ReadFile(folder + "/0_Location.plist.bad"));

        LocationInfo reloaded;
        // A second load gives the same levels, read from the saved list where one was written.
        LocationInfoUtils::LoadFromDocs(reloaded, c.folder);
        EXPECT_EQ(expected, Levels(reloaded));
    }
}

// Each own level keeps its solution beside it as "<level>_solution.plist":
// a rebuilt own-levels list names the levels alone, also when a solution
// outlived its level (the files of a deleted level go one by one). Own
// level names never end so; a downloaded level's name may, and stays.
TEST_F(ChapterListTest, RebuiltListNamesTheOwnLevelsAndNotTheirSolutions)
{
    // In the own-levels case, gone_solution has no level beside it and is still left out. b.plist
    // is older than a.plist, so b comes first.
    const struct
    {
        const char* what;
        const char* folder;
        std::vector<const char*> files; // oldest first
        std::vector<std::string> expected;
    } cases[] = {
        {"damaged own-levels list",
         "Sandbox",
         {"gone_solution.plist", "b_solution.plist", "b.plist", "a.plist", "a_solution.plist", "a_175.jpg"},
         {"b", "a"}},
        {"damaged downloaded list", "Downloaded", {"b.plist", "race_solution.plist"}, {"b", "race_solution"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = storetest::Docs(c.folder);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Plain text that is not enciphered, so the load sets it aside as .bad.
        storetest::WriteFile(folder + "/0_Location.plist", "damaged");
        const auto start = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        int minute = 0;
        for (const char* name : c.files)
        {
            const std::string path = folder + "/" + name;
            storetest::WriteFile(path, "x");
            std::filesystem::last_write_time(path, start + std::chrono::minutes(++minute));
        }

        LocationInfo info;
        LocationInfoUtils::LoadFromDocs(info, c.folder);
        EXPECT_EQ(c.expected, Levels(info));
        LocationInfo reloaded;
        LocationInfoUtils::LoadFromDocs(reloaded, c.folder);
        EXPECT_EQ(c.expected, Levels(reloaded));
        EXPECT_EQ("damaged", storetest::ReadFile(folder + "/0_Location.plist.bad"));
    }
}

TEST_F(ChapterListTest, FailedSaveKeepsTheOldListAndReportsIt)
{
    LocationInfo info = Filled({"a", "b"});
    // The first save succeeds, and its bytes are kept to compare against after the failed one.
    LocationInfoUtils::Save(info, "Sandbox");
    const std::string before = storetest::ReadFile(storetest::Docs(ListFile));

    // A folder where the temporary file should go makes the save fail.
    ASSERT_TRUE(io::AppData::CreateDirectory(std::string(ListFile).append(".tmp").c_str()));
    ASSERT_TRUE(LocationInfoUtils::AddLevel(info, "c"));
    // The failure shows as an IOException, and the list on disk keeps the earlier bytes, without
    // level c.
    EXPECT_THROW(LocationInfoUtils::Save(info, "Sandbox"), io::IOException);
    EXPECT_EQ(before, storetest::ReadFile(storetest::Docs(ListFile)));

    // Saving into a folder that does not exist fails the same way.
    EXPECT_THROW(LocationInfoUtils::Save(info, "NoSuchFolder"), io::IOException);
}

} // namespace
