#pragma once
// Side-by-side timing for the benchmarks: the console report as usual, plus every repetition's
// CPU and wall seconds per iteration, so a program can print ours / theirs ratios on CPU time
// (the median of the repetitions, with their spread) and the wall-time ratio beside it. CPU
// time is the figure to trust on a loaded machine: wall time also counts the time other
// processes held the core.
//
// InitBenchmarks gives every program the same defaults: three repetitions, interleaved at
// random so that both sides of a pair see the same load. Flags on the command line win.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal: a report kept in a file stays readable.
    CRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.iterations <= 0 || run.error_occurred || run.run_type != Run::RT_Iteration)
            {
                continue;
            }
            const double iterations = static_cast<double>(run.iterations);
            SSeries& series = m_mapTime[Key(run)];
            series.m_vCpu.push_back(run.cpu_accumulated_time / iterations);
            series.m_vReal.push_back(run.real_accumulated_time / iterations);
        }
    }

    // Median seconds per iteration over the repetitions of a benchmark by its name
    // ("BM_Lookup", "ours/fib", "BM_Step/4"); 0 when it did not run.
    double Cpu(const std::string& name) const { return Median(Find(name).m_vCpu); }
    double Real(const std::string& name) const { return Median(Find(name).m_vReal); }
    // Smallest and largest CPU seconds per iteration of the repetitions.
    double CpuMin(const std::string& name) const { return Extreme(Find(name).m_vCpu, false); }
    double CpuMax(const std::string& name) const { return Extreme(Find(name).m_vCpu, true); }
    int Repetitions(const std::string& name) const { return static_cast<int>(Find(name).m_vCpu.size()); }

    // "label   cpu a / b (min..max of the repetition pairs, n runs)   wall a / b"; nothing
    // when either did not run. The ratio is always on CPU time with the wall time beside it;
    // the last argument is kept for callers that asked for CPU time by it.
    void PrintRatio(const char* label, const std::string& a, const std::string& b, bool = true) const
    {
        const SSeries& first = Find(a);
        const SSeries& second = Find(b);
        const double cpu = Ratio(Median(first.m_vCpu), Median(second.m_vCpu));
        const double wall = Ratio(Median(first.m_vReal), Median(second.m_vReal));
        if (cpu <= 0.0)
        {
            return;
        }
        double lo = 0.0;
        double hi = 0.0;
        PairSpread(first.m_vCpu, second.m_vCpu, lo, hi);
        printf("%-50s cpu %7.2f x  (%.2f..%.2f, %zu runs)  wall %7.2f x\n", label, cpu, lo, hi,
               std::min(first.m_vCpu.size(), second.m_vCpu.size()), wall);
    }

    // The spread of a / b over repetition i of a against repetition i of b.
    void PairSpread(const std::string& a, const std::string& b, double& lo, double& hi) const
    {
        PairSpread(Find(a).m_vCpu, Find(b).m_vCpu, lo, hi);
    }

private:
    struct SSeries
    {
        std::vector<double> m_vCpu;
        std::vector<double> m_vReal;
    };

    static std::string Key(const Run& run)
    {
        std::string key = run.run_name.function_name;
        if (!run.run_name.args.empty())
        {
            key += "/" + run.run_name.args;
        }
        return key;
    }

    static double Median(std::vector<double> values)
    {
        if (values.empty())
        {
            return 0.0;
        }
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    static double Extreme(const std::vector<double>& values, bool largest)
    {
        if (values.empty())
        {
            return 0.0;
        }
        return largest ? *std::max_element(values.begin(), values.end()) : *std::min_element(values.begin(), values.end());
    }

    static double Ratio(double a, double b) { return a > 0.0 && b > 0.0 ? a / b : 0.0; }

    static void PairSpread(const std::vector<double>& a, const std::vector<double>& b, double& lo, double& hi)
    {
        lo = 0.0;
        hi = 0.0;
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i)
        {
            const double r = Ratio(a[i], b[i]);
            lo = i == 0 || r < lo ? r : lo;
            hi = i == 0 || r > hi ? r : hi;
        }
    }

    const SSeries& Find(const std::string& name) const
    {
        static const SSeries none;
        auto found = m_mapTime.find(name);
        return found == m_mapTime.end() ? none : found->second;
    }

    std::map<std::string, SSeries> m_mapTime;
};

// benchmark::Initialize with the shared defaults put ahead of the caller's own flags (a flag
// given on the command line comes later and wins).
inline void InitBenchmarks(int* argc, char** argv, int repetitions = 3)
{
    const int given = *argc;
    static std::vector<std::string> s_args;
    static std::vector<char*> s_argv;
    s_args.assign(argv, argv + *argc);
    const std::string defaults[] = {"--benchmark_repetitions=" + std::to_string(repetitions),
                                    "--benchmark_enable_random_interleaving=true",
                                    "--benchmark_report_aggregates_only=false"};
    s_args.insert(s_args.begin() + (s_args.empty() ? 0 : 1), std::begin(defaults), std::end(defaults));
    s_argv.clear();
    for (std::string& arg : s_args)
    {
        s_argv.push_back(&arg[0]);
    }
    s_argv.push_back(nullptr);
    int count = static_cast<int>(s_argv.size()) - 1;
    benchmark::Initialize(&count, s_argv.data());
    // Unrecognised arguments stay for the caller, as benchmark::Initialize leaves them.
    *argc = 0;
    for (int i = 0; i < count && i < given; ++i)
    {
        argv[(*argc)++] = s_argv[i];
    }
}
