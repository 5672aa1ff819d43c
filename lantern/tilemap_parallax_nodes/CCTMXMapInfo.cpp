/*
 * Reads a TMX map, from a file or from text, through SAX callbacks that fill arrays of tilesets,
 * layers and object groups, plus dictionaries of map properties and per-GID tile properties.
 * startElement checks each element against its parent and pushes it on a stack of open elements as
 * read or skipped. endElement pops it and runs end actions only for read ones. A tileset named by
 * source is parsed as its own document into the same state, with the map's stack set aside.
 * Budgets and grid-size checks set a refused flag that stops all later callbacks and fails the
 * parse.
 */
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

NS_CC_BEGIN

namespace {

// A file value turned into an int: truncated toward zero, saturated at the int range,
// 0 when it is not a number.
int clampToInt(double value)
{
    // Checked first because every comparison with NaN is false, so NaN would slip past both bounds
    // into the cast.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    // INT_MAX is exact as a double, so 2147483647.0 and anything larger both give INT_MAX; 3.9
    // gives 3 and -3.9 gives -3.
    if (value >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

// atoi's reading (a leading number, 0 for none) without its overflow.
int readInt(const std::string& text)
{
    // strtol reads a leading number, so "12abc" gives 12 and "" or "abc" gives 0. A value past
    // long's range comes back as LONG_MAX or LONG_MIN and is then clamped like any other.
    const long value = strtol(text.c_str(), nullptr, 10);
    return clampToInt(static_cast<double>(value));
}

float readFloat(const std::string& text)
{
    // atof gives 0 for an empty string, so an absent attribute reads as 0.
    return static_cast<float>(atof(text.c_str()));
}

std::string decimal(long long value)
{
    // Sums of two ints fit in long long and convert to double exactly, so the clamp sees the true
    // sum: INT_MAX + 10 becomes "2147483647".
    return std::to_string(clampToInt(static_cast<double>(value)));
}

// Whole, not negative, and small enough that its cells (4 bytes each) inflate within
// the inflater's bound.
bool isCellGridSize(const CCSize& size)
{
    const double width = size.width;
    const double height = size.height;
    // The negated comparisons also reject NaN, since NaN >= 0.0 is false.
    if (!(width >= 0.0) || !(height >= 0.0) || std::floor(width) != width || std::floor(height) != height)
    {
        return false;
    }
    // Done in double, so no integer product can wrap. An infinite side fails here, because
    // infinity times a side is infinite or NaN and neither compares <= the bound. For example, 100
    // × 100 needs 40000 bytes.
    return width * height * 4.0 <= static_cast<double>(ZipUtils::kMaxInflatedSize);
}

// Everything up to and including the last "/"; empty when there is none.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // For example, "maps/t.tsx" gives "maps/" and "t.tsx" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the file lookup finds the file, through the search paths for a relative name.
bool isFound(const std::string& path)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path.c_str());
    // A looked-up path that is not absolute counts as not found, whatever isFileExist would say.
    return files->isAbsolutePath(fullPath) && files->isFileExist(fullPath);
}

template <class T>
T* lastOf(CCArray* array)
{
    // Null when the array is null or its last object is not a T, so callers need no separate type
    // check.
    return array ? dynamic_cast<T*>(array->lastObject()) : nullptr;
}

// Cells of the layer from little-endian bytes; the tail past width × height is ignored.
unsigned int* cellsFromBytes(const unsigned char* bytes, size_t cellCount)
{
    // The caller must supply at least cellCount × 4 bytes; endData checks this before calling.
    // Bytes 01 00 00 80 give 0x80000001: GID 1 with the highest bit kept.
    unsigned int* cells = new unsigned int[cellCount];
    for (size_t i = 0; i < cellCount; ++i)
    {
        const unsigned char* b = bytes + i * 4;
        cells[i] = static_cast<unsigned int>(b[0]) | (static_cast<unsigned int>(b[1]) << 8) |
                   (static_cast<unsigned int>(b[2]) << 16) | (static_cast<unsigned int>(b[3]) << 24);
    }
    return cells;
}

}

class CCTMXMapInfo::Attributes
{
public:
    explicit Attributes(const char** atts)
    {
        // Walks the parser's name/value list two entries at a time and stops at a null list, a
        // null name or a name with no value.
        for (const char** a = atts; a && a[0] && a[1]; a += 2)
        {
            m_pairs.emplace_back(a[0], a[1]);
        }
    }

