// Tile maps and the parallax node from Lua: the overload forms calls reach, lookups that
// find nothing, cells read and written through the layer, and the forms whose Lua values
// the engine can not take as they stand (a number as a cell array, one attribute entry,
// a byte count longer than its string).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaFileFixture.h"
#include "support/FixtureBytes.h"

using lantern_test::LuaFileTest;
using lantern_test::contains;

namespace {

// A 3 × 2 orthogonal map of 8-pixel tiles from tiles.png, cells 1 0 2 / 0 5|H 0.
std::string sampleMap()
{
    // Cells are listed row by row from the top row. The top bit on gid 5 marks a flip, and
    // tileGIDAt strips it when reading, so the cell reads back as 5.
    const uint32_t cells[] = {1, 0, 2, 0, 5u | 0x80000000u, 0};
    std::vector<uint8_t> bytes;
    for (uint32_t cell : cells)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Each gid is written least significant byte first, so 5u | 0x80000000u becomes the
            // bytes 05 00 00 80 before base64 encoding.
            bytes.push_back(static_cast<uint8_t>(cell >> (8 * i)));
        }
    }
    // The map gives the lookup test its hits: a music property with the value calm, one tileset
    // starting at gid 1 with 8-pixel tiles from tiles.png, and a spawn group holding a hero object
    // at x = 8.
    return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
           "<properties><property name=\"music\" value=\"calm\"/></properties>"
           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>"
           "<layer name=\"ground\" width=\"3\" height=\"2\"><data encoding=\"base64\">" +
           lantern_test::base64Encode(bytes) +
           "</data></layer>"
           "<objectgroup name=\"spawn\"><object name=\"hero\" x=\"8\" y=\"0\"/></objectgroup>"
           "</map>";
}

// A 2 × 1 TGA map, 24 bits a pixel, bottom row first: red 1 then red 0.
std::string sampleTga()
{
    // This is the standard 18-byte TGA header. Byte 2 = 2 selects uncompressed true-colour, bytes
    // 12 and 14 set width 2 and height 1 through their low bytes, and byte 16 sets 24 bits per
    // pixel.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    // B, G, R
    tga += std::string("\x00\x00\x01", 3) + std::string("\x00\x00\x00", 3);
    return tga;
}

// The fixture writes tiles.png at 32 × 16, which is 4 × 2 tiles of 8 pixels, plus the map and TGA
// files. It then loads the map into the Lua globals map and layer.
class LuaTileMapTest : public LuaFileTest
{
protected:
    void SetUp() override
    {
        LuaFileTest::SetUp();
        writePng("tiles.png", 32, 16);
        // The file paths are kept because one test loads a second map from m_map, and the atlas
        // test reads m_tga.
        m_map = writeBundleFile("map.tmx", sampleMap());
        m_tga = writeBundleFile("map.tga", sampleTga());
        ASSERT_EQ(run("map = CCTMXTiledMap:create('" + m_map + "')\n"
                      "layer = map:layerNamed('ground')"),
                  "");
        ASSERT_EQ(eval("tolua.type(layer)"), "CCTMXLayer");
    }

    std::string m_map;
    std::string m_tga;
};

}

TEST_F(LuaTileMapTest, MapLookupsAndTheirMisses)
{
    // Lookups that find nothing give nil rather than an error. This holds for names, a gid with no
    // properties, a missing file and malformed XML. rectForGID(2) gives x = (2 − 1) × 8 = 8
    // because gid 2 is the second tile in a sheet that starts at gid 1.
    const struct
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"map:layerNamed('nothing')", "nil"},
        {"map:propertyNamed('nothing')", "nil"},
        {"map:propertyNamed('music'):getCString()", "calm"},
        {"map:objectGroupNamed('nothing')", "nil"},
        {"map:objectGroupNamed('spawn'):objectNamed('hero'):valueForKey('x'):getCString()", "8"},
        {"map:objectGroupNamed('spawn'):objectNamed('nobody')", "nil"},
        {"map:propertiesForGID(3)", "nil"},
        {"map:getMapSize().width", "3"},
        {"map:getMapOrientation() == CCTMXOrientationOrtho", "true"},
        {"map:getObjectGroups():count()", "1"},
        {"CCTMXTiledMap:create('missing.tmx')", "nil"},
        {"CCTMXTiledMap:createWithXML('<map><layer></map>', '')", "nil"},
        {"CCTMXMapInfo:formatWithXML('<map width=\"2\" height=\"1\"/>', ''):getMapSize().width", "2"},
        {"CCTMXMapInfo:formatWithTMXFile('missing.tmx')", "nil"},
        {"tolua.type(map:layerNamed('ground'):getTileSet())", "CCTMXTilesetInfo"},
        {"map:layerNamed('ground'):getTileSet():rectForGID(2).origin.x", "8"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(eval(c.expression), c.value) << c.expression;
    }
}

