// What each effect of the effects demo costs per frame at 720 x 1280, against the plain lit
// pass of the same scene: the demo's own stage (ground, four bodies, the sky, the light a
// quarter of the way round), one mode per run, each frame updated as the demo updates it and
// ended with glFinish.
//
// Two clocks: the main thread's CPU time is the engine's side of the frame (passes, uniforms,
// draw calls); the process's CPU time adds Mesa's rasteriser threads, which stand in for the
// GPU here. Ratios are on CPU time, with wall time beside them, and the draw calls and program
// switches of a frame are shown for each effect. On a busy machine run it as
//     build/bench/render_effects_bench --benchmark_repetitions=3
// and the ratios are taken from the medians.

#include <GLES2/gl2.h>

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "app/demo_effects.h"
#include "bench/render/bench_engine.h"
#include "bench/support/ratio_reporter.h"

using namespace Vantor3D;

namespace
{

const int kWidth = 720;
const int kHeight = 1280;
// The moment of the demo that every frame shows, so that every run draws the same picture.
const double kDemoTime = 5.0;

struct SEffectsBench : SBenchEngine
{
    CEffectsStage* stage = nullptr;
    bool ok = false;
};

void BuildStage(SEffectsBench& b)
{
    b.stage = new CEffectsStage();
    b.ok = b.stage->Build(b.engine, kWidth, kHeight);
}

SEffectsBench& Bench()
{
    return BenchOnce(kWidth, kHeight, BuildStage);
}

void RunMode(benchmark::State& state)
{
    SEffectsBench& b = Bench();
    if (!b.ok)
    {
        state.SkipWithError("no headless ES 2.0 context or demo scene");
        return;
    }
    int mode = static_cast<int>(state.range(0));
    b.stage->SetMode(mode);
    b.stage->SetTime(kDemoTime);
    // One frame outside the clock: programs and textures of the mode are made and warm.
    b.stage->Render();
    glFinish();
    b.engine->ResetStats();
    int frames = 0;
    for (auto _ : state)
    {
        b.stage->SetTime(kDemoTime);
        b.stage->Render();
        glFinish();
        ++frames;
    }
    const SRenderStats& stats = b.engine->GetStats();
    state.counters["draws/frame"] = static_cast<double>(stats.m_numDrawCall) / frames;
    state.counters["programs/frame"] = static_cast<double>(stats.m_numProgramSwitch) / frames;
    state.SetLabel(GetEffectModeName(mode));
}

void BM_Effect(benchmark::State& state)
{
    RunMode(state);
}

void BM_EffectProcess(benchmark::State& state)
{
    RunMode(state);
}

BENCHMARK(BM_Effect)->DenseRange(0, EFFECT_MODE_COUNT - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectProcess)->DenseRange(0, EFFECT_MODE_COUNT - 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PrintTable(const CRatioReporter& reporter, const char* function, const char* clock)
{
    std::string plain = std::string(function) + "/0";
    if (reporter.Cpu(plain) <= 0.0)
    {
        return;
    }
    printf("\n%s: each effect against \"%s\" (%.2f ms CPU, %.2f ms wall a frame)\n", clock,
           GetEffectModeName(EFFECT_MODE_PLAIN), 1e3 * reporter.Cpu(plain), 1e3 * reporter.Real(plain));
    for (int mode = 1; mode < EFFECT_MODE_COUNT; ++mode)
    {
        std::string name = std::string(function) + "/" + std::to_string(mode);
        if (reporter.Cpu(name) > 0.0 && reporter.Real(plain) > 0.0)
        {
            printf("  %-34s CPU %6.2f x   wall %6.2f x\n", GetEffectModeName(mode), reporter.Cpu(name) / reporter.Cpu(plain),
                   reporter.Real(name) / reporter.Real(plain));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter, "BM_Effect", "main thread (the engine's work)");
    PrintTable(reporter, "BM_EffectProcess", "whole process (with the rasteriser's threads)");
    benchmark::Shutdown();
    return 0;
}
