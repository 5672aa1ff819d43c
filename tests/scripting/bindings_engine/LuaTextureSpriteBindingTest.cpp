// Textures and sprites from Lua: the format answers, the atlas forms that refuse what the atlas
// would keep or run past, the choice among the sprite and batch node create forms, and the
// frame values that read the frame's own storage.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"

using lantern_test::LuaFileTest;
using lantern_test::LuaCase;
using lantern_test::contains;

namespace {

// Every test in this file starts from this fixture: four.png, a 4 × 4 PNG, loaded through the
// shared texture cache into the Lua globals cache and tex, which the tests below use by those
// names.
class LuaTextureTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
        LuaFileTest::SetUp();
        writePng("four.png", 4, 4);
        ASSERT_EQ(run("cache = CCTextureCache:sharedTextureCache()\n"
                      "tex = cache:addImage('four.png')"),
                  "");
        // If addImage had returned nil, tolua.type would not give CCTexture2D, so the fixture
        // stops here instead of letting each test fail later on method calls against nil.
        ASSERT_EQ(eval("tolua.type(tex)"), "CCTexture2D");
    }
};

}

TEST_F(LuaTextureTest, TextureAnswersAboutFormatsAndKeepsDataPointers)
{
    // With no argument the format query answers for the texture's own format, which matches
    // stringForFormat's RGBA8888 at 32 bits. Explicit format numbers 1, 2 and 9 give 32, 16 and 2
    // bits. keepData hands back a non-nil userdata, the cache returns the same texture object for
    // its key, and a file that cannot be loaded gives nil rather than an error.
    const LuaCase cases[] = {
        {"tex:bitsPerPixelForFormat()", "32"},
        {"tex:bitsPerPixelForFormat(1)", "32"},
        {"tex:bitsPerPixelForFormat(2)", "16"},
        {"tex:bitsPerPixelForFormat(9)", "2"},
        {"tex:stringForFormat()", "RGBA8888"},
        {"tex:getPixelsWide()", "4"},
        {"tex:getContentSize().height", "4"},
        {"tex:keepData(tex, 4) ~= nil", "true"},
        {"type(tex:keepData(tex, 4))", "userdata"},
        {"cache:textureForKey('four.png') == tex", "true"},
        {"cache:addImage('absent.png')", "nil"},
        {"ccTexParams:new_local().wrapS", "0"},
    };
    expectResults(cases);
    // Each filter and wrap field takes a GL constant before setTexParameters is called. The next
    // line checks that assigning a string to a numeric field fails with the binding's assignment
    // message.
    ASSERT_EQ(run("params = ccTexParams()\n"
                  "params.minFilter = GL_LINEAR params.magFilter = GL_NEAREST\n"
                  "params.wrapS = GL_CLAMP_TO_EDGE params.wrapT = GL_REPEAT\n"
                  "tex:setTexParameters(params)"),
              "");
    EXPECT_TRUE(contains(failure("params.wrapS = 'x'"), "invalid type in variable assignment."));
    // Each case names the method that must appear in the error. releaseData refuses both the
    // texture itself and the userdata that keepData returned. Nil is accepted further down as
    // having nothing to release.
    const LuaCase refused[] = {
        {"tex:bitsPerPixelForFormat(10)", "bitsPerPixelForFormat"},  // not a pixel format
        {"tex:releaseData(tex)", "releaseData"},
        {"tex:releaseData(tex:keepData(tex, 1))", "releaseData"},
        {"tex:setTexParameters(nil)", "setTexParameters"},
        {"cache:addImage(nil)", "addImage"},
    };
    for (const LuaCase& c : refused)
        expectRefused(c.expression, c.result);
    EXPECT_EQ(run("tex:releaseData(nil)"), "");  // nothing to release
}

