#ifndef LANTERN_CCTMXMAPINFO_H
#define LANTERN_CCTMXMAPINFO_H

// Reads a TMX map (and the TSX tilesets it names) into plain records: the map's
// orientation and sizes, its layers with their cell data, tilesets, object groups and
// properties. It is the SAX parser's delegate for one parse. A map whose XML is malformed,
// whose sizes are not whole, non-negative and small enough to inflate, or which with its
// TSX files is past one of the budgets below is refused.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCSAXParser.h"
#include "tilemap_parallax_nodes/CCTMXTypes.h"

// Builds whose reads are slower than the client's bound maps to as much less.
#ifndef LANTERN_MAP_CELL_DIVISOR
#define LANTERN_MAP_CELL_DIVISOR 1
#endif
#ifndef LANTERN_MAP_TILE_DIVISOR
#define LANTERN_MAP_TILE_DIVISOR 1
#endif

NS_CC_BEGIN

class CCArray;
class CCDictionary;
class CCTMXLayerInfo;

class CC_DLL CCTMXMapInfo : public CCObject, public CCSAXDelegator
{
public:
    // All the layers of one map together: at most this many cells held (one layer of the
    // largest grid, 64 MiB), and this many tiles in the visible layers to draw (four full
    // layers of the largest atlas). A map past either is refused as its layers are read, so
    // a small file of many full layers costs neither the memory nor the time of their quads.
    static constexpr size_t kMaxMapCells = (16u << 20) / LANTERN_MAP_CELL_DIVISOR;
    static constexpr size_t kMaxMapTiles = 4u * 16384 / LANTERN_MAP_TILE_DIVISOR;
    // The TSX text one map reads, all its files together, at most. Each file is read once a
    // map, however it is spelt; a naming of a file already read is left out (a small map
    // naming one file a thousand times once parsed it a thousand times).
    static constexpr size_t kMaxTilesetFileBytes = 4u << 20;
    // Tilesets and layers of one map, its files' included, at most: each layer is a node
    // and a batch of its own to build, and each picks its tileset among them all.
    static constexpr size_t kMaxTilesets = 1024;
    static constexpr size_t kMaxMapLayers = 1024;
    // What the elements of one map and its TSX files make, at most: a record for each
    // element, and one for each dictionary and value it adds (a tile's properties, a
    // property, an object's seven fields, a polygon point's dictionary and coordinates).
    // About 60 MiB of dictionaries; a real map holds a small share of it.
    static constexpr size_t kMaxMapRecords = 1u << 17;

    CCTMXMapInfo();
    CCTMXMapInfo(const CCTMXMapInfo&) = delete;
    CCTMXMapInfo& operator=(const CCTMXMapInfo&) = delete;
    ~CCTMXMapInfo() override;

    // Autoreleased, or null when the file can not be read or the map is refused.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    // Autoreleased, or null when the text is empty or the map is refused. Images and
    // tilesets are looked for under the resource path.
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* layers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* tilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    // Every attribute bit the parse has seen so far; the decoding of a data element
    // follows its own attributes only.
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

    CCDictionary* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(CCDictionary* tileProperties);
    const char* getCurrentString() { return m_sCurrentString.c_str(); }
    void setCurrentString(const char* currentString) { m_sCurrentString = currentString ? currentString : ""; }
    const char* getTMXFileName() { return m_sTMXFileName.c_str(); }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName ? fileName : ""; }

