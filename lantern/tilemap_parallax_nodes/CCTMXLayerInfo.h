#ifndef LANTERN_CCTMXLAYERINFO_H
#define LANTERN_CCTMXLAYERINFO_H

// One tile layer as read from a TMX map: its name, size, visibility, opacity, offset,
// properties and its cell array of width × height GIDs (flags included), row by row.

#include <cstddef>
#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;

class CC_DLL CCTMXLayerInfo : public CCObject
{
public:
    CCTMXLayerInfo();
    CCTMXLayerInfo(const CCTMXLayerInfo&) = delete;
    CCTMXLayerInfo& operator=(const CCTMXLayerInfo&) = delete;
    // Frees the cells while it still owns them.
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // Takes a new[] array of layerSize width × height cells; frees the one it owned.
    void adoptTiles(unsigned int* tiles);

    // Cells of the array that hold a tile (a GID other than 0).
    static size_t filledCells(const unsigned int* tiles, size_t count);

    std::string m_sName;
    CCSize m_tLayerSize;
    // Null until the layer's cell data is read; then exactly width × height entries.
    unsigned int* m_pTiles;
    bool m_bVisible;
    unsigned char m_cOpacity;
    bool m_bOwnTiles;
    unsigned int m_uMinGID;
    unsigned int m_uMaxGID;
    CCPoint m_tOffset;

private:
    CCDictionary* m_pProperties;
};

NS_CC_END

#endif
