/*
 * Tests how a chapter's level progress is derived, changed, saved and loaded for a profile. The
 * helpers build a LocationInfo with levels named L0, L1 and so on, write hand-made progress
 * plists, and read back per-position statuses. In the expectations, 0 is a position past the
 * chapter's end, 1 is locked, 2 is open, and 3 to 6 are finished with 0 to 3 stars. Levels open in
 * blocks of four, and the first block is always open. Each test starts from empty application
 * data, and damaged files are moved aside to a ".bad" copy.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/Goal.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <io/AppDataWriter.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace gw;
namespace LS = gw::LocationStateUtils;

// Profile 0's progress file for the chapter folder "01_Backyard", relative to the documents root.
// Appending ".bad" gives the path of the set-aside copy.
const char* const ProgressFile = "State/Profile0/01_Backyard.plist";

// Adds `count` levels named "L0" to "L(count-1)" and expects each add to succeed. The folder is
// copied with strcpy, so it must fit `info.folder`.
LocationInfo Chapter(int count, const char* folder = "01_Backyard")
{
    LocationInfo info;
    std::strcpy(info.folder, folder);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(LocationInfoUtils::AddLevel(info, ("L" + std::to_string(i)).c_str()));
    return info;
}

/** Statuses of the positions from..to - 1. */
std::vector<int> Statuses(const LocationState& state, int from, int to)
{
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(state.levels[i].status);
    return out;
}

// Returns the statuses of positions 0 to n-1. Passing n past the level count shows the 0 entries
// beyond the chapter.
std::vector<int> Statuses(const LocationState& state, int n)
{
    return Statuses(state, 0, n);
}

// Builds a goal result that carries only a star count. Tests pass values outside 0 to 3 on
// purpose.
GoalState Stars(int stars)
{
    GoalState goal;
    goal.stars = stars;
    return goal;
}

/** One "LevelData" entry. */
std::string PlistEntry(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Builds an entry with an integer status and a boolean played flag, which are the two keys the
// loader reads per level.
std::string PlistEntry(const std::string& name, int status, bool played = false)
{
    return PlistEntry(name, "<key>status</key><integer>" + std::to_string(status) + "</integer><key>played</key>" +
                           (played ? "<true/>" : "<false/>"));
}

std::string LevelData(const std::string& entries)
{
    return "<key>LevelData</key><dict>" + entries + "</dict>";
}

class ChapterProgressTest : public ::testing::Test
{
protected:
    // Clears stored application data, so no progress file from an earlier test is found.
    void SetUp() override { storetest::ResetAppData(); }

    /** Writes the progress file of profile 0 for the chapter folder "01_Backyard". */
    static void WriteProgress(const std::string& bytes) { storetest::WriteFile(storetest::Docs(ProgressFile), bytes); }

    // Loads profile 0's progress into a fresh state. With no file, this yields the
    // opened-first-block defaults.
    static LocationState Loaded(const LocationInfo& info)
    {
        LocationState state;
        LS::Load(state, info, 0);
        return state;
    }
};

TEST_F(ChapterProgressTest, NewChapterOpensTheFirstBlockAndWritesNothing)
{
    const LocationInfo info = Chapter(10);
    LocationState state;
    state.visited = true;
    LS::Load(state, info, 0);
    // With 10 levels, positions 0 to 3 open (2) and 4 to 9 stay locked (1). Positions 10 and 11
    // lie past the chapter and read 0. Loading keeps `visited`, resets the current level to -1 and
    // creates no file.
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0}), Statuses(state, 12));
    EXPECT_TRUE(state.visited);
    EXPECT_EQ(-1, state.currentLevel);
    EXPECT_FALSE(storetest::FileExists(storetest::Docs(ProgressFile)));
    EXPECT_FALSE(storetest::FileExists(storetest::Docs(ProgressFile) + ".bad"));

    // A chapter shorter than a block opens all its levels. An empty chapter has only 0 entries.
    EXPECT_EQ((std::vector<int>{2, 2, 0, 0}), Statuses(Loaded(Chapter(2)), 4));
    EXPECT_EQ((std::vector<int>{0, 0}), Statuses(Loaded(Chapter(0)), 2));
}

