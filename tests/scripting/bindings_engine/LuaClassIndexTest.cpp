// The class metatables' Lua lookups and stores answer as tolua's own: for every registered
// class, every name its metatables hold and names they do not, on objects with and without a
// peer table; and a table of cases (peer entries and metatables, class entries, properties,
// keys that read as numbers, class tables, kept and wrapped lookups, casts, freed and
// collected userdata) run through the engine's lookups and through tolua's, on objects
// without a peer, with one made by a field and with one whose metatable is a Lua class.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LuaBindingFixture.h"
#include "LuaBindingSupport.h"
#include "LuaToluaEntries.h"
#include "kazmath/mat4.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "lua.hpp"

using lantern_test::LuaBindingTest;

namespace {

// Zeroed storage the boxes point at: the lookups only read metatables, never the object.
char s_storage[4096];
int s_nextBox = 0;
kmMat4 s_matrix;

// box(typeName): a fresh tolua box of that type, without a peer.
int luaBox(lua_State* L)
{
    const char* type = luaL_checkstring(L, 1);
    tolua_pushusertype(L, &s_storage[s_nextBox++ % sizeof(s_storage)], type);
    return 1;
}

// matrix(): a matrix the host does not own, whose mat field reads as an array view.
int luaMatrix(lua_State* L)
{
    tolua_pushusertype(L, &s_matrix, "kmMat4");
    return 1;
}

// layerAs(typeName): a new layer whose first push is as the type (a base class), as an
// object a script first reads from a list or a layout arrives.
int luaLayerAs(lua_State* L)
{
    lantern::CCLayer* layer = lantern::CCLayer::create();
    lantern::lua_binding::luaPushObject(L, layer, luaL_checkstring(L, 1));
    return 1;
}

// The upvalue of the function at the index that bears the name, pushed; false, with nothing
// pushed, when it has none.
bool pushUpvalueNamed(lua_State* L, int function, const char* name)
{
    for (int i = 1;; ++i) {
        const char* found = lua_getupvalue(L, function, i);
        if (!found)
            return false;
        if (strcmp(found, name) == 0)
            return true;
        lua_pop(L, 1);
    }
}

// Puts tolua's own lookup and the guarded store (what the Lua store hands over to) back on
// every class table, so that a script runs as under tolua alone; in C, so that a run that
// collects at every Lua call makes no call here.
void useToluaLookups(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "lantern_class_indexes");
    const int indexes = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, indexes)) {
        const int mt = indexes + 1;
        const int cindex = indexes + 2;
        lua_getfield(L, mt, "__newindex");
        if (lua_isfunction(L, -1) && !lua_iscfunction(L, -1) && pushUpvalueNamed(L, -1, "cstore"))
            lua_setfield(L, mt, "__newindex");
        lua_settop(L, cindex);
        lua_getupvalue(L, cindex, 1);
        lua_setfield(L, mt, "__index");
        lua_settop(L, mt);
    }
    lua_settop(L, indexes - 1);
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

// Helpers every case may use: tolua's own lookup behind a class table, and a Lua class for
// peers.
const char* const kHelpers = R"(
local registry = debug.getregistry()
function toluaIndexOf(class)
  local _, tolua = debug.getupvalue(registry.lantern_class_indexes[class], 1)
  return tolua
end
function toluaIndex(t, k)
  return toluaIndexOf(getmetatable(t))(t, k)
end
PeerClass = {classField = 'class field'}
PeerClass.__index = PeerClass
function PeerClass:luaMethod() return 'class method' end
-- How an object gets its peer before a case reads it.
peerWays = {
  none = function(o) return o end,
  field = function(o) o.peerField = 'field' return o end,
  class = function(o) tolua.setpeer(o, setmetatable({peerField = 'own'}, PeerClass)) return o end,
}
)";

