// The dice app's costs, each beside what it is measured against:
//   - cold start of the real program to its first drawn frame of the main screen (what a
//     player waits for), against the same program starting the bare engine app (--demo bare);
//     CPU of the child process with its wall time beside it;
//   - the app's own Init and first frame in a running host, against the bare app's (the
//     same host services, GL context and render engine creation on both sides);
//   - CPU per frame of the dice screen with four dice rolling at 720 x 1280, with the draw
//     calls and program switches of a frame;
//   - peak resident memory of the real program over 300 frames of scripted play.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>
#include <cstdlib>
#include <string>

#include "app/app_bare.h"
#include "app/app_dice.h"
#include "app/host/dice_controller.h"
#include "app/ui_dice.h"
#include "app/world_dice.h"
#include "bench/support/ratio_reporter.h"
#include "engine/core/device.h"
#include "engine/graphics/render_engine_es2.h"
#include "engine/graphics/texture.h"
#include "engine/io/directory.h"
#include "engine/ui/window.h"
#include "tests/render/resource_root_reader.h"
#include "tests/support/gl_context.h"
#include "tests/support/test_resource.h"

using namespace Vantor3D;

namespace
{

struct SHost
{
    CTestGLContext* gl = nullptr;
    CResourceRootReader* reader = nullptr;
    std::string saveDir;
};

SHost& Host(int width, int height)
{
    static SHost host;
    static int madeW = 0;
    static int madeH = 0;
    if (!host.gl || madeW != width || madeH != height)
    {
        delete host.gl;
        host.gl = new CTestGLContext(width, height);
        madeW = width;
        madeH = height;
    }
    if (!host.reader)
    {
        if (chdir(V3D_RES_DIR) != 0)
        {
            std::fprintf(stderr, "bench_game: no resource root %s\n", V3D_RES_DIR);
        }
        CDirectory::m_strPathCurrent = ".";
        host.reader = new CResourceRootReader();
        char pattern[] = "/tmp/dicebench-XXXXXX";
        host.saveDir = mkdtemp(pattern) ? pattern : "/tmp";
    }
    return host;
}

// What the host does before it makes any app: services, render engine on the host's
// framebuffer, controller.
void MakeEngine(const SHost& host, int width, int height)
{
    CTestResource* res = new CTestResource();
    res->m_strDocumentsPath = host.saveDir;
    CAppEngine::m_pResource = res;
    CDevice::m_nDevWidth = width;
    CDevice::m_nDevHeight = height;
    CDevice::m_fScaleForRetina = 1.0f;
    CAppEngine::InitAppSize(width, height);
    CRenderEngineGL::m_flagGL = 0;
    CTexture::InitDefaultWhite();
    CAppEngine::m_pRenderEngine = CreateRenderEngineES2();
    CAppEngine::m_pRenderEngine->SetFBO_OS(0, 0, width, height, 3);
    CAppEngine::m_pController = CreateDiceController();
}

template <typename App> App* StartApp(const SHost& host, int width, int height)
{
    MakeEngine(host, width, height);
    App* app = new App();
    g_pApp = app;
    app->Init();
    app->Update(1.0 / 60.0);
    app->Render();
    glFinish();
    return app;
}

template <typename App> void ColdStart(benchmark::State& state)
{
    SHost& host = Host(540, 960);
    if (!host.gl->ok())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state)
    {
        App* app = StartApp<App>(host, 540, 960);
        state.PauseTiming();
        delete app;
        state.ResumeTiming();
    }
}

void BM_ColdStartGame(benchmark::State& state)
{
    ColdStart<CAppDice>(state);
}

void BM_ColdStartBare(benchmark::State& state)
{
    ColdStart<CAppBare>(state);
}

