// The userdata of every address Lua sees: the boxes that hold them are out of the scripts'
// reach, and every userdata of what may go away on its own reads as a null self once it is
// gone, however Lua's collector and the scripts' finalizers treat it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LanternAudio/SimpleAudioEngine.h"
#include "LuaBindingFixture.h"
#include "LuaFinalizers.h"
#include "LuaToluaEntries.h"
#include "lua.hpp"
#include "cocoa/CCPoolManager.h"
#include "platform/CCFileUtils.h"
#include "support/user_default/CCUserDefault.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaCase;
using lantern_test::contains;

namespace {

void endFrame()
{
    lantern::CCPoolManager::sharedPoolManager()->pop();
}

// Every class table of the scripts' globals, by name.
const char* const kClassTables =
    "classes = {} for name, value in pairs(_G) do\n"
    "  if type(value) == 'table' and type(rawget(value, '__index')) == 'function' and rawget(value, '__newindex')\n"
    "  then classes[name] = value end end\n";

}  // namespace

// A script writes tolua's own fields of class tables, or the tables under them: whatever it
// writes, no push reads it. Each write is followed by pushes of nodes, points and sprites
// that must give the objects as before.
TEST_F(LuaBindingTest, WritesToToluasFieldsOfClassTablesReachNoPush)
{
    const char* const writes[] = {
        "CCSprite.tolua_ubox = 5",
        "rawset(CCNode, 'tolua_ubox', 5) rawset(CCObject, 'tolua_ubox', 'x')",
        "CCPoint.tolua_ubox = {} CCNode.tolua_ubox = CCPoint.tolua_ubox",
        "for _, c in pairs(classes) do rawset(c, 'tolua_ubox', setmetatable({}, {__index = function() return "
        "CCPoint(1, 2) end})) end",
        "for _, c in pairs(classes) do rawset(c, 'tolua_ubox', nil) end",
        "CCNode['.collector'] = nil CCObject['.get'] = 5 CCNode['.set'] = 'x'",
        "tolua_ubox = 5 tolua_super = 5 tolua_gc = {}",
    };
    ASSERT_EQ(run(kClassTables), "");
    ASSERT_EQ(run("parent = CCNode:create() parent:retain() child = CCNode:create() child:setTag(7)\n"
                  "parent:addChild(child)"),
              "");
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        ASSERT_EQ(run(write), "");
        const LuaCase pushed[] = {
            {"rawequal(parent:getChildByTag(7), child)", "true"},
            {"tolua.type(parent:getChildByTag(7))", "CCNode"},
            {"parent:getChildByTag(7):getTag()", "7"},
            {"tolua.type(CCSprite:create())", "CCSprite"},
            {"ccp(3, 4).y", "4"},
            {"CCRect(1, 2, 3, 4).size.height", "4"},
            {"tolua.type(CCDirector:sharedDirector():getScheduler())", "CCScheduler"},
        };
        expectResults(pushed);
    }
    run("parent:release()");
}

// No class table holds a box, so no script reaches one to put a point in it, or to take an
// object's userdata out and leave it uncleared when the object goes.
TEST_F(LuaBindingTest, NoClassTableHoldsABox)
{
    ASSERT_EQ(run(kClassTables), "");
    ASSERT_EQ(run("boxes = 0 classCount = 0 for name, c in pairs(classes) do\n"
                  "  classCount = classCount + 1\n"
                  "  for key, value in pairs(c) do\n"
                  "    local m = type(value) == 'table' and getmetatable(value)\n"
                  "    if key == 'tolua_ubox' or (m and rawget(m, '__mode')) then boxes = boxes + 1 end end end"),
              "");
    EXPECT_GT(number("classCount"), 200);
    EXPECT_EQ(number("boxes"), 0);
}

