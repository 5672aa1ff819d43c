#include <vector>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "SpriteActionFixture.h"
#include "actions/CCAnimate.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationFrame.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/TimeTable.h"

using namespace lantern;
using lantern_test::framesUntilFinished;

namespace {

class Animate : public lantern_test::SpriteActionTest
{
protected:
    // Frames of the strip columns 0 to 3 with these delay units.
    CCAnimation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops)
    {
        CCArray* frames = CCArray::create();
        for (size_t i = 0; i < units.size(); ++i)
        {
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(stripFrame(static_cast<int>(i)), units[i], nullptr);
            frames->addObject(frame);
            frame->release();
        }
        return CCAnimation::create(frames, delayPerUnit, loops);
    }

    // A sprite showing column 2 of the strip until the animation says otherwise.
    CCSprite* sprite()
    {
        CCSprite* sprite = CCSprite::createWithSpriteFrame(stripFrame(2));
        sprite->onEnter();
        return sprite;
    }

    // The column shown after each frame at dt, until the action ends or frames run out.
    std::vector<int> shownEachFrame(CCSprite* target, CCAction* action, float dt, int frames)
    {
        std::vector<int> shown;
        target->runAction(action);
        for (int frame = 0; frame < frames && target->numberOfRunningActions() > 0; ++frame)
        {
            tick(dt);
            shown.push_back(shownColumn(target));
        }
        return shown;
    }
};

TEST_F(Animate, EachFrameShowsOnceItsShareOfTheLoopHasPassed)
{
    // Units 1, 1, 2, 1 of 0.2 s: the frames start at 0, 0.2, 0.4 and 0.8 of the loop.
    CCSprite* target = sprite();
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2, 1}, 0.2f, 1));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    EXPECT_EQ(shownEachFrame(target, animate, 0.125f, 20), (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 3, 3}));
    target->onExit();
}

TEST_F(Animate, ASecondLoopStartsAgainFromTheFirstFrame)
{
    CCSprite* target = sprite();
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2, 1}, 0.1f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    // Half way the loop counter moves on and the frames start again.
    EXPECT_EQ(shownEachFrame(target, animate, 0.125f, 20), (std::vector<int>{0, 1, 2, 2, 0, 1, 2, 2, 3}));
    target->onExit();
}

// A sprite that writes down the column of every frame it is given.
class FrameLogSprite : public CCSprite
{
public:
    static FrameLogSprite* create(CCSpriteFrame* frame)
    {
        FrameLogSprite* sprite = new FrameLogSprite();
        sprite->initWithSpriteFrame(frame);
        sprite->autorelease();
        return sprite;
    }
    void setDisplayFrame(CCSpriteFrame* frame) override
    {
        shown.push_back(static_cast<int>(frame->getRect().origin.x));
        CCSprite::setDisplayFrame(frame);
    }
    std::vector<int> shown;
};

// Loops are counted, not read off a float's whole part: each loop starts once, from its
// first frame, and shows its frames in order; a frame step longer than a loop may pass over
// a loop, never start one twice.
TEST_F(Animate, EachLoopStartsOnceAndTheAnimationEndsOnTime)
{
    lantern_test::forEachTimeCase([this](float duration, unsigned int loops, const lantern_test::FrameSteps& steps) {
        FrameLogSprite* target = FrameLogSprite::create(stripFrame(2));
        target->onEnter();
        target->shown.clear();
        target->runAction(CCAnimate::create(animation({1, 1, 2, 1}, duration / 5.0f, loops)));

        lantern_test::FrameStepper stepper(steps);
        const double expected = static_cast<double>(duration) * loops;
        const double end = lantern_test::secondsUntilFinished(target, stepper, expected + 1.0);
        EXPECT_TRUE(lantern_test::endedWithinOneFrame(end, stepper.lastStep(), expected));

        unsigned int starts = 0;
        int previous = -1;
        bool ordered = true;
        for (int column : target->shown)
        {
            starts += column == 0 ? 1 : 0;
            ordered = ordered && (column == 0 || column > previous);
            previous = column;
        }
        EXPECT_TRUE(ordered);
        EXPECT_EQ(previous, 3);
        if (duration >= stepper.longestStep())
        {
            EXPECT_EQ(starts, loops);
        }
        else
        {
            EXPECT_LE(starts, loops);
        }
        target->onExit();
    });
}

