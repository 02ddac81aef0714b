// The script machine against Lua 5.4 on the same four programs, written idiomatically in each
// language, run side by side in one process. After Google Benchmark's own table a summary
// prints each program's time in both and the ratio ours / Lua (below 1: we are faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "engine/script/script.h"
#include "bench/support/ratio_reporter.h"

namespace
{

const char* const s_ourSource = R"(
int data[512];
int flags[511];

int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }

int loops(int n) {
    int i; int j; int s = 0;
    for (i = 0; i < n; i = i + 1) {
        for (j = 0; j < n; j = j + 1) {
            s = (s + i * j + 3) mod 1000003;
        }
    }
    return s;
}

int sums(int rounds) {
    int i; int r; int s = 0;
    for (i = 0; i < 512; i = i + 1) data[i] = i;
    for (r = 0; r < rounds; r = r + 1) {
        for (i = 0; i < 512; i = i + 1) s = s + data[i];
    }
    return s;
}

int sieve(int rounds) {
    int r; int i; int j; int count = 0;
    for (r = 0; r < rounds; r = r + 1) {
        for (i = 0; i < 511; i = i + 1) flags[i] = 1;
        count = 0;
        for (i = 2; i < 511; i = i + 1) {
            if (flags[i]) {
                count = count + 1;
                for (j = i + i; j < 511; j = j + i) flags[j] = 0;
            }
        }
    }
    return count;
}
)";

const char* const s_luaSource = R"(
function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end

function loops(n)
    local s = 0
    for i = 0, n - 1 do
        for j = 0, n - 1 do
            s = (s + i * j + 3) % 1000003
        end
    end
    return s
end

local data = {}
function sums(rounds)
    local s = 0
    for i = 0, 511 do data[i] = i end
    for r = 1, rounds do
        for i = 0, 511 do s = s + data[i] end
    end
    return s
end

local flags = {}
function sieve(rounds)
    local count = 0
    for r = 1, rounds do
        for i = 0, 510 do flags[i] = true end
        count = 0
        for i = 2, 510 do
            if flags[i] then
                count = count + 1
                for j = i + i, 510, i do flags[j] = false end
            end
        end
    end
    return count
end
)";

struct SProgram
{
    const char* m_strName;
    int m_nArg;
};

// Sizes chosen so that one call takes a few milliseconds.
const SProgram s_programs[] = {{"fib", 24}, {"loops", 250}, {"sums", 150}, {"sieve", 60}};

Vantor3D::CMscript* OurScript()
{
    static Vantor3D::CMscript* s_pScript = nullptr;
    if (!s_pScript)
    {
        s_pScript = new Vantor3D::CMscript("bench.vs");
        if (!s_pScript->CompileSource(s_ourSource, static_cast<int>(strlen(s_ourSource))))
        {
            fprintf(stderr, "%s", s_pScript->GetErrorText());
        }
    }
    return s_pScript;
}

lua_State* LuaState()
{
    static lua_State* s_pLua = nullptr;
    if (!s_pLua)
    {
        s_pLua = luaL_newstate();
        luaL_openlibs(s_pLua);
        if (luaL_dostring(s_pLua, s_luaSource) != LUA_OK)
        {
            fprintf(stderr, "lua: %s\n", lua_tostring(s_pLua, -1));
        }
    }
    return s_pLua;
}

int RunOurs(const SProgram& program)
{
    int result = 0;
    OurScript()->CallFunction(&result, program.m_strName, program.m_nArg);
    return result;
}

long long RunLua(const SProgram& program)
{
    lua_State* lua = LuaState();
    lua_getglobal(lua, program.m_strName);
    lua_pushinteger(lua, program.m_nArg);
    long long result = -1;
    if (lua_pcall(lua, 1, 1, 0) == LUA_OK)
    {
        result = lua_tointeger(lua, -1);
    }
    lua_pop(lua, 1);
    return result;
}

void BM_Ours(benchmark::State& state, SProgram program)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RunOurs(program));
    }
}

void BM_Lua(benchmark::State& state, SProgram program)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RunLua(program));
    }
}

// Collects each program's CPU time per call so the summary can put the pairs side by side: the
// median when repetitions were asked for (--benchmark_repetitions=N), else the one run.
} // namespace

int main(int argc, char** argv)
{
    // The two languages must agree before their times mean anything.
    bool agree = true;
    for (const SProgram& program : s_programs)
    {
        int ours = RunOurs(program);
        long long lua = RunLua(program);
        printf("%-6s(%d): ours %d, Lua %lld\n", program.m_strName, program.m_nArg, ours, lua);
        agree = agree && ours == lua;
    }
    if (!agree)
    {
        fprintf(stderr, "the two languages disagree; no timing\n");
        return 1;
    }
    for (const SProgram& program : s_programs)
    {
        benchmark::RegisterBenchmark((std::string("ours/") + program.m_strName).c_str(), BM_Ours, program)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("lua/") + program.m_strName).c_str(), BM_Lua, program)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n%-8s %12s %12s %12s   (CPU time per call)\n", "program", "ours (ms)", "Lua (ms)", "ours / Lua");
    for (const SProgram& program : s_programs)
    {
        const double ours = reporter.Cpu(std::string("ours/") + program.m_strName) * 1e3;
        const double lua = reporter.Cpu(std::string("lua/") + program.m_strName) * 1e3;
        if (ours <= 0.0 || lua <= 0.0)
        {
            continue;
        }
        printf("%-8s %12.3f %12.3f %12.2f\n", program.m_strName, ours, lua, ours / lua);
    }
    benchmark::Shutdown();
    return 0;
}
