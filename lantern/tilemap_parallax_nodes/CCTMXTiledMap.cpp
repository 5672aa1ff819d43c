/*
 * Builds a map node from parsed TMX data. Both init paths parse a file or text into a
 * CCTMXMapInfo. buildWithMapInfo then copies the sizes, orientation, object groups and properties,
 * and turns each visible layer into a CCTMXLayer child. Before a layer is created and set up,
 * parseLayer checks its cell data, its filled-cell count and the tileset that tilesetForLayer
 * picks. The node's content size grows to fit the largest layer added.
 */
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

#include <algorithm>
#include <cstring>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCDecodeBudget.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

NS_CC_BEGIN

namespace {

size_t cellCountOf(const CCTMXLayerInfo* layerInfo)
{
    // Both float dimensions are truncated to size_t before multiplying, so a 100 by 50 layer gives
    // 5000 cells.
    return static_cast<size_t>(layerInfo->m_tLayerSize.width) * static_cast<size_t>(layerInfo->m_tLayerSize.height);
}

// Ids from here up name no tile of any real tileset: Tiled writes its hexagonal rotation
// flag here, which the flag mask keeps in the id.
const unsigned int kFirstImplausibleId = 0x10000000u;

}

CCTMXTiledMap::CCTMXTiledMap()
    : m_tMapSize(CCSizeZero)
    , m_tTileSize(CCSizeZero)
    , m_nMapOrientation(CCTMXOrientationOrtho)
    , m_pObjectGroups(nullptr)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
{
}

CCTMXTiledMap::~CCTMXTiledMap()
{
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
    CC_SAFE_RELEASE(m_pTileProperties);
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile)
{
    CCTMXTiledMap* map = new CCTMXTiledMap();
    if (map->initWithTMXFile(tmxFile))
    {
        map->autorelease();
        return map;
    }
    // The map was never autoreleased, so a failed init deletes it directly.
    delete map;
    return nullptr;
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath)
{
    CCTMXTiledMap* map = new CCTMXTiledMap();
    if (map->initWithXML(tmxString, resourcePath))
    {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    // The tilesets' pictures share the map's budget.
    CCDecodeBudget::Scope imageBudget(tmxFile ? tmxFile : "a map");
    // Content size starts at zero because buildWithMapInfo only ever widens it to fit each layer.
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile);
    if (!mapInfo)
    {
        CCLog("CCTMXTiledMap: can not read map %s", tmxFile ? tmxFile : "(null)");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath)
{
    // This scope stays open until return, like the one for a file, so it covers every layer built
    // below.
    CCDecodeBudget::Scope imageBudget("the map text");
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithXML(tmxString, resourcePath);
    if (!mapInfo)
    {
        CCLog("CCTMXTiledMap: can not read the map text");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups)
{
    ccReplaceRetained(m_pObjectGroups, groups);
}

void CCTMXTiledMap::setProperties(CCDictionary* properties)
{
    ccReplaceRetained(m_pProperties, properties);
}

void CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    // The three shared collections are stored through ccReplaceRetained, and the destructor
    // releases each of them.
    ccReplaceRetained(m_pTileProperties, mapInfo->getTileProperties());

    // idx counts only the layers actually added, so tags and z-orders run 0, 1, 2 without gaps
    // even when hidden or rejected layers sit between them.
    int idx = 0;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(mapInfo->getLayers(), pObject)
    {
        CCTMXLayerInfo* layerInfo = dynamic_cast<CCTMXLayerInfo*>(pObject);
        if (!layerInfo || !layerInfo->m_bVisible)
        {
            continue;
        }
        CCTMXLayer* child = parseLayer(layerInfo, mapInfo);
        if (!child)
        {
            continue;
        }
        // Tag and z-order are both idx. With layers A (hidden), B and C, B gets 0 and C gets 1, so
        // C draws above B.
        addChild(child, idx, idx);
        const CCSize childSize = child->getContentSize();
        const CCSize current = getContentSize();
        // Width and height grow separately: a 320x160 layer after a 160x320 one leaves 320x320.
        setContentSize(CCSize(std::max(current.width, childSize.width), std::max(current.height, childSize.height)));
        ++idx;
    }
}

CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    const char* name = layerInfo->m_sName.c_str();
    // Every later step reads m_pTiles, so a layer without it stops here.
    if (!layerInfo->m_pTiles)
    {
        CCLog("CCTMXTiledMap: layer %s left out: no usable cell data", name);
        return nullptr;
    }
    const size_t cells = cellCountOf(layerInfo);
    // The quad limit is checked against the filled-cell count from filledCells, not against the
    // layer's area.
    const size_t filled = CCTMXLayerInfo::filledCells(layerInfo->m_pTiles, cells);
    if (filled > CCTextureAtlas::kMaxAtlasQuads)
    {
        CCLog("CCTMXTiledMap: layer %s left out: %zu cells, at most %u", name, filled, CCTextureAtlas::kMaxAtlasQuads);
        return nullptr;
    }
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset)
    {
        CCLog("CCTMXTiledMap: layer %s left out: no tileset holds its tiles", name);
        return nullptr;
    }
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
    {
        CCLog("CCTMXTiledMap: layer %s left out", name);
        return nullptr;
    }
    layer->setupTiles();
    return layer;
}

CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    // The last tileset whose first GID some non-empty cell reaches: one pass finds the
    // highest id any cell reaches. A cell of an implausible id does not pull the whole
    // layer to the last tileset while others name real tiles; it draws nothing either way.
    const size_t cells = cellCountOf(layerInfo);
    bool anyFilled = false;
    unsigned int highest = 0;
    unsigned int highestPlausible = 0;
    for (size_t i = 0; i < cells; ++i)
    {
        const unsigned int gid = layerInfo->m_pTiles[i];
        if (gid == 0)
        {
            continue;
        }
        anyFilled = true;
        // Flip flags are masked off first, so a flipped tile 0x80000005 counts as id 5.
        const unsigned int id = gid & kCCFlippedMask;
        highest = std::max(highest, id);
        // An id of kFirstImplausibleId or more still marks the layer filled and raises highest.
        // highest is used only when no id is plausible.
        if (id < kFirstImplausibleId)
        {
            highestPlausible = std::max(highestPlausible, id);
        }
    }
    if (!anyFilled)
    {
        return nullptr;
    }
    // Ids 3 and 0x10000002 give highestPlausible 3, so tilesets are matched against 3. A layer of
    // only implausible ids keeps the raw maximum.
    if (highestPlausible != 0)
    {
        highest = highestPlausible;
    }
    CCObject* pObject = nullptr;
    // Tilesets are scanned last to first, and the first whose first GID is at or below highest
    // wins. With first GIDs 1 then 65, a highest of 70 picks the second tileset and a highest of
    // 40 picks the first.
    CCARRAY_FOREACH_REVERSE(mapInfo->getTilesets(), pObject)
    {
        CCTMXTilesetInfo* tileset = dynamic_cast<CCTMXTilesetInfo*>(pObject);
        if (tileset && highest >= tileset->m_uFirstGid)
        {
            return tileset;
        }
    }
    // Reached when every tileset starts above the highest id, as with a sole tileset of first GID
    // 10 and cells of id 4.
    return nullptr;
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName)
{
    if (!layerName)
    {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    // Only CCTMXLayer children are compared; the cast skips any other node added to the map.
    CCARRAY_FOREACH(m_pChildren, pObject)
    {
        CCTMXLayer* layer = dynamic_cast<CCTMXLayer*>(pObject);
        if (layer && strcmp(layer->getLayerName(), layerName) == 0)
        {
            return layer;
        }
    }
    return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (!groupName)
    {
        return nullptr;
    }
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(m_pObjectGroups, pObject)
    {
        CCTMXObjectGroup* group = dynamic_cast<CCTMXObjectGroup*>(pObject);
        if (group && strcmp(group->getGroupName(), groupName) == 0)
        {
            return group;
        }
    }
    return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties)
    {
        return nullptr;
    }
    // Only CCString values come back; a value of another type under the name yields null from the
    // cast.
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXTiledMap::propertiesForGID(int gid)
{
    if (!m_pTileProperties)
    {
        return nullptr;
    }
    // gid is used as the key exactly as passed, with no flag mask applied.
    return dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(gid));
}

NS_CC_END
