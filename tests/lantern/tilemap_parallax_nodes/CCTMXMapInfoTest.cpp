// The TMX reader: what each element sets, per-layer compression, sizes and owners it
// refuses, TSX files and the tile rectangles of a tileset.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "TMXFixtures.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/FileTestFolders.h"
#include "support/LogLines.h"
#include "tilemap_parallax_nodes/CCTMXLayerInfo.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXTilesetInfo.h"

using namespace lantern;
using lantern_test::LogLines;
using lantern_test::tmxData;
using lantern_test::tmxExternalTileset;
using lantern_test::tmxLayer;
using lantern_test::tmxMap;
using lantern_test::tmxProperties;
using lantern_test::tmxTileset;

namespace {

// Fixture built on FileTestFolders, whose writeBundleFile and m_bundle the file-based tests below
// use to lay out maps and TSX files under one bundle folder. The static helpers only shorten
// access to what a parse produced and add no behaviour of their own.
class TMXMapInfoTest : public lantern_test::FileTestFolders
{
protected:
    // Parses TMX text held in memory rather than a file. resourcePath is the folder that relative
    // image names are joined to; with the empty default a name stays as written, so "tiles.png"
    // comes back as "tiles.png" while "res" gives "res/tiles.png".
    static CCTMXMapInfo* parse(const std::string& xml, const char* resourcePath = "")
    {
        return CCTMXMapInfo::formatWithXML(xml.c_str(), resourcePath);
    }

    // These three accessors cast objectAtIndex without checking the type or the index, so tests
    // assert a count first wherever the number of entries can vary.
    static CCTMXLayerInfo* layer(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
    }

    static CCTMXTilesetInfo* tileset(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
    }

    static CCTMXObjectGroup* group(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(i));
    }

    // Returns the string stored under key, or the sentinel "<absent>" when the key is missing or
    // holds a non-string object. A key that is present but empty therefore reads as "", which the
    // object tests rely on to tell the two apart.
    static std::string text(CCDictionary* dict, const char* key)
    {
        CCString* value = dynamic_cast<CCString*>(dict->objectForKey(std::string(key)));
        return value ? value->getCString() : "<absent>";
    }

    static std::vector<uint32_t> cells(CCTMXLayerInfo* info)
    {
        // The count comes from the layer's own size, so a 2 x 2 layer copies four entries; this
        // relies on m_pTiles holding at least width times height values whenever it is set.
        const size_t n = static_cast<size_t>(info->m_tLayerSize.width * info->m_tLayerSize.height);
        // A layer whose data was refused keeps m_pTiles null and yields an empty vector, which can
        // never equal a four-cell expectation.
        return info->m_pTiles ? std::vector<uint32_t>(info->m_pTiles, info->m_pTiles + n) : std::vector<uint32_t>();
    }
};

// Four cells for a 2 x 2 layer: an empty cell in third place and the top bit set on the last, so a
// round trip shows that both zero and flagged values come back unchanged.
const std::vector<uint32_t> kFourCells = {1, 2, 0, 3 | 0x80000000u};

}

// Each word is checked with the same 4 x 3 map of 32 x 16 tiles, so the sizes are shown to be read
// whatever the orientation. Both "staggered" and the empty word fall back to orthogonal.
TEST_F(TMXMapInfoTest, OrientationWordsAndDefault)
{
    const struct
    {
        const char* word;
        int orientation;
    } cases[] = {
        {"orthogonal", CCTMXOrientationOrtho},
        {"isometric", CCTMXOrientationIso},
        {"hexagonal", CCTMXOrientationHex},
        {"staggered", CCTMXOrientationOrtho},
        {"", CCTMXOrientationOrtho},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        CCTMXMapInfo* info = parse(tmxMap(c.word, 4, 3, 32, 16, ""));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), c.orientation);
        EXPECT_TRUE(info->getMapSize().equals(CCSize(4, 3)));
        EXPECT_TRUE(info->getTileSize().equals(CCSize(32, 16)));
    }
}

TEST_F(TMXMapInfoTest, LayerVisibilityOpacityAndOffset)
{
    const struct
    {
        const char* attributes;
        bool visible;
        // Opacity is a byte: "0.5" gives 127 because 0.5 × 255 = 127.5 is cut down, not rounded,
        // and "nan" lands at 0. Only "0" hides a layer; any other word, "no" included, keeps it
        // visible.
        int opacity;
    } cases[] = {
        {"", true, 255},
        {"visible=\"0\"", false, 255},
        {"visible=\"1\"", true, 255},
        {"visible=\"no\"", true, 255},
        {"opacity=\"0.5\"", true, 127},
        {"opacity=\"0\"", true, 0},
        // Clamped to 0..1 before it is scaled to a byte.
        {"opacity=\"7\"", true, 255},
        {"opacity=\"-2\"", true, 0},
        {"opacity=\"nan\"", true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The same offset attributes are appended to every case, so the offset of (1.5, -2) is
        // checked alongside each visibility and opacity variant.
        CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8,
                                          tmxLayer("L", 2, 2, kFourCells, "", c.attributes + std::string(" x=\"1.5\" y=\"-2\""))));
        ASSERT_NE(info, nullptr);
        CCTMXLayerInfo* l = layer(info, 0);
        EXPECT_EQ(l->m_sName, "L");
        EXPECT_EQ(l->m_bVisible, c.visible);
        EXPECT_EQ(l->m_cOpacity, c.opacity);
        EXPECT_TRUE(l->m_tOffset.equals(CCPoint(1.5f, -2)));
    }
}

