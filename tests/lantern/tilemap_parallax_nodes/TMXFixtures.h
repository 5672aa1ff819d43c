#ifndef LANTERN_TEST_TMXFIXTURES_H
#define LANTERN_TEST_TMXFIXTURES_H

// Writers of tile-map fixtures: TMX and TSX text (layers as plain, zlib or gzip base64),
// tileset images whose tiles can be told apart pixel by pixel, and TGA grid maps
// (uncompressed or run-length, bottom-up or top-down).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lantern_test {

// A <data> element holding the cells as base64 text; compression "", "zlib" or "gzip".
std::string tmxData(const std::vector<uint32_t>& cells, const std::string& compression = "");
// A <layer> element; extra attributes are written as given.
std::string tmxLayer(const std::string& name, int width, int height, const std::vector<uint32_t>& cells,
                     const std::string& compression = "", const std::string& attributes = "",
                     const std::string& inner = "");
// A <tileset> element with its <image>.
std::string tmxTileset(unsigned int firstGid, const std::string& name, int tileWidth, int tileHeight,
                       const std::string& image, const std::string& attributes = "", const std::string& inner = "");
// A <tileset> element naming a TSX file.
std::string tmxExternalTileset(unsigned int firstGid, const std::string& source);
// A TSX document: its root <tileset> with its <image>, then inner.
std::string tsxDocument(const std::string& name, int tileWidth, int tileHeight, const std::string& image,
                        const std::string& inner = "");
// A map of one 2 x 2 layer that names the TSX file namings times, each naming a range of
// gidStep GIDs of its own.
std::string tmxNamingOneFile(const std::string& source, int namings, unsigned int gidStep);
// The text count times over.
std::string repeated(const std::string& text, size_t count);
// A <properties> element from name/value pairs.
std::string tmxProperties(const std::vector<std::pair<std::string, std::string>>& properties);
// A whole map document.
std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                   const std::string& body, const std::string& attributes = "");

// The colour of tile item i in the tileset images below: distinct and opaque.
void tileColour(int item, uint8_t rgb[3]);
// RGBA of a tileset image of columns × rows tiles of size × size pixels, rows top first.
// Each tile is filled with its colour, except a white marker square in its top-left
// quarter, so every flip and rotation of a tile is visible. Items run row by row.
std::vector<uint8_t> tilesetPixels(int columns, int rows, int size);

// A TGA map of 24-bit pixels given bottom row first, as (r, g, b) triples; type 2 or 10
// (run-length), rows stored top-down when asked.
std::vector<uint8_t> tgaMap(int width, int height, const std::vector<uint8_t>& rgbBottomUp, bool rle,
                            bool topDown);

}

#endif
