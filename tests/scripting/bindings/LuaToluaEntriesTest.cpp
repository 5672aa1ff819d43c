// tolua's own entries as a script reaches them: the tolua table's functions, the class
// tables' events, collectors and field accessors each check what they are given. A wrong
// call raises a Lua error or does nothing; what scripts rightly do with them still works.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "kazmath/mat4.h"
#include "tolua++.h"

using lantern_test::contains;
using lantern_test::LuaBindingTest;
using lantern_test::LuaCase;
using lantern_test::LuaFailure;

namespace {

// A light userdata a script can make: the address of a box, through a node's user data.
const char* const kLightUserdata = "local holder = CCNode:create() holder:setUserData(CCNode:create())\n"
                                   "light = holder:getUserData()\n";

}  // namespace

TEST_F(LuaBindingTest, ToluaFunctionsRefuseWhatTheyCanNotTake)
{
    ASSERT_EQ(run(kLightUserdata), "");
    const LuaFailure refused[] = {
        {"tolua.inherit(1, CCNode:create())", "bad argument #1 to 'inherit'"},
        {"tolua.inherit({}, 5)", "bad argument #2 to 'inherit'"},
        {"tolua.inherit({}, light)", "bad argument #2 to 'inherit'"},
        {"tolua.inherit(CCNode, CCNode:create())", "bad argument #1 to 'inherit'"},
        {"tolua.setpeer(CCNode:create(), 1)", "bad argument #2 to 'setpeer'"},
        {"tolua.setpeer(CCNode:create(), CCNode)", "bad argument #2 to 'setpeer'"},
        {"tolua.setpeer(1, {})", "bad argument #1 to 'setpeer'"},
        {"tolua.setpeer(newproxy(true), {})", "bad argument #1 to 'setpeer'"},
    };
    expectFailures(refused);
    const LuaCase answers[] = {
        {"tolua.type()", "nil"},
        {"tolua.getpeer(1)", "nil"},
        {"tolua.getpeer(light)", "nil"},
        {"tolua.releaseownership(1)", "false"},
        {"tolua.releaseownership(light)", "false"},
        {"tolua.releaseownership(newproxy(true))", "false"},
        {"tolua.takeownership(newproxy(true))", "false"},
        {"tolua.takeownership(light)", "false"},
        {"tolua.cast(light, 'ccColor3B')", "nil"},
        {"tolua.cast(newproxy(true), 'CCNode')", "nil"},
    };
    expectResults(answers);
}

TEST_F(LuaBindingTest, ToluaFunctionsStillServeWhatScriptsDoWithThem)
{
    ASSERT_EQ(run("node = CCNode:create() node:setTag(7)\n"
                  "inherited = {} tolua.inherit(inherited, node)\n"
                  "tolua.setpeer(node, {mark = 'peer'})\n"
                  "point = CCPoint:new(1, 2)\n"
                  "local local_point = CCPoint(3, 4)\n"
                  "released = tolua.releaseownership(local_point)\n"
                  "retaken = tolua.takeownership(local_point)"),
              "");
    const LuaCase cases[] = {
        {"tolua.cast(inherited, 'CCNode'):getTag()", "7"},
        {"tolua.getpeer(node).mark", "peer"},
        {"node.mark", "peer"},
        {"node:getTag()", "7"},
        {"tolua.type(node)", "CCNode"},
        {"tolua.takeownership(point)", "true"},
        {"tolua.takeownership(point)", "false"},
        {"released", "true"},
        {"retaken", "true"},
    };
    expectResults(cases);
    ASSERT_EQ(run("point = nil node = nil inherited = nil collectgarbage() collectgarbage()"), "");
}