// The empty string stands for plain base64. All three encodings must give back the same four
// cells, including the flagged one.
TEST_F(TMXMapInfoTest, CellDataOfEachEncodingKeepsItsFlags)
{
    for (const char* compression : {"", "zlib", "gzip"})
    {
        SCOPED_TRACE(compression);
        CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8, tmxLayer("L", 2, 2, kFourCells, compression)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(cells(layer(info, 0)), kFourCells);
        // The text gathered for a data element is empty again once the parse ends.
        EXPECT_STREQ(info->getCurrentString(), "");
    }
}

// Compression is taken from each data element in turn, so the plain layer B between two compressed
// layers is still read uncompressed and keeps its own cells.
TEST_F(TMXMapInfoTest, EachDataElementDecidesItsOwnCompression)
{
    const std::vector<uint32_t> second = {9, 8, 7, 6};
    const std::string body = tmxLayer("A", 2, 2, kFourCells, "zlib") + tmxLayer("B", 2, 2, second, "") +
                             tmxLayer("C", 2, 2, kFourCells, "gzip");
    CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(cells(layer(info, 0)), kFourCells);
    EXPECT_EQ(cells(layer(info, 1)), second);
    EXPECT_EQ(cells(layer(info, 2)), kFourCells);
    // The gathered bits are still there for scripts to read.
    EXPECT_EQ(info->getLayerAttribs(),
              TMXLayerAttribNone | TMXLayerAttribBase64 | TMXLayerAttribZlib | TMXLayerAttribGzip);
}

// The layer element is written by hand here so the data inside it can be bad. The map and the
// layer are always kept; only the cells go missing.
TEST_F(TMXMapInfoTest, CellDataThatIsMissingShortOrBrokenLeavesTheLayerWithoutCells)
{
    const struct
    {
        const char* name;
        std::string data;
        bool hasCells;
    } cases[] = {
        {"csv", "<data encoding=\"csv\">1,2,0,3</data>", false},
        {"no encoding", "<data>1</data>", false},
        {"short", tmxData({1, 2, 3}), false},
        {"not base64", "<data encoding=\"base64\">====</data>", false},
        {"bad zlib", "<data encoding=\"base64\" compression=\"zlib\">AAAAAAAAAAAAAAAA</data>", false},
        {"longer", tmxData({1, 2, 0, 3, 77, 78}), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        // In the "short" case three cells cannot fill a 2 x 2 layer and are refused, while the
        // "longer" case's six cells are accepted and only the first four are read.
        CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8, "<layer name=\"L\" width=\"2\" height=\"2\">" + c.data + "</layer>"));
        ASSERT_NE(info, nullptr);
        CCTMXLayerInfo* l = layer(info, 0);
        // CSV and data with no encoding are not read at all, so those layers also end up without
        // cells.
        EXPECT_EQ(l->m_pTiles != nullptr, c.hasCells);
        if (c.hasCells)
        {
            EXPECT_EQ(cells(l), (std::vector<uint32_t>{1, 2, 0, 3}));
        }
    }
}

