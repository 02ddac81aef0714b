// What the dice world costs per frame: one frame's Update with four rolling dice against the
// bare physics step of the same bodies with the same contact walk (Bullet's step, the tick
// callback that offers every contact point to the knock rule), as a ratio of CPU times; and the
// per-frame cost of the camera glide and of choosing a knock sound.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/support/ratio_reporter.h"
#include "engine/graphics/transit_camera.h"
#include "tests/world/world_fixture.h"

namespace
{

using Vantor3D::Vector3;

// Throw k of the series: the same spins on both sides, whatever else drew from the world.
void Throw(CWorldDice& world, int k)
{
    world.m_random.Seed(100 + k);
    world.m_fTurnTotal = 0.7f * float(k);
    world.PrepareDice();
    world.SetDicePos(Vector3(float(k % 5) - 2.0f, 1.0f, 6.0f));
    world.ThrowDice(Vector3(30.0f, float(k % 7) * 3.0f - 9.0f, 0.0f));
}

template <bool kWholeUpdate>
void RunFrames(benchmark::State& state)
{
    if (!worldtest::CGameData::Present())
    {
        state.SkipWithError("no game data in the resource root");
        return;
    }
    worldtest::CGameData data;
    worldtest::WorldPtr world = worldtest::BuildWorld();
    int throws = 0;
    Throw(*world, throws++);
    long frames = 0;
    for (auto _ : state)
    {
        if (kWholeUpdate)
        {
            world->Update(1.0 / 90.0);
        }
        else
        {
            world->m_pDynamicsWorld->stepSimulation(1.0f / 90.0f, 1, 1.0f / 90.0f);
        }
        ++frames;
        // The dice keep rolling: when they sleep (or after 4 s) the next throw goes.
        if (frames % 360 == 0 || world->CheckOverDice())
        {
            state.PauseTiming();
            Throw(*world, throws++);
            state.ResumeTiming();
        }
    }
    state.counters["throws"] = throws;
}

void BM_WorldUpdate(benchmark::State& state)
{
    RunFrames<true>(state);
}
BENCHMARK(BM_WorldUpdate)->MinTime(2.0);

void BM_BareStep(benchmark::State& state)
{
    RunFrames<false>(state);
}
BENCHMARK(BM_BareStep)->MinTime(2.0);

void BM_CameraGlide(benchmark::State& state)
{
    worldtest::CGameData data;
    CWorldDice world;
    world.ResetCamera();
    world.AutoPanCamera(false);
    for (auto _ : state)
    {
        world.m_camera.Update(1.0 / 60.0);
        const Vantor3D::CTransitCamera* glide = world.m_camera.m_pTransit;
        if (!glide || glide->m_timeElapsed >= glide->m_fDuration)
        {
            world.AutoPanCamera(false);
        }
        benchmark::DoNotOptimize(world.m_camera.m_posEye);
    }
}
BENCHMARK(BM_CameraGlide);

void BM_KnockChoice(benchmark::State& state)
{
    if (!worldtest::CGameData::Present())
    {
        state.SkipWithError("no game data in the resource root");
        return;
    }
    worldtest::CGameData data;
    worldtest::WorldPtr world = worldtest::BuildWorld();
    world->m_pBodyDice[0]->setLinearVelocity(btVector3(0, 15, 0));
    btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 1), 0.0f);
    for (auto _ : state)
    {
        world->CollisionContact(world->m_pBodyBowl, world->m_pBodyDice[0], point);
        benchmark::DoNotOptimize(world->m_idLastKnock);
    }
}
BENCHMARK(BM_KnockChoice);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("world Update / bare step + contact walk (CPU)", "BM_WorldUpdate", "BM_BareStep", true);
    reporter.PrintRatio("world Update / bare step + contact walk (wall)", "BM_WorldUpdate", "BM_BareStep", false);
    benchmark::Shutdown();
    return 0;
}
