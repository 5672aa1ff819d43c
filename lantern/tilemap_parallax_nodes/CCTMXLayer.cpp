/*
 * Draws a tile layer as one sprite batch with a quad per non-empty cell. setupTiles builds the
 * quads by reshaping one reused template sprite per cell. m_atlasIndexArray, kept sorted, gives
 * the cell index z = x + y * width of each quad by atlas position. Only cells asked for through
 * tileAt get a real child sprite, tagged with z. The cell calls need setupTiles to have run and
 * the cell array to still be there; releaseMap drops it. setTileGID chooses between inserting,
 * retexturing, updating and removing a quad.
 */
#include "tilemap_parallax_nodes/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

NS_CC_BEGIN

namespace {

// Share of the cells the atlas first has room for; it grows by a third when full.
const float kInitialCapacityShare = 0.35f;

// For example, (64, 32, 32, 32) at scale 2 becomes (32, 16, 16, 16).
CCRect scaledDown(const CCRect& rect, float scale)
{
    return CCRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
}

}

CCTMXLayer::CCTMXLayer()
    : m_tLayerSize(CCSizeZero)
    , m_tMapTileSize(CCSizeZero)
    , m_pTiles(nullptr)
    , m_uColumns(0)
    , m_uCellCount(0)
    , m_pTileSet(nullptr)
    , m_uLayerOrientation(CCTMXOrientationOrtho)
    , m_pProperties(nullptr)
    , m_cOpacity(255)
    , m_uMinGID(0)
    , m_uMaxGID(0)
    , m_nVertexZvalue(0)
    , m_bUseAutomaticVertexZ(false)
    , m_pReusedTile(nullptr)
    , m_fContentScaleFactor(1.0f)
    , m_bTilesSetUp(false)
{
}

CCTMXLayer::~CCTMXLayer()
{
    CC_SAFE_RELEASE(m_pTileSet);
    CC_SAFE_RELEASE(m_pReusedTile);
    CC_SAFE_RELEASE(m_pProperties);
    delete[] m_pTiles;
}

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCTMXLayer* layer = new CCTMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo))
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    if (!tilesetInfo || !layerInfo || !mapInfo || !layerInfo->m_pTiles)
    {
        CCLog("CCTMXLayer: a layer needs a tileset, a layer with cell data and a map");
        return false;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
    if (!texture)
    {
        CCLog("CCTMXLayer: layer %s: tileset image %s does not load", layerInfo->m_sName.c_str(),
              tilesetInfo->m_sSourceImage.c_str());
        return false;
    }
    const CCSize size = layerInfo->m_tLayerSize;
    // A 100 x 50 layer asks for 5000 * 0.35 + 1 = 1751 quads. The float comparison caps huge
    // layers at kMaxAtlasQuads before the cast could overflow.
    const float wanted = size.width * size.height * kInitialCapacityShare + 1.0f;
    const unsigned int capacity =
        wanted >= static_cast<float>(CCTextureAtlas::kMaxAtlasQuads) ? CCTextureAtlas::kMaxAtlasQuads
                                                                     : static_cast<unsigned int>(wanted);
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity))
    {
        return false;
    }

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // The layer owns the cells from here on: the info forgets them, so neither frees them
    // twice nor can a second layer be made over the same array.
    m_pTiles = layerInfo->m_pTiles;
    // Column and cell counts are fixed here and bound every later cell index, even if m_tLayerSize
    // changes.
    m_uColumns = static_cast<unsigned int>(size.width);
    m_uCellCount = m_uColumns * static_cast<unsigned int>(size.height);
    layerInfo->m_pTiles = nullptr;
    layerInfo->m_bOwnTiles = false;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    // The scale captured now turns this layer's pixel rects and positions into points.
    m_fContentScaleFactor = CCDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // The info's offset is in tiles; it becomes pixels here and points in the next line.
    const CCPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    setPosition(CCPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));
    // Room for one entry per cell, the most setupTiles can append.
    m_atlasIndexArray.reserve(m_uCellCount);
    setContentSize(CCSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileset)
{
    ccReplaceRetained(m_pTileSet, tileset);
}

