// What Lua frees when it collects a userdata, and with what: the collector a class was
// registered with, whatever its table's ".collector" says later, and only once the userdata
// and every view into its value are gone, whatever a script calls first.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "LuaBindingSupport.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCPoolManager.h"
#include "include/ccTypes.h"
#include "kazmath/mat4.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaCase;
using lantern_test::contains;

namespace {

// Values whose C++ blocks a test counts: made on the heap as the bindings' new makes them, and
// freed by a collector that counts what it frees.
int s_freed = 0;

template <typename T>
int freeCounted(lua_State* L)
{
    if (lantern::lua_binding::luaCollecting(L)) {
        delete *static_cast<T**>(lua_touserdata(L, 1));
        ++s_freed;
    }
    return 0;
}

template <typename T>
int pushCounted(lua_State* L)
{
    lantern::lua_binding::luaPushUsertype(L, new T(), lua_tostring(L, lua_upvalueindex(1)));
    lantern::lua_binding::luaCollectWith(L, -1, freeCounted<T>);
    return 1;
}

template <typename T>
void registerCounted(lua_State* L, const char* function, const char* type)
{
    lua_pushstring(L, type);
    lua_pushcclosure(L, pushCounted<T>, 1);
    lua_setglobal(L, function);
}

}  // namespace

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

// A value holding a view of itself in its peer (r.sizeView = r.size, a quad keeping a corner, a
// matrix whose array field its peer keeps) is garbage with its view: both go, and the C++ block
// of a value Lua owns is freed.
TEST_F(LuaBindingTest, AValueHoldingAViewOfItselfIsCollectedWithIt)
{
    registerCounted<lantern::CCRect>(L(), "countedRect", "CCRect");
    registerCounted<lantern::ccV3F_C4B_T2F_Quad>(L(), "countedQuad", "ccV3F_C4B_T2F_Quad");
    registerCounted<kmMat4>(L(), "countedMatrix", "kmMat4");
    struct Case
    {
        const char* make;  // a value Lua owns
        const char* keep;  // what the value v keeps of itself
        bool counted;      // whether its C++ block is counted
    };
    const Case cases[] = {
        {"countedRect()", "v.sizeView = v.size", true},
        {"countedRect()", "v.originView = v.origin v.sizeView = v.size", true},
        {"countedQuad()", "v.corner = v.tl", true},
        {"countedQuad()", "v.vertices = v.br.vertices", true},
        {"countedQuad()", "local corner = v.bl corner.colorsView = corner.colors v.corner = corner", true},
        {"countedMatrix()", "local first = v.mat[0]", true},
        {"CCRect:new_local(0, 0, 10, 10)", "v.sizeView = v.size", false},
        {"ccV3F_C4B_T2F_Quad:new_local()", "v.corner = v.tl", false},
    };
    const int values = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + ": " + c.keep);
        s_freed = 0;
        ASSERT_EQ(run(std::string("alive = setmetatable({}, {__mode = 'k'})\n"
                                  "for i = 1, ") + std::to_string(values) + " do local v = " + c.make + " " +
                          c.keep + " alive[v] = true end"),
                  "");
        // a few frames of two full collections each
        for (int frame = 0; frame < 4; ++frame)
            ASSERT_EQ(run("collectgarbage() collectgarbage()"), "");
        EXPECT_EQ(number("(function() local n = 0 for _ in pairs(alive) do n = n + 1 end return n end)()"), 0);
        EXPECT_EQ(s_freed, c.counted ? values : 0);
    }
}

// However a script gives a view a peer or takes it away (a field, tolua.setpeer, debug.setfenv),
// the view keeps its value, and the peer it was given is the one it reads.
TEST_F(LuaBindingTest, AViewsPeerNeverLetsGoOfItsValue)
{
    registerCounted<lantern::CCRect>(L(), "countedRect", "CCRect");
    struct Case
    {
        const char* change;  // done to the view v
        const char* peer;    // what tolua.getpeer(v) then holds under the key tag, or nil
    };
    const Case cases[] = {
        {"v.tag = 1", "1"},
        {"tolua.setpeer(v, {tag = 2})", "2"},
        {"tolua.setpeer(v, {tag = 3}) tolua.setpeer(v, nil)", "nil"},
        {"debug.setfenv(v, {tag = 4})", "4"},
        {"v.tag = 5 debug.setfenv(v, debug.getregistry())", "nil"},
        {"tolua.setpeer(v, setmetatable({}, {__index = {tag = 6}}))", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        s_freed = 0;
        ASSERT_EQ(run(std::string("do local r = countedRect() r.size.width = 7 v = r.size end\n") + c.change +
                          "\ncollectgarbage() collectgarbage() collectgarbage()"),
                  "");
        EXPECT_EQ(s_freed, 0);
        EXPECT_EQ(number("v.width"), 7);
        EXPECT_EQ(eval("tolua.getpeer(v) and tolua.getpeer(v).tag"), std::string(c.peer) == "nil" ? "nil" : c.peer);
        if (std::string(c.peer) != "nil") {
            EXPECT_EQ(eval("v.tag"), c.peer);
        }
        ASSERT_EQ(run("v = nil collectgarbage() collectgarbage() collectgarbage()"), "");
        EXPECT_EQ(s_freed, 1);
    }
}
