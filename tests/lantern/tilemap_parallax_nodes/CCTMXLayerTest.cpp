// Tiled maps and their layers: which layers are built, cell geometry and flags, cell
// changes that keep every quad at its cell, capacities, and calls the layer refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "TileMapTestFixture.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCSprite.h"
#include "support/LogLines.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

using namespace lantern;
using lantern_test::LogLines;
using lantern_test::layerIsConsistent;
using lantern_test::tmxLayer;
using lantern_test::tmxMap;
using lantern_test::tmxProperties;
using lantern_test::tmxTileset;

namespace {

// These are flip bits a TMX cell may carry above its GID, and the tests join them to a GID with
// bitwise or.
const unsigned int H = kCCTMXTileHorizontalFlag;
const unsigned int V = kCCTMXTileVerticalFlag;
const unsigned int D = kCCTMXTileDiagonalFlag;

class TMXLayerTest : public lantern_test::TileMapTest
{
protected:
    // The tileset image has to exist under the bundle before any map that names it is parsed.
    void SetUp() override
    {
        TileMapTest::SetUp();
        writeTileset("tiles.png", 4, 2, 32);
    }

    // A map of one layer "L" of width × height 32-pixel tiles from tiles.png (GIDs 1 to 8).
    CCTMXTiledMap* mapOf(int width, int height, const std::vector<uint32_t>& cells,
                         const std::string& orientation = "orthogonal", const std::string& layerInner = "")
    {
        // Layer data is zlib encoded, and layerInner is put inside the layer element, which is how
        // the vertex-z test passes its properties.
        const std::string body =
            tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("L", width, height, cells, "zlib", "", layerInner);
        return CCTMXTiledMap::createWithXML(tmxMap(orientation, width, height, 32, 32, body).c_str(), m_bundle.c_str());
    }

    CCTMXLayer* layerOf(int width, int height, const std::vector<uint32_t>& cells,
                        const std::string& orientation = "orthogonal", const std::string& layerInner = "")
    {
        CCTMXTiledMap* map = mapOf(width, height, cells, orientation, layerInner);
        // Returns null when the map fails to build or leaves "L" out, so callers assert before
        // using the result.
        return map ? map->layerNamed("L") : nullptr;
    }

    // Cell coordinates are whole numbers passed as floats, and the layer refuses fractional ones.
    static CCPoint cell(int x, int y) { return CCPoint(static_cast<float>(x), static_cast<float>(y)); }
};

}

TEST_F(TMXLayerTest, HiddenLayersGetNoChildAndNoIndex)
{
    const std::vector<uint32_t> cells(80, 1);
    const std::string body = tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("A", 10, 8, cells) +
                             tmxLayer("B", 10, 8, cells, "", "visible=\"0\"") + tmxLayer("C", 4, 4, std::vector<uint32_t>(16, 2));
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(tmxMap("orthogonal", 10, 8, 32, 32, body).c_str(), m_bundle.c_str());
    ASSERT_NE(map, nullptr);
    // Only A and C become children. The hidden B takes no index, so C gets tag and z order 1
    // rather than 2.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    CCTMXLayer* a = map->layerNamed("A");
    CCTMXLayer* c = map->layerNamed("C");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->getTag(), 0);
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(c->getTag(), 1);
    EXPECT_EQ(c->getZOrder(), 1);
    EXPECT_EQ(map->layerNamed("B"), nullptr);
    EXPECT_EQ(map->layerNamed("D"), nullptr);
    // The largest layer's size: 10 × 8 tiles of 32 pixels.
    EXPECT_TRUE(map->getContentSize().equals(CCSize(320, 256)));
    EXPECT_TRUE(map->getMapSize().equals(CCSize(10, 8)));
    EXPECT_TRUE(map->getTileSize().equals(CCSize(32, 32)));
}

