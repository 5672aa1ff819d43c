// Tile maps drawn headless and compared with reviewed frames: the eight flag combinations
// of an asymmetric tile, isometric blocks ordered by automatic vertex z through the alpha
// test, hexagonal columns, layer offsets, and one draw call per layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "TileMapTestFixture.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "support/LogLines.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::RGBAImage;
using lantern_test::tmxLayer;
using lantern_test::tmxMap;
using lantern_test::tmxProperties;
using lantern_test::tmxTileset;

namespace {

// One-letter aliases for the three flip bits, so the flag table below reads as the eight
// combinations of H, V and D.
const unsigned int H = kCCTMXTileHorizontalFlag;
const unsigned int V = kCCTMXTileVerticalFlag;
const unsigned int D = kCCTMXTileDiagonalFlag;

// Two 64 × 64 blocks seen from above at an angle: a light top diamond 64 × 32 and two
// darker sides below it, transparent around, red for item 0 and blue for item 1.
std::vector<uint8_t> blockPixels()
{
    // Two 64 × 64 items sit side by side in a 128-wide, 64-tall picture, so a pixel of item i at
    // (x, y) lands at index (y * 128 + i * 64 + x) * 4.
    const int width = 128;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * 64 * 4, 0);
    for (int item = 0; item < 2; ++item)
    {
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                // dx is the pixel centre's distance from column 32 as a fraction of 32. The
                // diamond test adds the same fraction of 16 around row 16, so the top spans 64 ×
                // 32. For example, x = 0 and y = 16 give about 0.98 + 0.03, which is inside.
                const float dx = std::abs(x + 0.5f - 32) / 32;
                const bool top = dx + std::abs(y + 0.5f - 16) / 16 <= 1;
                // Below the top's lower edges, down by half the block.
                const float lowerEdge = 16 + 16 * (1 - dx);
                // Side pixels lie from row 16 down to 32 rows below the diamond's lower edge. At
                // the centre column dx is near 0, the lower edge is 32 and the side reaches row
                // 64. At the outer columns the lower edge is near 16 and the side stops near row
                // 48.
                const bool side = !top && y + 0.5f >= 16 && y + 0.5f <= lowerEdge + 32;
                if (!top && !side)
                {
                    continue;
                }
                // Top, left side and right side get three different shades, so the reference frame
                // shows which faces of which block won the depth test.
                const uint8_t shade = top ? 255 : (x < 32 ? 170 : 100);
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + item * 64 + x) * 4];
                // Only red carries the shade for item 0 and only blue for item 1; the other
                // channels stay at 40, so the two layers' blocks are told apart by hue.
                p[0] = item == 0 ? shade : 40;
                p[1] = 40;
                p[2] = item == 1 ? shade : 40;
                p[3] = 255;
            }
        }
    }
    return rgba;
}

class TMXRendering : public lantern_test::TileMapTest
{
protected:
    void SetUp() override
    {
        TileMapTest::SetUp();
        // Every test that names tiles.png draws from this picture of 4 × 2 tiles of 32 pixels.
        writeTileset("tiles.png", 4, 2, 32);
    }

    CCTMXTiledMap* map(const std::string& xml)
    {
        // The bundle path is passed as the base, so tileset image names in the XML resolve against
        // the test bundle.
        return CCTMXTiledMap::createWithXML(xml.c_str(), m_bundle.c_str());
    }

    static RGBAImage render(CCNode* node, int width, int height, bool depth = false)
    {
        // Each frame starts from transparent black colour and a cleared depth buffer, so nothing
        // from an earlier render leaks into the compared pixels.
        usePixelProjection();
        director()->setDepthTest(depth);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        node->visit();
        RGBAImage frame = lantern_test::readPixels(0, 0, width, height);
        // Depth testing is director-wide, so it is turned back off before returning; a later
        // render asked for without depth would otherwise still use it.
        director()->setDepthTest(false);
        return frame;
    }
};

}