void CCTMXLayer::setProperties(CCDictionary* properties)
{
    ccReplaceRetained(m_pProperties, properties);
}

// After this, cellIndex refuses every cell call and setupTiles does nothing; quads already in the
// atlas stay.
void CCTMXLayer::releaseMap()
{
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_atlasIndexArray.clear();
    m_atlasIndexArray.shrink_to_fit();
}

// Set-up

void CCTMXLayer::setupTiles()
{
    if (m_bTilesSetUp || !m_pTiles || !hasTileset("setupTiles"))
    {
        return;
    }
    // Marked before the quads are built; cellIndex relies on this flag.
    m_bTilesSetUp = true;
    CCTexture2D* texture = getTextureAtlas()->getTexture();
    // The tileset gets its image size from the texture, in pixels, before any tile rect is
    // computed.
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    // Read before the tiles go in, so vertexZForPos already knows fixed or automatic z for the
    // first tile.
    parseInternalProperties();

    // The cells as they were given: a script may have changed the layer size since.
    const unsigned int width = m_uColumns;
    const unsigned int height = width ? m_uCellCount / width : 0;
    m_tLayerSize = CCSize(static_cast<float>(width), static_cast<float>(height));
    // The atlas grows as the tiles go in; grown at once, it is the same without the copies.
    reserveAtlasFor(static_cast<unsigned int>(CCTMXLayerInfo::filledCells(m_pTiles, static_cast<size_t>(width) * height)));
    // Row-major order visits cells by increasing z, so each append lands at the end of
    // m_atlasIndexArray. The array stays sorted, which the binary searches below need.
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const unsigned int gid = m_pTiles[x + y * width];
            if (gid == 0)
            {
                continue;
            }
            appendTileForGID(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)));
            m_uMinGID = std::min(gid, m_uMinGID);
            m_uMaxGID = std::max(gid, m_uMaxGID);
        }
    }
}

void CCTMXLayer::parseInternalProperties()
{
    // cc_vertexz holds either a whole number, used as every tile's z, or "automatic". The latter
    // turns on per-row z and the alpha-test shader, fed by cc_alpha_func or 0.
    CCString* vertexz = propertyNamed("cc_vertexz");
    if (!vertexz)
    {
        return;
    }
    if (strcmp(vertexz->getCString(), "automatic") != 0)
    {
        m_nVertexZvalue = vertexz->intValue();
        return;
    }
    m_bUseAutomaticVertexZ = true;
    CCString* alphaFunc = propertyNamed("cc_alpha_func");
    const float alphaValue = alphaFunc ? alphaFunc->floatValue() : 0.0f;
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    // Without the shader, automatic z stays on but no alpha test is set up.
    if (!program)
    {
        return;
    }
    setShaderProgram(program);
    program->use();
    program->setUniformLocationWith1f(program->getUniformLocationForName(kCCUniformAlphaTestValue), alphaValue);
}

// Geometry of cells

CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& offset)
{
    // Orthogonal: offset (2, 1) with 32 x 32 tiles gives (64, -32). Isometric: (1, 0) with 64 x 32
    // tiles gives (32, -16). Other orientations get no offset.
    switch (m_uLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        return CCPoint(offset.x * m_tMapTileSize.width, -offset.y * m_tMapTileSize.height);
    case CCTMXOrientationIso:
        return CCPoint(m_tMapTileSize.width / 2 * (offset.x - offset.y),
                       m_tMapTileSize.height / 2 * (-offset.x - offset.y));
    default:
        return CCPointZero;
    }
}

