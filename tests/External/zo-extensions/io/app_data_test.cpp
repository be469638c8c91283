/*
 * Tests application-data paths, streams, copies, folder creation, deletions and temporary-file
 * cleanup against the shared temporary root. The helpers read and write the disk with plain POSIX
 * and standard-library calls, so every check compares the library with what is really on disk. A
 * save writes "name.tmp" and puts it in place on close. Several tests block that temporary file to
 * make a save fail and then check that the old file survives. Every fixture test starts from an
 * emptied root, and tests that move the root or the working folder restore both before they end.
 */
#include <support/LangValues.h>
#include "app_data_environment.h"

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <support/TempFiles.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using test::MessageOf;
using test::ReadFile;

// Built by plain concatenation rather than through getFullPath, so comparisons check the library
// against an independent spelling of the path.
std::string rootPath(const std::string& name)
{
    return testenv::appDataRoot() + "/" + name;
}

// stat follows links, so a link to a missing target counts as absent. The full-disk test uses
// lstat to see the link itself.
bool existsOnDisk(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes straight to disk, with no temporary file and no writer thread, to set up state that the
// library must then find.
void writeOnDisk(const std::string& name, const std::string& bytes)
{
    std::ofstream out(rootPath(name), std::ios::binary);
    out << bytes;
}

std::string readOnDisk(const std::string& name)
{
    std::ifstream in(rootPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes are committed only by close(). A stream destroyed without close() leaves the target
// unchanged, as the unclosed-stream test shows.
void save(const char* name, const std::string& bytes)
{
    io::AppDataOutputStream out(name);
    out.write(bytes.data(), static_cast<int>(bytes.size()));
    out.close();
}

// Every test starts from an empty root.
class AppDataTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::clearAppDataRoot(); }
};

using AppDataStreams = AppDataTest;
using AppDataDelete = AppDataTest;

// The root is the streams' own: nothing is written to find it.
TEST_F(AppDataTest, FullPathIsRootSlashNameAndNothingIsWrittenToFindIt)
{
    // The task count must not change, so computing a path starts no deletion, and the root must
    // stay empty, so no marker file is written.
    const int tasks = io::AppData::deleteTaskCount();
    EXPECT_STREQ(rootPath("Solutions/a.jpg").c_str(), io::AppData::getFullPath("Solutions/a.jpg").c_str());
    EXPECT_EQ(tasks, io::AppData::deleteTaskCount());
    EXPECT_TRUE(fs::is_empty(testenv::appDataRoot()));
}

// An application object that sets a new root (a second one in the same
// process, as tests make them) finds its files there, not under the first.
TEST_F(AppDataTest, FullPathFollowsANewRoot)
{
    const std::string first = testenv::appDataRoot();
    const std::string second = rootPath("second-root");
    // The second root is made inside the first, so it is a real folder and is removed with the
    // rest.
    ASSERT_TRUE(io::AppData::CreateDirectory("second-root"));
    EXPECT_STREQ(rootPath("x.plist").c_str(), io::AppData::getFullPath("x.plist").c_str());
    io::AppDataInputStream::setRootPath(second.c_str());
    io::AppDataOutputStream::setRootPath(second.c_str());
    // The result is captured and both roots are restored before any check runs, so a failing
    // expectation cannot leave later tests on the wrong root.
    const std::string moved = io::AppData::getFullPath("x.plist").c_str();
    io::AppDataInputStream::setRootPath(first.c_str());
    io::AppDataOutputStream::setRootPath(first.c_str());
    EXPECT_EQ(second + "/x.plist", moved);
    EXPECT_STREQ(rootPath("x.plist").c_str(), io::AppData::getFullPath("x.plist").c_str());
    ASSERT_TRUE(testenv::waitForDeletions());
}

TEST_F(AppDataStreams, SavedBytesReadBack)
{
    save("round.bin", "hello, world");
    // No "round.bin.tmp" is left, so close() moved the temporary file into place.
    EXPECT_FALSE(existsOnDisk(rootPath("round.bin.tmp")));

    lang::Ptr<io::AppDataInputStream> in = new io::AppDataInputStream("round.bin");
    EXPECT_STREQ(rootPath("round.bin").c_str(), in->toString().c_str());
    EXPECT_EQ(12, in->available());
    char buf[32] = {};
    // "hello, world" is 12 bytes: seeking to 7 leaves "world", and a second read at the end
    // returns 0.
    ASSERT_TRUE(in->seek(7, io::InputStream::SEEKMODE_BEGIN));
    ASSERT_EQ(5, in->read(buf, sizeof(buf)));
    EXPECT_EQ("world", std::string(buf, 5));
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));
    // From the end, -5 puts the position at 7 (5 available). skip(2) moves to 9, and -1 from the
    // current position gives 8, leaving 4.
    ASSERT_TRUE(in->seek(-5, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(5, in->available());
    EXPECT_EQ(2, in->skip(2));
    ASSERT_TRUE(in->seek(-1, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_EQ(4, in->available());
    // A mode value outside the three known ones returns false instead of moving the position.
    EXPECT_FALSE(in->seek(0, static_cast<io::InputStream::SeekMode>(5)));
}

TEST_F(AppDataStreams, MissingFileMessageNamesTheFullPathShortenedWhenLong)
{
    try
    {
        io::AppDataInputStream in("missing.bin");
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + rootPath("missing.bin"), MessageOf(e));
    }

    // The name is sized so that root + "/" + name is exactly 200 characters.
    const std::string name(200 - testenv::appDataRoot().size() - 1, 'n');
    const std::string full = rootPath(name);
    ASSERT_EQ(200u, full.size());
    try
    {
        io::AppDataInputStream in(name.c_str());
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        // A long path is cut to its last 124 characters behind "... ": from 200 characters,
        // substr(76) keeps exactly those 124.
        EXPECT_EQ("Failed to open ... " + full.substr(200 - 124), MessageOf(e));
    }
}

// A folder would open for reading and report a huge size by its seek end,
// which a copy would allocate.
TEST_F(AppDataStreams, FolderIsRefusedAtOpen)
{
    ASSERT_EQ(0, ::mkdir(rootPath("Folder").c_str(), 0777));
    try
    {
        io::AppDataInputStream in("Folder");
        FAIL() << "opened a folder";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + rootPath("Folder"), MessageOf(e));
    }
    writeOnDisk("target.bin", "untouched");
    // Copy from the folder fails before anything is written, so the target keeps its old bytes.
    EXPECT_FALSE(io::AppData::Copy("Folder", "target.bin"));
    EXPECT_EQ("untouched", readOnDisk("target.bin"));
}

// Root may write into a read-only folder, so a save is made to fail by a
// folder standing where its temporary file goes.
TEST_F(AppDataStreams, BlockedSaveLeavesTheOldFile)
{
    writeOnDisk("blocked.plist", "old contents");
    // A folder at the temporary file's path makes the open fail with EISDIR. The message names the
    // target, not the ".tmp" path.
    ASSERT_EQ(0, ::mkdir(rootPath("blocked.plist.tmp").c_str(), 0777));
    try
    {
        save("blocked.plist", "new");
        FAIL() << "saved through a blocked temporary file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + rootPath("blocked.plist") + " for writing, with errno " +
                      std::to_string(EISDIR),
                  MessageOf(e));
    }
    EXPECT_EQ("old contents", readOnDisk("blocked.plist"));
}

