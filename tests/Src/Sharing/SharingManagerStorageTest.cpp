/*
 * Tests SharingManager's on-disk storage: storing downloaded levels, pack members and solutions
 * with their thumbnails, keeping the folder lists in step, refusing bad names and links, and
 * deleting solution files through the solution cache list. The fixture gives each test a
 * SharingRoot data folder and a manager; table tests build a fresh SharingRoot per row, and the
 * stores write to that row's folder. Deletions can finish after the call that starts them, so
 * tests wait on TempAppDataRoot::WaitForDeletions before checking files. Other tests make saves
 * fail, change the list while holding the storage lock, or boot with an unusable data folder, and
 * check that files, lists and locks are left as they were.
 */
#include "Src/Sharing/SharingTestSupport.h"
#include "support/WaitUntil.h"

#include <Sharing/SharingManager.h>
#include <Sharing/SharingStorage.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/Settings.h>

#include <io/IOException.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace sharingtest;
using SharingStorage::StoreResult;

// Members are built in declaration order, so the data folder exists before the manager is made and
// outlives it.
class SharingManagerStorageTest : public ::testing::Test
{
protected:
    SharingRoot root;
    SharingManager manager;
};

// stored is the folder list saved before the store; change edits the default record for "lvl";
// thumbnailWritten is whether lvl's thumbnail file must exist afterwards.
struct LevelCase
{
    const char* what;
    std::vector<std::string> stored;
    std::function<void(DowloadLevelInfo&)> change;
    StoreResult result;
    bool thumbnailWritten;
};

TEST_F(SharingManagerStorageTest, StoringADownloadedLevel)
{
    const std::string long64(64, 'n');
    std::vector<std::string> fullWithDup = SharingRoot::Names(95);
    fullWithDup.push_back("lvl");
    // 95 names leave room and 96 fill the list. With 96 names that include "lvl", storing "LVL"
    // gives ListFull, not AlreadyStored, so fullness is checked first. A bad thumbnail (grey,
    // wider than 1024 or not a JPEG) is dropped while the level is still stored, but a thumbnail
    // named for another level fails the whole store.
    const LevelCase cases[] = {
        {"new level", {}, nullptr, SharingStorage::Stored, true},
        {"95 stored: still room", SharingRoot::Names(95), nullptr, SharingStorage::Stored, true},
        {"96 stored: full", SharingRoot::Names(96), nullptr, SharingStorage::ListFull, false},
        {"full before stored, in other case", fullWithDup,
         [](DowloadLevelInfo& i) { i = Record("LVL"); }, SharingStorage::ListFull, false},
        {"stored in other case", {"a", "LvL"}, nullptr, SharingStorage::AlreadyStored, false},
        {"grey thumbnail", {}, [](DowloadLevelInfo& i) { i.thumbnailData = GreyJpeg(16, 16); },
         SharingStorage::Stored, false},
        {"thumbnail too wide", {}, [](DowloadLevelInfo& i) { i.thumbnailData = ColourJpeg(1025, 8); },
         SharingStorage::Stored, false},
        {"thumbnail at the limit", {}, [](DowloadLevelInfo& i) { i.thumbnailData = ColourJpeg(1024, 8); },
         SharingStorage::Stored, true},
        {"thumbnail not a JPEG", {}, [](DowloadLevelInfo& i) { i.thumbnailData = Bytes("<html>"); },
         SharingStorage::Stored, false},
        {"thumbnail of another name", {}, [](DowloadLevelInfo& i) { i.thumbnailFile = "other_175.jpg"; },
         SharingStorage::Failed, false},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharingRoot caseRoot;
        caseRoot.SaveList("Downloaded", c.stored);
        DowloadLevelInfo info = Record("lvl");
        if (c.change)
            c.change(info);
        EXPECT_EQ(c.result, manager.StoreLevel(info, false));
        std::vector<std::string> expected = c.stored;
        if (c.result == SharingStorage::Stored)
            expected.push_back("lvl");
        EXPECT_EQ(expected, caseRoot.List("Downloaded"));
        // Uses info.levelFile as the row left it, so a row that changed the name checks the file
        // under that name.
        const std::string levelPath = caseRoot.Full("Downloaded/" + std::string(info.levelFile.c_str()));
        EXPECT_EQ(c.result == SharingStorage::Stored, Exists(levelPath));
        if (c.result == SharingStorage::Stored)
        {
            EXPECT_EQ("level lvl", ReadFile(levelPath));
        }
        // Always looks for the thumbnail name derived from "lvl", so a row that renamed
        // thumbnailFile checks that the expected name was not written.
        EXPECT_EQ(c.thumbnailWritten,
                  Exists(caseRoot.Full("Downloaded/" + std::string(SharingNames::ThumbnailFileName("lvl").c_str()))));
    }
}