// A userdata that Lua found unreachable once, and that a script's finalizer then keeps, has
// left its box: it is still the object's while the object lives, and
// reads as a null self once the object is gone. The finalizer is made before the object's
// userdata and after it, since Lua's collector finds them in either order.
TEST_F(LuaBindingTest, AUserdataAFinalizerKeepsReadsAsNullOnceItsObjectIsGone)
{
    struct Case
    {
        const char* object;  // made in a do block, unreachable at its end
        const char* call;    // a method of it
    };
    const Case cases[] = {
        {"CCNode:create()", "getTag()"},
        {"CCSprite:create()", "getTag()"},
        {"CCLayerRGBA:create().__CCRGBAProtocol__", "getOpacity()"},
        {"CCLayerRGBA:create()", "getOpacity()"},
    };
    const char* const keep = "local p = newproxy(true) getmetatable(p).__gc = function() kept = it end";
    for (const Case& c : cases) {
        for (bool finalizerFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.object) + (finalizerFirst ? ", finalizer first" : ""));
            const std::string code = std::string("kept = nil do\nlocal it\n") +
                                     (finalizerFirst ? std::string(keep) + "\nit = " + c.object
                                                     : "it = " + std::string(c.object) + "\n" + keep) +
                                     "\nend collectgarbage() collectgarbage()";
            ASSERT_EQ(run(code), "");
            ASSERT_EQ(eval("type(kept)"), "userdata");
            EXPECT_EQ(eval("tolua.isnull(kept)"), "false");  // its object lives in the pool
            endFrame();
            EXPECT_EQ(eval("tolua.isnull(kept)"), "true");
            EXPECT_TRUE(contains(failure(std::string("kept:") + c.call), "invalid 'self'"));
            run("kept = nil");
        }
    }
}

// What the engine owns and deletes on its own (a shared instance, the list inside a point
// array) reads as a null self once it is gone, also when a finalizer kept it.
TEST_F(LuaBindingTest, WhatTheEngineDeletesReadsAsNullInEveryUserdataOfIt)
{
    struct Case
    {
        const char* get;
        void (*remove)();
    };
    const Case cases[] = {
        {"CCFileUtils:sharedFileUtils()", [] { lantern::CCFileUtils::purgeFileUtils(); }},
        {"CCUserDefault:sharedUserDefault()", [] { lantern::CCUserDefault::purgeSharedUserDefault(); }},
        {"SimpleAudioEngine:sharedEngine()", [] { LanternAudio::SimpleAudioEngine::end(); }},
        {"points:getControlPoints()", [] { endFrame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.get);
        ASSERT_EQ(run(std::string("points = CCPointArray:create(2) held = ") + c.get +
                      "\ndo local it = held local p = newproxy(true) getmetatable(p).__gc = function() kept = it end end\n"
                      "points = nil collectgarbage() collectgarbage()"),
                  "");
        ASSERT_EQ(eval("rawequal(kept, held) and tolua.isnull(kept)"), "false");
        c.remove();
        EXPECT_EQ(eval("tolua.isnull(held) and tolua.isnull(kept)"), "true");
        run("held = nil kept = nil");
    }
}

// A value Lua owns whose userdata a script's finalizer kept has left its box: a cast then
// gives the value a second userdata, which keeps it from the collector as the first does.
TEST_F(LuaBindingTest, AValueLivesWhileAnyUserdataOfItDoes)
{
    struct Case
    {
        const char* make;   // a value Lua takes
        const char* type;   // its type
        const char* field;  // a number field, read through a view
    };
    const Case cases[] = {
        {"CCRect:new(0, 0, 10, 10)", "CCRect", "size.width"},
        {"ccBezierConfig:new()", "ccBezierConfig", "endPosition.x"},
        {"ccAnimationFrameData:new()", "ccAnimationFrameData", "size.height"},
        {"ccV3F_C4B_T2F_Quad:new()", "ccV3F_C4B_T2F_Quad", "tl.vertices.z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        ASSERT_EQ(run(std::string("kept = nil do local v = ") + c.make + " tolua.takeownership(v)\n"
                      "local p = newproxy(true) getmetatable(p).__gc = function() kept = v end end\n"
                      "collectgarbage() collectgarbage()\n"
                      "second = tolua.cast(kept, '" + c.type + "') second." + c.field + " = 5"),
                  "");
        EXPECT_EQ(eval("rawequal(second, kept)"), "false");
        ASSERT_EQ(run("kept = nil collectgarbage() collectgarbage() collectgarbage()"), "");
        EXPECT_EQ(number(std::string("second.") + c.field), 5);
        run("second = nil collectgarbage() collectgarbage() collectgarbage()");
    }
}

