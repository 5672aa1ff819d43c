// Engine objects in Lua: containers, strings, nodes, handlers, the scheduler, Lua bases
// and which classes the registration holds.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"

using lantern::CCNode;
using lantern_test::LuaBindingTest;
using lantern_test::contains;

// A string key comes back from setObject and as objectForKey's second result. A number key makes
// setObject return nothing, so select('#') counts 0. Looking up the string '12' gives one result.
// Looking up 12.7 reaches what was set under 12, so the fraction is dropped before lookup.
TEST_F(LuaBindingTest, DictionaryKeyFormFollowsTheLuaValueOfTheKey)
{
    ASSERT_EQ(run("d = CCDictionary:create()\n"
                  "s = CCString:create('v')\n"
                  "k = d:setObject(s, 'name')\n"
                  "o, key = d:objectForKey('name')\n"
                  "e = CCDictionary:create()\n"
                  "none = select('#', e:setObject(CCString:create('w'), 12))\n"
                  "one = select('#', e:objectForKey('12'))\n"
                  "truncated = e:objectForKey(12.7)\n"
                  "missing, empty = d:objectForKey(nil)"),
              "");
    EXPECT_EQ(eval("k"), "name");
    EXPECT_EQ(eval("key"), "name");
    // A later lookup gives back the very userdata made when the string was created, so
    // rawequal-style == holds and its type stays CCString.
    EXPECT_EQ(eval("o == s"), "true");  // one userdata per object, keeping its first type
    EXPECT_EQ(eval("tolua.type(o)"), "CCString");
    EXPECT_EQ(number("none"), 0);
    EXPECT_EQ(number("one"), 1);
    EXPECT_EQ(eval("tolua.cast(truncated, 'CCString'):getCString()"), "w");
    EXPECT_EQ(eval("missing"), "nil");
    // A nil key is not an error: it gives a nil object and the empty string as the key.
    EXPECT_EQ(eval("empty"), "");
    // A boolean key fits no overload, so the call fails in the binding's argument check.
    EXPECT_TRUE(contains(failure("d:objectForKey(true)"), "error in function 'objectForKey'."));
}

TEST_F(LuaBindingTest, ConstStringFromValueForKeyPassesOnlyConstSelfTests)
{
    // The string was made in Lua and then collected from Lua's side, so valueForKey must push the
    // dictionary's own object again rather than reuse an old userdata.
    ASSERT_EQ(run("d = CCDictionary:create()\n"
                  "d:setObject(CCString:create('42'), 'n')\n"
                  "collectgarbage() collectgarbage()\n"  // Lua forgets the string; the dictionary keeps it
                  "v, key = d:valueForKey('n')\n"
                  "absent = d:valueForKey('zzz')"),
              "");
    EXPECT_EQ(eval("tolua.type(v)"), "const CCString");
    EXPECT_EQ(number("v:intValue()"), 42);
    EXPECT_EQ(number("v:length()"), 2);
    // An absent key gives an empty string object, not nil, so methods still work on it.
    EXPECT_EQ(eval("absent:getCString()"), "");
    // isEqual and retain want a non-const self, so a "const CCString" is refused while intValue
    // and length pass.
    EXPECT_TRUE(contains(failure("v:isEqual(v)"), "error in function 'isEqual'."));
    EXPECT_TRUE(contains(failure("v:retain()"), "error in function 'retain'."));
}

// Results that get the plain push still clear their userdata when the object dies: the empty
// text of an absent key is autoreleased, and a new CCNodeRGBA dies on its last release.
TEST_F(LuaBindingTest, PlainPushedObjectsReadAsNullSelfOnceDestroyed)
{
    ASSERT_EQ(run("d = CCDictionary:create()\n"
                  "d:retain()\n"
                  "absent = d:valueForKey('zzz')\n"
                  "n = CCNodeRGBA:new()\n"
                  "n:release()"),
              "");
    // Popping the pool ends the frame: the autoreleased empty string goes then, and n already died
    // at its own release, so both userdata must read as null.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(eval("tolua.isnull(absent)"), "true");
    EXPECT_TRUE(contains(failure("absent:getCString()"), "invalid 'self' in function 'getCString'"));
    EXPECT_EQ(eval("tolua.isnull(n)"), "true");
    EXPECT_TRUE(contains(failure("n:getOpacity()"), "invalid 'self' in function 'getOpacity'"));
    // Balances the retain above so the dictionary outlives the pool pop.
    EXPECT_EQ(run("d:release()"), "");
}

TEST_F(LuaBindingTest, ArrayCreatesAndReportsMissingObjects)
{
    ASSERT_EQ(run("a = CCArray:createWithObject(CCString:create('x'))\n"
                  "a:insertObject(CCString:create('y'), 0)\n"
                  "first = tolua.cast(a:objectAtIndex(0), 'CCString'):getCString()\n"
                  "n = a:count()\n"
                  "emptyLast = CCArray:create():lastObject()"),
              "");
    EXPECT_EQ(eval("first"), "y");
    EXPECT_EQ(number("n"), 2);
    EXPECT_EQ(eval("emptyLast"), "nil");
    // Without an index insertObject matches no form and is refused.
    EXPECT_TRUE(contains(failure("a:insertObject(CCString:create('z'))"), "error in function 'insertObject'."));
}

