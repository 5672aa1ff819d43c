// A bundle whose start.lua plays a .sam character twice, once mirrored, run by the client
// on fixed frames: the listener hears each loop's end and the time event at half the
// section, and the last frame matches the reviewed one.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "support/GLPixels.h"
#include "support/SamWriter.h"

namespace {

// 25 frames of 0.1 s over a 10-frame loop at 10 frames a second.
const int kFrames = 25;
const char* const kFixedDt = "0.1";

// Builds an opaque RGBA image row by row, four bytes per pixel. Edge pixels get 255 for red and
// green, so the part's outline shows in the reviewed frame.
lantern_test::RGBAImage block(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    lantern_test::RGBAImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(edge ? 255 : r),
                                                     static_cast<uint8_t>(edge ? 255 : g), b, 255});
        }
    }
    return image;
}

// A body standing still and an arm that swings forward and back over ten frames.
lantern_test::SamFile hero()
{
    lantern_test::SamFile file;
    file.frameRate = 10;
    // Image and move sizes in the .sam file are written as multiples of 20.
    file.width = 20 * 120;
    file.height = 20 * 160;
    lantern_test::SamImage body;
    body.name = "body";
    body.width = 40;
    body.height = 80;
    lantern_test::SamImage arm;
    arm.name = "arm.png";
    arm.width = 12;
    arm.height = 50;
    file.images = {body, arm};
    for (int f = 0; f < 10; ++f)
    {
        lantern_test::SamFrame frame;
        // Only the first frame adds the two parts and carries the label "walk", which names the
        // section in the listener's notices.
        if (f == 0)
        {
            frame.additions = {{1, 0}, {2, 1}};
            frame.label = "walk";
        }
        lantern_test::SamMove still;
        still.word = 1;
        still.tx = 20 * 40;
        still.ty = 20 * 40;
        lantern_test::SamMove swing;
        swing.word = 2;
        // Rotation goes from -400 at frame 0 up by 160 a frame to 400 at frame 5, then back down.
        // For example, frame 9 gives (10 - 9) * 160 - 400 = -240.
        swing.rotation = static_cast<int16_t>((f < 5 ? f : 10 - f) * 160 - 400);
        swing.tx = 20 * 70;
        swing.ty = 20 * 50;
        frame.moves = {still, swing};
        file.frames.push_back(frame);
    }
    return file;
}

class CharacterBundleRun : public lantern_test::BundleRunTest
{
protected:
    void SetUp() override
    {
        BundleRunTest::SetUp();
        m_bundle = m_root + "/bundle";
        // Only Info.plist and start.lua come from the source bundle. The .sam file and both images
        // are written fresh into res/anim below.
        const std::string copy = "mkdir -p '" + m_bundle + "/res/scripts' '" + m_bundle + "/res/anim' && cp '" +
                                 CHARACTER_BUNDLE + "/Info.plist' '" + m_bundle + "/' && cp '" + CHARACTER_BUNDLE +
                                 "/res/scripts/start.lua' '" + m_bundle + "/res/scripts/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        ASSERT_TRUE(lantern_test::writeSamFile(m_bundle + "/res/anim/hero.sam", hero()));
        ASSERT_TRUE(lantern_test::writePng(block(40, 80, 200, 120, 60), m_bundle + "/res/anim/body.png"));
        ASSERT_TRUE(lantern_test::writePng(block(12, 50, 60, 200, 90), m_bundle + "/res/anim/arm.png"));
    }

    std::string m_bundle;
};

// The search restarts one character past each match, so overlapping occurrences are counted too.
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        ++n;
    }
    return n;
}

}

TEST_F(CharacterBundleRun, TheCharacterLoopsWithItsNoticesAndTheLastFrameIsTheReviewedOne)
{
    const std::string shot = m_root + "/frame.png";
    const lantern_test::ClientRun run = runClient(m_bundle, "320x480", kFrames, kFixedDt, shot);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.log.find("LUA ERROR"), std::string::npos) << run.log;
    // Each of the two plays sees two loop ends in 2.5 s. The time event is heard three times for
    // play 1 and never for play 2.
    EXPECT_EQ(count(run.log, "notice end walk 1 nil"), 2u) << run.log;
    EXPECT_EQ(count(run.log, "notice end walk 2 nil"), 2u) << run.log;
    EXPECT_EQ(count(run.log, "notice event walk 1 7"), 3u) << run.log;
    EXPECT_EQ(count(run.log, "notice event walk 2"), 0u) << run.log;
    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    // The screenshot may differ from the reference by a tolerance of 2.
    EXPECT_TRUE(lantern_test::matchesReference(frame, "character_bundle_last_frame", 2));
}
