#ifndef LANTERN_CCTMXLAYER_H
#define LANTERN_CCTMXLAYER_H

// Draws one layer of a TMX map as a sprite batch: one quad per non-empty cell, computed by
// a reused template sprite, all drawn at once from the tileset's texture. A real sprite
// exists only for a cell someone asked for with tileAt; it then drives that cell's quad.
// Cells can be read, changed and removed; the GID's flag bits become flips and rotations.
// A cell whose GID is not one of the tileset's tiles keeps its GID and an empty quad: it
// draws nothing, and no quad samples outside the tileset's tiles.
// A cell outside the layer's cell array, or any cell call before setupTiles or after
// releaseMap, gives nil or 0 with a log line and changes nothing. Main thread only.

#include <string>
#include <vector>

#include "sprite_nodes/CCSpriteBatchNode.h"
#include "tilemap_parallax_nodes/CCTMXTypes.h"

NS_CC_BEGIN

class CCDictionary;
class CCSprite;
class CCString;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

class CC_DLL CCTMXLayer : public CCSpriteBatchNode
{
public:
    CCTMXLayer();
    CCTMXLayer(const CCTMXLayer&) = delete;
    CCTMXLayer& operator=(const CCTMXLayer&) = delete;
    ~CCTMXLayer() override;

    // Takes the layer info's cell array. Null when there is no tileset or cell array, the
    // tileset image does not load, or the batch can not be made.
    static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    // Builds the quads of every non-empty cell; only the first call does anything.
    void setupTiles();

    // The cell's sprite, made on first request with the cell's flips; null for an empty cell.
    CCSprite* tileAt(const CCPoint& tileCoordinate);
    // The cell's GID without flags; 0 for an empty cell.
    unsigned int tileGIDAt(const CCPoint& tileCoordinate);
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate);
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate, ccTMXTileFlags flags);
    void removeTileAt(const CCPoint& tileCoordinate);
    // The cell's lower left corner in the layer, in points.
    CCPoint positionAt(const CCPoint& tileCoordinate);
    CCString* propertyNamed(const char* propertyName);
    // Ends every cell query and change; the quads stay and are still drawn.
    void releaseMap();

    // Children come only from tileAt: these do nothing.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    // A cell sprite leaves with its cell, which becomes empty.
    void removeChild(CCNode* child, bool cleanup) override;
    using CCSpriteBatchNode::removeChild;

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    // Null after releaseMap.
    virtual unsigned int* getTiles() { return m_pTiles; }
    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* tileset);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    const char* getLayerName() { return m_sLayerName.c_str(); }
    void setLayerName(const char* layerName) { m_sLayerName = layerName ? layerName : ""; }

    // Test and tool access to the cell each quad draws, in atlas order.
    const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }
    // Cells in the array the layer owns; 0 after releaseMap.
    unsigned int getCellCount() const { return m_pTiles ? m_uCellCount : 0; }

private:
    // The cell index of a coordinate; false, with a log line naming the caller, when it is
    // outside the cell array or the map was released.
    bool cellIndex(const CCPoint& pos, const char* caller, unsigned int* z) const;
    bool hasTileset(const char* caller) const;
    CCPoint calculateLayerOffset(const CCPoint& offset);
    int vertexZForPos(const CCPoint& pos);
    CCRect scaledRectForGID(unsigned int gid, float scale);
    void parseInternalProperties();
    CCSprite* reusedTileWithRect(const CCRect& rect);
    void setupTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid);
    // Puts the quad of the template sprite at the index; false when the atlas can not grow.
    bool insertTemplateQuad(CCSprite* sprite, unsigned int index);
    void appendTileForGID(unsigned int gid, const CCPoint& pos);
    void insertTileForGID(unsigned int gid, const CCPoint& pos);
    void updateTileForGID(unsigned int gid, const CCPoint& pos);
    unsigned int atlasIndexForExistantZ(unsigned int z) const;
    unsigned int atlasIndexForNewZ(unsigned int z) const;
    void shiftChildAtlasIndexes(unsigned int from, int delta);

    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    unsigned int* m_pTiles;
    // The cell array's own shape, fixed when the layer takes it.
    unsigned int m_uColumns;
    unsigned int m_uCellCount;
    CCTMXTilesetInfo* m_pTileSet;
    unsigned int m_uLayerOrientation;
    CCDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    unsigned int m_uMinGID;
    unsigned int m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    CCSprite* m_pReusedTile;
    // For each quad, in atlas order, the cell it draws; ascending; room for every cell.
    std::vector<unsigned int> m_atlasIndexArray;
    float m_fContentScaleFactor;
    bool m_bTilesSetUp;
};

NS_CC_END

#endif
