/*
 * Tests that a delay action ends after its duration, counted in frames of 0.25 s, and that its
 * reverse and copy keep that duration.
 */
#include <gtest/gtest.h>

#include "actions/CCDelayTime.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class DelayTime : public lantern_test::SceneTest
{
};

TEST_F(DelayTime, WaitsItsDurationAndAZeroDelayOneFrameMore)
{
    struct Case
    {
        float duration;
        int frames;
    };
    // dt 0.25: the first step counts as 0.
    for (const Case& c : {Case{0.0f, 2}, Case{0.5f, 3}, Case{1.0f, 5}})
    {
        SCOPED_TRACE(c.duration);
        CCNode* node = CCNode::create();
        node->runAction(CCDelayTime::create(c.duration));
        node->onEnter();
        int frames = 0;
        // The cap of 10 frames ends the loop even if the action never finishes.
        while (node->numberOfRunningActions() > 0 && frames < 10)
        {
            tick(0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        node->onExit();
    }
}

TEST_F(DelayTime, ReverseAndCopyWaitAsLong)
{
    CCDelayTime* delay = CCDelayTime::create(1.5f);
    EXPECT_FLOAT_EQ(delay->reverse()->getDuration(), 1.5f);
    CCDelayTime* copy = static_cast<CCDelayTime*>(delay->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
    // copy hands back an object the caller owns, hence the release here.
    copy->release();
}

}
