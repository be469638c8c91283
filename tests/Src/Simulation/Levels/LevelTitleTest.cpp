/*
 * Tests how level titles are read from level files and kept in a cache that lives for the whole
 * process, keyed by chapter index times 1000 plus level index, and how pre-caching walks the
 * built-in chapters one step per call. Each test writes level files into a temporary bundle
 * (m_bundle) or the documents folder, calls LevelInfoUtils::LoadLevelTitle, then checks
 * IsTitleCached. Deleting or rewriting a file after the first read shows whether the next read
 * came from the cache. Tests that fill the cache take chapter indexes from FreshChapterIndex so
 * they never see each other's entries. A second fixture covers author-name truncation and
 * MarkAsEdited.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/Levels/LevelInfo.h>
#include <Simulation/Levels/LevelInfoUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <support/TestTexts.h>
#include <support/StdString.h>

#include <io/IOException.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using test::StdString;

using namespace gw;

// Builds the bytes of a level file whose only key is a title string, wrapped the way
// storetest::EncipheredDoc wraps every document these tests write.
std::string TitleFile(const std::string& title)
{
    return storetest::EncipheredDoc("<key>title</key><string>" + title + "</string>");
}

/** A chapter list of the given index and folder with levels L0 .. Ln-1. */
LocationInfo IndexedChapter(int index, const char* folder, int count)
{
    LocationInfo info;
    info.index = index;
    // snprintf keeps the folder name within the field and always ends it with a NUL, however long
    // the name passed in.
    std::snprintf(info.folder, sizeof(info.folder), "%s", folder);
    // Levels are named "L0", "L1", ... so level i of the chapter lives in file Li.plist; a failed
    // AddLevel records a failure but the chapter is still returned.
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(LocationInfoUtils::AddLevel(info, ("L" + std::to_string(i)).c_str()));
    return info;
}

class LevelTitleTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so m_bundle is a fresh temporary bundle every
    // time, while SetUp resets the app data.
    void SetUp() override { storetest::ResetAppData(); }

    storetest::TempBundle m_bundle;
};

// The cache lives for the process: each test run caches under chapter
// indexes of its own (also when the tests are repeated), away from the
// built-in chapters 0 to 3 that the pre-caching test fills.
int FreshChapterIndex()
{
    static int next = 10;
    return next++;
}

TEST_F(LevelTitleTest, ChapterTitleIsReadOnceAndCachedUnderItsKey)
{
    // The key is chapter index * 1000 + level index: chapter 2, level 5 gives 2005; chapter 0,
    // level 5 gives 5.
    EXPECT_EQ(2005, LevelInfoUtils::TitleCacheKey(2, 5));
    EXPECT_EQ(5, LevelInfoUtils::TitleCacheKey(0, 5));

    const int index = FreshChapterIndex();
    const int key = index * 1000 + 5;
    const LocationInfo chapter = IndexedChapter(index, "TitleRoom", 6);
    m_bundle.Write("Levels/TitleRoom/L5.plist", TitleFile("Five"));
    // A fresh chapter index guarantees nothing is cached under this key before the first read.
    ASSERT_FALSE(LevelInfoUtils::IsTitleCached(key));

    EXPECT_EQ("Five", StdString(LevelInfoUtils::LoadLevelTitle(5, chapter, true)));
    EXPECT_TRUE(LevelInfoUtils::IsTitleCached(key));
    // Only the key of the level actually read is filled; level 4 of the same chapter stays
    // uncached.
    EXPECT_FALSE(LevelInfoUtils::IsTitleCached(key - 1));
    // Deleting the file proves the second read below is served from the cache and not from disk.
    ASSERT_EQ(0, std::remove((m_bundle.path() + "/Levels/TitleRoom/L5.plist").c_str()));
    EXPECT_EQ("Five", StdString(LevelInfoUtils::LoadLevelTitle(5, chapter, true)));
}

