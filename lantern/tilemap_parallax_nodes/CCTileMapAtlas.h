#ifndef LANTERN_CCTILEMAPATLAS_H
#define LANTERN_CCTILEMAPATLAS_H

// A grid map stored as a 24-bit TGA image: the red value of each pixel names the tile
// item drawn in that cell (0 = empty), items cut row by row from the top left of one tile
// image. Quads are built column by column, bottom to top; an item past the image's rows
// draws nothing. Main thread only.

#include "base_nodes/CCAtlasNode.h"
#include "support/image_support/TGAlib.h"

NS_CC_BEGIN

class CCDictionary;

class CC_DLL CCTileMapAtlas : public CCAtlasNode
{
public:
    CCTileMapAtlas();
    CCTileMapAtlas(const CCTileMapAtlas&) = delete;
    CCTileMapAtlas& operator=(const CCTileMapAtlas&) = delete;
    ~CCTileMapAtlas() override;

    // Autoreleased; null when the map is not a readable 24-bit TGA, the tile image does
    // not load, or no item fits across it.
    static CCTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // The map pixel of the cell; black, with a log line, outside the map or after releaseMap.
    ccColor3B tileAt(const CCPoint& position);
    // Gives a non-empty cell a new colour and rebuilds its quad; an empty cell, a cell
    // outside the map and any cell after releaseMap are left alone.
    void setTile(const ccColor3B& tile, const CCPoint& position);
    // Frees the map image and the cell index; the quads stay.
    void releaseMap();

    void updateAtlasValues() override;
    virtual tImageTGA* getTGAInfo() { return m_pTGAInfo; }
    // Takes ownership; the old map is freed.
    virtual void setTGAInfo(tImageTGA* info);

private:
    bool loadTGAfile(const char* file);
    void calculateItemsToRender();
    // The pixel of the cell; null outside the map or after releaseMap.
    unsigned char* pixelAt(const CCPoint& position, const char* caller);
    void updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index);
    // The quad drawing that item of the tile image in the cell.
    ccV3F_C4B_T2F_Quad itemQuad(const CCPoint& pos, unsigned int item) const;

    tImageTGA* m_pTGAInfo;
    CCDictionary* m_pPosToAtlasIndex;
    int m_nItemsToRender;
};

NS_CC_END

#endif