// Orthogonal: in a 10-row layer of 32 x 32 tiles, cell (3, 0) is at (96, 288), so row 0 is the
// top. Isometric: a 10 x 10 layer of 64 x 32 tiles puts cell (0, 0) at (288, 288).
CCPoint CCTMXLayer::positionAt(const CCPoint& pos)
{
    CCPoint ret = CCPointZero;
    const float width = m_tLayerSize.width;
    const float height = m_tLayerSize.height;
    const float tileWidth = m_tMapTileSize.width;
    const float tileHeight = m_tMapTileSize.height;
    switch (m_uLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        ret = CCPoint(pos.x * tileWidth, (height - pos.y - 1) * tileHeight);
        break;
    case CCTMXOrientationIso:
        ret = CCPoint(tileWidth / 2 * (width + pos.x - pos.y - 1),
                      tileHeight / 2 * ((height * 2 - pos.x - pos.y) - 2));
        break;
    case CCTMXOrientationHex:
    {
        // Odd columns sit half a tile lower.
        const float shift = (static_cast<long long>(std::fmod(pos.x, 2.0f)) == 1) ? -tileHeight / 2 : 0.0f;
        ret = CCPoint(pos.x * tileWidth * 3 / 4, (height - pos.y - 1) * tileHeight + shift);
        break;
    }
    default:
        break;
    }
    // Pixels become points with the factor captured at init.
    return CCPoint(ret.x / m_fContentScaleFactor, ret.y / m_fContentScaleFactor);
}

// Orthogonal: in a 10-row layer, row 3 gets -7, so lower rows get larger z. Isometric: in a 10 x
// 10 layer, cell (3, 4) gets -(20 - 7) = -13.
int CCTMXLayer::vertexZForPos(const CCPoint& pos)
{
    if (!m_bUseAutomaticVertexZ)
    {
        return m_nVertexZvalue;
    }
    switch (m_uLayerOrientation)
    {
    case CCTMXOrientationOrtho:
        return static_cast<int>(-(m_tLayerSize.height - pos.y));
    case CCTMXOrientationIso:
    {
        const float sum = m_tLayerSize.width + m_tLayerSize.height;
        return static_cast<int>(-(sum - (pos.x + pos.y)));
    }
    default:
        return 0;
    }
}

CCRect CCTMXLayer::scaledRectForGID(unsigned int gid, float scale)
{
    // A GID that is not one of the tileset's tiles (a flag bit this reader does not know
    // left in the id, a tile past the image) gets an empty quad rather than one sampling
    // outside the tileset.
    if (!m_pTileSet->holdsGID(gid))
    {
        return CCRectZero;
    }
    return scaledDown(m_pTileSet->rectForGID(gid), scale);
}

// Cell sprites

CCSprite* CCTMXLayer::reusedTileWithRect(const CCRect& rect)
{
    // Created once and kept for the layer's life. It is never added as a child; it only supplies
    // the quad each new cell copies.
    if (!m_pReusedTile)
    {
        m_pReusedTile = new CCSprite();
        m_pReusedTile->initWithTexture(getTextureAtlas()->getTexture(), rect, false);
        m_pReusedTile->setBatchNode(this);
        return m_pReusedTile;
    }
    // Detached while its rect changes, so the change does not write into a quad.
    m_pReusedTile->setBatchNode(nullptr);
    m_pReusedTile->setTextureRect(rect, false, rect.size);
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

// Every property is reset first because the same sprite serves tile after tile. Flips or rotation
// from one tile would otherwise carry into the next.
void CCTMXLayer::setupTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid)
{
    const CCPoint position = positionAt(pos);
    sprite->setPosition(position);
    sprite->setVertexZ(static_cast<float>(vertexZForPos(pos)));
    sprite->setAnchorPoint(CCPointZero);
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);

    if (!(gid & kCCTMXTileDiagonalFlag))
    {
        sprite->setFlipX((gid & kCCTMXTileHorizontalFlag) != 0);
        sprite->setFlipY((gid & kCCTMXTileVerticalFlag) != 0);
        return;
    }
    // A diagonal flip is a quarter turn about the centre, mirrored unless exactly one of
    // the other two flags is set.
    const CCSize size = sprite->getContentSize();
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The anchor moved to the centre, so the position moves by half the size, with width and
    // height swapped for the quarter turn. A 32 x 16 tile at (0, 0) is centred at (8, 16).
    sprite->setPosition(CCPoint(position.x + size.height / 2, position.y + size.width / 2));
    const unsigned int flag = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
    if (flag == kCCTMXTileHorizontalFlag)
    {
        sprite->setRotation(90.0f);
    }
    else if (flag == kCCTMXTileVerticalFlag)
    {
        sprite->setRotation(270.0f);
    }
    else if (flag == (kCCTMXTileVerticalFlag | kCCTMXTileHorizontalFlag))
    {
        sprite->setRotation(90.0f);
        sprite->setFlipX(true);
    }
    else
    {
        sprite->setRotation(270.0f);
        sprite->setFlipX(true);
    }
}

