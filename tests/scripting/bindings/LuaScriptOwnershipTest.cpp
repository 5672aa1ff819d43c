// What a script owns of an engine object, and so may give back: its retains, the reference
// of an object it made with new and of a copy. Releases, deletes and collectors from Lua go
// no further, and a second-base part reads as a null self once its object is gone.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "cocoa/CCPoolManager.h"
#include "support/CCNotificationCenter.h"
#include "LuaScriptOwnership.h"
#include "tolua_fix.h"

using lantern::CCObject;
using lantern_test::LuaBindingTest;
using lantern_test::contains;

namespace {

class LuaOwnershipTest : public LuaBindingTest
{
protected:
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        ASSERT_EQ(run("parent = CCNode:create() parent:retain()"), "");
    }
    void TearDown() override
    {
        run("parent:release()");
        LuaBindingTest::TearDown();
    }
    static void endFrame() { lantern::CCPoolManager::sharedPoolManager()->pop(); }

    // The list a script reads is a copy holding each child once; besides it, only the parent does.
    void expectEachChildHeldOnlyByItsParent()
    {
        ASSERT_EQ(run("children = parent:getChildren()"), "");
        EXPECT_EQ(number("children:objectAtIndex(0):retainCount()"), 2);
        EXPECT_EQ(number("children:objectAtIndex(1):retainCount()"), 2);
        run("children = nil");
    }

    // The Lua id of the object that the global holds (read while it lives).
    int luaIdOf(const char* global)
    {
        CCObject* object = objectNamed(global);
        return object ? object->m_nLuaID : 0;
    }
    // Whether the host has been told that the object with the Lua id is destroyed: it is
    // no longer in the host's table of pushed objects.
    bool destroyed(int luaId)
    {
        lua_getfield(L(), LUA_REGISTRYINDEX, TOLUA_REFID_PTR_MAPPING);
        lua_rawgeti(L(), -1, luaId);
        const bool gone = lua_isnil(L(), -1);
        lua_pop(L(), 2);
        return gone;
    }
};

}

TEST_F(LuaOwnershipTest, GivingBackMoreThanTheScriptOwnsRaisesAndChangesNothing)
{
    struct Case
    {
        const char* setup;
        const char* extra;
        const char* function;
    };
    const Case cases[] = {
        {"o = CCNode:create()", "o:release()", "release"},
        {"o = CCNode:create() o:retain() o:release()", "o:release()", "release"},
        {"o = CCNodeRGBA:new() parent:addChild(o) o:release()", "o:release()", "release"},
        {"o = CCDirector:sharedDirector()", "o:release()", "release"},
        {"o = CCNotificationCenter:sharedNotificationCenter()", "o:autorelease()", "autorelease"},
        {"o = CCString:create('x')", "o:autorelease()", "autorelease"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.setup), "") << c.setup;
        CCObject* object = objectNamed("o");
        ASSERT_NE(object, nullptr) << c.setup;
        const unsigned int before = object->retainCount();
        const std::string error = failure(c.extra);
        ASSERT_TRUE(contains(error, "the script does not own a reference to this")) << c.setup << ": " << error;
        EXPECT_TRUE(contains(error, std::string("in function '") + c.function + "'")) << error;
        EXPECT_EQ(object->retainCount(), before) << c.setup;
        EXPECT_EQ(eval("tolua.isnull(o)"), "false") << c.setup;
        run("parent:removeAllChildrenWithCleanup(true) o = nil");
        endFrame();
    }
}

TEST_F(LuaOwnershipTest, ScriptGivesBackWhatItRetainedAndWhatNewAndCopyGaveIt)
{
    struct Case
    {
        const char* code;
        const char* destroyed;
    };
    const Case cases[] = {
        {"o = CCNodeRGBA:new() o:retain() o:release() o:release()", "o"},
        {"o = CCString:create('x'):copy() o:release()", "o"},
        {"o = CCNode:create() o:retain() o:retain() o:release() o:release()", nullptr},
        {"o = CCNodeRGBA:new() o:autorelease()", nullptr},  // the pool has it until the frame ends
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.code), "") << c.code;
        if (c.destroyed) {
            EXPECT_EQ(eval(std::string("tolua.isnull(") + c.destroyed + ")"), "true") << c.code;
        }
        EXPECT_EQ(run("assert(o == nil or tolua.isnull(o) or o:retainCount() == 1)"), "") << c.code;
        endFrame();
        EXPECT_EQ(eval("tolua.isnull(o)"), "true") << c.code;
        run("o = nil");
    }
    ASSERT_EQ(run("c = CCString:create('x'):copy()"), "");
    EXPECT_EQ(eval("tolua.type(c)"), "CCObject");
    EXPECT_EQ(run("c:release()"), "");
}

