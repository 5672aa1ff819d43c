// The grid bundle run by the client on fixed frames of 0.0333 s: a wave over a picture for
// 1 s, then CCStopGrid. Frames in the middle of the wave and after the stop match their
// reviewed references.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/GLPixels.h"

namespace {

const char* const kFixedDt = "0.0333";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class GridBundleRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/lantern-grids-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + m_root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Runs the bundle for the frames; the last frame's picture and the debug log.
    void runFrames(int frames, lantern_test::RGBAImage* shot, std::string* log)
    {
        const std::string png = m_root + "/frame" + std::to_string(frames) + ".png";
        const std::string err = m_root + "/stderr" + std::to_string(frames) + ".txt";
        const std::string command = std::string("'") + CLIENT_BINARY + "' --bundle '" + GRID_BUNDLE +
                                    "' --documents '" + m_root + "/Documents' --headless --size 320x480 --frames " +
                                    std::to_string(frames) + " --fixed-dt " + kFixedDt +
                                    " --debug-log --screenshot '" + png + "' > '" + m_root + "/stdout.txt' 2> '" +
                                    err + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(err);
        *log = readFile(err);
        ASSERT_TRUE(lantern_test::readPng(png, shot));
    }

    std::string m_root;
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