// insertQuadFromSprite reports nothing, so a full atlas shows as an unchanged quad count. Callers
// update m_atlasIndexArray only on success, keeping one entry per quad.
bool CCTMXLayer::insertTemplateQuad(CCSprite* sprite, unsigned int index)
{
    CCTextureAtlas* atlas = getTextureAtlas();
    const unsigned int before = atlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    if (atlas->getTotalQuads() == before)
    {
        CCLog("CCTMXLayer: layer %s can not hold another quad", m_sLayerName.c_str());
        return false;
    }
    return true;
}

// Valid only while z exceeds every stored z, as in setupTiles' row-major pass; the new quad goes
// last.
void CCTMXLayer::appendTileForGID(unsigned int gid, const CCPoint& pos)
{
    const CCRect rect = scaledRectForGID(gid, m_fContentScaleFactor);
    const unsigned int z = static_cast<unsigned int>(pos.x + pos.y * m_tLayerSize.width);
    CCSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    const unsigned int index = static_cast<unsigned int>(m_atlasIndexArray.size());
    if (insertTemplateQuad(tile, index))
    {
        m_atlasIndexArray.push_back(z);
    }
}

// Inserts in z order. With stored z [2, 5, 9] and z = 7, the quad goes to index 2, giving [2, 5,
// 7, 9]. The cell takes the GID only after the quad went in.
void CCTMXLayer::insertTileForGID(unsigned int gid, const CCPoint& pos)
{
    const CCRect rect = scaledRectForGID(gid, m_fContentScaleFactor);
    const unsigned int z = static_cast<unsigned int>(pos.x + pos.y * m_tLayerSize.width);
    CCSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    const unsigned int index = atlasIndexForNewZ(z);
    if (!insertTemplateQuad(tile, index))
    {
        return;
    }
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
    // Children at or after the new quad have moved up one place in the atlas.
    shiftChildAtlasIndexes(index, 1);
    m_pTiles[z] = gid;
}

// Overwrites cell z's existing quad in place. The template takes that quad's atlas index, and
// updateTransform writes the new rect and position there. With [2, 5, 9], z = 5 updates quad 1.
void CCTMXLayer::updateTileForGID(unsigned int gid, const CCPoint& pos)
{
    const CCRect rect = scaledRectForGID(gid, m_fContentScaleFactor);
    const unsigned int z = static_cast<unsigned int>(pos.x + pos.y * m_tLayerSize.width);
    CCSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, pos, gid);
    tile->setAtlasIndex(atlasIndexForExistantZ(z));
    tile->setDirty(true);
    tile->updateTransform();
    m_pTiles[z] = gid;
}

unsigned int CCTMXLayer::atlasIndexForExistantZ(unsigned int z) const
{
    // Returns z's own index when z is stored, otherwise the place it would go. removeTileAt checks
    // for a match before trusting it.
    const auto found = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(found - m_atlasIndexArray.begin());
}

