/*
 * Implements the OverlayTest fixture and the touch-recording view. SetUp prepares the headless GL
 * view and design resolution, clears the main queue, fixes portrait orientation, and makes a
 * temporary bundle with an empty Info.plist. It then builds the overlay and only afterwards
 * installs engineTouches as the engine's touch delegate. TearDown resets the same shared state.
 * The touch helpers send single touches in window coordinates through the headless EAGLView, so
 * the overlay sees each touch before the engine.
 */
#include "OverlayTestFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "InfoPlist.h"
#include "MainQueue.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/StatusBarOrientation.h"
#include "support/HeadlessGL.h"

USING_NS_CC;

namespace lantern_test {

namespace {

std::string pointText(const char* what, int id, const CCPoint& world)
{
    char text[80];
    // %g drops trailing zeros, so a touch at 100,760 prints "began 0(100,760)"; snprintf truncates
    // anything longer than the 80-byte buffer.
    snprintf(text, sizeof(text), "%s %d(%g,%g)", what, id, world.x, world.y);
    return text;
}

}

void RecordingView::touchBegan(int id, const CCPoint& world)
{
    lines.push_back(pointText("began", id, world));
    // The touch is recorded first and then passed to the base class, so the view still routes it
    // to controls and background taps.
    ZVViewController::touchBegan(id, world);
}

void RecordingView::touchEnded(int id, const CCPoint& world)
{
    lines.push_back(pointText("ended", id, world));
    ZVViewController::touchEnded(id, world);
}

void RecordingView::backgroundTapped(const CCPoint& world)
{
    // No touch id is given to a background tap, so the line always carries 0.
    lines.push_back(pointText("tap", 0, world));
}

void OverlayTest::SetUp()
{
    // A fatal failure here stops SetUp, and googletest does not run the case body.
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    glView->setDesignResolutionSize(kHeadlessWidth, kHeadlessHeight, kResolutionExactFit);
    MainQueue::sharedQueue()->reset();
    StatusBarOrientation::set(kStatusBarOrientationPortrait);

    char pattern[] = "/tmp/overlay-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the created directory's path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    bundle = pattern;
    CCPlatformPaths::setBundleRoot(bundle);
    writeInfoPlist("");
    overlay.reset(new PlatformOverlay(HeadlessGL::view()));
    // After the overlay, which hands the view to the director and its dispatcher.
    glView->setTouchDelegate(&engineTouches);
}

void OverlayTest::TearDown()
{
    // The overlay goes first, then the delegate is cleared and touch ids 0 to 3 are cancelled, so
    // no case leaves a touch down for the next.
    overlay.reset();
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    glView->setTouchDelegate(nullptr);
    // Frees the engine's touch slots whatever a case left down.
    for (int id = 0; id < 4; ++id)
    {
        float zero = 0;
        glView->handleTouchesCancel(1, &id, &zero, &zero);
    }
    MainQueue::sharedQueue()->reset();
    StatusBarOrientation::set(kStatusBarOrientationPortrait);
    InfoPlist::purgeApplicationPlist();
    CCPlatformPaths::reset();
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing during teardown.
    std::filesystem::remove_all(bundle, ignored);
}

void OverlayTest::began(int id, float x, float y)
{
    HeadlessGL::view()->touchesBegan(1, &id, &x, &y);
}

void OverlayTest::moved(int id, float x, float y)
{
    HeadlessGL::view()->touchesMoved(1, &id, &x, &y);
}

void OverlayTest::ended(int id, float x, float y)
{
    HeadlessGL::view()->touchesEnded(1, &id, &x, &y);
}

void OverlayTest::tap(float x, float y)
{
    began(0, x, y);
    ended(0, x, y);
}

void OverlayTest::tapAt(const CCPoint& window)
{
    tap(window.x, window.y);
}

void OverlayTest::tapControl(const std::string& nameOrTitle)
{
    CCPoint window;
    // ASSERT in a void helper returns only from the helper; the case is marked failed, and the tap
    // is skipped.
    ASSERT_TRUE(overlay->findControl(nameOrTitle, &window)) << "no control " << nameOrTitle;
    tapAt(window);
}

void OverlayTest::runFrames(int frames, double dt)
{
    for (int i = 0; i < frames; ++i)
    {
        // Each frame advances the main queue's clock by dt, which is one sixtieth of a second by
        // default.
        MainQueue::sharedQueue()->runFrame(dt);
    }
}

void OverlayTest::writeInfoPlist(const std::string& entries)
{
    std::ofstream out(bundle + "/Info.plist", std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>\n"
        << entries << "</dict></plist>\n";
    out.close();
    // Purging makes the next plist read load the file just written.
    InfoPlist::purgeApplicationPlist();
}

}
