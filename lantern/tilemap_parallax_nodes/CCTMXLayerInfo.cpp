/*
 * Holds one parsed tile layer. It makes its own property dictionary and releases it when
 * destroyed. While m_bOwnTiles is set it owns its cell array, freeing it when destroyed or when
 * adoptTiles swaps in another.
 */
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"

#include <algorithm>

#include "cocoa/CCDictionary.h"

NS_CC_BEGIN

CCTMXLayerInfo::CCTMXLayerInfo()
    : m_pTiles(nullptr)
    , m_bVisible(true)
    , m_cOpacity(255)
    , m_bOwnTiles(true)
    , m_uMinGID(100000)
    , m_uMaxGID(0)
    , m_tOffset(CCPointZero)
    , m_pProperties(new CCDictionary())
{
}

CCTMXLayerInfo::~CCTMXLayerInfo()
{
    CC_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles)
    {
        delete[] m_pTiles;
    }
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties)
{
    ccReplaceRetained(m_pProperties, properties);
}

size_t CCTMXLayerInfo::filledCells(const unsigned int* tiles, size_t count)
{
    // Counts only nonzero entries, so flag bits alone still count as filled. For example, {0, 5,
    // 0, 0x80000000} gives 2.
    return static_cast<size_t>(std::count_if(tiles, tiles + count, [](unsigned int gid) { return gid != 0; }));
}

void CCTMXLayerInfo::adoptTiles(unsigned int* tiles)
{
    if (m_bOwnTiles)
    {
        delete[] m_pTiles;
    }
    m_pTiles = tiles;
    // Set again even if it had been cleared, so the adopted array is freed by this object.
    m_bOwnTiles = true;
}

NS_CC_END