TEST_F(LevelTitleTest, OwnLevelTitlesAreNeverCached)
{
    // A negative chapter index stands for the player's own levels, read from the documents folder
    // (Docs) and loaded with false where bundle chapters pass true.
    LocationInfo own = IndexedChapter(-1, "Sandbox", 1);
    storetest::WriteFile(storetest::Docs("Sandbox/L0.plist"), TitleFile("Mine"));
    EXPECT_EQ("Mine", StdString(LevelInfoUtils::LoadLevelTitle(0, own, false)));
    storetest::WriteFile(storetest::Docs("Sandbox/L0.plist"), TitleFile("Renamed"));
    // Rewriting the file changes the result, so the first read left nothing cached for this own
    // level.
    EXPECT_EQ("Renamed", StdString(LevelInfoUtils::LoadLevelTitle(0, own, false)));
    EXPECT_FALSE(LevelInfoUtils::IsTitleCached(LevelInfoUtils::TitleCacheKey(-1, 0)));

    // Another negative index with the file gone: the read returns an empty title instead of
    // throwing.
    own.index = -3;
    ASSERT_EQ(0, std::remove(storetest::Docs("Sandbox/L0.plist").c_str()));
    EXPECT_EQ("", StdString(LevelInfoUtils::LoadLevelTitle(0, own, false)));
}

TEST_F(LevelTitleTest, MissingTitleIsEmptyAndReadAgainNextTime)
{
    const int index = FreshChapterIndex();
    const LocationInfo chapter = IndexedChapter(index, "TitleHouse", 3);
    struct Case
    {
        int level;
        const char* what;
        std::string bytes;
    };
    // Three ways a file can lack a usable title: no title key, a title that is not a string, and
    // bytes that are not a document at all.
    const Case cases[] = {
        {0, "no title key", storetest::EncipheredDoc("<key>name</key><string>x</string>")},
        {1, "title not a string", storetest::EncipheredDoc("<key>title</key><integer>4</integer>")},
        {2, "damaged file", "garbage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = "Levels/TitleHouse/L" + std::to_string(c.level) + ".plist";
        m_bundle.Write(file, c.bytes);
        // Each failure gives an empty title and caches nothing, so writing a proper file next
        // makes the very next read return its title.
        EXPECT_EQ("", StdString(LevelInfoUtils::LoadLevelTitle(c.level, chapter, true)));
        EXPECT_FALSE(LevelInfoUtils::IsTitleCached(LevelInfoUtils::TitleCacheKey(index, c.level)));
        m_bundle.Write(file, TitleFile("Later"));
        EXPECT_EQ("Later", StdString(LevelInfoUtils::LoadLevelTitle(c.level, chapter, true)));
    }
}

TEST_F(LevelTitleTest, PreCachingTakesOneCallPerLevelAndOnePerChapter)
{
    // Levels per built-in chapter; chapter 1 has none, so pre-caching must also handle an empty
    // level list.
    const int counts[BuiltInChapterCount] = {2, 0, 1, 3};
    for (int chapter = 0; chapter < BuiltInChapterCount; ++chapter)
    {
        std::vector<std::string> names;
        for (int i = 0; i < counts[chapter]; ++i)
        {
            names.push_back("P" + std::to_string(i));
            // Titles are "T" plus the chapter and level digits, e.g. chapter 3, level 1 gives
            // "T31".
            m_bundle.Write(std::string("Levels/") + LocationFolders[chapter] + "/P" + std::to_string(i) + ".plist",
                           TitleFile("T" + std::to_string(chapter) + std::to_string(i)));
        }
        // Each chapter gets a 0_Location.plist whose levels array lists the level names written
        // above.
        m_bundle.Write(std::string("Levels/") + LocationFolders[chapter] + "/0_Location.plist",
                       storetest::EncipheredDoc("<key>name</key><string>C</string><key>levels</key>" +
                                                storetest::StringArray(names)));
    }

    // The counts give 2+0+1+3 = 6 levels plus 4 chapters, so ten calls report unfinished work and
    // the eleventh reports done.
    for (int call = 0; call < 10; ++call)
        ASSERT_FALSE(SerializationUtils::PreCacheLevelNames()) << call;
    EXPECT_TRUE(SerializationUtils::PreCacheLevelNames());
    // Cache keys for chapter 0 level 1, chapter 2 level 0 and chapter 3 level 2, the last level of
    // each of those chapters.
    EXPECT_TRUE(LevelInfoUtils::IsTitleCached(1));
    EXPECT_TRUE(LevelInfoUtils::IsTitleCached(2000));
    EXPECT_TRUE(LevelInfoUtils::IsTitleCached(3002));

    // Every title now comes from the cache.
    const std::string cmd = "rm -rf '" + m_bundle.path() + "/Levels'";
    // Removes every level and list file through the shell; the quoted path keeps a path with
    // spaces in one argument.
    ASSERT_EQ(0, std::system(cmd.c_str()));
    // Chapter 3's list is rebuilt by hand because its file is gone; the title of P1 can only come
    // from the cache.
    LocationInfo last = IndexedChapter(3, LocationFolders[3], 0);
    ASSERT_TRUE(LocationInfoUtils::AddLevel(last, "P0"));
    ASSERT_TRUE(LocationInfoUtils::AddLevel(last, "P1"));
    EXPECT_EQ("T31", StdString(LevelInfoUtils::LoadLevelTitle(1, last, true)));

    // It starts over: the lists are gone now, and the first missing one is named.
    try
    {
        // With the lists deleted a new pass must throw io::IOException; reaching the next line
        // counts as a failure.
        SerializationUtils::PreCacheLevelNames();
        ADD_FAILURE() << "no error";
    }
    catch (const io::IOException& e)
    {
        EXPECT_NE(std::string(e.getMessage().format().c_str()).find("Missing chapter list"), std::string::npos);
    }
}

class LevelInfoUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::initTestLocalization(); }
};

