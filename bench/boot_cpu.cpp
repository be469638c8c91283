// The game's boot to the main menu as the player starts it: the built
// program run as a child process, headless on Mesa, with fresh application
// data of its own, for a set number of frames paced at 60 a second (enough
// for the splash, the loading screen and the menu's entrance, which take
// some 210 to 270 frames, and about two seconds of the menu at rest), then
// quit. Its processor time (user and system, every thread)
// comes from getrusage of the finished child.
// Counters (medians of the iterations):
//   boot_cpu_s        processor time of the whole run
//   boot_wall_s       wall time of the whole run
//   boot_cpu_share    boot_cpu_s / boot_wall_s
//   x_frames          boot_cpu_s against the same run with a quarter of the
//                     frames (the splash only): how the processor time
//                     grows with the frames of the loading and the menu
// Reported only; nothing asserts a time. Needs LIBGL_ALWAYS_SOFTWARE=1 and
// ALSOFT_DRIVERS=null (set here when not set).

#include "Median.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

struct Run
{
    bool ok = false;
    double cpu = 0.0;
    double wall = 0.0;
};

// The program for the given number of frames, on application data of its own.
Run RunProgram(int frames)
{
    Run run;
    char pattern[] = "/tmp/zo_boot_cpu_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return run;
    const std::string appData = made;
    const std::string frameCount = std::to_string(frames);
    const Clock::time_point t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        execl(ZO_PROGRAM, ZO_PROGRAM, "--headless", "--frames", frameCount.c_str(), "--appdata-dir",
              appData.c_str(), "--data-dir", ZO_BUNDLE_DIR, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child)
    {
        run.wall = std::chrono::duration<double>(Clock::now() - t0).count();
        run.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::system(("rm -rf '" + appData + "'").c_str());
    return run;
}

void BM_BootCpu(benchmark::State& bench)
{
    const int frames = static_cast<int>(bench.range(0));
    std::vector<double> cpu, wall, shortCpu;
    bool longFirst = true;
    for (auto _ : bench)
    {
        Run full, quarter;
        if (longFirst)
        {
            full = RunProgram(frames);
            quarter = RunProgram(frames / 4);
        }
        else
        {
            quarter = RunProgram(frames / 4);
            full = RunProgram(frames);
        }
        longFirst = !longFirst;
        if (!full.ok || !quarter.ok)
        {
            bench.SkipWithError("the program did not run to its last frame");
            return;
        }
        cpu.push_back(full.cpu);
        wall.push_back(full.wall);
        shortCpu.push_back(quarter.cpu);
    }
    const double c = benchstats::Median(cpu);
    const double w = benchstats::Median(wall);
    const double q = benchstats::Median(shortCpu);
    bench.counters["boot_cpu_s"] = c;
    bench.counters["boot_wall_s"] = w;
    bench.counters["boot_cpu_share"] = w > 0.0 ? c / w : 0.0;
    bench.counters["x_frames"] = q > 0.0 ? c / q : 0.0;
}

BENCHMARK(BM_BootCpu)->ArgName("frames")->Arg(360)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
