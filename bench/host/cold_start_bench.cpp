// Cold start and peak memory, as whole processes: the game to its first frame (the time its
// "--- first frame drawn" line reaches us; one frame, headless, then out, and once more with
// the screenshot written) against the bare EGL program built
// beside this benchmark, and the peak resident set over 300 headless frames of each. Every
// command runs several times, interleaved so that a change of machine load hits both sides;
// the summary gives the median of each side, the spread (smallest and largest) and the ratios
// of the CPU time (user + system of the child) with the wall time beside it.
//
// Usage: bench_cold_start [runs]   (from the build folder; default 7 runs)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{

struct SSample
{
    // Until the program's "--- first frame drawn" line arrived (the whole run for the bare
    // program, whose first frame is its last).
    double m_fFirst = 0.0;
    double m_fWall = 0.0;
    double m_fCpu = 0.0;
    long m_nPeakKB = 0;
    bool m_bOk = false;
};

struct SCommand
{
    const char* m_strName;
    std::vector<std::string> m_vArg;
    std::vector<SSample> m_vSample;
};

const char* const kFirstFrameLine = "--- first frame drawn";

SSample Run(const std::vector<std::string>& args)
{
    const bool game = args.size() > 1 && args[1] == "--verbose";
    std::vector<char*> argv;
    for (const std::string& arg : args)
    {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    int pipeFd[2] = {-1, -1};
    if (game && pipe(pipeFd) == 0)
    {
        posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFd[1]);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    SSample sample;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        if (pipeFd[0] >= 0)
        {
            close(pipeFd[1]);
            pipeFd[1] = -1;
            FILE* log = fdopen(pipeFd[0], "r");
            char line[1024];
            while (log && fgets(line, sizeof(line), log))
            {
                if (sample.m_fFirst == 0.0 && strstr(line, kFirstFrameLine))
                {
                    sample.m_fFirst = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                }
            }
            if (log)
            {
                fclose(log);
                pipeFd[0] = -1;
            }
        }
        int status = 0;
        struct rusage usage = {};
        if (wait4(pid, &status, 0, &usage) == pid)
        {
            sample.m_fWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            sample.m_fCpu = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                            double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
            sample.m_nPeakKB = usage.ru_maxrss;
            sample.m_bOk = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (!game || sample.m_fFirst > 0.0);
            if (!game)
            {
                sample.m_fFirst = sample.m_fWall;
            }
        }
    }
    for (int fd : pipeFd)
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return sample;
}

template <class F>
double Median(const std::vector<SSample>& samples, F field)
{
    std::vector<double> values;
    for (const SSample& s : samples)
    {
        values.push_back(field(s));
    }
    std::sort(values.begin(), values.end());
    if (values.empty())
    {
        return 0.0;
    }
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

template <class F>
void Spread(const std::vector<SSample>& samples, F field, double& lo, double& hi)
{
    lo = hi = samples.empty() ? 0.0 : field(samples[0]);
    for (const SSample& s : samples)
    {
        lo = std::min(lo, field(s));
        hi = std::max(hi, field(s));
    }
}

double First(const SSample& s)
{
    return s.m_fFirst;
}
double Wall(const SSample& s)
{
    return s.m_fWall;
}
double Cpu(const SSample& s)
{
    return s.m_fCpu;
}
double Peak(const SSample& s)
{
    return double(s.m_nPeakKB) / 1024.0;
}

void PrintSide(const SCommand& c)
{
    double flo = 0, fhi = 0, wlo = 0, whi = 0, clo = 0, chi = 0;
    Spread(c.m_vSample, First, flo, fhi);
    Spread(c.m_vSample, Wall, wlo, whi);
    Spread(c.m_vSample, Cpu, clo, chi);
    printf("%-32s first frame %6.1f ms (%.1f..%.1f)  process cpu %6.1f ms (%.1f..%.1f)  wall %7.1f ms (%.1f..%.1f)  "
           "peak %5.1f MB\n",
           c.m_strName, Median(c.m_vSample, First) * 1e3, flo * 1e3, fhi * 1e3, Median(c.m_vSample, Cpu) * 1e3,
           clo * 1e3, chi * 1e3, Median(c.m_vSample, Wall) * 1e3, wlo * 1e3, whi * 1e3, Median(c.m_vSample, Peak));
}

void PrintRatio(const char* label, const SCommand& a, const SCommand& b)
{
    const double first = Median(a.m_vSample, First) / Median(b.m_vSample, First);
    const double cpu = Median(a.m_vSample, Cpu) / Median(b.m_vSample, Cpu);
    const double wall = Median(a.m_vSample, Wall) / Median(b.m_vSample, Wall);
    const double peak = Median(a.m_vSample, Peak) / Median(b.m_vSample, Peak);
    // The spread of the ratio over run i of one side against run i of the other.
    double lo = 0.0;
    double hi = 0.0;
    for (size_t i = 0; i < a.m_vSample.size() && i < b.m_vSample.size(); ++i)
    {
        const double r = a.m_vSample[i].m_fCpu / b.m_vSample[i].m_fCpu;
        lo = i == 0 || r < lo ? r : lo;
        hi = i == 0 || r > hi ? r : hi;
    }
    printf("%-40s first frame %5.2f x  process cpu %5.2f x (%.2f..%.2f)  wall %5.2f x  peak %5.2f x\n", label, first,
           cpu, lo, hi, wall, peak);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string bench = V3D_BENCH_DIR;
    const std::string game = V3D_GAME_PATH;
    const std::string shot = bench + "/cold_start_shot.png";
    std::vector<SCommand> commands = {
        {"bare EGL, first frame", {bench + "/bench_bare_first_frame", "1"}, {}},
        {"game, first frame", {game, "--verbose", "--headless", "--frames", "1"}, {}},
        {"game, first frame + screenshot", {game, "--verbose", "--headless", "--frames", "1", "--screenshot", shot}, {}},
        {"bare EGL, 300 frames", {bench + "/bench_bare_first_frame", "300"}, {}},
        {"game, 300 frames", {game, "--verbose", "--headless", "--frames", "300"}, {}},
    };
    // One run of each first, unmeasured: the page cache and the shader cache get warm as they
    // would be on a player's second start.
    for (SCommand& c : commands)
    {
        if (!Run(c.m_vArg).m_bOk)
        {
            fprintf(stderr, "%s failed: %s\n", c.m_strName, c.m_vArg[0].c_str());
            return 1;
        }
    }
    for (int i = 0; i < runs; ++i)
    {
        for (SCommand& c : commands)
        {
            c.m_vSample.push_back(Run(c.m_vArg));
        }
    }
    printf("median of %d runs (smallest..largest); CPU is the child's user + system time\n", runs);
    for (const SCommand& c : commands)
    {
        PrintSide(c);
    }
    printf("\n");
    PrintRatio("first frame, game / bare", commands[1], commands[0]);
    PrintRatio("first frame + screenshot, game / bare", commands[2], commands[0]);
    PrintRatio("screenshot run / plain first-frame run", commands[2], commands[1]);
    PrintRatio("300 frames, game / bare", commands[4], commands[3]);
    return 0;
}
