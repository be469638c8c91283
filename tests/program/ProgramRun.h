#ifndef TESTS_PROGRAM_PROGRAMRUN_H
#define TESTS_PROGRAM_PROGRAMRUN_H

// The built program run as a child process from a folder of its own, with
// the test environment (software GL, no display, silent audio) and the
// leak checker on.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PngProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program
{

/** How a run of the program ended and what it printed. */
struct Outcome
{
    /** The exit status; -1 when the program did not exit by itself (killed, or still running at the deadline). */
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/**
 * The program started in a folder with the given arguments; its standard
 * output and error go to files in that folder. The environment is the
 * test's own without a display, with leak checking asked for and the
 * default settings and saved-data folders inside the folder, changed by
 * the given entries: "NAME=value" sets a variable, a bare "NAME" removes it.
 */
class Child
{
public:
    Child(const std::string& folder, const std::vector<std::string>& args,
          const std::vector<std::string>& environment = {})
        : m_folder(folder)
    {
        // Everything the child needs is made before the fork: after it,
        // only calls that are safe in a copy of a threaded process.
        std::vector<std::string> argv{ZO_WIDGETRON};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        std::string sanitizer = "ASAN_OPTIONS=detect_leaks=1";
        auto changed = [&environment](const std::string& entry) {
            for (const std::string& change : environment)
            {
                const std::string name = change.substr(0, change.find('='));
                if (entry.rfind(name + "=", 0) == 0)
                    return true;
            }
            return false;
        };
        for (char** e = environ; *e; ++e)
        {
            const std::string entry(*e);
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || changed(entry))
                continue;
            // Settings and saved data the options do not name stay inside the folder.
            if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0)
                continue;
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
                sanitizer = entry + ":detect_leaks=1";
            else
                env.push_back(entry);
        }
        env.push_back(sanitizer);
        env.push_back("XDG_DATA_HOME=" + folder + "/data");
        env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
        for (const std::string& change : environment)
            if (change.find('=') != std::string::npos)
                env.push_back(change);
        std::vector<char*> argp, envp;
        for (std::string& a : argv)
            argp.push_back(&a[0]);
        argp.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";

        m_pid = fork();
        if (m_pid == 0)
        {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o >= 0 && e >= 0 && dup2(o, 1) == 1 && dup2(e, 2) == 2 && chdir(folder.c_str()) == 0)
                execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
    }

    ~Child()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }

    /** Whether the program still runs. */
    bool running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_pid = 0;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    void signal(int number)
    {
        if (m_pid > 0)
            kill(m_pid, number);
    }

    /** Waits for the program to exit, at most the given seconds (then it is killed and the status is -1). */
    Outcome wait(int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (running())
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
            m_status = -1;
        }
        Outcome outcome;
        outcome.status = m_status;
        outcome.out = ReadFile(m_folder + "/stdout.txt");
        outcome.err = ReadFile(m_folder + "/stderr.txt");
        return outcome;
    }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_status = -1;
};

/** Each test's own folder below the temporary folder, removed afterwards unless the test failed. */
class ProgramTest : public ::testing::Test
{
protected:
    std::string folder;

    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zo_program_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        if (HasFailure())
        {
            std::printf("The program's folder is kept: %s\n", folder.c_str());
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /**
     * Runs the program in the test's folder until it exits, at most the
     * given seconds, with the environment changed as Child describes.
     */
    Outcome Run(const std::vector<std::string>& args, int seconds = 300,
                const std::vector<std::string>& environment = {})
    {
        Child child(folder, args, environment);
        EXPECT_TRUE(child.started());
        return child.wait(seconds);
    }
};

/** What a run printed, for failure messages. */
inline std::string Printed(const Outcome& o)
{
    return "\n--- standard output:\n" + o.out + "\n--- standard error:\n" + o.err;
}

} // namespace program

#endif
