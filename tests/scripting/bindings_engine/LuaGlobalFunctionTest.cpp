// The global makers, point arithmetic and affine transforms, and the value types' own
// methods, each as a script sees the result.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"

using lantern_test::LuaCase;
using lantern_test::LuaBindingTest;
using lantern_test::contains;

TEST_F(LuaBindingTest, GlobalFunctionsAndValueMethodsGiveTheirResults)
{
    // Each case pairs a Lua expression with the text it must give. The expected values show how
    // the results arise. ccc3(300, -1, 7.9) wraps 300 to 44 and -1 to 255, and truncates 7.9 to 7.
    // 51/255 becomes 0.200 as a float. Normalizing the zero point gives (1, 0). In the Rect case,
    // rotating a 2x1 rect a quarter turn leaves it 1 wide. Applying the transform gives y = 0*1 +
    // 3*2 + 7 = 13.
    const LuaCase cases[] = {
        {"(function() local c = ccc3(300, -1, 7.9) return c.r .. ',' .. c.g .. ',' .. c.b end)()", "44,255,7"},
        {"(function() local c = ccc4FFromccc3B(ccc3(255, 0, 51)) return c.r .. ',' .. c.g .. ',' .. string.format('%.3f', c.b) .. ',' .. c.a end)()", "1,0,0.200,1"},
        {"ccc4FEqual(ccc4f(1, 0, 0, 1), ccc4FFromccc4B(ccc4(255, 0, 0, 255)))", "true"},
        {"(function() local p = ccpNormalize(ccp(0, 0)) return p.x .. ',' .. p.y end)()", "1,0"},
        {"(function() local p = ccpIntersectPoint(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1)) return p.x .. ',' .. p.y end)()", "0,0"},
        {"select('#', ccpLineIntersect(ccp(0, 0), ccp(1, 1), ccp(0, 1), ccp(1, 0), 0, 0))", "3"},
        {"table.concat({tostring(ccpLineIntersect(ccp(0, 0), ccp(0, 0), ccp(0, 1), ccp(1, 0), 5, 6))}, ',')", "false"},
        {"select(2, ccpLineIntersect(ccp(0, 0), ccp(0, 0), ccp(0, 1), ccp(1, 0), 5, 6))", "5"},
        {"clampf(5, 10, 0)", "5"},
        {"clampf(-1, 10, 0)", "0"},
        {"ccpSegmentIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0))", "true"},
        {"ccpFuzzyEqual(ccp(0, 0), ccp(0.5, -0.5), 0.5)", "true"},
        {"CCRect(0, 0, 10, 10):containsPoint(ccp(10, 10))", "true"},
        {"CCRect(0, 0, 10, 10):intersectsRect(CCRect(10, 10, 5, 5))", "true"},
        {"CCPoint(1, 2):equals(CCPoint(1 + 1e-8, 2))", "true"},
        {"CCPoint(1, 2):equals(CCPoint(1.001, 2))", "false"},
        {"CCPointApplyAffineTransform(ccp(1, 2), CCAffineTransformMake(2, 0, 0, 3, 5, 7)).y", "13"},
        {"CCAffineTransformEqualToTransform(CCAffineTransformMakeIdentity(), __CCAffineTransformMake(1, 0, 0, 1, 0, 0))", "true"},
        {"CCRectApplyAffineTransform(CCRectMake(0, 0, 2, 1), CCAffineTransformMake(0, 1, -1, 0, 0, 0)).size.width", "1"},
        {"CCAffineTransformInvert(CCAffineTransformMake(2, 0, 0, 4, 0, 0)).d", "0.25"},
        {"kCCFlipedAll", "3758096384"},
        {"kCCNodeTagInvalid", "-1"},
        {"tolua.type(vertex3(1, 2, 3))", "ccVertex3F"},
        {"tex2(0.5, 1).u", "0.5"},
    };
    // Compared in Lua terms: ccpLineIntersect returns its flag and its two out values, and keeps
    // the given 5 and 6 when the first segment has no length. clampf(-1, 10, 0) gives 0, so
    // reversed bounds still clamp. A rect contains its far corner and meets a rect touching only
    // that corner.
    expectResults(cases);
    // Each call must fail with an error naming the function. The cases are a nil point, one
    // argument too many, one too few, and a line intersection without its two out values.
    const std::pair<const char*, const char*> refused[] = {
        {"ccpAdd(ccp(1, 1), nil)", "ccpAdd"},
        {"ccpAdd(ccp(1, 1), ccp(1, 1), 3)", "ccpAdd"},
        {"ccc3(1, 2)", "ccc3"},
        {"ccpLineIntersect(ccp(0, 0), ccp(1, 1), ccp(0, 1), ccp(1, 0))", "ccpLineIntersect"},
    };
    for (const auto& c : refused)
        expectRefused(c.first, c.second);
    // A string is not a coordinate, so the constructor refuses it.
    expectRefused("CCPoint:new('a')", "new");
}

TEST_F(LuaBindingTest, LuaLogWritesTheTextAsItStands)
{
    ::testing::internal::CaptureStdout();
    // The text is written out unformatted, so the format markers stay as they are.
    eval("CCLuaLog('100%d %s') or 0");
    // A number is taken and printed as its text.
    eval("CCLuaLog(42) or 0");
    EXPECT_EQ("100%d %s\n42\n", ::testing::internal::GetCapturedStdout());
    // A table is neither text nor a number, so the call is refused.
    expectRefused("CCLuaLog({})", "CCLuaLog");
}
