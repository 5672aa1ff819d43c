// Reads the input as a TMX map file, builds the map node from it and works the cells of each
// layer it gets. Beside it: tileset images "input.png" and "map.png", a TSX file "input.tsx"
// that maps may name, and TSX files the input brings itself: the text after each separator
// line "--8<--" becomes t1.tsx, t2.tsx and so on, so mutations reach the tilesets a map names
// too. Each is also written to the folder "sets", beside a picture "input.png" of its own, so
// maps reach tilesets in another folder than theirs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "cocoa/CCArray.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

namespace {

const std::string kSeparator = "\n--8<--\n";
// TSX files an input may bring; text past the last one stays in it.
const int kTilesetFiles = 4;
// Maps up to this long are also read from their text, with no file name.
const size_t kTextFormBytes = 4096;
// The folder beside the map's that holds a copy of each TSX file an input brings.
const std::string kOtherFolder = "sets";

void writeTileset()
{
    const std::string tsx = "<tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\" spacing=\"0\">"
                            "<image source=\"input.png\"/><tile id=\"1\"><properties>"
                            "<property name=\"k\" value=\"v\"/></properties></tile></tileset>";
    lantern_fuzz::writeInput(reinterpret_cast<const uint8_t*>(tsx.data()), tsx.size(), ".tsx");
}

// Writes the input's map and its TSX files (removing those of the previous input it does
// not bring); the map's full path.
std::string writeFiles(const std::string& input)
{
    size_t end = input.find(kSeparator);
    const std::string map = input.substr(0, end);
    for (int i = 1; i <= kTilesetFiles; ++i)
    {
        const std::string name = "t" + std::to_string(i) + ".tsx";
        const std::string names[] = {name, kOtherFolder + "/" + name};
        if (end == std::string::npos)
        {
            for (const std::string& file : names)
            {
                std::remove((lantern_fuzz::inputFolder() + "/" + file).c_str());
            }
            continue;
        }
        const size_t start = end + kSeparator.size();
        end = i < kTilesetFiles ? input.find(kSeparator, start) : std::string::npos;
        const std::string tsx = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (const std::string& file : names)
        {
            lantern_fuzz::writeFile(file, reinterpret_cast<const uint8_t*>(tsx.data()), tsx.size());
        }
    }
    return lantern_fuzz::writeInput(reinterpret_cast<const uint8_t*>(map.data()), map.size(), ".tmx");
}

void workCells(lantern::CCTMXLayer* layer)
{
    const lantern::CCPoint cells[] = {lantern::CCPoint(0, 0), lantern::CCPoint(1, 0), lantern::CCPoint(0, 1),
                                      lantern::CCPoint(2, 3), lantern::CCPoint(-1, 5)};
    for (const lantern::CCPoint& cell : cells)
    {
        layer->tileGIDAt(cell);
        layer->tileAt(cell);
        layer->positionAt(cell);
    }
    layer->setTileGID(3, cells[1], lantern::kCCTMXTileDiagonalFlag);
    layer->setTileGID(2, cells[2]);
    layer->removeTileAt(cells[0]);
    layer->setTileGID(5, cells[0], lantern::kCCTMXTileHorizontalFlag);
    layer->setTileGID(0x10000007u, cells[2]);
    layer->tileAt(cells[0]);
    layer->removeTileAt(cells[1]);
    layer->propertyNamed("cc_vertexz");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A 32 x 16 image: two rows of four 8-pixel tiles; beside it one of two tiles, which only
    // the map's folder holds, and in the other folder one of four.
    std::error_code error;
    std::filesystem::create_directories(lantern_fuzz::inputFolder() + "/" + kOtherFolder, error);
    if (!lantern_fuzz::startHeadlessGL() || lantern_fuzz::writeImageFile("input.png", 32, 16).empty() ||
        lantern_fuzz::writeImageFile("map.png", 16, 8).empty() ||
        lantern_fuzz::writeImageFile(kOtherFolder + "/input.png", 16, 16).empty())
    {
        abort();
    }
    writeTileset();
    // The first map to draw would pay once for the tileset's texture and the shaders; a map
    // of one cell pays it here instead of an input.
    const std::string warm = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
                             "source=\"input.tsx\"/><layer name=\"a\" width=\"1\" height=\"1\"><data "
                             "encoding=\"base64\">AQAAAA==</data></layer></map>";
    const std::string path = lantern_fuzz::writeInput(reinterpret_cast<const uint8_t*>(warm.data()), warm.size(), ".tmx");
    if (!lantern::CCTMXTiledMap::create(path.c_str()))
    {
        abort();
    }
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = lantern_fuzz::textOf(data, size);
    const std::string mapText = input.substr(0, input.find(kSeparator));
    const std::string path = writeFiles(input);
    // The text form of a short map too; a long one would only be parsed twice.
    if (mapText.size() <= kTextFormBytes)
    {
        lantern::CCTMXMapInfo::formatWithXML(mapText.c_str(), "");
    }
    if (lantern::CCTMXTiledMap* map = lantern::CCTMXTiledMap::create(path.c_str()))
    {
        map->layerNamed("a");
        map->objectGroupNamed("a");
        map->propertiesForGID(1);
        lantern::CCObject* child = nullptr;
        CCARRAY_FOREACH(map->getChildren(), child)
        {
            if (lantern::CCTMXLayer* layer = dynamic_cast<lantern::CCTMXLayer*>(child))
            {
                workCells(layer);
            }
        }
    }
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
