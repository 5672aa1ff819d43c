// A bundle whose start.lua loads a TMX map under a moving parallax node, run by the client
// on fixed frames: the map's layers and cells read as written, the parallax children
// follow their ratios each frame, and the last frame matches the reviewed one.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleRunFixture.h"
#include "TMXFixtures.h"
#include "support/GLPixels.h"

namespace {

const int kFrames = 40;
const char* const kFixedDt = "0.0333";
const uint32_t kFlipX = 0x80000000u;

// 10 × 6 tiles of 32 pixels: ground on the lower rows (one cell flipped), sky above.
std::string mapText()
{
    std::vector<uint32_t> ground(60, 0);
    std::vector<uint32_t> sky(60, 0);
    for (int x = 0; x < 10; ++x)
    {
        ground[5 * 10 + x] = 1 + x % 2;
        ground[4 * 10 + x] = x % 3 == 0 ? 3 : 0;
        sky[1 * 10 + x] = x % 4 == 1 ? 4 : 0;
    }
    ground[2 * 10 + 1] = 5u | kFlipX;
    using namespace lantern_test;
    return tmxMap("orthogonal", 10, 6, 32, 32,
                  tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("sky", 10, 6, sky, "gzip") +
                      tmxLayer("ground", 10, 6, ground, "zlib") +
                      "<objectgroup name=\"spawn\"><object name=\"hero\" x=\"64\" y=\"32\"/></objectgroup>");
}

class TileMapBundleRun : public lantern_test::BundleRunTest
{
protected:
    void SetUp() override
    {
        BundleRunTest::SetUp();
        m_bundle = m_root + "/bundle";
        const std::string copy = "mkdir -p '" + m_bundle + "/res/scripts' && cp '" + TILEMAP_BUNDLE +
                                 "/Info.plist' '" + m_bundle + "/' && cp '" + TILEMAP_BUNDLE +
                                 "/res/scripts/start.lua' '" + m_bundle + "/res/scripts/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        lantern_test::writeWholeFile(m_bundle + "/res/map.tmx", mapText());
        lantern_test::RGBAImage tiles;
        tiles.width = 128;
        tiles.height = 64;
        tiles.pixels = lantern_test::tilesetPixels(4, 2, 32);
        ASSERT_TRUE(lantern_test::writePng(tiles, m_bundle + "/res/tiles.png"));
    }

    std::string m_bundle;
};

}

TEST_F(TileMapBundleRun, TheMapScrollsByItsRatiosAndTheLastFrameIsTheReviewedOne)
{
    const std::string shot = m_root + "/frame.png";
    const lantern_test::ClientRun run = runClient(m_bundle, "320x240", kFrames, kFixedDt, shot);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::string err = run.log;
    EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(err.find("LUA ERROR"), std::string::npos) << err;
    EXPECT_NE(err.find("cell true true"), std::string::npos) << err;
    EXPECT_NE(err.find("gid 5"), std::string::npos);
    EXPECT_NE(err.find("hero 64"), std::string::npos);

    // The ground map sits at 0 inside the node (ratio 1 cancels the node's own move), the
    // sky copy 0.75 of the way back, so it drifts a quarter as fast on screen. The children
    // were placed by the last drawing, from the node's position of the frame before.
    std::istringstream in(err);
    int traced = 0;
    double previousNode = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string word;
        int frame = 0;
        double node = 0, ground = 0, sky = 0;
        if (!(words >> word) || word != "trace" || !(words >> frame >> node >> ground >> sky))
        {
            continue;
        }
        ++traced;
        SCOPED_TRACE(line);
        EXPECT_NEAR(ground, 0, 0.011);
        EXPECT_NEAR(sky, -0.75 * previousNode, 0.011);
        previousNode = node;
    }
    EXPECT_GE(traced, kFrames - 2);

    lantern_test::RGBAImage frame;
    ASSERT_TRUE(lantern_test::readPng(shot, &frame));
    EXPECT_TRUE(lantern_test::matchesReference(frame, "tilemap_bundle_frame_40", 8));
}
