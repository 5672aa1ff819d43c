// The class metatables' quicker method lookup finds what tolua's own lookup finds: for
// every registered class, every name its metatables hold and names they do not, on an
// object without a peer table; peer fields, properties, numeric keys and class tables go
// through tolua's way and read as they always did.

#include <gtest/gtest.h>

#include <string>

#include "LuaBindingFixture.h"
#include "LuaBindingSupport.h"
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

// isClassIndex(f): whether f is the quicker lookup.
int luaIsClassIndex(lua_State* L)
{
    lua_pushboolean(L, lua_tocfunction(L, 1) == lantern::lua_binding::luaClassIndex);
    return 1;
}

// Lists, one per line, each class and key whose lookups disagree; ends with the number of
// lookups compared.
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
for name, mt in pairs(debug.getregistry()) do
  local index = type(name) == 'string' and type(mt) == 'table' and rawget(mt, '__index')
  if index and isClassIndex(index) then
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
        if not rawequal(index(object, k), tolua(object, k)) then
          differences[#differences + 1] = name .. '.' .. k
        end
      end
    end
  end
end
differences[#differences + 1] = tostring(compared)
return table.concat(differences, '\n')
)";

class LuaClassIndex : public LuaBindingTest
{
protected:
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        lua_register(L(), "box", luaBox);
        lua_register(L(), "isClassIndex", luaIsClassIndex);
        // tolua's own lookup behind the metatable of t.
        ASSERT_EQ(run("function toluaIndex(t, k)\n"
                      "  local _, tolua = debug.getupvalue(getmetatable(t).__index, 1)\n"
                      "  return tolua(t, k)\n"
                      "end"),
                  "");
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
        {"isClassIndex(getmetatable(CCNode:create()).__index)", "true"},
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
        {"tolua.type(CCSprite:create())", "CCSprite"},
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
