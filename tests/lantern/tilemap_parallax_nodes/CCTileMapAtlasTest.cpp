// Grid maps read from TGA images: the quads a map gives, in which order and from which
// item, changing a cell, the four ways a map may be stored, and maps it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "TileMapTestFixture.h"
#include "support/LogLines.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

using namespace lantern;
using lantern_test::LogLines;
using lantern_test::tgaMap;

namespace {

// 4 × 3 cells, bottom row first: red 5 at (1, 0), red 1 at (2, 2), green and blue carried.
std::vector<uint8_t> sampleMap()
{
    // The map is 4 × 3 pixels of 3 bytes, indexed (y * 4 + x) * 3. put sets red to the item and
    // green to 9, and blue stays 0.
    std::vector<uint8_t> rgb(4 * 3 * 3, 0);
    auto put = [&](int x, int y, uint8_t r) {
        rgb[(y * 4 + x) * 3] = r;
        rgb[(y * 4 + x) * 3 + 1] = 9;
    };
    put(1, 0, 5);
    put(2, 2, 1);
    return rgb;
}

class TileMapAtlasTest : public lantern_test::TileMapTest
{
protected:
    void SetUp() override
    {
        TileMapTest::SetUp();
        // 4 items of 16 × 16 across, 2 down.
        writeTileset("items.png", 4, 2, 16);
    }

    CCTileMapAtlas* atlasFrom(const std::vector<uint8_t>& tga, int tileWidth = 16)
    {
        writeBytes("map.tga", tga);
        // The tile height is always 16; only the width can be varied, which the refused-map cases
        // use.
        return CCTileMapAtlas::create("items.png", "map.tga", tileWidth, 16);
    }

    static CCPoint cornerOf(CCTileMapAtlas* atlas, unsigned int quad)
    {
        const ccV3F_C4B_T2F& bl = atlas->getTextureAtlas()->getQuads()[quad].bl;
        return CCPoint(bl.vertices.x, bl.vertices.y);
    }

    static CCPoint itemOf(CCTileMapAtlas* atlas, unsigned int quad)
    {
        // Top left texture corner, in items.
        const ccV3F_C4B_T2F& tl = atlas->getTextureAtlas()->getQuads()[quad].tl;
        // items.png holds 4 items across and 2 down, so multiplying u by 4 and v by 2 turns
        // texture coordinates into an item column and row.
        return CCPoint(tl.texCoords.u * 4, tl.texCoords.v * 2);
    }
};

}

TEST_F(TileMapAtlasTest, QuadsGoColumnByColumnFromTheBottom)
{
    CCTileMapAtlas* atlas = atlasFrom(tgaMap(4, 3, sampleMap(), false, false));
    ASSERT_NE(atlas, nullptr);
    // Only the two cells with nonzero red give quads; cells with red 0 give none.
    ASSERT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);
    // Cell (1, 0) starts at (16, 0) and cell (2, 2) at (32, 32) with 16-pixel tiles. The column-1
    // cell comes first even though the column-2 cell is higher up.
    EXPECT_TRUE(cornerOf(atlas, 0).equals(CCPoint(16, 0)));
    EXPECT_TRUE(cornerOf(atlas, 1).equals(CCPoint(32, 32)));
    // Red 5 with 4 items a row: column 1 of row 1, rows counted from the image's top.
    EXPECT_TRUE(itemOf(atlas, 0).equals(CCPoint(1, 1)));
    EXPECT_TRUE(itemOf(atlas, 1).equals(CCPoint(1, 0)));
    // The content size is 4 × 16 by 3 × 16.
    EXPECT_TRUE(atlas->getContentSize().equals(CCSize(64, 48)));
    const ccColor3B pixel = atlas->tileAt(CCPoint(1, 0));
    EXPECT_EQ(pixel.r, 5);
    EXPECT_EQ(pixel.g, 9);
}

TEST_F(TileMapAtlasTest, SetTileChangesOnlyANonEmptyCellsQuad)
{
    CCTileMapAtlas* atlas = atlasFrom(tgaMap(4, 3, sampleMap(), false, false));
    ASSERT_NE(atlas, nullptr);
    atlas->setTile(ccc3(7, 0, 0), CCPoint(1, 0));
    // Red 7 is item column 7 % 4 = 3 and row 7 / 4 = 1. Only quad 0 changes, and the other cell
    // keeps (1, 0).
    EXPECT_TRUE(itemOf(atlas, 0).equals(CCPoint(3, 1)));
    EXPECT_TRUE(itemOf(atlas, 1).equals(CCPoint(1, 0)));
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 7);
    atlas->setTile(ccc3(6, 0, 0), CCPoint(2, 2));
    // Red 6 moves the other quad to (2, 1).
    EXPECT_TRUE(itemOf(atlas, 1).equals(CCPoint(2, 1)));
    // An empty cell can not be filled.
    atlas->setTile(ccc3(3, 0, 0), CCPoint(0, 0));
    EXPECT_EQ(atlas->tileAt(CCPoint(0, 0)).r, 0);
    // The cell stays empty and the quad count stays at 2.
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(TileMapAtlasTest, EveryStorageOfTheMapGivesTheSameQuads)
{
    CCTileMapAtlas* reference = atlasFrom(tgaMap(4, 3, sampleMap(), false, false));
    ASSERT_NE(reference, nullptr);
    // The reference is retained here and released after the loop, for the length of the
    // comparisons.
    reference->retain();
    const struct
    {
        const char* name;
        bool rle;
        bool topDown;
    } cases[] = {{"run-length", true, false}, {"top-down", false, true}, {"run-length top-down", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTileMapAtlas* atlas = atlasFrom(tgaMap(4, 3, sampleMap(), c.rle, c.topDown));
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);
        for (unsigned int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(cornerOf(atlas, i).equals(cornerOf(reference, i)));
            EXPECT_TRUE(itemOf(atlas, i).equals(itemOf(reference, i)));
        }
    }
    reference->release();
}

