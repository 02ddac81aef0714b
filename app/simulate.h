#pragma once
// Headless series of throws on the real dice world, for players and reviewers who want to see
// that the dice are fair: `dicebowl --simulate N [--dice K] [--seed S] [--report FILE]`.
//
// Every throw goes through the world's PrepareDice, SetDicePos and ThrowDice, like a finger
// on the dice screen: held around a random table point (the world keeps it within 3.5 of the
// middle) with a random turn of the ring, flung in any direction at any speed from a drop at
// rest to beyond the 36 cap, with the spins the world draws itself. Throws are cut into blocks
// of a fixed size, each block on a fresh world, and the throws' random draws come from the seed
// and the throw's number only; so the numbers depend on the seed alone, never on the threads.

#include <atomic>
#include <string>
#include <vector>

class CWorldDice;

struct SSimulateRun
{
    int m_numThrows = 0;
    int m_numDice = 4;
};

struct SSimulateOptions
{
    std::vector<SSimulateRun> m_vRun;
    long m_nSeed = 0;
    // Markdown report; empty: standard output.
    std::string m_strReport;
    // Folder the game data is read from (data_dice/... below it).
    std::string m_strResources;
    // 0: one per core, at most 8.
    int m_numThreads = 0;
    // The command line to print in the report.
    std::string m_strCommand;
    bool m_bProgress = true;
    bool m_bVerbose = false;
};

// One throw's outcome, as the statistics take it.
struct SSimulatedThrow
{
    // The faces of the last attempt (the one every die came to rest flat in, unless it
    // gave up); index 0 is die 1.
    int m_face[4] = {};
    // Attempts after the first: a die that showed no face, or dice still rolling after 30 s
    // of simulated time, make the player throw again.
    int m_numRethrows = 0;
    int m_numCocked = 0;
    int m_numStuck = 0;
    // Dice that came to rest outside the bowl, over all attempts.
    int m_numOutOfBowl = 0;
    // Simulated seconds each attempt took to settle (30 for a stuck one).
    std::vector<float> m_vSettle;
    // No flat result within the re-throw limit.
    bool m_bGaveUp = false;
    // The first attempt that ended with a die showing no face; -1 for none.
    int m_nCockedAttempt = -1;
};

// Throws number first .. first + count - 1 of the series for seed on world, which is built and
// has its dice count set. progress, when given, counts the finished throws.
void SimulateBlock(CWorldDice& world, long seed, int first, int count, std::vector<SSimulatedThrow>& out,
                   std::atomic<int>* progress = nullptr);

// Leaves a fresh world (built, dice count set) as throw n's attempt left it in the series for
// seed: the throws before it in its block are thrown first, as the series threw them.
void ReplaySimulatedThrow(CWorldDice& world, long seed, int n, int attempt);

// Runs every series and writes the report; the process exit status (0 on success).
int RunSimulation(const SSimulateOptions& options);

// Upper tail of the chi-square distribution: P(X >= x) with df degrees of freedom.
double ChiSquareTail(double x, int df);
