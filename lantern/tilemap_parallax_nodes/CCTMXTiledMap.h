#ifndef LANTERN_CCTMXTILEDMAP_H
#define LANTERN_CCTMXTILEDMAP_H

// The scene node of a TMX map: one CCTMXLayer child per drawable layer (tag and z-order
// its index among them), plus the map's object groups, properties and tile properties.
// A layer that is hidden, has no usable cell data, no tileset with a loadable image, or
// more cells than one atlas holds is left out, the last three with a log line.

#include <string>

#include "base_nodes/CCNode.h"
#include "tilemap_parallax_nodes/CCTMXTypes.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;
class CCString;
class CCTMXLayer;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXObjectGroup;
class CCTMXTilesetInfo;

class CC_DLL CCTMXTiledMap : public CCNode
{
public:
    CCTMXTiledMap();
    CCTMXTiledMap(const CCTMXTiledMap&) = delete;
    CCTMXTiledMap& operator=(const CCTMXTiledMap&) = delete;
    ~CCTMXTiledMap() override;

    // Autoreleased, or null when the map can not be read.
    static CCTMXTiledMap* create(const char* tmxFile);
    static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);

    CCTMXLayer* layerNamed(const char* layerName);
    CCTMXObjectGroup* objectGroupNamed(const char* groupName);
    CCString* propertyNamed(const char* propertyName);
    CCDictionary* propertiesForGID(int gid);

    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

private:
    void buildWithMapInfo(CCTMXMapInfo* mapInfo);
    CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation;
    CCArray* m_pObjectGroups;
    CCDictionary* m_pProperties;
    CCDictionary* m_pTileProperties;
};

NS_CC_END

#endif
