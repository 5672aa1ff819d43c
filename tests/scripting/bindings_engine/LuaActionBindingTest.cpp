// Actions from Lua: the choice among create forms, the composites built from arrays, the
// call-back actions and their handler ids (and a camera on a hero whose callback restarts
// its move), the eases' optional period, the Bezier
// configuration's field views, and the animation classes that check the frames they get.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "LuaFrameFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaCase;
using lantern_test::LuaBindingTest;
using lantern_test::LuaFileTest;
using lantern_test::LuaFrameTest;
using lantern_test::contains;

namespace {


// Code that must fail with the "#ferror" message of the function.
struct Refusal
{
    // Lua source run through expectRefused.
    const char* code;
    // Name of the bound function whose error message the code must raise.
    const char* function;
};

// Lua expression that counts the entries in the registry table mapping handler ids to functions;
// number() evaluates it, so tests can compare the count before and after.
const char* const kHandlerCount = "(function() local n = 0 for _ in pairs(debug.getregistry()"
                                  "['toluafix_refid_function_mapping']) do n = n + 1 end return n end)()";

// A running scene with one node, so that actions run on frames.
class LuaActionFrameTest : public LuaFrameTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, so the Lua state and director exist before the
        // scene script runs.
        LuaFrameTest::SetUp();
        ASSERT_EQ(run("scene = CCScene:create()\n"
                      "node = CCNode:create()\n"
                      "scene:addChild(node)\n"
                      "CCDirector:sharedDirector():runWithScene(scene)"),
                  "");
        // One frame makes the new scene current and running, so that actions added by tests are
        // stepped on later frames.
        frame();
    }

    // Runs the action's code on the node and lets more than its seconds pass.
    void runOnNode(const std::string& action, int frames)
    {
        ASSERT_EQ(run("node:runAction(" + action + ")"), "");
        // Each frame advances 0.1 seconds. Four frames therefore give 0.4 seconds, enough to
        // finish the 0.2-second actions used below.
        for (int i = 0; i < frames; ++i)
            frame(0.1);
    }
};

}

TEST_F(LuaActionFrameTest, ScaleCreatorsFallBackFromTheLastFormToTheFirst)
{
    struct ScaleCase
    {
        const char* code;
        double scaleX;
        double scaleY;
    };
    // With one scale, both axes take it; with two, each axis takes its own. The node starts at
    // scale 1, so a ScaleBy factor gives the same end value as ScaleTo.
    const ScaleCase cases[] = {
        {"CCScaleTo:create(0.2, 2)", 2, 2},
        {"CCScaleTo:create(0.2, 2, 3)", 2, 3},
        {"CCScaleBy:create(0.2, 2)", 2, 2},
        {"CCScaleBy:create(0.2, 2, 3)", 2, 3},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Resetting to 1 before each case keeps the previous case's scale from multiplying into
        // ScaleBy's result.
        ASSERT_EQ(run("node:setScale(1)"), "");
        runOnNode(c.code, 4);
        EXPECT_FLOAT_EQ(number("node:getScaleX()"), c.scaleX);
        EXPECT_FLOAT_EQ(number("node:getScaleY()"), c.scaleY);
    }
    // A duration alone matches no create form and is refused. RotateBy's three-number form is
    // accepted.
    expectRefused("CCScaleTo:create(1)", "create");
    expectRefused("CCScaleBy:create(1)", "create");
    expectRefused("CCRotateBy:create(1)", "create");
    EXPECT_EQ(eval("tolua.type(CCRotateBy:create(1, 2, 3))"), "CCRotateBy");
}

