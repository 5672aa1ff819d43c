// Effect nodes from Lua: render textures (their forms, saved files and the image a script
// owns), motion streaks, clipping nodes and the drawing functions with the point lists they
// refuse.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "cocoa/CCPoolManager.h"
#include "draw_nodes/CCDrawingPrimitives.h"

using lantern_test::LuaFileTest;
using lantern_test::contains;

namespace {

// Builds on the file fixture by adding the global docs, the writable folder, and a Lua kind(path)
// helper that reads a saved file's first bytes. Each test creates effect nodes from a script,
// checks values with expectResults and errors with expectRefused, and may pop the autorelease pool
// to see which objects the script still owns.
class LuaEffectTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
        // The base runs first so the Lua state and folders exist before the helper script is run.
        LuaFileTest::SetUp();
        // The first bytes of a saved file tell PNG from JPEG.
        ASSERT_EQ(run("docs = CCFileUtils:sharedFileUtils():getWritablePath()\n"
                      "function kind(path)\n"
                      "  local f = io.open(path, 'rb')\n"
                      "  if not f then return 'none' end\n"
                      "  local head = f:read(4) f:close()\n"
                      "  if head == '\\137PNG' then return 'png' end\n"
                      "  if head:sub(1, 2) == '\\255\\216' then return 'jpeg' end\n"
                      "  return 'other'\n"
                      "end"),
                  "");
    }
};

}

TEST_F(LuaEffectTest, RenderTextureSavesByTheNamesExtension)
{
    // The extension of the name picks the saved format even against the format argument: a.png
    // asked as JPEG is saved as PNG, and b.jpg asked as PNG is saved as JPEG. A bare name is saved
    // under docs.
    ASSERT_EQ(run("rt = CCRenderTexture:create(4, 2)\n"
                  "rt:beginWithClear(1, 0, 0, 1)\n"
                  "rt:endToLua()\n"
                  "okPng = rt:saveToFile('a.png', kCCImageFormatJPEG)\n"
                  "okJpg = rt:saveToFile('b.jpg', kCCImageFormatPNG)\n"
                  "okPath = rt:saveToFile(docs .. 'c.png')\n"
                  "image = rt:newCCImage()"),
              "");
    // A relative path that climbs out of docs and an absolute path outside it are both refused
    // with false. A zero width gives nil, not an object.
    const lantern_test::LuaCase cases[] = {
        {"okPng", "true"},
        {"kind(docs .. 'a.png')", "png"},
        {"okJpg", "true"},
        {"kind(docs .. 'b.jpg')", "jpeg"},
        {"okPath", "true"},
        {"kind(docs .. 'c.png')", "png"},
        {"rt:saveToFile('../d.png')", "false"},
        {"rt:saveToFile('/tmp/e.png', kCCImageFormatPNG)", "false"},
        {"rt:getSprite():getTexture():getPixelFormat()", "0"},
        {"tolua.type(image)", "CCImage"},
        {"image:getWidth() .. 'x' .. image:getHeight()", "4x2"},
        {"CCRenderTexture:create(0, 4)", "nil"},
        {"tolua.type(CCRenderTexture:create(2, 2, 2, 0x88F0))", "CCRenderTexture"},
    };
    expectResults(cases);
    // Draining the pool frees whatever the script did not retain, so the image can only be read
    // below if the script owns it.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    // The image is the script's until it releases it.
    EXPECT_EQ(eval("image:getWidth()"), "4");
    // Release the image, which nothing else frees.
    EXPECT_EQ(run("image:release()"), "");
}

TEST_F(LuaEffectTest, RenderTextureFormsRefuseWithTheirLuaNames)
{
    ASSERT_EQ(run("rt = CCRenderTexture:create(2, 2)"), "");
    expectRefused("CCRenderTexture:create(2, 2, 'x')", "create");
    expectRefused("rt:endToLua(1)", "endToLua");
    expectRefused("rt:beginWithClear(1, 0, 0)", "beginWithClear");
    expectRefused("rt:saveToFile('a.png', 7)", "saveToFile");
    // A nil sprite is accepted and then reads back as nil.
    EXPECT_EQ(run("rt:setSprite(nil)"), "");
    EXPECT_EQ(eval("rt:getSprite()"), "nil");
    // rt was never retained, so the pool frees it, and calling a method on it afterwards must fail
    // as an invalid self.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(contains(failure("rt:endToLua()"), "invalid 'self' in function 'endToLua'"));
}

TEST_F(LuaEffectTest, StreakFormsTakeAPathOrATextureAndShareTheirColour)
{
    // A 4x4 white image under the bundle folder, loaded by path and through the cache.
    writePng("streak.png", 4, 4);
    ASSERT_EQ(run("tex = CCTextureCache:sharedTextureCache():addImage('streak.png')\n"
                  "byPath = CCMotionStreak:create(0.5, -1, 10, ccc3(255, 0, 0), 'streak.png')\n"
                  "byTexture = CCMotionStreak:create(0.5, -1, 10, ccc3(0, 255, 0), tex)\n"
                  "bare = CCMotionStreak:create(0.5, -1, 10, ccc3(0, 0, 255), nil)\n"
                  "color = byTexture:getColor()\n"
                  "color.r = 9"),
              "");
    // The path form and the texture form end up with the same cached texture, and the nil form has
    // none. A fade time of 0 gives nil.
    const lantern_test::LuaCase cases[] = {
        {"byPath:getTexture() == tex", "true"},
        {"byTexture:getTexture() == tex", "true"},
        {"bare:getTexture()", "nil"},
        {"byTexture:getColor().r", "0"},  // the script changed its own copy
        {"color.r", "9"},
        {"tolua.type(color)", "const ccColor3B"},
        {"byPath:getOpacity()", "0"},
        {"byPath:isFastMode()", "true"},
        {"byPath:isStartingPositionInitialized()", "false"},
        {"CCMotionStreak:create(0, 1, 10, ccc3(0, 0, 0), tex)", "nil"},
    };
    expectResults(cases);
    // After reset, the starting position counts as initialised, while the x position reads back as
    // 0.
    ASSERT_EQ(run("byPath:setPosition(ccp(5, 6)) byPath:tintWithColor(ccc3(1, 2, 3)) byPath:reset()"), "");
    EXPECT_EQ(eval("byPath:isStartingPositionInitialized()"), "true");
    EXPECT_EQ(eval("byPath:getPositionX()"), "0");
    // A nil colour is refused whether the texture comes as a path or as an object.
    expectRefused("CCMotionStreak:create(0.5, -1, 10, nil, 'streak.png')", "create");
    expectRefused("CCMotionStreak:create(0.5, -1, 10, nil, tex)", "create");
}

