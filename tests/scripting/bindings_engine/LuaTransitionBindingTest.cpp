// Transitions and progress timers from Lua: a script switching scenes through a transition,
// the create forms of the transitions with their defaults and refusals, and the progress
// timer with its actions.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "LuaFrameFixture.h"
#include "layers_scenes_transitions_nodes/CCTransitionFade.h"
#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

using lantern_test::LuaBindingTest;
using lantern_test::LuaFileTest;
using lantern_test::LuaFrameTest;

namespace {

// What a transition was made with, read through its own class's fields.
struct OrientedFields : lantern::CCTransitionSceneOriented
{
    // The member pointer is formed through the derived struct, because protected access allows
    // &OrientedFields::m_eOrientation. Its type is a member of the base, so it applies to any
    // CCTransitionSceneOriented. The reference dynamic_cast throws std::bad_cast if the object is
    // not one.
    static int orientation(lantern::CCObject* object)
    {
        const lantern::tOrientation lantern::CCTransitionSceneOriented::*field = &OrientedFields::m_eOrientation;
        return dynamic_cast<lantern::CCTransitionSceneOriented&>(*object).*field;
    }
};

struct FadeFields : lantern::CCTransitionFade
{
    // This reads the protected colour of any CCTransitionFade the same way as the orientation
    // reader above, through a base member pointer formed in the derived struct.
    static lantern::ccColor4B colour(lantern::CCObject* object)
    {
        const lantern::ccColor4B lantern::CCTransitionFade::*field = &FadeFields::m_tColor;
        return dynamic_cast<lantern::CCTransitionFade&>(*object).*field;
    }
};

}

TEST_F(LuaFrameTest, AScriptSwitchesScenesThroughATransition)
{
    ASSERT_EQ(run("director = CCDirector:sharedDirector()\n"
                  "first = CCScene:create()\n"
                  "director:runWithScene(first)"),
              "");
    // One frame lets the first scene become the running scene before replaceScene is called.
    frame();
    ASSERT_EQ(run("second = CCScene:create()\n"
                  "transition = CCTransitionMoveInL:create(0.25, second)\n"
                  "director:replaceScene(transition)"),
              "");
    // One frame after replaceScene, the transition itself is the running scene.
    frame();
    EXPECT_EQ(eval("tolua.type(transition)"), "CCTransitionMoveInL");
    EXPECT_EQ(eval("director:getRunningScene() == transition"), "true");
    // Twenty more frames take the transition past its 0.25-second duration, so the second scene
    // replaces it and is running.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(eval("director:getRunningScene() == second"), "true");
    EXPECT_EQ(eval("second:isRunning()"), "true");
}

TEST_F(LuaBindingTest, TransitionCreateFormsTakeTheirDefaults)
{
    ASSERT_EQ(run("scene = CCScene:create()"), "");
    struct Case
    {
        const char* create;
        int orientation;
    };
    // Each create form without an orientation takes its class's default: 1 for the X, angular and
    // zoom forms, 0 for FlipY. The base oriented class has no default; it is refused without one
    // in the next test.
    const Case oriented[] = {
        {"CCTransitionFlipX:create(1, scene)", 1},
        {"CCTransitionFlipX:create(1, scene, 0)", 0},
        {"CCTransitionFlipY:create(1, scene)", 0},
        {"CCTransitionFlipAngular:create(1, scene)", 1},
        {"CCTransitionZoomFlipX:create(1, scene)", 1},
        {"CCTransitionZoomFlipY:create(1, scene, kCCTransitionOrientationDownOver)", 1},
        {"CCTransitionZoomFlipAngular:create(1, scene)", 1},
        {"CCTransitionSceneOriented:create(1, scene, 1)", 1},
    };
    for (const Case& c : oriented) {
        SCOPED_TRACE(c.create);
        ASSERT_EQ(run(std::string("t = ") + c.create), "");
        EXPECT_EQ(OrientedFields::orientation(objectNamed("t")), c.orientation);
    }

    struct Colour
    {
        const char* create;
        int r, g, b;
    };
    // With no colour given, the fade takes black. Alpha reads 0 both with and without an explicit
    // colour.
    const Colour fades[] = {
        {"CCTransitionFade:create(1, scene)", 0, 0, 0},
        {"CCTransitionFade:create(1, scene, ccc3(255, 255, 255))", 255, 255, 255},
    };
    for (const Colour& c : fades) {
        SCOPED_TRACE(c.create);
        ASSERT_EQ(run(std::string("t = ") + c.create), "");
        const lantern::ccColor4B colour = FadeFields::colour(objectNamed("t"));
        EXPECT_EQ(colour.r, c.r);
        EXPECT_EQ(colour.g, c.g);
        EXPECT_EQ(colour.b, c.b);
        EXPECT_EQ(colour.a, 0);
    }
}