TEST_F(LuaTileMapTest, CellsThroughTheLayer)
{
    // The cases share state and run in order. s is taken while (1, 0) holds both flip flags, and
    // it is checked again after setTileGID(4) without flags clears them. positionAt(2, 0) gives x
    // = 2 × 8 = 16; row 0 is the top of a 2-row map, so y = (2 − 0 − 1) × 8 = 8. Writes and reads
    // outside the map are ignored and give 0 or nil.
    const struct
    {
        const char* code;
        const char* expression;
        const char* value;
    } cases[] = {
        // A flipped tile reads without its flags.
        {"", "layer:tileGIDAt(ccp(1, 1))", "5"},
        {"", "layer:tileAt(ccp(1, 0))", "nil"},
        {"a = layer:tileAt(ccp(0, 0)) b = layer:tileAt(ccp(0, 0))", "a == b and tolua.type(a)", "CCSprite"},
        {"layer:setTileGID(3, ccp(1, 0), kCCTMXTileHorizontalFlag + kCCTMXTileVerticalFlag)",
         "layer:tileGIDAt(ccp(1, 0))", "3"},
        {"s = layer:tileAt(ccp(1, 0))", "tostring(s:isFlipX()) .. tostring(s:isFlipY())", "truetrue"},
        {"layer:setTileGID(4, ccp(1, 0))", "tostring(s:isFlipX()) .. tostring(s:isFlipY())", "falsefalse"},
        {"layer:removeTileAt(ccp(1, 0))", "layer:tileGIDAt(ccp(1, 0))", "0"},
        {"", "layer:positionAt(ccp(2, 0)).x .. ',' .. layer:positionAt(ccp(2, 0)).y", "16,8"},
        {"layer:setTileGID(2, ccp(9, 9))", "layer:tileGIDAt(ccp(9, 9))", "0"},
        {"", "layer:tileAt(ccp(-1, 0))", "nil"},
        {"", "layer:getLayerName()", "ground"},
        {"", "layer:getLayerSize().width .. 'x' .. layer:getMapTileSize().height", "3x8"},
        {"", "layer:propertyNamed('none')", "nil"},
        {"", "type(layer:getTiles())", "userdata"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // ASSERT stops the loop at the first failing setup, since every later case depends on the
        // state it leaves.
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.value) << c.expression;
    }
    // getTiles hands out a light userdata with no methods, so indexing it fails.
    EXPECT_TRUE(contains(failure("layer:getTiles():count()"), "attempt to index"));
}

// The layer's cells, handed out as a light userdata, are no data of a length a script names
// and no object of a class a script names.
TEST_F(LuaTileMapTest, TheLayersCellsAreNoDataAndNoObject)
{
    ASSERT_EQ(run("image = CCImage:new_local()"), "");
    // Naming a byte length for the layer's cells pointer is refused; the binding does not take it
    // as a data buffer of that size.
    expectRefused("image:initWithImageData(layer:getTiles(), 4096, CCImage.kFmtRawData, 32, 32, 8)",
                  "initWithImageData");
    // tolua.cast of the cells pointer to any class, engine or value type gives nil.
    for (const char* type : {"CCNode", "CCSprite", "ccColor3B", "kmMat4", "CCTMXLayer"})
        EXPECT_EQ(eval(std::string("tolua.cast(layer:getTiles(), '") + type + "')"), "nil") << type;
}

// A tile's flags are its three flip bits, together or alone: any other bit is no flag.
TEST_F(LuaTileMapTest, TileFlagsAreTheFlipBitsOnly)
{
    // Each value carrying a bit outside the three flip bits, or all of a mask that goes beyond
    // them, is refused. The combined flag kCCFlipedAll and no flags at all are both accepted.
    for (const char* flags : {"1", "2^28", "kCCFlippedMask"})
        expectRefused(std::string("layer:setTileGID(3, ccp(1, 0), ") + flags + ")", "setTileGID");
    EXPECT_EQ(run("layer:setTileGID(3, ccp(1, 0), kCCFlipedAll) layer:setTileGID(3, ccp(1, 0), 0)"), "");
}

TEST_F(LuaTileMapTest, SetTilesKeepsTheLayersOwnCells)
{
    // A number is not taken as a cells array. The call returns 7, and -2 comes back as 0. The
    // layer still reads its own gid 2 at (2, 0) afterwards.
    EXPECT_EQ(eval("layer:setTiles(7)"), "7");
    EXPECT_EQ(eval("layer:setTiles(-2)"), "0");
    EXPECT_EQ(eval("layer:tileGIDAt(ccp(2, 0))"), "2");
    // After releaseMap, every read gives 0 or nil, and setting or removing a tile raises no error.
    ASSERT_EQ(run("layer:releaseMap()"), "");
    EXPECT_EQ(eval("layer:tileGIDAt(ccp(2, 0))"), "0");
    EXPECT_EQ(eval("layer:tileAt(ccp(0, 0))"), "nil");
    EXPECT_EQ(run("layer:setTileGID(1, ccp(0, 0)) layer:removeTileAt(ccp(0, 0))"), "");
    // A layer whose tileset a script took away makes no sprite.
    ASSERT_EQ(run("map2 = CCTMXTiledMap:create('" + m_map + "')\n"
                  "l2 = map2:layerNamed('ground') l2:setTileSet(nil) l2:setProperties(nil)"),
              "");
    EXPECT_EQ(eval("l2:tileAt(ccp(0, 0))"), "nil");
    // With its properties set to nil, the layer answers nil for any property name.
    EXPECT_EQ(eval("l2:propertyNamed('x')"), "nil");
}

