#include "app/simulate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "app/world_dice.h"
#include "engine/core/app_engine.h"
#include "engine/core/resource_manager.h"
#include "engine/graphics/cache.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"

using namespace Vantor3D;

namespace
{

constexpr int kBlockSize = 250;
constexpr int kStepsPerSecond = 90;
constexpr int kStuckSeconds = 30;
constexpr int kMaxRethrows = 20;
constexpr double kTwoPi = 6.283185307179586;

// Host services for a run without a window: the log goes to stderr with --verbose.
class CBatchResource : public IResourceManager
{
public:
    explicit CBatchResource(bool verbose) : m_bVerbose(verbose) { m_strHomePath = "."; }
    double GetCurrentTime() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    double GetAbsoluteTime() const override { return GetCurrentTime(); }
    std::string GetLanguageCode() const override { return "en"; }
    const char* GetLocalizable(const char* key) override { return key ? key : ""; }
    void MessageBox(const char*, const char*, const char*, const char*) const override {}
    TextureDescription LoadImageFile(const char*) override { return {}; }
    TextureDescription LoadImage_pvr(const char*) override { return {}; }
    int TextOut(int, int, const char*, TextureDescription&) override { return 0; }
    int OutputView(TextureDescription&) override { return 0; }
    int LoadImage_png(const char*, TextureDescription&) override { return 0; }
    int OutputTextLabel(const char*, TextureDescription&, const SFont&) override { return 0; }
    int LoadImageData(const void*, int, TextureDescription&) override { return 0; }
    void* GetImageData() override { return nullptr; }
    void UnloadImage() override {}
    int GenerateImage(const TextureDescription&) override { return 0; }
    int ResizeImage(const void*, int, int) override { return 0; }
    void SaveToAlbum(const TextureDescription*) override {}
    void ScreenshotToAlbum() override {}
    void Log(const char* format, ...) override
    {
        if (!m_bVerbose)
        {
            return;
        }
        char line[260];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        std::lock_guard<std::mutex> hold(m_lock);
        fprintf(stderr, "%s\n", line);
    }

private:
    bool m_bVerbose;
    std::mutex m_lock;
};

uint64_t SplitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The seed of stream `which` of throw n.
long ThrowSeed(long seed, int n, int which)
{
    return long(SplitMix(SplitMix(uint64_t(seed)) ^ (uint64_t(n) * 4 + uint64_t(which))) & 0x7FFFFFFF);
}

double Uniform(CDiceRandom& random)
{
    return double(random.Next()) / 2147483648.0;
}

struct SAttempt
{
    bool settled = false;
    int frames = 0;
};

SAttempt ThrowOnce(CWorldDice& world, CDiceRandom& fling)
{
    // Finger down somewhere on the table, a drag, and the lift with the last movement's speed.
    world.m_fTurnTotal = float(Uniform(fling) * kTwoPi);
    world.m_fTurnPending = 0.0f;
    world.PrepareDice();
    for (int move = 0; move < 2; ++move)
    {
        const double r = 5.0 * std::sqrt(Uniform(fling));
        const double a = Uniform(fling) * kTwoPi;
        world.SetDicePos(Vector3(float(r * std::cos(a)), float(r * std::sin(a)), 6.0f));
    }
    // A quarter of the flings are faster than the cap; the rest anywhere from 0 up to it.
    const double speed = 48.0 * Uniform(fling);
    const double dir = Uniform(fling) * kTwoPi;
    world.ThrowDice(Vector3(float(speed * std::cos(dir)), float(speed * std::sin(dir)), 0.0f));
    SAttempt attempt;
    const double dt = 1.0 / kStepsPerSecond;
    while (attempt.frames < kStuckSeconds * kStepsPerSecond)
    {
        world.Update(dt);
        ++attempt.frames;
        if (world.CheckOverDice())
        {
            attempt.settled = true;
            break;
        }
    }
    return attempt;
}

} // namespace