// A full disk: the temporary file is a link to /dev/full, whose writes fail
// with ENOSPC once the buffered bytes are flushed.
TEST_F(AppDataStreams, FullDiskThrowsAndLeavesTheOldFile)
{
    writeOnDisk("full.plist", "old contents");
    // The temporary file opens fine, because the link reaches /dev/full. Only the flush on close
    // fails, which exercises the "Failed to save" path.
    ASSERT_EQ(0, ::symlink("/dev/full", rootPath("full.plist.tmp").c_str()));
    try
    {
        save("full.plist", std::string(100, 'n'));
        FAIL() << "saved onto a full disk";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to save " + rootPath("full.plist") + " with errno " + std::to_string(ENOSPC), MessageOf(e));
    }
    EXPECT_EQ("old contents", readOnDisk("full.plist"));
    struct stat st;
    // lstat checks the link itself, so this proves the failed save removed the temporary link and
    // not just made it dangle.
    EXPECT_NE(0, ::lstat(rootPath("full.plist.tmp").c_str(), &st));
}

TEST_F(AppDataStreams, FailedRenameThrowsAndRemovesTheTemporaryFile)
{
    // A file cannot be renamed over a non-empty folder. The errno differs by system, so only the
    // message prefix is compared at position 0.
    ASSERT_EQ(0, ::mkdir(rootPath("occupied").c_str(), 0777));
    writeOnDisk("occupied/inner", "x");
    try
    {
        save("occupied", "new");
        FAIL() << "renamed over a folder";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ(0u, MessageOf(e).find("Failed to save " + rootPath("occupied") + " with errno ")) << MessageOf(e);
    }
    EXPECT_TRUE(isFolder(rootPath("occupied")));
    EXPECT_EQ("x", readOnDisk("occupied/inner"));
    EXPECT_FALSE(existsOnDisk(rootPath("occupied.tmp")));
}

