/*
 * Turns a 24-bit TGA into a grid of tiles on an atlas node. initWithTileFile loads and checks the
 * image and counts non-empty cells to size the node. updateAtlasValues then writes one quad per
 * non-empty cell and records each quad index under an "x,y" key. setTile edits a pixel and
 * rewrites the quad at that recorded index, and tileAt reads pixels back; both go through
 * pixelAt's bounds check. releaseMap drops the image and the index, and after that both calls
 * refuse.
 */
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

NS_CC_BEGIN

namespace {

// Bytes of a map pixel: red, green, blue.
const int kMapPixelBytes = 3;

std::string cellKey(long x, long y)
{
    // Cell (3, 12) gets the key "3,12"; setTile rebuilds the same text from its position to find
    // the quad.
    return std::to_string(x) + "," + std::to_string(y);
}

}

CCTileMapAtlas::CCTileMapAtlas()
    : m_pTGAInfo(nullptr)
    , m_pPosToAtlasIndex(nullptr)
    , m_nItemsToRender(0)
{
}

CCTileMapAtlas::~CCTileMapAtlas()
{
    tgaDestroy(m_pTGAInfo);
    CC_SAFE_RELEASE(m_pPosToAtlasIndex);
}

CCTileMapAtlas* CCTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    CCTileMapAtlas* atlas = new CCTileMapAtlas();
    if (atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight))
    {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool CCTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    if (!tile || !mapFile || tileWidth <= 0 || tileHeight <= 0)
    {
        CCLog("CCTileMapAtlas: needs a tile image, a map and a tile size above 0");
        return false;
    }
    if (!loadTGAfile(mapFile))
    {
        return false;
    }
    // The count of non-empty cells is passed to the atlas node's init as its item count, so it
    // must be computed first.
    calculateItemsToRender();
    if (!CCAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth), static_cast<unsigned int>(tileHeight),
                                       static_cast<unsigned int>(m_nItemsToRender)))
    {
        return false;
    }
    // m_uItemsPerRow comes from the base init. Item lookups divide by it, so a tile image narrower
    // than one item is refused here.
    if (m_uItemsPerRow == 0)
    {
        CCLog("CCTileMapAtlas: no %d-pixel item fits across %s", tileWidth, tile);
        return false;
    }
    // updateAtlasValues returns at once without this dictionary, so it must exist first.
    m_pPosToAtlasIndex = new CCDictionary();
    updateAtlasValues();
    // The size is in points: a 40x30 map of 16x16 tiles is 640x480. The product is taken in double
    // so large maps do not overflow int.
    setContentSize(CCSize(static_cast<float>(static_cast<double>(m_pTGAInfo->width) * tileWidth),
                          static_cast<float>(static_cast<double>(m_pTGAInfo->height) * tileHeight)));
    return true;
}

bool CCTileMapAtlas::loadTGAfile(const char* file)
{
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(file);
    tImageTGA* info = tgaLoad(path.c_str());
    // A load that returns an info block with an error status still has that block destroyed before
    // returning false.
    if (!info || info->status != TGA_OK)
    {
        CCLog("CCTileMapAtlas: can not read the map %s", file);
        tgaDestroy(info);
        return false;
    }
    // Cells are read with a 3-byte stride.
    if (info->pixelDepth != 24 || info->width <= 0 || info->height <= 0 || !info->imageData)
    {
        CCLog("CCTileMapAtlas: the map %s is not a 24-bit image", file);
        tgaDestroy(info);
        return false;
    }
    setTGAInfo(info);
    return true;
}

void CCTileMapAtlas::setTGAInfo(tImageTGA* info)
{
    if (info == m_pTGAInfo)
    {
        // Passing the current map again returns here, so the map is not destroyed while still
        // being kept.
        return;
    }
    tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = info;
}

void CCTileMapAtlas::calculateItemsToRender()
{
    m_nItemsToRender = 0;
    const size_t count = static_cast<size_t>(m_pTGAInfo->width) * static_cast<size_t>(m_pTGAInfo->height);
    for (size_t i = 0; i < count; ++i)
    {
        // A cell counts as non-empty by its red byte alone; pixels are 3 bytes, so cell i starts
        // at byte 3i.
        if (m_pTGAInfo->imageData[i * kMapPixelBytes] != 0)
        {
            ++m_nItemsToRender;
        }
    }
}

void CCTileMapAtlas::updateAtlasValues()
{
    if (!m_pTGAInfo || !m_pPosToAtlasIndex)
    {
        return;
    }
    int total = 0;
    const int width = m_pTGAInfo->width;
    const int height = m_pTGAInfo->height;
    // x is the outer loop, so atlas indexes run up each column first. In a fully filled 2x2 map,
    // cells (0,0), (0,1), (1,0) and (1,1) get 0 to 3.
    for (int x = 0; x < width; ++x)
    {
        // total stops at m_nItemsToRender, the count the node was initialised with, so no quad
        // index reaches past it.
        for (int y = 0; y < height && total < m_nItemsToRender; ++y)
        {
            const unsigned char* pixel =
                m_pTGAInfo->imageData + (static_cast<size_t>(x) + static_cast<size_t>(y) * width) * kMapPixelBytes;
            if (pixel[0] == 0)
            {
                continue;
            }
            const CCPoint cell(static_cast<float>(x), static_cast<float>(y));
            updateAtlasValueAt(cell, ccc3(pixel[0], pixel[1], pixel[2]), static_cast<unsigned int>(total));
            m_pPosToAtlasIndex->setObject(CCInteger::create(total), cellKey(x, y));
            ++total;
        }
    }
}

