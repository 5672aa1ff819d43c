// Layers, scenes and the director from Lua: what a game's first script does, the touch
// handler's forms and defaults, and the layer classes' own departures.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "script_support/CCTouchScriptHandlerEntry.h"

using lantern::CCLayer;
using lantern_test::LuaBindingTest;
using lantern_test::LuaFrameTest;
using lantern_test::contains;

TEST_F(LuaFrameTest, StartScriptBuildsAndRunsASceneOfLayers)
{
    ASSERT_EQ(run("local director = CCDirector:sharedDirector()\n"
                  "size = director:getWinSize()\n"
                  "scene = CCScene:create()\n"
                  "local back = CCLayerColor:create(ccc4(10, 20, 30, 255))\n"
                  "local gradient = CCLayerGradient:create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255))\n"
                  "layer = CCLayer:create()\n"
                  "scene:addChild(back)\n"
                  "scene:addChild(gradient, 1)\n"
                  "scene:addChild(layer, 2, 7)\n"
                  "layer:registerScriptTouchHandler(function(event, x, y) return true end)\n"
                  "layer:setTouchEnabled(true)\n"
                  "ticks = 0\n"
                  "entry = director:getScheduler():scheduleScriptFunc(function(dt) ticks = ticks + 1 end, 0, false)\n"
                  "director:runWithScene(scene)"),
              "");
    frame();
    frame();
    EXPECT_GT(number("size.width"), 0);
    EXPECT_EQ(eval("director == nil"), "true");  // a local of the chunk
    EXPECT_EQ(eval("CCDirector:sharedDirector():getRunningScene() == scene"), "true");
    EXPECT_EQ(eval("layer:isTouchEnabled()"), "true");
    EXPECT_EQ(eval("scene:getChildByTag(7) == layer"), "true");
    EXPECT_GE(number("ticks"), 1);
    EXPECT_GE(number("entry"), 1);
}
