// The script machine against Lua 5.4 on the same six programs, written idiomatically in each
// language (Lua's functions and tables are locals, as a Lua programmer writes them), run side by
// side in one process: recursion, nested loops with integer arithmetic, array sums, a sieve,
// text built through host calls, and a float-heavy particle update. Both sides must give the
// same checksum before anything is timed. After Google Benchmark's own table a summary prints
// each program's median CPU time per call in both, the ratio ours / Lua (below 1: we are
// faster) with the spread over the repetitions, and the wall-time ratio beside it.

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

// The two programs added later, in a machine of their own: the first four fill its arrays.
const char* const s_ourSource2 = R"(
float px[250];
float py[250];
float vx[250];
float vy[250];

extern int text_reset();
extern int put_number(int n);
extern int put_char(int c);

int build(int n) {
    int i;
    text_reset();
    for (i = 0; i < n; i = i + 1) {
        put_number(i);
        put_char(',');
    }
    return put_char(';');
}

int particles(int steps) {
    int i; int s; int k; int t;
    for (i = 0; i < 250; i = i + 1) {
        px[i] = i mod 100;
        py[i] = (i mod 7) * 4;
        vx[i] = (i mod 5) - 2;
        vy[i] = (i mod 3) * 0.5;
    }
    for (s = 0; s < steps; s = s + 1) {
        for (i = 0; i < 250; i = i + 1) {
            vy[i] = vy[i] - 0.0625;
            px[i] = px[i] + vx[i] * 0.125;
            py[i] = py[i] + vy[i] * 0.125;
            if (px[i] < 0) px[i] = px[i] + 100;
            if (px[i] >= 100) px[i] = px[i] - 100;
            if (py[i] < 0) { py[i] = -py[i]; vy[i] = -vy[i]; }
        }
    }
    t = 0;
    for (i = 0; i < 250; i = i + 1) {
        k = (px[i] + py[i]) * 128;
        t = t + k;
    }
    return t;
}
)";

// Every value of the particle program is a multiple of 1/128 small enough for a float's 24
// bits, so Lua's doubles and our floats give the same checksum.
const char* const s_luaSource = R"(
local text_reset, put_number, put_char = text_reset, put_number, put_char

local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end

local function loops(n)
    local s = 0
    for i = 0, n - 1 do
        for j = 0, n - 1 do
            s = (s + i * j + 3) % 1000003
        end
    end
    return s
end

local data = {}
local function sums(rounds)
    local s = 0
    for i = 0, 511 do data[i] = i end
    for r = 1, rounds do
        for i = 0, 511 do s = s + data[i] end
    end
    return s
end

local flags = {}
local function sieve(rounds)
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

local comma, semicolon = string.byte(","), string.byte(";")
local function build(n)
    text_reset()
    for i = 0, n - 1 do
        put_number(i)
        put_char(comma)
    end
    return put_char(semicolon)
end

local px, py, vx, vy = {}, {}, {}, {}
local function particles(steps)
    for i = 0, 249 do
        px[i] = (i % 100) + 0.0
        py[i] = (i % 7) * 4.0
        vx[i] = (i % 5) - 2.0
        vy[i] = (i % 3) * 0.5
    end
    for s = 1, steps do
        for i = 0, 249 do
            local y, v = py[i], vy[i] - 0.0625
            local x = px[i] + vx[i] * 0.125
            y = y + v * 0.125
            if x < 0 then x = x + 100 end
            if x >= 100 then x = x - 100 end
            if y < 0 then y = -y; v = -v end
            px[i], py[i], vy[i] = x, y, v
        end
    end
    local t = 0
    for i = 0, 249 do t = t + math.floor((px[i] + py[i]) * 128) end
    return t
end

-- The host calls these by name.
_G.fib, _G.loops, _G.sums, _G.sieve, _G.build, _G.particles = fib, loops, sums, sieve, build, particles
)";

struct SProgram
{
    const char* m_strName;
    int m_nArg;
    // Which of our two scripts holds it.
    int m_nScript;
};