    // The empty string when absent.
    std::string operator[](const char* name) const
    {
        // A linear search where the first pair with the name wins, so a repeated attribute keeps
        // its first value.
        for (const auto& pair : m_pairs)
        {
            if (pair.first == name)
            {
                return pair.second;
            }
        }
        return std::string();
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

CCTMXMapInfo::CCTMXMapInfo()
    : m_nOrientation(CCTMXOrientationOrtho)
    , m_tMapSize(CCSizeZero)
    , m_tTileSize(CCSizeZero)
    , m_pLayers(nullptr)
    , m_pTilesets(nullptr)
    , m_pObjectGroups(nullptr)
    , m_nParentElement(TMXPropertyNone)
    , m_uParentGID(0)
    , m_nLayerAttribs(0)
    , m_bStoringCharacters(false)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
    , m_uCurrentFirstGID(0)
    , m_nDataAttribs(0)
    , m_bInTSX(false)
    , m_bRefused(false)
    , m_uCells(0)
    , m_uTiles(0)
    , m_uTilesetFileBytes(0)
    , m_uTilesets(0)
    , m_uLayers(0)
    , m_uRecords(0)
    , m_bNamedAgain(false)
{
}

CCTMXMapInfo::~CCTMXMapInfo()
{
    CC_SAFE_RELEASE(m_pTilesets);
    CC_SAFE_RELEASE(m_pLayers);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    // Deleted directly on failure, before any autorelease, so the caller gets null and no
    // half-read map remains.
    CCTMXMapInfo* info = new CCTMXMapInfo();
    if (info->initWithTMXFile(tmxFile))
    {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath)
{
    CCTMXMapInfo* info = new CCTMXMapInfo();
    if (info->initWithXML(tmxString, resourcePath))
    {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

void CCTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath)
{
    // Fresh containers each time; every setter releases the one it replaces, so calling init again
    // starts from empty state.
    setTilesets(CCArray::create());
    setLayers(CCArray::create());
    if (tmxFileName)
    {
        // Kept as a full path so resolvedPath can take tileset and image names relative to the
        // map's own folder.
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    }
    if (resourcePath)
    {
        m_sResources = resourcePath;
    }
    setObjectGroups(CCArray::createWithCapacity(4));
    setProperties(CCDictionary::create());
    setTileProperties(CCDictionary::create());
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
}

bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile)
    {
        CCLog("CCTMXMapInfo: no map file");
        return false;
    }
    internalInit(tmxFile, nullptr);
    return parseXMLFile(m_sTMXFileName.c_str());
}

bool CCTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath)
{
    internalInit(nullptr, resourcePath);
    return parseXMLString(tmxString);
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (!xmlFilename)
    {
        return false;
    }
    CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    // A parse that is well formed still fails when any callback refused the map.
    return parser.parse(path.c_str()) && !m_bRefused;
}

bool CCTMXMapInfo::parseXMLString(const char* xmlString)
{
    if (!xmlString || !*xmlString)
    {
        CCLog("CCTMXMapInfo: no map text");
        return false;
    }
    return parseText(xmlString, strlen(xmlString)) && !m_bRefused;
}

bool CCTMXMapInfo::parseText(const char* text, size_t length)
{
    CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    // Shared by map text and tileset files; it does not look at the refused flag, so each caller
    // checks that separately.
    return parser.parse(text, static_cast<unsigned int>(length));
}

void CCTMXMapInfo::setLayers(CCArray* layers)
{
    ccReplaceRetained(m_pLayers, layers);
}

void CCTMXMapInfo::setTilesets(CCArray* tilesets)
{
    ccReplaceRetained(m_pTilesets, tilesets);
}

void CCTMXMapInfo::setObjectGroups(CCArray* groups)
{
    ccReplaceRetained(m_pObjectGroups, groups);
}

void CCTMXMapInfo::setProperties(CCDictionary* properties)
{
    ccReplaceRetained(m_pProperties, properties);
}

void CCTMXMapInfo::setTileProperties(CCDictionary* tileProperties)
{
    ccReplaceRetained(m_pTileProperties, tileProperties);
}

std::string CCTMXMapInfo::resolvedPath(const std::string& name, bool tsx) const
{
    // An absolute name is used as given. Otherwise it goes beside the map file; failing that,
    // under the resource path. For example, map "/a/m.tmx" and "t.png" give "/a/t.png", while map
    // text with resource path "res" and "t.tsx" gives "res/t.tsx".
    if (CCFileUtils::sharedFileUtils()->isAbsolutePath(name))
    {
        return name;
    }
    const size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos)
    {
        return m_sTMXFileName.substr(0, slash + 1) + name;
    }
    if (tsx || !m_sResources.empty())
    {
        return m_sResources + "/" + name;
    }
    return name;
}

