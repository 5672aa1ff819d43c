// The class metatables' quicker method lookups find what tolua's own lookup finds: for
// every registered class, every name its metatables hold and names they do not, on an
// object without a peer table, through the class's Lua lookup and through luaClassIndex;
// peer fields, properties, numeric keys and class tables read as they always did, and a
// class turns to luaClassIndex when an object of it gets a peer.

#include <gtest/gtest.h>

#include <string>

#include "LuaBindingFixture.h"
#include "LuaBindingSupport.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "lua.hpp"

using lantern_test::LuaBindingTest;

namespace {

// Zeroed storage the boxes point at: the lookups only read metatables, never the object.
char s_storage[4096];
int s_nextBox = 0;

// box(typeName): a fresh tolua box of that type, without a peer.
int luaBox(lua_State* L)
{
    const char* type = luaL_checkstring(L, 1);
    tolua_pushusertype(L, &s_storage[s_nextBox++ % sizeof(s_storage)], type);
    return 1;
}

int luaSeven(lua_State* L)
{
    lua_pushnumber(L, 7);
    return 1;
}

// Registers a class below the base (a registered class, or "" for none), as a module does.
void registerClass(lua_State* L, const char* name, const char* base)
{
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_usertype(L, name);
    tolua_cclass(L, name, name, base, nullptr);
    tolua_endmodule(L);
}

// isClassIndex(f): whether f is the quicker lookup.
int luaIsClassIndex(lua_State* L)
{
    lua_pushboolean(L, lua_tocfunction(L, 1) == lantern::lua_binding::luaClassIndex);
    return 1;
}

// Lists, one per line, each class and key whose lookups disagree; ends with the number of
// lookups compared. Each class is read through what stands as its __index (its Lua lookup)
// and through its recorded luaClassIndex, beside tolua's own lookup.
const char* const kCompareEveryClass = R"(
local differences, compared = {}, 0
local extra = {'noSuchName', '_private', 'isNoSuchName', 'new_local', ''}
local function getterNames(mt)
  local names = {}
  while mt do
    local getters = rawget(mt, '.get')
    if type(getters) == 'table' then
      for k in pairs(getters) do names[k] = true end
    end
    mt = getmetatable(mt)
  end
  return names
end
local registry = debug.getregistry()
for mt, index in pairs(registry.lantern_class_indexes) do
  local name = registry[mt]
  local _, tolua = debug.getupvalue(index, 1)
  local object = box(name)
  local getters = getterNames(mt)
  local keys = {}
  for _, k in ipairs(extra) do keys[k] = true end
  local level = mt
  while level do
    for k in pairs(level) do
      if type(k) == 'string' then keys[k] = true end
    end
    level = getmetatable(level)
  end
  for k in pairs(keys) do
    if not getters[k] then
      compared = compared + 1
      local expected = tolua(object, k)
      if not rawequal(object[k], expected) or not rawequal(index(object, k), expected) then
        differences[#differences + 1] = name .. '.' .. k
      end
    end
  end
end
differences[#differences + 1] = tostring(compared)
return table.concat(differences, '\n')
)";

// What stands as a class table's __index: "Lua" for its Lua lookup, "C" for luaClassIndex.
const char* const kLookupForm = R"(
function lookup(class)
  local index = rawget(class, '__index')
  if rawequal(index, debug.getregistry().lantern_class_lua_lookups[class]) then return 'Lua' end
  return isClassIndex(index) and 'C' or 'other'
end
)";

class LuaClassIndex : public LuaBindingTest
{
protected:
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        addHelpers();
    }

    void addHelpers()
    {
        lua_register(L(), "box", luaBox);
        lua_register(L(), "isClassIndex", luaIsClassIndex);
        // tolua's own lookup behind the metatable of t.
        ASSERT_EQ(run("function toluaIndex(t, k)\n"
                      "  local index = debug.getregistry().lantern_class_indexes[getmetatable(t)]\n"
                      "  local _, tolua = debug.getupvalue(index, 1)\n"
                      "  return tolua(t, k)\n"
                      "end"),
                  "");
        ASSERT_EQ(run(kLookupForm), "");
    }
};

}