// The first download killed between its level's files and the list: the
// level on disk is known to the next link of it and kept by the next download.
TEST_F(SharingManagerStorageTest, ALevelLeftWithoutItsListIsKeptByTheNextDownload)
{
    std::filesystem::create_directories(root.Full("Downloaded"));
    std::ofstream(root.Full("Downloaded/LvlKill.plist"), std::ios::binary) << "level LvlKill";
    ASSERT_FALSE(Exists(root.Full("Downloaded/0_Location.plist")));
    // The file on disk is found although no list names it, and the refusal check also saves a
    // list, which the next line proves by removing it.
    EXPECT_EQ(ErrorLevelAlreadyStored, manager.CheckLevelDownload("http://127.0.0.1/u/LvlKill.plist"));
    ASSERT_TRUE(std::filesystem::remove(root.Full("Downloaded/0_Location.plist")));

    // With the list gone the store still finds LvlKill on disk and lists it ahead of the new
    // level.
    EXPECT_EQ(SharingStorage::Stored, manager.StoreLevel(Record("lvl"), false));
    EXPECT_EQ((std::vector<std::string>{"LvlKill", "lvl"}), root.List("Downloaded"));
}

TEST_F(SharingManagerStorageTest, HostileNamesAreRefusedEverywhere)
{
    root.SaveList("Downloaded", {"keep"});
    root.SaveList("Featured", {"keep"});
    const std::string listBefore = ReadFile(root.Full("Downloaded/0_Location.plist"));
    // Covers traversal, a backslash, a leading dot, a 64-character stem, the list's own name in
    // two cases, the solution cache list's name, an escaped dot-dot, an embedded NUL (the length 3
    // keeps it), a slash and an empty stem.
    const std::string hostile[] = {"..", "../x", "a\\b", ".x", std::string(64, 'n'), "0_Location", "0_location",
                                   "SolutionCachelist", "%2e%2e", std::string("a\0b", 3), "a/b", ""};
    for (const std::string& stem : hostile)
    {
        DowloadLevelInfo info = Record("x");
        info.levelFile = S(stem + ".plist");
        // The thumbnail name follows the valid pattern, so only the stem makes it bad.
        info.thumbnailFile = S(stem + "_" + std::to_string(SharingNames::ThumbnailEdge()) + ".jpg");
        EXPECT_EQ(SharingStorage::Failed, manager.StoreLevel(info, false)) << stem;
        EXPECT_EQ(SharingStorage::Failed, manager.StoreLevel(info, true)) << stem;
        EXPECT_EQ(SharingStorage::Failed, manager.StoreSolution(info)) << stem;
        // A good solution name with a hostile thumbnail is refused as a whole.
        DowloadLevelInfo solution = Record("sol");
        solution.thumbnailFile = info.thumbnailFile;
        EXPECT_EQ(SharingStorage::Failed, manager.StoreSolution(solution)) << stem;
    }
    // Every refusal left the list byte for byte as it was and wrote no file outside or inside
    // Solutions.
    EXPECT_EQ(listBefore, ReadFile(root.Full("Downloaded/0_Location.plist")));
    EXPECT_FALSE(Exists(root.Full("x.plist")));
    EXPECT_FALSE(Exists(root.Full("Solutions/sol.plist")));
    EXPECT_FALSE(Exists(root.Full("Solutions/SolutionCachelist.plist")));
    EXPECT_EQ(0, manager.GetSolutionCacheList().Size());
}