TEST_F(LuaActionFrameTest, SequencesAndSpawnsFromArrays)
{
    // An empty array gives nil for both composites. A one-action sequence lasts that action's 1
    // second. A spawn of 1- and 2-second delays lasts the longer 2 seconds. A sequence whose
    // RotateTo cannot reverse yields nil from reverse.
    const LuaCase cases[] = {
        {"CCSequence:create(CCArray:create())", "nil"},
        {"CCSpawn:create(CCArray:create())", "nil"},
        {"tolua.type(CCSequence:create(CCArray:createWithObject(CCDelayTime:create(1))))", "CCSequence"},
        {"CCSequence:create(CCArray:createWithObject(CCDelayTime:create(1))):getDuration()", "1"},
        {"CCSpawn:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(2)):getDuration()", "2"},
        {"CCSequence:createWithTwoActions(CCDelayTime:create(1), CCRotateTo:create(1, 5)):reverse()", "nil"},
    };
    expectResults(cases);

    // An array holding a node rather than an action yields nil, and the reason is printed to
    // stdout, so stdout is captured to check the message.
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval("CCSequence:create(CCArray:createWithObject(CCNode:create()))"), "nil");
    EXPECT_EQ(eval("CCSpawn:create(CCArray:createWithObject(CCNode:create()))"), "nil");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "not a finite-time action")) << log;

    // The single-action sequence moves the node 10 from x 0 within its 0.2 seconds over four
    // 0.1-second frames.
    runOnNode("CCSequence:create(CCArray:createWithObject(CCMoveBy:create(0.2, ccp(10, 0))))", 4);
    EXPECT_FLOAT_EQ(number("node:getPositionX()"), 10);
}

TEST_F(LuaActionFrameTest, NilWhereTheEngineNeedsAnObjectIsRefused)
{
    // Each case passes nil where the engine needs an object, and each must raise the named
    // function's error instead of building an action.
    const Refusal refused[] = {
        {"CCSequence:createWithTwoActions(nil, CCDelayTime:create(1))", "createWithTwoActions"},
        {"CCSequence:create(nil)", "create"},
        {"CCSpawn:createWithTwoActions(CCDelayTime:create(1), nil)", "createWithTwoActions"},
        {"CCRepeat:create(nil, 2)", "create"},
        {"CCRepeatForever:create(nil)", "create"},
        {"CCReverseTime:create(nil)", "create"},
        {"CCAnimate:create(nil)", "create"},
        {"CCTargetedAction:create(nil, CCDelayTime:create(1))", "create"},
        {"CCEaseIn:create(nil, 2)", "create"},
        {"CCEaseBounceOut:create(nil)", "create"},
        {"CCAnimation:createWithSpriteFrames(nil)", "createWithSpriteFrames"},
        {"CCMoveTo:create(1, nil)", "create"},
        {"CCBezierBy:create(1, nil)", "create"},
    };
    for (const Refusal& r : refused)
        expectRefused(r.code, r.function);
}

TEST_F(LuaActionFrameTest, CallFuncRefusesWhatIsNoFunctionAndCallFuncNGetsItsNode)
{
    // CCCallFunc and CCCallFuncN accept only a Lua function; nil, a table and a string are
    // refused.
    expectRefused("CCCallFunc:create(nil)", "create");
    expectRefused("CCCallFunc:create({})", "create");
    expectRefused("CCCallFuncN:create('f')", "create");
    // After the 0.1-second delay the callback runs within three frames. CCCallFuncN hands it the
    // running node, as a value equal to the global node and typed CCNode.
    runOnNode("CCSequence:createWithTwoActions(CCDelayTime:create(0.1), CCCallFuncN:create(function(n) got = n end))",
              3);
    EXPECT_EQ(eval("got == node"), "true");
    EXPECT_EQ(eval("tolua.type(got)"), "CCNode");
    // CCCallFunc passes its handler no arguments at all, so select('#') counts 0.
    runOnNode("CCCallFunc:create(function(...) count = select('#', ...) end)", 2);
    EXPECT_EQ(number("count"), 0);
}