TEST_F(TMXLayerTest, LayersWithoutUsableCellsOrTilesetAreLeftOutWithALogLine)
{
    const std::vector<uint32_t> cells = {1, 2, 3, 4};
    const struct
    {
        const char* name;
        std::string body;
    } cases[] = {
        {"no cell data", tmxTileset(1, "t", 32, 32, "tiles.png") + "<layer name=\"L\" width=\"2\" height=\"2\"/>"},
        {"short cell data", tmxTileset(1, "t", 32, 32, "tiles.png") + "<layer name=\"L\" width=\"2\" height=\"2\">" +
                                lantern_test::tmxData({1, 2, 3}) + "</layer>"},
        {"no tileset", tmxLayer("L", 2, 2, cells)},
        {"cells below every tileset", tmxTileset(10, "t", 32, 32, "tiles.png") + tmxLayer("L", 2, 2, cells)},
        {"all cells empty", tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("L", 2, 2, {0, 0, 0, 0})},
        {"image missing", tmxTileset(1, "t", 32, 32, "missing.png") + tmxLayer("L", 2, 2, cells)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case must log at least one line for the layer it leaves out.
        LogLines log;
        // "Good" reaches only the last tileset, which no case's layer reaches.
        const std::string body =
            c.body + tmxLayer("Good", 2, 2, {101, 102, 103, 104}) + tmxTileset(100, "good", 32, 32, "tiles.png");
        CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(tmxMap("orthogonal", 2, 2, 32, 32, body).c_str(), m_bundle.c_str());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->layerNamed("L"), nullptr);
        ASSERT_NE(map->layerNamed("Good"), nullptr);
        // Good keeps tag 0, so a left-out layer takes no index either.
        EXPECT_EQ(map->layerNamed("Good")->getTag(), 0);
        EXPECT_FALSE(log.lines().empty());
    }
}

TEST_F(TMXLayerTest, ALayerWithMoreCellsThanOneAtlasHoldsIsLeftOut)
{
    const int side = 129;  // 16641 cells, above kMaxAtlasQuads
    ASSERT_GT(side * side, static_cast<int>(CCTextureAtlas::kMaxAtlasQuads));
    LogLines log;
    CCTMXTiledMap* map = mapOf(side, side, std::vector<uint32_t>(side * side, 1));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->layerNamed("L"), nullptr);
    EXPECT_FALSE(log.lines().empty());
    // Many cells, few of them filled: built, with its capacity clamped to the atlas limit.
    std::vector<uint32_t> sparse(side * side, 0);
    sparse[0] = 1;
    sparse[side * side - 1] = 2;
    CCTMXLayer* layer = layerOf(side, side, sparse);
    ASSERT_NE(layer, nullptr);
    // The capacity is computed in float and truncated: 16641 × 0.35 + 1 = 5825.35, which gives
    // 5825.
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), static_cast<unsigned int>(side * side * 0.35f + 1));
    EXPECT_TRUE(layerIsConsistent(layer));
}