// Destroying an open stream without close() discards its bytes. It neither touches an existing
// target nor creates a new one, and it leaves no temporary file.
TEST_F(AppDataStreams, UnclosedStreamLeavesTheTargetAsItWas)
{
    writeOnDisk("kept.bin", "old");
    {
        io::AppDataOutputStream out("kept.bin");
        EXPECT_STREQ(rootPath("kept.bin").c_str(), out.toString().c_str());
        out.write("newer", 5);
    }
    EXPECT_EQ("old", readOnDisk("kept.bin"));
    EXPECT_FALSE(existsOnDisk(rootPath("kept.bin.tmp")));

    {
        io::AppDataOutputStream out("never.bin");
        out.write("abc", 3);
    }
    EXPECT_FALSE(existsOnDisk(rootPath("never.bin")));
    EXPECT_FALSE(existsOnDisk(rootPath("never.bin.tmp")));
}

TEST_F(AppDataTest, CopyReplacesTheTargetWithTheBytesRead)
{
    writeOnDisk("target.bin", "untouched");
    EXPECT_FALSE(io::AppData::Copy("absent.bin", "target.bin"));
    EXPECT_EQ("untouched", readOnDisk("target.bin"));

    // An empty source still creates the target, as an empty file.
    writeOnDisk("empty.bin", "");
    EXPECT_TRUE(io::AppData::Copy("empty.bin", "emptycopy.bin"));
    EXPECT_TRUE(existsOnDisk(rootPath("emptycopy.bin")));
    EXPECT_EQ("", readOnDisk("emptycopy.bin"));

    std::string bytes;
    // Casting i * 13 to char over 5000 bytes covers every byte value, including NUL, so the copy
    // must be byte-exact.
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 13);
    writeOnDisk("source.bin", bytes);
    EXPECT_TRUE(io::AppData::Copy("source.bin", "target.bin"));
    EXPECT_EQ(bytes, readOnDisk("target.bin"));

    // A target that cannot be saved keeps its old bytes.
    writeOnDisk("guarded.bin", "guarded");
    // The same temporary-file block as in the blocked-save test makes the copy's save fail, and
    // Copy then reports false.
    ASSERT_EQ(0, ::mkdir(rootPath("guarded.bin.tmp").c_str(), 0777));
    EXPECT_FALSE(io::AppData::Copy("source.bin", "guarded.bin"));
    EXPECT_EQ("guarded", readOnDisk("guarded.bin"));
}

TEST_F(AppDataTest, ExistsSeesFilesAndFolders)
{
    EXPECT_FALSE(io::AppData::Exists("Settings.plist"));
    writeOnDisk("Settings.plist", "x");
    EXPECT_TRUE(io::AppData::Exists("Settings.plist"));
    ASSERT_TRUE(io::AppData::CreateDirectory("Featured"));
    EXPECT_TRUE(io::AppData::Exists("Featured"));
}