TEST_F(LuaTextureTest, AtlasCopiesQuadsAndRefusesWhatItWouldKeepOrRunPast)
{
    // atlas has capacity 2 and one has capacity 1. updateQuad at index 1 is within capacity, so it
    // succeeds on an empty atlas. setQuads on the one-quad atlas takes y = 3; changing the Lua
    // quad to y = 4 afterwards does not reach the atlas. Handing the atlas its own getQuads back
    // is also accepted.
    ASSERT_EQ(run("atlas = CCTextureAtlas:createWithTexture(tex, 2)\n"
                  "quad = ccV3F_C4B_T2F_Quad()\n"
                  "quad.tl.vertices.x = 7\n"
                  "atlas:updateQuad(quad, 1)\n"
                  "one = CCTextureAtlas:createWithTexture(tex, 1)\n"
                  "quad.bl.vertices.y = 3\n"
                  "one:setQuads(quad)\n"
                  "quad.bl.vertices.y = 4\n"
                  "one:setQuads(one:getQuads())"),
              "");
    // Writing index 1 counts indexes 0 and 1, so the total is 2, equal to the capacity.
    EXPECT_EQ(number("atlas:getTotalQuads()"), 2);
    EXPECT_EQ(number("one:getQuads().bl.vertices.y"), 3);  // copied, not kept
    // With 2 of 2 slots in use, every form that would write past the capacity or the current total
    // is refused. setQuads with one quad on the two-quad atlas, index 2 for update, remove and
    // move, an insert into the full atlas, and a nil quad or nil file all fail under their own
    // method names.
    const LuaCase refused[] = {
        {"atlas:setQuads(quad)", "setQuads"},
        {"atlas:setQuads(nil)", "setQuads"},
        {"atlas:updateQuad(quad, 2)", "updateQuad"},
        {"atlas:updateQuad(nil, 0)", "updateQuad"},
        {"atlas:insertQuad(quad, 0)", "insertQuad"},  // full
        {"atlas:removeQuadAtIndex(2)", "removeQuadAtIndex"},
        {"atlas:insertQuadFromIndex(0, 2)", "insertQuadFromIndex"},
        {"CCTextureAtlas:create(nil, 2)", "create"},
    };
    for (const LuaCase& c : refused)
        expectRefused(c.expression, c.result);
    // Removing index 0 leaves one free slot, so the insert at 1 is accepted and the total is back
    // at 2.
    ASSERT_EQ(run("atlas:removeQuadAtIndex(0) atlas:insertQuad(quad, 1)"), "");
    EXPECT_EQ(number("atlas:getTotalQuads()"), 2);
}

TEST_F(LuaTextureTest, SpriteCreateFormFollowsTheArguments)
{
    // The create form is chosen by the arguments. No argument gives an empty sprite of width 0. A
    // file gives the cached texture and its 4-pixel size, and a rect sets the content size to the
    // rect's. A nil texture with a rect falls back to the cache's cc_2x2_white_image texture. A
    // batch node's atlas capacity is 29 unless a count is given.
    const LuaCase cases[] = {
        {"CCSprite:create():getContentSize().width", "0"},
        {"CCSprite:create('four.png'):getTexture() == tex", "true"},
        {"CCSprite:create('four.png'):getContentSize().width", "4"},
        {"CCSprite:create('four.png', CCRectMake(0, 0, 2, 3)):getContentSize().height", "3"},
        {"CCSprite:createWithTexture(tex):getTextureRect().size.width", "4"},
        {"CCSprite:createWithTexture(tex, CCRectMake(1, 1, 2, 2)):getTextureRect().origin.x", "1"},
        {"CCSprite:createWithTexture(nil, CCRectMake(0, 0, 2, 2)):getTexture() == cache:textureForKey('cc_2x2_white_image')", "true"},
        {"CCSprite:createWithSpriteFrame(nil)", "nil"},
        {"tolua.type(CCSprite:create('four.png'):getColor())", "ccColor3B"},
        {"CCSpriteBatchNode:create('four.png'):getTextureAtlas():getCapacity()", "29"},
        {"CCSpriteBatchNode:create('four.png', 5):getTextureAtlas():getCapacity()", "5"},
        {"CCSpriteBatchNode:createWithTexture(tex):getTextureAtlas():getCapacity()", "29"},
        {"CCSpriteBatchNode:createWithTexture(tex, 7):getTextureAtlas():getCapacity()", "7"},
    };
    expectResults(cases);
    // An explicit nil rect is refused even though create with a file alone works.
    // createWithTexture refuses nil when no rect follows. removeChildAtIndex(0) is refused on a
    // batch node that has no children.
    const LuaCase refused[] = {
        {"CCSprite:create('four.png', nil)", "create"},
        {"CCSprite:create(nil)", "create"},
        {"CCSprite:createWithTexture(nil)", "createWithTexture"},
        {"CCSprite:create():addChild(nil)", "addChild"},
        {"CCSprite:create():setDisplayFrame(nil)", "setDisplayFrame"},
        {"CCSpriteBatchNode:createWithTexture(nil)", "createWithTexture"},
        {"CCSpriteBatchNode:create('four.png'):removeChildAtIndex(0, true)", "removeChildAtIndex"},
    };
    for (const LuaCase& c : refused)
        expectRefused(c.expression, c.result);
}

