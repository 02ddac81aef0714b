// The --simulate series: the same seed gives the same report on any number of threads, the seed
// opens the report, a replayed throw lands where the series had it, the chi-square tail is
// right, and --seed fixes the game's random start.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/simulate.h"
#include "app/world_dice.h"
#include "engine/core/app_engine.h"
#include "tests/world/world_fixture.h"

namespace
{

// The report without the lines that hold the date, the command or the machine's timing.
std::string Numbers(const std::string& path, std::string* first = nullptr)
{
    // A file that cannot be opened gives an empty string and no error here, so two failed reads
    // would compare equal; the heading checks in the thread test rule that out.
    std::ifstream in(path);
    std::string line;
    std::string kept;
    bool top = true;
    while (std::getline(in, line))
    {
        // Copied before the filter below, so the caller gets the true first line even when the
        // filter drops it.
        if (top && first)
        {
            *first = line;
        }
        top = false;
        if (line.rfind("Made on", 0) == 0 || line.find("time per simulated throw") != std::string::npos)
        {
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

TEST(Simulate, ReportDependsOnTheSeedAloneNotOnTheThreads)
{
    if (!worldtest::CGameData::Present())
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    SSimulateOptions options;
    options.m_vRun = {{300, 1}, {40, 4}};
    options.m_nSeed = 4711;
    options.m_strResources = V3D_RES_DIR;
    options.m_bProgress = false;
    std::vector<std::string> reports;
    std::string first;
    // Three threads do not divide 40 throws evenly, so uneven shares of the work are covered too.
    for (int threads : {1, 3})
    {
        options.m_numThreads = threads;
        options.m_strReport = std::string(V3D_BINARY_DIR) + "/test-world/simulate_" + std::to_string(threads) + ".md";
        (void)system(("mkdir -p '" + std::string(V3D_BINARY_DIR) + "/test-world'").c_str());
        ASSERT_EQ(RunSimulation(options), 0);
        reports.push_back(Numbers(options.m_strReport, &first));
        EXPECT_NE(first.find("seed 4711"), std::string::npos) << first;
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_NE(reports[0].find("## 300 throws of 1 die"), std::string::npos);
    EXPECT_NE(reports[0].find("## 40 throws of 4 dice"), std::string::npos);
    // Six of the 6^4 = 1296 outcomes of four dice are four of a kind, and 6 / 1296 = 0.00463.
    EXPECT_NE(reports[0].find("一色 (four of a kind) | 6 | 0.00463"), std::string::npos);
    // Another seed, other throws.
    options.m_nSeed = 4712;
    // The report path still names the three-thread file, which this run overwrites; the comparison
    // is unharmed because reports[0] is already held in memory.
    options.m_numThreads = 2;
    ASSERT_EQ(RunSimulation(options), 0);
    EXPECT_NE(Numbers(options.m_strReport), reports[0]);
}

TEST(Simulate, MissingDataOrAnUnwritableReportFails)
{
    SSimulateOptions options;
    options.m_vRun = {{5, 1}};
    options.m_bProgress = false;
    options.m_strResources = std::string(V3D_BINARY_DIR) + "/test-world/no-such-folder";
    EXPECT_EQ(RunSimulation(options), 1);
    // The resource folder is still the missing one, so getting 2 and not 1 also shows that an
    // empty run list is reported ahead of missing data.
    options.m_vRun.clear();
    EXPECT_EQ(RunSimulation(options), 2);
    if (worldtest::CGameData::Present())
    {
        options.m_vRun = {{5, 1}};
        options.m_strResources = V3D_RES_DIR;
        // Linux lets nobody create files under /proc, not even root, so the write fails whoever
        // runs the test.
        options.m_strReport = "/proc/no-such-place/report.md";
        EXPECT_EQ(RunSimulation(options), 1);
    }
}

TEST(Simulate, ReplayRebuildsAThrowOfTheSeries)
{
    if (!worldtest::CGameData::Present())
    {
        GTEST_SKIP() << "the generated game data is not in the resource root";
    }
    worldtest::CGameData data;
    std::vector<SSimulatedThrow> series;
    {
        // The inner scope tears the first world down before the second is built, so the replay of
        // throw 4 has to come from the seed and the throw's number, not from state left by throws
        // 0 to 3.
        worldtest::WorldPtr world = worldtest::BuildWorld();
        world->ActiveNumDice(2);
        SimulateBlock(*world, 99, 0, 6, series);
    }
    ASSERT_EQ(series.size(), 6u);
    worldtest::WorldPtr world = worldtest::BuildWorld();
    world->ActiveNumDice(2);
    ReplaySimulatedThrow(*world, 99, 4, int(series[4].m_vSettle.size()) - 1);
    EXPECT_EQ(world->ReadDie(0), series[4].m_face[0]);
    EXPECT_EQ(world->ReadDie(1), series[4].m_face[1]);
    EXPECT_EQ(world->m_stateDice, CWorldDice::STATE_REST);
}

TEST(Simulate, ChiSquareTail)
{
    struct SCase
    {
        double x;
        int df;
        double p;
    };
    // Table values of the chi-square distribution.
    const SCase cases[] = {{11.0705, 5, 0.05}, {15.0863, 5, 0.01}, {1.6103, 5, 0.90}, {3.8415, 1, 0.05},
                           {0.0, 5, 1.0},      {4.3515, 5, 0.50},  {40.0, 5, 1.4934e-7}};
    for (const SCase& c : cases)
    {
        // The tolerance is relative because the tails run from 1 down to 1.5e-7: about 1e-4 at
        // 0.05, but 1.3e-9 at the smallest. The added 1e-9 keeps that last one from being too
        // tight.
        EXPECT_NEAR(ChiSquareTail(c.x, c.df), c.p, c.p * 2e-3 + 1e-9) << c.x << ", " << c.df;
    }
}

TEST(Seed, FixedSeedStartsTheSameSequence)
{
    const long prev = Vantor3D::CAppEngine::m_nSeedFixed;
    Vantor3D::CAppEngine::m_nSeedFixed = 1234;
    EXPECT_EQ(Vantor3D::CAppEngine::InitRandomSeed(10000), 1234);
    // This draw must equal the first one after a plain srand48(1234), so InitRandomSeed may not
    // use up any draws after seeding.
    const long a = lrand48();
    srand48(1234);
    EXPECT_EQ(lrand48(), a);
    Vantor3D::CAppEngine::m_nSeedFixed = prev;
}

} // namespace