TEST_F(AppDataTest, CreateDirectoryMakesEachLevelAndReportsTheLast)
{
    // Intermediate levels are created, and asking again for an existing folder still succeeds.
    EXPECT_TRUE(io::AppData::CreateDirectory("A/B"));
    EXPECT_TRUE(isFolder(rootPath("A")));
    EXPECT_TRUE(isFolder(rootPath("A/B")));
    EXPECT_TRUE(io::AppData::CreateDirectory("A/B"));

    writeOnDisk("plainfile", "x");
    // A plain file at the name, or at any level of it, makes creation fail.
    EXPECT_FALSE(io::AppData::CreateDirectory("plainfile"));
    EXPECT_FALSE(io::AppData::CreateDirectory("plainfile/C"));
}

TEST_F(AppDataTest, NamesWithParentSegmentsAreRefusedEverywhere)
{
    ASSERT_EQ(0, ::mkdir(rootPath("inside").c_str(), 0777));
    writeOnDisk("inside/ok.bin", "ok");
    // Each name has ".." as a whole segment, with either "/" or "\" as the separator, plus one
    // name starting with "/". Every entry point must refuse all of them, even "inside/../ok.bin",
    // which would stay inside the root.
    const char* const names[] = {"..", "../escape", "inside/../../escape", "inside/..",
                                 "inside\\..\\..\\escape", "..\\escape", "inside/../ok.bin", "/../escape"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(io::AppData::IsSafeName(name));
        EXPECT_THROW(io::AppData::getFullPath(name), io::IOException);
        EXPECT_THROW(io::AppDataInputStream in(name), io::IOException);
        EXPECT_THROW(io::AppDataOutputStream out(name), io::IOException);
        EXPECT_FALSE(io::AppData::Exists(name));
        EXPECT_FALSE(io::AppData::Copy("inside/ok.bin", name));
        EXPECT_FALSE(io::AppData::Copy(name, "inside/copy.bin"));
        EXPECT_FALSE(io::AppData::CreateDirectory(name));
        EXPECT_FALSE(io::AppData::Delete(name));
    }
    // Waiting first ensures that no deletion started by the loop can remove ok.bin after the
    // check.
    ASSERT_TRUE(testenv::waitForDeletions());
    EXPECT_EQ("ok", readOnDisk("inside/ok.bin"));
    EXPECT_FALSE(existsOnDisk(rootPath("inside/copy.bin")));
    EXPECT_FALSE(existsOnDisk(testenv::appDataRoot() + "/../escape"));

    // Dots inside a segment are ordinary.
    for (const char* name : {"x..y", "..a", "a..", "...", "a/.../b"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(io::AppData::IsSafeName(name));
    }
    save("x..y", "dots");
    EXPECT_TRUE(io::AppData::Exists("x..y"));
}

TEST_F(AppDataTest, OverLongNamesAreRefusedWithoutExceptions)
{
    // The 300-character name is refused. The path and stream calls throw, and the calls returning
    // bool report false instead.
    const std::string name(300, 'L');
    EXPECT_THROW(io::AppData::getFullPath(name.c_str()), io::IOException);
    EXPECT_THROW(io::AppDataInputStream in(name.c_str()), io::IOException);
    EXPECT_THROW(io::AppDataOutputStream out(name.c_str()), io::IOException);
    EXPECT_FALSE(io::AppData::Exists(name.c_str()));
    EXPECT_FALSE(io::AppData::Copy(name.c_str(), "x.bin"));
    EXPECT_FALSE(io::AppData::Copy("x.bin", name.c_str()));
    EXPECT_FALSE(io::AppData::CreateDirectory(name.c_str()));
    EXPECT_FALSE(io::AppData::Delete(name.c_str()));
}

TEST_F(AppDataDelete, EndedTasksArePrunedByTheNextCall)
{
    for (const char* name : {"d1", "d2", "d3", "d4"})
        writeOnDisk(name, "x");
    // Waiting first means that tasks left by earlier tests do not count in the task totals below.
    ASSERT_TRUE(testenv::waitForDeletions());

    EXPECT_TRUE(io::AppData::Delete("d1"));
    EXPECT_TRUE(io::AppData::Delete("d2"));
    EXPECT_TRUE(io::AppData::Delete("d3"));
    // Each Delete can add one task, and an already ended one may have been pruned, so the count
    // lies between 1 and 3.
    EXPECT_LE(io::AppData::deleteTaskCount(), 3);
    EXPECT_GE(io::AppData::deleteTaskCount(), 1);

    ASSERT_TRUE(testenv::waitForDeletions());
    EXPECT_TRUE(io::AppData::Delete("d4"));
    // After the wait all three earlier tasks have ended, so this call prunes them and leaves only
    // its own task: exactly 1.
    EXPECT_EQ(1, io::AppData::deleteTaskCount());
    ASSERT_TRUE(testenv::waitForDeletions());
    for (const char* name : {"d1", "d2", "d3", "d4"})
        EXPECT_FALSE(existsOnDisk(rootPath(name))) << name;
}

TEST_F(AppDataDelete, ManyThreadsDeleteAtOnce)
{
    ASSERT_TRUE(io::AppData::CreateDirectory("Many"));
    const int threads = 4;
    const int files = 50;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < files; ++i)
            writeOnDisk("Many/f" + std::to_string(t) + "_" + std::to_string(i), "x");

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        // Each thread deletes its own 50 files, so the threads contend only on the shared task
        // bookkeeping.
        workers.emplace_back([t]() {
            for (int i = 0; i < files; ++i)
            {
                const std::string name = "Many/f" + std::to_string(t) + "_" + std::to_string(i);
                EXPECT_TRUE(io::AppData::Delete(name.c_str()));
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    ASSERT_TRUE(testenv::waitForDeletions());

    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < files; ++i)
            EXPECT_FALSE(existsOnDisk(rootPath("Many/f" + std::to_string(t) + "_" + std::to_string(i))));
    // Pruning only lowers the count, so it can never exceed the 200 Delete calls.
    EXPECT_LE(io::AppData::deleteTaskCount(), threads * files);
}

TEST_F(AppDataDelete, FinishDeletionsWaitsForEveryStartedDeletion)
{
    ASSERT_TRUE(io::AppData::CreateDirectory("Finish"));
    for (int i = 0; i < 20; ++i)
        writeOnDisk("Finish/f" + std::to_string(i), "x");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(io::AppData::Delete(("Finish/f" + std::to_string(i)).c_str()));
    // FinishDeletions blocks until every task has ended and clears the list, so the count is 0 and
    // the folder is empty.
    io::AppData::FinishDeletions();
    EXPECT_EQ(0, io::AppData::deleteTaskCount());
    EXPECT_TRUE(fs::is_empty(rootPath("Finish")));
}

// A program that deletes files and returns from main at once: the
// deletions end before the statics go, and nothing lands in the working
// folder.
TEST_F(AppDataDelete, AProgramThatExitsRightAfterDeletionsEndsCleanly)
{
    const std::string work = rootPath("work");
    ASSERT_TRUE(fs::create_directory(work));
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        std::string names;
        for (int i = 0; i < 8; ++i)
        {
            writeOnDisk("victim" + std::to_string(i), "x");
            names += " victim" + std::to_string(i);
        }
        // ZO_DELETE_AT_EXIT expands to a string literal that joins the neighbouring literals. The
        // helper runs inside "work", taking the root and the victim names as arguments.
        const std::string command =
            "cd '" + work + "' && '" ZO_DELETE_AT_EXIT "' '" + testenv::appDataRoot() + "'" + names;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(0, WEXITSTATUS(status));
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(existsOnDisk(rootPath("victim" + std::to_string(i)))) << i;
        // An empty working folder shows that no deletion resolved the names relative to the
        // current directory.
        EXPECT_TRUE(fs::is_empty(work));
    }
}

// Every file under folder with its bytes (folders as "/").
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    {
        // Keys are relative to the folder, so snapshots of the same folder taken at different
        // times compare equal. The map keeps them sorted.
        const std::string relative = e.path().lexically_relative(folder).string();
        if (e.is_directory())
            files[relative] = "/";
        else
        {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[relative] = bytes.str();
        }
    }
    return files;
}

