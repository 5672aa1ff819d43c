/*
 * Tests the director's statistics display under a headless GL context. SetUp installs SteppedClock
 * as the frame clock and gives the director the shared view; frames advances that clock by a fixed
 * step before each drawScene, so the frame rate the statistics show depends only on the test. The
 * captured pixels are compared with a stored reference image or checked to be plain black, and one
 * test makes the statistics image texture fail and then succeed. TearDown purges the director and
 * puts back the default alpha pixel format, which two tests change.
 */
#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCFrameClock.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

// Reads what the test last set.
class SteppedClock : public CCFrameClock
{
public:
    double now() override { return m_seconds; }
    void add(double seconds) { m_seconds += seconds; }

private:
    // Starts at 500 seconds; only add moves it, so time passes only as frames asks.
    double m_seconds = 500.0;
};

class DirectorStats : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        CCFrameClock::install(&m_clock);
        CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
    }

    void TearDown() override
    {
        CCDirector::sharedDirector()->purgeDirector();
        // m_clock is a member of this fixture, so the installed pointer is cleared before the
        // fixture is destroyed.
        CCFrameClock::install(nullptr);
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default);
    }

    void frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before each draw; 20 frames of 1/30 s cover two thirds of a second.
            m_clock.add(seconds);
            CCDirector::sharedDirector()->drawScene();
        }
    }

    SteppedClock m_clock;
};

}

TEST_F(DirectorStats, TheStatisticsShowTheFrameRateAtTheViewsScale)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setDisplayStats(true);
    frames(20, 1.0 / 30.0);
    const lantern_test::RGBAImage frame = lantern_test::readPixels(0, 0, 200, 200);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "labels_director_stats", 2));
}

TEST_F(DirectorStats, BuildingTheLabelsKeepsTheDefaultPixelFormat)
{
    // The default is set to RGB5A1 first, so the checks below show createStatsLabel leaves it as
    // found while its own image is RGBA4444 at 256 x 32.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    CCDirector::sharedDirector()->createStatsLabel();
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGB5A1);
    CCTexture2D* image = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(image->getPixelsWide(), 256u);
    EXPECT_EQ(image->getPixelsHigh(), 32u);
}

TEST_F(DirectorStats, WithoutStatisticsNothingIsDrawnForThem)
{
    frames(20, 1.0 / 30.0);
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 200, 200), 0, 0, 0, 255));
}

TEST_F(DirectorStats, WithoutATextureForTheImageTheStatisticsAreLeftOutAndComeBackLater)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setDisplayStats(true);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    // GPU limits never read: no texture of any size can be made.
    CCConfiguration::purgeConfiguration();
    // The failure message goes to standard output, captured here with gtest's internal helper.
    testing::internal::CaptureStdout();
    director->createStatsLabel();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("CCDirector: no statistics texture could be made of the image"), std::string::npos) << log;
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGB5A1);
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images"), nullptr);
    // With no statistics texture, the frames stay black just as when statistics are off.
    frames(20, 1.0 / 30.0);
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 200, 200), 0, 0, 0, 255));

    // Once textures can be made again, the next set-up shows them.
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    director->createStatsLabel();
    CCTexture2D* image = CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    frames(20, 1.0 / 30.0);
    EXPECT_TRUE(lantern_test::matchesReference(lantern_test::readPixels(0, 0, 200, 200), "labels_director_stats", 2));
}
