/*
 * Tests the tolua fix layer through the LuaEngineTest fixture. Pushed objects are tracked in two
 * registry tables keyed by Lua id, one giving the pointer and one the type, and the tests check
 * that releasing an object clears both, turns tolua.isnull true and makes its bound methods raise
 * "invalid 'self'". Other tests cover the return codes of object removal, the nils pushed for bad
 * arguments, the numbering and removal of function handler ids, and a collector callback that must
 * not see a destroyed object. registryEntry reads either table at a key as tostring text.
 */
#include <gtest/gtest.h>

#include "LuaEngineFixture.h"
#include "base_nodes/CCNode.h"
#include "sprite_nodes/CCSprite.h"
#include "LuaCollection.h"
#include "tolua_fix.h"

using lantern::CCNode;
using lantern_test::refGlobalFunction;
using lantern_test::runLua;
using lantern_test::setGlobalObject;

namespace {

class ToluaFix : public lantern_test::LuaEngineTest
{
protected:
    // The registry table entry at the key, as tostring gives it.
    std::string registryEntry(const char* table, int key)
    {
        lua_getfield(L(), LUA_REGISTRYINDEX, table);
        lua_rawgeti(L(), -1, key);
        lua_getglobal(L(), "tostring");
        // tostring is moved below the entry so the call gets the entry as its argument; the pop
        // removes the result and the registry table.
        lua_insert(L(), -2);
        lua_call(L(), 1, 1);
        std::string text = lua_tostring(L(), -1);
        lua_pop(L(), 2);
        return text;
    }
};

TEST_F(ToluaFix, DestroyedObjectIsNullAndItsMethodsRaiseInvalidSelf)
{
    CCNode* node = new CCNode();
    node->setTag(5);
    setGlobalObject(stack(), "node", node, "CCNode");
    // The node is pushed with its m_uID as its Lua id.
    EXPECT_EQ(node->m_nLuaID, static_cast<int>(node->m_uID));
    ASSERT_EQ(runLua(L(), "tag = node:getTag(); before = tolua.isnull(node)"), "");
    EXPECT_EQ(global("tag"), "5");
    EXPECT_EQ(global("before"), "false");

    // The node came from new and was retained by nothing else, so this release destroys it while
    // the global still holds its userdata.
    node->release();

    ASSERT_EQ(runLua(L(), "after = tolua.isnull(node)"), "");
    EXPECT_EQ(global("after"), "true");
    std::string error = runLua(L(), "node:getTag()");
    EXPECT_NE(error.find("invalid 'self' in function 'getTag'"), std::string::npos) << error;
    // A raised error leaves nothing on the stack.
    EXPECT_EQ(top(), 0);
}

TEST_F(ToluaFix, ObjectPushedTwiceIsOneUserdataAndKeepsItsFirstType)
{
    CCNode* node = new CCNode();
    setGlobalObject(stack(), "asNode", node, "CCNode");
    // The second push finds the userdata already made for this id and returns it, without changing
    // the recorded type.
    setGlobalObject(stack(), "asObject", node, "CCObject");
    ASSERT_EQ(runLua(L(), "same = rawequal(asNode, asObject)"), "");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(registryEntry(TOLUA_REFID_TYPE_MAPPING, node->m_nLuaID), "CCNode");

    int refid = node->m_nLuaID;
    node->release();

    ASSERT_EQ(runLua(L(), "gone = tolua.isnull(asObject)"), "");
    EXPECT_EQ(global("gone"), "true");
    // Destroying the object removes both of its entries.
    EXPECT_EQ(registryEntry(TOLUA_REFID_PTR_MAPPING, refid), "nil");
    EXPECT_EQ(registryEntry(TOLUA_REFID_TYPE_MAPPING, refid), "nil");
}

// A getter declared to give a base class gives the class the script saw the object as,
// whether or not Lua collected that userdata in between.
TEST_F(ToluaFix, ABasePushGivesTheMostDerivedClassTheObjectWasPushedAs)
{
    struct Case
    {
        const char* pushes[3];
        const char* type;
    };
    // For example, CCObject then CCSprite ends as CCSprite, CCSprite then CCNode keeps CCSprite,
    // and CCNode then CCArray ends as CCArray.
    const Case cases[] = {
        {{"CCNode", "CCNode", "CCObject"}, "CCNode"},
        {{"CCObject", "CCSprite", "CCObject"}, "CCSprite"},
        {{"CCSprite", "CCNode", "CCObject"}, "CCSprite"},
        {{"CCObject", "CCObject", "CCObject"}, "CCObject"},
        {{"CCNode", "CCNode", "CCArray"}, "CCArray"},
        {{"CCSprite", "CCSprite", "const CCObject"}, "const CCObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        lantern::CCSprite* sprite = new lantern::CCSprite();
        for (const char* type : c.pushes) {
            // Dropping o and collecting twice before each push lets Lua free the previous
            // userdata, covering the case where the type must survive collection.
            ASSERT_EQ(runLua(L(), "o = nil collectgarbage() collectgarbage()"), "");
            setGlobalObject(stack(), "o", sprite, type);
        }
        ASSERT_EQ(runLua(L(), "seen = tolua.type(o)"), "");
        EXPECT_EQ(global("seen"), c.type);
        // Each case destroys its sprite so the next one starts with a new object.
        sprite->release();
    }
}

TEST_F(ToluaFix, RemovalReportsWhatItFound)
{
    // -1 is the answer for id 0, -2 for an id with no entry.
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L(), 0), -1);
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L(), 987654321), -2);

    CCNode* node = new CCNode();
    setGlobalObject(stack(), "node", node, "CCNode");
    int refid = node->m_nLuaID;
    ASSERT_EQ(runLua(L(), "node = nil; collectgarbage('collect')"), "");
    // Once Lua has collected the userdata, removal reports -3, and neither table keeps an entry
    // for the id.
    EXPECT_EQ(toluafix_remove_ccobject_by_refid(L(), refid), -3);
    EXPECT_EQ(registryEntry(TOLUA_REFID_PTR_MAPPING, refid), "nil");
    EXPECT_EQ(registryEntry(TOLUA_REFID_TYPE_MAPPING, refid), "nil");
    EXPECT_EQ(top(), 0);
    node->release();
}

