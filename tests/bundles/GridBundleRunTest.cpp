// The grid bundle run by the client on fixed frames of 0.0333 s: a wave over a picture for
// 1 s, then CCStopGrid. Frames in the middle of the wave and after the stop match their
// reviewed references.

#include <string>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"

namespace {

const char* const kFixedDt = "0.0333";

class GridBundleRun : public lantern_test::BundleRunTest
{
protected:
    // Runs the bundle for the frames; the last frame's picture and the debug log.
    void runFrames(int frames, lantern_test::RGBAImage* shot, std::string* log)
    {
        const std::string png = m_root + "/frame" + std::to_string(frames) + ".png";
        const lantern_test::ClientRun run = runClient(GRID_BUNDLE, "320x480", frames, kFixedDt, png);
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
        *log = run.log;
        ASSERT_TRUE(lantern_test::readPng(png, shot));
    }
};

}

TEST_F(GridBundleRun, TheWaveShowsMidwayAndThePictureIsPlainAfterStopGrid)
{
    lantern_test::RGBAImage waving;
    std::string log;
    runFrames(15, &waving, &log);
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;
    // The grid is on the node from the first traced frame.
    EXPECT_NE(log.find("trace 1 grid 1"), std::string::npos) << log;
    EXPECT_EQ(log.find(" grid 0"), std::string::npos) << log;
    EXPECT_TRUE(lantern_test::matchesReference(waving, "grid_bundle_frame_15", 3));

    lantern_test::RGBAImage stopped;
    runFrames(45, &stopped, &log);
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;
    EXPECT_TRUE(lantern_test::matchesReference(stopped, "grid_bundle_frame_45", 3));
}