TEST_F(LuaEffectTest, DrawingFunctionsTakeOnePointAtMost)
{
    // The 4B colour gets 256 + 255 = 511, whose low byte is 255, so red reads back as 255 / 255 =
    // 1. The point and poly calls pass a single point with a count of 0 or 1.
    ASSERT_EQ(run("ccDrawColor4F(0.5, 0.25, 1, 1)\n"
                  "ccDrawColor4B(256 + 255, 0, 127, 255)\n"
                  "ccPointSize(3)\n"
                  "ccDrawCircle(ccp(0, 0), 10, 0, 16, false)\n"
                  "ccDrawCircle(ccp(0, 0), 10, 0, 16, false, 2, 0.5)\n"
                  "ccDrawPoints(ccp(1, 1), 1)\n"
                  "ccDrawPoly(ccp(1, 1), 0, true)\n"
                  "ccDrawSolidPoly(ccp(1, 1), 1, ccc4f(1, 0, 0, 1))\n"
                  "ccDrawSolidRect(ccp(0, 0), ccp(4, 4), ccc4f(1, 0, 0, 1))\n"
                  "ccDrawRect(ccp(0, 0), ccp(4, 4))\n"
                  "ccDrawLine(ccp(0, 0), ccp(4, 4))\n"
                  "ccDrawPoint(ccp(2, 2))\n"
                  "ccDrawQuadBezier(ccp(0, 0), ccp(1, 1), ccp(2, 0), 8)\n"
                  "ccDrawCubicBezier(ccp(0, 0), ccp(1, 1), ccp(2, 1), ccp(3, 0), 8)\n"
                  "points = CCPointArray:create(2) points:addControlPoint(ccp(0, 0)) points:addControlPoint(ccp(9, 9))\n"
                  "ccDrawCatmullRom(points, 8)\n"
                  "ccDrawCardinalSpline(points, 0.3, 8)"),
              "");
    const lantern::ccColor4F color = lantern::ccDrawCurrentColor();
    EXPECT_FLOAT_EQ(color.r, 1.0f) << "the low 8 bits of 511";
    EXPECT_FLOAT_EQ(color.b, 127 / 255.0f);
    EXPECT_FLOAT_EQ(lantern::ccDrawCurrentPointSize(), 3.0f);
    // A float colour is stored as it is given, with no rounding to bytes, so 0.5 reads back as
    // 0.5.
    ASSERT_EQ(run("ccDrawColor4F(0.5, 0.25, 1, 1)"), "");
    EXPECT_FLOAT_EQ(lantern::ccDrawCurrentColor().r, 0.5f) << "fractions reach the engine";
    // A count above one for a single point, a nil point or point list, and a circle without its
    // final boolean are each refused under the function's name.
    const lantern_test::LuaCase refused[] = {
        {"ccDrawPoints(ccp(1, 1), 2)", "ccDrawPoints"},
        {"ccDrawPoints(nil, 0)", "ccDrawPoints"},
        {"ccDrawPoly(ccp(1, 1), 3, true)", "ccDrawPoly"},
        {"ccDrawPoly(nil, 1, false)", "ccDrawPoly"},
        {"ccDrawSolidPoly(ccp(1, 1), 2, ccc4f(1, 1, 1, 1))", "ccDrawSolidPoly"},
        {"ccDrawCatmullRom(nil, 8)", "ccDrawCatmullRom"},
        {"ccDrawCardinalSpline(nil, 0.5, 8)", "ccDrawCardinalSpline"},
        {"ccDrawCircle(ccp(0, 0), 10, 0, 16)", "ccDrawCircle"},
    };
    for (const lantern_test::LuaCase& c : refused)
        expectRefused(c.expression, c.result);
    EXPECT_EQ(eval("ccDrawFree"), "nil") << "scripts never free the shared program";
}

TEST_F(LuaEffectTest, ClippingNodeTakesANilStencilAsNone)
{
    // A create with no argument, one with nil and one with a node all give a clipping node, and
    // setStencil(nil) is accepted.
    ASSERT_EQ(run("a = CCClippingNode:create()\n"
                  "b = CCClippingNode:create(nil)\n"
                  "c = CCClippingNode:create(CCNode:create())\n"
                  "c:setInverted(true) c:setAlphaThreshold(0.5) c:setStencil(nil)"),
              "");
    // The stencil is not counted as a child.
    const lantern_test::LuaCase cases[] = {
        {"tolua.type(a)", "CCClippingNode"},
        {"tolua.type(b)", "CCClippingNode"},
        {"tolua.type(c)", "CCClippingNode"},
        {"c:getChildrenCount()", "0"},
    };
    expectResults(cases);
    expectRefused("c:setInverted('x', 1)", "setInverted");
}