TEST_F(SharingManagerStorageTest, PackMembersGoToTheFeaturedFolder)
{
    // Passing true sends the level to Featured; the case-insensitive duplicate is refused there
    // and Downloaded is not touched.
    EXPECT_EQ(SharingStorage::Stored, manager.StoreLevel(Record("m1"), true));
    EXPECT_EQ(SharingStorage::AlreadyStored, manager.StoreLevel(Record("M1"), true));
    EXPECT_EQ(std::vector<std::string>{"m1"}, root.List("Featured"));
    EXPECT_TRUE(root.List("Downloaded").empty());
    EXPECT_EQ("level m1", ReadFile(root.Full("Featured/m1.plist")));
}

TEST_F(SharingManagerStorageTest, SolutionStoredTwiceKeepsOneCacheEntryPerFile)
{
    DowloadLevelInfo info = Record("sol");
    info.owner = "G:1";
    info.lastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
    info.etag = "\"e1\"";
    ASSERT_EQ(SharingStorage::Stored, manager.StoreSolution(info));
    info.etag = "\"e2\"";
    info.levelData = Bytes("second");
    // The second store of the same solution overwrites its files rather than refusing.
    ASSERT_EQ(SharingStorage::Stored, manager.StoreSolution(info));

    EXPECT_EQ("second", ReadFile(root.Full("Solutions/sol.plist")));
    // The cache file holds lastModified, a newline and the latest etag.
    EXPECT_EQ("Mon, 01 Jan 2024 00:00:00 GMT\n\"e2\"", ReadFile(root.Full("Solutions/sol.plist.cache")));
    const std::string thumbnail = "Solutions/" + std::string(info.thumbnailFile.c_str());
    EXPECT_TRUE(Exists(root.Full(thumbnail)));

    // Checks both the manager's list and one loaded fresh from disk, so the saved list matches
    // memory: three entries, one per file kind, not six after two stores.
    for (const SharingStorage::SolutionCacheList& list :
         {manager.GetSolutionCacheList(), [] {
              SharingStorage::SolutionCacheList stored;
              stored.Load();
              return stored;
          }()})
    {
        ASSERT_EQ(3, list.Size());
        EXPECT_STREQ("solution", list.Get("Solutions/sol.plist").c_str());
        EXPECT_STREQ("thumb", list.Get(S(thumbnail)).c_str());
        EXPECT_STREQ("cache", list.Get("Solutions/sol.plist.cache").c_str());
    }
}

TEST_F(SharingManagerStorageTest, CacheListDrivesOnlyDeletionsOfSolutionFiles)
{
    for (const char* file : {"Settings.plist", "x", "Solutions/a.plist", "Solutions/a_175.jpg",
                             "Solutions/a.plist.cache", "Solutions/note.txt", "Downloaded/d.plist"})
        std::ofstream(root.Full(file)) << "data";
    // Every key gets the same value, so what decides a deletion is the key's path alone.
    SharingStorage::SolutionCacheList hostile;
    for (const char* key : {"Settings.plist", "../x", "Solutions/../x", "Solutions/../Settings.plist",
                            "Solutions/a.plist", "Solutions/a_175.jpg", "Solutions/a.plist.cache",
                            "Solutions/note.txt", "Downloaded/d.plist", "/Solutions/a.plist", "Solutions//x"})
        hostile.Set(key, "solution");
    hostile.Save();

    // Only the solution, its thumbnail, its cache file and the cache list itself go; keys outside
    // Solutions, with traversal, a leading slash or a double slash, and note.txt although it is
    // listed, are all kept.
    manager.InvalidateCachedSolutions();
    ASSERT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());
    EXPECT_EQ(0, manager.GetSolutionCacheList().Size());
    for (const char* kept : {"Settings.plist", "x", "Solutions/note.txt", "Downloaded/d.plist"})
        EXPECT_TRUE(Exists(root.Full(kept))) << kept;
    for (const char* gone : {"Solutions/a.plist", "Solutions/a_175.jpg", "Solutions/a.plist.cache",
                             "Solutions/SolutionCachelist.plist"})
        EXPECT_FALSE(Exists(root.Full(gone))) << gone;

    // Without a list nothing else goes, and the list stays empty.
    manager.InvalidateCachedSolutions();
    ASSERT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());
    EXPECT_TRUE(Exists(root.Full("Settings.plist")));
    EXPECT_EQ(0, manager.GetSolutionCacheList().Size());
}

