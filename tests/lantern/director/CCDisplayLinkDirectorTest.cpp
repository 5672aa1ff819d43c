/*
 * Tests the display-link director's frame timing on the DirectorFrameTest fixture, where tick
 * advances the test clock m_clock by the given seconds and runs a frame. SetUp registers an
 * UpdateProbe with the scheduler, so each test can read the delta time every update received. The
 * tests cover measured and zeroed deltas, start and stop, pause and resume, per-frame draining of
 * the autorelease pool, resetting the draw count, and an end that takes effect only at the next
 * main loop.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "DirectorTestSupport.h"
#include "support/LifetimeProbe.h"

using namespace lantern;
using lantern_test::CallLog;

namespace {

// Records the delta time of every scheduler update.
struct UpdateProbe : CCObject
{
    std::vector<float> deltas;
    void update(float dt) override { deltas.push_back(dt); }
};

class DisplayLinkDirector : public lantern_test::DirectorFrameTest
{
protected:
    void SetUp() override
    {
        DirectorFrameTest::SetUp();
        director()->getScheduler()->scheduleUpdateForTarget(&m_probe, 0, false);
    }
    void TearDown() override
    {
        // m_probe lives in the fixture, so it is unscheduled before the fixture goes away, but
        // only when the director still has a scheduler.
        if (CCScheduler* scheduler = director()->getScheduler())
        {
            scheduler->unscheduleUpdateForTarget(&m_probe);
        }
        DirectorFrameTest::TearDown();
    }

    UpdateProbe m_probe;
};

TEST_F(DisplayLinkDirector, DeltaTimeIsTheTimeBetweenTwoFrames)
{
    director()->startAnimation();
    tick(0.033);
    tick(0.020);

    ASSERT_EQ(m_probe.deltas.size(), 2u);
    EXPECT_FLOAT_EQ(m_probe.deltas[0], 0.033f);
    EXPECT_FLOAT_EQ(m_probe.deltas[1], 0.020f);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.020f);
    EXPECT_EQ(director()->getTotalFrames(), 2u);
}

TEST_F(DisplayLinkDirector, ZeroAndBackwardsFramesMeasureNothing)
{
    director()->startAnimation();
    // The flag zeroes the next frame's delta even though 0.5 s pass. The backward step of -3 s
    // also measures as 0 rather than a negative time, and the next 0.25 s is measured from that
    // point.
    director()->setNextDeltaTimeZero(true);
    tick(0.5);
    tick(-3.0);
    tick(0.25);

    EXPECT_EQ(m_probe.deltas, (std::vector<float>{0.0f, 0.0f, 0.25f}));
    EXPECT_FALSE(director()->isNextDeltaTimeZero());
}

TEST_F(DisplayLinkDirector, TheFirstFrameMeasuresFromStartAnimation)
{
    // The 40 s before startAnimation do not count: the first frame's 0.1 s is measured from the
    // start.
    m_clock.add(40.0);
    director()->startAnimation();
    tick(0.1);

    ASSERT_EQ(m_probe.deltas.size(), 1u);
    EXPECT_FLOAT_EQ(m_probe.deltas[0], 0.1f);
}

TEST_F(DisplayLinkDirector, StoppedAnimationIgnoresTicks)
{
    director()->startAnimation();
    director()->stopAnimation();
    tick(0.1);
    EXPECT_EQ(director()->getTotalFrames(), 0u);

    // After a restart the 0.1 s tick of the stopped period is not measured; only the 0.2 s since
    // the restart is.
    director()->startAnimation();
    tick(0.2);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_EQ(m_probe.deltas, std::vector<float>{0.2f});
}

TEST_F(DisplayLinkDirector, PauseDrawsWithoutUpdatingAndResumeMeasuresFromItself)
{
    director()->setAnimationInterval(1.0 / 30);
    director()->startAnimation();
    tick(0.1);

    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // While paused the director redraws at a 0.25 s interval. Both paused ticks still count as
    // frames (3 in all) but never reach the scheduler.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    tick(0.25);
    tick(0.25);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    EXPECT_EQ(m_probe.deltas.size(), 1u);

    m_clock.add(7.0);
    // The 7 s spent paused are not measured after resume: the next delta is just the 0.05 s tick
    // that follows.
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    tick(0.05);
    ASSERT_EQ(m_probe.deltas.size(), 2u);
    EXPECT_FLOAT_EQ(m_probe.deltas[1], 0.05f);
}

TEST_F(DisplayLinkDirector, PauseAndResumeTwiceChangeNothingMore)
{
    director()->setAnimationInterval(0.5);
    director()->pause();
    // A second pause must not save the paused 0.25 s as the interval to restore, so resume brings
    // back the 0.5 s that was set first.
    director()->pause();
    director()->resume();
    director()->resume();

    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.5);
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(DisplayLinkDirector, TheAutoreleasePoolIsDrainedOncePerFrame)
{
    CallLog destroyed;
    director()->startAnimation();
    // The probe is autoreleased and nothing else holds it, so it is destroyed by the drain at the
    // end of the next frame.
    lantern_test::LifetimeProbe::create("before the frame", &destroyed);
    tick(0.1);
    EXPECT_EQ(destroyed, CallLog{"before the frame"});

    lantern_test::LifetimeProbe* kept = lantern_test::LifetimeProbe::create("kept", &destroyed);
    kept->retain();
    tick(0.1);
    // The drain dropped only the pool's reference; the test's retain keeps the object alive until
    // the release below.
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(destroyed, (CallLog{"before the frame", "kept"}));
}

TEST_F(DisplayLinkDirector, DrawCountsStartAgainEveryFrame)
{
    struct Drawer : CCObject
    {
        // Adding draws during an update shows that the counter is reset after the updates have
        // run.
        void update(float) override { g_uNumberOfDraws += 3; }
    };
    Drawer drawer;
    director()->getScheduler()->scheduleUpdateForTarget(&drawer, 1, false);
    director()->startAnimation();

    for (bool stats : {false, true})
    {
        director()->setDisplayStats(stats);
        tick(0.1);
        // The counter is back to 0 after each frame, whether stats are shown or not.
        EXPECT_EQ(g_uNumberOfDraws, 0u);
    }
    director()->getScheduler()->unscheduleUpdateForTarget(&drawer);
}

TEST_F(DisplayLinkDirector, EndPurgesAtTheNextTickOnly)
{
    CallLog log;
    director()->runWithScene(lantern_test::LoggingScene::create("A", &log));
    tick(0.1);
    CCDirector* old = director();
    // The purged director's address may come back for its successor: its id never does.
    const unsigned int oldId = old->m_uID;

    old->end();
    // end leaves the director and its scene in place; the purge happens in the next mainLoop call.
    EXPECT_EQ(CCDirector::sharedDirector(), old);
    EXPECT_NE(old->getRunningScene(), nullptr);
    old->mainLoop();

    EXPECT_NE(CCDirector::sharedDirector()->m_uID, oldId);
    // The purge takes scene A through its whole exit, cleanup and destruction.
    EXPECT_EQ(log, (CallLog{"A enter", "A enterDone", "A exitStart", "A exit", "A cleanup", "A destroyed"}));
}

}