TEST_F(TMXRendering, OrthogonalFlagCombinationsAlsoThroughACellSprite)
{
    // All eight combinations of the three flip bits are applied to the same tile GID 2, one per
    // cell, giving a strip of 8 cells of 32 pixels that the 256 × 32 frame covers exactly.
    const unsigned int flags[] = {0, H, V, H | V, D, D | H, D | V, D | H | V};
    std::vector<uint32_t> cells;
    for (unsigned int f : flags)
    {
        cells.push_back(2 | f);
    }
    CCTMXTiledMap* tiled = map(tmxMap("orthogonal", 8, 1, 32, 32,
                                      tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("L", 8, 1, cells)));
    ASSERT_NE(tiled, nullptr);
    const RGBAImage before = render(tiled, 256, 32);
    EXPECT_TRUE(lantern_test::matchesReference(before, "tilemap_ortho_flags", 1));
    // Asking for a cell's sprite must not change how the cell looks.
    ASSERT_NE(tiled->layerNamed("L")->tileAt(CCPoint(5, 0)), nullptr);
    // The second frame is compared with the same reference as the first. This catches any change
    // that fetching the sprite of cell 5, which carries D | H, makes to the drawn quad.
    const RGBAImage after = render(tiled, 256, 32);
    EXPECT_TRUE(lantern_test::matchesReference(after, "tilemap_ortho_flags", 1));
}

TEST_F(TMXRendering, IsometricBlocksMeetByAutomaticVertexZ)
{
    writePngFile("blocks.png", 128, 64, blockPixels());
    // Both 4 × 4 grids are indexed x + y * 4. The front layer holds GID 1 (red block) at (2, 2)
    // and (3, 0); the back layer holds GID 2 (blue block) at (1, 1) and (0, 3).
    std::vector<uint32_t> front(16, 0);
    std::vector<uint32_t> back(16, 0);
    front[2 + 2 * 4] = 1;
    front[3 + 0 * 4] = 1;
    back[1 + 1 * 4] = 2;
    back[0 + 3 * 4] = 2;
    // Both layers get automatic vertex z and an alpha threshold of 0.5, the two properties the
    // comment below depends on.
    const std::string properties = tmxProperties({{"cc_vertexz", "automatic"}, {"cc_alpha_func", "0.5"}});
    // The front layer is drawn first: only the depth test puts it before the back one,
    // and only the alpha test lets the back one show through its clear corners.
    const std::string body = tmxTileset(1, "blocks", 64, 64, "blocks.png") +
                             tmxLayer("front", 4, 4, front, "", "", properties) +
                             tmxLayer("back", 4, 4, back, "", "", properties);
    // The map's tiles are 64 × 32 but the tileset's are 64 × 64, so each block rises a full
    // diamond's height above its cell.
    CCTMXTiledMap* tiled = map(tmxMap("isometric", 4, 4, 64, 32, body));
    ASSERT_NE(tiled, nullptr);
    // This is the only render here with the depth test on, which vertex z needs to order the
    // layers.
    EXPECT_TRUE(lantern_test::matchesReference(render(tiled, 256, 192, true), "tilemap_iso_vertex_z", 1));
}

TEST_F(TMXRendering, HexagonalOddColumnsSitHalfATileLower)
{
    // GIDs 1 to 8 name all eight tiles of tiles.png once each, so every cell of the 4 × 2
    // hexagonal grid is distinguishable in the reference.
    CCTMXTiledMap* tiled = map(tmxMap("hexagonal", 4, 2, 32, 32,
                                      tmxTileset(1, "t", 32, 32, "tiles.png") +
                                          tmxLayer("L", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8})));
    ASSERT_NE(tiled, nullptr);
    EXPECT_TRUE(lantern_test::matchesReference(render(tiled, 128, 64), "tilemap_hex_columns", 1));
}

