#ifndef TESTS_SUPPORT_TEMPAPPDATAROOT_H
#define TESTS_SUPPORT_TEMPAPPDATAROOT_H

// A fresh application-data root for one test: a temporary folder set as the
// root of both application-data streams for the object's lifetime. The old
// roots come back and the folder is removed (after waiting for started
// deletions) when the object goes.

#include "WaitUntil.h"

#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport
{

class TempAppDataRoot
{
public:
    TempAppDataRoot()
        : m_oldIn(io::AppDataInputStream::rootPath().c_str()), m_oldOut(io::AppDataOutputStream::rootPath().c_str())
    {
        char pattern[] = "/tmp/zo_root_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(nullptr, made);
        m_path = made ? made : "/nonexistent-root";
        Use(m_path);
    }

    ~TempAppDataRoot()
    {
        EXPECT_TRUE(WaitForDeletions());
        io::AppDataInputStream::setRootPath(m_oldIn.c_str());
        io::AppDataOutputStream::setRootPath(m_oldOut.c_str());
        const std::string cmd = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }

    TempAppDataRoot(const TempAppDataRoot&) = delete;
    TempAppDataRoot& operator=(const TempAppDataRoot&) = delete;

    /** The folder, without a trailing "/". */
    const std::string& path() const { return m_path; }

    /** Full path of an application-data name. */
    std::string Full(const std::string& name) const { return m_path + "/" + name; }

    /**
     * Points both streams at another root (restored at the end all the same),
     * once the started deletions, which read the root, have ended.
     */
    static void Use(const std::string& root)
    {
        EXPECT_TRUE(WaitForDeletions());
        io::AppDataInputStream::setRootPath(root.c_str());
        io::AppDataOutputStream::setRootPath(root.c_str());
    }

    /** Waits for the started deletions; false when some still run after the wait's deadline. */
    static bool WaitForDeletions() { return testsupport::WaitForAppDataDeletions(); }

private:
    std::string m_oldIn;
    std::string m_oldOut;
    std::string m_path;
};

} // namespace testsupport

#endif
