// Layers, scenes and the director from Lua: what a game's first script does, the touch
// handler's forms and defaults, and the layer classes' own departures.

#include <gtest/gtest.h>

#include "LuaFrameFixture.h"
#include "cocoa/CCPoolManager.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "script_support/CCTouchScriptHandlerEntry.h"

using lantern::CCLayer;
using lantern_test::LuaCase;
using lantern_test::LuaBindingTest;
using lantern_test::LuaFrameTest;
using lantern_test::contains;

// Builds a scene the way a game's first script would, with a colour layer at the default z order,
// a gradient at z 1, a touch-enabled plain layer at z 2 with tag 7, and a script function
// scheduled with interval 0 and not paused. Only then does it hand the scene to the director.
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
    // Two frames let the director take the scene and let the scheduler step at least once; ticks
    // and entry are checked with lower bounds because the exact count depends on when the entry
    // first fires.
    frame();
    frame();
    EXPECT_GT(number("size.width"), 0);
    EXPECT_EQ(eval("director == nil"), "true");  // a local of the chunk
    EXPECT_EQ(eval("CCDirector:sharedDirector():getRunningScene() == scene"), "true");
    EXPECT_EQ(eval("layer:isTouchEnabled()"), "true");
    EXPECT_EQ(eval("scene:getChildByTag(7) == layer"), "true");
    EXPECT_GE(number("ticks"), 1);
    // scheduleScriptFunc hands back the entry's id as a number; only its being positive is
    // required, not a particular value.
    EXPECT_GE(number("entry"), 1);
    // The GL view reaches Lua typed as the protocol class, so scripts see only the protocol's
    // methods.
    EXPECT_EQ(eval("tolua.type(CCDirector:sharedDirector():getOpenGLView())"), "CCEGLViewProtocol");
}

namespace {

// The layer that the Lua global of that name holds.
CCLayer* layerNamed(lua_State* L, const char* name)
{
    // Reads the global, takes its userdata block and pops it so the stack is left as it was. The
    // block's first field is read as the CCLayer pointer, so the global must hold a wrapped layer;
    // a non-userdata value such as nil gives null.
    lua_getglobal(L, name);
    void* box = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return box ? *static_cast<CCLayer**>(box) : nullptr;
}

}

TEST_F(LuaBindingTest, TouchHandlerArgumentsAndTheirDefaultsReachTheEntry)
{
    // One registration form: the Lua text passed after the layer, and the multi-touch flag,
    // priority and swallow flag the entry must then hold.
    struct Case
    {
        const char* arguments;
        bool multi;
        int priority;
        bool swallows;
    };
    // Omitted trailing arguments default to false, 0 and false. Nil for the multi-touch or swallow
    // flag counts as false, and the string '7' is taken as priority 7.
    const Case cases[] = {
        {"f", false, 0, false},
        {"f, true, 5, true", true, 5, true},
        {"f, nil, -10", false, -10, false},
        {"f, false, '7', nil", false, 7, false},
    };
    // Each pass makes a new layer under the same global, so the entry checked is always the one
    // this pass registered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_EQ(run(std::string("layer = CCLayer:create()\n"
                                  "f = function() return true end\n"
                                  "layer:registerScriptTouchHandler(") + c.arguments + ")"),
                  "");
        lantern::CCTouchScriptHandlerEntry* entry = layerNamed(L(), "layer")->getScriptTouchHandlerEntry();
        ASSERT_NE(entry, nullptr);
        // The handler is kept as a positive reference id, never as the Lua function itself.
        EXPECT_GT(entry->getHandler(), 0);
        EXPECT_EQ(entry->isMultiTouches(), c.multi);
        EXPECT_EQ(entry->getPriority(), c.priority);
        EXPECT_EQ(entry->getSwallowsTouches(), c.swallows);
    }
    // A missing or non-function handler, a non-boolean multi-touch flag, a table or explicit nil
    // priority, and a fifth argument are refused. Nil is accepted for the flags but not for the
    // priority.
    const char* refused[] = {
        "layer:registerScriptTouchHandler()",
        "layer:registerScriptTouchHandler(nil)",
        "layer:registerScriptTouchHandler({})",
        "layer:registerScriptTouchHandler(3)",
        "layer:registerScriptTouchHandler(f, 1)",
        "layer:registerScriptTouchHandler(f, false, {})",
        "layer:registerScriptTouchHandler(f, false, nil)",
        "layer:registerScriptTouchHandler(f, false, 0, false, 1)",
    };
    for (const char* code : refused)
        expectRefused(code, "registerScriptTouchHandler");
    // The layer still holds the last case's registration, so this checks that unregistering clears
    // a live entry to null.
    ASSERT_EQ(run("layer:unregisterScriptTouchHandler()"), "");
    EXPECT_EQ(layerNamed(L(), "layer")->getScriptTouchHandlerEntry(), nullptr);
}

