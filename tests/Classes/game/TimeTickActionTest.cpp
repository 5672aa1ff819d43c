/*
 * Tests an action that hands its progress to a Lua function on each step. The fixture turns a
 * global Lua function into a reference id with handlerOf, and handlerStored checks whether an id
 * still resolves to a function. The tests drive the action through the action manager's tick and
 * read the values the script recorded. They also check that a copy owns its own reference, that
 * releasing the action gives its reference back, and that with another script engine the steps are
 * dropped and only the handler's removal reaches that engine.
 */
#include <string>

#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "TimeTickAction.h"
#include "actions/CCRepeat.h"
#include "base_nodes/CCNode.h"
#include "tolua_fix.h"
#include "cocoa/CCPoolManager.h"
#include "support/ScopedScriptEngine.h"
#include "support/SceneTestFixture.h"
#include "support/TimeTable.h"

using namespace lantern_test;

namespace {

class TimeTick : public GameTest
{
protected:
    // Registers the global through toluafix_ref_function and returns the id; emptying the stack
    // afterwards lets tests assert that the action leaves the stack empty.
    int handlerOf(const char* global)
    {
        lua_getglobal(L(), global);
        const int handler = toluafix_ref_function(L(), lua_gettop(L()), 0);
        lua_settop(L(), 0);
        return handler;
    }

    // A reference given back no longer resolves to a function, so this reports whether an action
    // still holds it.
    bool handlerStored(int handler)
    {
        toluafix_get_function_by_refid(L(), handler);
        const bool stored = lua_isfunction(L(), -1);
        lua_settop(L(), 0);
        return stored;
    }
};

// Two seconds at 1/30 s a frame is 60 frames; 70 frames run past the end, and 60 to 62 calls
// allows for a start step at 0 and a final step at 1.
TEST_F(TimeTick, EachStepHandsTheProgressToTheFunction)
{
    ASSERT_EQ(run("ticks = {} function tick(t) ticks[#ticks + 1] = t end"), "");
    TimeTickAction* action = TimeTickAction::create(2.0f, handlerOf("tick"));
    lantern::CCNode* node = lantern::CCNode::create();
    // The created node is autoreleased; the retain keeps the action's target alive across the
    // frames, and it is released at the end.
    node->retain();
    actionManager()->addAction(action, node, false);
    for (int frame = 0; frame < 70; ++frame)
    {
        tick(1.0f / 30);
    }
    const int count = std::stoi(eval("#ticks"));
    EXPECT_GE(count, 60);
    EXPECT_LE(count, 62);
    EXPECT_EQ(eval("ticks[1]"), "0");
    EXPECT_EQ(eval("ticks[#ticks]"), "1");
    EXPECT_EQ(eval("(function() for i = 2, #ticks do if ticks[i] < ticks[i - 1] then return false end end return true end)()"),
              "true");
    EXPECT_EQ(lua_gettop(L()), 0);
    node->release();
}

// Repeated, each run hands the function a progress that rises to 1 once, and the last 1
// comes within a frame of the time all the runs take.
TEST_F(TimeTick, EveryRunEndsAtOneOnceAndOnTime)
{
    // faults counts a drop in progress except right after a 1, where the next run restarts low;
    // ends counts each value of at least 1.
    ASSERT_EQ(run("ends, faults, last = 0, 0, 0\n"
                  "function tick(t)\n"
                  "  if t < last and last < 1 then faults = faults + 1 end\n"
                  "  if t >= 1 then ends = ends + 1 end\n"
                  "  last = t\n"
                  "end"),
              "");
    forEachTimeCase([this](float duration, unsigned int times, const FrameSteps& steps) {
        ASSERT_EQ(run("ends, faults, last = 0, 0, 0"), "");
        lantern::CCNode* node = lantern::CCNode::create();
        node->retain();
        actionManager()->addAction(lantern::CCRepeat::create(TimeTickAction::create(duration, handlerOf("tick")), times),
                                   node, false);
        FrameStepper stepper(steps);
        // The first frame only starts the action, so the time is measured from the clock after it.
        tick(stepper.next());
        const double start = stepper.time();
        // For example, a duration of 0.5 repeated 3 times is expected to take 1.5 seconds.
        const double expected = static_cast<double>(duration) * times;
        // The extra second stops the loop if the repeat never finishes, instead of looping
        // forever.
        while (node->numberOfRunningActions() > 0 && stepper.time() - start < expected + 1.0)
        {
            tick(stepper.next());
        }
        EXPECT_EQ(eval("ends"), std::to_string(times));
        EXPECT_EQ(eval("faults"), "0");
        EXPECT_TRUE(endedWithinOneFrame(stepper.time() - start, stepper.lastStep(), expected));
        node->release();
    });
}

TEST_F(TimeTick, ACopyOwnsItsOwnReferenceToTheFunction)
{
    ASSERT_EQ(run("calls = 0 function tick(t) calls = calls + 1 end"), "");
    const int handler = handlerOf("tick");
    TimeTickAction* action = TimeTickAction::create(1.0f, handler);
    // The retain and the later release leave the action owned only by the autorelease pool, so the
    // pop destroys it.
    action->retain();
    TimeTickAction* copy = dynamic_cast<TimeTickAction*>(action->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getHandler(), handler);
    EXPECT_NE(copy->getHandler(), 0);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);

    action->release();
    lantern::CCPoolManager::sharedPoolManager()->pop();
    // Once the original is destroyed, its reference is given back, while the copy's reference
    // still resolves.
    EXPECT_FALSE(handlerStored(handler));
    ASSERT_TRUE(handlerStored(copy->getHandler()));
    // The call goes through the copy's own reference, because the original's reference is gone.
    copy->update(0.5f);
    EXPECT_EQ(eval("calls"), "1");
    const int copied = copy->getHandler();
    copy->release();
    EXPECT_FALSE(handlerStored(copied));
}

// Without the Lua engine the ticks are dropped, and the handler has nowhere to go back to.
TEST(TimeTickAlone, WithoutTheLuaEngineTheTicksAreDropped)
{
    // Replaces the script engine with one that records calls, so the action has no Lua state to
    // call into; 5 is a handler id that no Lua function backs.
    ScopedScriptEngine other;
    TimeTickAction* action = TimeTickAction::create(1.0f, 5);
    action->update(0.5f);
    EXPECT_TRUE(other.calls().empty());
    // Draining the pool destroys the action, and its one recorded call to the engine is to remove
    // handler 5.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(other.calls(), std::vector<std::string>{"removeScriptHandler 5"});
}

}