TEST_F(LuaBindingTest, TransitionCreateRefusesWhatItCanNotTake)
{
    ASSERT_EQ(run("scene = CCScene:create()"), "");
    // Each of these is refused under create. The failures are a nil or missing scene, a nil colour
    // or orientation, orientation 5, a base oriented create with no orientation, and a table as
    // the duration.
    for (const char* code : {
             "CCTransitionScene:create(1, nil)",
             "CCTransitionRotoZoom:create(1)",
             "CCTransitionFlipX:create(1, scene, nil)",
             "CCTransitionFlipY:create(1, scene, 5)",
             "CCTransitionSceneOriented:create(1, scene)",
             "CCTransitionFade:create(1, scene, nil)",
             "CCTransitionSlideInT:create({}, scene)",
         }) {
        SCOPED_TRACE(code);
        expectRefused(code, "create");
    }
}

TEST_F(LuaFrameTest, ATransitionToTheRunningSceneIsNil)
{
    ASSERT_EQ(run("scene = CCScene:create()\n"
                  "CCDirector:sharedDirector():runWithScene(scene)"),
              "");
    frame();
    // A transition into the scene that is already running is not made: create gives nil.
    EXPECT_EQ(eval("CCTransitionFade:create(1, scene)"), "nil");
}

TEST_F(LuaBindingTest, TransitionsPassTheTestsOfTheirLuaBases)
{
    ASSERT_EQ(run("scene = CCScene:create()\n"
                  "fade = CCTransitionFade:create(1, scene)\n"
                  "node = CCNode:create()"),
              "");
    // A transition is a scene and a node to Lua, which is what the director's switches test.
    EXPECT_EQ(run("node:addChild(fade)"), "");
    // create looked up on the class table is its own create.
    EXPECT_EQ(eval("fade.create == CCTransitionFade.create"), "true");
    // finish is not stored on CCTransitionFade's own table; a lookup for it can only come through
    // a base.
    EXPECT_EQ(eval("rawget(CCTransitionFade, 'finish')"), "nil");
}

namespace {

// Each timer test starts with the global timer wrapping a sprite made from bar.png at 16 × 8.
class LuaProgressTimerTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
        LuaFileTest::SetUp();
        writePng("bar.png", 16, 8);
        ASSERT_EQ(run("timer = CCProgressTimer:create(CCSprite:create('bar.png'))"), "");
    }
};

}