// Unlike broken cell data, a bad size refuses the whole map: every case must return null and write
// at least one log line.
TEST_F(TMXMapInfoTest, SizesThatAreNotWholeOrTooLargeRefuseTheMap)
{
    const struct
    {
        const char* name;
        std::string xml;
    } cases[] = {
        {"fractional map", "<map width=\"2.5\" height=\"2\"/>"},
        {"negative map", "<map width=\"-1\" height=\"2\"/>"},
        {"huge map", "<map width=\"100000\" height=\"100000\"/>"},
        {"not a number", "<map width=\"nan\" height=\"2\"/>"},
        {"fractional layer", "<map width=\"2\" height=\"2\"><layer name=\"L\" width=\"1.5\" height=\"2\"/></map>"},
        {"huge layer", "<map width=\"2\" height=\"2\"><layer name=\"L\" width=\"5000\" height=\"5000\"/></map>"},
        {"infinite layer", "<map width=\"2\" height=\"2\"><layer name=\"L\" width=\"1e40\" height=\"0\"/></map>"},
        // The refused layer's data is not read with its size.
        {"negative layer with data", "<map width=\"2\" height=\"2\"><layer name=\"L\" width=\"3\" height=\"-1\">" +
                                         tmxData({1, 2, 3}) + "</layer></map>"},
        {"malformed XML", "<map width=\"2\" height=\"2\"><layer></map>"},
        {"empty text", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        EXPECT_EQ(parse(c.xml), nullptr);
        EXPECT_FALSE(log.lines().empty());
    }
    // The bound itself is accepted: 4096 × 4096 cells of 4 bytes are 64 MiB.
    EXPECT_NE(parse("<map width=\"4096\" height=\"4096\"/>"), nullptr);
    // 4097 columns is one past the bound of 4096 accepted just above, so the same map with one
    // more column is refused.
    EXPECT_EQ(parse("<map width=\"4097\" height=\"4096\"/>"), nullptr);
}

// Maps are read from files here so the refusal's log line can be matched against the file's path.
TEST_F(TMXMapInfoTest, MapsPastTheirCellOrTileBudgetAreRefusedAsTheirLayersAreRead)
{
    // Each full layer is 128 × 128 = 16384 cells, all holding tile 1. Four such layers (65536
    // tiles) are read, five (81920) are refused, and hidden layers add nothing to that tile count.
    const int side = 128;
    const std::vector<uint32_t> full(side * side, 1);
    const std::string fullLayer = tmxLayer("L", side, side, full, "zlib");
    const std::string hiddenLayer = tmxLayer("H", side, side, full, "zlib", "visible=\"0\"");
    using lantern_test::repeated;
    // A 512 x 512 world: a sparse visible layer (a tile every 64 cells) and seven hidden
    // collision layers, two million cells in all.
    const int world = 512;
    // One tile every 64 cells of 262144 gives 4096 tiles on the visible layer.
    std::vector<uint32_t> sparse(world * world, 0);
    for (size_t i = 0; i < sparse.size(); i += 64)
    {
        sparse[i] = 1;
    }
    // Eight layers of 512 × 512 = 262144 cells make 2,097,152 cells, well inside the cell budget,
    // with the seven hidden ones counting toward cells only.
    const std::string worldLayers = tmxLayer("W", world, world, sparse, "zlib") +
                                    repeated(tmxLayer("C", world, world, sparse, "zlib", "visible=\"0\""), 7);
    // The largest grid a layer may have, all empty: every cell a map may hold.
    const int largest = 4096;
    // 4096 × 4096 = 16,777,216 empty cells, exactly the cell budget; the one-cell layer below
    // takes the map one cell past it.
    const std::string largestLayer =
        tmxLayer("G", largest, largest, std::vector<uint32_t>(largest * largest, 0), "zlib");
    const std::string oneCell = tmxLayer("O", 1, 1, {0}, "zlib");
    const struct
    {
        const char* name;
        std::string body;
        bool read;
    } cases[] = {
        {"250 full layers", repeated(fullLayer, 250), false},
        {"five full layers of the largest atlas", repeated(fullLayer, 5), false},
        {"four full layers of the largest atlas", repeated(fullLayer, 4), true},
        {"hidden layers draw no tiles", repeated(fullLayer, 4) + repeated(hiddenLayer, 20), true},
        {"a 512 x 512 world with hidden collision layers", worldLayers, true},
        {"one layer of the largest grid", largestLayer, true},
        {"the largest grid and one cell past it", largestLayer + oneCell, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own file named after the case, so a log line from one case cannot be
        // confused with another's path.
        const std::string path =
            writeBundleFile(std::string("maps/") + c.name + ".tmx", tmxMap("orthogonal", side, side, 8, 8, c.body));
        LogLines log;
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
        EXPECT_EQ(info != nullptr, c.read);
        if (!c.read)
        {
            ASSERT_FALSE(log.lines().empty());
            // A refusal must name the file it refused in its first log line.
            EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        }
    }
}

TEST_F(TMXMapInfoTest, CellDataIsInflatedOnlyAsFarAsItsCells)
{
    // Four cells, then 64 MiB of zeros the layer never reads: once inflated whole, past the
    // inflater's limit, and the layer lost its cells.
    std::vector<uint32_t> cells(16u * 1024 * 1024 + 4, 0);
    // Cell 2 is left at zero, giving the expected {1, 2, 0, 3} for the 2 x 2 layer.
    cells[0] = 1;
    cells[1] = 2;
    cells[3] = 3;
    // The zlib stream holds (16 Mi + 4) cells of 4 bytes, that is 64 MiB and 16 bytes, before
    // compression. Only the four cells a 2 x 2 layer needs should be inflated.
    CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8, tmxLayer("L", 2, 2, cells, "zlib")));
    ASSERT_NE(info, nullptr);
    // The local vector named cells hides the fixture helper, so the helper is called through this.
    EXPECT_EQ(std::vector<uint32_t>({1, 2, 0, 3}), this->cells(layer(info, 0)));
}

// Tile properties are keyed by the tileset's first GID plus the tile's id: tile 3 of the tileset
// starting at 1 is stored under 4.
TEST_F(TMXMapInfoTest, TilesetsImagesAndTileProperties)
{
    const std::string body =
        tmxTileset(1, "ground", 32, 16, "tiles.png", "spacing=\"2\" margin=\"1\"",
                   "<tile id=\"3\">" + tmxProperties({{"kind", "water"}}) + "</tile>") +
        tmxTileset(20, "trees", 16, 16, "trees.png");
    const struct
    {
        const char* resourcePath;
        const char* image;
    } cases[] = {{"res", "res/tiles.png"}, {"", "tiles.png"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.resourcePath);
        // The same body is parsed with the resource path "res" and with none, so only the image
        // path differs between the two cases.
        CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 32, 16, body), c.resourcePath);
        ASSERT_NE(info, nullptr);
        // The second tileset is checked only for its first GID, 20, to show each tileset keeps its
        // own.
        ASSERT_EQ(info->getTilesets()->count(), 2u);
        CCTMXTilesetInfo* ground = tileset(info, 0);
        EXPECT_EQ(ground->m_sName, "ground");
        EXPECT_EQ(ground->m_uFirstGid, 1u);
        EXPECT_EQ(ground->m_uSpacing, 2u);
        EXPECT_EQ(ground->m_uMargin, 1u);
        EXPECT_TRUE(ground->m_tTileSize.equals(CCSize(32, 16)));
        EXPECT_EQ(ground->m_sSourceImage, c.image);
        EXPECT_EQ(tileset(info, 1)->m_uFirstGid, 20u);
        CCDictionary* tile = dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(4));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(text(tile, "kind"), "water");
    }
}

