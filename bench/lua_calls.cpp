// The cost of one bound call from Lua into the engine, through the real Lua host (LuaJIT,
// tolua++ and the generated bindings) on a headless GL view: each case runs a Lua loop of
// calls and reports nanoseconds per call, less the cost of the empty loop. Beside the
// bound calls, the references: a plain Lua function, a Lua method through a metatable,
// and a bare C function (lua_CFunction) given a userdata and returning a number, which is
// what the Lua C API costs before any type test or lookup.
//
// Times are the calling thread's CPU time, which a machine busy with other work disturbs
// far less than wall time.
//
// Cases: node:getTag(), node:setPosition(x, y) (the numbers fail the point form and fall
// back to form 00), node:setPosition(point) (form 01 at once), node:getPosition(),
// ccp(x, y) and every other value a script makes (ccc3, ccc4, ccc4f, CCSizeMake, CCRectMake,
// vertex3, the CCPoint(x, y) call entry, a getter's CCSize, each living in its userdata and
// collected by Lua as the loop goes), CCSprite:create(name) (a cached texture), sprite:getTag() (a method found on
// a base class), and node:setPosition(nil, 1) (refused after trying every form). The same
// calls on instances of a Lua class made by a class helper (each with a peer table whose
// metatable leads to the class), a method of that class and a field read and written
// through the peer, beside a Lua method and a field of plain tables (64 objects taken in
// turn, so that the JIT can not take the lookups out of the loop; and the method on one
// object, as the Lua method reference calls it); and the first field set on an object of
// each registered class, which makes its peer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchClocks.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCLuaStack.h"
#include "lua.hpp"
#include "tolua++.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/EAGLView.h"
#include "script_support/CCScriptEngineManager.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

const int kSurfaceWidth = 640;
const int kSurfaceHeight = 960;
const int kCallsPerRun = 200000;
// Creating sprites allocates and fills the autorelease pool: fewer per run.
const int kCreatesPerRun = 5000;
// The client writes only inside its own folders: this one serves as its Documents.
const char* const kSpriteFolder = "/tmp/lantern-bench-lua-calls";
const char* const kSpriteImage = "/tmp/lantern-bench-lua-calls/sprite.png";
// What the first-field boxes point at: the store never reads the object.
char s_boxStorage[8192];

int luaNow(lua_State* L)
{
    lua_pushnumber(L, lantern_bench::threadCpuSeconds());
    return 1;
}

// box(typeName, k): a tolua box of the type at the kth byte of s_boxStorage, without a peer.
int luaBox(lua_State* L)
{
    const char* type = luaL_checkstring(L, 1);
    const lua_Integer k = luaL_checkinteger(L, 2);
    tolua_pushusertype(L, &s_boxStorage[static_cast<size_t>(k) % sizeof(s_boxStorage)], type);
    return 1;
}

// The reference C function: reads its userdata argument, returns a number.
int luaBareCall(lua_State* L)
{
    void* userdata = lua_touserdata(L, 1);
    lua_pushnumber(L, userdata ? 1 : 0);
    return 1;
}

// The sprite image, written once by the engine's own PNG writer.
bool writeSpriteImage()
{
    unsigned char pixels[16 * 16 * 4];
    for (unsigned char& p : pixels)
    {
        p = 200;
    }
    CCFileSystem::makeFolders(kSpriteFolder);
    CCPlatformPaths::setDocumentsRoot(kSpriteFolder);
    CCImage* image = new CCImage();
    const bool written = image->initWithImageData(pixels, sizeof(pixels), CCImage::kFmtRawData, 16, 16, 8) &&
                         image->saveToFile(kSpriteImage, false);
    image->release();
    return written;
}

