/*
 * Runs one gtest global environment that gives the whole test binary one temporary
 * application-data root, kept in the shared g_root. It sets that root on both the input and output
 * stream classes. SetUp makes the folder with mkdtemp on the first round and re-creates the same
 * path on later rounds. TearDown waits for pending deletions and then removes the folder.
 * clearAppDataRoot lets a test empty the root between tests without removing the folder itself.
 */
#include "app_data_environment.h"

#include "support/TempAppDataRoot.h"

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/AppDataWriter.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace testenv
{

namespace
{

std::string g_root;

class AppDataEnvironment : public ::testing::Environment
{
public:
    // With --gtest_recreate_environments_when_repeating this runs once per
    // round; later rounds recreate the same folder, empty.
    void SetUp() override
    {
        if (g_root.empty())
        {
            char pattern[] = "/tmp/zo_appdata_XXXXXX";
            // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array. An
            // ASSERT failure here returns from SetUp before any root is set.
            ASSERT_NE(nullptr, mkdtemp(pattern));
            g_root = pattern;
        }
        else
        {
            // mkdir fails if the folder still exists, so this needs the previous round's TearDown
            // to have removed it.
            ASSERT_EQ(0, ::mkdir(g_root.c_str(), 0700));
        }
        io::AppDataInputStream::setRootPath(g_root.c_str());
        io::AppDataOutputStream::setRootPath(g_root.c_str());
    }

    void TearDown() override
    {
        EXPECT_TRUE(waitForDeletions());
        const std::string cmd = "rm -rf '" + g_root + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new AppDataEnvironment);

} // namespace

const std::string& appDataRoot()
{
    return g_root;
}

bool waitForDeletions()
{
    return testsupport::TempAppDataRoot::WaitForDeletions();
}

void clearAppDataRoot()
{
    // The writer thread's saves first: none may land in the emptied root.
    io::AppDataWriter::flushAll();
    EXPECT_TRUE(waitForDeletions());
    // With -mindepth 1 only the contents go, so the root that both stream classes hold stays a
    // valid folder.
    const std::string cmd = "find '" + g_root + "' -mindepth 1 -delete";
    EXPECT_EQ(0, std::system(cmd.c_str()));
}

} // namespace testenv