namespace
{

// Throw n of the series, from its first attempt up to the flat one, or up to lastAttempt.
SSimulatedThrow SimulateThrow(CWorldDice& world, long seed, int n, int lastAttempt)
{
    SSimulatedThrow result;
    CDiceRandom fling;
    fling.Seed(ThrowSeed(seed, n, 0));
    world.m_random.Seed(ThrowSeed(seed, n, 1));
    for (int attempt = 0; attempt <= lastAttempt; ++attempt)
    {
        const SAttempt a = ThrowOnce(world, fling);
        result.m_vSettle.push_back(float(a.frames) / float(kStepsPerSecond));
        int cocked = 0;
        for (int i = 0; i < world.m_numDiceActive; ++i)
        {
            result.m_face[i] = world.ReadDie(i);
            cocked += result.m_face[i] == 0;
            result.m_numOutOfBowl += !world.IsDieInBowl(i);
        }
        result.m_numCocked += cocked;
        result.m_numStuck += !a.settled;
        if (cocked > 0 && result.m_nCockedAttempt < 0)
        {
            result.m_nCockedAttempt = attempt;
        }
        if ((a.settled && cocked == 0) || attempt == lastAttempt)
        {
            break;
        }
        if (attempt == kMaxRethrows)
        {
            result.m_bGaveUp = true;
        }
        else
        {
            ++result.m_numRethrows;
        }
    }
    return result;
}

} // namespace

void SimulateBlock(CWorldDice& world, long seed, int first, int count, std::vector<SSimulatedThrow>& out,
                   std::atomic<int>* progress)
{
    world.m_bPrintThrows = false;
    for (int n = first; n < first + count; ++n)
    {
        out.push_back(SimulateThrow(world, seed, n, kMaxRethrows));
        if (progress)
        {
            ++*progress;
        }
    }
}

void ReplaySimulatedThrow(CWorldDice& world, long seed, int n, int attempt)
{
    std::vector<SSimulatedThrow> before;
    const int first = n - n % kBlockSize;
    SimulateBlock(world, seed, first, n - first, before);
    SimulateThrow(world, seed, n, attempt);
}

double ChiSquareTail(double x, int df)
{
    if (x <= 0.0 || df <= 0)
    {
        return 1.0;
    }
    // Regularised upper incomplete gamma Q(a, z): the series below a + 1, Lentz's continued
    // fraction above.
    const double a = 0.5 * df;
    const double z = 0.5 * x;
    const double front = std::exp(-z + a * std::log(z) - std::lgamma(a));
    if (z < a + 1.0)
    {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 1000; ++n)
        {
            term *= z / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15)
            {
                break;
            }
        }
        return std::max(0.0, 1.0 - sum * front);
    }
    const double tiny = 1e-300;
    double b = z + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i)
    {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-15)
        {
            break;
        }
    }
    return front * h;
}