lua_State* luaState()
{
    static lua_State* state = nullptr;
    if (state)
    {
        return state;
    }
    if (!EAGLView::viewHeadless(kSurfaceWidth, kSurfaceHeight) || !writeSpriteImage())
    {
        return nullptr;
    }
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    state = engine->getScriptStack()->getLuaState();
    lua_register(state, "bench_now", luaNow);
    lua_register(state, "bench_bare_call", luaBareCall);
    lua_register(state, "bench_box", luaBox);
    const std::string setup = std::string("bench_node = CCNode:create()\n"
                                          "bench_sprite = CCSprite:create('") +
                              kSpriteImage +
                              "')\n"
                              "bench_node:retain()\n"
                              "bench_sprite:retain()\n"
                              "bench_point = ccp(1, 2)\n"
                              "bench_image = '" + kSpriteImage + "'\n"
                              "bench_object = { x = 0 }\n"
                              "bench_class = { __index = { get = function(o) return o.x end } }\n"
                              "setmetatable(bench_object, bench_class)\n"
                              // A class helper as games write one: each instance's peer
                              // leads to its class.
                              "function bench_lua_class(super)\n"
                              "  local class = {}\n"
                              "  function class.new(...)\n"
                              "    local o = super:create(...)\n"
                              "    tolua.setpeer(o, setmetatable({}, {__index = class}))\n"
                              "    o:retain()\n"
                              "    return o\n"
                              "  end\n"
                              "  return class\n"
                              "end\n"
                              "BenchNode = bench_lua_class(CCNode)\n"
                              "function BenchNode:get() return self end\n"
                              "function BenchNode:getX() return self.x end\n"
                              "bench_peered = BenchNode.new()\n"
                              "bench_peered.x = 0\n"
                              "bench_peered_sprite = bench_lua_class(CCSprite).new(bench_image)\n"
                              "local tableClass = { __index = { get = function(o) return o end } }\n"
                              "bench_peered_list, bench_table_list = {}, {}\n"
                              "for i = 1, 64 do\n"
                              "  bench_peered_list[i] = BenchNode.new()\n"
                              "  bench_peered_list[i].x = 0\n"
                              "  bench_table_list[i] = setmetatable({ x = 0 }, tableClass)\n"
                              "end\n"
                              "bench_class_names = {}\n"
                              "local registry = debug.getregistry()\n"
                              "for class in pairs(registry.lantern_class_indexes) do\n"
                              "  bench_class_names[#bench_class_names + 1] = registry[class]\n"
                              "end\n"
                              "table.sort(bench_class_names)\n";
    if (luaL_dostring(state, setup.c_str()) != 0)
    {
        fprintf(stderr, "bench_lua_calls: %s\n", lua_tostring(state, -1));
        return nullptr;
    }
    return state;
}

// Compiles a loop of n runs of the statement into a function returning its seconds.
std::string loopChunk(const char* statement)
{
    return std::string("local n = ...\n"
                       "local node, sprite, point, object = bench_node, bench_sprite, bench_point, bench_object\n"
                       "local bare, plain = bench_bare_call, function(o) return o end\n"
                       "local peered, peeredSprite = bench_peered, bench_peered_sprite\n"
                       "local peeredList, tableList = bench_peered_list, bench_table_list\n"
                       "local image = bench_image\n"
                       // Traces left by the set-up or the case before (a lookup's own, which
                       // a loop's trace would link to instead of taking it in) go first.
                       "jit.flush()\n"
                       "local t0 = bench_now()\n"
                       "for i = 1, n do\n") +
           statement +
           "\nend\n"
           "return bench_now() - t0\n";
}

// Seconds for n runs of the statement; negative when the chunk fails.
double timeLoop(lua_State* L, const char* statement, int n)
{
    const std::string chunk = loopChunk(statement);
    if (luaL_loadstring(L, chunk.c_str()) != 0)
    {
        lua_pop(L, 1);
        return -1;
    }
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        fprintf(stderr, "bench_lua_calls: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return -1;
    }
    const double seconds = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return seconds;
}