TEST_F(TMXRendering, LayerOffsetsAndOneDrawCallPerLayer)
{
    const std::string body = tmxTileset(1, "t", 32, 32, "tiles.png") +
                             tmxLayer("ground", 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                             tmxLayer("raised", 3, 3, {0, 0, 0, 4, 0, 0, 0, 0, 6}, "", "x=\"1\" y=\"-1\"");
    CCTMXTiledMap* tiled = map(tmxMap("orthogonal", 3, 3, 32, 32, body));
    ASSERT_NE(tiled, nullptr);
    tiled->setPosition(CCPoint(0, 0));
    EXPECT_TRUE(tiled->layerNamed("raised")->getPosition().equals(CCPoint(32, 32)));
    // This frame is drawn before the counter exists, so only the calls of the second, identical
    // frame are counted.
    render(tiled, 128, 128);
    CountingGL gl;
    const RGBAImage frame = render(tiled, 128, 128);
    // Two layers of several tiles each are expected to take exactly two draw calls, one per layer,
    // however many cells they fill.
    EXPECT_EQ(gl.counts().drawCalls(), 2);
    EXPECT_TRUE(lantern_test::matchesReference(frame, "tilemap_layer_offsets", 1));
}

namespace {

// A tileset of 16-pixel tiles, 3 across and 2 down, with a margin of 2 and a spacing of 2,
// and a strip past the last whole column and row: 61 x 47. Everything that is not a tile
// is magenta, so a quad sampling past a tile shows.
const int kEdgeTile = 16;
// 3 columns by 2 rows give the 6 tiles that tileCount is checked against. With margin and spacing
// 2, the width is 2 + 3 × 18 = 56 plus a 5-pixel strip = 61, and the height is 2 + 2 × 18 = 38
// plus 9 = 47.
const int kEdgeColumns = 3;

std::vector<uint8_t> marginTilesetPixels(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The cell column and row use an 18-pixel pitch, a 16-pixel tile plus 2 of spacing.
            // For x below 2 the division truncates toward zero, but the x >= 2 test below rules
            // those pixels out anyway.
            const int cx = (x - 2) / (kEdgeTile + 2);
            const int cy = (y - 2) / (kEdgeTile + 2);
            // A pixel is in a tile only within the first 16 of its 18-pixel pitch and only in
            // columns 0 to 2 and rows 0 to 1. Strip pixels such as x = 56..60 (cx = 3) or y =
            // 38..46 (cy = 2) stay magenta even where the pitch alone would fit.
            const bool inTile = x >= 2 && y >= 2 && (x - 2) % (kEdgeTile + 2) < kEdgeTile &&
                                (y - 2) % (kEdgeTile + 2) < kEdgeTile && cx < kEdgeColumns && cy < 2;
            uint8_t rgb[3] = {255, 0, 255};
            if (inTile)
            {
                // Tile items are numbered row by row, from 0 at the top left to 5 at the bottom
                // right.
                lantern_test::tileColour(cy * kEdgeColumns + cx, rgb);
            }
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 255;
        }
    }
    return rgba;
}

