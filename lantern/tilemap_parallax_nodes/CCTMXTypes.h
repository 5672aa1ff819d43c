#ifndef LANTERN_CCTMXTYPES_H
#define LANTERN_CCTMXTYPES_H

// Codes shared by the TMX reader, the map node and their script face: orientations,
// cell-data attributes, property owners and the flag bits of a global tile id (GID).

#include "CCPlatformMacros.h"

NS_CC_BEGIN

enum
{
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2
};

enum
{
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3
};

enum
{
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile
};

// The top three bits of a GID; the rest is the tile id.
typedef enum ccTMXTileFlags_
{
    kCCTMXTileHorizontalFlag = 0x80000000,
    kCCTMXTileVerticalFlag = 0x40000000,
    kCCTMXTileDiagonalFlag = 0x20000000,
    // The single p is the name scripts use.
    kCCFlipedAll = (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag | kCCTMXTileDiagonalFlag),
    kCCFlippedMask = ~(kCCFlipedAll)
} ccTMXTileFlags;

NS_CC_END

#endif
