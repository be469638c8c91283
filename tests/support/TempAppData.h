#ifndef TESTS_SUPPORT_TEMPAPPDATA_H
#define TESTS_SUPPORT_TEMPAPPDATA_H

// A fresh application-data root for one test: both application-data streams
// point at a new temporary folder while the object lives; the previous
// roots come back and the folder is removed when it goes.
//
//   test::TempAppData docs;
//   docs.path("BI_data.plist");   // the full path of a name

#include <support/WaitUntil.h>

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>

namespace test
{

class TempAppData
{
public:
    TempAppData()
        : m_inRoot(io::AppDataInputStream::rootPath().c_str()), m_outRoot(io::AppDataOutputStream::rootPath().c_str())
    {
        char pattern[] = "/tmp/zo_docs_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        m_dir = pattern;
        switchRoots(m_dir, m_dir);
    }
    ~TempAppData()
    {
        // Deletions started in the folder end before it goes (switchRoots waits).
        switchRoots(m_inRoot, m_outRoot);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    const std::string& dir() const { return m_dir; }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

private:
    // Deletions started under the old root end before the roots change.
    static void switchRoots(const std::string& in, const std::string& out)
    {
        waitForDeletions();
        io::AppDataInputStream::setRootPath(in.c_str());
        io::AppDataOutputStream::setRootPath(out.c_str());
    }
    static void waitForDeletions() { EXPECT_TRUE(testsupport::WaitForAppDataDeletions()); }

    std::string m_inRoot;
    std::string m_outRoot;
    std::string m_dir;
};

} // namespace test

#endif