// Scripts add their own methods and fields to engine classes: what they store in a class
// table serves that class's objects and its subclasses' objects, and no base class.
TEST_F(LuaBindingTest, ScriptsExtendClassTables)
{
    ASSERT_EQ(run("function CCNode:doubledTag() return self:getTag() * 2 end\n"
                  "CCSprite.spriteOnly = 1\n"
                  "CCNode.answer = 42\n"
                  "CCObject.fromRoot = 'root'\n"
                  "CCNode.gone = 1 CCNode.gone = nil CCNode.neverSet = nil\n"
                  "function CCNode:getZOrder() return 99 end\n"
                  "node = CCNode:create() node:setTag(7)\n"
                  "sprite = CCSprite:create() sprite:setTag(4)\n"
                  "peered = CCNode:create() peered:setTag(3) tolua.setpeer(peered, {}) peered.own = 'peer'\n"
                  "inherited = setmetatable({}, CCNode) tolua.inherit(inherited, node) inherited.own = 'lua'\n"
                  "point = CCPoint(1, 2) point.x = 5"),
              "");
    const LuaCase cases[] = {
        {"node:doubledTag()", "14"},
        {"sprite:doubledTag()", "8"},
        {"peered:doubledTag()", "6"},
        {"tolua.cast(inherited, 'CCNode'):doubledTag()", "14"},
        {"rawget(CCNode, 'doubledTag') ~= nil", "true"},
        {"CCSprite.spriteOnly", "1"},
        {"sprite.spriteOnly", "1"},
        {"CCNode.spriteOnly", "nil"},
        {"node.spriteOnly", "nil"},
        {"CCNode.answer", "42"},
        {"node.answer", "42"},
        {"sprite.answer", "42"},
        {"sprite.fromRoot", "root"},
        {"rawget(CCNode, 'gone')", "nil"},
        {"rawget(CCNode, 'neverSet')", "nil"},
        {"node:getZOrder()", "99"},
        {"peered.own", "peer"},
        {"tolua.getpeer(peered).own", "peer"},
        {"rawget(inherited, 'own')", "lua"},
        {"inherited.missing", "nil"},
        {"CCSprite.missing", "nil"},
        {"point.x + point.y", "7"},
        {"tolua.type(sprite)", "CCSprite"},
    };
    expectResults(cases);
    ASSERT_EQ(run("node = nil sprite = nil peered = nil inherited = nil point = nil collectgarbage()"), "");
}

// A script's odd writes on a class table store what Lua stores or raise a Lua error.
TEST_F(LuaBindingTest, OddWritesOnClassTablesNeverCrash)
{
    ASSERT_EQ(run("key = {} CCNode[key] = 1 CCSprite[2.5] = 'half' CCNode[true] = CCNode"), "");
    const LuaCase stored[] = {
        {"rawget(CCNode, key)", "1"},
        {"rawget(CCSprite, 2.5)", "half"},
        {"rawget(CCNode, true) == CCNode", "true"},
        {"rawget(CCObject, key)", "nil"},
    };
    expectResults(stored);
    const LuaFailure refused[] = {
        {"CCNode[nil] = 1", "table index is nil"},
        {"CCSprite[0 / 0] = 1", "table index is NaN"},
        {"CCPoint.x = 1", "invalid 'self' in accessing variable 'x'"},
        {"CCNode.__index = 5 local tag = CCNode:create():getTag()", "attempt to index"},
    };
    expectFailures(refused);
    ASSERT_EQ(run("key = nil collectgarbage()"), "");
}

// A class table's set of the types it passes for sits under a key a script can write: a set
// taken from another class, or anything else put there, passes no argument as what it is not.
TEST_F(LuaBindingTest, ATypeSetMovedOrForgedPassesNothing)
{
    const LuaFailure refused[] = {
        {"CCPoint[-0x4c54] = rawget(CCSprite, -0x4c54) CCNode:create():addChild(CCPoint(1, 2))", "'CCNode' expected"},
        {"CCPoint[-0x4c54] = newproxy(false) CCNode:create():addChild(CCPoint(1, 2))", "'CCNode' expected"},
        {"CCPoint[-0x4c54] = ccp(1, 2) CCNode:create():addChild(CCPoint(1, 2))", "'CCNode' expected"},
        {"CCPoint[-0x4c54] = 'x' CCNode:create():addChild(CCPoint(1, 2))", "'CCNode' expected"},
    };
    expectFailures(refused);
    const LuaCase stillServed[] = {
        {"CCNode:create():getTag()", "-1"},
        {"ccp(3, 4).x", "3"},
    };
    expectResults(stillServed);
}

