// What a script can do to the insides of a node: the lists it is handed are its own copies,
// the containers it hands in may hold anything, and the parts it removes from a node (an
// item's label or images, a view's container, an edit box's labels) stay the node's own, and
// the links it may set (a sprite's batch node and atlas) are the ones the engine keeps up.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"

using lantern_test::LuaFrameTest;

namespace {

// Removes every node below the node, children first, as a hostile script would.
const char* const kStrip = "function strip(node)\n"
                           "    local children = node:getChildren()\n"
                           "    for i = 0, (children and children:count() or 0) - 1 do\n"
                           "        local child = tolua.cast(children:objectAtIndex(i), 'CCNode')\n"
                           "        strip(child)\n"
                           "        child:removeFromParentAndCleanup(true)\n"
                           "    end\n"
                           "end\n"
                           "scene = CCScene:create()\n"
                           "CCDirector:sharedDirector():runWithScene(scene)\n";

class LuaNodeParts : public LuaFrameTest
{
protected:
    void SetUp() override
    {
        LuaFrameTest::SetUp();
        ASSERT_EQ(run(kStrip), "");
        frame();
    }
};

// Adding to or emptying the list handed out left the node's own list out of step with its
// children: a string among a scene's children was drawn as a node.
TEST_F(LuaNodeParts, ListsHandedToScriptsAreTheirOwnCopies)
{
    ASSERT_EQ(run("node = CCNode:create()\n"
                  "scene:addChild(node)\n"
                  "scene:getChildren():addObject(CCString:create('not a node'))\n"
                  "node:addChild(CCNode:create())\n"
                  "node:getChildren():removeAllObjects()\n"
                  "batch = CCSpriteBatchNode:createWithTexture(CCRenderTexture:create(4, 4):getSprite():getTexture(), 4)\n"
                  "scene:addChild(batch)\n"
                  "batch:getDescendants():addObject(CCString:create('not a sprite'))"),
              "");
    frame();
    const lantern_test::LuaCase cases[] = {
        {"scene:getChildrenCount()", "2"},
        {"batch:getDescendants():count()", "0"},
        {"node:getChildrenCount()", "1"},
        {"tolua.type(node:getChildren():objectAtIndex(0))", "CCNode"},
        {"scene:getChildren() == scene:getChildren()", "false"},
    };
    expectResults(cases);
}

// A script hands a button its tables and a toggle its items whole, and may add to them later:
// an entry of another type counts as none.
TEST_F(LuaNodeParts, ContainersAScriptHandsInMayHoldAnything)
{
    ASSERT_EQ(run("local wrong = CCDictionary:create()\n"
                  "for state = 1, 8 do wrong:setObject(CCString:create('x'), state) end\n"
                  "wrong:setObject(CCArray:create(), 0)\n"
                  "button = CCControlButton:create()\n"
                  "button:setTitleDispatchTable(CCDictionary:create())\n"
                  "button:getTitleDispatchTable():setObject(CCArray:create(), 1)\n"
                  "button:setTitleColorDispatchTable(wrong)\n"
                  "button:setTitleLabelDispatchTable(wrong)\n"
                  "button:setBackgroundSpriteDispatchTable(wrong)\n"
                  "scene:addChild(button)\n"
                  "button:setHighlighted(true)\n"
                  "button:setHighlighted(false)\n"
                  "button:setPreferredSize(CCSizeMake(40, 20))\n"
                  "button:setOpacity(100)\n"
                  "button:setColor(ccc3(1, 2, 3))\n"
                  "toggle = CCMenuItemToggle:create(CCMenuItem:create())\n"
                  "scene:addChild(toggle)\n"
                  "toggle:getSubItems():addObject(CCString:create('not an item'))\n"
                  "toggle:setSelectedIndex(1)\n"
                  "toggle:setEnabled(false)\n"
                  "toggle:activate()"),
              "");
    frame();
    const lantern_test::LuaCase cases[] = {
        {"button:getTitleForState(1)", "nil"},
        {"button:getTitleColorForState(2).r", "255"},
        {"button:getTitleLabelForState(1)", "nil"},
        {"button:getBackgroundSpriteForState(1)", "nil"},
        {"toggle:selectedItem()", "nil"},
    };
    expectResults(cases);
}

// The frames of a named animation are a list a script can change.
TEST_F(LuaNodeParts, AnAnimationFrameThatIsNoFrameShowsNothing)
{
    ASSERT_EQ(run("local texture = CCRenderTexture:create(4, 4):getSprite():getTexture()\n"
                  "local frames = CCArray:create()\n"
                  "frames:addObject(CCSpriteFrame:createWithTexture(texture, CCRectMake(0, 0, 1, 1)))\n"
                  "local animation = CCAnimation:createWithSpriteFrames(frames, 0.1)\n"
                  "CCAnimationCache:sharedAnimationCache():addAnimation(animation, 'walk')\n"
                  "animation:getFrames():addObject(CCString:create('not a frame'))\n"
                  "sprite = CCSprite:create()\n"
                  "sprite:setDisplayFrameWithAnimationName('walk', 1)"),
              "");
}

// A part a script took out of its node and let go of: the node uses it afterwards.
TEST_F(LuaNodeParts, PartsAScriptRemovesStayTheNodes)
{
    const struct
    {
        const char* make;
        const char* use;
    } cases[] = {
        {"CCMenuItemLabel:create(CCNode:create())", "node:setEnabled(false) node:setString('x') node:setEnabled(true)"},
        {"CCMenuItemSprite:create(CCNode:create(), CCNode:create(), CCNode:create())",
         "node:setEnabled(false) node:selected() node:unselected() node:setEnabled(true)"},
        {"CCScrollView:create()", "node:setContentOffset(ccp(3, 4), false) node:setContentSize(CCSizeMake(9, 9)) "
                                  "node:addChild(CCNode:create()) node:resume(node) node:pause(node)"},
        {"CCEditBox:create(CCSizeMake(100, 40), CCScale9Sprite:create())",
         "node:setText('x') node:setPlaceHolder('y') node:setFontColor(ccc3(1, 2, 3)) node:onExit() node:onEnter()"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.make);
        ASSERT_EQ(run(std::string("node = ") + c.make + "\nnode:retain()\nscene:addChild(node)\nstrip(node)"), "");
        frame();
        frame();
        EXPECT_EQ(run(c.use), "");
        frame();
        ASSERT_EQ(run("node:removeFromParentAndCleanup(true)\nnode:release()"), "");
    }
}

// A sprite keeps its batch node and atlas as plain pointers that only its batch node clears:
// a script may give it only the batch node it is under and that node's atlas, and a batch
// node changes its atlas only while it has no sprites.
TEST_F(LuaNodeParts, ASpriteTakesOnlyTheBatchNodeItIsUnderAndItsAtlas)
{
    ASSERT_EQ(run("texture = CCRenderTexture:create(4, 4):getSprite():getTexture()\n"
                  "sprite = CCSprite:createWithTexture(texture)\n"
                  "sprite:retain()\n"
                  "batch = CCSpriteBatchNode:createWithTexture(texture, 4)\n"
                  "scene:addChild(batch)"),
              "");
    expectRefused("sprite:setBatchNode(CCSpriteBatchNode:createWithTexture(texture, 4))", "setBatchNode");
    expectRefused("sprite:setTextureAtlas(CCTextureAtlas:createWithTexture(texture, 4))", "setTextureAtlas");
    ASSERT_EQ(run("batch:addChild(sprite)\n"
                  "sprite:setBatchNode(batch)\n"
                  "sprite:setTextureAtlas(batch:getTextureAtlas())"),
              "");
    expectRefused("batch:setTextureAtlas(CCTextureAtlas:createWithTexture(texture, 8))", "setTextureAtlas");
    frame();
    frame();
    EXPECT_EQ(run("sprite:setPosition(3, 4)\n"
                  "sprite:setDisplayFrame(CCSpriteFrame:createWithTexture(texture, CCRectMake(0, 0, 2, 2)))\n"
                  "sprite:removeFromParentAndCleanup(true)\n"
                  "sprite:setBatchNode(nil)\n"
                  "sprite:release()"),
              "");
    frame();
}

// A view can not hold itself, an ancestor or another node's child as its container: it would
// move it from two places, or size itself without end.
TEST_F(LuaNodeParts, AScrollViewRefusesAContainerItCanNotHold)
{
    ASSERT_EQ(run("view = CCScrollView:create()\n"
                  "scene:addChild(view)\n"
                  "kept = view:getContainer()\n"
                  "view:setContainer(view)\n"
                  "view:setContainer(scene)\n"
                  "local elsewhere = CCNode:create()\n"
                  "scene:addChild(elsewhere)\n"
                  "view:setContainer(elsewhere)\n"
                  "view:setContentSize(CCSizeMake(50, 50))"),
              "");
    frame();
    EXPECT_EQ(eval("view:getContainer() == kept"), "true");
}

}
