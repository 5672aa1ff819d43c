// The scripts' finalizers under a steady load, through the real Lua host beside plain LuaJIT
// (the same script in a plain luaL_newstate): each frame makes N short-lived objects of a
// class whose finalizer makes three temporaries with finalizers of their own (a handle whose
// clean-up makes temporary values), the host's frame a scheduled script function run by the
// scheduler, plain LuaJIT's one call of the same function. Each case runs 300 frames and
// reports the Lua heap at frames 50, 150 and 300 and its peak from frame 50 on, the objects
// made but not yet finalized at frame 300, and the milliseconds per frame (the thread's CPU
// time). Loads: 1,000, 1,667 and 5,000 objects a frame.
//
// Beside it, finalizers that each build a large table and drop it, through the host, each
// beside the same script building the same tables itself (no finalizer): 100 handles
// dropped together, each building 8 MiB; 20 handles dropped a frame for 300 frames, each
// building 200 KiB. Each reports the Lua heap's peak as the tables stand built. And tiny
// finalizers, 10,000 and 100,000 dropped at once: the microseconds each costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchClocks.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCLuaStack.h"
#include "CCScheduler.h"
#include "lua.hpp"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "script_support/CCScriptEngineManager.h"

using namespace lantern;

namespace {

const int kSurfaceWidth = 640;
const int kSurfaceHeight = 960;
const int kFrames = 300;

int s_runs = 0;
int s_temporaries = 0;

int countRun(lua_State*)
{
    ++s_runs;
    return 0;
}

int countTemporary(lua_State*)
{
    ++s_temporaries;
    return 0;
}

// The classes, and frame(), which makes one frame's objects.
std::string loadScript(int perFrame)
{
    return "function class(finalize)\n"
           "  local c = {} c.__index = c\n"
           "  function c.new()\n"
           "    local self = setmetatable({}, c)\n"
           "    local p = newproxy(true)\n"
           "    getmetatable(p).__gc = function() finalize(self) end\n"
           "    self.gcProxy = p\n"
           "    return self\n"
           "  end\n"
           "  return c\n"
           "end\n"
           "Vec = class(function() countTemporary() end)\n"
           "Handle = class(function() countRun() for i = 1, 3 do local v = Vec.new() end end)\n"
           "made = 0\n"
           "function frame()\n"
           "  for i = 1, " + std::to_string(perFrame) + " do local h = Handle.new() end\n"
           "  made = made + " + std::to_string(perFrame) + "\n"
           "end\n";
}

bool prepare(lua_State* L, int perFrame)
{
    lua_register(L, "countRun", countRun);
    lua_register(L, "countTemporary", countTemporary);
    s_runs = 0;
    s_temporaries = 0;
    if (luaL_dostring(L, loadScript(perFrame).c_str()) != 0)
    {
        fprintf(stderr, "bench_lua_finalizers: %s\n", lua_tostring(L, -1));
        return false;
    }
    return true;
}

// A fresh host: the engine's Lua state, its frame the scheduled frame().
lua_State* freshHost()
{
    static bool viewMade = false;
    if (!viewMade)
    {
        if (!EAGLView::viewHeadless(kSurfaceWidth, kSurfaceHeight))
        {
            return nullptr;
        }
        CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
        viewMade = true;
    }
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    return engine->getScriptStack()->getLuaState();
}

struct Run
{
    int heap50 = 0;
    int heap150 = 0;
    int heap300 = 0;
    int peak = 0;
    int behind = 0;
    double seconds = 0;
};

// Runs the frames, stepping each with the function; reads the heap after each.
template <typename Step>
Run runFrames(lua_State* L, Step step)
{
    Run run;
    const double start = lantern_bench::threadCpuSeconds();
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        step();
        const int heap = lua_gc(L, LUA_GCCOUNT, 0);
        if (frame == 50)
            run.heap50 = heap;
        if (frame == 150)
            run.heap150 = heap;
        if (frame >= 50)
            run.peak = std::max(run.peak, heap);
    }
    run.seconds = lantern_bench::threadCpuSeconds() - start;
    run.heap300 = lua_gc(L, LUA_GCCOUNT, 0);
    lua_getglobal(L, "made");
    run.behind = static_cast<int>(lua_tointeger(L, -1)) - s_runs;
    lua_pop(L, 1);
    return run;
}

void report(benchmark::State& state, const Run& run)
{
    state.counters["heap_kib_f50"] = run.heap50;
    state.counters["heap_kib_f150"] = run.heap150;
    state.counters["heap_kib_f300"] = run.heap300;
    state.counters["peak_kib"] = run.peak;
    state.counters["unfinalized_f300"] = run.behind;
    state.counters["ms_per_frame"] = run.seconds * 1000 / kFrames;
}