// Every element in this map arrives before an owner that could take it, so none of them may be
// attached to anything.
TEST_F(TMXMapInfoTest, ElementsWithoutTheirOwnerAreIgnored)
{
    // A tile or image before any tileset, an object or polygon with no group, a polygon
    // with no object, and cell data outside a layer.
    const std::string xml = "<map width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
                            "<tile id=\"1\"><properties><property name=\"a\" value=\"1\"/></properties></tile>"
                            "<image source=\"x.png\"/>"
                            "<object name=\"o\" x=\"1\" y=\"1\"/><polygon points=\"1,1\"/>" +
                            tmxData({1, 2, 3, 4}) +
                            "<objectgroup name=\"g\"><polygon points=\"1,1\"/></objectgroup>"
                            "<layer name=\"L\" width=\"2\" height=\"2\"/>"
                            "</map>";
    CCTMXMapInfo* info = parse(xml);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    // The group "g" is still created, but its polygon finds no object and is dropped.
    EXPECT_EQ(group(info, 0)->getObjects()->count(), 0u);
    // The layer is kept, but the cell data came before it and is not given to it.
    EXPECT_EQ(layer(info, 0)->m_pTiles, nullptr);
    // "a" was its tile's, and that tile is none of a tileset's.
    EXPECT_EQ(info->getProperties()->count(), 0u);
}

// The group's x of 2 is counted in tiles, so with 32-pixel tiles its offset is (64, 0).
TEST_F(TMXMapInfoTest, ObjectsTheirCoordinatesPolygonsAndProperties)
{
    const std::string body =
        "<objectgroup name=\"things\" x=\"2\" y=\"0\">" + tmxProperties({{"layer", "front"}}) +
        "<object name=\"door\" x=\"10\" y=\"64\" height=\"32\">" + tmxProperties({{"locked", "yes"}}) +
        "<polygon points=\"0,0 10,5  7 \"/></object>"
        "<properties><property name=\"late\" value=\"dropped\"/></properties>"
        "<object x=\"0\" y=\"0\"/>"
        "</objectgroup>";
    CCTMXMapInfo* info = parse(tmxMap("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    CCTMXObjectGroup* g = group(info, 0);
    EXPECT_STREQ(g->getGroupName(), "things");
    EXPECT_TRUE(g->getPositionOffset().equals(CCPoint(64, 0)));
    EXPECT_STREQ(g->propertyNamed("layer")->getCString(), "front");
    // Properties that come after the door object has closed belong to no owner and are dropped,
    // not given to the group.
    EXPECT_EQ(g->propertyNamed("late"), nullptr);
    ASSERT_EQ(g->getObjects()->count(), 2u);

    CCDictionary* door = g->objectNamed("door");
    ASSERT_NE(door, nullptr);
    // Object x is the file's 10 plus the group offset of 64, so 74.
    EXPECT_EQ(text(door, "x"), "74");
    // y is flipped against the map's height of 10 × 32 = 320: 320 − 64 − 32 = 224, using the
    // object's own height.
    EXPECT_EQ(text(door, "y"), "224");
    // Attributes the object lacks are stored as empty strings, not left out, so text returns ""
    // rather than "<absent>".
    for (const char* key : {"type", "width", "gid"})
    {
        EXPECT_EQ(text(door, key), "") << key;
    }
    EXPECT_EQ(text(door, "height"), "32");
    EXPECT_EQ(text(door, "locked"), "yes");
    CCArray* points = dynamic_cast<CCArray*>(door->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    // "0,0", "10,5", "" and "7": no y flip, the group's offset added.
    ASSERT_EQ(points->count(), 4u);
    const struct
    {
        const char* x;
        const char* y;
    } expected[] = {{"64", "0"}, {"74", "5"}, {"<absent>", "<absent>"}, {"71", "<absent>"}};
    // The "7" entry has an x of 7 + 64 = 71 and no y, and the empty entry has neither key.
    for (unsigned int i = 0; i < 4; ++i)
    {
        CCDictionary* point = static_cast<CCDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(text(point, "x"), expected[i].x) << i;
        EXPECT_EQ(text(point, "y"), expected[i].y) << i;
    }
    // Both an unknown name and a null name give null rather than any object.
    EXPECT_EQ(g->objectNamed("nobody"), nullptr);
    EXPECT_EQ(g->objectNamed(nullptr), nullptr);
}

// The object's x of INT_MAX plus the group's huge offset would overflow int; the expected text is
// INT_MAX. The point's x is checked the same way, and the y only for being present.
TEST_F(TMXMapInfoTest, FileValuesBeyondTheIntRangeAreClamped)
{
    const std::string body = "<objectgroup name=\"g\" x=\"1e30\" y=\"-1e30\">"
                             "<object x=\"2147483647\" y=\"-2147483648\" height=\"99999999999\"/>"
                             "<object x=\"5\" y=\"5\"><polygon points=\"2147483647,-2147483648\"/></object>"
                             "</objectgroup>";
    CCTMXMapInfo* info = parse("<map width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"1e38\">" + body + "</map>");
    ASSERT_NE(info, nullptr);
    CCArray* objects = group(info, 0)->getObjects();
    CCDictionary* first = static_cast<CCDictionary*>(objects->objectAtIndex(0));
    EXPECT_EQ(text(first, "x"), std::to_string(INT_MAX));
    const std::string y = text(first, "y");
    EXPECT_FALSE(y.empty());
    CCDictionary* second = static_cast<CCDictionary*>(objects->objectAtIndex(1));
    CCDictionary* point =
        static_cast<CCDictionary*>(static_cast<CCArray*>(second->objectForKey(std::string("points")))->objectAtIndex(0));
    EXPECT_EQ(text(point, "x"), std::to_string(INT_MAX));
}

// The map names the same property twice and the later value, "second", must win.
TEST_F(TMXMapInfoTest, PropertiesGoToTheirOwner)
{
    const std::string body = tmxProperties({{"name", "first"}, {"name", "second"}}) +
                             tmxTileset(1, "t", 8, 8, "t.png",
                                        "", "<tile id=\"0\"/>" + tmxProperties({{"after", "tile"}})) +
                             tmxLayer("L", 2, 2, kFourCells, "", "", tmxProperties({{"depth", "3"}}));
    CCTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 8, 8, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getProperties(), "name"), "second");
    EXPECT_EQ(text(layer(info, 0)->getProperties(), "depth"), "3");
    // Until the next change of owner, properties after a tile still go to it.
    CCDictionary* tile = dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(1));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(text(tile, "after"), "tile");
    // Once the parse ends, the current owner of properties is back to none.
    EXPECT_EQ(info->getParentElement(), TMXPropertyNone);
}

