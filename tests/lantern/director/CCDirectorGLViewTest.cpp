/*
 * Tests what the director does once it is bound to the headless EGL view: window size, GL
 * defaults, touch routing, frame clearing, depth test, start values taken from configuration, and
 * texture-cache purging. The GLTest fixture supplies the GL context, and TearDown purges the
 * shared director so each test builds a fresh one. Helpers read GL integers, write a temporary
 * property list and cache a texture that nothing else references.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "DirectorTestSupport.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;

namespace {

class DirectorGLView : public lantern_test::GLTest
{
protected:
    void TearDown() override { CCDirector::sharedDirector()->purgeDirector(); }

    static CCDirector* director() { return CCDirector::sharedDirector(); }
    static CCEGLView* view() { return CCEGLView::sharedOpenGLView(); }
};

// Reads one integer GL state value, and returns 0 if the query leaves it unset.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(DirectorGLView, BindingTheViewSetsTheWindowTheGLDefaultsAndTheTouchRoute)
{
    // Dispatch is switched off and depth testing on beforehand, so binding the view must turn
    // dispatch back on and depth testing off.
    director()->getTouchDispatcher()->setDispatchEvents(false);
    glEnable(GL_DEPTH_TEST);

    director()->setOpenGLView(view());

    EXPECT_EQ(director()->getOpenGLView(), view());
    EXPECT_TRUE(director()->getWinSize().equals(CCSize(640, 960)));
    EXPECT_TRUE(director()->getVisibleSize().equals(CCSize(640, 960)));
    EXPECT_EQ(view()->getTouchDelegate(), director()->getTouchDispatcher());
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The blend function ONE, ONE_MINUS_SRC_ALPHA is set on binding, and a positive maximum
    // texture size shows that GPU values were gathered too.
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);
    EXPECT_GT(CCConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
}

TEST_F(DirectorGLView, AFrameIsClearedToOpaqueBlack)
{
    director()->setOpenGLView(view());
    // startAnimation followed by one mainLoop draws a single frame, and every pixel read back must
    // be opaque black.
    director()->startAnimation();
    director()->mainLoop();

    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readFrame(), 0, 0, 0, 255));
}

TEST_F(DirectorGLView, ANullViewIsRefusedAndViewsAreNotDeleted)
{
    director()->setOpenGLView(nullptr);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);

    // A view of the test's own: binding another one must not delete it.
    CCEGLView other;
    other.setFrameSize(320, 480);
    director()->setOpenGLView(&other);
    EXPECT_TRUE(director()->getWinSize().equals(CCSize(320, 480)));
    director()->setOpenGLView(view());
    EXPECT_TRUE(director()->getWinSize().equals(CCSize(640, 960)));
    // Binding the shared view does not take the dispatcher away from other. The test detaches it
    // itself before other leaves scope.
    EXPECT_EQ(other.getTouchDelegate(), director()->getTouchDispatcher());
    other.setTouchDelegate(nullptr);
}

TEST_F(DirectorGLView, APurgedDirectorLeavesTheViewWithoutItsDispatcher)
{
    director()->setOpenGLView(view());
    director()->purgeDirector();

    EXPECT_EQ(view()->getTouchDelegate(), nullptr);
    // Touches now go nowhere instead of to a destroyed dispatcher.
    int id = 1;
    float x = 10;
    float y = 10;
    view()->handleTouchesBegin(1, &id, &x, &y);
    view()->handleTouchesEnd(1, &id, &x, &y);
}

TEST_F(DirectorGLView, ReplacingTheTouchDispatcherMovesTheViewsTouchesToIt)
{
    director()->setOpenGLView(view());
    // The dispatcher starts with the test's reference, which is released once the director holds
    // the dispatcher. The view must then route touches to the new one.
    auto* dispatcher = new CCTouchDispatcher();
    dispatcher->init();

    director()->setTouchDispatcher(dispatcher);
    dispatcher->release();

    EXPECT_EQ(view()->getTouchDelegate(), dispatcher);
}

TEST_F(DirectorGLView, WithoutAStatisticsImageThePixelFormatStaysAsItWas)
{
    // The new director sets the configured format first.
    CCDirector* fresh = director();
    // The format is set after the director exists. Scale 2 and createStatsLabel without a
    // statistics image must leave it unchanged, and RGBA8888 is restored for later tests.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);

    fresh->setOpenGLView(view());
    director()->setContentScaleFactor(2.0f);
    director()->createStatsLabel();

    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGB5A1);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
}

TEST_F(DirectorGLView, DepthTestSwitches)
{
    director()->setOpenGLView(view());

    director()->setDepthTest(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Turning depth testing on also sets the depth function to LEQUAL.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    director()->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

// Writes the settings as a property list the configuration loads.
std::string writeSettings(const std::string& entries)
{
    // The name made by mkstemp is renamed to add a .plist suffix, so the returned path differs
    // from the file that was created. The caller removes it.
    char name[] = "/tmp/lantern-settings-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    const std::string path = std::string(name) + ".plist";
    rename(name, path.c_str());
    FILE* file = fopen(path.c_str(), "w");
    fprintf(file,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>%s</dict></plist>\n",
            entries.c_str());
    fclose(file);
    return path;
}

TEST_F(DirectorGLView, ConfigurationSetsTheStartValues)
{
    struct Case
    {
        const char* entries;
        double interval;
        bool stats;
        ccDirectorProjection projection;
        CCTexture2DPixelFormat pngFormat;
    };
    // Case one gives 30 fps, an interval of 1/30, statistics on, 2D and RGBA4444. Case two keeps
    // 60 fps and maps "rgba5551" to RGB5A1. In case three, "0", "4d" and "rgb888" are ignored, so
    // the interval is 1/60, the projection falls back to 3D, and the format stays at RGB5A1 left
    // by case two.
    const Case cases[] = {
        {"<key>lantern.fps</key><string>30</string>"
         "<key>lantern.display_fps</key><string>true</string>"
         "<key>lantern.gl.projection</key><string>2d</string>"
         "<key>lantern.texture.pixel_format_for_png</key><string>rgba4444</string>",
         1.0 / 30, true, kCCDirectorProjection2D, kCCTexture2DPixelFormat_RGBA4444},
        {"<key>lantern.gl.projection</key><string>custom</string>"
         "<key>lantern.texture.pixel_format_for_png</key><string>rgba5551</string>",
         1.0 / 60, false, kCCDirectorProjectionCustom, kCCTexture2DPixelFormat_RGB5A1},
        // Unknown texts change nothing; a frame rate of 0 would make an endless interval.
        {"<key>lantern.fps</key><string>0</string>"
         "<key>lantern.gl.projection</key><string>4d</string>"
         "<key>lantern.texture.pixel_format_for_png</key><string>rgb888</string>",
         1.0 / 60, false, kCCDirectorProjection3D, kCCTexture2DPixelFormat_RGB5A1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entries);
        // The director is purged before loading, so the director() calls below build a new
        // director that reads the freshly loaded settings.
        director()->purgeDirector();
        const std::string path = writeSettings(c.entries);
        ASSERT_TRUE(CCConfiguration::sharedConfiguration()->loadConfigFile(path.c_str()));
        unlink(path.c_str());

        EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), c.interval);
        EXPECT_EQ(director()->isDisplayStats(), c.stats);
        EXPECT_EQ(director()->getProjection(), c.projection);
        EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), c.pngFormat);
    }
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
}


// A 2 x 2 texture in the cache under key, used by nobody else. The GPU limits are read
// first: before a view is set they are unknown, and no texture could be made.
void cacheUnusedTexture(const char* key)
{
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    // Sixteen zero bytes make 2 x 2 pixels of four 8-bit components each.
    unsigned char pixels[16] = {};
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageData(pixels, sizeof(pixels), CCImage::kFmtRawData, 2, 2, 8));
    CCTextureCache::sharedTextureCache()->addUIImage(image, key);
    image->release();
    // Popping the pool releases the objects autoreleased while caching, so that the cache is left
    // as the texture's holder.
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(DirectorGLView, PurgingCachedDataDropsUnusedTexturesOnlyWithAView)
{
    cacheUnusedTexture("unused");
    // With no view bound, purgeCachedData keeps the unused texture. After a view is set, the same
    // call drops it.
    director()->purgeCachedData();
    EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey("unused"), nullptr);

    director()->setOpenGLView(view());
    director()->purgeCachedData();
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("unused"), nullptr);
}

TEST_F(DirectorGLView, APurgedDirectorTakesTheTextureCacheWithIt)
{
    cacheUnusedTexture("kept by the cache");
    CCTextureCache* old = CCTextureCache::sharedTextureCache();
    // The test takes its own reference first. After the purge a new cache is shared, and a count
    // of 1 shows the director released every reference except the test's.
    old->retain();

    director()->purgeDirector();

    EXPECT_NE(CCTextureCache::sharedTextureCache(), old);
    EXPECT_EQ(old->retainCount(), 1u);
    old->release();
}

}