// A script's camera: a layer follows a hero whose sequence ends in a callback that stops the
// hero's actions and starts a new move. The hero's move comes before the camera in every
// frame, so the hero stays at the middle of the screen, through either callback and at
// either frame step.
TEST_F(LuaActionFrameTest, ACameraStaysOnAHeroThatRestartsItsMoveFromACallback)
{
    struct CameraCase
    {
        const char* name;
        const char* callback;
        double step;
    };
    const CameraCase cases[] = {
        {"CCCallFunc, 1/60", "CCCallFunc:create(function() restart(hero) end)", 1.0 / 60},
        {"CCCallFuncN, 1/60", "CCCallFuncN:create(restart)", 1.0 / 60},
        {"CCCallFunc, 1/30", "CCCallFunc:create(function() restart(hero) end)", 1.0 / 30},
        {"CCCallFuncN, 1/30", "CCCallFuncN:create(restart)", 1.0 / 30},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run("layer = CCLayer:create()\n"
                      "scene:addChild(layer)\n"
                      "hero = CCNode:create()\n"
                      "layer:addChild(hero)\n"
                      "function restart(n)\n"
                      "  n:stopAllActions()\n"
                      "  n:runAction(CCMoveBy:create(1.0, ccp(100, 0)))\n"
                      "end\n"
                      "hero:runAction(CCSequence:createWithTwoActions(CCMoveBy:create(0.5, ccp(100, 0)), " +
                      std::string(c.callback) + "))\n"
                      "layer:runAction(CCFollow:create(hero))\n"
                      "centre = CCDirector:sharedDirector():getWinSize().width / 2"),
                  "");
        const double centre = number("centre");
        // The run lasts about 1.7 seconds at either step: 102 frames at 1/60 or 51 at 1/30. This
        // covers the 0.5-second first move, the callback and the 1-second restarted move, with
        // time to spare.
        const int frames = static_cast<int>(1.7 / c.step);
        std::string firstOff;
        // The loop stops at the first frame where the hero is off centre and records that frame's
        // number and position for the failure message.
        for (int i = 1; i <= frames && firstOff.empty(); ++i) {
            frame(c.step);
            // The layer's x plus the hero's x inside it is where the hero appears on screen.
            const double shown = number("layer:getPositionX() + hero:getPositionX()");
            if (std::fabs(shown - centre) > 1e-3)
                firstOff = "frame " + std::to_string(i) + ": " + std::to_string(shown);
        }
        EXPECT_EQ(firstOff, "");
        // The first move covers 100 and the restarted one another 100, so the hero ends at 200.
        EXPECT_NEAR(number("hero:getPositionX()"), 200, 1e-3);
        // Removing the layer with cleanup stops its follow and the hero's actions, so the next
        // case starts with none of this case's nodes.
        ASSERT_EQ(run("layer:removeFromParentAndCleanup(true)"), "");
    }
}

TEST_F(LuaActionFrameTest, HandlerRegistryReturnsToItsSizeOnceCallbacksAndTheirCopiesAreGone)
{
    const double before = number(kHandlerCount);
    ASSERT_EQ(run("calls = 0\n"
                  "local f = function() calls = calls + 1 end\n"
                  "local a = CCCallFunc:create(f)\n"
                  "copied = a:copy()\n"
                  "node:runAction(a)\n"
                  "node:runAction(CCRepeat:create(CCCallFuncN:create(f), 3))"),
              "");
    // Two frames of 0.1 seconds run action a once and the repeated CCCallFuncN three times, so f
    // runs 4 times; the copy never runs.
    EXPECT_EQ(number(kHandlerCount), before + 3);  // the action, its copy, the repeated one
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(number("calls"), 4);
    // The handler count can drop back only once the script's copy is released and the autorelease
    // pool is drained.
    ASSERT_EQ(run("copied:release() copied = nil"), "");
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(number(kHandlerCount), before);
}

TEST_F(LuaBindingTest, ElasticEasesTakeAnOptionalPeriod)
{
    // The default period is stored as a float, so 0.3 reads back widened to 0.30000001192093. An
    // optional second number sets the period. Reversing a back ease keeps its 2 seconds. A speed
    // reverses to a speed of the same rate. An elastic or speed over an irreversible RotateTo
    // reverses to nil.
    const LuaCase cases[] = {
        {"CCEaseElasticOut:create(CCDelayTime:create(1)):getPeriod()", "0.30000001192093"},
        {"CCEaseElasticOut:create(CCDelayTime:create(1), 0.5):getPeriod()", "0.5"},
        {"CCEaseElastic:create(CCDelayTime:create(1)):getPeriod()", "0.30000001192093"},
        {"tolua.type(CCEaseElasticInOut:create(CCDelayTime:create(1), 2))", "CCEaseElasticInOut"},
        {"CCEaseBackInOut:create(CCDelayTime:create(2)):reverse():getDuration()", "2"},
        {"CCEaseElasticIn:create(CCRotateTo:create(1, 5)):reverse()", "nil"},
        {"tolua.type(CCSpeed:create(CCMoveBy:create(2, ccp(4, 0)), 3):reverse())", "CCSpeed"},
        {"CCSpeed:create(CCMoveBy:create(2, ccp(4, 0)), 3):reverse():getSpeed()", "3"},
        {"CCSpeed:create(CCEaseElasticIn:create(CCRotateTo:create(1, 5)), 3):reverse()", "nil"},
    };
    expectResults(cases);
    // A string where the period number goes is refused.
    expectRefused("CCEaseElasticOut:create(CCDelayTime:create(1), 'x')", "create");
}