namespace {

// Joins a dictionary's keys sorted and comma-separated, printing integer keys in decimal. Sorting
// makes the result independent of the dictionary's iteration order, so keys "y", "x" always come
// out as "x,y".
std::string names(CCDictionary* dict)
{
    std::vector<std::string> keys;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dict, element)
    {
        keys.push_back(dict->getDictType() == CCDictionary::kCCDictInt ? std::to_string(element->getIntKey())
                                                                         : element->getStrKey());
    }
    std::sort(keys.begin(), keys.end());
    std::string out;
    for (const std::string& key : keys)
    {
        out += (out.empty() ? "" : ",") + key;
    }
    return out;
}

// What a parse made, in short: each tileset's image, the map's properties, each tile's
// properties, each object group with its objects' keys, and each layer with its cells.
std::string recordsOf(CCTMXMapInfo* info)
{
    // The result reads like "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers:
    // L{}+cells", with each part empty when the parse made nothing of that kind.
    std::string out = "images:";
    CCObject* object = nullptr;
    CCARRAY_FOREACH(info->getTilesets(), object)
    {
        out += " " + static_cast<CCTMXTilesetInfo*>(object)->m_sSourceImage;
    }
    out += "; map: " + names(info->getProperties()) + "; tiles:";
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(info->getTileProperties(), element)
    {
        out += " " + std::to_string(element->getIntKey()) + "{" +
               names(static_cast<CCDictionary*>(element->getObject())) + "}";
    }
    out += "; groups:";
    CCARRAY_FOREACH(info->getObjectGroups(), object)
    {
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(object);
        // Each group is written with its own properties in braces and one parenthesised key list
        // per object.
        out += std::string(" ") + group->getGroupName() + "{" + names(group->getProperties()) + "}[";
        CCObject* item = nullptr;
        CCARRAY_FOREACH(group->getObjects(), item)
        {
            out += "(" + names(static_cast<CCDictionary*>(item)) + ")";
        }
        out += "]";
    }
    out += "; layers:";
    CCARRAY_FOREACH(info->getLayers(), object)
    {
        CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(object);
        // "+cells" is added only when the layer kept its cell data.
        out += " " + layer->m_sName + "{" + names(layer->getProperties()) + "}" + (layer->m_pTiles ? "+cells" : "");
    }
    return out;
}

}

