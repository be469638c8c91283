// Saves handed to the application data's writer thread: read back as saved
// by every reader, the latest content of a file wins, a deletion is not
// undone by a save on its way, and a failed save does not stop the writer.

#include "app_data_environment.h"

#include <support/WaitUntil.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/AppDataWriter.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string writerOnDisk(const std::string& name)
{
    std::ifstream in(testenv::appDataRoot() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string writerReadBack(const std::string& name)
{
    io::AppDataInputStream in(name.c_str());
    std::string bytes(static_cast<size_t>(in.available()), '\0');
    if (!bytes.empty())
        in.read(&bytes[0], static_cast<int>(bytes.size()));
    return bytes;
}

void writerSave(const std::string& name, const std::string& bytes)
{
    io::AppDataWriter::save(name.c_str(), bytes.data(), bytes.size());
}

class AppDataWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { testenv::clearAppDataRoot(); }
    void TearDown() override
    {
        io::AppDataWriter::flushAll();
        testenv::clearAppDataRoot();
    }
};

TEST_F(AppDataWriterTest, ReadersSeeTheLatestSaveOfEachFile)
{
    // Many saves of one file, one of another: each reader sees the last.
    for (int i = 0; i < 50; ++i)
        writerSave("progress.dat", "version " + std::to_string(i));
    writerSave("other.dat", "other");
    EXPECT_EQ(writerReadBack("progress.dat"), "version 49");
    EXPECT_TRUE(io::AppData::Exists("other.dat"));
    EXPECT_TRUE(io::AppData::HasContent("other.dat", "other", 5));

    // A stream's own save of the same file comes after the queued one.
    writerSave("progress.dat", "queued");
    {
        io::AppDataOutputStream out("progress.dat");
        out.write("direct", 6);
        out.close();
    }
    io::AppDataWriter::flushAll();
    EXPECT_EQ(writerOnDisk("progress.dat"), "direct");
    // Nothing is left beside the files.
    for (const fs::directory_entry& e : fs::directory_iterator(testenv::appDataRoot()))
        EXPECT_EQ(e.path().extension(), ".dat") << e.path();
}

TEST_F(AppDataWriterTest, ADeletedFileStaysDeletedAndAFailedSaveDoesNotStopTheWriter)
{
    writerSave("gone.dat", "bytes");
    ASSERT_TRUE(io::AppData::Delete("gone.dat"));
    ASSERT_TRUE(testenv::waitForDeletions());
    io::AppDataWriter::flushAll();
    EXPECT_FALSE(fs::exists(testenv::appDataRoot() + "/gone.dat"));

    // A save into a folder that does not exist fails on the writer thread:
    // nothing is made, and the writer goes on with the next file.
    const unsigned long long before = io::AppDataWriter::completedSaves();
    writerSave("missing/folder.dat", "lost");
    writerSave("kept.dat", "kept");
    io::AppDataWriter::flushAll();
    EXPECT_EQ(io::AppDataWriter::completedSaves(), before + 2);
    EXPECT_FALSE(fs::exists(testenv::appDataRoot() + "/missing"));
    EXPECT_EQ(writerOnDisk("kept.dat"), "kept");
}

TEST_F(AppDataWriterTest, SavesQueuedBeforeTheRootChangesLandUnderTheOldRoot)
{
    // The application leaves its data folder (the root becomes empty) while
    // saves are still queued: they are written under the root they were
    // made for before it changes, none is refused for want of a root.
    const unsigned long long failed = io::AppDataWriter::failedSaves();
    const unsigned long long completed = io::AppDataWriter::completedSaves();
    for (int i = 0; i < 200; ++i)
        writerSave("queued" + std::to_string(i) + ".dat", std::string(4096, char('a' + i % 26)));
    const std::string root = io::AppDataOutputStream::rootPath().c_str();
    io::AppDataOutputStream::setRootPath("");
    // Whatever the writer still had, it finishes while the root is gone.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return io::AppDataWriter::completedSaves() >= completed + 200; }));
    io::AppDataOutputStream::setRootPath(root.c_str());
    io::AppDataWriter::flushAll();
    EXPECT_EQ(io::AppDataWriter::failedSaves(), failed);
    for (int i = 0; i < 200; i += 37)
        EXPECT_EQ(writerOnDisk("queued" + std::to_string(i) + ".dat"), std::string(4096, char('a' + i % 26))) << i;
    EXPECT_EQ(writerOnDisk("queued199.dat"), std::string(4096, char('a' + 199 % 26)));
}

} // namespace