// Changes into a folder for its lifetime.
class WorkingFolder
{
public:
    // The old directory is saved before changing, so the destructor can return to it.
    // fs::current_path throws if either change fails.
    explicit WorkingFolder(const std::string& path) : m_old(fs::current_path()) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

// Files stop growing while it lives, as on a full disk: files and folders
// can still be made, but no byte can be added to a file.
class FullDisk
{
public:
    // SIGXFSZ is ignored before the limit drops, so writing past the limit fails with an error
    // instead of killing the test process.
    FullDisk() : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit none = m_old;
        // Only the soft limit is lowered and the hard limit is kept, so the destructor may raise
        // it again.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old;
    void (*m_signal)(int);
};

// A data folder that cannot be written or is full, and roots that are no
// folder at all: nothing is read, written, created or deleted anywhere
// else, above all not in the working folder that holds files of the same
// names; a settings file that is there is still read and kept.
TEST_F(AppDataTest, AFolderThatCannotBeWrittenOrIsUnknownKeepsEverythingInside)
{
    const std::string work = rootPath("work");
    // The working folder copies the data layout: its own and a "relative" subfolder each hold
    // files with the same names, so any access through a relative or missing root would show in
    // the snapshot.
    for (const std::string folder : {"", "/Solutions", "/relative", "/relative/Solutions"})
        ASSERT_TRUE(fs::create_directory(work + folder));
    for (const std::string prefix : {"/", "/relative/"})
    {
        std::ofstream(work + prefix + "Settings.plist") << "working folder settings";
        std::ofstream(work + prefix + "Solutions/SolutionCachelist.plist") << "working folder list";
        std::ofstream(work + prefix + "Solutions/abc.plist") << "working folder solution";
        std::ofstream(work + prefix + "Solutions/stale.tmp") << "not ours";
    }
    const std::map<std::string, std::string> before = snapshot(work);

    // Root may write into a folder without write permission: then a file
    // where the data folder should be stands for it.
    const bool root = ::geteuid() == 0;
    // Under root a plain file stands where the data folder should be. Otherwise it is a real
    // folder with a settings file, made read-only with 0555.
    const std::string readOnly = rootPath(root ? "blocked" : "readonly");
    if (root)
        writeOnDisk("blocked", "a file");
    else
    {
        ASSERT_TRUE(fs::create_directory(readOnly));
        std::ofstream(readOnly + "/Settings.plist") << "stored settings";
        ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0555));
    }
    ASSERT_TRUE(fs::create_directory(rootPath("fullfirst")));
    ASSERT_TRUE(fs::create_directory(rootPath("fulllater")));
    writeOnDisk("fulllater/Settings.plist", "stored settings");

    const struct
    {
        const char* name;
        std::string root;
        // known means the root is an absolute usable folder, so paths are built for it. The rows
        // with an empty or relative root are unknown.
        bool known;
        bool settings; // the folder holds a settings file
        bool full;
    } rows[] = {
        {"no root", "", false, false, false},
        {"a relative root", "relative", false, false, false},
        {"a relative root ending in a slash", "relative/", false, false, false},
        {root ? "a file where the folder should be" : "a folder without write permission", readOnly, true, !root,
         false},
        {"a full folder on the first run", rootPath("fullfirst"), true, false, true},
        {"a full folder on a later run", rootPath("fulllater"), true, true, true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        {
            // Relative roots would resolve inside "work" from here. The inner block ends the
            // FullDisk first and then the directory change, before the snapshot is taken.
            WorkingFolder cd(work);
            io::AppDataInputStream::setRootPath(r.root.c_str());
            io::AppDataOutputStream::setRootPath(r.root.c_str());
            std::unique_ptr<FullDisk> full(r.full ? new FullDisk : nullptr);

            if (r.known)
            {
                EXPECT_STREQ((r.root + "/Settings.plist").c_str(), io::AppData::getFullPath("Settings.plist").c_str());
            }
            else
            {
                try
                {
                    io::AppData::getFullPath("Settings.plist");
                    ADD_FAILURE() << "a path without a data folder";
                }
                catch (const io::IOException& e)
                {
                    EXPECT_EQ("No application-data folder for Settings.plist", MessageOf(e));
                }
                EXPECT_THROW(io::AppDataInputStream in("Settings.plist"), io::IOException);
                EXPECT_FALSE(io::AppData::CreateDirectory("Solutions"));
                EXPECT_FALSE(io::AppData::CreateDirectory("State/Profile0"));
                // With no known folder, listing returns nothing instead of reading the working
                // folder's Solutions.
                EXPECT_EQ(0, io::AppData::ListFiles("Solutions").size());
            }
            EXPECT_EQ(r.settings, io::AppData::Exists("Settings.plist"));
            if (r.settings)
            {
                io::AppDataInputStream in("Settings.plist");
                char buf[64] = {};
                EXPECT_EQ("stored settings", std::string(buf, in.read(buf, sizeof(buf))));
            }
            // Saves throw in every row: there is no folder, no write permission, or no room to
            // grow the temporary file.
            EXPECT_THROW(save("Settings.plist", "new"), io::IOException);
            EXPECT_THROW(save("Solutions/abc.plist", "new"), io::IOException);
            EXPECT_FALSE(io::AppData::Copy("Settings.plist", "Copied.plist"));
            // For a known root, Delete reports true even though the file is absent there. For an
            // unknown one it reports false.
            EXPECT_EQ(r.known, io::AppData::Delete("Solutions/SolutionCachelist.plist"));
            // Zero here also means that the "stale.tmp" in the working folder's Solutions was left
            // alone.
            EXPECT_EQ(0, io::AppData::RemoveStaleTemporaries());
            // Deletions end before the working folder and root change back, so none can run
            // against the restored state.
            io::AppData::FinishDeletions();
        }
        // The snapshot compares every file and folder under "work", byte for byte, with its state
        // before the rows ran.
        EXPECT_EQ(before, snapshot(work));
        if (r.settings)
        {
            EXPECT_EQ("stored settings", ReadFile(r.root + "/Settings.plist"));
        }
        if (r.full)
        {
            EXPECT_FALSE(existsOnDisk(r.root + "/Copied.plist"));
            EXPECT_FALSE(existsOnDisk(r.root + "/Settings.plist.tmp"));
        }
    }
    if (!root)
    {
        // Write permission is restored so that the folder can be listed and later emptied by
        // clearAppDataRoot.
        ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0755));
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(readOnly))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{"Settings.plist"}, names);
    }
    // Every row replaced the roots, so the shared root is set again for the tests that follow.
    io::AppDataInputStream::setRootPath(testenv::appDataRoot().c_str());
    io::AppDataOutputStream::setRootPath(testenv::appDataRoot().c_str());
}

