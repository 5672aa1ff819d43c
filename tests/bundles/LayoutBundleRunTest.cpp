// The layout bundle run by the client on fixed frames: start.lua loads a writer-made
// document through CCBProxy, whose autoplay timeline slides a nine-slice panel in from the
// left, hears the timeline end, and wires the panel's button to a Lua function that it
// presses once the panel rests. Frames mid-timeline and at rest match the reviewed ones.
// The bundle's files are written by its tool into a fresh copy, and the committed ones are
// what the tool writes.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"

namespace lantern_test {
namespace {

const char* const kFixedDt = "0.0333";

// The panel's x by frame, from the script's "trace <frame> panel <x>" lines.
std::vector<float> panelTrace(const std::string& log)
{
    std::vector<float> xs;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        int frame = 0;
        float x = 0;
        if (std::sscanf(line.c_str(), "trace %d panel %f", &frame, &x) == 2)
        {
            xs.push_back(x);
        }
    }
    return xs;
}

class LayoutBundleRun : public BundleRunTest
{
protected:
    void SetUp() override
    {
        BundleRunTest::SetUp();
        m_bundle = m_root + "/bundle";
        const std::string copy = "mkdir -p '" + m_bundle + "/res/scripts' && cp '" + LAYOUT_BUNDLE + "/Info.plist' '" +
                                 m_bundle + "/' && cp '" + LAYOUT_BUNDLE + "/res/scripts/start.lua' '" + m_bundle +
                                 "/res/scripts/' && '" + MAKE_DEMO_LAYOUT + "' '" + m_bundle + "' > /dev/null";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }

    std::string m_bundle;
};

TEST_F(LayoutBundleRun, TheCommittedFilesAreWhatTheToolWrites)
{
    EXPECT_EQ(lantern_test::readWholeFile(m_bundle + "/res/ui/panel.ccbi"), lantern_test::readWholeFile(std::string(LAYOUT_BUNDLE) + "/res/ui/panel.ccbi"));
    RGBAImage written;
    RGBAImage committed;
    ASSERT_TRUE(readPng(m_bundle + "/res/images/panel.png", &written));
    ASSERT_TRUE(readPng(std::string(LAYOUT_BUNDLE) + "/res/images/panel.png", &committed));
    EXPECT_EQ(written.width, committed.width);
    EXPECT_EQ(written.height, committed.height);
    EXPECT_EQ(written.pixels, committed.pixels);
}

TEST_F(LayoutBundleRun, ThePanelSlidesInItsTimelineEndsAndItsButtonReachesLua)
{
    const struct
    {
        int frames;
        const char* reference;
        bool atRest;
    } cases[] = {
        {12, "layout_bundle_frame_12", false},
        {45, "layout_bundle_frame_45", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reference);
        const std::string png = m_root + "/" + c.reference + ".png";
        const ClientRun run = runClient(m_bundle, "320x480", c.frames, kFixedDt, png);
        ASSERT_EQ(run.status, 0) << run.log;
        const std::string log = run.log + run.output;
        EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;

        const std::vector<float> xs = panelTrace(log);
        ASSERT_GE(xs.size(), static_cast<size_t>(c.frames - 2)) << log;
        // Eased out from -220: it moves right every frame until it rests at the design centre.
        EXPECT_GE(xs.front(), -220);
        for (size_t i = 1; i < xs.size(); ++i)
        {
            EXPECT_GE(xs[i], xs[i - 1]) << i;
        }
        if (c.atRest)
        {
            EXPECT_FLOAT_EQ(xs.back(), 320);
            EXPECT_NE(log.find("completed slideIn"), std::string::npos) << log;
            EXPECT_NE(log.find("pressed button 32"), std::string::npos) << log;
            EXPECT_LT(log.find("completed slideIn"), log.find("pressed button 32")) << log;
        }
        else
        {
            EXPECT_GT(xs.back(), -220);
            EXPECT_LT(xs.back(), 320);
            EXPECT_EQ(log.find("completed slideIn"), std::string::npos) << log;
            EXPECT_EQ(log.find("pressed"), std::string::npos) << log;
        }

        RGBAImage shot;
        ASSERT_TRUE(readPng(png, &shot));
        EXPECT_TRUE(matchesReference(shot, c.reference, 3));
    }
}

}
}