TEST_F(Animate, TheOriginalFrameComesBackAtTheEndButNotWhenRemovedEarly)
{
    struct Case
    {
        bool removedEarly;
        int shownAfter;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 1}})
    {
        SCOPED_TRACE(c.removedEarly);
        CCSprite* target = sprite();
        CCAnimation* frames = animation({1, 1, 1, 1}, 0.25f, 1);
        frames->setRestoreOriginalFrame(true);
        target->runAction(CCAnimate::create(frames));
        tick(0.3f);
        tick(0.3f);
        if (c.removedEarly)
        {
            target->stopAllActions();
        }
        else
        {
            EXPECT_GT(framesUntilFinished(target, 0.3f, 10), 0);
        }
        EXPECT_EQ(shownColumn(target), c.shownAfter);
        target->onExit();
    }
}

TEST_F(Animate, ALoopOfNoTimeShowsItsFramesAtOnce)
{
    CCArray* spriteFrames = CCArray::create(stripFrame(0), stripFrame(1), stripFrame(3), nullptr);
    CCAnimation* timeless = CCAnimation::createWithSpriteFrames(spriteFrames);
    EXPECT_FLOAT_EQ(timeless->getDuration(), 0.0f);
    CCSprite* target = sprite();
    EXPECT_EQ(shownEachFrame(target, CCAnimate::create(timeless), 0.1f, 5), (std::vector<int>{3, 3}));
    target->onExit();
}

TEST_F(Animate, FramesTheAnimationNoLongerHoldsAreNotRead)
{
    CCAnimation* frames = animation({1, 1, 1, 1}, 0.25f, 1);
    CCAnimate* animate = CCAnimate::create(frames);
    // Two frames are left after the action took its split times.
    frames->setFrames(CCArray::create(frames->getFrames()->objectAtIndex(0), frames->getFrames()->objectAtIndex(1),
                                      nullptr));
    CCSprite* target = sprite();
    testing::internal::CaptureStdout();
    EXPECT_EQ(shownEachFrame(target, animate, 0.25f, 10), (std::vector<int>{0, 1, 1, 1, 1}));
    // Not even an index the array would refuse with a log line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    target->onExit();
}

TEST_F(Animate, ATargetThatIsNoSpriteStaysAsItIsAndTheActionEndsOnTime)
{
    CCNode* node = CCNode::create();
    node->runAction(CCAnimate::create(animation({1, 1}, 0.1f, 1)));
    node->onEnter();
    EXPECT_EQ(framesUntilFinished(node, 0.1f, 10), 3);
    node->onExit();
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(Animate, ReverseShowsTheFramesBackwardsAndACopyPlaysTheSame)
{
    CCAnimation* frames = animation({1, 1, 2}, 0.25f, 1);
    frames->setRestoreOriginalFrame(true);
    CCAnimate* animate = CCAnimate::create(frames);
    CCActionInterval* reversed = animate->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(static_cast<CCAnimate*>(reversed)->getAnimation()->getRestoreOriginalFrame());
    CCSprite* target = sprite();
    EXPECT_EQ(shownEachFrame(target, reversed, 0.25f, 10), (std::vector<int>{2, 2, 1, 0, 2}));

    CCAnimate* copy = static_cast<CCAnimate*>(animate->copy()->autorelease());
    EXPECT_NE(copy->getAnimation(), frames);
    EXPECT_EQ(shownEachFrame(target, copy, 0.25f, 10), (std::vector<int>{0, 1, 2, 2, 2}));
    target->onExit();
}

}