TEST_F(ChapterProgressTest, ThreeOfFourDoneOpenTheNextBlockTwoDoNot)
{
    const LocationInfo info = Chapter(10);
    LocationState state = Loaded(info);
    LS::MarkLevelAsDone(state, Stars(1), 0, info);
    LS::MarkLevelAsDone(state, Stars(0), 2, info);
    // Each finished level stores 3 plus its stars: 1 star gives 4 and 0 stars gives 3. With only
    // two of levels 0 to 3 done, levels 4 to 7 stay locked.
    EXPECT_EQ((std::vector<int>{4, 2, 3, 2, 1, 1, 1, 1, 1, 1}), Statuses(state, 10));

    LS::MarkLevelAsDone(state, Stars(3), 3, info);
    // A third finished level in the block opens the next block of four (4 to 7). Level 8 starts
    // the following block and stays locked.
    EXPECT_EQ((std::vector<int>{4, 2, 3, 6, 2, 2, 2, 2, 1, 1}), Statuses(state, 10));
    EXPECT_EQ(3, LS::GetCompletedLevelsCount(info, state));
    // The star total is 1 + 0 + 3 = 4 over the three finished levels.
    EXPECT_EQ(4, LS::GetStarCount(info, state));
}

TEST_F(ChapterProgressTest, LastBlockOpensNothing)
{
    const LocationInfo info = Chapter(10);
    LocationState state = Loaded(info);
    for (int i = 0; i < 10; ++i)
        state.levels[i].status = i < 8 ? 5 : 2;
    LS::MarkLevelAsDone(state, Stars(2), 8, info);
    LS::MarkLevelAsDone(state, Stars(2), 9, info);
    // Levels 8 and 9 form the chapter's final, partial block, so finishing them changes only
    // positions inside the chapter.
    EXPECT_EQ((std::vector<int>{5, 5, 0, 0, 0, 0}), Statuses(state, 8, 14));

    // The full last block of a chapter of 8 levels has no next block either.
    const LocationInfo eight = Chapter(8);
    LocationState full = Loaded(eight);
    for (int i = 4; i < 8; ++i)
        full.levels[i].status = 2;
    for (int i = 4; i < 7; ++i)
        LS::MarkLevelAsDone(full, Stars(1), i, eight);
    // Three of levels 4 to 7 done would open a next block, but there is none, so positions 8 to 11
    // stay 0.
    EXPECT_EQ((std::vector<int>{4, 4, 4, 2, 0, 0, 0, 0}), Statuses(full, 4, 12));
}

TEST_F(ChapterProgressTest, ResultsNeverDropAndStarsAreCappedAtThree)
{
    const LocationInfo info = Chapter(4);
    LocationState state = Loaded(info);

    state.levels[1].status = 5;  // a stored 2-star result
    // A result counts as improved only when it has more stars than the stored result, here 2.
    EXPECT_FALSE(LS::WasLevelImproved(state, Stars(1), 1));
    EXPECT_FALSE(LS::WasLevelImproved(state, Stars(2), 1));
    EXPECT_TRUE(LS::WasLevelImproved(state, Stars(3), 1));
    LS::MarkLevelAsDone(state, Stars(1), 1, info);
    EXPECT_EQ(5, state.levels[1].status);

    // Status 6 is a 3-star result, and a 1-star finish leaves it unchanged.
    state.levels[2].status = 6;
    LS::MarkLevelAsDone(state, Stars(1), 2, info);
    EXPECT_EQ(6, state.levels[2].status);

    // A fourth collectable star cannot push a result past three stars.
    LS::MarkLevelAsDone(state, Stars(4), 0, info);
    EXPECT_EQ(6, state.levels[0].status);
    EXPECT_FALSE(LS::WasLevelImproved(state, Stars(4), 0));
    EXPECT_TRUE(LS::WasLevelImproved(state, Stars(4), 3));
    // A negative star count is clamped to 0 stars, giving status 3.
    LS::MarkLevelAsDone(state, Stars(-2), 3, info);
    EXPECT_EQ(3, state.levels[3].status);

    EXPECT_EQ(3, LS::GetLevelStarCount(state, 0));
    EXPECT_EQ(2, LS::GetLevelStarCount(state, 1));
    EXPECT_EQ(0, LS::GetLevelStarCount(state, 3));
    // The star total is 3 + 2 + 3 + 0 = 8.
    EXPECT_EQ(8, LS::GetStarCount(info, state));
    EXPECT_EQ(4, LS::GetCompletedLevelsCount(info, state));
}