TEST_F(LevelInfoUtilsTest, AuthorNameIsCutOnACharacterBoundary)
{
    LevelInfo info;
    // 80 bytes go into the author field, which keeps 63 of them.
    LevelInfoUtils::SetAuthorName(info, std::string(80, 'a').c_str());
    EXPECT_EQ(std::string(63, 'a'), info.authorName);

    // 62 bytes and a two-byte character: the character does not fit whole.
    LevelInfoUtils::SetAuthorName(info, (std::string(62, 'b') + "\xC3\xA9").c_str());
    // The two-byte letter at bytes 62 and 63 does not fit whole, so the cut falls before it and
    // leaves 62 bytes.
    EXPECT_EQ(std::string(62, 'b'), info.authorName);
    // Every byte after the cut up to the end of the field is zero, with nothing left over from the
    // 80-byte name before it.
    for (int i = 62; i < LevelInfo::AuthorNameSize; ++i)
        EXPECT_EQ(0, info.authorName[i]) << i;

    LevelInfoUtils::SetAuthorName(info, "Pat");
    EXPECT_STREQ("Pat", info.authorName);
    // A shorter name also clears the byte after its terminator, which held a 'b' from the previous
    // name.
    EXPECT_EQ(0, info.authorName[4]);
}

TEST_F(LevelInfoUtilsTest, MarkAsEditedClearsOnlyTheSharingState)
{
    LevelInfo info;
    info.index = 4;
    info.backgroundIndex = 2;
    info.rewardId = 7;
    std::strcpy(info.description, "desc");
    LevelInfoUtils::SetAuthorName(info, "Pat");
    info.goal.type = 6;
    info.goal.height = 1.5f;
    // Snapshot taken before the sharing fields are set; the memcmp below then requires
    // MarkAsEdited to return tested, sharedPublicly and serverPath to these values and to leave
    // every other byte as it was.
    const LevelInfo before = info;

    info.tested = true;
    info.sharedPublicly = true;
    std::strcpy(info.serverPath, "http://example.invalid/levels/17");
    LevelInfoUtils::MarkAsEdited(info);

    EXPECT_FALSE(info.tested);
    EXPECT_FALSE(info.sharedPublicly);
    EXPECT_EQ(0, std::memcmp(&before, &info, sizeof(info)));
}

} // namespace