TEST_F(LuaClassIndex, FindsWhatToluaFindsForEveryClassAndName)
{
    ASSERT_EQ(luaL_dostring(L(), kCompareEveryClass), 0) << lua_tostring(L(), -1);
    const std::string report = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    // Only the count of lookups is left: no differences, and many lookups.
    ASSERT_EQ(report.find('\n'), std::string::npos) << report;
    EXPECT_GT(std::stoi(report), 10000);
}

TEST_F(LuaClassIndex, ReadsPeersPropertiesIndexesAndClassTablesAsTolua)
{
    const lantern_test::LuaCase cases[] = {
        {"lookup(getmetatable(CCNode:create()))", "Lua"},
        {"lookup(getmetatable(CCSprite:create()))", "Lua"},
        // A field set on an object lives in its peer and hides a method of the same name.
        {"(function() local n = CCNode:create() n.custom = 5 return n.custom end)()", "5"},
        {"(function() local n = CCNode:create() n.getTag = 'mine' return n.getTag end)()", "mine"},
        {"(function() local n = CCNode:create() n.custom = 5 n:setTag(7) return n:getTag() end)()", "7"},
        {"CCNode:create().getTag == CCNode.getTag", "true"},
        {"CCNode:create().custom", "nil"},
        // Methods of a base class, and through the class tables.
        {"CCSprite:create():getTag()", "-1"},
        {"rawequal(CCSprite.getTag, toluaIndex(CCSprite, 'getTag'))", "true"},
        {"CCLayerColor.create ~= nil", "true"},
        // Properties and keys read as indexes.
        {"ccp(3, 4).x + ccp(3, 4).y", "7"},
        {"CCNode:create()[1]", "nil"},
        {"CCNode:create()['1']", "nil"},
        {"CCNode:create().inf", "nil"},
        // A class table's entry under a key that reads as a number stays tolua's to read.
        {"(function() rawset(CCNode, '10', 'ten') return CCNode:create()['10'] end)()", "nil"},
        {"(function() rawset(CCNode, 'inform', 'x') return CCNode:create().inform end)()", "x"},
        {"(function() rawset(CCNode, '_10', 'y') return CCNode:create()._10 end)()", "y"},
        {"tolua.type(CCSprite:create())", "CCSprite"},
    };
    expectResults(cases);
}

// Each way a script gives an object a peer table: from then on its class and the classes
// below it read peers through luaClassIndex, while classes above and beside it keep their
// Lua lookups.
TEST_F(LuaClassIndex, AnObjectGivenAPeerTurnsItsClassAndThoseBelowToLuaClassIndex)
{
    const char* const givePeer[] = {
        "layer.custom = 5",
        "tolua.setpeer(layer, {custom = 5})",
        "debug.setfenv(layer, {custom = 5})",
    };
    for (const char* code : givePeer) {
        restartEngine();
        addHelpers();
        ASSERT_EQ(run("layer = CCLayer:create()"), "");
        EXPECT_EQ(eval("lookup(CCLayer)"), "Lua");
        ASSERT_EQ(run(code), "") << code;
        const lantern_test::LuaCase cases[] = {
            {"layer.custom", "5"},
            {"layer:getTag()", "-1"},
            {"lookup(CCLayer)", "C"},
            {"lookup(CCLayerMultiplex)", "C"},
            {"lookup(CCNode)", "Lua"},
            {"lookup(CCScene)", "Lua"},
            {"CCScene:create():getTag()", "-1"},
        };
        expectResults(cases);
    }
}

// An object first seen as a base class, given a peer, then seen as what it is: the peer
// still reads, as every class below the base turned too.
TEST_F(LuaClassIndex, APeerFollowsItsObjectDownToItsOwnClass)
{
    lantern::CCLayer* layer = lantern::CCLayer::create();
    setGlobalObject("node", layer, "CCNode");
    ASSERT_EQ(run("tolua.setpeer(node, {custom = 5})"), "");
    const lantern_test::LuaCase cases[] = {
        {"lookup(CCNode)", "C"},
        {"lookup(CCScene)", "C"},
        {"tolua.cast(node, 'CCLayer').custom", "5"},
        {"tolua.type(node)", "CCLayer"},
        {"node.custom", "5"},
        {"lookup(CCObject)", "Lua"},
    };
    expectResults(cases);
}