// What the collector frees is what Lua owns, and only when Lua collects it: no class table
// carries a __gc for a script to call, and a script's call of a class's .collector, on
// anything, frees nothing.
TEST_F(LuaBindingTest, EventsAndCollectorsTakeOnlyTheirOwnValues)
{
    const char* const harmless[] = {
        "CCNode.__newindex({'x'}, CCNode:create())",
        "CCNode.__newindex(1, 2, 3)",
        "CCNode.__index(5, 'x')",
        "CCNode.__index(CCNode:create())",
        "CCNode.__index()",
        "colour = ccColor3B:new_local() colour.r = 9 CCPoint['.collector'](colour)",
        "kept = CCPoint(5, 6) CCPoint['.collector'](kept)",
        "CCPoint['.collector'](CCPoint(1, 2))",
        "CCPoint['.collector']()",
        "made = CCRect:new(1, 2, 3, 4) tolua.takeownership(made) CCRect['.collector'](made)",
        "CCNodeRGBA['.collector'](CCNodeRGBA:new_local())",
    };
    for (const char* code : harmless)
        EXPECT_EQ(run(code), "") << code;
    EXPECT_EQ(number("colour.r"), 9);
    EXPECT_EQ(number("kept.x + kept.y"), 11);
    EXPECT_EQ(number("made.size.width + made.origin.y"), 5);

    const LuaCase noFinalizers[] = {
        {"rawget(CCNode, '__gc')", "nil"},
        {"rawget(CCPoint, '__gc')", "nil"},
        {"rawget(getmetatable(CCObject), '__gc')", "nil"},
    };
    expectResults(noFinalizers);
    EXPECT_TRUE(contains(failure("p = CCPoint(1, 2) CCPoint.__gc(p)"), "attempt to call"));
    EXPECT_EQ(number("p.x"), 1);
    ASSERT_EQ(run("p = nil colour = nil kept = nil made = nil collectgarbage() collectgarbage()"), "");
}

TEST_F(LuaBindingTest, FieldAccessorsTakeOnlyTheirClass)
{
    const LuaFailure refused[] = {
        {"ccColor3B['.get'].r(CCPoint(1, 2))", "invalid 'self' in accessing variable 'r'"},
        {"CCPoint['.set'].x(ccColor3B(), 1)", "invalid 'self' in accessing variable 'x'"},
        {"CCRect['.get'].origin(CCNode:create())", "invalid 'self' in accessing variable 'origin'"},
        {"CCRect['.get'].origin(5)", "invalid 'self' in accessing variable 'origin'"},
        {"CCPoint['.get'].x()", "invalid 'self' in accessing variable 'x'"},
    };
    expectFailures(refused);
    // const values read and write as before, through the accessors and the table alike
    const LuaCase cases[] = {
        {"ccColor3B['.get'].r(ccc3(4, 5, 6))", "4"},
        {"(function() local p = CCPoint(1, 2) CCPoint['.set'].x(p, 8) return p.x end)()", "8"},
        {"(function() local c = CCLayerColor:create(ccc4(1, 2, 3, 4)):getColor() c.g = 20 return c.g end)()", "20"},
    };
    expectResults(cases);
}

// An array field (a matrix's mat) is a view that the host made for its object: a table a
// script makes up with the view's metatable addresses nothing.
TEST_F(LuaBindingTest, MatrixViewsAreTheHostsOwn)
{
    kmMat4 matrix{};
    tolua_pushusertype(L(), &matrix, "kmMat4");
    lua_setglobal(L(), "m");
    ASSERT_EQ(run(kLightUserdata), "");
    ASSERT_EQ(run("m.mat[2] = 4 meta = getmetatable(m.mat)"), "");
    EXPECT_EQ(matrix.mat[2], 4.0f);
    EXPECT_EQ(eval("m.mat == m.mat"), "true");
    const char* const refused[] = {
        "local v = meta.__index(5, 1)",
        "meta.__newindex(5, 1, 2)",
        "local forged = setmetatable({['.self'] = light}, meta) forged[15] = 1",
        "local forged = setmetatable({['.self'] = light}, meta) local v = forged[0]",
    };
    for (const char* code : refused)
        EXPECT_TRUE(contains(failure(code), "invalid 'self' in accessing variable 'mat'")) << code;
    ASSERT_EQ(run("m = nil meta = nil light = nil collectgarbage()"), "");
}
