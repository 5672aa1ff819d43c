#ifndef LANTERN_TEST_OVERLAYTESTFIXTURE_H
#define LANTERN_TEST_OVERLAYTESTFIXTURE_H

// The platform overlay over the shared headless view (640 x 960 pixels, one point a pixel),
// the engine's touches recorded, the main queue cleared, and a bundle of the case's own whose
// Info.plist the case may write. Touches enter where the window's input does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatformOverlay.h"
#include "TouchRecorder.h"
#include "ZVViewController.h"

namespace lantern_test {

// A view that writes down the touches it gets and the taps on itself.
class RecordingView : public ZVViewController
{
public:
    bool isModal() const override { return modal; }
    void touchBegan(int id, const lantern::CCPoint& world) override;
    void touchEnded(int id, const lantern::CCPoint& world) override;

    bool modal = true;
    std::vector<std::string> lines;

protected:
    void backgroundTapped(const lantern::CCPoint& world) override;
};

class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Window coordinates, origin top left.
    void began(int id, float x, float y);
    void moved(int id, float x, float y);
    void ended(int id, float x, float y);
    void tap(float x, float y);
    void tapAt(const lantern::CCPoint& window);
    // Taps the control of the topmost modal view; fails the case when there is none.
    void tapControl(const std::string& nameOrTitle);

    // Frames of the main queue's clock.
    void runFrames(int frames, double dt = 1.0 / 60.0);
    void writeInfoPlist(const std::string& entries);

    std::unique_ptr<PlatformOverlay> overlay;
    TouchRecorder engineTouches;
    std::string bundle;
};

}

#endif
