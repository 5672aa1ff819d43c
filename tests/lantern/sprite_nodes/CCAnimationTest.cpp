/*
 * Checks how CCAnimation builds its frame list and timing, and how CCAnimation and
 * CCAnimationFrame copy themselves. Each test gets a 32 by 32 sheet texture from the fixture,
 * released again in TearDown. The sprite frames are cut from that texture. Building from sprite
 * frames gives each frame one delay unit and keeps the given sprite frame objects. Building from
 * animation frames makes new frames with copied sprite frames and user info. The duration is
 * always checked as total units times delay per unit.
 */
#include <gtest/gtest.h>

#include "SpriteTestFixture.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationFrame.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"

using namespace lantern;

namespace {

class Animation : public lantern_test::SpriteTest
{
protected:
    void SetUp() override
    {
        lantern_test::SpriteTest::SetUp();
        // The fixture owns this texture and gives up its reference in TearDown.
        m_texture = newSheetTexture(32, 32);
    }

    void TearDown() override
    {
        CC_SAFE_RELEASE(m_texture);
        lantern_test::SpriteTest::TearDown();
    }

    // Frame i covers x from 4 * i to 4 * i + 4 on the top row; for example, a count of 4 spans x 0
    // to 16 of the 32-pixel width.
    CCArray* spriteFrames(int count)
    {
        CCArray* frames = CCArray::create();
        for (int i = 0; i < count; ++i)
        {
            frames->addObject(CCSpriteFrame::createWithTexture(m_texture, CCRect(4.0f * i, 0, 4, 4)));
        }
        return frames;
    }

    // The cast relies on the animation's frame array holding CCAnimationFrame objects.
    static CCAnimationFrame* animationFrame(CCAnimation* animation, unsigned int i)
    {
        return static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
    }

    CCTexture2D* m_texture = nullptr;
};

}

TEST_F(Animation, SpriteFramesGetOneDelayUnitEach)
{
    CCArray* frames = spriteFrames(4);
    // Each sprite frame counts one unit, so 4 frames at 0.1 give 4 units and a duration of 0.4.
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, 0.1f);

    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    ASSERT_EQ(animation->getFrames()->count(), 4u);
    EXPECT_EQ(animationFrame(animation, 2)->getSpriteFrame(), frames->objectAtIndex(2)) << "not copied";
    EXPECT_FLOAT_EQ(animationFrame(animation, 2)->getDelayUnits(), 1.0f);
    EXPECT_EQ(animationFrame(animation, 2)->getUserInfo(), nullptr);
}

TEST_F(Animation, AnEmptyAnimationGrowsFrameByFrame)
{
    CCAnimation* animation = CCAnimation::create();
    EXPECT_EQ(animation->getFrames()->count(), 0u);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.0f);

    // Writes an 8 by 4 image, so a frame made from this file covers the whole image.
    writeSheetPng("walk.png", 8, 4);
    animation->setDelayPerUnit(0.5f);
    animation->addSpriteFrame(CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 2, 2)));
    animation->addSpriteFrameWithTexture(m_texture, CCRect(2, 0, 2, 2));
    animation->addSpriteFrameWithFileName("walk.png");
    // A missing file and a null frame are skipped, leaving 3 frames: 3 units at 0.5 give 1.5.
    animation->addSpriteFrameWithFileName("missing.png");
    animation->addSpriteFrame(nullptr);

    ASSERT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.5f);
    EXPECT_TRUE(animationFrame(animation, 2)->getSpriteFrame()->getRect().equals(CCRect(0, 0, 8, 4)));
}

TEST_F(Animation, AnimationFramesAreCopiedWithTheirDelayUnits)
{
    CCArray* frames = CCArray::create();
    const float units[] = {1, 2, 1};
    for (float u : units)
    {
        // new gives one reference; the array retains the frame and the release below drops the
        // local one, so the array becomes the only owner.
        CCAnimationFrame* frame = new CCAnimationFrame();
        CCDictionary* info = CCDictionary::create();
        info->setObject(CCString::create("step"), "event");
        frame->initWithSpriteFrame(CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 4, 4)), u, info);
        frames->addObject(frame);
        frame->release();
    }
    // An object that is not an animation frame is skipped when the animation is built.
    frames->addObject(CCString::create("not a frame"));
    // Units 1 + 2 + 1 = 4 at 0.05 per unit give a duration of 0.2, with 3 loops.
    CCAnimation* animation = CCAnimation::create(frames, 0.05f, 3);

    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.2f);
    EXPECT_EQ(animation->getLoops(), 3u);
    ASSERT_EQ(animation->getFrames()->count(), 3u);
    CCAnimationFrame* original = static_cast<CCAnimationFrame*>(frames->objectAtIndex(1));
    CCAnimationFrame* kept = animationFrame(animation, 1);
    // The kept frame, its sprite frame and its user info are all new objects, yet they hold the
    // same values: the event string and 2 delay units.
    EXPECT_NE(kept, original);
    EXPECT_NE(kept->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_NE(kept->getUserInfo(), original->getUserInfo());
    EXPECT_STREQ(kept->getUserInfo()->valueForKey("event")->getCString(), "step");
    EXPECT_FLOAT_EQ(kept->getDelayUnits(), 2.0f);

    // A null frame array gives an animation with no frames.
    CCAnimation* none = CCAnimation::create(nullptr, 0.1f, 1);
    EXPECT_EQ(none->getFrames()->count(), 0u);
}

TEST_F(Animation, ACopyHasEqualTimingAndNewFrames)
{
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(spriteFrames(3), 0.25f);
    animation->setLoops(5);
    animation->setRestoreOriginalFrame(true);

    CCAnimation* copy = static_cast<CCAnimation*>(animation->copy());
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_FLOAT_EQ(copy->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(copy->getLoops(), 5u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 3.0f);
    ASSERT_EQ(copy->getFrames()->count(), 3u);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_NE(animationFrame(copy, i), animationFrame(animation, i));
        EXPECT_NE(animationFrame(copy, i)->getSpriteFrame(), animationFrame(animation, i)->getSpriteFrame());
        EXPECT_TRUE(animationFrame(copy, i)->getSpriteFrame()->getRect().equals(
            animationFrame(animation, i)->getSpriteFrame()->getRect()));
    }
    copy->release();

    // Reinitialising from its own frames keeps them.
    animation->initWithAnimationFrames(animation->getFrames(), 0.25f, 1);
    EXPECT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.0f);
}

TEST_F(Animation, FrameSettersKeepTheSameObjectSafely)
{
    CCSpriteFrame* spriteFrame = CCSpriteFrame::createWithTexture(m_texture, CCRect(0, 0, 1, 1));
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 2, nullptr);
    // Snapshot of the references after init, which gives the animation frame its own reference.
    const unsigned int held = spriteFrame->retainCount();
    // Setting the object the frame already holds leaves the count unchanged, so no reference is
    // lost or duplicated.
    frame->setSpriteFrame(spriteFrame);
    EXPECT_EQ(spriteFrame->retainCount(), held);

    // A null user info stays null in the copy; the delay units are copied.
    CCAnimationFrame* copy = static_cast<CCAnimationFrame*>(frame->copy());
    EXPECT_EQ(copy->getUserInfo(), nullptr);
    EXPECT_FLOAT_EQ(copy->getDelayUnits(), 2.0f);
    copy->release();
    frame->release();
    // Once both the copy and the frame are released, the count is one below the snapshot. That
    // single lost reference was the one the frame took in init.
    EXPECT_EQ(spriteFrame->retainCount(), held - 1);
}
