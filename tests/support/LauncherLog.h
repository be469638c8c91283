#ifndef TESTS_SUPPORT_LAUNCHERLOG_H
#define TESTS_SUPPORT_LAUNCHERLOG_H

// Records the addresses the desktop launcher hands on, in place of running
// the browser: ZO_LAUNCHER_LOG names a file in a folder of the test's while
// the object lives.
//
//   test::LauncherLog launched(folder);
//   ... launched.Lines()   // the addresses, one per open, in order

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace test
{

class LauncherLog
{
public:
    explicit LauncherLog(const std::string& folder) : m_path(folder + "/launched.txt")
    {
        setenv("ZO_LAUNCHER_LOG", m_path.c_str(), 1);
    }
    ~LauncherLog() { unsetenv("ZO_LAUNCHER_LOG"); }

    LauncherLog(const LauncherLog&) = delete;
    LauncherLog& operator=(const LauncherLog&) = delete;

    std::vector<std::string> Lines() const
    {
        std::ifstream in(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    void Clear() const { std::remove(m_path.c_str()); }

private:
    std::string m_path;
};

} // namespace test

#endif