TEST_F(LuaBindingTest, ArrayCapacitiesBeyondTheLimitGiveNil)
{
    // The binding reports an over-large capacity on stdout, so it is captured and searched.
    testing::internal::CaptureStdout();
    ASSERT_EQ(run("huge = CCArray:createWithCapacity(4e9)\n"
                  "largest = CCArray:createWithCapacity(1e300)\n"
                  "negative = CCArray:createWithCapacity(-5)"),
              "");
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "above the limit"));
    EXPECT_EQ(eval("huge"), "nil");
    EXPECT_EQ(eval("largest"), "nil");
    // A negative capacity is not refused: the array is made and reports a capacity of 1.
    EXPECT_EQ(number("negative:capacity()"), 1);
}

TEST_F(LuaBindingTest, AddChildFormsPassZOrderAndTag)
{
    ASSERT_EQ(run("p = CCNode:create()\n"
                  "a, b, c = CCNode:create(), CCNode:create(), CCNode:create()\n"
                  "b:setTag(5)\n"
                  "p:addChild(a, 3, 7) p:addChild(b, 3) p:addChild(c)"),
              "");
    EXPECT_EQ(number("a:getZOrder()"), 3);
    EXPECT_EQ(number("a:getTag()"), 7);
    EXPECT_EQ(number("b:getTag()"), 5);
    EXPECT_EQ(number("c:getZOrder()"), 0);
    EXPECT_EQ(number("p:getChildrenCount()"), 3);
    EXPECT_EQ(eval("p:getChildByTag(7) == a"), "true");
    // A node with no children gives nil, not an empty array, and likewise for user data.
    EXPECT_EQ(eval("CCNode:create():getChildren()"), "nil");
    EXPECT_EQ(eval("CCNode:create():getUserData()"), "nil");
}

TEST_F(LuaBindingTest, NodeEventHandlerIsCalledAndReplacedHandlerDropped)
{
    ASSERT_EQ(run("events = {}\n"
                  "node = CCNode:create()\n"
                  "node:registerScriptHandler(function(e) events[#events + 1] = 'first:' .. e end)\n"
                  "node:registerScriptHandler(function(e) events[#events + 1] = e end)\n"
                  "node:retain()\n"),
              "");
    lua_getglobal(L(), "node");
    // The userdata holds a pointer to the node, so the test drives onEnter and onExit from C++
    // directly.
    CCNode* node = *static_cast<CCNode**>(lua_touserdata(L(), -1));
    lua_pop(L(), 1);
    node->onEnter();
    node->onExit();
    EXPECT_EQ(eval("table.concat(events, ',')"), "enter,exit");
    ASSERT_EQ(run("node:release()"), "");
}

TEST_F(LuaBindingTest, ScheduledScriptFunctionRunsEachFrameUntilUnscheduled)
{
    ASSERT_EQ(run("calls = 0\n"
                  "s = CCDirector:sharedDirector():getScheduler()\n"
                  "id = s:scheduleScriptFunc(function(dt) calls = calls + 1 end, 0, false)\n"
                  "other = s:scheduleScriptFunc(function(dt) end, 0, true)"),
              "");
    // Entry ids start at 1 and grow with each scheduling.
    EXPECT_GE(number("id"), 1);
    EXPECT_GT(number("other"), number("id"));
    for (int i = 0; i < 3; ++i)
        tick(1.0f / 60);
    // Three ticks give two calls because the first tick only starts the timer.
    EXPECT_EQ(number("calls"), 2);  // the first advance only starts the timer
    ASSERT_EQ(run("s:unscheduleScriptEntry(id) s:unscheduleScriptEntry(other)"), "");
    // After unscheduling both entries, further ticks must add no calls.
    tick(1.0f / 60);
    tick(1.0f / 60);
    EXPECT_EQ(number("calls"), 2);
    EXPECT_TRUE(contains(failure("s:scheduleScriptFunc(nil, 0, false)"), "error in function 'scheduleScriptFunc'."));
}

TEST_F(LuaBindingTest, LuaBasesDecideTypeTests)
{
    // retain and release are found through CCNode's Lua base CCObject.
    EXPECT_EQ(run("local n = CCNode:create() n:retain() n:release()"), "");  // CCObject's methods
    EXPECT_EQ(run("CCDictionary:create():retainCount()"), "");
    // A CCArray is not a CCNode, so addChild's type check refuses it.
    EXPECT_TRUE(contains(failure("CCNode:create():addChild(CCArray:create())"), "error in function 'addChild'."));
    EXPECT_TRUE(contains(failure("CCString.intValue(CCArray:create())"), "error in function 'intValue'."));
    EXPECT_EQ(eval("CCNodeRGBA:new_local():getChildrenCount()"), "0");  // CCNode's methods
    // Lookup climbs only towards bases, so a plain CCNode lacks CCNodeRGBA's getOpacity.
    EXPECT_EQ(eval("CCNode:create().getOpacity"), "nil");             // not CCNodeRGBA's
    EXPECT_EQ(eval("CCPoint.retain"), "nil");  // value types have no Lua base
}