// Sizes chosen so that one call takes a few milliseconds.
const SProgram s_programs[] = {{"fib", 24, 0},   {"loops", 250, 0},     {"sums", 150, 0},
                                {"sieve", 60, 0}, {"build", 20000, 1}, {"particles", 200, 1}};

// The text both languages build through host calls: the same appends on both sides.
std::string s_text;

void AppendNumber(long long n)
{
    char digits[24];
    const int length = snprintf(digits, sizeof(digits), "%lld", n);
    s_text.append(digits, size_t(length > 0 ? length : 0));
}

// The script's three extern functions, numbered from 5 in declaration order.
class CBenchScript : public Vantor3D::CMscript
{
public:
    using CMscript::CMscript;

    bool CallAPI(int number) override
    {
        switch (number)
        {
        case 5:
            s_text.clear();
            ReturnAPI(0);
            return true;
        case 6:
            AppendNumber(m_stackData.m_nValue[m_nLocalBase]);
            ReturnAPI(0);
            return true;
        case 7:
            s_text.push_back(char(m_stackData.m_nValue[m_nLocalBase]));
            ReturnAPI(int(s_text.size()));
            return true;
        default:
            return CMscript::CallAPI(number);
        }
    }
};

int LuaTextReset(lua_State* lua)
{
    s_text.clear();
    lua_pushinteger(lua, 0);
    return 1;
}

int LuaPutNumber(lua_State* lua)
{
    AppendNumber(lua_tointeger(lua, 1));
    lua_pushinteger(lua, 0);
    return 1;
}

int LuaPutChar(lua_State* lua)
{
    s_text.push_back(char(lua_tointeger(lua, 1)));
    lua_pushinteger(lua, lua_Integer(s_text.size()));
    return 1;
}

Vantor3D::CMscript* OurScript(int which)
{
    static Vantor3D::CMscript* s_pScript[2] = {nullptr, nullptr};
    if (!s_pScript[which])
    {
        const char* source = which == 0 ? s_ourSource : s_ourSource2;
        s_pScript[which] = new CBenchScript(which == 0 ? "bench.vs" : "bench2.vs");
        if (!s_pScript[which]->CompileSource(source, static_cast<int>(strlen(source))))
        {
            fprintf(stderr, "%s", s_pScript[which]->GetErrorText());
        }
    }
    return s_pScript[which];
}

lua_State* LuaState()
{
    static lua_State* s_pLua = nullptr;
    if (!s_pLua)
    {
        s_pLua = luaL_newstate();
        luaL_openlibs(s_pLua);
        lua_register(s_pLua, "text_reset", LuaTextReset);
        lua_register(s_pLua, "put_number", LuaPutNumber);
        lua_register(s_pLua, "put_char", LuaPutChar);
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
    OurScript(program.m_nScript)->CallFunction(&result, program.m_strName, program.m_nArg);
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
    InitBenchmarks(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n%-10s %10s %10s %11s %14s %11s   (median CPU time per call)\n", "program", "ours (ms)", "Lua (ms)",
           "ours / Lua", "spread", "wall ratio");
    for (const SProgram& program : s_programs)
    {
        const std::string ours = std::string("ours/") + program.m_strName;
        const std::string lua = std::string("lua/") + program.m_strName;
        const double oursCpu = reporter.Cpu(ours) * 1e3;
        const double luaCpu = reporter.Cpu(lua) * 1e3;
        if (oursCpu <= 0.0 || luaCpu <= 0.0)
        {
            continue;
        }
        double lo = 0.0;
        double hi = 0.0;
        reporter.PairSpread(ours, lua, lo, hi);
        printf("%-10s %10.3f %10.3f %11.2f %7.2f..%-5.2f %11.2f\n", program.m_strName, oursCpu, luaCpu, oursCpu / luaCpu,
               lo, hi, reporter.Real(ours) / reporter.Real(lua));
    }
    benchmark::Shutdown();
    return 0;
}