// Orthogonal y is flipped so that row 0 is on top: row 0 lands at (8 − 1 − 0) × 32 = 224 and row 7
// at 0. Isometric cell (3, 1) gives 16 × (8 + 3 − 1 − 1) = 144 and 16 × (16 − 3 − 1 − 2) = 160.
// Hex columns step by three quarters of a tile, which is 24 pixels.
TEST_F(TMXLayerTest, CellPositionsByOrientation)
{
    const struct
    {
        const char* orientation;
        CCPoint cell;
        CCPoint position;
    } cases[] = {
        {"orthogonal", CCPoint(2, 0), CCPoint(64, 224)},
        {"orthogonal", CCPoint(0, 7), CCPoint(0, 0)},
        // Iso: (tw / 2 × (w + x − y − 1), th / 2 × (2h − x − y − 2)) on an 8 × 8 map.
        {"isometric", CCPoint(0, 0), CCPoint(16 * 7, 16 * 14)},
        {"isometric", CCPoint(3, 1), CCPoint(16 * 9, 16 * 10)},
        // Hex: odd columns half a tile lower.
        {"hexagonal", CCPoint(1, 0), CCPoint(24, 224 - 16)},
        {"hexagonal", CCPoint(2, 0), CCPoint(48, 224)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        // Every case builds a fresh, fully filled 8 × 8 layer, so only the orientation differs
        // between them.
        CCTMXLayer* layer = layerOf(8, 8, std::vector<uint32_t>(64, 1), c.orientation);
        ASSERT_NE(layer, nullptr);
        const CCPoint p = layer->positionAt(c.cell);
        EXPECT_TRUE(p.equals(c.position)) << p.x << "," << p.y;
    }
}

TEST_F(TMXLayerTest, FlagsBecomeFlipsAndQuarterTurnsAlsoForCellSprites)
{
    const struct
    {
        unsigned int flags;
        float rotation;
        bool flipX;
        bool flipY;
    } cases[] = {
        {0, 0, false, false},
        {H, 0, true, false},
        {V, 0, false, true},
        {H | V, 0, true, true},
        {D, 270, true, false},
        {D | H, 90, false, false},
        {D | V, 270, false, false},
        {D | H | V, 90, true, false},
    };
    std::vector<uint32_t> cells;
    for (const auto& c : cases)
    {
        // Cell x holds GID 7 with the flags of case x on a layer one row high, so cell index, case
        // index and sprite tag coincide.
        cells.push_back(7 | c.flags);
    }
    CCTMXLayer* layer = layerOf(8, 1, cells);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layerIsConsistent(layer));
    for (int x = 0; x < 8; ++x)
    {
        SCOPED_TRACE(x);
        const auto& c = cases[x];
        // The first tileAt call makes the cell sprite, and later calls return the same one. The
        // sprite shows the flags as flips and quarter turns, while tileGIDAt strips them off.
        CCSprite* sprite = layer->tileAt(cell(x, 0));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getRotation(), c.rotation);
        EXPECT_EQ(sprite->isFlipX(), c.flipX);
        EXPECT_EQ(sprite->isFlipY(), c.flipY);
        EXPECT_EQ(layer->tileAt(cell(x, 0)), sprite);
        EXPECT_EQ(layer->tileGIDAt(cell(x, 0)), 7u);
        EXPECT_EQ(sprite->getTag(), x);
    }
    // Making eight cell sprites must leave the quads and atlas indices consistent.
    EXPECT_TRUE(layerIsConsistent(layer));
    EXPECT_EQ(layer->tileAt(cell(0, 0))->getParent(), layer);
}

TEST_F(TMXLayerTest, SetTileGIDOnACellSpriteAppliesTheNewFlagsZeroIncluded)
{
    CCTMXLayer* layer = layerOf(2, 1, {3 | H | V, 4});
    ASSERT_NE(layer, nullptr);
    CCSprite* sprite = layer->tileAt(cell(0, 0));
    ASSERT_TRUE(sprite->isFlipX() && sprite->isFlipY());
    // With no flags argument, zero is passed, so both flips on the existing sprite are cleared
    // instead of kept, and the stored cell loses its flag bits as well.
    layer->setTileGID(5, cell(0, 0));
    EXPECT_FALSE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_EQ(layer->getTiles()[0], 5u);
    // D | H gives a 90° turn, as in the table of the previous test, and the stored cell keeps the
    // GID and the flag bits together.
    layer->setTileGID(5, cell(0, 0), static_cast<ccTMXTileFlags>(D | H));
    EXPECT_EQ(sprite->getRotation(), 90);
    EXPECT_EQ(layer->getTiles()[0], 5u | D | H);
    EXPECT_TRUE(layerIsConsistent(layer));
}

TEST_F(TMXLayerTest, SetTileGIDChangesNothingInsertsRemovesOrUpdates)
{
    CCTMXLayer* layer = layerOf(4, 1, {1, 0, 0, 2});
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    // Setting the same GID and flags on a filled cell neither adds nor removes a quad.
    layer->setTileGID(1, cell(0, 0));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2u);
    // An empty cell gets its quad at the sorted position.
    layer->setTileGID(6, cell(2, 0), static_cast<ccTMXTileFlags>(H));
    // The atlas index array lists the cell index of each quad in quad order and stays sorted, so
    // cell 2 goes between 0 and 3.
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{0, 2, 3}));
    EXPECT_TRUE(layerIsConsistent(layer));
    // GID 0 removes the cell's quad together with its index entry.
    layer->setTileGID(0, cell(0, 0));
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{2, 3}));
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0)), 0u);
    // A filled cell given another GID is updated in place.
    layer->setTileGID(8, cell(3, 0));
    EXPECT_EQ(layer->tileGIDAt(cell(3, 0)), 8u);
    EXPECT_TRUE(layerIsConsistent(layer));
}

