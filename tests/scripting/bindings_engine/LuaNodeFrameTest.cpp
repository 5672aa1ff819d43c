// Node handlers over real frames: the Lua update starts with the frame after the node enters
// the running scene, a new registration drops the function it replaces, and node events
// reach only the current handler.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"

using lantern_test::LuaFrameTest;
using lantern_test::contains;

namespace {

// Frame time given to every frame() call; the update's dt is compared with it within 1e-6.
const double kFrame = 0.25;

}

// The Lua update is scheduled and the node added before the scene runs, so the first frame only
// brings the scene in and calls begin on the second.
TEST_F(LuaFrameTest, LuaUpdateRunsFromTheSecondFrameWithTheFrameTime)
{
    ASSERT_EQ(run("updates = {}\n"
                  "node = CCNode:create()\n"
                  "node:scheduleUpdateWithPriorityLua(function(dt) updates[#updates + 1] = dt end, 0)\n"
                  "scene = CCScene:create()\n"
                  "scene:addChild(node)\n"
                  "CCDirector:sharedDirector():runWithScene(scene)"),
              "");
    frame(kFrame);  // the scene enters after this frame's scheduler step
    EXPECT_EQ(number("#updates"), 0);
    frame(kFrame);
    EXPECT_EQ(number("#updates"), 1);
    // The update receives the time passed to frame() as its dt.
    EXPECT_NEAR(number("updates[1]"), kFrame, 1e-6);
    frame(kFrame);
    EXPECT_EQ(number("#updates"), 2);
}

TEST_F(LuaFrameTest, NewUpdateFunctionReplacesAndReleasesTheFirst)
{
    // Both registrations happen before the scene runs, so only the second may ever be called. The
    // first is named only by the weak table once first is nil.
    ASSERT_EQ(run("calls = {}\n"
                  "node = CCNode:create()\n"
                  "local first = function(dt) calls[#calls + 1] = 'first' end\n"
                  "firstRef = setmetatable({first}, {__mode = 'v'})\n"
                  "node:scheduleUpdateWithPriorityLua(first, 0)\n"
                  "first = nil\n"
                  "node:scheduleUpdateWithPriorityLua(function(dt) calls[#calls + 1] = 'second' end, 0)\n"
                  "scene = CCScene:create()\n"
                  "scene:addChild(node)\n"
                  "CCDirector:sharedDirector():runWithScene(scene)\n"
                  "collectgarbage() collectgarbage()"),
              "");
    frame(kFrame);
    frame(kFrame);
    // Two frames give exactly one update, and it is the second function's.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "second");
    EXPECT_EQ(eval("firstRef[1]"), "nil");  // the host no longer holds the first function
    // After unscheduling, a further frame must add no call.
    ASSERT_EQ(run("node:unscheduleUpdate()"), "");
    frame(kFrame);
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "second");
    // A nil or table in place of the function, and a missing priority, are each refused.
    const char* refused[] = {
        "node:scheduleUpdateWithPriorityLua(nil, 0)",
        "node:scheduleUpdateWithPriorityLua(function() end)",
        "node:scheduleUpdateWithPriorityLua({}, 0)",
    };
    for (const char* code : refused)
        expectRefused(code, "scheduleUpdateWithPriorityLua");
}

TEST_F(LuaFrameTest, NodeEventsReachOnlyTheLastRegisteredHandler)
{
    // The retain keeps the node alive after it is removed so it can be added again. Two handlers
    // are registered, so the second must replace the first.
    ASSERT_EQ(run("events = {}\n"
                  "node = CCNode:create()\n"
                  "node:retain()\n"
                  "node:registerScriptHandler(function(e) events[#events + 1] = 'first:' .. e end)\n"
                  "node:registerScriptHandler(function(e) events[#events + 1] = 'second:' .. e end)\n"
                  "scene = CCScene:create()\n"
                  "scene:addChild(node)\n"
                  "CCDirector:sharedDirector():runWithScene(scene)"),
              "");
    frame(kFrame);
    ASSERT_EQ(run("node:removeFromParentAndCleanup(true)"), "");
    // Enter came with the frame and exit and cleanup with the removal; none reached the first
    // handler.
    EXPECT_EQ(eval("table.concat(events, ' ')"), "second:enter second:exit second:cleanup");
    // With no handler left, adding the node back to the running scene records no enter, so the
    // count stays at three.
    ASSERT_EQ(run("node:unregisterScriptHandler() scene:addChild(node)"), "");
    EXPECT_EQ(eval("#events"), "3");
    expectRefused("node:registerScriptHandler(nil)", "registerScriptHandler");
    // Balances the retain from the start of the test.
    run("node:release()");
}