TEST_F(AppDataTest, StaleTemporariesOfSavesGoAtStart)
{
    ASSERT_TRUE(io::AppData::CreateDirectory("State/Profile0"));
    ASSERT_TRUE(io::AppData::CreateDirectory("Featured/inner/deeper/deepest"));
    for (const char* name : {"Settings.plist.tmp", "State/Profile0/Progress.plist.tmp", "Featured/abc.plist.tmp",
                             "Featured/inner/deeper/x.tmp"})
        writeOnDisk(name, "torn");
    // Kept: the saved files, a folder of that name, a link, and what lies
    // deeper than any save goes.
    for (const char* name : {"Settings.plist", "State/Profile0/Progress.plist", "tmp", "a.tmpx",
                             "Featured/inner/deeper/deepest/y.tmp"})
        writeOnDisk(name, "kept");
    ASSERT_TRUE(io::AppData::CreateDirectory("folder.tmp"));
    ASSERT_EQ(0, ::symlink(rootPath("Settings.plist").c_str(), rootPath("link.tmp").c_str()));

    // Four ".tmp" files go, down to the depth of "Featured/inner/deeper". The folder, the link,
    // the file one level deeper, "tmp" and "a.tmpx" all stay.
    EXPECT_EQ(4, io::AppData::RemoveStaleTemporaries());
    std::vector<std::string> left;
    for (const auto& file : snapshot(testenv::appDataRoot()))
        if (file.first.size() > 4 && file.first.compare(file.first.size() - 4, 4, ".tmp") == 0)
            left.push_back(file.first);
    // The expected list follows the snapshot map's sorted key order.
    EXPECT_EQ((std::vector<std::string>{"Featured/inner/deeper/deepest/y.tmp", "folder.tmp", "link.tmp"}), left);
    EXPECT_EQ("kept", readOnDisk("Settings.plist"));
    EXPECT_EQ("kept", readOnDisk("State/Profile0/Progress.plist"));
}

} // namespace