TEST_F(TMXLayerTest, RemovingACellWithASpriteRemovesItsChildAndQuad)
{
    // All eight cells are filled, so there are eight quads, and the two tileAt calls make two
    // sprite children.
    CCTMXLayer* layer = layerOf(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(layer, nullptr);
    CCSprite* second = layer->tileAt(cell(1, 0));
    CCSprite* last = layer->tileAt(cell(3, 1));
    ASSERT_NE(second, nullptr);
    layer->removeTileAt(cell(1, 0));
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 7u);
    // Removing quad 1 shifts every later quad down by one, so the sprite of cell 7 moves from
    // atlas index 7 to 6.
    EXPECT_EQ(last->getAtlasIndex(), 6u);
    EXPECT_EQ(layer->tileAt(cell(1, 0)), nullptr);
    EXPECT_TRUE(layerIsConsistent(layer));
    // Taking a cell sprite out of the layer empties its cell.
    layer->removeChild(last, true);
    EXPECT_EQ(layer->tileGIDAt(cell(3, 1)), 0u);
    EXPECT_TRUE(layerIsConsistent(layer));
    // Nothing joins from outside.
    layer->addChild(CCSprite::create());
    // The foreign sprite is refused, so the count stays at zero once last is gone.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(TMXLayerTest, EveryStepOfAScriptedAndARandomSequenceKeepsTheInvariant)
{
    CCTMXLayer* layer = layerOf(6, 5, std::vector<uint32_t>(30, 0));
    // All cells empty: no tileset qualifies, so make one cell filled to build the layer.
    ASSERT_EQ(layer, nullptr);
    std::vector<uint32_t> cells(30, 0);
    // Index 7 is cell (1, 1) on a layer six cells wide.
    cells[7] = 2;
    layer = layerOf(6, 5, cells);
    ASSERT_NE(layer, nullptr);

    // Sprite only makes the cell sprite, so every later change to that cell must keep the sprite
    // in step with its quad.
    enum Op { Insert, Update, Remove, Sprite };
    const struct
    {
        Op op;
        int x, y;
        unsigned int gid;
    } script[] = {
        {Insert, 0, 0, 1}, {Insert, 5, 4, 3}, {Sprite, 1, 1, 0}, {Insert, 2, 1, 4 | H},
        {Update, 1, 1, 5 | D}, {Sprite, 5, 4, 0}, {Insert, 3, 0, 6}, {Remove, 1, 1, 0},
        {Update, 5, 4, 1 | V}, {Remove, 0, 0, 0}, {Insert, 0, 0, 7}, {Sprite, 0, 0, 0},
    };
    auto apply = [&](Op op, int x, int y, unsigned int gid) {
        switch (op)
        {
        case Insert:
        case Update:
            // The masks split a scripted value into its GID part and its flag part, because
            // setTileGID takes the two separately.
            layer->setTileGID(gid & kCCFlippedMask, cell(x, y), static_cast<ccTMXTileFlags>(gid & kCCFlipedAll));
            break;
        case Remove:
            layer->removeTileAt(cell(x, y));
            break;
        case Sprite:
            layer->tileAt(cell(x, y));
            break;
        }
    };
    for (size_t i = 0; i < sizeof(script) / sizeof(script[0]); ++i)
    {
        SCOPED_TRACE(i);
        apply(script[i].op, script[i].x, script[i].y, script[i].gid);
        // ASSERT stops at the first step that breaks the invariant, and SCOPED_TRACE reports that
        // step's index.
        ASSERT_TRUE(layerIsConsistent(layer));
    }

    // A fixed seed makes the random sequence the same on every run.
    std::mt19937 random(20261212);
    const unsigned int flagChoices[] = {0, H, V, D, H | V, D | H, D | V, D | H | V};
    for (int step = 0; step < 400; ++step)
    {
        SCOPED_TRACE(step);
        const Op op = static_cast<Op>(random() % 4);
        const int x = static_cast<int>(random() % 6);
        const int y = static_cast<int>(random() % 5);
        // GIDs 1 to 8 cover the whole tileset, each paired with one of the eight flag
        // combinations.
        const unsigned int gid = (1 + random() % 8) | flagChoices[random() % 8];
        apply(op, x, y, gid);
        ASSERT_TRUE(layerIsConsistent(layer));
    }
}

TEST_F(TMXLayerTest, QuadCapacityStartsAtAThirdOfTheCellsAndGrowsByAThird)
{
    std::vector<uint32_t> cells(100, 0);
    for (int i = 0; i < 36; ++i)
    {
        cells[i] = 1;
    }
    CCTMXLayer* layer = layerOf(10, 10, cells);
    ASSERT_NE(layer, nullptr);
    // 10 × 10 × 0.35 + 1
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 36u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 36u);
    layer->setTileGID(2, cell(5, 5));
    // The 37th quad overflows 36. Every expected capacity here fits (old + 1) × 4 / 3, truncated:
    // (36 + 1) × 4 / 3 = 49.3, which gives 49. The full 20 × 20 layer starts at 400 × 0.35 + 1 =
    // 141 and stops at 452, the first capacity that holds 400.
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 49u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 37u);
    EXPECT_TRUE(layerIsConsistent(layer));
    // A full layer grows from 141 by a third at a time: 189, 253, 338, 452.
    CCTMXLayer* full = layerOf(20, 20, std::vector<uint32_t>(400, 1));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getTextureAtlas()->getCapacity(), 452u);
    EXPECT_EQ(full->getTextureAtlas()->getTotalQuads(), 400u);
    EXPECT_TRUE(layerIsConsistent(full));
}