TEST_F(LuaBindingTest, BezierConfigurationFieldsAreViewsThatKeepItAlive)
{
    // Field reads give point views into cfg, so writing through cp and endView changes cfg itself.
    // Assigning ccp(5, 6) copies the point's fields in.
    ASSERT_EQ(run("cfg = ccBezierConfig:new_local()\n"
                  "cp = cfg.controlPoint_1\n"
                  "cp.x = 7\n"
                  "endView = cfg.endPosition\n"
                  "endView.y = 3\n"
                  "cfg.controlPoint_2 = ccp(5, 6)"),
              "");
    EXPECT_EQ(number("cfg.controlPoint_1.x"), 7);
    EXPECT_EQ(number("cfg.endPosition.y"), 3);
    EXPECT_EQ(number("cfg.controlPoint_2.y"), 6);
    EXPECT_EQ(eval("tolua.type(cfg)"), "ccBezierConfig");  // reading the first field re-types nothing
    EXPECT_EQ(eval("tolua.type(endView)"), "CCPoint");
    // Only a point may be assigned to the point field; nil and a number are refused.
    EXPECT_TRUE(contains(failure("cfg.endPosition = nil"), "invalid type in variable assignment"));
    EXPECT_TRUE(contains(failure("cfg.endPosition = 3"), "invalid type in variable assignment"));

    // With cfg dropped and collected twice, cp still reads 7 and accepts a write of 8, so the view
    // kept the configuration alive.
    ASSERT_EQ(run("cfg = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(number("cp.x"), 7);  // the view kept the configuration
    ASSERT_EQ(run("cp.x = 8"), "");
    // A zero-argument configuration with every point zeroed is still accepted by CCBezierTo.
    EXPECT_EQ(eval("tolua.type(CCBezierTo:create(1, ccBezierConfig()))"), "CCBezierTo");
}

TEST_F(LuaFileTest, AnimationsAreMadeOnlyFromFramesOfTheRightClass)
{
    // A 1 by 1 image, so the sprite frame's rectangle (0, 0, 1, 1) fits it.
    writePng("one.png", 1, 1);
    ASSERT_EQ(run("sf = CCSpriteFrame:create('one.png', CCRectMake(0, 0, 1, 1))\n"
                  "sprites = CCArray:createWithObject(sf)\n"
                  "frame = CCAnimationFrame:new()\n"
                  "frame:initWithSpriteFrame(sf, 2, nil)\n"
                  "frames = CCArray:createWithObject(frame)\n"
                  "nodes = CCArray:createWithObject(CCNode:create())"),
              "");
    // Without a delay, createWithSpriteFrames uses 0; with 0.25 and one frame, the duration is
    // 0.25. The animation frame was given 2 delay units, so a 0.5 delay per unit gives a duration
    // of 2 × 0.5 = 1. Loops is the third argument.
    const LuaCase cases[] = {
        {"CCAnimation:createWithSpriteFrames(sprites):getDelayPerUnit()", "0"},
        {"CCAnimation:createWithSpriteFrames(sprites, 0.25):getDuration()", "0.25"},
        {"CCAnimation:create():getDuration()", "0"},
        {"CCAnimation:create(frames, 0.1, 2):getLoops()", "2"},
        {"CCAnimation:create(frames, 0.5, 2):getDuration()", "1"},
        {"CCAnimation:create(frames, 0.1, 2):getFrames():count()", "1"},
        {"tolua.type(CCAnimate:create(CCAnimation:create(frames, 0.1, 1)))", "CCAnimate"},
    };
    expectResults(cases);

    // Arrays holding the wrong class make each create form return nil and print why, so stdout is
    // captured for the two messages.
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval("CCAnimation:create(nodes, 0.1, 1)"), "nil");
    EXPECT_EQ(eval("CCAnimation:createWithSpriteFrames(frames)"), "nil");
    EXPECT_EQ(eval("CCAnimation:createWithSpriteFrames(nodes, 1)"), "nil");
    ASSERT_EQ(run("anim = CCAnimation:create(frames, 0.1, 1) anim:setFrames(nodes)"), "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "is not an animation frame")) << log;
    EXPECT_TRUE(contains(log, "is not a sprite frame")) << log;
    // setFrames with an array of nodes is not applied: index 0 still casts to the animation frame
    // set earlier.
    EXPECT_EQ(eval("anim:getFrames():objectAtIndex(0) ~= nil"), "true");
    EXPECT_EQ(eval("tolua.cast(anim:getFrames():objectAtIndex(0), 'CCAnimationFrame') ~= nil"), "true");
    expectRefused("anim:setFrames(nil)", "setFrames");

    // The script owns a copy; it stays after the pool is drained.
    ASSERT_EQ(run("copy = anim:copy()"), "");
    // Draining the pool frees autoreleased objects. The copy is owned by the script, so it
    // survives.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(eval("tolua.type(copy)"), "CCAnimation");
    // The delay is held as a float, so it is compared with 0.1f rather than 0.1.
    EXPECT_EQ(number("copy:getDelayPerUnit()"), 0.1f);
    // The copy and the frame made with new are the script's own, so both are released here.
    ASSERT_EQ(run("copy:release() frame:delete()"), "");
}

TEST_F(LuaFileTest, DeletingAnAnimationFrameLeavesTheAnimationsOwnReference)
{
    writePng("one.png", 1, 1);
    ASSERT_EQ(run("sf = CCSpriteFrame:create('one.png', CCRectMake(0, 0, 1, 1))\n"
                  "anim = CCAnimation:create()\n"
                  "anim:retain()\n"
                  "anim:addSpriteFrame(sf)\n"
                  "held = tolua.cast(anim:getFrames():objectAtIndex(0), 'CCAnimationFrame')\n"
                  "held:retain()\n"
                  "own = CCAnimationFrame:new()\n"
                  "own:delete()"),
              "");
    // A frame made with new and deleted leaves its userdata invalid, so calling a method on it is
    // refused.
    EXPECT_TRUE(contains(failure("own:getDelayUnits()"), "invalid 'self'"));
    // held was retained by the script before delete. The animation's own reference must keep the
    // frame, so reading it again still gives the 1 delay unit from addSpriteFrame and the same
    // sprite frame.
    ASSERT_EQ(run("held:delete()"), "");
    ASSERT_EQ(run("kept = tolua.cast(anim:getFrames():objectAtIndex(0), 'CCAnimationFrame')"), "");
    EXPECT_EQ(number("kept:getDelayUnits()"), 1);
    EXPECT_EQ(eval("kept:getSpriteFrame() == sf"), "true");
    ASSERT_EQ(run("anim:release()"), "");
}

TEST_F(LuaBindingTest, AnimationCacheFindsWhatItWasGivenUntilPurged)
{
    // The name is unknown before addAnimation. After it, the name gives back the stored
    // animation's 0.5 delay. After the purge, the name is unknown again.
    const LuaCase cases[] = {
        {"CCAnimationCache:sharedAnimationCache():animationByName('walk')", "nil"},
        {"(function() local a = CCAnimation:create() a:setDelayPerUnit(0.5)\n"
         " CCAnimationCache:sharedAnimationCache():addAnimation(a, 'walk')\n"
         " return CCAnimationCache:sharedAnimationCache():animationByName('walk'):getDelayPerUnit() end)()",
         "0.5"},
        {"(function() CCAnimationCache:purgeSharedAnimationCache()\n"
         " return CCAnimationCache:sharedAnimationCache():animationByName('walk') end)()",
         "nil"},
    };
    expectResults(cases);
    // A nil animation is refused.
    expectRefused("CCAnimationCache:sharedAnimationCache():addAnimation(nil, 'x')", "addAnimation");
}

TEST_F(LuaFileTest, AtlasNodeFromLuaCopiesItsColourOut)
{
    // A 4 by 4 image cut into 2 by 2 tiles, with 3 items to render. Both the quads to draw and the
    // atlas capacity come out as 3.
    writePng("cells.png", 4, 4);
    ASSERT_EQ(run("atlas = CCAtlasNode:create('cells.png', 2, 2, 3)"), "");
    // getColor returns a copy, so changing its r leaves the atlas at 255. setColor does reach the
    // atlas.
    const LuaCase cases[] = {
        {"tolua.type(atlas)", "CCAtlasNode"},
        {"atlas:getQuadsToDraw()", "3"},
        {"(function() local c = atlas:getColor() c.r = 1 return atlas:getColor().r end)()", "255"},
        {"(function() atlas:setColor(ccc3(1, 2, 3)) return atlas:getColor().g end)()", "2"},
        {"(function() atlas:setOpacity(128) return atlas:getOpacity() end)()", "128"},
        {"atlas:getTextureAtlas():getCapacity()", "3"},
        {"atlas:getTexture():getPixelsWide()", "4"},
        {"tolua.type(atlas:getTexture())", "CCTexture2D"},
    };
    expectResults(cases);
    // A nil texture is refused.
    expectRefused("atlas:setTexture(nil)", "setTexture");
}

TEST_F(LuaActionFrameTest, OrbitCameraSphericalRadiusTakesThreeNumbersAndGivesTheCamerasOwn)
{
    ASSERT_EQ(run("orbit = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0)\n"
                  "node:runAction(orbit)"),
              "");
    // One frame starts the camera on the node, so sphericalRadius has values to report.
    frame(0.1);
    // The three numbers only fill the argument slots. The camera's own radius 1, z 0 and azimuth 0
    // come back, not the 9s. Two numbers are refused.
    ASSERT_EQ(run("r, z, a = orbit:sphericalRadius(9, 9, 9)"), "");
    EXPECT_FLOAT_EQ(number("r"), 1);
    EXPECT_FLOAT_EQ(number("z"), 0);
    EXPECT_FLOAT_EQ(number("a"), 0);
    expectRefused("orbit:sphericalRadius(1, 2)", "sphericalRadius");
    // reverse is typed as the base interval class, but the object casts to CCReverseTime.
    EXPECT_EQ(eval("tolua.type(orbit:reverse())"), "CCActionInterval");
    EXPECT_EQ(eval("tolua.cast(orbit:reverse(), 'CCReverseTime') ~= nil"), "true");
}

TEST_F(LuaBindingTest, PointArrayRefusesIndexesBeyondItsPointsAndIsNoNode)
{
    ASSERT_EQ(run("pa = CCPointArray:create(2)\n"
                  "pa:addControlPoint(ccp(1, 2))\n"
                  "pa:addControlPoint(ccp(3, 4))"),
              "");
    // Index 1 of the two points gives y 4. An empty array read at index 5 gives a zeroed point.
    // Inserting at 2, equal to the count, appends; removing index 2 brings the count back to 2.
    // After the replace the points are (7,7), (3,4), so both reverse and reverseInline start with
    // x 3. The list is pushed as a const vector twice with the same type, has no x, and does not
    // cast to a node.
    const LuaCase cases[] = {
        {"pa:count()", "2"},
        {"pa:getControlPointAtIndex(1).y", "4"},
        {"CCPointArray:create(0):getControlPointAtIndex(5).x", "0"},
        {"(function() pa:insertControlPoint(ccp(9, 9), 2) return pa:getControlPointAtIndex(2).x end)()", "9"},
        {"(function() pa:replaceControlPoint(ccp(7, 7), 0) return pa:getControlPointAtIndex(0).x end)()", "7"},
        {"(function() pa:removeControlPointAtIndex(2) return pa:count() end)()", "2"},
        {"(function() local r = pa:reverse() return r:getControlPointAtIndex(0).x end)()", "3"},
        {"(function() pa:reverseInline() return pa:getControlPointAtIndex(0).x end)()", "3"},
        {"tolua.type(pa:getControlPoints())", "const std::vector<CCPoint*>"},
        // a second push of the same list must survive the runtime's type checks
        {"tolua.type(pa:getControlPoints())", "const std::vector<CCPoint*>"},
        {"pa:getControlPoints().x", "nil"},
        {"tolua.cast(pa, 'CCNode')", "nil"},
    };
    expectResults(cases);

    // Reading, replacing or removing is refused at the count 2 or at -1. Inserting is refused at 3
    // or -1. setControlPoints with the array's own list is refused, as is a nil point. The count
    // stays 2 through them all.
    const Refusal refused[] = {
        {"pa:getControlPointAtIndex(2)", "getControlPointAtIndex"},
        {"pa:insertControlPoint(ccp(0, 0), 3)", "insertControlPoint"},
        {"pa:replaceControlPoint(ccp(0, 0), 2)", "replaceControlPoint"},
        {"pa:removeControlPointAtIndex(2)", "removeControlPointAtIndex"},
        {"pa:setControlPoints(pa:getControlPoints())", "setControlPoints"},
        {"pa:addControlPoint(nil)", "addControlPoint"},
        {"pa:getControlPointAtIndex(-1)", "getControlPointAtIndex"},
        {"pa:removeControlPointAtIndex(-1)", "removeControlPointAtIndex"},
        {"pa:insertControlPoint(ccp(0, 0), -1)", "insertControlPoint"},
    };
    for (const Refusal& r : refused)
        expectRefused(r.code, r.function);
    EXPECT_EQ(number("pa:count()"), 2);

    // a point array is no node: no node's call, and no argument that is a node, takes one
    const char* const nodeCalls[] = {
        "pa:setPosition(1, 2)",
        "pa:getChildrenCount()",
        "pa:addChild(CCNode:create())",
        "CCNode:create():addChild(pa)",
        "CCNode:create():removeChild(pa, true)",
        "CCTableView:create(CCSizeMake(10, 10), pa)",
        "CCScrollView:create(CCSizeMake(10, 10), pa)",
        "CCClippingNode:create(pa)",
        "CCNode:create():setParent(pa)",
        "CCSprite:create():reorderChild(pa, 2)",
        "CCNode:create():reorderChild(pa, 8)",
        "CCMenuItemLabel:create(pa)",
        "CCMenuItemSprite:create(pa, CCNode:create())",
    };
    // Each call must fail with an error naming CCPointArray as the type given, whether the array
    // is the self or an argument where a node is expected.
    for (const char* nodeCall : nodeCalls) {
        const std::string error = failure(nodeCall);
        EXPECT_TRUE(contains(error, "error in function '") && contains(error, " is 'CCPointArray'; "))
            << nodeCall << ": " << error;
    }
    ASSERT_EQ(run("pa:setControlPoints(nil)"), "");  // no list to install: the points stay
    EXPECT_EQ(number("pa:count()"), 2);
}

TEST_F(LuaActionFrameTest, SplineActionsFromLuaMoveTheNodeAlongThePoints)
{
    // pa is retained so that it outlives the autorelease pool across frames. The node starts at
    // (5, 5).
    ASSERT_EQ(run("pa = CCPointArray:create(3)\n"
                  "pa:addControlPoint(ccp(0, 0))\n"
                  "pa:addControlPoint(ccp(10, 0))\n"
                  "pa:addControlPoint(ccp(10, 10))\n"
                  "pa:retain()\n"
                  "node:setPosition(5, 5)\n"
                  "spline = CCCatmullRomBy:create(0.2, pa)\n"
                  "back = spline:reverse()\n"
                  "back:retain()"),
              "");
    // The spline holds the very array it was given.
    EXPECT_EQ(eval("spline:getPoints() == pa"), "true");
    runOnNode("spline", 4);
    // CatmullRomBy moves relative to the start, so the last point (10, 10) puts the node at 5 + 10
    // = 15 on each axis. The retained reverse brings it back to (5, 5).
    EXPECT_FLOAT_EQ(number("node:getPositionX()"), 15);
    EXPECT_FLOAT_EQ(number("node:getPositionY()"), 15);
    runOnNode("back", 4);
    EXPECT_FLOAT_EQ(number("node:getPositionX()"), 5);
    EXPECT_FLOAT_EQ(number("node:getPositionY()"), 5);

    // setPoints replaces the list, so getPoints returns other. CardinalSplineTo ends at other's
    // last point (2, 2), which puts x at 2.
    ASSERT_EQ(run("other = CCPointArray:create(2) other:addControlPoint(ccp(1, 1)) other:addControlPoint(ccp(2, 2))\n"
                  "to = CCCardinalSplineTo:create(0.2, pa, 0)\n"
                  "to:setPoints(other)\n"
                  "to:retain()"),
              "");
    EXPECT_EQ(eval("to:getPoints() == other"), "true");
    runOnNode("to", 4);
    EXPECT_FLOAT_EQ(number("node:getPositionX()"), 2);
    ASSERT_EQ(run("to:release()"), "");
    // Every spline create form refuses a nil point array, and setPoints refuses nil too.
    for (const char* code : {"CCCardinalSplineTo:create(1, nil, 0)", "CCCatmullRomTo:create(1, nil)",
                             "CCCardinalSplineBy:create(1, nil, 0)", "CCCatmullRomBy:create(1, nil)"})
        expectRefused(code, "create");
    expectRefused("to:setPoints(nil)", "setPoints");
    // The retains taken above are released, so the script's objects are freed.
    ASSERT_EQ(run("back:release() pa:release()"), "");
}