// Each case is checked twice: the records the parse made, and its log, which must be either empty
// or exactly one line containing the expected words.
TEST_F(TMXMapInfoTest, EachElementIsReadOnlyUnderItsOwnParent)
{
    // The tileset starts at GID 5 and its tile 0 carries "kind", so the records show "5{kind}".
    const std::string tileset = tmxTileset(5, "t", 8, 8, "t.png", "",
                                           "<tile id=\"0\">" + tmxProperties({{"kind", "grass"}}) + "</tile>");
    // A 1 x 1 layer whose single cell uses GID 5.
    const std::string layer = tmxLayer("L", 1, 1, {5});
    const struct
    {
        const char* name;
        std::string body;
        const char* records;
        // A null line means the case must log nothing. The image layer cases keep only the
        // ordinary layer, and the group cases keep the group's layers and object groups but give
        // the group's own properties to nobody.
        const char* line;
    } cases[] = {
        {"an image layer after the tilesets",
         tileset + "<imagelayer name=\"back\"><image source=\"back.png\"/>" + tmxProperties({{"far", "1"}}) +
             "</imagelayer>" + layer,
         "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers: L{}+cells", "image layer back left out"},
        {"an image layer after a layer", tileset + layer + "<imagelayer name=\"back\"><image source=\"b.png\"/></imagelayer>",
         "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers: L{}+cells", "image layer back left out"},
        {"cells written as tile elements",
         tileset + "<layer name=\"X\" width=\"1\" height=\"1\"><data><tile gid=\"5\"/></data></layer>",
         "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers: X{}", nullptr},
        {"a tile's collision shapes",
         tmxTileset(5, "t", 8, 8, "t.png", "",
                    "<tile id=\"1\">" + tmxProperties({{"solid", "1"}}) +
                        "<objectgroup draworder=\"index\"><object id=\"1\" x=\"0\" y=\"0\" width=\"8\" "
                        "height=\"8\">" + tmxProperties({{"shape", "box"}}) +
                        "<polygon points=\"0,0 8,8\"/></object></objectgroup></tile>") + layer,
         "images: res/t.png; map: ; tiles: 6{solid}; groups:; layers: L{}+cells", nullptr},
        {"an image inside an object group and an object",
         tileset + "<objectgroup name=\"g\"><image source=\"g.png\"/><object name=\"o\"><image "
                   "source=\"o.png\"/></object></objectgroup>",
         "images: res/t.png; map: ; tiles: 5{kind}; groups: g{}[(gid,height,name,type,width,x,y)]; layers:", nullptr},
        {"a group layer and its own properties",
         tileset + "<group name=\"G\">" + tmxProperties({{"mood", "dark"}}) + layer +
             "<objectgroup name=\"g\"/></group>",
         "images: res/t.png; map: ; tiles: 5{kind}; groups: g{}[]; layers: L{}+cells", nullptr},
        {"a hidden group layer", tileset + "<group name=\"G\" visible=\"0\">" + layer + "</group>",
         "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers: L{}+cells", "group layer G"},
        {"the members of a property of a class type",
         tileset + tmxLayer("C", 1, 1, {5}, "", "",
                            "<properties><property name=\"spawn\" type=\"class\"><properties><property "
                            "name=\"depth\" value=\"9\"/></properties></property></properties>"),
         "images: res/t.png; map: ; tiles: 5{kind}; groups:; layers: C{spawn}+cells", nullptr},
        {"the properties of a tileset's terrain",
         tmxTileset(5, "t", 8, 8, "t.png", "",
                    "<tile id=\"0\"/><wangsets><wangset name=\"w\" tile=\"0\">" +
                        tmxProperties({{"edge", "1"}}) + "</wangset></wangsets>") + layer,
         "images: res/t.png; map: ; tiles: 5{}; groups:; layers: L{}+cells", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        // Every case uses the resource path "res", which is why each image reads "res/t.png".
        CCTMXMapInfo* info = parse(tmxMap("orthogonal", 1, 1, 8, 8, c.body), "res");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(recordsOf(info), c.records);
        if (!c.line)
        {
            // The streamed lines()[0] is only evaluated when the expectation fails, and then the
            // log is not empty, so the index is in range.
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
    }
}

// Maps here are read from a file, so a TSX name is found relative to the map's folder inside the
// bundle.
TEST_F(TMXMapInfoTest, ExternalTilesetsTakeTheMapsFirstGidAndAreNotNestedFurther)
{
    writeBundleFile("maps/a.tsx", "<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"8\">"
                                  "<image source=\"ext.png\"/></tileset>");
    // A TSX naming itself would read itself without end.
    writeBundleFile("maps/self.tsx", "<tileset name=\"self\" tilewidth=\"8\" tileheight=\"8\">"
                                     "<tileset firstgid=\"9\" source=\"self.tsx\"/></tileset>");
    // missing.tsx yields no tileset at all. self.tsx is read once, and the tileset it names inside
    // itself is not followed.
    const std::string body = "<tileset firstgid=\"5\" source=\"a.tsx\"/>"
                             "<tileset firstgid=\"30\" source=\"missing.tsx\"/>"
                             "<tileset firstgid=\"40\" source=\"self.tsx\"/>" +
                             tmxTileset(50, "inline", 8, 8, "in.png");
    const std::string path = writeBundleFile("maps/m.tmx", tmxMap("orthogonal", 2, 2, 8, 8, body));
    LogLines log;
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
    ASSERT_NE(info, nullptr);
    // Three tilesets: ext from a.tsx, self, and the inline one.
    ASSERT_EQ(info->getTilesets()->count(), 3u);
    EXPECT_EQ(tileset(info, 0)->m_sName, "ext");
    EXPECT_EQ(tileset(info, 0)->m_uFirstGid, 5u);
    // The TSX file's image name is joined to the folder the TSX file sits in, giving a full path
    // under the bundle.
    EXPECT_EQ(tileset(info, 0)->m_sSourceImage, m_bundle + "/maps/ext.png");
    EXPECT_EQ(tileset(info, 1)->m_sName, "self");
    EXPECT_EQ(tileset(info, 1)->m_uFirstGid, 40u);
    // The missing file's first GID does not leak into the inline tileset.
    EXPECT_EQ(tileset(info, 2)->m_uFirstGid, 50u);
    // The file name is kept as given to formatWithTMXFile.
    EXPECT_STREQ(info->getTMXFileName(), path.c_str());
    // A map file that does not exist gives null.
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile((m_bundle + "/maps/none.tmx").c_str()), nullptr);
}

// Each case is its own TSX file in res/tilesets with one picture name, and the map in res/maps
// names it as ../tilesets/tN.tsx.
TEST_F(TMXMapInfoTest, APictureATSXFileNamesIsLookedForBesideItThenBesideTheMap)
{
    writeBundleFile("res/tilesets/beside.png", "");
    writeBundleFile("res/maps/old.png", "");
    writeBundleFile("res/tilesets/both.png", "");
    writeBundleFile("res/maps/both.png", "");
    writeBundleFile("res/images/up.png", "");
    const std::string tilesets = m_bundle + "/res/tilesets/";
    const std::string maps = m_bundle + "/res/maps/";
    const std::string absolute = m_bundle + "/res/images/up.png";
    const struct
    {
        const char* name;
        std::string tiles;
        std::string image;
    } cases[] = {
        {"beside the TSX file", "<image source=\"beside.png\"/>", tilesets + "beside.png"},
        // Made for the map's folder, as the engine once looked.
        {"beside the map only", "<image source=\"old.png\"/>", maps + "old.png"},
        {"beside both", "<image source=\"both.png\"/>", tilesets + "both.png"},
        {"nowhere", "<image source=\"none.png\"/>", tilesets + "none.png"},
        {"up from the TSX file", "<image source=\"../images/up.png\"/>", tilesets + "../images/up.png"},
        {"absolute", "<image source=\"" + absolute + "\"/>", absolute},
        // The last tile's picture is the tileset's, as for a tileset of one picture.
        {"tiles of their own pictures",
         "<tile id=\"0\"><image source=\"old.png\"/></tile><tile id=\"1\"><image source=\"beside.png\"/></tile>",
         tilesets + "beside.png"},
    };
    std::string body;
    // Case i is written as t<i>.tsx and named with first GID 1 + 10 × i (1, 11, 21, …), so the
    // tilesets come back in case order.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const std::string file = "t" + std::to_string(i) + ".tsx";
        writeBundleFile("res/tilesets/" + file,
                        "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">" + cases[i].tiles + "</tileset>");
        body += tmxExternalTileset(1 + 10 * static_cast<unsigned int>(i), "../tilesets/" + file);
    }
    const std::string xml = tmxMap("orthogonal", 2, 2, 8, 8, body);
    const std::string path = writeBundleFile("res/maps/m.tmx", xml);
    // From the map's file, and from its text with the map's folder as the resource path.
    for (CCTMXMapInfo* info : {CCTMXMapInfo::formatWithTMXFile(path.c_str()), parse(xml, (m_bundle + "/res/maps").c_str())})
    {
        // The map's file and its text parsed with the map's folder as resource path must give the
        // same tilesets and images.
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getTilesets()->count(), sizeof(cases) / sizeof(cases[0]));
        for (unsigned int i = 0; i < info->getTilesets()->count(); ++i)
        {
            SCOPED_TRACE(cases[i].name);
            // When a picture exists in neither folder, the TSX folder is still used. A "../" name
            // is kept as written, not folded.
            EXPECT_EQ(tileset(info, i)->m_sSourceImage, cases[i].image);
        }
    }
}

