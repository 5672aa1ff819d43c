/*
 * Checks CCSpriteFrame's two sets of units, point and pixel, which are linked by the content scale
 * factor. Frames made from a file name take a rect in points, and frames made from a texture take
 * values in pixels. The tests cover which setters keep both units in step, that a file-name frame
 * looks its texture up in the texture cache on each call without holding it, and what a copy
 * carries over. Scale 2 is used throughout, so each value is either doubled or halved.
 */
#include <gtest/gtest.h>

#include "SpriteTestFixture.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

class SpriteFrame : public lantern_test::SpriteTest
{
};

// Compares each component within gtest's float tolerance instead of requiring exact equality.
void expectRect(const CCRect& actual, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(actual.origin.x, x);
    EXPECT_FLOAT_EQ(actual.origin.y, y);
    EXPECT_FLOAT_EQ(actual.size.width, width);
    EXPECT_FLOAT_EQ(actual.size.height, height);
}

}

TEST_F(SpriteFrame, PointFormsScaleToPixelsByTheContentScaleFactor)
{
    setContentScaleFactor(2.0f);
    // The file-name form takes points: 1,2,15,20 at scale 2 becomes 2,4,30,40 in pixels. The
    // untrimmed size defaults to the rect's size, and the offset defaults to zero.
    CCSpriteFrame* frame = CCSpriteFrame::create("sheet.png", CCRect(1, 2, 15, 20));

    expectRect(frame->getRect(), 1, 2, 15, 20);
    expectRect(frame->getRectInPixels(), 2, 4, 30, 40);
    EXPECT_FALSE(frame->isRotated());
    EXPECT_TRUE(frame->getOffsetInPixels().equals(CCPointZero));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(CCSize(30, 40)));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(15, 20)));
    EXPECT_EQ(frame->getTextureFilename(), "sheet.png");
}

TEST_F(SpriteFrame, PixelFormsDivideByTheContentScaleFactor)
{
    setContentScaleFactor(2.0f);
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(nullptr, CCRect(2, 4, 30, 40), true, CCPoint(4, -2), CCSize(40, 50));

    expectRect(frame->getRect(), 1, 2, 15, 20);
    EXPECT_TRUE(frame->isRotated());
    EXPECT_TRUE(frame->getOffset().equals(CCPoint(2, -1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(20, 25)));
    EXPECT_EQ(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrame, RectAndOffsetSettersKeepBothUnitsInStepButSizeSettersDoNot)
{
    setContentScaleFactor(2.0f);
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(nullptr, CCRect(0, 0, 10, 10));

    frame->setRect(CCRect(1, 1, 4, 4));
    expectRect(frame->getRectInPixels(), 2, 2, 8, 8);
    frame->setRectInPixels(CCRect(6, 6, 2, 2));
    expectRect(frame->getRect(), 3, 3, 1, 1);
    frame->setOffset(CCPoint(1, -1));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(CCPoint(2, -2)));
    frame->setOffsetInPixels(CCPoint(8, 4));
    EXPECT_TRUE(frame->getOffset().equals(CCPoint(4, 2)));

    // The size setters update only their own unit. The pixel size stays 20x20, taken from the
    // 10x10 rect at scale 2.
    frame->setOriginalSize(CCSize(7, 7));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(CCSize(20, 20)));
    frame->setOriginalSizeInPixels(CCSize(3, 3));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(7, 7)));
}

TEST_F(SpriteFrame, AFileNameFrameAsksTheTextureCacheOnEveryCall)
{
    writeSheetPng("sheet.png", 8, 8);
    CCSpriteFrame* frame = CCSpriteFrame::create("sheet.png", CCRect(0, 0, 4, 4));
    CCTexture2D* first = frame->getTexture();
    ASSERT_NE(first, nullptr);
    // The texture cache's reference is the only one on the texture.
    EXPECT_EQ(first->retainCount(), 1u) << "the frame must not hold the texture";

    // The frame does not keep the removed pointer: its next call loads the file again, and the
    // cache then holds the new texture under the file name.
    CCTextureCache::sharedTextureCache()->removeTexture(first);
    CCTexture2D* second = frame->getTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("sheet.png"), second);
}

TEST_F(SpriteFrame, AFileThatCanNotBeLoadedGivesNoTexture)
{
    CCSpriteFrame* frame = CCSpriteFrame::create("missing.png", CCRect(0, 0, 4, 4));
    EXPECT_EQ(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrame, CopyKeepsTheFileNameTheTextureAndThePixelGeometry)
{
    CCTexture2D* texture = newSheetTexture(4, 4);
    CCSpriteFrame* frame = CCSpriteFrame::create("sheet.png", CCRect(1, 2, 3, 4), true, CCPoint(1, -1), CCSize(5, 6));
    frame->setTexture(texture);

    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_NE(copy, frame);
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getTextureFilename(), "sheet.png");
    EXPECT_EQ(copy->getTexture(), texture);
    expectRect(copy->getRectInPixels(), 1, 2, 3, 4);
    EXPECT_TRUE(copy->isRotated());
    EXPECT_TRUE(copy->getOffsetInPixels().equals(CCPoint(1, -1)));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(CCSize(5, 6)));
    // One reference belongs to the test from newSheetTexture and is released below. The others
    // come from the frame and the copy, which both keep the texture.
    EXPECT_EQ(texture->retainCount(), 3u);

    copy->release();
    texture->release();
}