// Every pixel of the cell's square is the item's colour, or clear for item -1.
::testing::AssertionResult cellShows(const RGBAImage& frame, int cell, int item)
{
    // For item -1 the expected pixel is transparent black: colour 0 and alpha 0.
    uint8_t rgb[3] = {0, 0, 0};
    if (item >= 0)
    {
        lantern_test::tileColour(item, rgb);
    }
    const uint8_t alpha = item >= 0 ? 255 : 0;
    for (int y = 0; y < kEdgeTile; ++y)
    {
        // Cell i covers columns i * 16 to i * 16 + 15 of the frame's top 16 rows. Colour may be
        // off by 1 per channel, but alpha must match exactly.
        for (int x = cell * kEdgeTile; x < (cell + 1) * kEdgeTile; ++x)
        {
            const uint8_t* p = frame.at(x, y);
            if (std::abs(p[0] - rgb[0]) > 1 || std::abs(p[1] - rgb[1]) > 1 || std::abs(p[2] - rgb[2]) > 1 ||
                p[3] != alpha)
            {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ","
                                                     << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}

TEST_F(TMXRendering, CellsThatAreNoTileOfTheirTilesetDrawNothingAndKeepTheirGID)
{
    writePngFile("edges.png", 61, 47, marginTilesetPixels(61, 47));
    // The cases name this bit "hexagonal rotation"; every cell carrying it is expected to draw
    // nothing.
    const unsigned int hex = 0x10000000u;
    const struct
    {
        const char* name;
        unsigned int gid;
        int item;
    } cases[] = {
        {"first tile", 5, 0},
        {"last whole tile", 10, 5},
        {"flipped", 8 | H, 3},
        {"empty", 0, -1},
        {"past the last tile, in the strip below", 11, -1},
        {"hexagonal rotation", 5 | hex, -1},
        {"hexagonal rotation with a flip", 7 | hex | H | D, -1},
        {"below the first GID", 4, -1},
        {"largest id", 0x1FFFFFFFu, -1},
        {"every bit", 0xFFFFFFFFu, -1},
    };
    std::vector<uint32_t> cells;
    for (const auto& c : cases)
    {
        cells.push_back(c.gid);
    }
    const int width = static_cast<int>(cells.size());
    const std::string tileset =
        tmxTileset(5, "edges", kEdgeTile, kEdgeTile, "edges.png", "margin=\"2\" spacing=\"2\"");
    CCTMXTiledMap* tiled =
        map(tmxMap("orthogonal", width, 1, kEdgeTile, kEdgeTile, tileset + tmxLayer("L", width, 1, cells)));
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("L");
    ASSERT_NE(layer, nullptr);
    // Only whole 16-pixel tiles count, so the margin, spacing and strip leave 3 × 2 = 6 tiles.
    EXPECT_EQ(layer->getTileSet()->tileCount(), 6u);
    const RGBAImage frame = render(tiled, width * kEdgeTile, kEdgeTile);
    for (int i = 0; i < width; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(cellShows(frame, i, cases[i].item));
        // Each stored GID is expected to equal the written value masked with kCCFlippedMask,
        // including cells that draw nothing.
        EXPECT_EQ(layer->tileGIDAt(CCPoint(static_cast<float>(i), 0)), cases[i].gid & kCCFlippedMask);
    }
}

TEST_F(TMXRendering, ACellSetToANonTileDrawsNothingUntilSetBack)
{
    writePngFile("edges.png", 61, 47, marginTilesetPixels(61, 47));
    // The second tileset is reached only by the cell of an implausible id: the layer keeps
    // the first, whose tiles the other cells name.
    const std::string body = tmxTileset(1, "edges", kEdgeTile, kEdgeTile, "edges.png", "margin=\"2\" spacing=\"2\"") +
                             tmxTileset(40, "other", kEdgeTile, kEdgeTile, "tiles.png") +
                             tmxLayer("L", 4, 1, {1, 2, 0x10000003u, 0});
    CCTMXTiledMap* tiled = map(tmxMap("orthogonal", 4, 1, kEdgeTile, kEdgeTile, body));
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* layer = tiled->layerNamed("L");
    ASSERT_NE(layer, nullptr);
    // The layer uses the tileset with first GID 1. The 0x10000003 cell does not pull in the
    // tileset starting at 40.
    EXPECT_EQ(layer->getTileSet()->m_uFirstGid, 1u);
    const CCPoint first(0, 0);
    const CCPoint second(1, 0);
    const CCPoint empty(3, 0);
    // Through the template quad, through a cell sprite, and into an empty cell.
    ASSERT_NE(layer->tileAt(second), nullptr);
    // GID 0x10000001 carries the bit treated above as hexagonal rotation, 7 with H is one past the
    // 6 tiles, and 11 is past them too, so all four cells are expected to stay clear.
    layer->setTileGID(0x10000001u, first);
    layer->setTileGID(7, second, kCCTMXTileHorizontalFlag);
    layer->setTileGID(11, empty);
    RGBAImage frame = render(tiled, 4 * kEdgeTile, kEdgeTile);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cellShows(frame, i, -1));
    }
    // The written values come back whole from tileGIDAt even though nothing was drawn for them.
    EXPECT_EQ(layer->tileGIDAt(first), 0x10000001u);
    EXPECT_EQ(layer->tileGIDAt(empty), 11u);
    // Valid GIDs written back make the cells draw again: 6 is item 5, 2 is item 1 and 4 is item 3,
    // while cell 2 still holds its 0x10000003 value and stays clear.
    layer->setTileGID(6, first);
    layer->setTileGID(2, second);
    layer->setTileGID(4, empty);
    frame = render(tiled, 4 * kEdgeTile, kEdgeTile);
    const int items[] = {5, 1, -1, 3};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cellShows(frame, i, items[i]));
    }
}