TEST_F(TileMapAtlasTest, MapsThatCanNotBeReadOrDrawnAreRefused)
{
    std::vector<uint8_t> deep = tgaMap(1, 1, {5, 0, 0}, false, false);
    // Byte 16 of a TGA header is the pixel depth. Setting it to 32 and appending one byte keeps
    // the data size consistent with 4 bytes per pixel.
    deep[16] = 32;
    deep.push_back(255);
    std::vector<uint8_t> truncated = tgaMap(4, 3, sampleMap(), false, false);
    // Dropping the last 5 bytes cuts into the pixel data.
    truncated.resize(truncated.size() - 5);
    const struct
    {
        const char* name;
        std::vector<uint8_t> tga;
        int tileWidth;
    } cases[] = {
        {"32 bits a pixel", deep, 16},
        {"truncated", truncated, 16},
        {"not a TGA", {1, 2, 3}, 16},
        {"no item fits across", tgaMap(4, 3, sampleMap(), false, false), 65},
        {"zero tile width", tgaMap(4, 3, sampleMap(), false, false), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        EXPECT_EQ(atlasFrom(c.tga, c.tileWidth), nullptr);
        // Every refusal is expected to log at least one line.
        EXPECT_FALSE(log.lines().empty());
    }
    EXPECT_EQ(CCTileMapAtlas::create("items.png", "missing.tga", 16, 16), nullptr);
}

TEST_F(TileMapAtlasTest, CellsOutsideTheMapOrAfterReleaseMapGiveBlackAndChangeNothing)
{
    CCTileMapAtlas* atlas = atlasFrom(tgaMap(4, 3, sampleMap(), false, false));
    ASSERT_NE(atlas, nullptr);
    // The points cover a negative x, x and y one past the 4 × 3 map, a fractional x and a NaN x.
    const CCPoint outside[] = {CCPoint(-1, 0), CCPoint(4, 0), CCPoint(0, 3), CCPoint(0.5f, 0), CCPoint(NAN, 1)};
    for (const CCPoint& p : outside)
    {
        LogLines log;
        const ccColor3B colour = atlas->tileAt(p);
        EXPECT_EQ(colour.r + colour.g + colour.b, 0);
        atlas->setTile(ccc3(7, 7, 7), p);
        // tileAt and setTile together are expected to log two lines, with the colour read as
        // black.
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // After releaseMap the TGA data is gone. tileAt gives black, and setTile leaves quad 0 at item
    // (1, 1) and the count at 2.
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTGAInfo(), nullptr);
    LogLines log;
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 0);
    atlas->setTile(ccc3(7, 0, 0), CCPoint(1, 0));
    EXPECT_TRUE(itemOf(atlas, 0).equals(CCPoint(1, 1)));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(TileMapAtlasTest, ItemsPastTheTileImageDrawNothingAlsoWhenSetLater)
{
    // Red 5 at (1, 0) is item 5; red 9 at (2, 2) is past the image's two rows of four, and so
    // is red 200 set into (1, 0) afterwards.
    std::vector<uint8_t> rgb = sampleMap();
    // Red 9 is item 9, past the 8 items of items.png.
    rgb[(2 * 4 + 2) * 3] = 9;
    CCTileMapAtlas* atlas = atlasFrom(tgaMap(4, 3, rgb, false, false));
    ASSERT_NE(atlas, nullptr);
    atlas->setPosition(CCPointZero);
    // Each call clears the surface, redraws the whole atlas at the origin and reads back the 16 ×
    // 16 square of cell (x, y).
    auto cellAt = [&](int x, int y) {
        clearSurface();
        usePixelProjection();
        atlas->visit();
        return lantern_test::readPixels(x * 16, y * 16, 16, 16);
    };
    uint8_t rgb5[3];
    lantern_test::tileColour(5, rgb5);
    // The white marker sits in the top-left quarter: the bottom row is the item's colour.
    EXPECT_EQ(cellAt(1, 0).at(8, 15)[0], rgb5[0]);
    EXPECT_TRUE(lantern_test::allPixelsAre(cellAt(2, 2), 0, 0, 0, 0));
    // Red 200 is far past the 8 items, so the cell is expected to go clear while tileAt still
    // reports the stored 200.
    atlas->setTile(ccc3(200, 0, 0), CCPoint(1, 0));
    EXPECT_TRUE(lantern_test::allPixelsAre(cellAt(1, 0), 0, 0, 0, 0));
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 200);
}
