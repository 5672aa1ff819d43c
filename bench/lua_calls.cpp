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
// collected by Lua as the loop goes), CCSprite:create(name) (a cached texture), CCNode:create()
// (a new object's first push), sprite:getParent() (the push of an object Lua holds already),
// sprite:getTag() (a method found on a base class), and node:setPosition(nil, 1) (refused
// after trying every form).

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "BenchClocks.h"
#include "CCDirector.h"
#include "CCLuaEngine.h"
#include "CCLuaStack.h"
#include "lua.hpp"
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

int luaNow(lua_State* L)
{
    lua_pushnumber(L, lantern_bench::threadCpuSeconds());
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
    const std::string setup = std::string("bench_node = CCNode:create()\n"
                                          "bench_sprite = CCSprite:create('") +
                              kSpriteImage +
                              "')\n"
                              "bench_node:retain()\n"
                              "bench_sprite:retain()\n"
                              "bench_node:addChild(bench_sprite)\n"
                              "bench_point = ccp(1, 2)\n"
                              "bench_image = '" + kSpriteImage + "'\n"
                              "bench_object = { x = 0 }\n"
                              "bench_class = { __index = { get = function(o) return o.x end } }\n"
                              "setmetatable(bench_object, bench_class)\n";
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
                       "local image = bench_image\n"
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
    {"LuaNodeCreate", "local n = CCNode:create()", kCreatesPerRun},
    {"LuaGetParent", "local p = sprite:getParent()", kCallsPerRun},
    {"LuaRefusedAfterEveryForm", "pcall(node.setPosition, node, nil, 1)", kCallsPerRun},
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