TEST_F(LuaTileMapTest, ParserCallbacksFromScripts)
{
    // ctx is the layer's cells pointer, used only as a non-nil context argument for the parser
    // callbacks. A nil context is refused at the end of the test.
    ASSERT_EQ(run("info = CCTMXMapInfo:formatWithXML('<map width=\"2\" height=\"1\"/>', '')\n"
                  "ctx = layer:getTiles()"),
              "");
    // The cases run in order on one info. textHandler appends at most the string's own length:
    // 1000 over 'abc' appends abc, 2 over 'xyz' appends xy, and a negative count appends nothing.
    // Ending the layer element sets the parent element to 0. After setLayers(nil), a new layer
    // start leaves getLayers at nil.
    const struct
    {
        const char* code;
        const char* expression;
        const char* value;
    } cases[] = {
        // The one entry is a name without a value: the layer gets no name.
        {"r = info:startElement(ctx, 'layer', 'name')", "r .. ',' .. info:getLayers():count()", "name,1"},
        {"info:setStoringCharacters(true) info:textHandler(ctx, 'abc', 1000)", "info:getCurrentString()", "abc"},
        {"info:textHandler(ctx, 'xyz', 2)", "info:getCurrentString()", "abcxy"},
        {"info:textHandler(ctx, 'q', -5)", "info:getCurrentString()", "abcxy"},
        {"info:endElement(ctx, 'layer')", "info:getParentElement()", "0"},
        {"info:setLayers(nil) info:startElement(ctx, 'layer', 'name')", "info:getLayers()", "nil"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.value);
    }
    expectRefused("info:startElement(nil, 'layer', 'name')", "startElement");
    expectRefused("info:textHandler(nil, 'abc', 3)", "textHandler");
}

TEST_F(LuaTileMapTest, TileMapAtlasCells)
{
    // The TGA gives one row of two cells. Cell (0, 0) has red 1, which the atlas reads as a tile,
    // and cell (1, 0) has red 0, which it reads as empty.
    ASSERT_EQ(run("atlas = CCTileMapAtlas:create('tiles.png', '" + m_tga + "', 8, 8)"), "");
    ASSERT_EQ(eval("tolua.type(atlas)"), "CCTileMapAtlas");
    // A new value is taken only by a cell that already holds a tile: (1, 0) stays 0, (0, 0)
    // becomes 2, and (5, 5) is outside the map and reads 0. Only the one non-empty cell has a
    // quad, so the total is 1.
    const struct
    {
        const char* code;
        const char* expression;
        const char* value;
    } cases[] = {
        {"", "atlas:tileAt(ccp(0, 0)).r", "1"},
        // An empty cell can not be filled.
        {"atlas:setTile(ccc3(3, 0, 0), ccp(1, 0))", "atlas:tileAt(ccp(1, 0)).r", "0"},
        {"atlas:setTile(ccc3(2, 0, 0), ccp(0, 0))", "atlas:tileAt(ccp(0, 0)).r", "2"},
        {"atlas:setTile(ccc3(2, 0, 0), ccp(5, 5))", "atlas:tileAt(ccp(5, 5)).r", "0"},
        {"", "atlas:getTextureAtlas():getTotalQuads()", "1"},
        {"atlas:releaseMap()", "atlas:tileAt(ccp(0, 0)).r", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.value);
    }
    // A TGA file that cannot be read makes create give nil rather than an atlas.
    EXPECT_EQ(eval("CCTileMapAtlas:create('tiles.png', 'missing.tga', 8, 8)"), "nil");
}

TEST_F(LuaTileMapTest, ParallaxAddChildForms)
{
    const struct
    {
        const char* code;
        const char* expression;
        const char* value;
    } cases[] = {
        {"p = CCParallaxNode:create() c = CCNode:create() p:addChild(c, 1, 2)", "c:getParent()", "nil"},
        {"p:addChild(c, -3, ccp(0.5, 1), ccp(10, 0))", "c:getParent() == p and c:getZOrder()", "0"},
        {"p:setPosition(ccp(100, 0)) p:visit()", "c:getPositionX()", "-40"},
        {"p:removeChild(c, true)", "p:getChildrenCount()", "0"},
        {"p:addChild(CCNode:create(), 2, ccp(1, 1), ccp(0, 0)) p:removeAllChildrenWithCleanup(true)",
         "p:getChildrenCount()", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        EXPECT_EQ(eval(c.expression), c.value);
    }
    // A one-argument addChild is refused, and so is a nil child in the full form.
    expectRefused("p:addChild(CCNode:create())", "addChild");
    expectRefused("p:addChild(nil, 1, ccp(0, 0), ccp(0, 0))", "addChild");
}