// Lists, one per line, each class and key whose lookups disagree; ends with the number of
// lookups compared. Each class is read through what stands as its __index (its Lua lookup)
// and through its recorded luaClassIndex, beside tolua's own lookup, on a box without a peer
// and on one whose peer has a field and a metatable.
const char* const kCompareEveryClass = R"(
local differences, compared = {}, 0
local extra = {'noSuchName', '_private', 'isNoSuchName', 'new_local', '', 'own', 'inherited', 'inf', '10'}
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
local peerClass = {__index = {inherited = 'inherited', getTag = 'from the peer class'}}
for mt, index in pairs(registry.lantern_class_indexes) do
  local name = registry[mt]
  local toluaLookup = toluaIndexOf(mt)
  local plain, peered = box(name), box(name)
  tolua.setpeer(peered, setmetatable({own = 'own', init = 'own init'}, peerClass))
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
      for _, object in ipairs({plain, peered}) do
        compared = compared + 1
        local expected = toluaLookup(object, k)
        if not rawequal(object[k], expected) or not rawequal(index(object, k), expected) then
          differences[#differences + 1] = name .. '.' .. k
        end
      end
    end
  end
end
differences[#differences + 1] = tostring(compared)
return table.concat(differences, '\n')
)";

// One case of the lookup's answers: a chunk that receives the way its object gets a peer
// (peerWays) and returns a text.
struct LookupCase
{
    const char* name;
    const char* code;
};

// The array view tolua's own lookup makes is no view of the host's, whose accessors refuse it:
// that case stands on its known answers alone.
const char* const kArrayViewCase = "an array field's view";

const LookupCase kLookupCases[] = {
    {"a field set lives in the peer", "local n = peer(CCNode:create()) n.mark = 'set' return n.mark"},
    {"a peer entry hides a method",
     "local n = peer(CCNode:create()) n.getTag = function() return 'peer' end return n:getTag()"},
    {"the peer's own field", "return tostring(peer(CCNode:create()).peerField)"},
    {"a method of the peer's Lua class",
     "local s = peer(CCSprite:create()) return tostring(s.luaMethod and s:luaMethod()) .. tostring(s.classField)"},
    {"class entries", "local s = peer(CCSprite:create())\n"
                      "return s:getTag() .. tostring(s.getTag == CCNode.getTag) .. tostring(s.noSuchName)"},
    {"a name a script adds to a class table",
     "function CCNode:scriptAdded() return 'added' end return peer(CCSprite:create()):scriptAdded()"},
    {"names that start like numbers", "local n = peer(CCNode:create())\n"
                                      "return tostring(n:isVisible()) .. n:numberOfRunningActions() .. tostring(n.nothing)"},
    {"property getters", "local p = peer(ccp(3, 4)) return p.x + p.y"},
    {"a getter's value", "return peer(CCNode:create()):getContentSize().width"},
    {"a setter, not the peer",
     "local p = peer(ccp(1, 2)) p.x = 7 return p.x .. tostring(rawget(tolua.getpeer(p) or {}, 'x'))"},
    {kArrayViewCase, "local m = peer(matrix()) m.mat[2] = 4 return m.mat[2] .. tostring(m.mat == m.mat)"},
    {"keys that read as numbers", "local n = peer(CCNode:create())\n"
                                  "return tostring(n[1]) .. tostring(n['1']) .. tostring(n.inf) .. tostring(n.nan)"},
    {"keys that read as numbers, stored",
     "local n = peer(CCNode:create()) n[3] = 'three' n['4'] = 'four' n.inf = 'inf'\n"
     "return tostring(n[3]) .. tostring(n['4']) .. tostring(n.inf)"},
    {"an index function on a class",
     "rawset(CCLayerGradient, '.geti', function(o, k) return 'geti' .. k end)\n"
     "local g = peer(CCLayerGradient:create()) return g[2] .. tostring(g.getTag == CCNode.getTag)"},
    {"an index function and getters on a base class",
     "rawset(CCNode, '.geti', function(o, k) return 'geti' .. k end)\n"
     "rawset(CCNodeRGBA, '.get', {getter = function() return 'Lua getter' end, text = 'text'})\n"
     "local s = peer(CCSprite:create()) return tostring(s[2]) .. tostring(s.getter) .. tostring(s.text)"},
    {"class entries under keys that read as numbers",
     "rawset(CCLayerColor, '10', 'ten') rawset(CCLayerColor, 'inform', 'x') rawset(CCLayerColor, 'nan', 'y')\n"
     "local c = peer(CCLayerColor:create(ccc4(0, 0, 0, 0))) return tostring(c['10']) .. c.inform .. tostring(c.nan)"},
    {"class tables as objects",
     "return tostring(CCSprite.getTag == CCNode.getTag) .. tostring(CCSprite.noSuchName) .. tostring(CCLayerColor.create ~= nil)"},
    {"a kept lookup reads the peer",
     "local index = rawget(CCMenu, '__index') local m = peer(CCMenu:create()) m.mark = 'kept'\n"
     "return index(m, 'mark') .. tostring(index(m, 'getTag') == CCNode.getTag)"},
    {"a wrapped lookup reads the peer",
     "local old = rawget(CCParticleSun, '__index')\n"
     "rawset(CCParticleSun, '__index', function(t, k) return old(t, k) end)\n"
     "local p = peer(CCParticleSun:create())\n"
     "p.getTag = function() return 'peer' end\n"
     "return p:getTag()"},
    {"a lookup moved to another class",
     "rawset(CCLayerMultiplex, '__index', rawget(CCNode, '__index'))\n"
     "rawset(CCLayerMultiplex, '__newindex', rawget(CCNode, '__newindex'))\n"
     "local m = peer(CCLayerMultiplex:create()) m.mark = 'moved'\n"
     "return m.mark .. tostring(m.switchTo == CCLayerMultiplex.switchTo) .. tostring(m.getTag == CCNode.getTag)"},
    {"a cast after a peer", "local o = peer(layerAs('CCObject')) o.mark = 'cast'\n"
                            "local l = tolua.cast(o, 'CCLayer')\n"
                            "return tolua.type(l) .. l.mark .. l:getTag() .. tostring(rawequal(l, o)) ..\n"
                            "  tostring(tolua.cast(o, 'CCSprite'))"},
    {"a peer dropped", "local n = peer(CCNode:create()) tolua.setpeer(n, nil)\n"
                       "return tostring(n.peerField) .. n:getTag()"},
    {"a peer given by setfenv", "local n = peer(CCNode:create()) debug.setfenv(n, {mark = 'fenv'})\n"
                                "local dropped = peer(CCNode:create()) debug.setfenv(dropped, debug.getregistry())\n"
                                "return n.mark .. tostring(dropped.peerField) .. dropped:getTag()"},
    {"a peer with an index function",
     "local n = peer(CCNode:create()) local reads = 0\n"
     "tolua.setpeer(n, setmetatable({}, {__index = function(t, k) reads = reads + 1 if k == 'dyn' then return 'dyn' end end}))\n"
     "local a, b, c, d = n.dyn, n.getTag, n.noSuchName, n[1]\n"
     "return a .. tostring(b == CCNode.getTag) .. tostring(c) .. tostring(d) .. reads"},
    {"a peer with a store function",
     "local n = peer(CCNode:create())\n"
     "tolua.setpeer(n, setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, 'via ' .. v) end}))\n"
     "n.mark = 'x' return n.mark"},
    {"keys that are no names", "local n = peer(CCNode:create()) n['.mark'] = 'dot' n[''] = 'empty' n['a b'] = 's'\n"
                               "n[true] = 'yes' return n['.mark'] .. n[''] .. n['a b'] .. n[true]"},
    {"a field cleared", "local n = peer(CCNode:create()) n.mark = 'a' n.mark = nil return tostring(n.mark)"},
    {"a freed object", "local n = peer(CCNodeRGBA:new()) n.mark = 'm' n:delete() local fresh = CCNodeRGBA:new()\n"
                       "local result = tostring(n.mark) .. tostring(fresh.mark) .. tostring(tolua.isnull(n)) ..\n"
                       "  tostring(pcall(n.getTag, n))\n"
                       "fresh:delete() return result"},
    {"a collected userdata",
     "local parent = CCNode:create() local child = peer(CCNode:create()) child:setTag(9) child.mark = 'm'\n"
     "parent:addChild(child)\n"
     "local seen = setmetatable({}, {__mode = 'k'}) seen[child] = true child = nil\n"
     "collectgarbage() collectgarbage()\n"
     "local again = parent:getChildByTag(9)\n"
     "return tostring(next(seen) == nil) .. tostring(again.mark) .. again:getTag()"},
};

// Texts that only a lookup that reads peers gives: the issue's reproducer among them.
struct KnownAnswer
{
    const char* caseName;
    const char* way;
    const char* answer;
};

const KnownAnswer kKnownAnswers[] = {
    {kArrayViewCase, "none", "4true"},
    {kArrayViewCase, "field", "4true"},
    {kArrayViewCase, "class", "4true"},
    {"a wrapped lookup reads the peer", "none", "peer"},
    {"a wrapped lookup reads the peer", "class", "peer"},
    {"a method of the peer's Lua class", "class", "class methodclass field"},
    {"a method of the peer's Lua class", "none", "nilnil"},
    {"a kept lookup reads the peer", "field", "kepttrue"},
    {"a cast after a peer", "class", "CCLayercast-1truenil"},
    {"a peer with an index function", "none", "dyntruenilnil4"},
    {"a freed object", "field", "mniltruefalse"},
    {"a collected userdata", "class", "truenil9"},
    {"a setter, not the peer", "field", "7nil"},
    {"keys that read as numbers, stored", "none", "threefourinf"},
    {"a lookup moved to another class", "class", "movedtruetrue"},
};

const char* const kPeerWays[] = {"none", "field", "class"};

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
        lua_register(L(), "matrix", luaMatrix);
        lua_register(L(), "layerAs", luaLayerAs);
        ASSERT_EQ(run(kHelpers), "");
    }

    // The case's text in a fresh state, with the peer way given, through the engine's
    // lookups or tolua's.
    std::string answer(const LookupCase& c, const char* way, bool tolua)
    {
        restartEngine();
        addHelpers();
        if (tolua)
            useToluaLookups(L());
        const std::string code = std::string("local peer = peerWays.") + way + "\nlocal function case()\n" +
                                 c.code + "\nend\ncaseAnswer = tostring(case())";
        const std::string error = run(code);
        if (!error.empty())
            return "error: " + error;
        return eval("caseAnswer");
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
    EXPECT_GT(std::stoi(report), 20000);
}

