// The transitions bundle run by the client on fixed frames of 1/30 s: every transition class
// in turn (the page turn both ways) between scenes holding a clipping node, a progress timer,
// a motion streak and a render-texture snapshot. The run ends with exit code 0, every
// transition hands over, and the last scene's frame matches its reviewed reference.

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"

namespace {

const char* const kFixedDt = "0.033333";
// Enough frames for every run to hand over, with the last scene shown for a while after.
const int kFrames = 500;
const int kRuns = 37;

class TransitionBundleRun : public lantern_test::BundleRunTest
{
};

}

TEST_F(TransitionBundleRun, EveryTransitionHandsOverAndTheLastSceneMatches)
{
    const std::string png = m_root + "/last.png";
    const lantern_test::ClientRun run = runClient(TRANSITION_BUNDLE, "320x480", kFrames, kFixedDt, png);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
    const std::string& log = run.log;
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;

    std::set<std::string> classes;
    std::istringstream lines(log);
    std::string line;
    int starts = 0;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        while (words >> word && word != "start")
        {
        }
        int run = 0;
        std::string name;
        if (word == "start" && words >> run >> name)
        {
            ++starts;
            EXPECT_EQ(run, starts) << line;
            classes.insert(name);
        }
    }
    EXPECT_EQ(starts, kRuns) << log;
    EXPECT_EQ(classes.size(), 36u) << "every transition class";
    EXPECT_NE(log.find("done 37 at frame"), std::string::npos) << log;

    lantern_test::RGBAImage last;
    ASSERT_TRUE(lantern_test::readPng(png, &last));
    EXPECT_TRUE(lantern_test::matchesReference(last, "transition_bundle_last", 3));
}