void BM_HostFinalizers(benchmark::State& state)
{
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        lua_State* L = freshHost();
        if (!L || !prepare(L, perFrame) ||
            luaL_dostring(L, "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(frame, 0, false)") != 0)
        {
            state.SkipWithError("no Lua host");
            return;
        }
        CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
        report(state, runFrames(L, [&] { scheduler->update(1.0f / 60); }));
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
}

void BM_PlainLuaJITFinalizers(benchmark::State& state)
{
    const int perFrame = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        if (!prepare(L, perFrame))
        {
            lua_close(L);
            state.SkipWithError("the script failed");
            return;
        }
        report(state, runFrames(L, [&] {
            lua_getglobal(L, "frame");
            lua_pcall(L, 0, 0, 0);
        }));
        lua_close(L);
    }
}

// The bodies of the large-table loads: build(kib) builds a table of small tables, about that
// many KiB, and drops it, noting the heap's peak as it stands built; handle() makes a proxy
// whose finalizer builds. Each small table is a point where Lua's collector may step, so the
// script building the same itself shows what the collector keeps up with (a table filled with
// numbers alone has no such point: plain Lua falls behind by hundreds of MiB there).
const char* const kBuilders =
    "peakKiB = 0\n"
    "function build(kib)\n"
    "  local t = {} for i = 1, kib * 16 do t[i] = {} end\n"
    "  peakKiB = math.max(peakKiB, collectgarbage('count'))\n"
    "end\n"
    "function handle(kib)\n"
    "  local p = newproxy(true) getmetatable(p).__gc = function() build(kib) end\n"
    "end\n";

struct LargeLoad
{
    int handles;  // dropped each time
    int kib;      // each builds
    int times;    // 1: together; else frames
};

const LargeLoad kLoads[] = {
    {100, 8192, 1},
    {20, 200, 300},
};

// One frame's (or the whole drop's) code: handles whose finalizers build, or the script
// building the same itself.
std::string largeLoadStep(const LargeLoad& load, bool byFinalizers)
{
    const std::string count = std::to_string(load.handles);
    const std::string kib = std::to_string(load.kib);
    if (byFinalizers)
        return "for i = 1, " + count + " do handle(" + kib + ") end";
    return "for i = 1, " + count + " do build(" + kib + ") end";
}

// range(0): which load; range(1): 1 through the host's finalizers, 0 the script itself.
void BM_HostLargeFinalizerGarbage(benchmark::State& state)
{
    const LargeLoad& load = kLoads[state.range(0)];
    const bool byFinalizers = state.range(1) != 0;
    for (auto _ : state)
    {
        lua_State* L = freshHost();
        if (!L || luaL_dostring(L, kBuilders) != 0)
        {
            state.SkipWithError("no Lua host");
            return;
        }
        CCLuaStack* stack = CCLuaEngine::defaultEngine()->getScriptStack();
        const std::string step = largeLoadStep(load, byFinalizers);
        const double start = lantern_bench::threadCpuSeconds();
        for (int time = 0; time < load.times; ++time)
            stack->executeString(step.c_str());
        // what the last drop left runs at the next calls
        stack->executeString("collectgarbage()");
        stack->executeString("collectgarbage()");
        const double seconds = lantern_bench::threadCpuSeconds() - start;
        lua_getglobal(L, "peakKiB");
        state.counters["lua_heap_peak_mib"] = lua_tonumber(L, -1) / 1024;
        lua_pop(L, 1);
        state.counters["cpu_ms"] = seconds * 1000;
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
}

// Tiny finalizers dropped at once: range(0) of them, each counting its run.
void BM_HostTinyFinalizersAtOnce(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        lua_State* L = freshHost();
        if (!L || !prepare(L, 0) ||
            luaL_dostring(L, ("local function f() countRun() end\n"
                              "kept = {} for i = 1, " + std::to_string(count) +
                              " do local p = newproxy(true) getmetatable(p).__gc = f kept[i] = p end").c_str()) != 0)
        {
            state.SkipWithError("no Lua host");
            return;
        }
        CCLuaStack* stack = CCLuaEngine::defaultEngine()->getScriptStack();
        const double start = lantern_bench::threadCpuSeconds();
        stack->executeString("kept = nil collectgarbage()");
        const double seconds = lantern_bench::threadCpuSeconds() - start;
        if (s_runs != count)
            state.SkipWithError("not every finalizer ran");
        state.counters["us_each"] = seconds * 1e6 / count;
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
}

}  // namespace

BENCHMARK(BM_HostLargeFinalizerGarbage)
    ->ArgNames({"load", "finalizers"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostTinyFinalizersAtOnce)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostFinalizers)->Arg(1000)->Arg(1667)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLuaJITFinalizers)->Arg(1000)->Arg(1667)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
