// What Lua frees when it collects a userdata, and with what: the collector a class was
// registered with, whatever its table's ".collector" says later, and only once the userdata
// and every view into its value are gone, whatever a script calls first.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaCase;
using lantern_test::contains;

// A script changes a class's ".collector": Lua still gives back only the reference that
// new_local made, and frees a value it took only as its class's value (never with free()).
TEST_F(LuaBindingTest, ACollectorFieldAScriptChangedFreesNothingWrongly)
{
    const char* const writes[] = {
        "CCLabelTTF['.collector'] = nil CCNodeRGBA['.collector'] = nil CCRect['.collector'] = nil",
        "CCLabelTTF['.collector'] = 5 CCNodeRGBA['.collector'] = 'x' CCRect['.collector'] = {}",
        "CCLabelTTF['.collector'] = CCPoint['.collector'] CCRect['.collector'] = CCLabelTTF['.collector']",
        "CCLabelTTF['.collector'] = function() error('no') end CCRect['.collector'] = print",
    };
    ASSERT_EQ(run("parent = CCNode:create() parent:retain()"), "");
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        ASSERT_EQ(run(write), "");
        ASSERT_EQ(run("do local label = CCLabelTTF:new_local() label:setTag(1) parent:addChild(label)\n"
                      "local node = CCNodeRGBA:new_local() node:setTag(2) parent:addChild(node)\n"
                      "local rect = CCRect:new(1, 2, 3, 4) tolua.takeownership(rect) end\n"
                      "collectgarbage() collectgarbage() collectgarbage()"),
                  "");
        const LuaCase held[] = {
            {"parent:getChildByTag(1):retainCount()", "1"},
            {"parent:getChildByTag(2):retainCount()", "1"},
            {"parent:getChildByTag(1):getString()", ""},
        };
        expectResults(held);
        ASSERT_EQ(run("parent:removeAllChildrenWithCleanup(true)"), "");
    }
    run("parent:release()");
}

// A view into a value (rect.size, a quad's corner, a corner's vertices, an animation frame's
// size, a bezier's end) keeps the value's block, not only its userdata: a script's call of
// the class's __gc or .collector, or letting go of the value, frees nothing under the view.
TEST_F(LuaBindingTest, AViewKeepsTheBlockOfItsValueWhateverTheScriptCalls)
{
    struct Case
    {
        const char* owner;  // a class and its new arguments
        const char* view;   // read from the value v
        const char* field;  // a number field of the view
    };
    const Case cases[] = {
        {"CCRect:new(0, 0, 10, 10)", "v.size", "width"},
        {"CCRect:new(0, 0, 10, 10)", "v.origin", "y"},
        {"ccV3F_C4B_T2F_Quad:new()", "v.tl", nullptr},
        {"ccV3F_C4B_T2F_Quad:new()", "v.br.vertices", "z"},
        {"ccV2F_C4F_T2F_Quad:new()", "v.bl.colors", "a"},
        {"ccAnimationFrameData:new()", "v.size", "height"},
        {"ccBezierConfig:new()", "v.endPosition", "x"},
        {"CCRect:new_local(0, 0, 10, 10)", "v.size", "width"},
    };
    const char* const attempts[] = {
        "pcall(getmetatable(v).__gc, v)",
        "getmetatable(v)['.collector'](v)",
        "tolua.releaseownership(v) tolua.takeownership(v)",
        "",
    };
    for (const Case& c : cases) {
        for (const char* attempt : attempts) {
            SCOPED_TRACE(std::string(c.owner) + " " + c.view + ": " + attempt);
            const std::string target = c.field ? std::string("view.") + c.field : "view.texCoords.u";
            ASSERT_EQ(run(std::string("do local v = ") + c.owner + " tolua.takeownership(v)\n" + "view = " + c.view +
                          "\n" + attempt + " end\ncollectgarbage() collectgarbage() collectgarbage()"),
                      "");
            ASSERT_EQ(run(target + " = 5"), "");
            EXPECT_EQ(number(target), 5);
            run("view = nil collectgarbage() collectgarbage() collectgarbage()");
        }
    }
}

// A script gives its value to the collector, calls __gc on it itself, and writes through the
// view it kept.
TEST_F(LuaBindingTest, AScriptsOwnGcCallFreesNoValueUnderAView)
{
    ASSERT_EQ(run("r = CCRect:new(0, 0, 10, 10) size = r.size taken = tolua.takeownership(r)"), "");
    EXPECT_EQ(eval("taken"), "true");
    EXPECT_TRUE(contains(failure("CCRect.__gc(r)"), "attempt to call"));
    ASSERT_EQ(run("size.width = 5"), "");
    EXPECT_EQ(number("r.size.width"), 5);
    EXPECT_EQ(eval("tolua.isnull(r)"), "false");
    run("r = nil size = nil collectgarbage() collectgarbage() collectgarbage()");
}