void CCTMXMapInfo::refuse(const char* what, const CCSize& size)
{
    CCLog("CCTMXMapInfo: %s size %g x %g is not a whole size of at most %u bytes of cells", what,
          static_cast<double>(size.width), static_cast<double>(size.height), ZipUtils::kMaxInflatedSize);
    // Sets the flag that startElement, endElement and textHandler check, so nothing further of the
    // map is read.
    m_bRefused = true;
}

const char* CCTMXMapInfo::mapName() const
{
    return m_sTMXFileName.empty() ? "map text" : m_sTMXFileName.c_str();
}

bool CCTMXMapInfo::take(size_t amount, size_t& used, size_t budget, const char* holder, const char* unit)
{
    // Written as amount > budget − used rather than used + amount > budget, so the sum cannot
    // wrap. used never passes budget, so the subtraction cannot wrap either. With budget 10, used
    // 8 and amount 3: 3 > 2, so the call refuses and used stays 8.
    if (amount > budget - used)
    {
        CCLog("CCTMXMapInfo: %s: its %s hold more than %zu %s", mapName(), holder, budget, unit);
        m_bRefused = true;
        return false;
    }
    used += amount;
    return true;
}

bool CCTMXMapInfo::takeRecords(size_t amount)
{
    // One budget for every element start, property, object value and polygon point, in the map and
    // in all its tileset files together.
    return take(amount, m_uRecords, kMaxMapRecords, "elements and TSX files", "records");
}

bool CCTMXMapInfo::takeTiles(const CCTMXLayerInfo* layer, size_t cells)
{
    // Hidden layers cost nothing against the tile budget; only visible layers count.
    if (!layer->m_bVisible)
    {
        return true;
    }
    // Charges the layer's nonzero cells, so a large but sparse layer costs only its filled cells.
    return take(CCTMXLayerInfo::filledCells(layer->m_pTiles, cells), m_uTiles, kMaxMapTiles, "visible layers", "tiles");
}

CCTMXMapInfo::Element CCTMXMapInfo::elementOf(const std::string& name)
{
    // Exact, case-sensitive names; anything else is Other.
    static const std::pair<const char*, Element> kElements[] = {
        {"map", Element::Map},
        {"tileset", Element::Tileset},
        {"tile", Element::Tile},
        {"layer", Element::Layer},
        {"objectgroup", Element::ObjectGroup},
        {"object", Element::Object},
        {"image", Element::Image},
        {"data", Element::Data},
        {"properties", Element::Properties},
        {"property", Element::Property},
        {"polygon", Element::Polygon},
        {"imagelayer", Element::ImageLayer},
        {"group", Element::Group},
    };
    for (const auto& element : kElements)
    {
        if (name == element.first)
        {
            return element.second;
        }
    }
    return Element::Other;
}

bool CCTMXMapInfo::belongsIn(Element kind, Element parent)
{
    // Kinds not listed here (Map, Tileset, Property and Other) are accepted under any parent.
    switch (kind)
    {
    case Element::Tile:
        return parent == Element::Tileset;
    case Element::Image:
        return parent == Element::Tileset || parent == Element::Tile;
    case Element::Layer:
    case Element::ObjectGroup:
    case Element::ImageLayer:
    case Element::Group:
        // Root is the top level of the map text and also of a tileset file, whose parse starts
        // with an empty stack. Group is allowed so layers nested in groups are read as the map's
        // own.
        return parent == Element::Root || parent == Element::Map || parent == Element::Group;
    case Element::Object:
        return parent == Element::ObjectGroup;
    case Element::Polygon:
        return parent == Element::Object;
    case Element::Data:
        return parent == Element::Layer;
    case Element::Properties:
        // The owners properties are routed to; a tileset's go where its parent's went.
        return parent == Element::Root || parent == Element::Map || parent == Element::Tileset ||
               parent == Element::Tile || parent == Element::Layer || parent == Element::ObjectGroup ||
               parent == Element::Object;
    default:
        return true;
    }
}