TEST_F(SharingManagerStorageTest, StoredSolutionsAreDeletedAtTheNextBoot)
{
    // The cache list saved by this store is what the next manager's InvalidateCachedSolutions
    // reads.
    ASSERT_EQ(SharingStorage::Stored, manager.StoreSolution(Record("s1")));
    SharingManager nextRun;
    nextRun.InvalidateCachedSolutions();
    ASSERT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());
    EXPECT_FALSE(Exists(root.Full("Solutions/s1.plist")));
    EXPECT_FALSE(Exists(root.Full("Solutions/s1.plist.cache")));
    EXPECT_FALSE(Exists(root.Full("Solutions/SolutionCachelist.plist")));
}

// Every file under folder with its bytes (folders as "/").
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().lexically_relative(folder).string()] = e.is_directory() ? "/" : ReadFile(e.path().string());
    return files;
}

// The boot's storage steps with a data folder that is unknown or cannot be
// written, started from a working folder that holds a settings file, a
// solution cache list and the solutions it names, as the game's own folder
// would: the working folder stays as it was, and the settings of a folder
// that is there are read.
TEST_F(SharingManagerStorageTest, ABootWithoutAWritableDataFolderLeavesTheWorkingFolderAlone)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(SharingStorage::Stored, manager.StoreSolution(Record("s1")));
    gw::Settings stored;
    gw::SettingsUtils::SetPlayerName(stored, "Stored player");
    gw::SettingsUtils::Save(stored);
    const std::string work = root.Full("work");
    ASSERT_TRUE(fs::create_directory(work));
    fs::copy(root.Full("Solutions"), work + "/Solutions", fs::copy_options::recursive);
    fs::copy_file(root.Full("Settings.plist"), work + "/Settings.plist");
    ASSERT_TRUE(Exists(work + "/Solutions/s1.plist"));
    // The working folder holds a settings file, a cache list and the solution files it names, so
    // any deletion or save that resolved into it would change this snapshot.
    const std::map<std::string, std::string> before = Snapshot(work);

    // A folder without write permission, or for root (whom permissions do
    // not stop) a file where the folder should be.
    const bool superuser = ::geteuid() == 0;
    const std::string blocked = root.Full("blocked");
    if (superuser)
        std::ofstream(blocked) << "a file";
    else
    {
        ASSERT_TRUE(fs::create_directory(blocked));
        fs::copy_file(root.Full("Settings.plist"), blocked + "/Settings.plist");
        // Mode 0555 allows reading and listing but no writing, so the settings copied in above can
        // still be read.
        ASSERT_EQ(0, ::chmod(blocked.c_str(), 0555));
    }
    const struct
    {
        const char* what;
        std::string root;
        // Only the existing folder without write permission has settings to read; the empty and
        // relative roots must not be used at all.
        bool settingsRead;
    } rows[] = {
        {"no data folder", "", false},
        {"a relative data folder", "Solutions", false},
        {superuser ? "a file where the data folder should be" : "a data folder without write permission", blocked,
         !superuser},
    };
    // The default player name, asserted to differ so a read of the stored settings can be told
    // apart from no read.
    const std::string unread = gw::SettingsUtils::GetPlayerName(gw::Settings());
    ASSERT_NE("Stored player", unread);
    const fs::path old = fs::current_path();
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        // The working folder is made current for each row so a relative path would land in it.
        fs::current_path(work);
        testsupport::TempAppDataRoot::Use(r.root);
        SharingManager nextRun;
        nextRun.InvalidateCachedSolutions();
        gw::Settings settings;
        bool failed = false;
        try
        {
            gw::SettingsUtils::Load(settings);
        }
        catch (const io::IOException&)
        {
            failed = true; // a first run that cannot save its settings says so
        }
        EXPECT_EQ(!r.settingsRead, failed);
        EXPECT_EQ(r.settingsRead ? "Stored player" : unread, std::string(gw::SettingsUtils::GetPlayerName(settings)));
        // Lets every started deletion finish before the snapshot, so a late deletion in the
        // working folder would be caught.
        io::AppData::FinishDeletions();
        fs::current_path(old);
        EXPECT_EQ(before, Snapshot(work));
    }
    // Points later code back at the fixture's folder and gives the blocked folder its write
    // permission back.
    testsupport::TempAppDataRoot::Use(root.path());
    if (!superuser)
    {
        EXPECT_EQ(0, ::chmod(blocked.c_str(), 0755));
    }
}