TEST_F(LuaOwnershipTest, DeleteGivesBackOnlyWhatTheScriptOwns)
{
    ASSERT_EQ(run("held = CCLayerRGBA:create() parent:addChild(held)\n"
                  "made = CCNodeRGBA:new() parent:addChild(made)\n"
                  "mine = CCNodeRGBA:new() mine:retain()"),
              "");
    const int held = luaIdOf("held");
    const int made = luaIdOf("made");
    const int mine = luaIdOf("mine");
    ASSERT_EQ(run("held:delete() made:delete() mine:delete()"), "");
    endFrame();
    ASSERT_FALSE(destroyed(held));
    ASSERT_FALSE(destroyed(made));
    EXPECT_TRUE(destroyed(mine));
    for (const char* name : {"held", "made", "mine"})
        EXPECT_EQ(eval(std::string("tolua.isnull(") + name + ")"), "true") << name;  // the script's value only
    EXPECT_EQ(number("parent:getChildrenCount()"), 2);
    expectEachChildHeldOnlyByItsParent();
    EXPECT_TRUE(contains(failure("held:getOpacity()"), "invalid 'self' in function 'getOpacity'"));
}

TEST_F(LuaOwnershipTest, DeleteNeverDestroysTheSharedNotificationCentre)
{
    lantern::CCNotificationCenter::purgeNotificationCenter();  // a centre this Lua state pushes first
    ASSERT_EQ(run("c = CCNotificationCenter:sharedNotificationCenter()"), "");
    lantern::CCNotificationCenter* centre = static_cast<lantern::CCNotificationCenter*>(objectNamed("c"));
    const int id = luaIdOf("c");
    ASSERT_EQ(run("c:delete()"), "");
    ASSERT_FALSE(destroyed(id));
    EXPECT_EQ(eval("tolua.isnull(c)"), "true");
    EXPECT_EQ(lantern::CCNotificationCenter::sharedNotificationCenter(), centre);
    EXPECT_EQ(centre->retainCount(), 1u);
    EXPECT_EQ(number("CCNotificationCenter:sharedNotificationCenter():getScriptHandler()"), 0);
}

TEST_F(LuaOwnershipTest, CollectorGivesBackOnlyTheReferenceOfItsNewLocal)
{
    ASSERT_EQ(run("kept = CCNodeRGBA:new_local() parent:addChild(kept)\n"
                  "given = CCLayerRGBA:new_local() parent:addChild(given) given:release()"),
              "");
    const int kept = luaIdOf("kept");
    const int given = luaIdOf("given");
    ASSERT_EQ(run("kept, given = nil, nil collectgarbage() collectgarbage()"), "");
    ASSERT_FALSE(destroyed(kept));
    ASSERT_FALSE(destroyed(given));
    ASSERT_EQ(number("parent:getChildrenCount()"), 2);
    expectEachChildHeldOnlyByItsParent();
}

// What a script gave back (a release, an autorelease) lives only as long as its holder: when
// the state closes, the holder may go first. Nobody tells Lua of objects destroyed then, so
// the close lets go of the script's objects only once no userdata reaches one: neither a
// collector nor a script's own finalizer reads a freed object, in whatever order lua_close
// runs them (so each pair is made in both orders).
const char* const kGivenBackToHolders =
    "early = newproxy(true) getmetatable(early).__gc = function() pcall(function() return image:getWidth() end) end\n"
    "image = CCImage:new_local() holder = CCNodeRGBA:new_local()\n"
    "holder:setUserObject(image) image:release()\n"
    "otherHolder = CCNodeRGBA:new_local() otherImage = CCImage:new_local()\n"
    "otherHolder:setUserObject(otherImage) otherImage:release()\n"
    "label = CCLabelTTF:new_local() slider = CCControlSlider:new_local()\n"
    "slider:setThumbSprite(label) label:autorelease()\n"
    "child = CCNodeRGBA:new_local() node = CCNodeRGBA:new_local()\n"
    "node:addChild(child) child:autorelease()\n"
    "late = newproxy(true) getmetatable(late).__gc = function() pcall(function() return label:getString() end) end";

