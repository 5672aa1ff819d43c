/*
 * Tests how the Lua engine delivers CCLayer touch, multi-touch, keypad and accelerometer events to
 * Lua handlers. Touches are driven through the headless EAGLView, so they pass through the touch
 * dispatcher and the director's conversion to GL coordinates, as real input does. The fixture
 * prepares headless GL, gives the director the GL view with a fixed 640 x 960 design, and adds the
 * CCLayer type to states that lack it. It exits every layer it entered when the test ends.
 * Expected strings are built with the director's own conversion and Lua's own number formatting,
 * so the recorder's text can be compared exactly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LuaEngineFixture.h"
#include "cocoa/CCSet.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCAccelerometerDelegate.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "support/HeadlessGL.h"
#include "tolua_fix.h"
#include "touch_dispatcher/CCTouch.h"

using lantern::CCLayer;
using lantern::EAGLView;
using lantern_test::runLua;

namespace {

// The layer class, under the node, for states whose engine API does not bind it yet.
void registerLayerType(lua_State* L)
{
    // luaL_getmetatable pushes nil when no such type exists. An existing table means the type is
    // already bound, and registering it again is skipped.
    luaL_getmetatable(L, "CCLayer");
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (registered)
    {
        return;
    }
    tolua_usertype(L, "CCLayer");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // No collector function is given, so Lua never frees a layer it holds.
    tolua_cclass(L, "CCLayer", "CCLayer", "CCNode", nullptr);
    tolua_endmodule(L);
}

// The Lua engine over the headless view: the director is bound to the engine's GL view with
// the client's 640 x 960 design, so view points and design points are the same and a GL y
// is 960 minus the view's.
class LuaLayerEvents : public lantern_test::LuaRecorderTest
{
protected:
    void SetUp() override
    {
        LuaRecorderTest::SetUp();
        ASSERT_TRUE(lantern_test::HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
        lantern::CCEGLView* glView = lantern::CCEGLView::sharedOpenGLView();
        // A fixed-width policy with the same 640 x 960 design makes view points equal design
        // points.
        glView->setDesignResolutionSize(640, 960, lantern::kResolutionFixedWidth);
        director()->setOpenGLView(glView);
        registerLayerType(L());
    }

    void TearDown() override
    {
        // Pairs each onEnter made through touchLayer or a test with an onExit before the base
        // fixture tears the engine down.
        for (CCLayer* layer : m_entered)
        {
            layer->onExit();
        }
        LuaRecorderTest::TearDown();
    }

    // A running, touch-enabled layer with the recorder as its script touch handler.
    CCLayer* touchLayer(bool multiTouches)
    {
        CCLayer* layer = CCLayer::create();
        // Tag 3 is what the recorder prints as "CCLayer:3".
        layer->setTag(3);
        layer->registerScriptTouchHandler(recorder(), multiTouches);
        layer->setTouchEnabled(true);
        // Entered after touch is enabled, so the layer is a running touch target. It is tracked so
        // TearDown exits it.
        layer->onEnter();
        m_entered.push_back(layer);
        return layer;
    }

    static EAGLView* view() { return lantern_test::HeadlessGL::view(); }

    // A view point as the handler sees it: converted to GL by the director, then printed by
    // Lua ("x|y"). The director's 3D projection makes the conversion inexact near the edges.
    std::string glText(float x, float y)
    {
        const lantern::CCPoint gl = director()->convertToGL(lantern::CCPoint(x, y));
        return numberText(gl.x) + "|" + numberText(gl.y);
    }

    std::string numberText(float value)
    {
        // Formats through Lua's number-to-string, so 0.1f gives the same text the handler printed,
        // for example "0.10000000149012".
        lua_pushnumber(L(), value);
        std::string text = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return text;
    }

    std::vector<CCLayer*> m_entered;
};

TEST_F(LuaLayerEvents, ASingleTouchThroughTheViewReachesTheHandlerInGLCoordinates)
{
    touchLayer(false);
    // Answering true claims the touch at began, so moved and ended follow it.
    answer("true");
    const int id[] = {77};
    const float x0[] = {100}, y0[] = {200}, x1[] = {110}, y1[] = {260};

    view()->touchesBegan(1, id, x0, y0);
    view()->touchesMoved(1, id, x1, y1);
    view()->touchesEnded(1, id, x1, y1);

    // For example, view (100, 200) becomes GL (about 100, 760): 960 minus 200.
    const std::string first = glText(100, 200);
    const std::string second = glText(110, 260);
    EXPECT_EQ(calls(), "began|" + first + "|CCLayer:3;moved|" + second + "|CCLayer:3;ended|" + second + "|CCLayer:3");
    // GL coordinates: the origin at the bottom left, within the projection's rounding.
    const lantern::CCPoint gl = director()->convertToGL(lantern::CCPoint(100, 200));
    EXPECT_NEAR(gl.x, 100, 1);
    EXPECT_NEAR(gl.y, 760, 1);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaLayerEvents, ATouchTheHandlerDoesNotClaimOnBeganGoesNoFurther)
{
    touchLayer(false);
    const int id[] = {5};
    const float x[] = {10}, y[] = {950};
    const std::string began = "began|" + glText(10, 950) + "|CCLayer:3";
    const std::string cancelled = "cancelled|" + glText(10, 950) + "|CCLayer:3";
    // Only 1 claims the touch and so receives the cancel. false, nil and even 0, which Lua counts
    // as true, leave it unclaimed, and the cancel goes no further.
    const struct
    {
        const char* answer;
        std::string expected;
    } cases[] = {
        {"false", began},
        {"nil", began},
        {"0", began},
        {"1", began + ";" + cancelled},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Resets the recorded calls so each case sees only its own began and cancelled.
        ASSERT_EQ(runLua(L(), "calls = {}"), "");
        answer(c.answer);
        view()->touchesBegan(1, id, x, y);
        view()->touchesCancelled(1, id, x, y);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(LuaLayerEvents, MultipleTouchesArriveAsOneTableOfPositionsAndIds)
{
    touchLayer(true);
    const int ids[] = {41, 42};
    const float xs[] = {20, 30}, ys[] = {40, 50};

    view()->touchesBegan(2, ids, xs, ys);
    view()->touchesEnded(2, ids, xs, ys);

    // The set's order is not the order of the event: compare each touch's triple.
    ASSERT_EQ(runLua(L(), "seen = {}\n"
                          "for _, line in ipairs(calls) do\n"
                          "  local phase, list = line:match('^(%a+)|{(.*)}$')\n"
                          "  local v = {} for n in list:gmatch('[^,]+') do v[#v + 1] = n end\n"
                          "  local triples = {}\n"
                          "  for k = 0, #v / 3 - 1 do triples[#triples + 1] = v[3*k+1] .. '/' .. v[3*k+2] .. '#' .. v[3*k+3] end\n"
                          "  table.sort(triples)\n"
                          "  seen[#seen + 1] = phase .. ' ' .. table.concat(triples, ' ')\n"
                          "end\n"
                          "joinedSeen = table.concat(seen, ';')"),
              "");
    auto triple = [this](float x, float y, int id) {
        const lantern::CCPoint gl = director()->convertToGL(lantern::CCPoint(x, y));
        return numberText(gl.x) + "/" + numberText(gl.y) + "#" + std::to_string(id);
    };
    const std::string both = triple(20, 40, 0) + " " + triple(30, 50, 1);
    // The view hands the engine its touch slots (0 and 1), not the platform's ids.
    EXPECT_EQ(global("joinedSeen"), "began " + both + ";ended " + both);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaLayerEvents, AnEmptyTouchSetStillCallsTheHandlerWithAnEmptyTable)
{
    CCLayer* layer = touchLayer(true);
    lantern::CCSet noTouches;
    // An empty set still calls the handler, and this call returns 0.
    EXPECT_EQ(engine()->executeLayerTouchesEvent(layer, lantern::CCTOUCHMOVED, &noTouches), 0);
    EXPECT_EQ(calls(), "moved|{}");
}

TEST_F(LuaLayerEvents, KeypadKeysReachTheHandlerByName)
{
    CCLayer* layer = CCLayer::create();
    layer->registerScriptKeypadHandler(recorder());
    answer("2");

    // Each key method dispatches by name. The engine call then repeats back with answer 2.
    layer->keyBackClicked();
    layer->keyMenuClicked();
    EXPECT_EQ(engine()->executeLayerKeypadEvent(layer, lantern::kTypeBackClicked), 2);
    // Kinds 0 and 3 are unknown: they return 0 and call nothing.
    EXPECT_EQ(engine()->executeLayerKeypadEvent(layer, 0), 0);
    EXPECT_EQ(engine()->executeLayerKeypadEvent(layer, 3), 0);

    EXPECT_EQ(calls(), "backClicked;menuClicked;backClicked");
}

TEST_F(LuaLayerEvents, AccelerationArrivesAsFourSinglePrecisionNumbers)
{
    CCLayer* layer = CCLayer::create();
    layer->registerScriptAccelerateHandler(recorder());
    // Four double literals held in float fields. The handler prints them in this order.
    lantern::CCAcceleration sample = {0.5, -0.25, 0.1, 12.5};

    layer->didAccelerate(&sample);

    // 0.1 comes through as the float nearest to it.
    EXPECT_EQ(calls(), "0.5|-0.25|0.10000000149012|12.5");
}

TEST_F(LuaLayerEvents, EventsWithoutAHandlerOrWithAnUnknownKindCallNothing)
{
    CCLayer* plain = CCLayer::create();
    CCLayer* handled = CCLayer::create();
    handled->registerScriptTouchHandler(recorder());
    lantern::CCTouch* touch = new lantern::CCTouch();
    touch->autorelease();
    touch->setTouchInfo(0, 1, 1);
    lantern::CCAcceleration sample = {1, 2, 3, 4};
    lantern::CCSet noTouches;
    // A sentinel. A top of 1 afterwards proves no call pushed or popped anything.
    lua_pushinteger(L(), 42);

    EXPECT_EQ(engine()->executeLayerTouchEvent(plain, lantern::CCTOUCHBEGAN, touch), 0);
    // Kinds 4, -1 and 7 are not touch phases, and null layers have no handler. Each returns 0.
    EXPECT_EQ(engine()->executeLayerTouchEvent(handled, 4, touch), 0);
    EXPECT_EQ(engine()->executeLayerTouchEvent(handled, -1, touch), 0);
    EXPECT_EQ(engine()->executeLayerTouchEvent(nullptr, lantern::CCTOUCHBEGAN, touch), 0);
    EXPECT_EQ(engine()->executeLayerTouchesEvent(plain, lantern::CCTOUCHBEGAN, &noTouches), 0);
    EXPECT_EQ(engine()->executeLayerTouchesEvent(handled, 7, &noTouches), 0);
    EXPECT_EQ(engine()->executeLayerKeypadEvent(plain, lantern::kTypeBackClicked), 0);
    EXPECT_EQ(engine()->executeAccelerometerEvent(plain, &sample), 0);
    EXPECT_EQ(engine()->executeAccelerometerEvent(nullptr, &sample), 0);

    EXPECT_EQ(top(), 1);
    lua_settop(L(), 0);
    EXPECT_EQ(calls(), "");
}

TEST_F(LuaLayerEvents, AFailingTouchHandlerClaimsNothingAndLeavesTheStackEmpty)
{
    // handlerFrom defines fail and returns a handler for it. Each call raises a Lua error.
    int failing = handlerFrom("failures = 0; function fail() failures = failures + 1; error('broken') end", "fail");
    CCLayer* layer = CCLayer::create();
    layer->registerScriptTouchHandler(failing);
    layer->setTouchEnabled(true);
    layer->onEnter();
    m_entered.push_back(layer);
    const int id[] = {9};
    const float x[] = {1}, y[] = {1};

    view()->touchesBegan(1, id, x, y);
    view()->touchesEnded(1, id, x, y);

    // Only began reaches the handler. Its error claims nothing, so ended is never delivered.
    EXPECT_EQ(global("failures"), "1");
    EXPECT_EQ(top(), 0);
}

}