// Budgets are checked in pairs: the exact limit must be read and one step past it refused.
TEST_F(TMXMapInfoTest, MapsPastTheBudgetsOfTheirTSXFilesTilesetsOrRecordsAreRefused)
{
    // TSX files of exactly 64 KiB: the text budget holds 64 of them.
    const std::string head = "<tileset name=\"pad\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/><!--";
    const std::string tail = "--></tileset>";
    const size_t padBytes = 64u * 1024;
    // With files of 65536 bytes, padFiles is kMaxTilesetFileBytes / 65536; one file more exceeds
    // the text budget.
    const size_t padFiles = CCTMXMapInfo::kMaxTilesetFileBytes / padBytes;
    // TSX files of two tilesets: the root one and one more inside it.
    const size_t twoFiles = CCTMXMapInfo::kMaxTilesets / 2 + 1;
    // The loop writes one file more than the larger count, so padFiles + 1 pad files exist for the
    // "one file more" case.
    for (size_t i = 0; i <= std::max(padFiles, twoFiles); ++i)
    {
        // Padding inside a comment fills each file to exactly padBytes bytes.
        writeBundleFile("maps/pad" + std::to_string(i) + ".tsx",
                        head + std::string(padBytes - head.size() - tail.size(), ' ') + tail);
        writeBundleFile("maps/two" + std::to_string(i) + ".tsx",
                        lantern_test::tsxDocument("two", 8, 8, "t.png", "<tileset name=\"inner\"/>"));
    }
    // Namings of count files of the name, each read once.
    auto namings = [](const std::string& name, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
        {
            out += tmxExternalTileset(1, name + std::to_string(i) + ".tsx");
        }
        return out;
    };
    // Builds one object group holding count empty objects.
    auto objects = [](size_t count) {
        return "<objectgroup name=\"g\">" + lantern_test::repeated("<object/>", count) + "</objectgroup>";
    };
    const std::string inlineTileset = "<tileset firstgid=\"1\" name=\"i\"/>";
    // Inline tilesets need no file, so they test the tileset count without touching the text
    // budget.
    const size_t maxTilesets = CCTMXMapInfo::kMaxTilesets;
    const std::string layer = "<layer name=\"l\" width=\"1\" height=\"1\"/>";
    const size_t maxLayers = CCTMXMapInfo::kMaxMapLayers;
    // Besides the map and the group, each object is its element, its dictionary and seven values.
    const size_t objectsInBudget = (CCTMXMapInfo::kMaxMapRecords - 2) / 9;
    const struct
    {
        const char* name;
        std::string body;
        bool read;
        size_t tilesets;
    } cases[] = {
        {"as many files as the text budget holds", namings("pad", padFiles), true, padFiles},
        {"one file more", namings("pad", padFiles + 1), false, 0},
        {"as many tilesets as the budget holds", lantern_test::repeated(inlineTileset, maxTilesets), true, maxTilesets},
        {"one tileset more", lantern_test::repeated(inlineTileset, maxTilesets + 1), false, 0},
        {"files of two tilesets past the budget", namings("two", twoFiles), false, 0},
        {"as many layers as the budget holds", lantern_test::repeated(layer, maxLayers), true, 0},
        {"one layer more", lantern_test::repeated(layer, maxLayers + 1), false, 0},
        {"as many objects as the records hold", objects(objectsInBudget), true, 0},
        {"one object more", objects(objectsInBudget + 1), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = writeBundleFile("maps/budget.tmx", tmxMap("orthogonal", 2, 2, 8, 8, c.body));
        LogLines log;
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
        // Refusal is all or nothing: a null result with exactly one log line naming the map's
        // path.
        ASSERT_EQ(info != nullptr, c.read);
        if (c.read)
        {
            EXPECT_EQ(info->getTilesets()->count(), c.tilesets);
            // Empty 1 x 1 layers add no tilesets, so only the layer count is bounded here.
            EXPECT_LE(info->getLayers()->count(), maxLayers);
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    }
}

TEST_F(TMXMapInfoTest, AFileNamedAgainHoweverSpeltIsReadOnceAndTheRestOfTheMapStays)
{
    writeBundleFile("maps/two.tsx", lantern_test::tsxDocument("two", 8, 8, "t.png", "<tileset name=\"inner\"/>"));
    // Three of the four namings spell the same file differently. Only the first is read, giving
    // the root tileset at first GID 1 and its inner tileset.
    const std::string body = tmxExternalTileset(1, "two.tsx") + tmxExternalTileset(20, "./two.tsx") +
                             tmxExternalTileset(30, "absent/.././/two.tsx") + tmxExternalTileset(40, "two.tsx") +
                             tmxTileset(50, "inline", 8, 8, "in.png") + tmxLayer("L", 2, 2, kFourCells);
    const std::string path = writeBundleFile("maps/again.tmx", tmxMap("orthogonal", 2, 2, 8, 8, body));
    LogLines log;
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 3u);
    EXPECT_EQ(tileset(info, 0)->m_uFirstGid, 1u);
    EXPECT_EQ(tileset(info, 1)->m_sName, "inner");
    // No first GID of a naming left out reaches the inline tileset.
    EXPECT_EQ(tileset(info, 2)->m_uFirstGid, 50u);
    // The layer after the refused namings is still read in full.
    EXPECT_EQ(cells(layer(info, 0)), kFourCells);
    ASSERT_EQ(log.lines().size(), 1u);
    // The repeated namings produce exactly one log line.
    EXPECT_NE(log.lines()[0].find("two.tsx is named again"), std::string::npos) << log.lines()[0];
}

// Tilesets are built directly here, with first GID 1, 16-pixel tile height and a 64-pixel image
// height, so only rectForGID is exercised.
TEST_F(TMXMapInfoTest, RectForGIDMasksFlagsAndCountsAtLeastOneColumn)
{
    const struct
    {
        const char* name;
        float imageWidth;
        float tileWidth;
        unsigned int spacing;
        unsigned int margin;
        unsigned int gid;
        CCRect rect;
    } cases[] = {
        {"first", 64, 16, 0, 0, 1, CCRect(0, 0, 16, 16)},
        {"second row", 64, 16, 0, 0, 6, CCRect(16, 16, 16, 16)},
        {"flags masked", 64, 16, 0, 0, 6 | 0xE0000000u, CCRect(16, 16, 16, 16)},
        {"spacing and margin", 70, 16, 2, 1, 5, CCRect(1 + 1 * 18, 1 + 1 * 18, 16, 16)},
        {"narrow image", 8, 16, 0, 0, 3, CCRect(0, 32, 16, 16)},
        {"zero step", 64, 0, 0, 0, 3, CCRect(0, 32, 0, 16)},
        {"no image yet", 0, 16, 0, 0, 2, CCRect(0, 16, 16, 16)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCTMXTilesetInfo info;
        info.m_uFirstGid = 1;
        info.m_tImageSize = CCSize(c.imageWidth, 64);
        info.m_tTileSize = CCSize(c.tileWidth, 16);
        info.m_uSpacing = c.spacing;
        info.m_uMargin = c.margin;
        // With a 64-wide image and 16-wide tiles there are four columns: GID 6 is index 5, column
        // 1, row 1, so (16, 16). In the spacing case the step is 18 and three columns fit, so GID
        // 5 lands at column 1, row 1. A narrow, zero-width or zero-step case counts one column, so
        // GID 3 sits at row 2, y 32.
        const CCRect rect = info.rectForGID(c.gid);
        EXPECT_TRUE(rect.equals(c.rect)) << rect.origin.x << "," << rect.origin.y << " " << rect.size.width;
    }
}

TEST_F(TMXMapInfoTest, TextIsCollectedOnlyInsideBase64Data)
{
    // A map info made without any parse, so the handlers are called with no state set up.
    CCTMXMapInfo info;
    // Text that arrives while storing is off is dropped.
    info.textHandler(nullptr, "ignored", 7);
    EXPECT_STREQ(info.getCurrentString(), "");
    info.setStoringCharacters(true);
    // Read back as a C string, the text stops at the embedded NUL, giving "ab".
    info.textHandler(nullptr, "ab\0cd", 5);
    // A negative length and a null text pointer must both leave the gathered "ab" unchanged.
    info.textHandler(nullptr, "x", -4);
    info.textHandler(nullptr, nullptr, 3);
    EXPECT_STREQ(info.getCurrentString(), "ab");
    // Callbacks without a parse in progress find nothing to write to.
    const char* atts[] = {"name", "n", nullptr};
    // Nothing is asserted in this loop; it passes if no start or end callback crashes without a
    // parse in progress.
    for (const char* element : {"map", "tileset", "tile", "layer", "objectgroup", "image", "data", "object",
                                "property", "polygon", "unknown"})
    {
        info.startElement(nullptr, element, atts);
        info.endElement(nullptr, element);
    }
    // A null element name and null attributes must be handled as well.
    info.startElement(nullptr, nullptr, nullptr);
    info.endElement(nullptr, nullptr);
}