TEST_F(SharingManagerStorageTest, PackReplacement)
{
    // A list naming its own file's stem must not lose the list with it.
    root.SaveList("Featured", {"old1", "keep", "0_Location", "old2"}, "oldhash");
    for (const char* stem : {"old1", "keep", "old2"})
    {
        std::ofstream(root.Full("Featured/" + std::string(stem) + ".plist")) << "level";
        std::ofstream(root.Full("Featured/" + std::string(SharingNames::ThumbnailFileName(stem).c_str()))) << "jpg";
    }
    // Files no list names: a member's files whose list save a kill
    // prevented, an older pack's, and a file that is no level's.
    for (const char* orphan : {"new1.plist", "orphan.plist", "orphan_175.jpg", "orphan_64.jpg", "notes.txt"})
        std::ofstream(root.Full("Featured/" + std::string(orphan))) << "orphan";
    {
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, "Featured");
        std::unique_ptr<gw::LocationState> progress(new gw::LocationState);
        progress->visited = true;
        // Progress is saved as visited so the test can check below that replacing the pack resets
        // it.
        gw::LocationStateUtils::Save(*progress, *list, 0);
    }
    // 62 ASCII bytes and a two-byte character: the 63-byte field cannot hold the character.
    const std::string hash = std::string(62, 'h') + "\xc3\xa9" + "tail";
    lang::Array<lang::String> members;
    for (const char* member : {"KEEP", "new1", "new2"})
        members.add(member);
    // KEEP matches keep without regard to case; new1 and new2 are members not yet downloaded.
    ASSERT_TRUE(manager.ReplaceFeaturedPack(members, S(hash), 0));
    ASSERT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());

    // Only the kept member stays listed; new members are not added by the replacement itself.
    EXPECT_EQ(std::vector<std::string>{"keep"}, root.List("Featured"));
    EXPECT_TRUE(Exists(root.Full("Featured/keep.plist")));
    EXPECT_TRUE(Exists(root.Full("Featured/" + std::string(SharingNames::ThumbnailFileName("keep").c_str()))));
    // Level and thumbnail files no list names, new1.plist among them, are deleted, while notes.txt
    // is not a level file and stays.
    for (const char* orphan : {"new1.plist", "orphan.plist", "orphan_175.jpg", "orphan_64.jpg"})
        EXPECT_FALSE(Exists(root.Full("Featured/" + std::string(orphan)))) << orphan;
    EXPECT_TRUE(Exists(root.Full("Featured/notes.txt")));
    EXPECT_TRUE(Exists(root.Full("Featured/0_Location.plist")));
    for (const char* stem : {"old1", "old2"})
    {
        EXPECT_FALSE(Exists(root.Full("Featured/" + std::string(stem) + ".plist"))) << stem;
        EXPECT_FALSE(Exists(root.Full("Featured/" + std::string(SharingNames::ThumbnailFileName(stem).c_str()))))
            << stem;
    }
    // Cutting to 63 bytes would split the two-byte character, so the stored hash stops before it
    // at 62 bytes.
    EXPECT_EQ(std::string(62, 'h'), manager.GetStoredPackHash().c_str());
    // The reply's hash, cut alike, compares equal to the stored one.
    EXPECT_EQ(SharingStorage::CutPackHash(S(hash)), manager.GetStoredPackHash());

    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, "Featured");
    std::unique_ptr<gw::LocationState> progress(new gw::LocationState);
    progress->visited = true;
    gw::LocationStateUtils::Load(*progress, *list, 0);
    // After the replacement the saved progress no longer reads as visited.
    EXPECT_FALSE(progress->visited);
}