void CCTMXMapInfo::startElement(void* ctx, const char* name, const char** atts)
{
    CC_UNUSED_PARAM(ctx);
    // A refused map reads no further: its records may hold the sizes that refused it.
    if (!name || m_bRefused)
    {
        return;
    }
    // Every element costs a record before anything else, skipped ones included, so a flood of
    // unknown elements is bounded too.
    if (!takeRecords(1))
    {
        return;
    }
    const Element kind = elementOf(name);
    // With nothing open, the parent is a pseudo-root that reads its insides.
    const OpenElement parent =
        m_openElements.empty() ? OpenElement{Element::Root, true, true} : m_openElements.back();
    if (!parent.readsInside || !belongsIn(kind, parent.kind))
    {
        // Pushed as unread and not reading inside, so its end runs nothing and everything within
        // it is skipped as well.
        m_openElements.push_back({kind, false, false});
        return;
    }
    const bool readsInside = startKnownElement(kind, Attributes(atts));
    // Pushed after the start handler runs; endElement pops this same entry, which keeps starts and
    // ends paired.
    m_openElements.push_back({kind, true, readsInside});
}

bool CCTMXMapInfo::startKnownElement(Element kind, const Attributes& atts)
{
    switch (kind)
    {
    case Element::Map:
        startMap(atts);
        return true;
    case Element::Tileset:
        startTileset(atts);
        return true;
    case Element::Tile:
        startTile(atts);
        return true;
    case Element::Layer:
        startLayer(atts);
        return true;
    case Element::ObjectGroup:
        startObjectGroup(atts);
        return true;
    case Element::Image:
        startImage(atts);
        return true;
    case Element::Data:
        // Its text is the cells; nothing inside it is an element of the map.
        startData(atts);
        return false;
    case Element::Object:
        startObject(atts);
        return true;
    case Element::Property:
        // The members of a property of a class type are not the owner's properties.
        startProperty(atts);
        return false;
    case Element::Polygon:
        startPolygon(atts);
        return true;
    case Element::ImageLayer:
        startImageLayer(atts);
        // Nothing inside an image layer is read, so its properties and data do not attach to the
        // last tile layer.
        return false;
    case Element::Group:
        startGroup(atts);
        return true;
    default:
        return true;
    }
}

void CCTMXMapInfo::startMap(const Attributes& atts)
{
    const std::string orientation = atts["orientation"];
    // An unknown or absent orientation keeps the one already set, which is orthogonal after
    // construction.
    if (orientation == "orthogonal")
    {
        setOrientation(CCTMXOrientationOrtho);
    }
    else if (orientation == "isometric")
    {
        setOrientation(CCTMXOrientationIso);
    }
    else if (orientation == "hexagonal")
    {
        setOrientation(CCTMXOrientationHex);
    }
    const CCSize mapSize(readFloat(atts["width"]), readFloat(atts["height"]));
    if (!isCellGridSize(mapSize))
    {
        // The sizes are still stored, but the refused flag ends the parse after this element.
        refuse("map", mapSize);
    }
    setMapSize(mapSize);
    // Tile size is not checked; objects and object groups multiply by it later.
    setTileSize(CCSize(readFloat(atts["tilewidth"]), readFloat(atts["tileheight"])));
    setParentElement(TMXPropertyMap);
}

void CCTMXMapInfo::startTileset(const Attributes& atts)
{
    const std::string source = atts["source"];
    if (!source.empty())
    {
        if (m_bInTSX)
        {
            // Only one level of tileset files is followed, so one tileset file cannot pull in
            // another.
            CCLog("CCTMXMapInfo: tileset %s named inside a tileset file is not followed", source.c_str());
            return;
        }
        const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(resolvedPath(source, true).c_str());
        // The map's firstgid is parked here so the tileset element inside the file can take it.
        m_uCurrentFirstGID = static_cast<unsigned int>(readInt(atts["firstgid"]));
        m_bInTSX = true;
        parseTilesetFile(path);
        m_bInTSX = false;
        // A file that made no tileset hands its first GID to no later one.
        m_uCurrentFirstGID = 0;
        return;
    }
    // Each tileset element costs one unit of the tileset budget; past the budget the parse is
    // refused.
    if (!getTilesets() || !take(1, m_uTilesets, kMaxTilesets, "elements and TSX files", "tilesets"))
    {
        return;
    }
    CCTMXTilesetInfo* tileset = new CCTMXTilesetInfo();
    tileset->m_sName = atts["name"];
    // For example, map <tileset firstgid="5" source="t.tsx"> and a file tileset with no firstgid
    // give a first GID of 5.
    if (m_uCurrentFirstGID != 0)
    {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        // Cleared on use, so a second tileset in the same file reads its own firstgid attribute,
        // which is 0 when absent.
        m_uCurrentFirstGID = 0;
    }
    else
    {
        tileset->m_uFirstGid = static_cast<unsigned int>(readInt(atts["firstgid"]));
    }
    tileset->m_uSpacing = static_cast<unsigned int>(readInt(atts["spacing"]));
    tileset->m_uMargin = static_cast<unsigned int>(readInt(atts["margin"]));
    tileset->m_tTileSize = CCSize(readFloat(atts["tilewidth"]), readFloat(atts["tileheight"]));
    getTilesets()->addObject(tileset);
    // The array holds the tileset now; this drops the creation reference.
    tileset->release();
}