void CCTileMapAtlas::updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index)
{
    // An item past the tile image's rows gets an empty quad, not one sampling outside it.
    ccV3F_C4B_T2F_Quad quad = ccV3F_C4B_T2F_Quad();
    // Item r lies in row r / m_uItemsPerRow. With 4 per row and 4 per column, r = 16 falls in row
    // 4 and keeps the zeroed quad.
    if (value.r / m_uItemsPerRow < m_uItemsPerColumn)
    {
        quad = itemQuad(pos, value.r);
    }
    m_pTextureAtlas->updateQuad(&quad, index);
    m_pTextureAtlas->setDirty(true);
    // m_uQuadsToDraw only grows, so rewriting an early index never shrinks the drawn range.
    m_uQuadsToDraw = std::max(m_uQuadsToDraw, index + 1);
}

ccV3F_C4B_T2F_Quad CCTileMapAtlas::itemQuad(const CCPoint& pos, unsigned int item) const
{
    const int x = static_cast<int>(pos.x);
    const int y = static_cast<int>(pos.y);
    // Items run left to right, then down; with 4 per row, item 6 is column 2, row 1.
    const unsigned int column = item % m_uItemsPerRow;
    const unsigned int row = item / m_uItemsPerRow;

    // Texture coordinates are fractions of the texture's pixel size, so the item size in points is
    // scaled by the content scale factor first.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float itemWidthInPixels = m_uItemWidth * scale;
    const float itemHeightInPixels = m_uItemHeight * scale;
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());

    // With 16-point items at scale 1 on a 64-pixel-wide texture, column 2 spans 0.5 to 0.75.
    const float left = column * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = row * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    ccV3F_C4B_T2F_Quad quad;
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};

    // Vertices stay in points, unscaled, with y1 above y0, so map row y sits y item-heights above
    // the node's origin.
    const float x0 = static_cast<float>(static_cast<double>(x) * m_uItemWidth);
    const float y0 = static_cast<float>(static_cast<double>(y) * m_uItemHeight);
    const float x1 = x0 + m_uItemWidth;
    const float y1 = y0 + m_uItemHeight;
    quad.bl.vertices = {x0, y0, 0.0f};
    quad.br.vertices = {x1, y0, 0.0f};
    quad.tl.vertices = {x0, y1, 0.0f};
    quad.tr.vertices = {x1, y1, 0.0f};

    // The quad takes the node's displayed colour and opacity as they are when it is built.
    const ccColor4B color = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    return quad;
}

unsigned char* CCTileMapAtlas::pixelAt(const CCPoint& position, const char* caller)
{
    if (!m_pTGAInfo || !m_pPosToAtlasIndex)
    {
        CCLog("CCTileMapAtlas::%s: the map was released", caller);
        return nullptr;
    }
    const double x = position.x;
    const double y = position.y;
    // The negated comparisons also reject NaN, and the floor checks reject fractional cells such
    // as (1.5, 0).
    if (!(x >= 0.0) || !(y >= 0.0) || !(x < m_pTGAInfo->width) || !(y < m_pTGAInfo->height) || x != std::floor(x) ||
        y != std::floor(y))
    {
        CCLog("CCTileMapAtlas::%s: cell (%g, %g) is outside the map", caller, x, y);
        return nullptr;
    }
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_pTGAInfo->width);
    return m_pTGAInfo->imageData + index * kMapPixelBytes;
}

ccColor3B CCTileMapAtlas::tileAt(const CCPoint& position)
{
    const unsigned char* pixel = pixelAt(position, "tileAt");
    if (!pixel)
    {
        return ccBLACK;
    }
    return ccc3(pixel[0], pixel[1], pixel[2]);
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const CCPoint& position)
{
    unsigned char* pixel = pixelAt(position, "setTile");
    // An empty cell (red 0) got no quad or index, so it is not filled in here.
    if (!pixel || pixel[0] == 0)
    {
        return;
    }
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;
    const std::string key = cellKey(static_cast<long>(position.x), static_cast<long>(position.y));
    CCInteger* index = dynamic_cast<CCInteger*>(m_pPosToAtlasIndex->objectForKey(key));
    if (!index)
    {
        return;
    }
    updateAtlasValueAt(position, tile, static_cast<unsigned int>(index->getValue()));
}

void CCTileMapAtlas::releaseMap()
{
    tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = nullptr;
    // These null pointers are what make pixelAt and updateAtlasValues stop early afterwards.
    CC_SAFE_RELEASE_NULL(m_pPosToAtlasIndex);
}

NS_CC_END