TEST_F(LuaTextureTest, BatchedSpriteKeepsItsTextureAndFramesGiveCopiesOfTheirOffset)
{
    // offset and pixels are read before setOffset(ccp(1, 2)), so the later checks show whether
    // they were copies or views of the frame's storage. The frame is also stored in the shared
    // frame cache under the name corner.
    ASSERT_EQ(run("batch = CCSpriteBatchNode:createWithTexture(tex)\n"
                  "sprite = CCSprite:createWithTexture(tex)\n"
                  "batch:addChild(sprite)\n"
                  "frame = CCSpriteFrame:createWithTexture(tex, CCRectMake(0, 0, 2, 2))\n"
                  "offset = frame:getOffset()\n"
                  "pixels = frame:getOffsetInPixels()\n"
                  "frame:setOffset(ccp(1, 2))\n"
                  "CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame(frame, 'corner')"),
              "");
    // A sprite inside a batch node refuses a nil texture and stays attached to its batch, as the
    // next two checks show.
    expectRefused("sprite:setTexture(nil)", "setTexture");
    EXPECT_EQ(eval("sprite:getBatchNode() == batch"), "true");
    EXPECT_EQ(number("batch:getDescendants():count()"), 1);
    EXPECT_EQ(eval("tolua.type(offset)"), "const CCPoint");
    EXPECT_EQ(number("offset.y"), 0);    // read before the offset changed: copies both
    EXPECT_EQ(number("pixels.y"), 0);
    // The frame now reads y = 2 while the copy taken before the change still reads 0.
    EXPECT_EQ(number("frame:getOffset().y"), 2);
    // The const CCPoint copy is accepted by setOffset and setAnchorPoint; setPosition refuses it
    // on the next line.
    EXPECT_EQ(run("frame:setOffset(offset) CCSprite:create():setAnchorPoint(offset)"), "");
    expectRefused("sprite:setPosition(offset)", "setPosition");
    EXPECT_EQ(eval("CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('corner') == frame"), "true");
    EXPECT_EQ(eval("CCSprite:createWithSpriteFrameName('corner'):isFrameDisplayed(frame)"), "true");
    EXPECT_EQ(eval("tolua.type(frame:getOriginalSize())"), "const CCSize");
    // The full create form takes a rotated flag, an offset and an original size; the original size
    // in pixels reports the 6 that was passed, not the 4-pixel rect.
    EXPECT_EQ(number("CCSpriteFrame:create('four.png', CCRectMake(0, 0, 4, 4), true, ccp(1, 1), CCSizeMake(6, 6)):getOriginalSizeInPixels().width"), 6);
    // Purging the shared frame cache keeps the corner entry from reaching later tests; the result
    // is not checked.
    run("CCSpriteFrameCache:purgeSharedSpriteFrameCache()");
}
