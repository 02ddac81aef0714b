#pragma once
// Side-by-side timing for the benchmarks: the console report as usual, plus each benchmark's
// seconds per iteration (the median when repetitions were asked for, else the fastest run, the
// one least disturbed by a busy machine), so a program can print ours / theirs ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.iterations <= 0 || run.error_occurred)
            {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
            {
                continue;
            }
            const double iterations = static_cast<double>(run.iterations);
            STime sample{run.cpu_accumulated_time / iterations, run.real_accumulated_time / iterations, median};
            auto found = m_mapTime.find(Key(run));
            if (found == m_mapTime.end() || (median && !found->second.m_bMedian) ||
                (!found->second.m_bMedian && sample.m_fCpu < found->second.m_fCpu))
            {
                m_mapTime[Key(run)] = sample;
            }
        }
    }

    // Seconds per iteration of a benchmark by its name ("BM_Lookup", "ours/fib", "BM_Step/4");
    // 0 when it did not run.
    double Cpu(const std::string& name) const { return Find(name).m_fCpu; }
    double Real(const std::string& name) const { return Find(name).m_fReal; }

    // "label   a / b x" from wall-clock or CPU times; nothing when either did not run.
    void PrintRatio(const char* label, const std::string& a, const std::string& b, bool cpu = false) const
    {
        const double first = cpu ? Cpu(a) : Real(a);
        const double second = cpu ? Cpu(b) : Real(b);
        if (first > 0.0 && second > 0.0)
        {
            printf("%-52s %8.2f x\n", label, first / second);
        }
    }

private:
    struct STime
    {
        double m_fCpu = 0.0;
        double m_fReal = 0.0;
        bool m_bMedian = false;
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

    STime Find(const std::string& name) const
    {
        auto found = m_mapTime.find(name);
        return found == m_mapTime.end() ? STime() : found->second;
    }

    std::map<std::string, STime> m_mapTime;
};