// A collector gives back what Lua owns of an object only while the object lives under its
// Lua id: one destroyed first (its address free for the next allocation) is never handed to it.
namespace {

// Reset before the loop and never reset inside it, so it must stay 0 across both rounds.
int s_collections = 0;

int countCollection(lua_State* L)
{
    if (lantern::lua_binding::luaCollecting(L))
        ++s_collections;
    return 0;
}

}

TEST_F(ToluaFix, AnObjectDestroyedBeforeItsCollectorRunsIsNeverHandedToIt)
{
    s_collections = 0;
    // true drops the global before the collection cycle, false keeps it held until after the node
    // is destroyed.
    for (bool dropped : {true, false}) {
        SCOPED_TRACE(dropped);
        CCNode* node = new CCNode();
        setGlobalObject(stack(), "node", node, "CCNode");
        lua_getglobal(L(), "node");
        // Attaches countCollection as the collector of the userdata at the top of the stack.
        ASSERT_TRUE(lantern::lua_binding::luaCollectWith(L(), -1, countCollection));
        lua_pop(L(), 1);
        // the userdata gone first (its collector waits a cycle), or still held; one cycle,
        // outside any call (which the stress run collects at)
        if (dropped) {
            lua_pushnil(L());
            lua_setglobal(L(), "node");
        }
        lua_gc(L(), LUA_GCCOLLECT, 0);

        // The object is destroyed before its collector has run, which is the case the collector
        // must never be handed.
        node->release();

        ASSERT_EQ(runLua(L(), "gone = tolua.isnull(node) node = nil collectgarbage() collectgarbage()"), "");
        EXPECT_EQ(global("gone"), "true");
        EXPECT_EQ(s_collections, 0);
    }
}

TEST_F(ToluaFix, NullObjectsAndUnregisteredTypesPushNil)
{
    CCNode* node = CCNode::create();
    int luaId = 0;
    // A null id pointer and a null object each fail with -1, and each still pushes a nil.
    EXPECT_EQ(toluafix_pushusertype_ccobject(L(), 1, &luaId, nullptr, "CCNode"), -1);
    EXPECT_EQ(toluafix_pushusertype_ccobject(L(), 1, nullptr, node, "CCNode"), -1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(toluafix_pushusertype_ccobject(L(), node->m_uID, &node->m_nLuaID, node, "CCNoSuchClass"), -1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("unregistered type CCNoSuchClass"), std::string::npos) << log;
    // The unregistered type is only logged; the object gets no Lua id.
    EXPECT_EQ(node->m_nLuaID, 0);

    // Three failed pushes left three nils.
    ASSERT_EQ(top(), 3);
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_TRUE(lua_isnil(L(), i));
    }
    lua_settop(L(), 0);
}