TEST_F(LuaProgressTimerTest, PercentagesAreClampedAndValuesRoundTrip)
{
    // The percentage is clamped to 0..100: 150 reads 100 and −5 reads 0. The midpoint is clamped
    // per coordinate to 0..1, so (2, −1) reads 1,0. setReverseProgress(false) clears the flag that
    // setReverseDirection(true) set. getColor hands out a const ccColor3B.
    const struct
    {
        const char* code;
        const char* expression;
        const char* result;
    } cases[] = {
        {"timer:setPercentage(150)", "timer:getPercentage()", "100"},
        {"timer:setPercentage(-5)", "timer:getPercentage()", "0"},
        {"timer:setPercentage(42)", "timer:getPercentage()", "42"},
        {"timer:setType(kCCProgressTimerTypeBar)", "timer:getType()", "1"},
        {"timer:setMidpoint(ccp(2, -1))", "timer:getMidpoint().x .. ',' .. timer:getMidpoint().y", "1,0"},
        {"timer:setBarChangeRate(ccp(1, 0))", "tolua.type(timer:getBarChangeRate())", "CCPoint"},
        {"timer:setReverseDirection(true)", "timer:isReverseDirection()", "true"},
        {"timer:setReverseProgress(false)", "timer:isReverseDirection()", "false"},
        {"timer:setColor(ccc3(1, 2, 3))", "timer:getColor().g", "2"},
        {"", "tolua.type(timer:getColor())", "const ccColor3B"},
        {"timer:setOpacity(7)", "timer:getOpacity()", "7"},
        {"", "tolua.type(timer:getSprite())", "CCSprite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.result);
    }
}

TEST_F(LuaProgressTimerTest, ASpriteIsRequired)
{
    // A nil sprite is refused both in create and in setSprite, and setType refuses 3. The timer
    // keeps its CCSprite throughout.
    expectRefused("CCProgressTimer:create(nil)", "create");
    expectRefused("timer:setSprite(nil)", "setSprite");
    expectRefused("timer:setType(3)", "setType");
    EXPECT_EQ(eval("tolua.type(timer:getSprite())"), "CCSprite");
}

TEST_F(LuaProgressTimerTest, ProgressActionsDriveThePercentage)
{
    ASSERT_EQ(run("manager = CCDirector:sharedDirector():getActionManager()\n"
                  "to = CCProgressTo:create(1, 80)\n"
                  "manager:addAction(to, timer, false)"),
              "");
    EXPECT_EQ(eval("tolua.type(to)"), "CCProgressTo");
    // The zero tick comes before any timed tick. After 0.5 s of a 1-second run from 0 to 80, the
    // timer reads 40.
    tick(0);
    tick(0.5f);
    EXPECT_EQ(number("timer:getPercentage()"), 40);

    ASSERT_EQ(run("manager:removeAllActions()\n"
                  "back = CCProgressFromTo:create(1, 20, 60):reverse()\n"
                  "manager:addAction(back, timer, false)"),
              "");
    // reverse of FromTo(20, 60) runs from 60 down to 20. A quarter of the way through, 60 − 0.25 ×
    // 40 = 50.
    tick(0);
    tick(0.25f);
    EXPECT_EQ(number("timer:getPercentage()"), 50);
}

TEST_F(LuaBindingTest, ProgressTransitionsAndTheirLuaBases)
{
    ASSERT_EQ(run("scene = CCScene:create()"), "");
    // Each progress or cross-fade transition is pushed under its own class. The expected type is
    // the text before the colon in its create call.
    for (const char* create : {"CCTransitionProgressRadialCCW:create(1, scene)", "CCTransitionProgressRadialCW:create(1, scene)",
                               "CCTransitionProgress:create(1, scene)", "CCTransitionProgressHorizontal:create(1, scene)",
                               "CCTransitionProgressVertical:create(1, scene)", "CCTransitionProgressInOut:create(1, scene)",
                               "CCTransitionProgressOutIn:create(1, scene)", "CCTransitionCrossFade:create(1, scene)"}) {
        SCOPED_TRACE(create);
        EXPECT_EQ(eval(std::string("tolua.type(") + create + ")"), std::string(create).substr(0, std::string(create).find(':')));
    }
    // Both forms of the radial transitions fail alike, the earlier one raising the error.
    expectRefused("CCTransitionProgressRadialCW:create({}, scene)", "create");
    // A nil scene is refused under create as well.
    expectRefused("CCTransitionProgressRadialCCW:create(1, nil)", "create");
}

TEST_F(LuaBindingTest, TileSplitAndPageTurnTransitionsFromLua)
{
    ASSERT_EQ(run("scene = CCScene:create()"), "");
    // Each transition here is pushed under the class named in its create call. The page turn needs
    // its boolean third argument.
    for (const char* create : {"CCTransitionTurnOffTiles:create(1, scene)", "CCTransitionSplitCols:create(1, scene)",
                               "CCTransitionSplitRows:create(1, scene)", "CCTransitionFadeTR:create(1, scene)",
                               "CCTransitionFadeBL:create(1, scene)", "CCTransitionFadeUp:create(1, scene)",
                               "CCTransitionFadeDown:create(1, scene)", "CCTransitionPageTurn:create(1, scene, true)"}) {
        SCOPED_TRACE(create);
        EXPECT_EQ(eval(std::string("tolua.type(") + create + ")"), std::string(create).substr(0, std::string(create).find(':')));
    }
    // The false argument here is the same boolean that the refused forms below omit or replace
    // with a number.
    ASSERT_EQ(run("turn = CCTransitionPageTurn:create(1, scene, false)"), "");
    // Pushed under the declared class, whatever the action really is.
    EXPECT_EQ(eval("tolua.type(turn:actionWithSize(CCSize(12, 16)))"), "CCActionInterval");
    // The action from actionWithSize takes the transition's duration of 1.
    EXPECT_EQ(eval("turn:actionWithSize(CCSize(12, 16)):getDuration()"), "1");
    // Each of these is refused under create. The page turn fails without its boolean or with 1 in
    // its place, and the others fail with a nil scene or a string duration.
    for (const char* code : {
             "CCTransitionPageTurn:create(1, scene)",
             "CCTransitionPageTurn:create(1, scene, 1)",
             "CCTransitionPageTurn:create(1, nil, true)",
             "CCTransitionSplitRows:create(1, nil)",
             "CCTransitionFadeUp:create('x', scene)",
         }) {
        SCOPED_TRACE(code);
        expectRefused(code, "create");
    }
    // actionWithSize refuses a nil size.
    expectRefused("turn:actionWithSize(nil)", "actionWithSize");
    // Only the page turn binds more than create.
    EXPECT_EQ(eval("CCTransitionFadeTR.actionWithSize"), "nil");
}