private:
    // The attributes of one element start, first value of a repeated name kept.
    class Attributes;

    void internalInit(const char* tmxFileName, const char* resourcePath);
    // Where an element sits: a tileset's image, a tile, an object group or properties are
    // read only under the parents their kind has in a map (a picture of an image layer, the
    // shapes of a tileset's tile or a cell written as a tile element are none of the map's).
    enum class Element
    {
        Root,
        Map,
        Tileset,
        Tile,
        Layer,
        ObjectGroup,
        Object,
        Image,
        Data,
        Properties,
        Property,
        Polygon,
        ImageLayer,
        Group,
        Other
    };
    struct OpenElement
    {
        Element kind;
        // Whether its start was run; a left-out element's inside is left out too.
        bool read;
        // False for one whose inside is not read (the text of cell data, a property's members).
        bool readsInside;
    };
    static Element elementOf(const std::string& name);
    static bool belongsIn(Element kind, Element parent);

    // Path of a file the map names; a TSX always gets the "/" after the resource path. An
    // absolute name is taken as it is.
    std::string resolvedPath(const std::string& name, bool tsx) const;
    // The pictures the TSX file just read named: beside the TSX when there, else beside
    // the map when there (maps made for that rule still load), else beside the TSX.
    void resolveTilesetImages();
    // Marks the map refused; the parse then reports failure.
    void refuse(const char* what, const CCSize& size);
    // The map file's path for log lines, or a word for a map read from text.
    const char* mapName() const;
    // Counts amount against one of the map's budgets; false, the map refused with a line
    // (what holds too much, and of what), past it.
    bool take(size_t amount, size_t& used, size_t budget, const char* holder, const char* unit);
    bool takeRecords(size_t amount);
    // Parses the text with this object as the delegate; false when it is not XML.
    bool parseText(const char* text, size_t length);
    // Whether the TSX file, however spelt, was named before in this map (then logged once
    // a map); remembers it otherwise.
    bool namedAgain(const std::string& path);
    // Reads and parses a TSX file the map names, its bytes paid from kMaxTilesetFileBytes.
    void parseTilesetFile(const std::string& path);
    // The tiles of a visible layer's cells against kMaxMapTiles.
    bool takeTiles(const CCTMXLayerInfo* layer, size_t cells);

    // Runs the element's start; false when nothing inside it is read.
    bool startKnownElement(Element kind, const Attributes& atts);
    void startMap(const Attributes& atts);
    void startTileset(const Attributes& atts);
    void startTile(const Attributes& atts);
    void startLayer(const Attributes& atts);
    void startObjectGroup(const Attributes& atts);
    void startImage(const Attributes& atts);
    void startData(const Attributes& atts);
    void startObject(const Attributes& atts);
    void startProperty(const Attributes& atts);
    void startPolygon(const Attributes& atts);
    void startImageLayer(const Attributes& atts);
    void startGroup(const Attributes& atts);
    void endKnownElement(Element kind);
    void endData();

    int m_nOrientation;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCArray* m_pLayers;
    CCArray* m_pTilesets;
    CCArray* m_pObjectGroups;
    int m_nParentElement;
    unsigned int m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    CCDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    CCDictionary* m_pTileProperties;
    unsigned int m_uCurrentFirstGID;

    // Attributes of the data element being read: its own compression decides.
    int m_nDataAttribs;
    // The elements open in the file being read; a TSX file read meanwhile has its own.
    std::vector<OpenElement> m_openElements;
    // Inside a TSX file: a TSX named there is not followed (one naming itself would
    // recurse without end).
    bool m_bInTSX;
    // The folder of the TSX file being read, with its "/", and the tilesets whose image it
    // named, by index, with the name as written.
    std::string m_sTilesetFolder;
    std::vector<std::pair<unsigned int, std::string>> m_tilesetImages;
    bool m_bRefused;
    // What the layers read so far hold, against kMaxMapCells and kMaxMapTiles; what the
    // parse has read and made, against the budgets of TSX text, tilesets, layers and records.
    size_t m_uCells;
    size_t m_uTiles;
    size_t m_uTilesetFileBytes;
    size_t m_uTilesets;
    size_t m_uLayers;
    size_t m_uRecords;
    // The TSX files read so far, by their spellings and canonical paths, and whether one
    // was named again.
    std::set<std::string> m_tilesetFilesRead;
    bool m_bNamedAgain;
};

NS_CC_END

#endif
