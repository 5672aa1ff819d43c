// A steady frame whose updates run in Lua allocates nothing in the engine: the Lua update
// of a node and a scheduled script function, each calling bound methods that take and
// return plain numbers. Counted on the main thread through operator new.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"
#include "support/allocations/CountingNew.h"

using lantern_test::LuaFrameTest;

namespace {

const int kWarmUpFrames = 30;
const int kCountedFrames = 60;

}

TEST_F(LuaFrameTest, ASteadyFrameOfLuaUpdatesAllocatesNothing)
{
    ASSERT_EQ(run("updates, ticks = 0, 0\n"
                  "node = CCNode:create()\n"
                  "node:scheduleUpdateWithPriorityLua(function(dt)\n"
                  "  local x, y = node:getPosition()\n"
                  "  node:setPosition(x + dt, y + 1)\n"
                  "  updates = updates + 1\n"
                  "end, 0)\n"
                  "local child = CCNode:create()\n"
                  "node:addChild(child)\n"
                  "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)\n"
                  "  child:setRotation(child:getRotation() + 1)\n"
                  "  child:setTag(child:getTag() + 1)\n"
                  "  ticks = ticks + 1\n"
                  "end, 0, false)\n"
                  "scene = CCScene:create()\n"
                  "scene:addChild(node)\n"
                  "CCDirector:sharedDirector():runWithScene(scene)"),
              "");
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        frame();
    }
    const double updates = number("updates");
    const double ticks = number("ticks");
    const unsigned long long newCalls = lantern_test::threadNewCalls();
    for (int i = 0; i < kCountedFrames; ++i)
    {
        frame();
    }
    EXPECT_EQ(lantern_test::threadNewCalls() - newCalls, 0u);
    EXPECT_EQ(number("updates") - updates, kCountedFrames);
    EXPECT_EQ(number("ticks") - ticks, kCountedFrames);
}
