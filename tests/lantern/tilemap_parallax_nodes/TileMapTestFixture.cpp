/*
 * Test fixture for tile-map cases, plus a check that a TMX layer's data agrees with itself.
 * TileMapTest adds a 640×960 window size to the texture fixture and clears actions and the
 * director after each case. writeTileset renders tilesetPixels into a PNG under the bundle.
 * layerIsConsistent first refreshes each child sprite's quad, then cross-checks the tile array,
 * the atlas-index array, the atlas quads and the child sprites. It returns the first mismatch as a
 * gtest failure message.
 */
#include "TileMapTestFixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "CCScheduler.h"
#include "TMXFixtures.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

using namespace lantern;

namespace lantern_test {

void TileMapTest::SetUp()
{
    TextureTest::SetUp();
    director()->setWinSizeInPoints(CCSize(640, 960));
}

void TileMapTest::TearDown()
{
    director()->getActionManager()->removeAllActions();
    director()->purgeDirector();
    TextureTest::TearDown();
}

std::string TileMapTest::writeTileset(const std::string& relativePath, int columns, int rows, int size)
{
    // The image is columns × size pixels wide and rows × size pixels high.
    return writePngFile(relativePath, columns * size, rows * size, tilesetPixels(columns, rows, size));
}

namespace {

struct Box
{
    // Axis-aligned bounds of a quad's four corners, in either vertex or texture space.
    float minX, minY, maxX, maxY;
};

template <class Get>
Box boxOf(const ccV3F_C4B_T2F_Quad& quad, Get get)
{
    const ccV3F_C4B_T2F* corners[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    // The bounds start inverted, so the first corner sets all four.
    Box box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (const ccV3F_C4B_T2F* c : corners)
    {
        float x = 0;
        float y = 0;
        get(*c, &x, &y);
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

bool near(float a, float b)
{
    // The tolerance is absolute (0.001), which suits both pixel positions and scaled texture
    // coordinates.
    return std::fabs(a - b) < 1e-3f;
}

}

::testing::AssertionResult layerIsConsistent(CCTMXLayer* layer)
{
    // Cell sprites write their quads when the batch draws; do what drawing does first.
    CCObject* pChild = nullptr;
    CCARRAY_FOREACH(layer->getChildren(), pChild)
    {
        static_cast<CCSprite*>(pChild)->updateTransform();
    }
    const std::vector<unsigned int>& index = layer->getAtlasIndexArray();
    const unsigned int* tiles = layer->getTiles();
    const unsigned int cells = layer->getCellCount();
    CCTextureAtlas* atlas = layer->getTextureAtlas();
    const unsigned int width = static_cast<unsigned int>(layer->getLayerSize().width);
    unsigned int filled = 0;
    // A GID of 0 marks an empty cell, so filled counts only the cells that should have quads.
    for (unsigned int z = 0; z < cells; ++z)
    {
        filled += tiles[z] != 0;
    }
    // There must be exactly one quad and one index entry for each filled cell.
    if (atlas->getTotalQuads() != filled || index.size() != filled)
    {
        return ::testing::AssertionFailure() << filled << " cells, " << atlas->getTotalQuads() << " quads, "
                                             << index.size() << " index entries";
    }
    CCTexture2D* texture = atlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    for (unsigned int i = 0; i < index.size(); ++i)
    {
        const unsigned int z = index[i];
        // Entries must be strictly increasing, in range and name filled cells. Quads are therefore
        // in cell order, with no duplicates or empty cells.
        if ((i > 0 && index[i - 1] >= z) || z >= cells || tiles[z] == 0)
        {
            return ::testing::AssertionFailure() << "entry " << i << " names cell " << z;
        }
        const ccV3F_C4B_T2F_Quad& quad = atlas->getQuads()[i];
        // Cell z maps to column z % width and row z / width. For example, width 10 and z 23 give
        // (3, 2).
        const CCPoint cell(static_cast<float>(z % width), static_cast<float>(z / width));
        const CCPoint corner = layer->positionAt(cell);
        const Box place = boxOf(quad, [](const ccV3F_C4B_T2F& v, float* x, float* y) {
            *x = v.vertices.x;
            *y = v.vertices.y;
        });
        // Only the minimum corner is compared with positionAt, so the quad's size is not checked.
        if (!near(place.minX, corner.x) || !near(place.minY, corner.y))
        {
            return ::testing::AssertionFailure() << "quad " << i << " of cell " << z << " is at (" << place.minX
                                                 << ", " << place.minY << "), not (" << corner.x << ", " << corner.y
                                                 << ")";
        }
        const CCRect rect = layer->getTileSet()->rectForGID(tiles[z]);
        const Box uv = boxOf(quad, [](const ccV3F_C4B_T2F& v, float* x, float* y) {
            *x = v.texCoords.u;
            *y = v.texCoords.v;
        });
        // Texture coordinates are normalised, so scaling by the texture's pixel size gives the
        // tile's pixel origin for comparison with rectForGID. Because the box takes minimums, a
        // flipped or rotated tile passes whenever its source rect is right.
        if (!near(uv.minX * textureWide, rect.origin.x) || !near(uv.minY * textureHigh, rect.origin.y))
        {
            return ::testing::AssertionFailure() << "quad " << i << " of cell " << z << " draws the wrong tile";
        }
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(layer->getChildren(), pObject)
    {
        CCSprite* sprite = static_cast<CCSprite*>(pObject);
        const unsigned int at = sprite->getAtlasIndex();
        // Cell sprites carry their cell index as their tag, so the sprite's atlas index must point
        // at the entry naming that cell.
        if (at >= index.size() || index[at] != static_cast<unsigned int>(sprite->getTag()))
        {
            return ::testing::AssertionFailure() << "sprite of cell " << sprite->getTag() << " has quad " << at;
        }
    }
    return ::testing::AssertionSuccess();
}

}