TEST_F(LuaClassIndex, AnswersAsToluaOnObjectsWithAndWithoutPeers)
{
    for (const LookupCase& c : kLookupCases) {
        for (const char* way : kPeerWays) {
            const std::string engine = answer(c, way, false);
            if (c.name != std::string(kArrayViewCase)) {
                EXPECT_EQ(engine, answer(c, way, true)) << c.name << ", peer: " << way;
            }
            EXPECT_EQ(engine.find("error"), std::string::npos) << c.name << ", peer: " << way << ": " << engine;
            for (const KnownAnswer& known : kKnownAnswers) {
                if (std::string(known.caseName) == c.name && std::string(known.way) == way) {
                    EXPECT_EQ(engine, known.answer) << c.name << ", peer: " << way;
                }
            }
        }
    }
}

// The lookups stand in every class table, peers or not: a class a later module registers
// below a class whose object had a peer reads peers through its Lua lookup too.
TEST_F(LuaClassIndex, EveryClassKeepsItsLuaLookup)
{
    ASSERT_EQ(run("layer = CCLayer:create() layer.custom = 5 tolua.setpeer(CCNode:create(), {})"), "");
    lua_State* const state = L();
    registerClass(state, "IndexTestLayer", "CCLayer");
    const char* const names[] = {"IndexTestLayer"};
    lantern::lua_binding::luaIndexUsertypes(state, names, 1);
    lantern::lua_binding::luaGuardToluaEntries(state);
    ASSERT_EQ(run("later = box('IndexTestLayer') later.custom = 'later'"), "");
    const lantern_test::LuaCase cases[] = {
        {"debug.getinfo(rawget(CCLayer, '__index'), 'S').source", "=class lookup"},
        {"debug.getinfo(rawget(CCNode, '__index'), 'S').source", "=class lookup"},
        {"debug.getinfo(rawget(IndexTestLayer, '__index'), 'S').source", "=class lookup"},
        {"later.custom", "later"},
        {"later.getTag == CCNode.getTag", "true"},
        {"layer.custom", "5"},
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
    ASSERT_EQ(run("peered = box('IndexTestDerived') tolua.setpeer(peered, {})"), "");
    const lantern_test::LuaCase cases[] = {
        {"debug.getinfo(rawget(IndexTestDerived, '__index'), 'S').source", "=class lookup"},
        {"box('IndexTestDerived').value", "7"},
        {"box('IndexTestDerived'):own()", "7"},
        {"box('IndexTestDerived').noSuchName", "nil"},
        {"peered.value", "7"},
        {"peered:own()", "7"},
    };
    expectResults(cases);
}

// The table of peers holds neither a userdata nor its peer alive: a peer that refers to its
// own object lets both go, and a peer no one else holds lives as long as its object, through
// its object's finaliser and past a finaliser that keeps the object.
TEST_F(LuaClassIndex, PeersLiveExactlyAsLongAsTheirObjects)
{
    ASSERT_EQ(run("seen = setmetatable({}, {__mode = 'k'})\n"
                  "local function make() local n = CCNode:create() n.self = n n.keep = function() return n end seen[n] = true end\n"
                  "make() collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(eval("next(seen) == nil"), "true");

    ASSERT_EQ(run("kept = CCNode:create() kept.mark = 'alive' kept:retain()\n"
                  "collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(eval("kept.mark"), "alive");

    // A script's own finaliser on a class sees the peer, and keeps the object and its peer.
    ASSERT_EQ(run("local gc = rawget(CCLayerColor, '__gc')\n"
                  "rawset(CCLayerColor, '__gc', function(o) if not saved then saved = o seenMark = o.mark end return gc(o) end)\n"
                  "local function make() local c = CCLayerColor:create(ccc4(0, 0, 0, 0)) c.mark = 'finalised' c:retain() end\n"
                  "make() collectgarbage() collectgarbage() collectgarbage()"),
              "");
    const lantern_test::LuaCase cases[] = {
        {"seenMark", "finalised"},
        {"saved.mark", "finalised"},
        {"tolua.getpeer(saved).mark", "finalised"},
    };
    expectResults(cases);
    ASSERT_EQ(run("kept:release() saved:release() saved = nil kept = nil collectgarbage() collectgarbage()"), "");
}

// A script may point a class table's metatable back down its own chain: every lookup still
// ends, with what the chain holds before the loop (a peer's entries first) or a Lua error
// naming the loop.
TEST_F(LuaClassIndex, AChainThatLoopsEndsEveryLookup)
{
    ASSERT_EQ(run("sprite = CCSprite:create()\n"
                  "peered = CCSprite:create() peered.custom = 'peer'\n"
                  "point = ccp(1, 2)\n"
                  "setmetatable(CCObject, CCSprite)\n"
                  "setmetatable(CCPoint, CCPoint)"),
              "");
    const lantern_test::LuaCase cases[] = {
        {"sprite:getTag()", "-1"},
        {"CCSprite:create():getZOrder()", "0"},
        {"point.x", "1"},
        {"peered.custom", "peer"},
        {"peered:getTag()", "-1"},
    };
    expectResults(cases);
    const lantern_test::LuaFailure failures[] = {
        {"return sprite.noSuchName", "loop in the class chain"},
        {"return sprite:noSuchName()", "loop in the class chain"},
        {"return sprite[1]", "loop in the class chain"},
        {"return CCSprite.noSuchName", "loop in the class chain"},
        {"sprite.custom = 1", "loop in the class chain"},
        {"return peered.noSuchName", "loop in the class chain"},
        {"peered.custom = 2", "loop in the class chain"},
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
    // A peer whose metatable leads back to its own object: a Lua error, not a walk without end.
    ASSERT_EQ(run("looped = CCNode:create() tolua.setpeer(looped, setmetatable({}, {__index = looped}))"), "");
    EXPECT_TRUE(lantern_test::contains(failure("return looped.noSuchName"), "overflow"));
}
