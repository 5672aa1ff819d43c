#ifndef LANTERN_CCTMXTILESETINFO_H
#define LANTERN_CCTMXTILESETINFO_H

// One tileset of a TMX map: its first GID, tile size, spacing, margin and image, and the
// rule that maps a GID to a rectangle of that image.

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCTMXTilesetInfo : public CCObject
{
public:
    CCTMXTilesetInfo();

    // The tile's rectangle in image pixels, y downward from the top row; flag bits are
    // ignored. An image narrower than one tile counts as one column.
    CCRect rectForGID(unsigned int gid);

    // Whole tiles the image holds: columns that fit across times rows that fit down, after
    // the margin, with the spacing between. 0 until the image size is known.
    unsigned long long tileCount() const;
    // Whether the GID (flags ignored) is one of those tiles, its rectangle inside the image.
    // Any other GID, below the first one or past the last tile, has nothing to draw.
    bool holdsGID(unsigned int gid) const;

    std::string m_sName;
    unsigned int m_uFirstGid;
    CCSize m_tTileSize;
    unsigned int m_uSpacing;
    unsigned int m_uMargin;
    std::string m_sSourceImage;
    // Set by the layer from the loaded texture.
    CCSize m_tImageSize;

private:
    CCRect rectOf(unsigned int gid) const;
};

NS_CC_END

#endif
