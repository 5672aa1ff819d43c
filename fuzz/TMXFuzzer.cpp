// Reads the input as a TMX map file (beside it a tileset image "input.png" and a TSX file
// "input.tsx" that maps may name), builds the map node from it and works the cells of
// each layer it gets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "cocoa/CCArray.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

namespace {

void writeTileset()
{
    const std::string tsx = "<tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\" spacing=\"0\">"
                            "<image source=\"input.png\"/><tile id=\"1\"><properties>"
                            "<property name=\"k\" value=\"v\"/></properties></tile></tileset>";
    lantern_fuzz::writeInput(reinterpret_cast<const uint8_t*>(tsx.data()), tsx.size(), ".tsx");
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
    layer->tileAt(cells[0]);
    layer->removeTileAt(cells[1]);
    layer->propertyNamed("cc_vertexz");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A 32 x 16 image: two rows of four 8-pixel tiles.
    if (!lantern_fuzz::startHeadlessGL() || lantern_fuzz::writeImageFile("input.png", 32, 16).empty())
    {
        abort();
    }
    writeTileset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".tmx");
    lantern::CCTMXMapInfo::formatWithXML(lantern_fuzz::textOf(data, size).c_str(), "");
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