TEST_F(LuaBindingTest, SecondKeypadHandlerReleasesTheFirstFunction)
{
    // After first is set to nil, the weak-valued table is all that still names it, so a collection
    // empties firstRef once the host drops its reference. The retain keeps the layer alive past
    // the pool pop below.
    ASSERT_EQ(run("layer = CCLayer:create()\n"
                  "layer:retain()\n"
                  "local first = function() end\n"
                  "firstRef = setmetatable({first}, {__mode = 'v'})\n"
                  "layer:registerScriptKeypadHandler(first)\n"
                  "first = nil\n"
                  "layer:registerScriptKeypadHandler(function() end)\n"
                  "layer:registerScriptAccelerateHandler(function() end)"),
              "");
    lantern::CCPoolManager::sharedPoolManager()->pop();  // the replaced entry goes at the frame's end
    // Two full collections are run before the weak slot is checked.
    ASSERT_EQ(run("collectgarbage() collectgarbage()"), "");
    // An empty slot shows the replaced keypad function was released even though the layer now
    // holds another.
    EXPECT_EQ(eval("firstRef[1]"), "nil");
    // The replacement keypad handler and the accelerometer handler are both still registered, so
    // replacing one slot left the other alone.
    EXPECT_NE(layerNamed(L(), "layer")->getScriptKeypadHandlerEntry(), nullptr);
    EXPECT_NE(layerNamed(L(), "layer")->getScriptAccelerateHandlerEntry(), nullptr);
    ASSERT_EQ(run("layer:unregisterScriptKeypadHandler() layer:unregisterScriptAccelerateHandler()"), "");
    EXPECT_EQ(layerNamed(L(), "layer")->getScriptKeypadHandlerEntry(), nullptr);
    EXPECT_EQ(layerNamed(L(), "layer")->getScriptAccelerateHandlerEntry(), nullptr);
    // Balances the retain taken when the layer was made.
    run("layer:release()");
}

TEST_F(LuaBindingTest, LayerClassesCreateFormsAndColourResults)
{
    // Opacity comes from the alpha of the ccc4 (6 here), and the two size arguments become the
    // content size. A colour layer's getColor is typed ccColor3B while an RGBA layer's is const
    // ccColor3B, and the RGBA part is reached through the __CCRGBAProtocol__ field.
    const LuaCase cases[] = {
        {"tolua.type(CCLayerGradient:create())", "CCLayerGradient"},
        {"CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8)):getEndColor().g", "6"},
        {"CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8), ccp(0, 1)):getVector().y", "1"},
        {"CCLayerColor:create(ccc4(9, 8, 7, 6), 30, 40):getContentSize().height", "40"},
        {"CCLayerColor:create(ccc4(9, 8, 7, 6)):getOpacity()", "6"},
        {"tolua.type(CCLayerColor:create(ccc4(9, 8, 7, 6)):getColor())", "ccColor3B"},
        {"tolua.type(CCLayerRGBA:create():getColor())", "const ccColor3B"},
        {"tolua.type(CCLayerRGBA:create())", "CCLayerRGBA"},
        {"tolua.type(CCLayerRGBA:create().__CCRGBAProtocol__)", "CCRGBAProtocol"},
        {"CCLayerRGBA:new_local():init()", "true"},
        {"tolua.type(CCLayerMultiplex:createWithLayer(CCLayer:create()))", "CCLayerMultiplex"},
        {"tolua.type(CCScene:create())", "CCScene"},
    };
    expectResults(cases);
    ASSERT_EQ(run("lc = CCLayerColor:create(ccc4(0, 0, 0, 255))\n"
                  "lc:setContentSize(CCSizeMake(12, 13))"),
              "");
    EXPECT_EQ(number("lc:getContentSize().width"), 12);
    // A colour layer with no colour, a nil layer for a multiplex and a nil colour are each refused
    // by the named method.
    const std::pair<const char*, const char*> refused[] = {
        {"CCLayerColor:create()", "create"},
        {"CCLayerMultiplex:createWithLayer(nil)", "createWithLayer"},
        {"CCLayerMultiplex:create():addLayer(nil)", "addLayer"},
        {"CCLayerRGBA:create():setColor(nil)", "setColor"},
    };
    for (const auto& c : refused)
        expectRefused(c.first, c.second);
}
