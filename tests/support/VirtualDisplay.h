#ifndef TESTS_SUPPORT_VIRTUALDISPLAY_H
#define TESTS_SUPPORT_VIRTUALDISPLAY_H

// Child processes a test program starts for itself: a virtual X display
// (Xvfb) for the browser engine, and a private D-Bus session bus. Each is
// started once per process (a suite's SetUpTestSuite), points the
// environment at itself (DISPLAY, DBUS_SESSION_BUS_ADDRESS) and lives until
// the test program ends: libraries that connected to it (GTK, GIO) keep
// their connection to the end. The children are told to end with the test
// program, even when it crashes.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

namespace testsupport
{

/** A child whose first line on a pipe names what it serves; ended at exit. */
class ServerProcess
{
public:
    ~ServerProcess() { stop(); }

    /**
     * Starts argv (argv[0] looked up on PATH) with the write end of a pipe
     * as file descriptor 3 ("{fd}" in an argument becomes 3) and reads its
     * first line; false when it cannot start or says nothing in 20 s.
     */
    bool start(std::vector<std::string> argv, std::string& firstLine)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            // The write end becomes descriptor 3 whatever numbers the pipe got.
            const int writeEnd = fcntl(fds[1], F_DUPFD, 10);
            close(fds[0]);
            close(fds[1]);
            dup2(writeEnd, 3);
            close(writeEnd);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0)
            {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::vector<char*> args;
            for (std::string& a : argv)
            {
                const size_t at = a.find("{fd}");
                if (at != std::string::npos)
                    a.replace(at, 4, "3");
                args.push_back(&a[0]);
            }
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        firstLine.clear();
        bool ok = false;
        for (;;)
        {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0)
                break;
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0)
                break;
            if (c == '\n')
            {
                ok = !firstLine.empty();
                break;
            }
            firstLine += c;
        }
        close(fds[0]);
        if (!ok)
            stop();
        return ok;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

/** Starts Xvfb once for the process and sets DISPLAY; false when it cannot. */
inline bool StartVirtualDisplay()
{
    static ServerProcess xvfb;
    static bool started = false;
    if (started)
        return true;
    std::string number;
    if (!xvfb.start({"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-noreset"},
                    number))
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    started = true;
    return true;
}

/** A private session bus for this process (sets DBUS_SESSION_BUS_ADDRESS); false when it cannot start. */
inline bool StartSessionBus()
{
    static ServerProcess bus;
    static bool started = false;
    if (started)
        return true;
    std::string address;
    if (!bus.start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, address))
        return false;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    started = true;
    return true;
}

} // namespace testsupport

#endif