// Runs fn on a thread of its own and waits for it up to the deadline of every
// bounded wait; a hang (a deadlock) stops the process.
void WithoutHanging(const std::function<void()>& fn)
{
    // A packaged_task stores any exception fn throws, and done.get() rethrows it on the test's
    // thread.
    std::packaged_task<void()> task(fn);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    // A thread still running cannot be joined without hanging, and a joinable std::thread calls
    // std::terminate when destroyed, so the process exits at once.
    if (done.wait_for(testsupport::kWaitDeadline) != std::future_status::ready)
    {
        ADD_FAILURE() << "deadlock";
        std::_Exit(1);
    }
    thread.join();
    done.get();
}

TEST_F(SharingManagerStorageTest, FailedStoreRemovesItsFilesKeepsTheListsAndHoldsNoLock)
{
    root.SaveList("Downloaded", {"a"});
    const std::string listBefore = ReadFile(root.Full("Downloaded/0_Location.plist"));
    // The list's temporary file cannot be made: the list save fails after both files were written.
    ASSERT_EQ(0, ::mkdir(root.Full("Downloaded/0_Location.plist.tmp").c_str(), 0700));
    StoreResult result = SharingStorage::Stored;
    WithoutHanging([&] { result = manager.StoreLevel(Record("lvl"), false); });
    EXPECT_EQ(SharingStorage::Failed, result);
    EXPECT_EQ(listBefore, ReadFile(root.Full("Downloaded/0_Location.plist")));
    EXPECT_FALSE(Exists(root.Full("Downloaded/lvl.plist")));
    EXPECT_FALSE(Exists(root.Full("Downloaded/" + std::string(SharingNames::ThumbnailFileName("lvl").c_str()))));

    // The next refusal check on another thread returns at once.
    RecordingDelegate delegate;
    manager.AddDelegate(&delegate, SharingManager::DownloadDelegates);
    int reason = -1;
    WithoutHanging([&] { reason = manager.CheckLevelDownload("http://127.0.0.1/u/A.plist"); });
    EXPECT_EQ(ErrorLevelAlreadyStored, reason);

    // A solution whose cache list cannot be saved leaves files and list as they were.
    ASSERT_EQ(SharingStorage::Stored, manager.StoreSolution(Record("first")));
    // The cache list's temporary file is blocked the same way after "first" was stored with its
    // three entries.
    ASSERT_EQ(0, ::mkdir(root.Full("Solutions/SolutionCachelist.plist.tmp").c_str(), 0700));
    WithoutHanging([&] { result = manager.StoreSolution(Record("second")); });
    EXPECT_EQ(SharingStorage::Failed, result);
    EXPECT_FALSE(Exists(root.Full("Solutions/second.plist")));
    EXPECT_FALSE(Exists(root.Full("Solutions/second.plist.cache")));
    EXPECT_TRUE(Exists(root.Full("Solutions/first.plist")));
    // Still the three entries of "first", with none for "second".
    EXPECT_EQ(3, manager.GetSolutionCacheList().Size());
    EXPECT_TRUE(manager.GetSolutionCacheList().Get("Solutions/second.plist").empty());
}

struct RefusalCase
{
    const char* what;
    std::vector<std::string> stored;
    const char* url;
    int reason;
};