TEST_F(ChapterProgressTest, StarCountsOfUnfinishedLevelsAreZero)
{
    // The state is not loaded from any chapter. Statuses 0 (past the end), 1 (locked) and 2 (open)
    // all give zero stars.
    LocationState state;
    state.levels[0].status = 1;
    state.levels[1].status = 2;
    state.levels[2].status = 0;
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(0, LS::GetLevelStarCount(state, level)) << level;
}

TEST_F(ChapterProgressTest, NextLevelNeedsAnOpenLevelInsideTheChapter)
{
    const LocationInfo info = Chapter(6);
    LocationState state = Loaded(info);  // 0-3 open, 4-5 locked
    struct Case
    {
        int current;
        bool canPlay;
    };
    // The next level is currentLevel + 1, so -1 leads to level 0. Level 3's next level, 4, is
    // locked, and level 5 is the last level.
    const Case cases[] = {{-1, true}, {0, true}, {2, true}, {3, false}, {4, false}, {5, false}};
    for (const Case& c : cases)
    {
        state.currentLevel = c.current;
        EXPECT_EQ(c.canPlay, LS::CanPlayNextLevel(info, state)) << c.current;
    }
    // Opening level 5 lets level 4 continue, while the last level has no next level whatever its
    // status.
    state.levels[5].status = 2;
    state.currentLevel = 4;
    EXPECT_TRUE(LS::CanPlayNextLevel(info, state));
    state.currentLevel = 5;  // the last level
    EXPECT_FALSE(LS::CanPlayNextLevel(info, state));
}

TEST_F(ChapterProgressTest, PlayedFlag)
{
    LocationState state;
    // The played flag is kept per level. Setting level 7's flag does not touch level 6's.
    EXPECT_FALSE(LS::IsLevelPlayed(state, 7));
    LS::SetLevelPlayed(state, 7);
    EXPECT_TRUE(LS::IsLevelPlayed(state, 7));
    EXPECT_FALSE(LS::IsLevelPlayed(state, 6));
}

TEST_F(ChapterProgressTest, StoredProgressFollowsTheLevelNames)
{
    LocationInfo info = Chapter(9);
    LocationState saved = Loaded(info);
    saved.visited = true;
    saved.currentLevel = 3;
    for (int i = 0; i < 9; ++i)
    {
        // Statuses 3, 4, 5, 6, 3, 4, 5, 6 are stored for L0 to L7, with L8 open. Even-numbered
        // levels are marked played.
        saved.levels[i].status = i < 8 ? 3 + i % 4 : 2;
        saved.levels[i].played = i % 2 == 0;
    }
    LS::Save(saved, info, 0);

    LocationState loaded;
    LS::Load(loaded, info, 0);
    EXPECT_TRUE(loaded.visited);
    EXPECT_FALSE(loaded.finished);
    // The current level is not stored: it loads as -1, while `visited` survives the save.
    EXPECT_EQ(-1, loaded.currentLevel);
    EXPECT_EQ(Statuses(saved, 9), Statuses(loaded, 9));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(saved.levels[i].played, loaded.levels[i].played) << i;

    // Removing levels moves every result down with its name; a level the
    // file does not know starts locked and is opened by its open block.
    LocationInfoUtils::RemoveLevel(info, 0);
    LocationInfoUtils::RemoveLevel(info, 0);
    ASSERT_TRUE(LocationInfoUtils::AddLevel(info, "New"));
    LS::Load(loaded, info, 0);
    // The chapter is now L2 to L8 plus "New", and each status follows its name: L2 becomes 5, L3
    // becomes 6, and so on. "New" sits at position 7 in the block 4 to 7, which L8's open status
    // opens. Position 8 lies past the chapter.
    EXPECT_EQ((std::vector<int>{5, 6, 3, 4, 5, 6, 2, 2, 0}), Statuses(loaded, 9));

    // Another profile has a file of its own.
    LocationState other;
    LS::Load(other, info, 1);
    // Profile 1 has no file, so its chapter of 8 levels gets the fresh defaults.
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 1}), Statuses(other, 5));
}