unsigned int CCTMXLayer::atlasIndexForNewZ(unsigned int z) const
{
    // upper_bound places a new z after any equal entry.
    const auto found = std::upper_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(found - m_atlasIndexArray.begin());
}

// Children are the sprites tileAt adds, so each is cast to CCSprite.
void CCTMXLayer::shiftChildAtlasIndexes(unsigned int from, int delta)
{
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        CCSprite* child = static_cast<CCSprite*>(pObject);
        if (child->getAtlasIndex() >= from)
        {
            child->setAtlasIndex(child->getAtlasIndex() + delta);
        }
    }
}

// Cell calls

bool CCTMXLayer::hasTileset(const char* caller) const
{
    if (m_pTileSet)
    {
        return true;
    }
    CCLog("CCTMXLayer::%s: layer %s has no tileset", caller, m_sLayerName.c_str());
    return false;
}

// Works in double so large or fractional coordinates are tested exactly, and a NaN fails every
// comparison. With width 10, (3, 2) gives 23. (2.5, 1), (10, 0) and any row past the cells given
// are refused.
bool CCTMXLayer::cellIndex(const CCPoint& pos, const char* caller, unsigned int* z) const
{
    if (!m_pTiles)
    {
        CCLog("CCTMXLayer::%s: the map of layer %s was released", caller, m_sLayerName.c_str());
        return false;
    }
    // Before set-up no cell has its quad yet.
    if (!m_bTilesSetUp)
    {
        CCLog("CCTMXLayer::%s: layer %s is not set up", caller, m_sLayerName.c_str());
        return false;
    }
    const double x = pos.x;
    const double y = pos.y;
    const double width = m_tLayerSize.width;
    const double index = x + y * width;
    if (!(x >= 0.0) || !(y >= 0.0) || !(x < width) || !(index < static_cast<double>(m_uCellCount)) ||
        x != std::floor(x) || y != std::floor(y))
    {
        CCLog("CCTMXLayer::%s: cell (%g, %g) is outside layer %s", caller, x, y, m_sLayerName.c_str());
        return false;
    }
    *z = static_cast<unsigned int>(index);
    return true;
}

// Returns the cell's child sprite, making it on the first request; empty cells give null. The new
// sprite is tagged with z so later calls find it. It takes over the cell's existing quad at the
// same atlas index, with the cell's own flips. Once the creating reference is released, the
// layer's child list holds it.
CCSprite* CCTMXLayer::tileAt(const CCPoint& pos)
{
    unsigned int z = 0;
    if (!cellIndex(pos, "tileAt", &z) || !hasTileset("tileAt"))
    {
        return nullptr;
    }
    const unsigned int gid = m_pTiles[z];
    if ((gid & kCCFlippedMask) == 0)
    {
        return nullptr;
    }
    if (CCSprite* tile = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z))))
    {
        return tile;
    }
    const CCRect rect = scaledRectForGID(gid, m_fContentScaleFactor);
    CCSprite* tile = new CCSprite();
    tile->initWithTexture(getTexture(), rect);
    tile->setBatchNode(this);
    // With the cell's own flips, so asking for the sprite never changes the drawing.
    setupTileSprite(tile, pos, gid);
    const unsigned int index = atlasIndexForExistantZ(z);
    addSpriteWithoutQuad(tile, index, static_cast<int>(z));
    tile->release();
    return tile;
}

// Flip flags are stripped. A refused cell reads as 0, the same as an empty one.
unsigned int CCTMXLayer::tileGIDAt(const CCPoint& pos)
{
    unsigned int z = 0;
    if (!cellIndex(pos, "tileGIDAt", &z))
    {
        return 0;
    }
    return m_pTiles[z] & kCCFlippedMask;
}

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& pos)
{
    setTileGID(gid, pos, static_cast<ccTMXTileFlags>(0));
}