TEST_F(LuaBindingTest, SecondBaseIsReachedOnlyThroughItsField)
{
    ASSERT_EQ(run("n = CCNodeRGBA:new_local()\n"
                  "n:init()\n"
                  "n:setColor(ccc3(1, 2, 3))\n"
                  "c = n:getColor()\n"
                  "p = n.__CCRGBAProtocol__\n"
                  "p:setOpacity(128)"),
              "");
    EXPECT_EQ(eval("tolua.type(c)"), "const ccColor3B");
    EXPECT_EQ(number("c.g"), 2);
    EXPECT_EQ(number("n:getOpacity()"), 128);
    // Passing the node itself to the protocol's method fails: the node is not taken as that type.
    EXPECT_TRUE(contains(failure("CCRGBAProtocol.getOpacity(n)"), "error in function 'getOpacity'."));
    EXPECT_EQ(run("n:setColor(c)"), "");  // setColor tests "const ccColor3B"
    // Dropping all three userdata and collecting checks that the field view and node go without
    // error.
    ASSERT_EQ(run("c = nil p = nil n = nil collectgarbage() collectgarbage()"), "");
}

TEST_F(LuaBindingTest, DeleteMakesLaterCallsFailInLua)
{
    ASSERT_EQ(run("img = CCImage:new()\n"
                  "w = img:getWidth()\n"
                  "img:delete()"),
              "");
    // A fresh image reports a width of 0.
    EXPECT_EQ(number("w"), 0);
    // After delete the userdata reads as a null self, so later calls are refused instead of
    // reaching freed memory.
    EXPECT_TRUE(contains(failure("img:getWidth()"), "invalid 'self' in function 'getWidth'"));
    // A new_local object is freed by the collector once unreachable, with no error raised.
    EXPECT_EQ(run("centre = CCNotificationCenter:new_local() centre = nil collectgarbage() collectgarbage()"), "");
}

TEST_F(LuaBindingTest, RegistrationHoldsTheExistingClassesOnly)
{
    // Each listed class must exist as a global table after registration.
    for (const char* present : {"kmMat4", "ccColor3B", "CCObject", "CCPoint", "CCArray", "CCDictionary",
                                "CCString", "CCDirector", "CCNode", "CCNodeRGBA", "CCScheduler", "CCTimer",
                                "CCLayer", "CCScene", "CCTexture2D", "CCRenderTexture", "CCTransitionPageTurn",
                                "CCScale9Sprite", "CCControlButton", "CCEditBox"})
        EXPECT_EQ(eval(std::string("type(") + present + ")"), "table") << present;
    EXPECT_EQ(number("CCImage.kAlignCenter"), 51);
    // A constant above the signed 32-bit range reads as its positive number.
    EXPECT_EQ(number("kCCFlipedAll"), 3758096384.0);
    EXPECT_EQ(number("kCCNodeTagInvalid"), -1);
    EXPECT_EQ(number("GL_ONE_MINUS_DST_COLOR"), 775);
    EXPECT_EQ(number("GL_TEXTURE31"), 0x84DF);
}

// A parent set from a script would dangle once that node is destroyed, and a child its
// parent still holds, left without one, could take that parent under itself and make a
// loop the scene walks for ever: only what agrees with the tree is taken.
TEST_F(LuaBindingTest, SetParentTakesOnlyWhatAgreesWithTheTree)
{
    // Re-setting the parent that already holds the child, and clearing a parent that is already
    // absent, both agree with the tree and are taken.
    ASSERT_EQ(run("parent = CCNode:create()\n"
                  "child = CCNode:create()\n"
                  "parent:addChild(child)\n"
                  "stranger = CCNode:create()\n"
                  "child:setParent(parent)\n"
                  "stranger:setParent(nil)\n"
                  "kept = child:getParent() == parent"),
              "");
    EXPECT_EQ(eval("kept"), "true");
    // Clearing the parent of a child still held by it is refused.
    expectRefused("child:setParent(nil)", "setParent");
    // Were the clear taken, child could then take parent under itself and form a loop; the refusal
    // stops it at the first call.
    expectRefused("child:setParent(nil) child:addChild(parent)", "setParent");
    EXPECT_EQ(eval("parent:getParent()"), "nil");
    // A node that does not hold the child is refused as its parent, in each direction.
    expectRefused("child:setParent(stranger)", "setParent");
    expectRefused("stranger:setParent(child)", "setParent");
    expectRefused("parent:setParent(child)", "setParent");
    // After every refusal the tree is unchanged: child keeps its parent and stranger still has
    // none.
    EXPECT_EQ(eval("child:getParent() == parent"), "true");
    EXPECT_EQ(eval("stranger:getParent()"), "nil");
}