TEST_F(ChapterProgressTest, OpenLevelOpensItsBlockAndLevelZeroIsAlwaysOpen)
{
    const LocationInfo info = Chapter(12);
    // L5's open status opens block 4 to 7. Level 0 being always open opens block 0 to 3. L8,
    // stored as locked, leaves block 8 to 11 locked, and position 12 lies past the chapter.
    WriteProgress(storetest::EncipheredDoc(LevelData(PlistEntry("L0", 1) + PlistEntry("L1", 1) + PlistEntry("L2", 1) +
                                                     PlistEntry("L3", 1) + PlistEntry("L4", 1) + PlistEntry("L5", 2) +
                                                     PlistEntry("L6", 1) + PlistEntry("L7", 1) + PlistEntry("L8", 1))));
    // L9 to L11 are not in the file: locked, and their block stays locked.
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 0}), Statuses(Loaded(info), 13));
}

// Progress files from the application data are untrusted: each case loads to
// a defined state without an assertion.
TEST_F(ChapterProgressTest, BadProgressFilesLoadToDefinedStates)
{
    const LocationInfo info = Chapter(6);
    // L1 is stored finished with 1 star and played. L4 is stored finished with 0 stars, which
    // opens block 4 to 7.
    const std::string good = PlistEntry("L1", 4, true) + PlistEntry("L4", 3);
    std::string otherKey;
    {
        // The braces end `key` before `valid` and the other cases are enciphered.
        storetest::OtherKey key;
        otherKey = storetest::Encipher(plisttest::Doc(LevelData(good)));
    }
    const std::string valid = storetest::EncipheredDoc("<key>Visited</key><true/>" + LevelData(good));

    // The expected result when nothing in the file is usable: defaults for six levels plus one
    // position past the end.
    const std::vector<int> fresh = {2, 2, 2, 2, 1, 1, 0};
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<int> statuses;
        bool visited;
        // setAside means the file was unreadable as a whole and was moved to ".bad". Cases that
        // parse but hold bad entries keep the file in place and drop only those entries.
        bool setAside;
        bool played1 = false;
    };
    const Case cases[] = {
        {"valid", valid, {2, 4, 2, 2, 3, 2, 0}, true, false, true},
        {"empty file", "", fresh, false, true},
        {"cut file", valid.substr(0, valid.size() - 16), fresh, false, true},
        {"wrong key", otherKey, fresh, false, true},
        {"<plist/>", storetest::Encipher("<plist/>"), fresh, false, true},
        {"no LevelData", storetest::EncipheredDoc("<key>Visited</key><true/>"), fresh, true, false},
        {"LevelData is an array",
         storetest::EncipheredDoc("<key>LevelData</key><array><integer>4</integer></array>"), fresh, false, false},
        {"entry without status", storetest::EncipheredDoc(LevelData(PlistEntry("L2", "<key>played</key><true/>") + good)),
         {2, 4, 2, 2, 3, 2, 0}, false, false, true},
        {"entry without status or played, block opened by another level",
         storetest::EncipheredDoc(LevelData(PlistEntry("L5", "") + PlistEntry("L4", 3))), {2, 2, 2, 2, 3, 2, 0}, false, false},
        {"entry without played",
         storetest::EncipheredDoc(LevelData(PlistEntry("L4", "<key>status</key><integer>6</integer>"))), fresh, false,
         false},
        {"status as a string",
         storetest::EncipheredDoc(LevelData(PlistEntry("L4", "<key>status</key><string>6</string><key>played</key><true/>"))),
         fresh, false, false},
        {"played as an integer",
         storetest::EncipheredDoc(LevelData(PlistEntry("L4", "<key>status</key><integer>6</integer><key>played</key>"
                                                        "<integer>1</integer>"))),
         fresh, false, false},
        {"status 99", storetest::EncipheredDoc(LevelData(PlistEntry("L4", 99))), fresh, false, false},
        {"status -1", storetest::EncipheredDoc(LevelData(PlistEntry("L4", -1))), fresh, false, false},
        {"status 7", storetest::EncipheredDoc(LevelData(PlistEntry("L0", 7))), fresh, false, false},
        {"status 0 for a level of the list", storetest::EncipheredDoc(LevelData(PlistEntry("L5", 0))), fresh, false,
         false},
        {"entry is an integer", storetest::EncipheredDoc(LevelData("<key>L4</key><integer>6</integer>")), fresh, false,
         false},
        {"Visited as a string",
         storetest::EncipheredDoc("<key>Visited</key><string>true</string>" + LevelData("")), fresh, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from empty data, so a ".bad" file from the previous case cannot affect
        // the file checks.
        storetest::ResetAppData();
        WriteProgress(c.bytes);
        LocationState state;
        LS::Load(state, info, 0);
        EXPECT_EQ(c.statuses, Statuses(state, 7));
        EXPECT_EQ(c.visited, state.visited);
        EXPECT_EQ(c.setAside, storetest::FileExists(storetest::Docs(ProgressFile) + ".bad"));
        EXPECT_EQ(!c.setAside, storetest::FileExists(storetest::Docs(ProgressFile)));
        EXPECT_EQ(c.played1, state.levels[1].played);
        EXPECT_FALSE(state.levels[2].played);
        // Whatever the file held, the star total never exceeds the chapter's maximum.
        EXPECT_LE(LS::GetStarCount(info, state), LocationInfoUtils::GetMaxStarCount(info));
    }
}