// Exactly the same value with flags: nothing to do. Id 0: remove the tile. Empty cell: insert a
// quad. Cell with a child sprite: retexture and re-flip that sprite. Otherwise: rewrite the quad
// through the template.
void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& pos, ccTMXTileFlags flags)
{
    unsigned int z = 0;
    if (!cellIndex(pos, "setTileGID", &z) || !hasTileset("setTileGID"))
    {
        return;
    }
    const unsigned int withFlags = gid | static_cast<unsigned int>(flags);
    const unsigned int id = withFlags & kCCFlippedMask;
    const unsigned int current = m_pTiles[z];
    if (withFlags == current)
    {
        return;
    }
    if (id == 0)
    {
        removeTileAt(pos);
        return;
    }
    if ((current & kCCFlippedMask) == 0)
    {
        insertTileForGID(withFlags, pos);
        return;
    }
    if (CCSprite* sprite = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z))))
    {
        const CCRect rect = scaledRectForGID(withFlags, CCDirector::sharedDirector()->getContentScaleFactor());
        sprite->setTextureRect(rect, false, rect.size);
        setupTileSprite(sprite, pos, withFlags);
        m_pTiles[z] = withFlags;
        return;
    }
    updateTileForGID(withFlags, pos);
}

void CCTMXLayer::removeTileAt(const CCPoint& pos)
{
    unsigned int z = 0;
    if (!cellIndex(pos, "removeTileAt", &z) || (m_pTiles[z] & kCCFlippedMask) == 0)
    {
        return;
    }
    const unsigned int index = atlasIndexForExistantZ(z);
    // Stops a cell that holds a GID but has no stored quad from removing another cell's quad.
    if (index >= m_atlasIndexArray.size() || m_atlasIndexArray[index] != z)
    {
        CCLog("CCTMXLayer::removeTileAt: cell %u of layer %s has no quad", z, m_sLayerName.c_str());
        return;
    }
    // The cell and its index entry go first.
    m_pTiles[z] = 0;
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    if (CCSprite* sprite = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z))))
    {
        // Calls the batch node's removal rather than this class's override, which would erase a
        // second entry from the index array already shortened above.
        CCSpriteBatchNode::removeChild(sprite, true);
        return;
    }
    // Without a sprite the quad is removed directly, and children above it move down one place.
    getTextureAtlas()->removeQuadAtIndex(index);
    shiftChildAtlasIndexes(index, -1);
}

CCString* CCTMXLayer::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties)
    {
        return nullptr;
    }
    // dynamic_cast makes a value that is not a string read as absent.
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

// Children

void CCTMXLayer::addChild(CCNode* child)
{
    addChild(child, 0, -1);
}

void CCTMXLayer::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, -1);
}

// Every addChild form ends here and adds nothing.
void CCTMXLayer::addChild(CCNode* child, int zOrder, int tag)
{
    CC_UNUSED_PARAM(child);
    CC_UNUSED_PARAM(zOrder);
    CC_UNUSED_PARAM(tag);
    CCLog("CCTMXLayer: children come only from tileAt; addChild does nothing");
}

// Removes a tile sprite together with its cell. The sprite's atlas index finds its z, the cell is
// emptied and the entry erased before the batch node removes the sprite. Objects that are not
// children are ignored.
void CCTMXLayer::removeChild(CCNode* child, bool cleanup)
{
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
    {
        return;
    }
    CCSprite* sprite = static_cast<CCSprite*>(child);
    const unsigned int index = sprite->getAtlasIndex();
    if (m_pTiles && index < m_atlasIndexArray.size())
    {
        const unsigned int z = m_atlasIndexArray[index];
        if (z < m_uCellCount)
        {
            m_pTiles[z] = 0;
        }
        m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    }
    CCSpriteBatchNode::removeChild(sprite, cleanup);
}

NS_CC_END