namespace
{

struct SRunResult
{
    SSimulateRun run;
    std::vector<SSimulatedThrow> throws;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
};

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool RunSeries(const SSimulateOptions& options, const SSimulateRun& run, int threads, SRunResult& result,
               std::string& error)
{
    const int blocks = (run.m_numThrows + kBlockSize - 1) / kBlockSize;
    std::vector<std::vector<SSimulatedThrow>> done(static_cast<size_t>(blocks));
    std::atomic<int> finished{0};
    std::atomic<bool> running{true};
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    // The progress line, redrawn in place while the rounds run.
    std::thread progress([&]() {
        while (options.m_bProgress)
        {
            const int n = finished;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fprintf(stderr, "\rsimulate: %d %s, %d / %d throws (%d%%), %.0f throws/s   ", run.m_numDice,
                    run.m_numDice == 1 ? "die" : "dice", n, run.m_numThrows, int(100.0 * n / run.m_numThrows),
                    seconds > 0 ? n / seconds : 0.0);
            if (!running)
            {
                fprintf(stderr, "\n");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    bool ok = true;
    // Worlds are built and torn down only while none steps: building one resets Bullet's
    // process-wide sleeping delay for a moment, which would reach a world stepping meanwhile.
    for (int round = 0; ok && round < blocks; round += threads)
    {
        const int count = std::min(threads, blocks - round);
        std::vector<std::unique_ptr<CWorldDice>> worlds;
        for (int w = 0; w < count; ++w)
        {
            worlds.emplace_back(new CWorldDice());
            worlds.back()->Init();
            worlds.back()->ActiveNumDice(run.m_numDice);
            if (!worlds.back()->m_pBodyBowl || !worlds.back()->m_pBodyDice[0])
            {
                error = "the dice world has no bowl or no dice (is the game data in the resource folder?)";
                ok = false;
            }
        }
        std::vector<std::thread> pool;
        for (int w = 0; ok && w < count; ++w)
        {
            const int b = round + w;
            const int first = b * kBlockSize;
            const int size = std::min(kBlockSize, run.m_numThrows - first);
            pool.emplace_back(SimulateBlock, std::ref(*worlds[size_t(w)]), options.m_nSeed, first, size,
                              std::ref(done[size_t(b)]), &finished);
        }
        for (std::thread& t : pool)
        {
            t.join();
        }
        for (std::unique_ptr<CWorldDice>& world : worlds)
        {
            world->DeInit();
        }
    }
    running = false;
    progress.join();
    if (!ok)
    {
        return false;
    }
    result.run = run;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = CpuSeconds() - cpuStart;
    for (std::vector<SSimulatedThrow>& block : done)
    {
        result.throws.insert(result.throws.end(), block.begin(), block.end());
    }
    return true;
}

// The result rows of four dice as the player sees them: the named results, both kinds of
// "嘸", and each point score.
struct SResultRow
{
    std::string name;
    int numExact = 0;
    int numSeen = 0;
};

int RowOf(const SDiceScore& s)
{
    switch (s.m_kind)
    {
    case SDiceScore::KIND_ALL_SAME:
        return 0;
    case SDiceScore::KIND_EIGHTEEN:
        return 1;
    case SDiceScore::KIND_BG3:
        return 2;
    case SDiceScore::KIND_NONE_TRIPLE:
        return 3;
    case SDiceScore::KIND_NONE_DIFFERENT:
        return 4;
    default:
        // Points 4..11: rows 5..12.
        return 5 + std::clamp(s.m_nScore, 4, 11) - 4;
    }
}

std::vector<SResultRow> ResultRows()
{
    std::vector<SResultRow> rows = {{"一色 (four of a kind)"},
                                    {"拾捌 (two pairs, the higher of sixes)"},
                                    {"BG3 (a pair, the others 1 and 2)"},
                                    {"嘸 (three of a kind)"},
                                    {"嘸 (all different)"}};
    for (int p = 4; p <= 11; ++p)
    {
        rows.push_back({std::to_string(p) + " points"});
    }
    for (int a = 1; a <= 6; ++a)
    {
        for (int b = 1; b <= 6; ++b)
        {
            for (int c = 1; c <= 6; ++c)
            {
                for (int d = 1; d <= 6; ++d)
                {
                    const int f[4] = {a, b, c, d};
                    ++rows[size_t(RowOf(CWorldDice::ScoreDice(f, 4)))].numExact;
                }
            }
        }
    }
    return rows;
}

void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Appendf(std::string& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    out += buffer;
}

struct SChecks
{
    int passed = 0;
    int failed = 0;
    std::string lines;

    void Check(bool ok, const std::string& what)
    {
        (ok ? passed : failed) += 1;
        lines += std::string("- ") + (ok ? "pass: " : "FAIL: ") + what + "\n";
    }
};

std::string Bar(double fraction, int width)
{
    const int n = int(std::lround(std::clamp(fraction, 0.0, 1.0) * width));
    std::string bar;
    for (int i = 0; i < n; ++i)
    {
        bar += "#";
    }
    return bar;
}

void WriteSeries(std::string& out, SChecks& checks, const SRunResult& r)
{
    const int dice = r.run.m_numDice;
    const int throws = int(r.throws.size());
    Appendf(out, "\n## %d throws of %d %s\n\n", throws, dice, dice == 1 ? "die" : "dice");

    // Faces of the flat results, per die and pooled.
    long counts[5][7] = {};
    long rethrows = 0, cocked = 0, stuck = 0, outOfBowl = 0, gaveUp = 0, attempts = 0;
    std::vector<float> settle;
    for (const SSimulatedThrow& t : r.throws)
    {
        rethrows += t.m_numRethrows;
        cocked += t.m_numCocked;
        stuck += t.m_numStuck;
        outOfBowl += t.m_numOutOfBowl;
        gaveUp += t.m_bGaveUp;
        attempts += long(t.m_vSettle.size());
        settle.insert(settle.end(), t.m_vSettle.begin(), t.m_vSettle.end());
        if (t.m_bGaveUp)
        {
            continue;
        }
        for (int i = 0; i < dice; ++i)
        {
            ++counts[i][t.m_face[i]];
            ++counts[4][t.m_face[i]];
        }
    }
    out += "### Faces\n\n";
    out += "Each face's count in the flat results (a throw with a die that showed no face is thrown again, below).\n\n";
    out += "| face |";
    for (int i = 0; i < dice; ++i)
    {
        Appendf(out, " die %d |", i + 1);
    }
    if (dice > 1)
    {
        out += " all dice | share |";
    }
    else
    {
        out += " share |";
    }
    out += "\n|---|";
    for (int i = 0; i < dice + (dice > 1 ? 2 : 1); ++i)
    {
        out += "---:|";
    }
    out += "\n";
    const int pooled = dice > 1 ? 4 : 0;
    long pooledTotal = 0;
    for (int f = 1; f <= 6; ++f)
    {
        pooledTotal += counts[pooled][f];
    }
    for (int f = 1; f <= 6; ++f)
    {
        Appendf(out, "| %d |", f);
        for (int i = 0; i < dice; ++i)
        {
            Appendf(out, " %ld |", counts[i][f]);
        }
        if (dice > 1)
        {
            Appendf(out, " %ld |", counts[4][f]);
        }
        Appendf(out, " %.4f `%s` |\n", pooledTotal ? double(counts[pooled][f]) / pooledTotal : 0.0,
                Bar(pooledTotal ? 6.0 * counts[pooled][f] / pooledTotal / 2.0 : 0.0, 30).c_str());
    }
    out += "\nThe bar is the face's share against twice the fair 1/6 (a fair face fills half of it).\n\n";
    out += "Chi-square against six equal faces (5 degrees of freedom):\n\n| | χ² | p-value |\n|---|---:|---:|\n";
    double pooledP = 1.0;
    std::vector<int> rowsChi;
    for (int i = 0; i < dice; ++i)
    {
        rowsChi.push_back(i);
    }
    if (dice > 1)
    {
        rowsChi.push_back(4);
    }
    for (int i : rowsChi)
    {
        long total = 0;
        for (int f = 1; f <= 6; ++f)
        {
            total += counts[i][f];
        }
        double chi = 0.0;
        for (int f = 1; f <= 6; ++f)
        {
            const double e = total / 6.0;
            chi += e > 0 ? (counts[i][f] - e) * (counts[i][f] - e) / e : 0.0;
        }
        const double p = ChiSquareTail(chi, 5);
        if (i == pooled)
        {
            pooledP = p;
        }
        const std::string name = i == 4 ? "all dice" : "die " + std::to_string(i + 1);
        Appendf(out, "| %s | %.2f | %.4f |\n", name.c_str(), chi, p);
    }
    char what[200];
    snprintf(what, sizeof(what), "%d %s: faces pooled, chi-square p-value %.4f above 0.01", throws,
             dice == 1 ? "one-die throws" : "throws", pooledP);
    checks.Check(pooledP > 0.01, what);

    if (dice == 4)
    {
        std::vector<SResultRow> rows = ResultRows();
        int flat = 0;
        for (const SSimulatedThrow& t : r.throws)
        {
            if (!t.m_bGaveUp)
            {
                ++rows[size_t(RowOf(CWorldDice::ScoreDice(t.m_face, 4)))].numSeen;
                ++flat;
            }
        }
        out += "\n### Results of four dice\n\n";
        out += "Against the exact probabilities from all 1296 outcomes of four fair dice; z is the distance "
               "in standard errors.\n\n";
        out += "| result | outcomes of 1296 | exact | seen | share | z |\n|---|---:|---:|---:|---:|---:|\n";
        int outside = 0;
        for (const SResultRow& row : rows)
        {
            const double p = row.numExact / 1296.0;
            const double share = flat ? double(row.numSeen) / flat : 0.0;
            const double se = flat ? std::sqrt(p * (1.0 - p) / flat) : 0.0;
            const double z = se > 0 ? (share - p) / se : 0.0;
            outside += std::fabs(z) > 4.0;
            Appendf(out, "| %s | %d | %.5f | %d | %.5f | %+.2f |\n", row.name.c_str(), row.numExact, p, row.numSeen,
                    share, z);
        }
        snprintf(what, sizeof(what), "four-dice results: every row within 4 standard errors of its exact "
                 "probability (%d outside)", outside);
        checks.Check(outside == 0, what);
    }

    out += "\n### Dice that did not settle flat, and dice out of the bowl\n\n";
    Appendf(out, "| | count |\n|---|---:|\n| throws | %d |\n| attempts (throws and re-throws) | %ld |\n", throws,
            attempts);
    Appendf(out, "| dice that came to rest showing no face (leaning) | %ld |\n", cocked);
    Appendf(out, "| re-throws (a leaning die or a stuck throw) | %ld |\n", rethrows);
    Appendf(out, "| attempts still rolling after %d s of simulated time (stuck) | %ld |\n", kStuckSeconds, stuck);
    Appendf(out, "| dice that came to rest outside the bowl | %ld |\n", outOfBowl);
    Appendf(out, "| throws given up after %d re-throws | %ld |\n", kMaxRethrows, gaveUp);
    std::string leaning;
    int listed = 0;
    for (size_t n = 0; n < r.throws.size() && listed < 12; ++n)
    {
        if (r.throws[n].m_nCockedAttempt >= 0)
        {
            leaning += (listed ? ", " : "") + std::to_string(n) + " (attempt " +
                       std::to_string(r.throws[n].m_nCockedAttempt) + ")";
            ++listed;
        }
    }
    if (listed > 0)
    {
        Appendf(out, "\nThrows that ended with a die leaning (the first %d; ReplaySimulatedThrow with this seed "
                     "and %d %s rebuilds one): %s.\n", listed, dice, dice == 1 ? "die" : "dice", leaning.c_str());
    }
    checks.Check(outOfBowl == 0, std::to_string(throws) + " throws of " + std::to_string(dice) +
                                     ": no die out of the bowl (" + std::to_string(outOfBowl) + ")");
    checks.Check(stuck == 0, std::to_string(throws) + " throws of " + std::to_string(dice) +
                                 ": no attempt stuck for 30 s (" + std::to_string(stuck) + ")");

    out += "\n### Settle time\n\nSimulated seconds from the throw until every die sleeps, per attempt.\n\n";
    std::sort(settle.begin(), settle.end());
    auto at = [&](double q) { return settle.empty() ? 0.0 : double(settle[size_t(q * double(settle.size() - 1))]); };
    double mean = 0.0;
    for (float s : settle)
    {
        mean += s;
    }
    mean /= std::max<size_t>(1, settle.size());
    Appendf(out, "| mean | min | median | 90%% | 99%% | max |\n|---:|---:|---:|---:|---:|---:|\n");
    Appendf(out, "| %.2f s | %.2f s | %.2f s | %.2f s | %.2f s | %.2f s |\n\n", mean, at(0.0), at(0.5), at(0.9),
            at(0.99), at(1.0));
    out += "```\n";
    const int buckets = 16;
    std::vector<long> histogram(size_t(buckets), 0);
    for (float s : settle)
    {
        ++histogram[size_t(std::min(buckets - 1, int(s / 0.5f)))];
    }
    const long most = *std::max_element(histogram.begin(), histogram.end());
    for (int b = 0; b < buckets; ++b)
    {
        char label[32];
        if (b == buckets - 1)
        {
            snprintf(label, sizeof(label), "%4.1f s and more", b * 0.5);
        }
        else
        {
            snprintf(label, sizeof(label), "%4.1f to %4.1f s", b * 0.5, (b + 1) * 0.5);
        }
        Appendf(out, "%-16s %7ld %s\n", label, histogram[size_t(b)],
                Bar(most ? double(histogram[size_t(b)]) / most : 0.0, 50).c_str());
    }
    out += "```\n";

    out += "\n### Time\n\nOn the machine that made this report (these two lines alone depend on it).\n\n";
    Appendf(out, "- wall time per simulated throw: %.2f ms (%.1f s for %ld attempts)\n",
            attempts ? 1000.0 * r.wallSeconds / attempts : 0.0, r.wallSeconds, attempts);
    Appendf(out, "- CPU time per simulated throw: %.2f ms\n", attempts ? 1000.0 * r.cpuSeconds / attempts : 0.0);
}

} // namespace

int RunSimulation(const SSimulateOptions& options)
{
    if (options.m_vRun.empty())
    {
        fprintf(stderr, "dicebowl: --simulate needs a number of throws\n");
        return 2;
    }
    CBatchResource resource(options.m_bVerbose);
    IResourceManager* prevResource = CAppEngine::m_pResource;
    CAppEngine::m_pResource = &resource;
    HostReadFileFn prevReader = SetHostFileRoot(options.m_strResources.c_str());
    CPackFile* package = nullptr;
    std::string error;
    int status = 0;
    std::vector<SRunResult> results;
    const std::string prevDir = CDirectory::m_strPathCurrent;
    CDirectory::m_strPathCurrent = ".";
    package = CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    if (!package)
    {
        error = "no data_dice/pack/model_ui.tar in the resource folder";
        status = 1;
    }
    else
    {
        CPhysicsBullet::m_pPackage = package;
        CMesh::m_pPackage = package;
        CTexture::m_pPackage = package;
    }
    // The models and textures stay cached for the whole run: each block's fresh world finds
    // them instead of decoding them again.
    std::vector<CCache*> kept;
    if (status == 0)
    {
        CWorldDice probe;
        probe.Init();
        for (std::vector<CCache*>* cache : {&CCache::m_vCacheTexture, &CCache::m_vCachePOD})
        {
            for (CCache* item : *cache)
            {
                kept.push_back(item->AttachCache());
            }
        }
        probe.DeInit();
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = options.m_numThreads > 0 ? options.m_numThreads : int(std::min(8u, cores));
    for (const SSimulateRun& run : options.m_vRun)
    {
        if (status != 0)
        {
            break;
        }
        SRunResult result;
        if (!RunSeries(options, run, threads, result, error))
        {
            status = 1;
            break;
        }
        results.push_back(std::move(result));
    }
    for (CCache* item : kept)
    {
        item->DetachCache();
    }
    CCache::DeleteAllCache(true);

    if (status == 0)
    {
        std::string body;
        SChecks checks;
        for (const SRunResult& r : results)
        {
            WriteSeries(body, checks, r);
        }
        char date[32];
        const time_t now = time(nullptr);
        tm utc;
        gmtime_r(&now, &utc);
        strftime(date, sizeof(date), "%Y-%m-%d", &utc);
        std::string out;
        Appendf(out, "# Dice Bowl fairness report, seed %ld\n\n", options.m_nSeed);
        Appendf(out, "Made on %s by `%s`. Run the same command with the same seed and the same game data "
                     "for the same numbers (the time lines aside), whatever the number of threads.\n\n",
                date, options.m_strCommand.c_str());
        out += "Every throw goes through the dice world's own PrepareDice, SetDicePos and ThrowDice, as a "
               "finger on the dice screen does: the dice are held in their ring (turned at random) around a "
               "random table point, flung in any direction at a speed from 0 (a drop at rest) to 48, which "
               "the world cuts to its cap of 36 (a quarter of the throws), with the spins the world draws "
               "itself, and the world steps at 90 steps a second until every die sleeps. A throw that ends "
               "with a die showing no face, or that is still rolling after 30 s, is thrown again, as a "
               "player would.\n\n";
        Appendf(out, "## Checks\n\n%s", checks.lines.c_str());
        out += body;
        if (options.m_strReport.empty())
        {
            fputs(out.c_str(), stdout);
        }
        else
        {
            FILE* f = fopen(options.m_strReport.c_str(), "wb");
            if (!f || fwrite(out.data(), 1, out.size(), f) != out.size())
            {
                error = "cannot write the report " + options.m_strReport;
                status = 1;
            }
            if (f && fclose(f) != 0 && status == 0)
            {
                error = "cannot write the report " + options.m_strReport;
                status = 1;
            }
        }
        if (status == 0)
        {
            fprintf(stderr, "simulate: %d checks passed, %d failed%s%s\n", checks.passed, checks.failed,
                    options.m_strReport.empty() ? "" : "; report in ", options.m_strReport.c_str());
        }
    }
    if (status != 0)
    {
        fprintf(stderr, "dicebowl: %s\n", error.c_str());
    }
    CPhysicsBullet::m_pPackage = nullptr;
    CMesh::m_pPackage = nullptr;
    CTexture::m_pPackage = nullptr;
    delete package;
    CDirectory::m_strPathCurrent = prevDir;
    SetHostFileReader(prevReader);
    CAppEngine::m_pResource = prevResource;
    return status;
}
