/*
 * Checks CCSprite against a 256x128 texture that the fixture creates without pixel data for each
 * case. Each case reads back the quad's corner positions, texture coordinates and colours, or the
 * sprite's content size, blend function and displayed frame. After each case the SpriteTest base
 * purges the frame and animation caches and resets the content scale, so named frames, animations
 * and scale changes don't carry over. The helpers compare one corner's texture coordinate, one
 * corner's position with z at 0, or the colour of all four corners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestFixture.h"
#include "cocoa/CCArray.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

class Sprite : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        m_texture = new CCTexture2D();
        // Only the size matters here: texture coordinates in these cases are pixel positions
        // divided by 256 across and 128 down.
        ASSERT_TRUE(m_texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 256, 128, CCSize(256, 128)));
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(m_texture);
        lantern_test::SpriteTest::TearDown();
    }

    CCTexture2D* m_texture = nullptr;
};

void expectTex(const ccTex2F& actual, float u, float v)
{
    EXPECT_FLOAT_EQ(actual.u, u);
    EXPECT_FLOAT_EQ(actual.v, v);
}

void expectVertex(const ccVertex3F& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, 0.0f);
}

void expectColor(const ccV3F_C4B_T2F_Quad& quad, GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    for (const ccV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
    {
        EXPECT_EQ(v->colors.r, r);
        EXPECT_EQ(v->colors.g, g);
        EXPECT_EQ(v->colors.b, b);
        EXPECT_EQ(v->colors.a, a);
    }
}

}

TEST_F(Sprite, WithoutArgumentsItShowsTheSharedWhitePlaceholder)
{
    CCSprite* first = CCSprite::create();
    CCSprite* second = CCSprite::create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_TRUE(first->getContentSize().equals(CCSizeZero));
    // Both sprites must share the one 2x2 placeholder that the texture cache holds under its key.
    // Setting a null texture later falls back to it rather than leaving the sprite bare.
    CCTexture2D* white = CCTextureCache::sharedTextureCache()->textureForKey(CCSprite::kPlaceholderTextureKey);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_EQ(white->getPixelsHigh(), 2u);
    EXPECT_TRUE(first->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    expectColor(first->getQuad(), 255, 255, 255, 255);

    first->setTexture(m_texture);
    first->setTexture(nullptr);
    EXPECT_EQ(first->getTexture(), white);
}

TEST_F(Sprite, TextureCoordinatesFollowRectRotationAndFlips)
{
    struct Case
    {
        bool rotated, flipX, flipY;
        ccTex2F bl, br, tl, tr;
    };
    // For rect (10, 20, 30, 40): left is 10/256, right (10+30)/256, top 20/128 and bottom
    // (20+40)/128. v grows downward, so the top edge has the smaller v.
    const float l = 10 / 256.f, r = 40 / 256.f, t = 20 / 128.f, b = 60 / 128.f;
    // A rotated rect lies turned in the texture, with its 30 and 40 swapped. It spans 10..50
    // across, giving 50/256, and 20..50 down, giving 50/128.
    const float rr = 50 / 256.f, rb = 50 / 128.f;
    // Flip X swaps each corner with its horizontal neighbour and flip Y with its vertical one, in
    // the rotated rows too. For example, rotated bl (l, t) becomes (l, rb) under flip X.
    const Case cases[] = {
        {false, false, false, {l, b}, {r, b}, {l, t}, {r, t}},
        {false, true, false, {r, b}, {l, b}, {r, t}, {l, t}},
        {false, false, true, {l, t}, {r, t}, {l, b}, {r, b}},
        {true, false, false, {l, t}, {l, rb}, {rr, t}, {rr, rb}},
        {true, true, false, {l, rb}, {l, t}, {rr, rb}, {rr, t}},
        {true, false, true, {rr, t}, {rr, rb}, {l, t}, {l, rb}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotated " << c.rotated << " flipX " << c.flipX << " flipY " << c.flipY);
        // The 1x1 rect is replaced by setTextureRect below; setting the flips first checks that a
        // later rect still honours them.
        CCSprite* sprite = CCSprite::createWithTexture(m_texture, CCRect(0, 0, 1, 1));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setTextureRect(CCRect(10, 20, 30, 40), c.rotated, CCSize(30, 40));
        const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
        expectTex(quad.bl.texCoords, c.bl.u, c.bl.v);
        expectTex(quad.br.texCoords, c.br.u, c.br.v);
        expectTex(quad.tl.texCoords, c.tl.u, c.tl.v);
        expectTex(quad.tr.texCoords, c.tr.u, c.tr.v);
    }
}

TEST_F(Sprite, TextureCoordinatesUseTexturePixelsAtContentScaleTwo)
{
    setContentScaleFactor(2.0f);
    // At scale 2 the point rect (5, 10, 15, 20) covers pixels (10, 20, 30, 40). That gives bl u
    // 10/256, v (20+40)/128 and tr u (10+30)/256, v 20/128. The vertices stay in points, so tr
    // sits at (15, 20).
    CCSprite* sprite = CCSprite::createWithTexture(m_texture, CCRect(5, 10, 15, 20));
    const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    expectTex(quad.bl.texCoords, 10 / 256.f, 60 / 128.f);
    expectTex(quad.tr.texCoords, 40 / 256.f, 20 / 128.f);
    expectVertex(quad.tr.vertices, 15, 20);
}

TEST_F(Sprite, TrimmedFrameIsPlacedInsideItsUntrimmedSizeAndFlipsMirrorTheOffset)
{
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 30, 40), false, CCPoint(3, -2), CCSize(50, 60));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);

    // The 30x40 rect is centred in 50x60 and then shifted by the offset: x = (50-30)/2 + 3 = 13
    // and y = (60-40)/2 - 2 = 8. Adding the rect size gives tr at (43, 48).
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(50, 60)));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(13, 8)));
    expectVertex(sprite->getQuad().bl.vertices, 13, 8);
    expectVertex(sprite->getQuad().tr.vertices, 43, 48);

    // Flipping negates that offset component: x becomes 10 - 3 = 7, and after flip Y, y becomes 10
    // + 2 = 12.
    sprite->setFlipX(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(7, 8)));
    sprite->setFlipY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(7, 12)));
}

TEST_F(Sprite, OpacityPremultipliesTheVertexColourOnlyWhenItModifiesRGB)
{
    CCSprite* sprite = CCSprite::createWithTexture(m_texture, CCRect(0, 0, 4, 4));
    sprite->setColor(ccc3(200, 100, 0));
    sprite->setOpacity(128);

    // Premultiplying scales each RGB channel by 128/255, so 200 becomes 100 and 100 becomes 50.
    // Turning it off restores the stored colour; alpha stays 128 either way.
    sprite->setOpacityModifyRGB(true);
    expectColor(sprite->getQuad(), 100, 50, 0, 128);
    sprite->setOpacityModifyRGB(false);
    expectColor(sprite->getQuad(), 200, 100, 0, 128);
}

TEST_F(Sprite, BlendFunctionAndOpacityModeFollowPremultipliedAlpha)
{
    // The 4x4 sheet is written to the bundle and loaded through the texture cache. A sprite from
    // that file is expected to blend with ONE, ONE_MINUS_SRC_ALPHA and to let opacity scale RGB.
    writeSheetPng("premultiplied.png", 4, 4);
    CCSprite* fromPng = CCSprite::create("premultiplied.png");
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(fromPng->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(fromPng->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(fromPng->isOpacityModifyRGB());

    // A texture made from raw data blends with SRC_ALPHA instead. Without a rect, the sprite takes
    // the whole 256x128 as its content size.
    CCSprite* raw = CCSprite::createWithTexture(m_texture);
    EXPECT_EQ(raw->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(raw->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(raw->isOpacityModifyRGB());
    EXPECT_TRUE(raw->getContentSize().equals(CCSize(256, 128)));
}

TEST_F(Sprite, CreationWithoutTextureOrFrameGivesNull)
{
    EXPECT_EQ(CCSprite::create("missing.png"), nullptr);
    EXPECT_EQ(CCSprite::create("missing.png", CCRect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    // Scripts probe the cache this way: an unknown name is not worth a log line.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("unknown"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A null name, like the null frame and null texture, gives null rather than a sprite.
    EXPECT_EQ(CCSprite::createWithSpriteFrameName(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
}

TEST_F(Sprite, CreatedFromACachedFrameName)
{
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(m_texture, CCRect(8, 8, 16, 16));
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "hero");
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("hero");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(8, 8, 16, 16)));
}

TEST_F(Sprite, TheDisplayedFrameIsRecognisedFlippedOrNot)
{
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(m_texture, CCRect(4, 6, 20, 10), true, CCPoint(1, 2), CCSize(24, 16));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    EXPECT_TRUE(sprite->isTextureRectRotated());

    for (bool flip : {false, true})
    {
        sprite->setFlipX(flip);
        // displayFrame builds a fresh frame on each call, so isFrameDisplayed has to match by
        // contents. Flip X changes neither that match nor the recorded offset.
        CCSpriteFrame* shown = sprite->displayFrame();
        EXPECT_NE(shown, sprite->displayFrame()) << "a new frame on every call";
        EXPECT_TRUE(sprite->isFrameDisplayed(shown));
        EXPECT_TRUE(shown->getRectInPixels().equals(CCRect(4, 6, 20, 10)));
        EXPECT_TRUE(shown->isRotated());
        EXPECT_TRUE(shown->getOffsetInPixels().equals(CCPoint(1, 2)));
        EXPECT_TRUE(shown->getOriginalSizeInPixels().equals(CCSize(24, 16)));
    }
    // A rect one pixel taller no longer matches, and a null frame never does.
    CCSpriteFrame* other = CCSpriteFrame::createWithTexture(m_texture, CCRect(4, 6, 20, 11));
    EXPECT_FALSE(sprite->isFrameDisplayed(other));
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));
}

TEST_F(Sprite, ShowsAFrameOfACachedAnimation)
{
    CCArray* frames = CCArray::create();
    frames->addObject(CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 8, 8)));
    frames->addObject(CCSpriteFrame::createWithTexture(m_texture, CCRect(8, 0, 8, 8)));
    CCAnimationCache::sharedAnimationCache()->addAnimation(CCAnimation::createWithSpriteFrames(frames, 0.1f), "walk");
    CCSprite* sprite = CCSprite::createWithTexture(m_texture, CCRect(0, 0, 1, 1));

    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(8, 0, 8, 8)));

    // An index past the end, a negative index, an unknown or null name and a null frame are each
    // ignored. The second frame stays shown.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("walk", -1);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    sprite->setDisplayFrameWithAnimationName(nullptr, 0);
    sprite->setDisplayFrame(nullptr);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(8, 0, 8, 8)));
}

TEST_F(Sprite, UnbatchedQuadSitsAtTheOffsetInNodeSpace)
{
    CCSprite* sprite = CCSprite::createWithTexture(m_texture, CCRect(0, 0, 10, 20));
    // Position and rotation don't reach the quad: an unbatched sprite keeps its corners in node
    // space, from (0, 0) to its 10x20 size.
    sprite->setPosition(CCPoint(100, 100));
    sprite->setRotation(30);
    const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    expectVertex(quad.bl.vertices, 0, 0);
    expectVertex(quad.br.vertices, 10, 0);
    expectVertex(quad.tl.vertices, 0, 20);
    expectVertex(quad.tr.vertices, 10, 20);
    EXPECT_EQ(sprite->getAtlasIndex(), CCSpriteIndexNotInitialized);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
}
