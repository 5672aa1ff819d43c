// The controls bundle run by the client on fixed frames: a Lua-filled table view scrolled by
// its script 37 points a frame, beside a horizontal scroll view, edit boxes and every control.
// Its trace keeps the rows made to those in view plus one and shows the rows following the
// offset; its last frame matches the reviewed reference.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"

namespace {

struct TraceLine
{
    int frame = 0;
    float offset = 0;
    int first = -1;
    int last = -1;
    int made = 0;
};

std::vector<TraceLine> traceLines(const std::string& log)
{
    std::vector<TraceLine> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        TraceLine t;
        if (std::sscanf(line.c_str(), "trace %d offset %f shown %d..%d made %d", &t.frame, &t.offset, &t.first,
                        &t.last, &t.made) == 5)
            lines.push_back(t);
    }
    return lines;
}

class ControlsBundleRun : public lantern_test::BundleRunTest
{
};

}

TEST_F(ControlsBundleRun, TheScriptScrolledTableRecyclesItsRowsAndDrawsAsReviewed)
{
    const std::string png = m_root + "/frame.png";
    const lantern_test::ClientRun run = runClient(CONTROLS_BUNDLE, "320x480", 45, "0.0333", png);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::string log = run.log + run.output;
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;

    const std::vector<TraceLine> lines = traceLines(log);
    ASSERT_GE(lines.size(), 40u) << log;
    // 600 points of 80-point rows meet at most 9 rows; boundaries add one.
    const int mostShown = 600 / 80 + 2;
    int previousFirst = 0;
    for (const TraceLine& t : lines) {
        SCOPED_TRACE(t.frame);
        EXPECT_LE(t.last - t.first + 1, mostShown + 1);
        EXPECT_LE(t.made, mostShown + 1);
        EXPECT_GE(t.first, previousFirst);
        previousFirst = t.first;
    }
    EXPECT_GT(lines.back().first, 10) << "the rows followed the offset";

    lantern_test::RGBAImage shot;
    ASSERT_TRUE(lantern_test::readPng(png, &shot));
    EXPECT_TRUE(lantern_test::matchesReference(shot, "controls_bundle_frame_45", 3));
}
