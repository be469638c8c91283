#ifndef TESTS_SUPPORT_STANDINBROWSER_H
#define TESTS_SUPPORT_STANDINBROWSER_H

// The desktop launcher runs the real "xdg-open", found on PATH: while this
// object lives, the first one on PATH is a script in a folder of the
// test's that notes the address it is given and exits with a chosen
// status (3: no browser found, 4: the browser failed). ZO_LAUNCHER_LOG is
// unset meanwhile, so that the launcher runs it.
//
//   test::StandInBrowser browser(folder, 3);
//   ... browser.Addresses()   // the addresses it was given, in order

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test
{

class StandInBrowser
{
public:
    StandInBrowser(const std::string& folder, int status)
        : m_bin(folder + "/stand-in-bin"), m_log(folder + "/stand-in-browser.txt")
    {
        std::filesystem::create_directories(m_bin);
        const std::string script = m_bin + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_log << "'\nexit " << status << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_hadPath = path != nullptr;
        m_path = path ? path : "";
        setenv("PATH", (m_bin + ":" + m_path).c_str(), 1);
        if (const char* log = std::getenv("ZO_LAUNCHER_LOG"))
            m_launcherLog = log;
        unsetenv("ZO_LAUNCHER_LOG");
    }
    ~StandInBrowser()
    {
        if (m_hadPath)
            setenv("PATH", m_path.c_str(), 1);
        else
            unsetenv("PATH");
        if (!m_launcherLog.empty())
            setenv("ZO_LAUNCHER_LOG", m_launcherLog.c_str(), 1);
    }

    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    /** The addresses given so far, one per run. */
    std::vector<std::string> Addresses() const
    {
        std::ifstream in(m_log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_bin;
    std::string m_log;
    std::string m_path;
    bool m_hadPath = false;
    std::string m_launcherLog;
};

} // namespace test

#endif
