#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

#include <cmath>

#include "tilemap_parallax_nodes/CCTMXTypes.h"

NS_CC_BEGIN

namespace {

// Columns of tiles across the image, at least one: a narrow image, a zero step or a
// value that is not a number would otherwise divide by zero below.
unsigned int columnCount(const CCTMXTilesetInfo& info)
{
    const float step = info.m_tTileSize.width + static_cast<float>(info.m_uSpacing);
    if (!(step > 0.0f))
    {
        return 1;
    }
    const float across =
        (info.m_tImageSize.width - static_cast<float>(2 * info.m_uMargin) + static_cast<float>(info.m_uSpacing)) /
        step;
    if (!(across >= 1.0f))
    {
        return 1;
    }
    if (across >= 4294967295.0f)
    {
        return 0xffffffffu;
    }
    return static_cast<unsigned int>(across);
}

// Whole tiles along one side of the image: 0 when not one fits or a size is not a number.
double tilesAlong(float image, float tile, unsigned int margin, unsigned int spacing)
{
    if (!(tile > 0.0f) || !std::isfinite(tile) || !std::isfinite(image))
    {
        return 0.0;
    }
    const double along = std::floor((static_cast<double>(image) - 2.0 * margin + spacing) /
                                    (static_cast<double>(tile) + spacing));
    return along >= 1.0 ? along : 0.0;
}

}

CCTMXTilesetInfo::CCTMXTilesetInfo()
    : m_uFirstGid(0)
    , m_tTileSize(CCSizeZero)
    , m_uSpacing(0)
    , m_uMargin(0)
    , m_tImageSize(CCSizeZero)
{
}

CCRect CCTMXTilesetInfo::rectForGID(unsigned int gid)
{
    return rectOf(gid);
}

CCRect CCTMXTilesetInfo::rectOf(unsigned int gid) const
{
    const unsigned int id = (gid & kCCFlippedMask) - m_uFirstGid;
    const unsigned int columns = columnCount(*this);
    CCRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = static_cast<float>(m_uMargin) +
                    static_cast<float>(id % columns) * (m_tTileSize.width + static_cast<float>(m_uSpacing));
    rect.origin.y = static_cast<float>(m_uMargin) +
                    static_cast<float>(id / columns) * (m_tTileSize.height + static_cast<float>(m_uSpacing));
    return rect;
}

unsigned long long CCTMXTilesetInfo::tileCount() const
{
    const double columns = tilesAlong(m_tImageSize.width, m_tTileSize.width, m_uMargin, m_uSpacing);
    const double rows = tilesAlong(m_tImageSize.height, m_tTileSize.height, m_uMargin, m_uSpacing);
    // No GID reaches past this many tiles; the cap keeps the product whole.
    const double ids = static_cast<double>(kCCFlippedMask) + 1.0;
    const double tiles = columns * rows;
    return static_cast<unsigned long long>(tiles < ids ? tiles : ids);
}

bool CCTMXTilesetInfo::holdsGID(unsigned int gid) const
{
    const unsigned int masked = gid & kCCFlippedMask;
    if (masked < m_uFirstGid || masked - m_uFirstGid >= tileCount())
    {
        return false;
    }
    // Counted in doubles and laid out in floats: the rectangle itself decides at the edge.
    const CCRect rect = rectOf(gid);
    return rect.origin.x >= 0.0f && rect.origin.y >= 0.0f &&
           rect.origin.x + rect.size.width <= m_tImageSize.width &&
           rect.origin.y + rect.size.height <= m_tImageSize.height;
}

NS_CC_END
