// Effect nodes from Lua: render textures (their forms, saved files and the image a script
// owns).

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaFileTest;
using lantern_test::contains;

namespace {

class LuaEffectTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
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
    ASSERT_EQ(run("rt = CCRenderTexture:create(4, 2)\n"
                  "rt:beginWithClear(1, 0, 0, 1)\n"
                  "rt:endToLua()\n"
                  "okPng = rt:saveToFile('a.png', kCCImageFormatJPEG)\n"
                  "okJpg = rt:saveToFile('b.jpg', kCCImageFormatPNG)\n"
                  "okPath = rt:saveToFile(docs .. 'c.png')\n"
                  "image = rt:newCCImage()"),
              "");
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
    lantern::CCPoolManager::sharedPoolManager()->pop();
    // The image is the script's until it releases it.
    EXPECT_EQ(eval("image:getWidth()"), "4");
    EXPECT_EQ(run("image:release()"), "");
}

TEST_F(LuaEffectTest, RenderTextureFormsRefuseWithTheirLuaNames)
{
    ASSERT_EQ(run("rt = CCRenderTexture:create(2, 2)"), "");
    expectRefused("CCRenderTexture:create(2, 2, 'x')", "create");
    expectRefused("rt:endToLua(1)", "endToLua");
    expectRefused("rt:beginWithClear(1, 0, 0)", "beginWithClear");
    expectRefused("rt:saveToFile('a.png', 7)", "saveToFile");
    EXPECT_EQ(run("rt:setSprite(nil)"), "");
    EXPECT_EQ(eval("rt:getSprite()"), "nil");
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(contains(failure("rt:endToLua()"), "invalid 'self' in function 'endToLua'"));
}