bool CCTMXMapInfo::namedAgain(const std::string& path)
{
    // The spelling first: a name repeated as it was costs no look-up on the disk.
    bool again = m_tilesetFilesRead.count(path) != 0;
    if (!again)
    {
        std::error_code ignored;
        // Resolves dots and links in the existing part of the path, so "maps/../maps/t.tsx" and
        // "maps/t.tsx" match. On error it yields an empty path, which counts as new.
        const std::string canonical = std::filesystem::weakly_canonical(path, ignored).string();
        // insert returns false when the canonical form was already recorded.
        again = !canonical.empty() && !m_tilesetFilesRead.insert(canonical).second;
        // The spelling is recorded too, so the same spelling next time is caught by the first
        // check without another canonical look-up.
        m_tilesetFilesRead.insert(path);
    }
    // One line for all of them: a map may name a file thousands of times.
    if (again && !m_bNamedAgain)
    {
        CCLog("CCTMXMapInfo: %s: tileset file %s is named again; a map reads each file once and leaves "
              "out this naming and any later one of a file it has read", mapName(), path.c_str());
        m_bNamedAgain = true;
    }
    return again;
}

void CCTMXMapInfo::parseTilesetFile(const std::string& path)
{
    if (namedAgain(path))
    {
        return;
    }
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> text(CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rt", &size, true));
    if (!text || size == 0)
    {
        CCLog("CCTMXMapInfo: tileset file %s left out", path.c_str());
        return;
    }
    // Bytes are summed over every tileset file the map names; going past the budget refuses the
    // whole map.
    if (!take(size, m_uTilesetFileBytes, kMaxTilesetFileBytes, "TSX files", "bytes"))
    {
        return;
    }
    // The file is a document of its own: its elements are not inside the map's.
    std::vector<OpenElement> mapElements;
    mapElements.swap(m_openElements);
    // Relative image names inside this file are taken from its folder by startImage.
    m_sTilesetFolder = folderOf(path);
    const bool parsed = parseText(reinterpret_cast<const char*>(text.get()), size);
    m_openElements.swap(mapElements);
    // Image paths are settled only for a map still being read.
    if (!m_bRefused)
    {
        resolveTilesetImages();
    }
    // Cleared after every file, so the next file's image list starts empty.
    m_tilesetImages.clear();
    m_sTilesetFolder.clear();
    if (!parsed)
    {
        CCLog("CCTMXMapInfo: tileset file %s left out", path.c_str());
    }
}

void CCTMXMapInfo::startTile(const Attributes& atts)
{
    CCTMXTilesetInfo* tileset = lastOf<CCTMXTilesetInfo>(getTilesets());
    // Each tile costs a record for its property dictionary.
    if (!tileset || !getTileProperties() || !takeRecords(1))
    {
        return;
    }
    // The map-wide GID is the tileset's first GID plus the local id: firstgid 5 and id 3 give 8.
    const unsigned int gid = tileset->m_uFirstGid + static_cast<unsigned int>(readInt(atts["id"]));
    setParentGID(gid);
    CCDictionary* properties = new CCDictionary();
    getTileProperties()->setObject(properties, static_cast<int>(gid));
    properties->release();
    // Makes the following property elements go to this GID's dictionary.
    setParentElement(TMXPropertyTile);
}

void CCTMXMapInfo::startLayer(const Attributes& atts)
{
    // Each layer costs one unit of the layer budget; past it the map is refused.
    if (!getLayers() || !take(1, m_uLayers, kMaxMapLayers, "elements and TSX files", "layers"))
    {
        return;
    }
    CCTMXLayerInfo* layer = new CCTMXLayerInfo();
    layer->m_sName = atts["name"];
    layer->m_tLayerSize = CCSize(readFloat(atts["width"]), readFloat(atts["height"]));
    if (!isCellGridSize(layer->m_tLayerSize))
    {
        // The layer is still added, but the refusal stops the parse, and endData gives this layer
        // no cells.
        refuse("layer", layer->m_tLayerSize);
    }
    // Visible unless the attribute is exactly "0".
    layer->m_bVisible = atts["visible"] != "0";
    const std::string opacity = atts["opacity"];
    if (opacity.empty())
    {
        layer->m_cOpacity = 255;
    }
    else
    {
        // Clamped first: 255 × anything outside 0..1 does not fit the byte.
        const float value = readFloat(opacity);
        const float clamped = value >= 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
        // For example, "0.5" gives 127, since 127.5 is truncated; "2" gives 255.
        layer->m_cOpacity = static_cast<unsigned char>(clamped * 255.0f);
    }
    // Stored as read from the x and y attributes, without scaling.
    layer->m_tOffset = CCPoint(readFloat(atts["x"]), readFloat(atts["y"]));
    getLayers()->addObject(layer);
    layer->release();
    setParentElement(TMXPropertyLayer);
}

void CCTMXMapInfo::startObjectGroup(const Attributes& atts)
{
    if (!getObjectGroups())
    {
        return;
    }
    CCTMXObjectGroup* group = new CCTMXObjectGroup();
    group->setGroupName(atts["name"].c_str());
    const CCSize tileSize = getTileSize();
    // Offsets in the file count tiles, so they become points here: x="2" with 32-point tiles gives
    // 64.
    group->setPositionOffset(
        CCPoint(readFloat(atts["x"]) * tileSize.width, readFloat(atts["y"]) * tileSize.height));
    getObjectGroups()->addObject(group);
    group->release();
    setParentElement(TMXPropertyObjectGroup);
}

void CCTMXMapInfo::startImage(const Attributes& atts)
{
    CCTMXTilesetInfo* tileset = lastOf<CCTMXTilesetInfo>(getTilesets());
    if (!tileset)
    {
        return;
    }
    const std::string source = atts["source"];
    if (!m_bInTSX)
    {
        // Outside a tileset file the image sits beside the map and is resolved at once.
        tileset->m_sSourceImage = resolvedPath(source, false);
        return;
    }
    // Looked for once the file is read: only the last image of a tileset is its picture.
    const bool absolute = CCFileUtils::sharedFileUtils()->isAbsolutePath(source);
    // Inside a tileset file the path is first taken from that file's folder.
    tileset->m_sSourceImage = absolute ? source : m_sTilesetFolder + source;
    const unsigned int index = getTilesets()->count() - 1;
    // One entry per tileset: a later image of the same tileset replaces the earlier source.
    if (!m_tilesetImages.empty() && m_tilesetImages.back().first == index)
    {
        m_tilesetImages.back().second = source;
        return;
    }
    m_tilesetImages.emplace_back(index, source);
}

void CCTMXMapInfo::resolveTilesetImages()
{
    for (const auto& image : m_tilesetImages)
    {
        // The index is bounds-checked against the array before use.
        CCTMXTilesetInfo* tileset = image.first < getTilesets()->count()
                                        ? dynamic_cast<CCTMXTilesetInfo*>(getTilesets()->objectAtIndex(image.first))
                                        : nullptr;
        // An image found beside its tileset file keeps that path.
        if (!tileset || isFound(tileset->m_sSourceImage))
        {
            continue;
        }
        // Otherwise the raw name is tried beside the map and used only if it exists there. For
        // example, tileset folder "ts/" and source "img.png" first try "ts/img.png" and then, for
        // map "/a/m.tmx", "/a/img.png".
        const std::string besideMap = resolvedPath(image.second, false);
        if (besideMap != tileset->m_sSourceImage && isFound(besideMap))
        {
            tileset->m_sSourceImage = besideMap;
        }
    }
}

void CCTMXMapInfo::startImageLayer(const Attributes& atts)
{
    CCLog("CCTMXMapInfo: image layer %s left out: only tile layers are drawn", atts["name"].c_str());
    // No owner, so nothing that ends up under this element is treated as a property of an earlier
    // record.
    setParentElement(TMXPropertyNone);
}

void CCTMXMapInfo::startGroup(const Attributes& atts)
{
    // Its own properties belong to no record.
    setParentElement(TMXPropertyNone);
    const std::string opacity = atts["opacity"];
    const bool hidden = atts["visible"] == "0";
    // An absent opacity or one of exactly 1 counts as not faded.
    const bool faded = !opacity.empty() && readFloat(opacity) != 1.0f;
    const bool moved = readFloat(atts["offsetx"]) != 0.0f || readFloat(atts["offsety"]) != 0.0f;
    // A log line appears only when the group would have changed how its layers look.
    if (hidden || faded || moved)
    {
        CCLog("CCTMXMapInfo: group layer %s: its layers are read as the map's own, without the group's "
              "visibility, opacity and offset", atts["name"].c_str());
    }
}

void CCTMXMapInfo::startData(const Attributes& atts)
{
    // Reset first, so a data element that is not base64 leaves no decoding for endData, and the
    // layer gets no cells.
    m_nDataAttribs = 0;
    if (atts["encoding"] != "base64")
    {
        return;
    }
    m_nDataAttribs = TMXLayerAttribBase64;
    const std::string compression = atts["compression"];
    if (compression == "gzip")
    {
        m_nDataAttribs |= TMXLayerAttribGzip;
    }
    else if (compression == "zlib")
    {
        m_nDataAttribs |= TMXLayerAttribZlib;
    }
    // Layer attributes gather the encodings of every data element read so far.
    setLayerAttribs(getLayerAttribs() | m_nDataAttribs);
    // From here textHandler collects the element's text until endData.
    setStoringCharacters(true);
}

void CCTMXMapInfo::startObject(const Attributes& atts)
{
    CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(getObjectGroups());
    // The dictionary and its seven values.
    if (!group || !group->getObjects() || !takeRecords(8))
    {
        return;
    }
    CCDictionary* object = new CCDictionary();
    // Kept as strings exactly as written; an absent attribute is stored as the empty string.
    for (const char* key : {"name", "type", "width", "height", "gid"})
    {
        object->setObject(CCString::create(atts[key]), key);
    }
    const CCPoint offset = group->getPositionOffset();
    // The sum is computed in long long so two ints cannot overflow; decimal then clamps it to the
    // int range.
    const long long x = static_cast<long long>(readInt(atts["x"])) + clampToInt(offset.x);
    object->setObject(CCString::create(decimal(x)), "x");
    // Files count y downward from the top; the engine's axis runs upward.
    const CCSize mapSize = getMapSize();
    const CCSize tileSize = getTileSize();
    const long long mapHeight = clampToInt(mapSize.height * tileSize.height);
    // For example, a map 10 tiles high with 32-point tiles is 320 points high. An object with y
    // 64, height 32 and no offset then gets 320 − 64 − 32 = 224.
    const long long y = mapHeight - (static_cast<long long>(readInt(atts["y"])) + clampToInt(offset.y)) -
                        readInt(atts["height"]);
    object->setObject(CCString::create(decimal(y)), "y");
    group->getObjects()->addObject(object);
    object->release();
    setParentElement(TMXPropertyObject);
}

void CCTMXMapInfo::startProperty(const Attributes& atts)
{
    // Each property costs one record.
    if (!takeRecords(1))
    {
        return;
    }
    const std::string name = atts["name"];
    CCString* value = CCString::create(atts["value"]);
    CCDictionary* target = nullptr;
    // The owner is the element set most recently by a start or end; with none, such as inside a
    // group, the property is dropped.
    switch (getParentElement())
    {
    case TMXPropertyMap:
        target = getProperties();
        break;
    case TMXPropertyLayer:
        if (CCTMXLayerInfo* layer = lastOf<CCTMXLayerInfo>(getLayers()))
        {
            target = layer->getProperties();
        }
        break;
    case TMXPropertyObjectGroup:
        if (CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(getObjectGroups()))
        {
            target = group->getProperties();
        }
        break;
    case TMXPropertyObject:
        if (CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(getObjectGroups()))
        {
            // An object's properties go into the object's own dictionary, next to its name,
            // position and size.
            target = lastOf<CCDictionary>(group->getObjects());
        }
        break;
    case TMXPropertyTile:
        if (getTileProperties())
        {
            // The dictionary that startTile stored under this GID.
            target = dynamic_cast<CCDictionary*>(getTileProperties()->objectForKey(static_cast<int>(getParentGID())));
        }
        break;
    default:
        break;
    }
    if (target)
    {
        target->setObject(value, name);
    }
}

void CCTMXMapInfo::startPolygon(const Attributes& atts)
{
    CCTMXObjectGroup* group = lastOf<CCTMXObjectGroup>(getObjectGroups());
    CCDictionary* object = group ? lastOf<CCDictionary>(group->getObjects()) : nullptr;
    if (!object)
    {
        return;
    }
    const CCPoint offset = group->getPositionOffset();
    CCArray* points = CCArray::create();
    // Points are space-separated "x,y" pairs. Each is shifted by the group's point offset but not
    // flipped on y: "0,0 32,16" with offset (64, 0) gives (64, 0) and (96, 16).
    std::istringstream tokens(atts["points"]);
    std::string token;
    while (std::getline(tokens, token, ' '))
    {
        // The point's dictionary and its two coordinates.
        if (!takeRecords(3))
        {
            // Returning here leaves the object without any points for this polygon.
            return;
        }
        CCDictionary* point = CCDictionary::create();
        std::istringstream parts(token);
        std::string part;
        const char* const keys[] = {"x", "y"};
        const float offsets[] = {offset.x, offset.y};
        // A token with a single number gets only x.
        for (int i = 0; i < 2 && std::getline(parts, part, ','); ++i)
        {
            const long long value = static_cast<long long>(readInt(part)) + clampToInt(offsets[i]);
            point->setObject(CCString::create(decimal(value)), keys[i]);
        }
        points->addObject(point);
    }
    object->setObject(points, "points");
}

void CCTMXMapInfo::endElement(void* ctx, const char* name)
{
    CC_UNUSED_PARAM(ctx);
    // A refused map runs no end actions either.
    if (!name || m_bRefused)
    {
        return;
    }
    // An end without its start (a caller of its own) is taken by its name.
    OpenElement open = {elementOf(name), true, true};
    if (!m_openElements.empty())
    {
        open = m_openElements.back();
        m_openElements.pop_back();
    }
    // Only elements that were read run end actions, so a skipped layer or data element never
    // resets the owner or decodes cells.
    if (open.read)
    {
        endKnownElement(open.kind);
    }
}

void CCTMXMapInfo::endKnownElement(Element kind)
{
    switch (kind)
    {
    case Element::Data:
        endData();
        break;
    case Element::Map:
    case Element::Layer:
    case Element::ObjectGroup:
    case Element::Object:
    case Element::ImageLayer:
    case Element::Group:
        // Closing an owner clears it, so later properties are not attached to a closed record.
        setParentElement(TMXPropertyNone);
        break;
    default:
        break;
    }
}

void CCTMXMapInfo::endData()
{
    const int attribs = m_nDataAttribs;
    // Cleared first, so a second end of the same data does not decode again.
    m_nDataAttribs = 0;
    if (!(attribs & TMXLayerAttribBase64))
    {
        return;
    }
    setStoringCharacters(false);
    CCTMXLayerInfo* layer = lastOf<CCTMXLayerInfo>(getLayers());
    // A layer whose size was refused gets no cells.
    if (!layer || !isCellGridSize(layer->m_tLayerSize))
    {
        return;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(m_sCurrentString.data()),
                                           static_cast<unsigned int>(m_sCurrentString.size()), &decoded);
    if (!decoded)
    {
        CCLog("CCTMXMapInfo: layer %s: cell data is not base64", layer->m_sName.c_str());
        return;
    }
    std::unique_ptr<unsigned char[]> bytes(decoded);
    size_t length = static_cast<size_t>(decodedLength);
    // Checked above: this product is whole and bounded.
    const size_t cellCount = static_cast<size_t>(layer->m_tLayerSize.width) * static_cast<size_t>(layer->m_tLayerSize.height);
    // The cell budget is charged before inflating, so the inflater never runs for more than the
    // map's total cells allow.
    if (!take(cellCount, m_uCells, kMaxMapCells, "layers", "cells"))
    {
        return;
    }
    if (attribs & (TMXLayerAttribGzip | TMXLayerAttribZlib))
    {
        unsigned char* inflated = nullptr;
        // The tail past the cells is ignored, so it is not inflated either.
        const int inflatedLength = ZipUtils::ccInflateMemoryPrefix(bytes.get(), static_cast<unsigned int>(length),
                                                                   &inflated, static_cast<unsigned int>(cellCount * 4));
        if (!inflated)
        {
            CCLog("CCTMXMapInfo: layer %s: cell data does not inflate", layer->m_sName.c_str());
            return;
        }
        bytes.reset(inflated);
        length = static_cast<size_t>(inflatedLength);
    }
    m_sCurrentString.clear();
    // For example, a 2 × 2 layer needs 16 bytes; with fewer, the layer keeps no cells.
    if (length < cellCount * 4)
    {
        CCLog("CCTMXMapInfo: layer %s: %zu bytes of cell data, %zu needed", layer->m_sName.c_str(), length,
              cellCount * 4);
        return;
    }
    layer->adoptTiles(cellsFromBytes(bytes.get(), cellCount));
    // If the tile budget is exceeded the cells stay adopted, but the refused flag fails the parse.
    takeTiles(layer, cellCount);
}

void CCTMXMapInfo::textHandler(void* ctx, const char* ch, int len)
{
    CC_UNUSED_PARAM(ctx);
    // Only text inside a base64 data element is stored.
    if (!getStoringCharacters() || !ch || len <= 0 || m_bRefused)
    {
        return;
    }
    // Kept up to the first NUL, as text always was.
    m_sCurrentString.append(ch, strnlen(ch, static_cast<size_t>(len)));
}

NS_CC_END
