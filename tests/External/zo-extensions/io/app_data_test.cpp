#include <support/LangValues.h>
#include "app_data_environment.h"

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using test::MessageOf;

std::string rootPath(const std::string& name)
{
    return testenv::appDataRoot() + "/" + name;
}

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

TEST_F(AppDataTest, FullPathIsRootSlashNameAndTheProbeFileGoes)
{
    EXPECT_STREQ(rootPath("Solutions/a.jpg").c_str(), io::AppData::getFullPath("Solutions/a.jpg").c_str());
    ASSERT_TRUE(testenv::waitForDeletions());
    EXPECT_FALSE(existsOnDisk(rootPath("rootpath.test")));
    EXPECT_FALSE(existsOnDisk(rootPath("rootpath.test.tmp")));
}

// An application object that sets a new root (a second one in the same
// process, as tests make them) finds its files there, not under the first.
TEST_F(AppDataTest, FullPathFollowsANewRoot)
{
    const std::string first = testenv::appDataRoot();
    const std::string second = rootPath("second-root");
    ASSERT_TRUE(io::AppData::CreateDirectory("second-root"));
    EXPECT_STREQ(rootPath("x.plist").c_str(), io::AppData::getFullPath("x.plist").c_str());
    io::AppDataInputStream::setRootPath(second.c_str());
    io::AppDataOutputStream::setRootPath(second.c_str());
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
    EXPECT_FALSE(existsOnDisk(rootPath("round.bin.tmp")));

    lang::Ptr<io::AppDataInputStream> in = new io::AppDataInputStream("round.bin");
    EXPECT_STREQ(rootPath("round.bin").c_str(), in->toString().c_str());
    EXPECT_EQ(12, in->available());
    char buf[32] = {};
    ASSERT_TRUE(in->seek(7, io::InputStream::SEEKMODE_BEGIN));
    ASSERT_EQ(5, in->read(buf, sizeof(buf)));
    EXPECT_EQ("world", std::string(buf, 5));
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));
    ASSERT_TRUE(in->seek(-5, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(5, in->available());
    EXPECT_EQ(2, in->skip(2));
    ASSERT_TRUE(in->seek(-1, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_EQ(4, in->available());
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
    EXPECT_FALSE(io::AppData::Copy("Folder", "target.bin"));
    EXPECT_EQ("untouched", readOnDisk("target.bin"));
}

// Root may write into a read-only folder, so a save is made to fail by a
// folder standing where its temporary file goes.
TEST_F(AppDataStreams, BlockedSaveLeavesTheOldFile)
{
    writeOnDisk("blocked.plist", "old contents");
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
    EXPECT_NE(0, ::lstat(rootPath("full.plist.tmp").c_str(), &st));
}

TEST_F(AppDataStreams, FailedRenameThrowsAndRemovesTheTemporaryFile)
{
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

    writeOnDisk("empty.bin", "");
    EXPECT_TRUE(io::AppData::Copy("empty.bin", "emptycopy.bin"));
    EXPECT_TRUE(existsOnDisk(rootPath("emptycopy.bin")));
    EXPECT_EQ("", readOnDisk("emptycopy.bin"));

    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 13);
    writeOnDisk("source.bin", bytes);
    EXPECT_TRUE(io::AppData::Copy("source.bin", "target.bin"));
    EXPECT_EQ(bytes, readOnDisk("target.bin"));

    // A target that cannot be saved keeps its old bytes.
    writeOnDisk("guarded.bin", "guarded");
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
    EXPECT_TRUE(io::AppData::CreateDirectory("A/B"));
    EXPECT_TRUE(isFolder(rootPath("A")));
    EXPECT_TRUE(isFolder(rootPath("A/B")));
    EXPECT_TRUE(io::AppData::CreateDirectory("A/B"));

    writeOnDisk("plainfile", "x");
    EXPECT_FALSE(io::AppData::CreateDirectory("plainfile"));
    EXPECT_FALSE(io::AppData::CreateDirectory("plainfile/C"));
}

TEST_F(AppDataTest, NamesWithParentSegmentsAreRefusedEverywhere)
{
    ASSERT_EQ(0, ::mkdir(rootPath("inside").c_str(), 0777));
    writeOnDisk("inside/ok.bin", "ok");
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
    // The first call of a process probes the root and starts a deletion of
    // its own; let that one end first.
    io::AppData::getFullPath("d1");
    ASSERT_TRUE(testenv::waitForDeletions());

    EXPECT_TRUE(io::AppData::Delete("d1"));
    EXPECT_TRUE(io::AppData::Delete("d2"));
    EXPECT_TRUE(io::AppData::Delete("d3"));
    EXPECT_LE(io::AppData::deleteTaskCount(), 3);
    EXPECT_GE(io::AppData::deleteTaskCount(), 1);

    ASSERT_TRUE(testenv::waitForDeletions());
    EXPECT_TRUE(io::AppData::Delete("d4"));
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
    EXPECT_LE(io::AppData::deleteTaskCount(), threads * files);
}

} // namespace