TEST_F(ToluaFix, SameFunctionGetsConsecutiveIdsAndEachIsRemovedAlone)
{
    ASSERT_EQ(runLua(L(), "calls = 0; function f() calls = calls + 1 end"), "");
    int first = refGlobalFunction(L(), "f");
    int second = refGlobalFunction(L(), "f");
    EXPECT_GT(first, 0);
    // The same function is not shared: each reference gets the next id.
    EXPECT_EQ(second, first + 1);

    toluafix_remove_function_by_refid(L(), first);
    toluafix_get_function_by_refid(L(), first);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    stack()->executeFunctionByHandler(second, 0);
    // Removing the first id leaves the second working, so calls rises to 1.
    EXPECT_EQ(global("calls"), "1");

    // Removing an id that is already gone is tolerated.
    toluafix_remove_function_by_refid(L(), first);
    lua_pushinteger(L(), 1);
    // A non-function value gets id 0.
    EXPECT_EQ(toluafix_ref_function(L(), 1, 0), 0);
    lua_pop(L(), 1);

    // A relative index names the same value as its absolute one.
    lua_getglobal(L(), "f");
    lua_pushinteger(L(), 0);
    // -2 names f, under the 0 pushed after it.
    int third = toluafix_ref_function(L(), -2, 0);
    lua_settop(L(), 0);
    // Ids keep counting past the removed one rather than reusing it.
    EXPECT_EQ(third, second + 1);
    stack()->executeFunctionByHandler(third, 0);
    EXPECT_EQ(global("calls"), "2");
}

TEST_F(ToluaFix, RemovedHandlerLetsLuaCollectTheFunction)
{
    // The weak table shows whether f has been collected without holding it.
    ASSERT_EQ(runLua(L(), "weak = setmetatable({}, {__mode = 'v'}); function f() end; weak[1] = f"), "");
    int handler = refGlobalFunction(L(), "f");
    // The handler's reference alone keeps f alive after the global is cleared.
    ASSERT_EQ(runLua(L(), "f = nil; collectgarbage('collect'); kept = weak[1] ~= nil"), "");
    EXPECT_EQ(global("kept"), "true");

    // Removing the handler drops the last reference, so the next collection frees f.
    engine()->removeScriptHandler(handler);
    ASSERT_EQ(runLua(L(), "collectgarbage('collect'); kept = weak[1] ~= nil"), "");
    EXPECT_EQ(global("kept"), "false");
}

TEST_F(ToluaFix, BoundHandlerArgumentMustBeAFunction)
{
    CCNode* node = CCNode::create();
    setGlobalObject(stack(), "node", node, "CCNode");

    std::string error = runLua(L(), "node:registerScriptHandler(5)");
    EXPECT_NE(error.find("error in function 'registerScriptHandler'"), std::string::npos) << error;
    EXPECT_NE(error.find("'[not function]' expected"), std::string::npos) << error;
    // The rejected call registered nothing, so the handler id stays 0.
    EXPECT_EQ(node->getScriptHandler(), 0);

    ASSERT_EQ(runLua(L(), "node:registerScriptHandler(function() end)"), "");
    EXPECT_GT(node->getScriptHandler(), 0);

    tolua_Error missing = {};
    // The stack is empty here, so index 1 holds no value; the error records the expected type and
    // the index.
    EXPECT_FALSE(toluafix_isfunction(L(), 1, "LUA_FUNCTION", 0, &missing));
    EXPECT_STREQ(missing.type, "[not function]");
    EXPECT_EQ(missing.index, 1);
}

TEST_F(ToluaFix, IsNullIsTrueOnlyForNilAndClearedObjects)
{
    CCNode* node = CCNode::create();
    setGlobalObject(stack(), "node", node, "CCNode");
    // nil and a missing argument both count as null; a live object, a number and a table do not.
    ASSERT_EQ(runLua(L(), "got = table.concat({tostring(tolua.isnull(nil)), tostring(tolua.isnull()),"
                          " tostring(tolua.isnull(node)), tostring(tolua.isnull(5)), tostring(tolua.isnull({}))}, ',')"),
              "");
    EXPECT_EQ(global("got"), "true,true,false,false,false");
}

}
