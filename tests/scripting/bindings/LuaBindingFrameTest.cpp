// The frame every generated binding follows: tests before conversions, the fall-back from
// the highest form, the error texts, nil rules, defaults and the null-self check.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

using lantern::CCNode;
using lantern_test::LuaBindingTest;
using lantern_test::contains;

TEST_F(LuaBindingTest, SetPositionFallsBackFromPointFormToNumberForm)
{
    // setPosition(10, 20) must fall from the point form to the number form; ccp(3, 4) matches the
    // point form directly.
    ASSERT_EQ(run("node = CCNode:create()\n"
                  "node:setPosition(10, 20)\n"
                  "a, b = node:getPositionX(), node:getPositionY()\n"
                  "node:setPosition(ccp(3, 4))\n"
                  "c, d = node:getPosition()"),
              "");
    EXPECT_EQ(number("a"), 10);
    EXPECT_EQ(number("b"), 20);
    EXPECT_EQ(number("c"), 3);
    EXPECT_EQ(number("d"), 4);
}

TEST_F(LuaBindingTest, NoMatchingFormRaisesTheFunctionErrorOfItsLuaName)
{
    struct Case
    {
        const char* code;
        const char* message;
    };
    // With the colon call, self is argument #1; each text is the generic error the bindings raise
    // once every form of the function has failed its tests.
    const Case cases[] = {
        {"CCNode:create():getZOrder(1)", "error in function 'getZOrder'."},          // one too many
        {"CCNode.getZOrder(ccp(1, 2))", "error in function 'getZOrder'."},           // wrong self
        {"CCNode:create():setPosition(1)", "error in function 'setPosition'."},      // both forms fail
        {"CCNode:create():setPosition(nil)", "error in function 'setPosition'."},
        {"CCNode:create():addChild()", "error in function 'addChild'."},             // 02, 01, 00 fail
        {"CCPoint:new('a')", "error in function 'new'."},
        {"CCPoint('a')", "error in function 'new'."},                               // the call entry
        {"ccpAdd(ccp(1, 1), nil)", "error in function 'ccpAdd'."},
        {"CCNode:create():registerScriptHandler(nil)", "error in function 'registerScriptHandler'."},
        {"CCNode:create():registerScriptHandler(5)", "error in function 'registerScriptHandler'."},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(contains(failure(c.code), c.message)) << c.code << " -> " << run(c.code);
}

TEST_F(LuaBindingTest, ErrorNamesTheFailingArgumentAndTheExpectedType)
{
    const std::string extra = failure("CCNode:create():getZOrder(1)");
    // With the colon call the extra 1 is argument #2, where the check for no further object fails.
    EXPECT_TRUE(contains(extra, "argument #2")) << extra;
    EXPECT_TRUE(contains(extra, "no object")) << extra;
    const std::string self = failure("CCNode.getZOrder(CCArray:create())");
    EXPECT_TRUE(contains(self, "'CCNode' expected")) << self;
}

TEST_F(LuaBindingTest, NilPassesPointerStringAndBooleanTestsButNotValuesOrNumbers)
{
    EXPECT_EQ(run("CCNode:create():setUserObject(nil)"), "");          // pointer: null
    // Refused where the engine needs the object.
    EXPECT_TRUE(contains(failure("CCNode:create():addChild(nil)"), "error in function 'addChild'."));
    EXPECT_EQ(eval("CCString:create(nil):getCString()"), "");          // standard string: empty
    // Sizes, points and numbers are value arguments, so nil fails their tests.
    EXPECT_TRUE(contains(failure("CCNode:create():setContentSize(nil)"), "setContentSize"));
    EXPECT_TRUE(contains(failure("CCNode:create():setTag(nil)"), "setTag"));
    EXPECT_TRUE(contains(failure("CCNode:create():setAnchorPoint(nil)"), "setAnchorPoint"));
}

TEST_F(LuaBindingTest, OptionalArgumentTakesItsDefaultWhenLeftOutAndNilReadsAsFalse)
{
    ASSERT_EQ(run("arr = CCArray:create()\n"
                  "obj = CCNode:create()\n"
                  "obj:retain()\n"
                  "arr:addObject(obj) arr:addObject(obj) arr:addObject(obj)\n"
                  "before = obj:retainCount()\n"
                  "arr:removeObject(obj)\n"           // default true: released
                  "afterDefault = obj:retainCount()\n"
                  "arr:removeObject(obj, false)\n"
                  "afterFalse = obj:retainCount()\n"
                  "arr:removeObject(obj, nil)\n"      // nil reads as false
                  "afterNil = obj:retainCount()\n"),
              "");
    // After the first removeObject, the count falls by one from the default release; the false and
    // nil removals each remove a reference without releasing it.
    EXPECT_EQ(number("afterDefault"), number("before") - 1);
    EXPECT_EQ(number("afterFalse"), number("afterDefault"));
    EXPECT_EQ(number("afterNil"), number("afterDefault"));
    // The script gives back its own retain; the two references the array let go of
    // without a release are nobody's to give back from Lua.
    lantern::CCObject* obj = objectNamed("obj");
    EXPECT_EQ(run("obj:release()"), "");
    obj->release();
    obj->release();
}

TEST_F(LuaBindingTest, GetPositionIgnoresItsTwoNumbersAndReturnsBothCoordinates)
{
    ASSERT_EQ(run("node = CCNode:create()\n"
                  "node:setPosition(7, 8)\n"
                  "x, y = node:getPosition(5, 6)\n"
                  "n = select('#', node:getPosition())"),
              "");
    EXPECT_EQ(number("x"), 7);
    EXPECT_EQ(number("y"), 8);
    // getPosition returns exactly two values, and its two number arguments are accepted but
    // ignored.
    EXPECT_EQ(number("n"), 2);
    // nil is not a number, so it fails the test for those optional number arguments.
    EXPECT_TRUE(contains(failure("CCNode:create():getPosition(nil)"), "getPosition"));
}

TEST_F(LuaBindingTest, CallOnDestroyedObjectRaisesInvalidSelf)
{
    // Made with new and not autoreleased, so the release below destroys it, and the installed
    // engine clears its userdata.
    CCNode* node = new CCNode();
    node->init();
    setGlobalObject("node", node, "CCNode");
    ASSERT_EQ(run("node:setTag(9)"), "");
    EXPECT_EQ(node->getTag(), 9);
    node->release();
    EXPECT_TRUE(contains(failure("node:getTag()"), "invalid 'self' in function 'getTag'"));
}

TEST_F(LuaBindingTest, NullSelfOfStaticBoundAsMemberRaisesInvalidSelf)
{
    // Dot syntax passes nil as self; with the colon the class table becomes self and 1 the only
    // argument, so no form matches.
    EXPECT_TRUE(contains(failure("CCActionInterval.create(nil, 1)"), "invalid 'self' in function 'create'"));
    EXPECT_TRUE(contains(failure("CCActionInterval:create(1)"), "error in function 'create'."));
}

TEST_F(LuaBindingTest, HandlerStoredBeforeTheSelfCheckStaysStored)
{
    // Counts the entries of the registry table that maps handler references.
    const char* count = "(function() local n = 0 for _ in pairs(debug.getregistry()"
                        "['toluafix_refid_function_mapping']) do n = n + 1 end return n end)()";
    const double before = number(count);
    const std::string error = failure("CCNode.registerScriptHandler(nil, function() end)");
    EXPECT_TRUE(contains(error, "invalid 'self' in function 'registerScriptHandler'")) << error;
    // The error is raised, yet one more handler reference remains registered.
    EXPECT_EQ(number(count), before + 1);
}

TEST_F(LuaBindingTest, NumbersNarrowByTruncationSaturationOrLowBits)
{
    ASSERT_EQ(run("c = ccc3(300, -1, 7.9)"), "");
    // 300 keeps its low eight bits, 300 - 256 = 44; -1 becomes 255; 7.9 truncates to 7.
    EXPECT_EQ(number("c.r"), 44);
    EXPECT_EQ(number("c.g"), 255);
    EXPECT_EQ(number("c.b"), 7);
    ASSERT_EQ(run("node = CCNode:create() node:setTag(-2.7) node:setOrderOfArrival(-5)"), "");
    // -2.7 truncates toward zero, giving -2.
    EXPECT_EQ(number("node:getTag()"), -2);
    EXPECT_EQ(number("node:getOrderOfArrival()"), 0);  // negative to unsigned arrives as 0
    // The expected index is 2^32 - 1, the largest unsigned 32-bit value, for an object the empty
    // array does not hold.
    EXPECT_EQ(number("CCArray:create():indexOfObject(CCNode:create())"), 4294967295.0);
}

TEST_F(LuaBindingTest, EnumerationArgumentOutsideItsValuesFailsTheFormsTest)
{
    struct Case
    {
        const char* code;
        const char* function;
        const char* expected;
    };
    const Case refused[] = {
        {"CCTexture2D:setDefaultAlphaPixelFormat(999)", "setDefaultAlphaPixelFormat", "CCTexture2DPixelFormat"},
        {"CCTexture2D:setDefaultAlphaPixelFormat(-1)", "setDefaultAlphaPixelFormat", "CCTexture2DPixelFormat"},
        {"CCTexture2D:setDefaultAlphaPixelFormat('x')", "setDefaultAlphaPixelFormat", "number"},
        {"CCDirector:sharedDirector():setProjection(7)", "setProjection", "ccDirectorProjection"},
        {"CCLayer:create():setTouchMode(2)", "setTouchMode", "ccTouchesMode"},
        {"CCNode:create():setGLServerState(1)", "setGLServerState", "ccGLServerState"},
        {"CCImage:new_local():initWithImageFile('a.png', 42)", "initWithImageFile", "CCImage::EImageFormat"},
    };
    for (const Case& c : refused) {
        const std::string error = failure(c.code);
        EXPECT_TRUE(contains(error, std::string("error in function '") + c.function + "'.")) << c.code << ": " << error;
        // The error names the expected type: the enumeration for out-of-range numbers, and
        // "number" for a string.
        EXPECT_TRUE(contains(error, std::string("'") + c.expected + "' expected")) << c.code << ": " << error;
    }
    // Values of the enumeration pass, truncated as numbers are; a left-out one takes its default.
    ASSERT_EQ(run("CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB565)\n"
                  "rgb565 = CCTexture2D:defaultAlphaPixelFormat()\n"
                  "CCTexture2D:setDefaultAlphaPixelFormat(1.9)\n"
                  "rgb888 = CCTexture2D:defaultAlphaPixelFormat()\n"
                  "CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888)\n"
                  "layer = CCLayer:create() layer:setTouchMode(kCCTouchesOneByOne)\n"
                  "absent = CCImage:new_local():initWithImageFile('absent.png')"),
              "");
    EXPECT_EQ(number("rgb565"), 2);
    // 1.9 truncates to 1, a value of the enumeration, so the call passes.
    EXPECT_EQ(number("rgb888"), 1);
    EXPECT_EQ(number("layer:getTouchMode()"), 1);
    // The left-out format takes its default, so the call is made and returns false for the missing
    // file instead of raising an error.
    EXPECT_EQ(eval("absent"), "false");
}