TEST_F(SharingManagerStorageTest, RefusalCheckOfALevelLink)
{
    std::vector<std::string> fullWithDup = SharingRoot::Names(95);
    fullWithDup.push_back("dup");
    // A full list refuses with ErrorTooManyLevels even when the level is already in it. Matching
    // is by the file's stem without regard to case, across schemes and paths. A missing extension,
    // a query, a file address and the list's own file name are invalid links.
    const RefusalCase cases[] = {
        {"empty list", {}, "http://127.0.0.1/u/new.plist", 0},
        {"95 stored", SharingRoot::Names(95), "http://127.0.0.1/u/new.plist", 0},
        {"96 stored", SharingRoot::Names(96), "http://127.0.0.1/u/new.plist", ErrorTooManyLevels},
        {"96 stored with the level", fullWithDup, "http://127.0.0.1/u/DUP.plist", ErrorTooManyLevels},
        {"stored in other case", {"dup"}, "https://127.0.0.1/x/Dup.plist", ErrorLevelAlreadyStored},
        {"no extension", {}, "http://127.0.0.1/u/new", ErrorInvalidLink},
        {"query", {}, "http://127.0.0.1/u/new.plist?a", ErrorInvalidLink},
        {"file address", {}, "file:///u/new.plist", ErrorInvalidLink},
        {"list file", {}, "http://127.0.0.1/u/0_Location.plist", ErrorInvalidLink},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharingRoot caseRoot;
        caseRoot.SaveList("Downloaded", c.stored);
        RecordingDelegate first;
        RecordingDelegate second;
        manager.AddDelegate(&first, SharingManager::DownloadDelegates);
        manager.AddDelegate(&second, SharingManager::DownloadDelegates);
        manager.AddDelegate(&first, SharingManager::DownloadDelegates); // once only
        RecordingDelegate uploads;
        manager.AddDelegate(&uploads, SharingManager::UploadDelegates);
        EXPECT_EQ(c.reason, manager.CheckLevelDownload(c.url));
        // Each download delegate hears one call: "begins" on success or "error" followed by the
        // reason number.
        const std::vector<std::string> expected{c.reason ? "error" + std::to_string(c.reason) : "begins"};
        EXPECT_EQ(expected, first.Calls());
        EXPECT_EQ(expected, second.Calls());
        EXPECT_TRUE(uploads.Calls().empty());
        manager.RemoveDelegate(&first, SharingManager::DownloadDelegates);
        manager.RemoveDelegate(&second, SharingManager::DownloadDelegates);
        manager.RemoveDelegate(&uploads, SharingManager::UploadDelegates);
        // The check only reads the list; it stays as saved.
        EXPECT_EQ(c.stored, caseRoot.List("Downloaded"));
    }
}

TEST_F(SharingManagerStorageTest, OperationNumbersAndPackFlag)
{
    // Numbers start at 1 and rise by one per call.
    EXPECT_EQ(1, manager.NextOperationID());
    EXPECT_EQ(2, manager.NextOperationID());
    // Works as a try-lock: a second begin fails until EndPackDownload.
    EXPECT_TRUE(manager.TryBeginPackDownload());
    EXPECT_FALSE(manager.TryBeginPackDownload());
    manager.EndPackDownload();
    EXPECT_TRUE(manager.TryBeginPackDownload());
}

} // namespace

// A download that arrives while the list is changed under the storage lock must store against the
// changed list.
TEST_F(SharingManagerStorageTest, ListChangedUnderTheStorageLockKeepsAConcurrentDownload)
{
    root.SaveList("Downloaded", {"a", "b"});
    std::future<StoreResult> download;
    manager.WithStorageLock([&] {
        gw::LocationInfo list;
        gw::LocationInfoUtils::LoadFromDocs(list, gw::AppConfig::DownloadedDir);
        // The download arrives while the screen holds the list; it waits for the lock.
        download = std::async(std::launch::async, [&] { return manager.StoreLevel(Record("lvl"), false); });
        // Waits until the store is blocked on the lock, or has wrongly finished, so the test does
        // not sit out the whole deadline.
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            return manager.StorageLockWaiters() > 0 ||
                   download.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        // The store must not have finished while the lock is held.
        EXPECT_EQ(std::future_status::timeout, download.wait_for(std::chrono::seconds(0)));
        // Removes "a" at index 0 and saves while the store still waits.
        gw::LocationInfoUtils::RemoveLevel(list, 0);
        gw::LocationInfoUtils::Save(list, gw::AppConfig::DownloadedDir);
    });
    EXPECT_EQ(SharingStorage::Stored, download.get());
    // The store read the list only after it got the lock, so "a" stays removed and "lvl" follows
    // "b".
    EXPECT_EQ((std::vector<std::string>{"b", "lvl"}), root.List("Downloaded"));
}