// "-5" gives every quad the same z. "automatic" makes z depend on the row: on this layer of 10
// rows, row y gets −(10 − y), so −10 for row 0 and −1 for row 9.
TEST_F(TMXLayerTest, VertexZFromTheLayerProperty)
{
    const struct
    {
        const char* value;
        int row0;
        int row9;
    } cases[] = {{"-5", -5, -5}, {"automatic", -10, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        CCTMXLayer* layer = layerOf(2, 10, std::vector<uint32_t>(20, 1), "orthogonal",
                                    tmxProperties({{"cc_vertexz", c.value}, {"cc_alpha_func", "0.5"}}));
        ASSERT_NE(layer, nullptr);
        const ccV3F_C4B_T2F_Quad* quads = layer->getTextureAtlas()->getQuads();
        EXPECT_EQ(quads[0].bl.vertices.z, c.row0);
        // Every cell is filled, so quad 19 is cell (1, 9), the last one.
        EXPECT_EQ(quads[19].tr.vertices.z, c.row9);
        // The cell sprite gets the same z as its quad.
        EXPECT_EQ(layer->tileAt(cell(1, 9))->getVertexZ(), c.row9);
        EXPECT_STREQ(layer->propertyNamed("cc_vertexz")->getCString(), c.value);
    }
}

TEST_F(TMXLayerTest, CellCallsOutsideTheCellsOrAfterReleaseMapChangeNothing)
{
    CCTMXLayer* layer = layerOf(3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_NE(layer, nullptr);
    // A script may make the layer look larger than its cells.
    layer->setLayerSize(CCSize(100, 100));
    // Points that are negative, beyond the real 3 × 2 cells, fractional, NaN or too large for an
    // int are all refused.
    const CCPoint outside[] = {cell(-1, 0), cell(0, -1), cell(0, 2), cell(100, 0), CCPoint(0.5f, 0),
                               CCPoint(NAN, 0), CCPoint(1e30f, 1e30f), cell(50, 50)};
    for (const CCPoint& p : outside)
    {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        LogLines log;
        EXPECT_EQ(layer->tileAt(p), nullptr);
        EXPECT_EQ(layer->tileGIDAt(p), 0u);
        layer->setTileGID(2, p);
        layer->removeTileAt(p);
        // Each of the four calls logs one line and changes nothing.
        EXPECT_EQ(log.lines().size(), 4u);
    }
    // Putting the true size back lets the consistency check read the real cells.
    layer->setLayerSize(CCSize(3, 2));
    EXPECT_TRUE(layerIsConsistent(layer));

    // Without a tileset, a cell sprite or a new tile has no rectangle.
    CCTMXTilesetInfo* tileset = layer->getTileSet();
    // The retain keeps a reference to the tileset while the layer holds none, so it can be set
    // back afterwards.
    tileset->retain();
    layer->setTileSet(nullptr);
    EXPECT_EQ(layer->tileAt(cell(0, 0)), nullptr);
    layer->setTileGID(3, cell(0, 0));
    // The filled cell keeps GID 1 because, with no tileset, no rectangle for GID 3 can be found.
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0)), 1u);
    layer->setTileSet(tileset);
    tileset->release();

    const unsigned int quads = layer->getTextureAtlas()->getTotalQuads();
    // Running set-up a second time must not add quads for cells that already have one.
    layer->setupTiles();
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), quads);

    // releaseMap frees the cell array, and after that every cell call logs a line and leaves the
    // quads alone.
    layer->releaseMap();
    EXPECT_EQ(layer->getTiles(), nullptr);
    LogLines log;
    EXPECT_EQ(layer->tileAt(cell(0, 0)), nullptr);
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0)), 0u);
    layer->setTileGID(2, cell(0, 0));
    layer->removeTileAt(cell(0, 0));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), quads);
}