void runCalls(benchmark::State& state, const char* statement, int n)
{
    lua_State* L = luaState();
    if (!L)
    {
        state.SkipWithError("no Lua host on a headless GL view");
        return;
    }
    double callSeconds = 0;
    double emptySeconds = 0;
    unsigned long long allocations = 0;
    for (auto _ : state)
    {
        const double empty = timeLoop(L, "", n);
        const unsigned long long before = lantern_bench::threadAllocations();
        const double calls = timeLoop(L, statement, n);
        allocations += lantern_bench::threadAllocations() - before;
        if (empty < 0 || calls < 0)
        {
            state.SkipWithError("the Lua loop failed");
            return;
        }
        emptySeconds += empty;
        callSeconds += calls;
        state.SetIterationTime(calls);
        CCPoolManager::sharedPoolManager()->pop();
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    const double runs = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_call"] = (callSeconds - emptySeconds) / runs * 1e9;
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / runs;
}

// Sets the first field on a new box of each registered class, each field timed alone:
// returns the median, the 99th percentile and the slowest in seconds, less the clock's own
// cost, and the count.
// The collector and the JIT wait meanwhile: a collector's step, which any allocation may
// bring, or the loop's own compiling is no cost of the field's.
const char* const kFirstFieldsChunk = R"(
local names, now, box = bench_class_names, bench_now, bench_box
local times, clock = {}, {}
collectgarbage('stop')
jit.off()
for k = 1, #names do
  local o = box(names[k], k)
  local t0 = now()
  o.first = k
  local t1 = now()
  times[k] = t1 - t0
  clock[k] = now() - t1
end
jit.on()
collectgarbage('restart')
table.sort(times)
table.sort(clock)
local own = clock[math.floor(#clock / 2) + 1]
return times[math.floor(#times / 2) + 1] - own, times[math.ceil(#times * 0.99)] - own, times[#times] - own, #names
)";

void runFirstFields(benchmark::State& state)
{
    lua_State* L = luaState();
    if (!L)
    {
        state.SkipWithError("no Lua host on a headless GL view");
        return;
    }
    std::vector<double> medians;
    std::vector<double> p99s;
    double slowest = 0;
    double classes = 0;
    for (auto _ : state)
    {
        if (luaL_loadstring(L, kFirstFieldsChunk) != 0 || lua_pcall(L, 0, 4, 0) != 0)
        {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
        medians.push_back(lua_tonumber(L, -4));
        p99s.push_back(lua_tonumber(L, -3));
        slowest = std::max(slowest, lua_tonumber(L, -2));
        classes = lua_tonumber(L, -1);
        state.SetIterationTime(medians.back());
        lua_pop(L, 4);
        // The boxes go, and tolua forgets their addresses for the next run.
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    state.counters["first_field_us_median"] = lantern_bench::percentile(medians, 0.5) * 1e6;
    state.counters["first_field_us_p99"] = lantern_bench::percentile(p99s, 0.5) * 1e6;
    state.counters["first_field_us_max"] = slowest * 1e6;
    state.counters["classes"] = classes;
}

struct CallCase
{
    const char* name;
    const char* statement;
    int calls;
};

// CCSprite:create's statement names the image, added at registration.
const CallCase kCases[] = {
    {"LuaGetTag", "node:getTag()", kCallsPerRun},
    {"LuaGetTagOnBase", "sprite:getTag()", kCallsPerRun},
    {"LuaSetPositionXY", "node:setPosition(1, 2)", kCallsPerRun},
    {"LuaSetPositionPoint", "node:setPosition(point)", kCallsPerRun},
    {"LuaGetPosition", "local x, y = node:getPosition()", kCallsPerRun},
    {"LuaCcp", "local p = ccp(1, 2)", kCallsPerRun},
    {"LuaCcc3", "local c = ccc3(1, 2, 3)", kCallsPerRun},
    {"LuaCcc4", "local c = ccc4(1, 2, 3, 4)", kCallsPerRun},
    {"LuaCcc4f", "local c = ccc4f(0.1, 0.2, 0.3, 0.4)", kCallsPerRun},
    {"LuaCCSizeMake", "local s = CCSizeMake(1, 2)", kCallsPerRun},
    {"LuaCCRectMake", "local r = CCRectMake(1, 2, 3, 4)", kCallsPerRun},
    {"LuaVertex3", "local v = vertex3(1, 2, 3)", kCallsPerRun},
    {"LuaPointCallEntry", "local p = CCPoint(1, 2)", kCallsPerRun},
    {"LuaGetContentSize", "local s = node:getContentSize()", kCallsPerRun},
    {"LuaSpriteCreate", "local s = CCSprite:create(image)", kCreatesPerRun},
    {"LuaRefusedAfterEveryForm", "pcall(node.setPosition, node, nil, 1)", kCallsPerRun},
    {"LuaGetTagWithPeer", "peered:getTag()", kCallsPerRun},
    {"LuaGetTagOnBaseWithPeer", "peeredSprite:getTag()", kCallsPerRun},
    {"LuaSetPositionXYWithPeer", "peered:setPosition(1, 2)", kCallsPerRun},
    {"LuaPeerClassMethod", "peeredList[i % 64 + 1]:get()", kCallsPerRun},
    {"LuaPeerClassMethodOnOne", "peered:getX()", kCallsPerRun},
    {"LuaPeerFieldRead", "local x = peeredList[i % 64 + 1].x", kCallsPerRun},
    {"LuaPeerFieldWrite", "peeredList[i % 64 + 1].x = i", kCallsPerRun},
    {"ReferenceLuaMethodOnTables", "tableList[i % 64 + 1]:get()", kCallsPerRun},
    {"ReferenceTableFieldRead", "local x = tableList[i % 64 + 1].x", kCallsPerRun},
    {"ReferenceTableFieldWrite", "tableList[i % 64 + 1].x = i", kCallsPerRun},
    {"ReferencePlainLuaCall", "plain(object)", kCallsPerRun},
    {"ReferenceLuaMethod", "object:get()", kCallsPerRun},
    {"ReferenceBareCCall", "bare(node)", kCallsPerRun},
    {"ReferencePcallOfBareCCall", "pcall(bare, node)", kCallsPerRun},
};

}

int main(int argc, char** argv)
{
    for (const CallCase& c : kCases)
    {
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { runCalls(state, c.statement, c.calls); })
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("LuaFirstFieldOnEachClass", runFirstFields)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