TEST_F(LuaOwnershipTest, CollectionMidRunFreesWhatOnlyItsHoldersHeld)
{
    ASSERT_EQ(run(kGivenBackToHolders), "");
    endFrame();
    EXPECT_EQ(eval("image:retainCount() .. otherImage:retainCount() .. label:retainCount() .. child:retainCount()"),
              "1111");
    ASSERT_EQ(run("holder, otherHolder, slider, node = nil, nil, nil, nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(eval("tolua.isnull(image) and tolua.isnull(otherImage) and tolua.isnull(label) and tolua.isnull(child)"),
              "true");
}

TEST_F(LuaOwnershipTest, ClosingGivesBackTheCollectorsReferencesOnceNoUserdataReachesAnObject)
{
    ASSERT_EQ(run(kGivenBackToHolders), "");
    endFrame();
    CCObject* holder = objectNamed("holder");
    ASSERT_NE(holder, nullptr);
    holder->retain();
    ASSERT_EQ(run("kept = CCNodeRGBA:new_local() kept:retain()"), "");
    CCObject* kept = objectNamed("kept");
    CCObject* parent = objectNamed("parent");

    lantern::lua_binding::luaLetGoBeforeClose(L());
    // No collector is left for an engine object.
    EXPECT_FALSE(collected("holder"));
    EXPECT_FALSE(collected("kept"));
    EXPECT_EQ(holder->retainCount(), 1u);  // its new_local reference went back
    EXPECT_EQ(kept->retainCount(), 1u);    // a retain stays the script's to give back
    EXPECT_EQ(eval("tolua.isnull(holder) and tolua.isnull(image) and tolua.isnull(label) and tolua.isnull(kept)"),
              "true");
    holder->release();
    kept->release();
    parent->release();  // the fixture's retain, which its TearDown can no longer reach
    // TearDown closes the state over the same script again: made anew, for the close alone.
    ASSERT_EQ(run(kGivenBackToHolders), "");
    endFrame();
}

// A userdata whose collector waits (Lua collected the userdata, the collector runs a cycle
// later) while its object goes: the collector must not give back a reference of the freed
// object, or the close would.
TEST_F(LuaOwnershipTest, AnObjectGoneWhileItsCollectorWaitsIsNotGivenBack)
{
    for (bool dropped : {true, false}) {
        SCOPED_TRACE(dropped);
        ASSERT_EQ(run("pending = CCNodeRGBA:new_local()"), "");
        CCObject* pending = objectNamed("pending");
        ASSERT_NE(pending, nullptr);
        pending->retain();
        if (dropped) {
            lua_pushnil(L());
            lua_setglobal(L(), "pending");
        }
        // one cycle, outside any call (which the stress run collects at): the collector waits
        lua_gc(L(), LUA_GCCOLLECT, 0);
        // as its destructor tells the host; the test's reference keeps it for the checks
        toluafix_remove_ccobject_by_refid(L(), pending->m_nLuaID);
        ASSERT_EQ(run("pending = nil collectgarbage() collectgarbage()"), "");
        EXPECT_EQ(pending->retainCount(), 2u);
        pending->release();
        pending->release();  // new_local's reference, which no collector gives back now
    }
}

TEST_F(LuaOwnershipTest, SecondBasePartReadsAsNullSelfOnceItsObjectIsGone)
{
    ASSERT_EQ(run("n = CCNodeRGBA:new() node = n.__CCRGBAProtocol__\n"
                  "l = CCLayerRGBA:create() layer = l.__CCRGBAProtocol__\n"
                  "layer:setOpacity(7) seven = layer:getOpacity()\n"
                  "n:release() l = nil"),
              "");
    EXPECT_EQ(number("seven"), 7);
    ASSERT_EQ(eval("tolua.isnull(node)"), "true");
    EXPECT_EQ(eval("tolua.isnull(layer)"), "false");
    endFrame();
    ASSERT_EQ(eval("tolua.isnull(layer)"), "true");
    EXPECT_TRUE(contains(failure("node:getOpacity()"), "invalid 'self' in function 'getOpacity'"));
    EXPECT_TRUE(contains(failure("layer:setOpacity(1)"), "invalid 'self' in function 'setOpacity'"));
}

TEST_F(LuaOwnershipTest, TakeOwnershipRefusesEngineObjects)
{
    ASSERT_EQ(run("local n = CCNode:create() n:setTag(5) parent:addChild(n)\n"
                  "taken = tolua.takeownership(n)\n"
                  "n = nil collectgarbage() collectgarbage()\n"
                  "value = ccColor3B:new() valueTaken = tolua.takeownership(value)"),
              "");
    ASSERT_EQ(eval("taken"), "false");
    EXPECT_EQ(eval("valueTaken"), "true");  // values still can be handed to Lua
    endFrame();
    EXPECT_EQ(number("parent:getChildByTag(5):retainCount()"), 1);
}

// An object whose last holder is what a call of its own replaces (a node that is its own user
// object, or is held by the list that is; a view held by its own host entry) is freed by that
// call: neither the setter nor the binding around it touches it afterwards, and its userdata
// reads as null.
TEST_F(LuaOwnershipTest, ACallThatLetsGoOfItsObjectsLastHolderFreesItCleanly)
{
    const char* const cases[] = {
        "o = CCNodeRGBA:new() o:setUserObject(o) o:release() o:setUserObject(CCNode:create())",
        "o = CCNodeRGBA:new() local a = CCArray:create() a:addObject(o) o:setUserObject(a) o:release()\n"
        "o:setUserObject(CCNode:create())",
        "o = CCScrollView:new() o:setUserObject(o) o:release() o:registerScriptHandler(function() end, 0)",
        "o = CCTableView:new() o:registerScriptHandler(function() end, 0)\n"
        "tolua.cast(o:getUserObject(), 'CCDictionary'):setObject(o, 'TableViewDataSource') o:release() o:setDataSource()",
        "o = CCTableView:new() local d = CCDictionary:create() d:setObject(o, 'TableViewDelegate')\n"
        "o:setUserObject(d) o:release() o:registerScriptHandler(function() end, 0)",
    };
    for (const char* code : cases) {
        ASSERT_EQ(run(code), "") << code;
        endFrame();
        EXPECT_EQ(eval("tolua.isnull(o)"), "true") << code;
        run("o = nil");
    }
}