TEST_F(TMXLayerTest, ALayerMadeDirectlyTakesTheCellsOfItsInfo)
{
    const std::string xml = tmxMap("orthogonal", 2, 1, 32, 32,
                                   tmxTileset(1, "t", 32, 32, "tiles.png") + tmxLayer("L", 2, 1, {1, 2}));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), m_bundle.c_str());
    ASSERT_NE(info, nullptr);
    CCTMXLayerInfo* layerInfo = static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    CCTMXTilesetInfo* tileset = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    // The layer takes the info's cell array rather than copying it, which leaves the info's
    // pointer null.
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, info);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layerInfo->m_pTiles, nullptr);
    // A second layer over the same info has no cells to take.
    LogLines log;
    // That makes a second layer over the same info fail, and one without a tileset fails too.
    EXPECT_EQ(CCTMXLayer::create(tileset, layerInfo, info), nullptr);
    EXPECT_EQ(CCTMXLayer::create(nullptr, layerInfo, info), nullptr);
    // Before set-up no cell has a quad to change, and a size set by a script does not
    // change which cells set-up reads.
    layer->setLayerSize(CCSize(50, 50));
    EXPECT_EQ(layer->tileAt(cell(0, 0)), nullptr);
    layer->removeTileAt(cell(0, 0));
    layer->setTileGID(5, cell(1, 0));
    // Set-up reads the 2 × 1 cells from the info, so the earlier setTileGID(5) had no effect and
    // cell (1, 0) still holds 2.
    layer->setupTiles();
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0)), 1u);
    EXPECT_EQ(layer->tileGIDAt(cell(1, 0)), 2u);
    EXPECT_TRUE(layerIsConsistent(layer));
}

TEST_F(TMXLayerTest, MapLookups)
{
    const std::string body = tmxProperties({{"music", "calm"}}) +
                             tmxTileset(1, "t", 32, 32, "tiles.png", "", "<tile id=\"2\">" + tmxProperties({{"solid", "1"}}) + "</tile>") +
                             tmxLayer("L", 1, 1, {1}) + "<objectgroup name=\"spawn\"><object name=\"hero\" x=\"1\" y=\"2\"/></objectgroup>";
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(tmxMap("orthogonal", 1, 1, 32, 32, body).c_str(), m_bundle.c_str());
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->propertyNamed("music")->getCString(), "calm");
    EXPECT_EQ(map->propertyNamed("none"), nullptr);
    // Tile id 2 in a tileset that starts at GID 1 is GID 3. GID 4 has no tile element, so it has
    // no properties.
    ASSERT_NE(map->propertiesForGID(3), nullptr);
    EXPECT_EQ(map->propertiesForGID(4), nullptr);
    ASSERT_NE(map->objectGroupNamed("spawn"), nullptr);
    EXPECT_NE(map->objectGroupNamed("spawn")->objectNamed("hero"), nullptr);
    EXPECT_EQ(map->objectGroupNamed("none"), nullptr);
    EXPECT_EQ(map->getMapOrientation(), CCTMXOrientationOrtho);
    // A missing file and malformed XML both give null rather than a half-built map.
    EXPECT_EQ(CCTMXTiledMap::create((m_bundle + "/none.tmx").c_str()), nullptr);
    EXPECT_EQ(CCTMXTiledMap::createWithXML("<map><layer></map>", ""), nullptr);
}
