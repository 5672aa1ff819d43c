#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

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

NS_CC_END