TEST_F(ChapterProgressTest, DamagedProgressSurvivesTheNextSave)
{
    const LocationInfo info = Chapter(4);
    const std::string damaged = storetest::Encipher("not a property list");
    // An enciphered document that is not a property list is set aside when the state is loaded.
    WriteProgress(damaged);

    LocationState state = Loaded(info);
    LS::MarkLevelAsDone(state, Stars(2), 0, info);
    LS::Save(state, info, 0);

    // The save writes a new progress file and leaves the set-aside copy byte for byte.
    EXPECT_EQ(damaged, storetest::ReadFile(storetest::Docs(ProgressFile) + ".bad"));
    // The new save reads back as a 2-star result (status 5).
    EXPECT_EQ(5, Loaded(info).levels[0].status);
}

TEST_F(ChapterProgressTest, FailedSaveKeepsTheOldProgressAndReportsIt)
{
    const LocationInfo info = Chapter(4);
    LocationState state = Loaded(info);
    LS::Save(state, info, 0);
    const std::string before = storetest::ReadFile(storetest::Docs(ProgressFile));

    // A directory is created at the ".tmp" path next to the progress file, and the test expects
    // this save to fail.
    ASSERT_TRUE(io::AppData::CreateDirectory((std::string(ProgressFile) + ".tmp").c_str()));
    LS::MarkLevelAsDone(state, Stars(3), 0, info);
    // The save is the writer thread's, which reports the failure.
    const unsigned long long failed = io::AppDataWriter::failedSaves();
    LS::Save(state, info, 0);
    // Waits for the writer thread, so its failure counter is up to date before it is compared.
    io::AppDataWriter::flushAll();
    EXPECT_EQ(io::AppDataWriter::failedSaves(), failed + 1);
    // The earlier file stays unchanged after the failed save.
    EXPECT_EQ(before, storetest::ReadFile(storetest::Docs(ProgressFile)));
}

} // namespace
