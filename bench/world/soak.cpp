// Soak: 10 000 throws of four dice in one process on one world, as a long session would make
// them; the resident memory is sampled every 1000 throws and must stay flat (within 2 MB after
// the first thousand), and the time per throw is printed. `bench_world_soak [throws]`.

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "tests/world/world_fixture.h"

namespace
{

// The second number in statm is the resident size in pages, so 500 pages of 4096 bytes give 500 *
// 4 = 2000 KiB. Returns 0 when the file can't be opened or read.
long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f)
    {
        return 0;
    }
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
    {
        resident = 0;
    }
    fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number; the floor of 1000 covers that too and leaves at
    // least one memory sample.
    const int throws = argc > 1 ? std::max(1000, atoi(argv[1])) : 10000;
    if (!worldtest::CGameData::Present())
    {
        fprintf(stderr, "soak: no game data in %s\n", V3D_RES_DIR);
        return 1;
    }
    worldtest::CGameData data;
    worldtest::WorldPtr world = worldtest::BuildWorld();
    // A fixed seed, set after the world is built, starts the draws below at the same point in
    // every run.
    srand48(2026);
    std::vector<long> rss;
    long frames = 0;
    int stuck = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < throws; ++n)
    {
        world->ActiveNumDice(4);
        world->m_fTurnTotal = float(lrand48() % 628) / 100.0f;
        world->PrepareDice();
        world->SetDicePos(Vantor3D::Vector3(float(lrand48() % 70) / 10.0f - 3.5f, float(lrand48() % 70) / 10.0f - 3.5f, 6));
        world->ThrowDice(Vantor3D::Vector3(float(lrand48() % 72) - 36.0f, float(lrand48() % 72) - 36.0f, 0));
        // At most 2700 frames, 30 simulated seconds at 90 a second. A negative result counts as
        // stuck and adds the full 2700 to the frame total.
        const int f = worldtest::SettleWorld(*world, 30 * 90);
        stuck += f < 0;
        frames += f < 0 ? 30 * 90 : f;
        Vantor3D::CFlag faces;
        std::string text;
        world->GetDiceResult(faces, text);
        if ((n + 1) % 1000 == 0)
        {
            rss.push_back(ResidentKiB());
            printf("throw %5d: resident %ld KiB\n", n + 1, rss.back());
            fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Sample 0, taken after throw 1000, is left out as warm-up; 10000 throws leave samples 1 to 9.
    // Below 2000 throws there is one sample and the spread is 0.
    long low = rss.size() > 1 ? rss[1] : 0;
    long high = low;
    for (size_t i = 1; i < rss.size(); ++i)
    {
        low = std::min(low, rss[i]);
        high = std::max(high, rss[i]);
    }
    printf("%d throws, %.2f ms a throw (%.1f simulated s each), %d stuck\n", throws, 1000.0 * seconds / throws,
           double(frames) / 90.0 / throws, stuck);
    printf("resident after the first 1000 throws: %ld to %ld KiB, spread %ld KiB (limit 2048): %s\n", low, high,
           high - low, high - low <= 2048 ? "flat" : "GROWING");
    // A stuck throw fails the run even when memory is flat.
    return high - low <= 2048 && stuck == 0 ? 0 : 1;
}