TEST_F(TMXRendering, AMapOfTwoExternalTilesetsDrawsEachLayerFromItsFile)
{
    writeTileset("maps/four.png", 4, 2, 32);
    writePngFile("maps/pair.png", 64, 32, lantern_test::tilesetPixels(2, 1, 32));
    writeBundleFile("maps/four.tsx", lantern_test::tsxDocument("four", 32, 32, "four.png"));
    writeBundleFile("maps/pair.tsx", lantern_test::tsxDocument("pair", 32, 32, "pair.png"));
    // four.tsx starts at GID 1 and pair.tsx at GID 21. Layer A's top row, 3 and 6, is items 2 and
    // 5 of four.png; layer B's bottom row, 21 and 22, is items 0 and 1 of pair.png.
    const std::string body = lantern_test::tmxExternalTileset(1, "four.tsx") +
                             lantern_test::tmxExternalTileset(21, "pair.tsx") + tmxLayer("A", 2, 2, {3, 6, 0, 0}) +
                             tmxLayer("B", 2, 2, {0, 0, 21, 22});
    const std::string path = writeBundleFile("maps/two.tmx", tmxMap("orthogonal", 2, 2, 32, 32, body));
    CCTMXTiledMap* tiled = CCTMXTiledMap::create(path.c_str());
    ASSERT_NE(tiled, nullptr);
    // One child per tile layer, with no extra child for either tileset.
    ASSERT_EQ(tiled->getChildrenCount(), 2u);
    const RGBAImage frame = render(tiled, 64, 64);
    // Rows top first: layer A's cells on top, B's below; each tile's lower half is its colour.
    const struct
    {
        int x, y, item;
    } cells[] = {{0, 0, 2}, {1, 0, 5}, {0, 1, 0}, {1, 1, 1}};
    for (const auto& c : cells)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        uint8_t rgb[3];
        lantern_test::tileColour(c.item, rgb);
        // Each cell is sampled at its centre column and at row 24 of 32, inside the lower half the
        // comment above names.
        const uint8_t* p = frame.at(c.x * 32 + 16, c.y * 32 + 24);
        EXPECT_EQ(p[0], rgb[0]);
        EXPECT_EQ(p[1], rgb[1]);
        EXPECT_EQ(p[2], rgb[2]);
        EXPECT_EQ(p[3], 255);
    }
}

namespace {

// The lower half of each 32-pixel cell of the top row shows its tile's colour.
::testing::AssertionResult rowShows(const RGBAImage& frame, const std::vector<int>& items)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        uint8_t rgb[3];
        lantern_test::tileColour(items[i], rgb);
        // Each cell is sampled at column i * 32 + 16, row 24, within the lower half; colour and
        // alpha must match exactly.
        const uint8_t* p = frame.at(static_cast<int>(i) * 32 + 16, 24);
        if (p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2] || p[3] != 255)
        {
            return ::testing::AssertionFailure() << "cell " << i << " is " << int(p[0]) << "," << int(p[1]) << ","
                                                 << int(p[2]) << "," << int(p[3]);
        }
    }
    return ::testing::AssertionSuccess();
}

}

TEST_F(TMXRendering, ATSXFileInAnotherFolderDrawsFromThePictureBesideIt)
{
    writeTileset("res/tilesets/tiles.png", 4, 2, 32);
    writeBundleFile("res/tilesets/tiles.tsx", lantern_test::tsxDocument("tiles", 32, 32, "tiles.png"));
    // The map in res/maps names the tileset by a path relative to itself, and the TSX names its
    // picture by a path relative to the TSX.
    const std::string body = lantern_test::tmxExternalTileset(1, "../tilesets/tiles.tsx") + tmxLayer("Ground", 2, 1, {3, 6});
    const std::string path = writeBundleFile("res/maps/m.tmx", tmxMap("orthogonal", 2, 1, 32, 32, body));
    lantern_test::LogLines log;
    CCTMXTiledMap* tiled = CCTMXTiledMap::create(path.c_str());
    ASSERT_NE(tiled, nullptr);
    // The streamed line is evaluated only if the expectation fails, which is exactly when the log
    // has a line to index.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    ASSERT_NE(tiled->layerNamed("Ground"), nullptr);
    // GIDs 3 and 6 are items 2 and 5 of tiles.png.
    EXPECT_TRUE(rowShows(render(tiled, 64, 32), {2, 5}));
}

