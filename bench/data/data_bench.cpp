// How long the generator takes for each file it makes (the build runs all of them on every
// data change), and what the rounded die costs the physics: the same seeded throws of four
// dice, to sleep, with the dice from dice.phy against the plain box the world falls back to,
// side by side with their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/io/directory.h"
#include "engine/io/host_file.h"
#include "engine/io/package.h"
#include "tests/data/dice_table_world.h"
#include "tests/support/test_resource.h"
#include "tools/dicegen/assets.h"

namespace
{

void MakeAsset(benchmark::State& state, const DiceGen::SAsset& asset)
{
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::vector<uint8_t> out;
        std::string error;
        if (!asset.make(out, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}

struct SThrowRun
{
    double seconds = 0.0;
    long steps = 0;
};

// Throws first..first+count-1 on a table built with or without the rounded dice.
SThrowRun RunThrows(bool plainBoxes, int first, int count)
{
    SThrowRun run;
    datatest::CDiceTable table;
    std::string error;
    if (!table.Build(error, plainBoxes))
    {
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int n = first; n < first + count; ++n)
    {
        table.ThrowSeeded(n);
        run.steps += table.StepUntilAsleep(int(10.0f * datatest::kStepsPerSecond));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    table.TearDown();
    return run;
}

void BM_ThrowsRoundedAgainstBox(benchmark::State& state)
{
    CScopedTestResource res;
    res->m_strHomePath = ".";
    Vantor3D::HostReadFileFn prevReader = Vantor3D::SetHostFileRoot(V3D_RES_DIR);
    Vantor3D::CDirectory::m_strPathCurrent = ".";
    Vantor3D::CPackFile* package = Vantor3D::CPackFile::OpenPackage("data_dice/pack/model_ui.tar", "data_dice");
    if (!package)
    {
        state.SkipWithError("no data_dice/pack/model_ui.tar in the resource root");
        Vantor3D::SetHostFileReader(prevReader);
        return;
    }
    Vantor3D::CPhysicsBullet::m_pPackage = package;
    SThrowRun rounded;
    SThrowRun box;
    int first = 0;
    for (auto _ : state)
    {
        const SThrowRun r = RunThrows(false, first, 10);
        const SThrowRun b = RunThrows(true, first, 10);
        rounded.seconds += r.seconds;
        rounded.steps += r.steps;
        box.seconds += b.seconds;
        box.steps += b.steps;
        first += 10;
    }
    // Per step of the world, and the steps a throw needs before every die sleeps.
    const double roundedStep = rounded.seconds / double(std::max(1L, rounded.steps));
    const double boxStep = box.seconds / double(std::max(1L, box.steps));
    state.counters["rounded_us_per_step"] = roundedStep * 1e6;
    state.counters["box_us_per_step"] = boxStep * 1e6;
    state.counters["step_ratio"] = roundedStep / boxStep;
    state.counters["rounded_steps_per_throw"] = double(rounded.steps) / (10.0 * double(state.iterations()));
    state.counters["box_steps_per_throw"] = double(box.steps) / (10.0 * double(state.iterations()));
    Vantor3D::CPhysicsBullet::m_pPackage = nullptr;
    delete package;
    Vantor3D::SetHostFileReader(prevReader);
}
BENCHMARK(BM_ThrowsRoundedAgainstBox)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    for (const DiceGen::SAsset& asset : DiceGen::AllAssets())
    {
        // The sounds are alike and quick; one of each kind is enough.
        if (asset.path.find("/sound/") != std::string::npos && asset.path.find("00.wav") == std::string::npos &&
            asset.path.find("best") == std::string::npos && asset.path.find("click") == std::string::npos)
        {
            continue;
        }
        benchmark::RegisterBenchmark(("Make/" + asset.path).c_str(), MakeAsset, asset)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