void BM_DiceScreenRolling720x1280(benchmark::State& state)
{
    SHost& host = Host(720, 1280);
    if (!host.gl->ok())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    CAppDice* app = StartApp<CAppDice>(host, 720, 1280);
    app->PopupDice();
    for (int i = 0; i < 60; ++i)
    {
        app->Update(1.0 / 60.0);
    }
    CRenderEngineGL* engine = dynamic_cast<CRenderEngineGL*>(CAppEngine::m_pRenderEngine);
    long frames = 0;
    long drawCalls = 0;
    long programs = 0;
    long rolling = 0;
    for (auto _ : state)
    {
        // Four dice in the air all the time: thrown again as soon as they rest.
        if (g_pWorldDice->m_stateDice != CWorldDice::STATE_ROLLING)
        {
            g_pWorldDice->PrepareDice();
            g_pWorldDice->ThrowDice(Vector3(6.0f, 24.0f, 0.0f));
        }
        if (engine)
        {
            engine->ResetStats();
        }
        app->Update(1.0 / 60.0);
        app->Render();
        glFinish();
        ++frames;
        rolling += g_pWorldDice->m_stateDice == CWorldDice::STATE_ROLLING;
        if (engine)
        {
            drawCalls += engine->GetStats().m_numDrawCall;
            programs += engine->GetStats().m_numProgramSwitch;
        }
    }
    state.counters["draw_calls"] = frames ? (double)drawCalls / (double)frames : 0.0;
    state.counters["program_switches"] = frames ? (double)programs / (double)frames : 0.0;
    state.counters["rolling_share"] = frames ? (double)rolling / (double)frames : 0.0;
    delete app;
}

// One run of the real program; its CPU seconds (user + system), wall seconds and peak resident
// kilobytes. False when it did not run to a clean end.
bool RunProgram(const std::vector<std::string>& args, double& cpu, double& wall, long& peakKb)
{
    const std::string program = std::string(V3D_BINARY_DIR) + "/dicebowl";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
    {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("XDG_DATA_HOME", Host(540, 960).saveDir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
        {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return false;
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double)usage.ru_stime.tv_sec +
          usage.ru_stime.tv_usec * 1e-6;
    peakKb = usage.ru_maxrss;
    return true;
}

// Median CPU and wall seconds of each program start, by benchmark name, for the ratio line.
std::map<std::string, std::vector<double>> g_startCpu;
std::map<std::string, std::vector<double>> g_startWall;

double Median(std::vector<double> v)
{
    if (v.empty())
    {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void ProgramStart(benchmark::State& state, const char* name, bool bare)
{
    std::vector<std::string> args = {"--headless", "--frames", "1", "--resources", V3D_RES_DIR};
    if (bare)
    {
        args.push_back("--demo");
        args.push_back("bare");
    }
    for (auto _ : state)
    {
        double cpu = 0.0;
        double wall = 0.0;
        long kb = 0;
        if (!RunProgram(args, cpu, wall, kb))
        {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        // The child's CPU is the figure: the benchmark's own clock would only see the fork.
        state.SetIterationTime(cpu);
        g_startCpu[name].push_back(cpu);
        g_startWall[name].push_back(wall);
    }
    state.counters["wall_ms"] = Median(g_startWall[name]) * 1000.0;
}

void BM_ProgramStartGame(benchmark::State& state)
{
    ProgramStart(state, "game", false);
}

void BM_ProgramStartBare(benchmark::State& state)
{
    ProgramStart(state, "bare", true);
}

// The real program over 300 frames of a scripted game: its peak resident set from wait4.
void BM_PeakMemory300Frames(benchmark::State& state)
{
    const std::string script = std::string(V3D_SOURCE_DIR) + "/bench/game/play300.txt";
    long peakKb = 0;
    for (auto _ : state)
    {
        double cpu = 0.0;
        double wall = 0.0;
        long kb = 0;
        if (!RunProgram({"--headless", "--resources", V3D_RES_DIR, "--input", script}, cpu, wall, kb))
        {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        state.SetIterationTime(cpu);
        peakKb = kb > peakKb ? kb : peakKb;
    }
    state.counters["peak_rss_MB"] = (double)peakKb / 1024.0;
}

} // namespace

BENCHMARK(BM_ProgramStartGame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ProgramStartBare)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ColdStartGame)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_ColdStartBare)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DiceScreenRolling720x1280)->Unit(benchmark::kMillisecond)->Iterations(300)->MeasureProcessCPUTime();
BENCHMARK(BM_PeakMemory300Frames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv)
{
    InitBenchmarks(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double gameCpu = Median(g_startCpu["game"]);
    const double bareCpu = Median(g_startCpu["bare"]);
    if (gameCpu > 0.0 && bareCpu > 0.0)
    {
        std::printf("program start to the first frame: dice app / bare app (aim <= 1.5)   cpu %.2f x (%.0f / %.0f ms)"
                    "   wall %.2f x\n",
                    gameCpu / bareCpu, gameCpu * 1000.0, bareCpu * 1000.0,
                    Median(g_startWall["game"]) / Median(g_startWall["bare"]));
    }
    reporter.PrintRatio("app Init and first frame in a running host: dice app / bare app", "BM_ColdStartGame",
                        "BM_ColdStartBare");
    benchmark::Shutdown();
    return 0;
}