namespace {

int collectNothing(lua_State*)
{
    return 0;
}

// Keys the registry is filled with.
char s_fillKeys[4096];

// A state as the host makes it up to its bindings: Lua's libraries, the finalizer guard and
// tolua, with the classes given (each of the first half below the one before, the rest with
// no base, all with a collector); the last one has no box table of its own.
lua_State* stateWithClasses(const std::vector<std::string>& names)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lantern::lua_binding::luaGuardFinalizers(L);
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (const std::string& name : names)
        tolua_usertype(L, name.c_str());
    for (size_t i = 0; i < names.size(); ++i) {
        const char* base = i > 0 && i < names.size() / 2 ? names[i - 1].c_str() : "";
        tolua_cclass(L, names[i].c_str(), names[i].c_str(), base, collectNothing);
    }
    tolua_endmodule(L);
    luaL_getmetatable(L, names.back().c_str());
    lua_pushstring(L, "tolua_ubox");
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return L;
}

int registryEntries(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        ++count;
    }
    return count;
}

// Whether the guard reached the class table under the name: it holds no box and no __gc, and
// refuses one.
bool guarded(lua_State* L, const std::string& name)
{
    luaL_getmetatable(L, name.c_str());
    const int mt = lua_gettop(L);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, mt);
    lua_pushstring(L, "__gc");
    lua_rawget(L, mt);
    bool reached = lua_isnil(L, -1) && lua_isnil(L, -2);
    lua_getglobal(L, "rawset");
    lua_pushvalue(L, mt);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, collectNothing);
    reached = reached && lua_pcall(L, 3, 0, 0) != 0;
    lua_settop(L, mt - 1);
    return reached;
}

}  // namespace

// The guard walks every class table, however full the registry is when it starts: it stores
// keys there (the box tables' weak mode, the shared class lookups and stores), and a store that
// rehashes the registry in the middle of a walk over it skipped class tables, a different one
// in each process, which kept tolua's box or its __gc (NoClassTableHoldsABox failed about once
// in 400 runs). The registry is filled to a few keys short of its next two sizes and up to
// them, key by key, so that at some fill each store the guard makes is the one that rehashes
// it.
TEST(LuaClassGuard, ReachesEveryClassWhateverTheRegistrysFill)
{
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back("RehashTestClass" + std::to_string(i));
    lua_State* probe = stateWithClasses(names);
    const int entries = registryEntries(probe);
    lua_close(probe);
    int size = 1;
    while (size < entries)
        size *= 2;
    std::vector<int> fills;
    for (int full : {size, 2 * size}) {
        for (int fill = std::max(0, full - entries - 16); fill <= full - entries + 4; ++fill)
            fills.push_back(fill);
    }
    ASSERT_LE(fills.back(), static_cast<int>(sizeof(s_fillKeys)));
    int skippedFills = 0;
    std::string firstSkip;
    for (int fill : fills) {
        lua_State* L = stateWithClasses(names);
        for (int i = 0; i < fill; ++i) {
            lua_pushlightuserdata(L, &s_fillKeys[i]);
            lua_pushboolean(L, 1);
            lua_rawset(L, LUA_REGISTRYINDEX);
        }
        lantern::lua_binding::luaGuardToluaEntries(L);
        std::string skipped;
        for (const std::string& name : names) {
            for (const std::string& type : {name, "const " + name}) {
                if (!guarded(L, type))
                    skipped += " " + type;
            }
        }
        lua_close(L);
        if (!skipped.empty()) {
            ++skippedFills;
            if (firstSkip.empty())
                firstSkip = "filled with " + std::to_string(fill) + " keys:" + skipped;
        }
    }
    EXPECT_EQ(skippedFills, 0) << firstSkip;
}