TEST_F(TMXRendering, AnImageLayerIsLeftOutAndItsPictureIsNoTilesetsPicture)
{
    // Two tiles wide: the cells' tiles 5 and 7 are not in it.
    writePngFile("back.png", 64, 32, lantern_test::tilesetPixels(2, 1, 32));
    const std::string body = tmxTileset(1, "t", 32, 32, "tiles.png") +
                             "<imagelayer name=\"back\"><image source=\"back.png\" width=\"64\" height=\"32\"/>"
                             "</imagelayer>" + tmxLayer("Ground", 2, 1, {6, 8});
    lantern_test::LogLines log;
    CCTMXTiledMap* tiled = map(tmxMap("orthogonal", 2, 1, 32, 32, body));
    ASSERT_NE(tiled, nullptr);
    // Exactly one log line is expected: the notice that the image layer was left out.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("image layer back left out"), std::string::npos) << log.lines()[0];
    // Only the Ground tile layer becomes a child.
    EXPECT_EQ(tiled->getChildrenCount(), 1u);
    // GIDs 6 and 8 are items 5 and 7, which back.png does not hold. Correct colours show the tiles
    // come from tiles.png and not from the image layer's picture.
    EXPECT_TRUE(rowShows(render(tiled, 64, 32), {5, 7}));
}

// Four full 128 x 128 layers, each as large as one atlas draws: every layer's tile fills its
// own quarter of each cell, so each pixel shows the one layer that covers it.
TEST_F(TMXRendering, AWorldOfFourFullLayersOfTheLargestAtlasDrawsEachLayer)
{
    const int size = 4;
    const int layers = 4;
    // quarters.png is 16 × 4: four 4 × 4 items side by side, with a row stride of 16 pixels.
    std::vector<uint8_t> rgba(static_cast<size_t>(layers) * size * size * 4, 0);
    for (int item = 0; item < layers; ++item)
    {
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // Item k is opaque only in quarter k of its square, numbered 0 top left, 1 top
                // right, 2 bottom left and 3 bottom right; the other quarters stay transparent.
                if ((y / 2) * 2 + x / 2 != item)
                {
                    continue;
                }
                uint8_t* p = &rgba[(static_cast<size_t>(y) * layers * size + item * size + x) * 4];
                lantern_test::tileColour(item, p);
                p[3] = 255;
            }
        }
    }
    writePngFile("quarters.png", layers * size, size, rgba);
    const int side = 128;
    std::string body = tmxTileset(1, "quarters", size, size, "quarters.png");
    for (int item = 0; item < layers; ++item)
    {
        // Each layer fills all 128 × 128 cells with GID item + 1, stored with zlib encoding.
        body += tmxLayer("L" + std::to_string(item), side, side,
                         std::vector<uint32_t>(side * side, static_cast<uint32_t>(item + 1)), "zlib");
    }
    CCTMXTiledMap* tiled = map(tmxMap("orthogonal", side, side, size, size, body));
    ASSERT_NE(tiled, nullptr);
    ASSERT_EQ(tiled->getChildrenCount(), static_cast<unsigned int>(layers));
    // 128 cells of 4 pixels give a 512 × 512 frame.
    const int pixels = side * size;
    const RGBAImage frame = render(tiled, pixels, pixels);
    int wrong = 0;
    // Both loops stop after 10 bad pixels, which bounds the failure output.
    for (int y = 0; y < pixels && wrong < 10; ++y)
    {
        for (int x = 0; x < pixels && wrong < 10; ++x)
        {
            uint8_t expected[3];
            // The expected colour is the quarter the pixel falls in within its 4-pixel cell. For
            // example, x = 6 and y = 1 give (1 / 2) × 2 + (6 % 4) / 2 = 1.
            lantern_test::tileColour(((y % size) / 2) * 2 + (x % size) / 2, expected);
            const uint8_t* p = frame.at(x, y);
            for (int k = 0; k < 3; ++k)
            {
                if (std::abs(p[k] - expected[k]) > 2)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                    ++wrong;
                    break;
                }
            }
        }
    }
}