// A class a later module registers below a class whose object had a peer takes luaClassIndex
// from the start; one beside it takes its Lua lookup.
TEST_F(LuaClassIndex, AClassRegisteredBelowAPeerClassLooksUpThroughC)
{
    ASSERT_EQ(run("layer = CCLayer:create() layer.custom = 5"), "");
    lua_State* const state = L();
    registerClass(state, "IndexTestLayer", "CCLayer");
    registerClass(state, "IndexTestNode", "CCNode");
    const char* const names[] = {"IndexTestLayer", "IndexTestNode"};
    lantern::lua_binding::luaIndexUsertypes(state, names, 2);
    const lantern_test::LuaCase cases[] = {
        {"lookup(IndexTestLayer)", "C"},
        {"lookup(IndexTestNode)", "Lua"},
        {"box('IndexTestLayer').getTag == CCNode.getTag", "true"},
        {"box('IndexTestNode').getTag == CCNode.getTag", "true"},
    };
    expectResults(cases);
}

// A property a module adds to a base class after a class below it was registered (modules
// register one after another) reads through the class's Lua lookup, beside its methods.
TEST_F(LuaClassIndex, APropertyABaseGainsLaterReadsThroughTheLuaLookup)
{
    lua_State* const state = L();
    registerClass(state, "IndexTestBase", "");
    registerClass(state, "IndexTestDerived", "IndexTestBase");
    tolua_beginmodule(state, nullptr);
    tolua_beginmodule(state, "IndexTestDerived");
    tolua_function(state, "own", luaSeven);
    tolua_endmodule(state);
    tolua_endmodule(state);
    const char* const names[] = {"IndexTestBase", "IndexTestDerived"};
    lantern::lua_binding::luaIndexUsertypes(state, names, 2);
    EXPECT_EQ(eval("box('IndexTestDerived').value"), "nil");

    tolua_beginmodule(state, nullptr);
    tolua_beginmodule(state, "IndexTestBase");
    tolua_variable(state, "value", luaSeven, nullptr);
    tolua_endmodule(state);
    tolua_endmodule(state);
    lantern::lua_binding::luaIndexUsertypes(state, names, 1);
    const lantern_test::LuaCase cases[] = {
        {"lookup(IndexTestDerived)", "Lua"},
        {"box('IndexTestDerived').value", "7"},
        {"box('IndexTestDerived'):own()", "7"},
        {"box('IndexTestDerived').noSuchName", "nil"},
    };
    expectResults(cases);
}

// A script may point a class table's metatable back down its own chain: every lookup still
// ends, with what the chain holds before the loop or a Lua error naming the loop.
TEST_F(LuaClassIndex, AChainThatLoopsEndsEveryLookup)
{
    ASSERT_EQ(run("sprite = CCSprite:create()\n"
                  "point = ccp(1, 2)\n"
                  "setmetatable(CCObject, CCSprite)\n"
                  "setmetatable(CCPoint, CCPoint)"),
              "");
    const lantern_test::LuaCase cases[] = {
        {"sprite:getTag()", "-1"},
        {"CCSprite:create():getZOrder()", "0"},
        {"point.x", "1"},
    };
    expectResults(cases);
    const lantern_test::LuaFailure failures[] = {
        {"return sprite.noSuchName", "loop in the class chain"},
        {"return sprite:noSuchName()", "loop in the class chain"},
        {"return sprite[1]", "loop in the class chain"},
        {"return CCSprite.noSuchName", "loop in the class chain"},
        {"sprite.custom = 1", "loop in the class chain"},
        {"return sprite + 1", "loop in the class chain"},
        {"return point.z", "loop in the class chain"},
        {"return point + point", "loop in the class chain"},
        {"return CCPoint(1, 2)", "loop in the class chain"},
    };
    expectFailures(failures);
    // through a plain table whose __index leads back to a class table, or a class table's
    // own __index pointed at a class below it: the walks end
    ASSERT_EQ(run("setmetatable(CCObject, {__index = CCSprite})"), "");
    EXPECT_EQ(eval("sprite.noSuchName"), "nil");
    EXPECT_EQ(eval("CCSprite.noSuchName"), "nil");
    ASSERT_EQ(run("setmetatable(CCObject, nil)\n"
                  "CCObject.__index = CCNode"),
              "");
    EXPECT_EQ(eval("sprite:getTag()"), "-1");
    EXPECT_EQ(eval("sprite.noSuchName"), "nil");
    EXPECT_EQ(eval("CCSprite.noSuchName"), "nil");
}

