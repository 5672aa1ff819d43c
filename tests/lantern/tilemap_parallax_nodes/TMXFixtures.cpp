/*
 * Builds test input for the tile-map code: XML text for maps, layers, embedded and external
 * tilesets, RGBA tileset images, and TGA grid maps. tmxMap wraps a body put together from
 * tmxTileset, tmxExternalTileset and tmxLayer output, and tmxLayer embeds tmxData, which packs
 * cells into bytes, optionally deflates them, then base64-encodes them. tilesetPixels colours each
 * tile through tileColour, and tgaMap writes a header followed by raw or run-length pixels. The
 * functions share no state, and each call returns a new string or vector.
 */
#include "TMXFixtures.h"

#include <algorithm>
#include <utility>

#include "support/FixtureBytes.h"

namespace lantern_test {

std::string tmxData(const std::vector<uint32_t>& cells, const std::string& compression)
{
    std::vector<uint8_t> bytes;
    for (uint32_t cell : cells)
    {
        // Each cell becomes four bytes, least significant first: 0x01020304 is written as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<uint8_t>(cell >> (8 * i)));
        }
    }
    std::string attributes = "encoding=\"base64\"";
    if (!compression.empty())
    {
        // The flag is true only for "gzip". Any other non-empty name, zlib included, takes the
        // false branch but is still written into the compression attribute as given.
        bytes = deflateBytes(bytes, compression == "gzip");
        attributes += " compression=\"" + compression + "\"";
    }
    // Line breaks around the text, as editors write it.
    return "<data " + attributes + ">\n   " + base64Encode(bytes) + "\n  </data>";
}

std::string tmxLayer(const std::string& name, int width, int height, const std::vector<uint32_t>& cells,
                     const std::string& compression, const std::string& attributes, const std::string& inner)
{
    // Extra attributes go after a space and before the closing '>', so an empty string leaves a
    // trailing space in the tag. Inner text comes before the data element.
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" " + attributes + ">" + inner + tmxData(cells, compression) + "</layer>\n";
}

std::string tmxTileset(unsigned int firstGid, const std::string& name, int tileWidth, int tileHeight,
                       const std::string& image, const std::string& attributes, const std::string& inner)
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" " + attributes +
           "><image source=\"" + image + "\"/>" + inner + "</tileset>\n";
}

std::string tmxExternalTileset(unsigned int firstGid, const std::string& source)
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" + source + "\"/>\n";
}

std::string tsxDocument(const std::string& name, int tileWidth, int tileHeight, const std::string& image,
                        const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset name=\"" + name + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\"><image source=\"" +
           image + "\"/>" + inner + "</tileset>\n";
}

std::string tmxNamingOneFile(const std::string& source, int namings, unsigned int gidStep)
{
    std::string body;
    for (int i = 0; i < namings; ++i)
    {
        // The first GIDs run 1, 1 + gidStep, 1 + 2·gidStep and so on. For example, namings 3 and
        // gidStep 4 give 1, 5 and 9.
        body += tmxExternalTileset(1 + static_cast<unsigned int>(i) * gidStep, source);
    }
    // The layer uses GIDs 1 to 4, which all fall inside the first naming's range when gidStep is
    // at least 4.
    return tmxMap("orthogonal", 2, 2, 8, 8, body + tmxLayer("L", 2, 2, {1, 2, 3, 4}));
}

std::string repeated(const std::string& text, size_t count)
{
    std::string out;
    // A count of 0 returns an empty string.
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
    {
        out += text;
    }
    return out;
}

std::string tmxProperties(const std::vector<std::pair<std::string, std::string>>& properties)
{
    std::string out = "<properties>";
    for (const auto& property : properties)
    {
        // Names and values are inserted exactly as given, with no XML escaping.
        out += "<property name=\"" + property.first + "\" value=\"" + property.second + "\"/>";
    }
    return out + "</properties>";
}

std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                   const std::string& body, const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" " + attributes + ">\n" +
           body + "</map>\n";
}

void tileColour(int item, uint8_t rgb[3])
{
    static const uint8_t kColours[][3] = {
        {200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40},
        {200, 40, 200}, {40, 200, 200}, {120, 80, 30}, {30, 80, 120},
    };
    // n is the number of rows in the table. item % n wraps around, so items n apart share a
    // colour.
    const int n = static_cast<int>(sizeof(kColours) / sizeof(kColours[0]));
    for (int c = 0; c < 3; ++c)
    {
        rgb[c] = kColours[item % n][c];
    }
}

std::vector<uint8_t> tilesetPixels(int columns, int rows, int size)
{
    const int width = columns * size;
    const int height = rows * size;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The item is the tile row times columns plus the tile column. With columns 4 and size
            // 8, pixel (20, 10) is in tile row 1, column 2, which is item 6.
            const int item = (y / size) * columns + x / size;
            uint8_t rgb[3];
            tileColour(item, rgb);
            const int tx = x % size;
            const int ty = y % size;
            // The marker covers the left half of each tile's width and the top quarter of its
            // height. With size 8, that is tx 0–3 and ty 0–1, painted white.
            const bool marker = tx < size / 2 && ty < size / 4;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = marker ? 255 : rgb[0];
            p[1] = marker ? 255 : rgb[1];
            p[2] = marker ? 255 : rgb[2];
            p[3] = 255;
        }
    }
    return rgba;
}

namespace {

void putHeader(std::vector<uint8_t>* out, int type, int width, int height, bool topDown)
{
    // TGA header: the image type is at byte 2, width and height are 16-bit little-endian values at
    // bytes 12–15, and 24 bits per pixel is at byte 16. Bit 0x20 of the last byte marks rows
    // stored top first. There is no ID field and no colour map.
    const uint8_t header[18] = {0,
                                0,
                                static_cast<uint8_t>(type),
                                0, 0, 0, 0, 0,
                                0, 0, 0, 0,
                                static_cast<uint8_t>(width & 0xff),
                                static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height & 0xff),
                                static_cast<uint8_t>(height >> 8),
                                24,
                                static_cast<uint8_t>(topDown ? 0x20 : 0)};
    out->insert(out->end(), header, header + 18);
}

}

std::vector<uint8_t> tgaMap(int width, int height, const std::vector<uint8_t>& rgbBottomUp, bool rle, bool topDown)
{
    std::vector<uint8_t> out;
    putHeader(&out, rle ? 10 : 2, width, height, topDown);
    // Rows in file order, pixels as B, G, R.
    std::vector<uint8_t> pixels;
    for (int row = 0; row < height; ++row)
    {
        // The input is bottom row first, so in top-down order file row 0 reads input row height −
        // 1.
        const int y = topDown ? height - 1 - row : row;
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgbBottomUp[(static_cast<size_t>(y) * width + x) * 3];
            // TGA stores each pixel as B, G, R, so the input's r, g, b order is reversed.
            pixels.push_back(p[2]);
            pixels.push_back(p[1]);
            pixels.push_back(p[0]);
        }
    }
    if (!rle)
    {
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
    // Runs of equal pixels, at most 128 each, never across rows.
    const size_t count = pixels.size() / 3;
    size_t i = 0;
    while (i < count)
    {
        size_t run = 1;
        // rowEnd is one past the last pixel of the current row. For example, width 5 and i = 7
        // give rowEnd 10, so a run cannot cross into the next row.
        const size_t rowEnd = (i / width + 1) * width;
        while (i + run < rowEnd && run < 128 &&
               std::equal(&pixels[i * 3], &pixels[i * 3 + 3], &pixels[(i + run) * 3]))
        {
            ++run;
        }
        // Every packet is a run-length packet with its high bit set, even a run of one. The low
        // seven bits hold run − 1, which is why runs stop at 128. A run of 3 is written as 0x82.
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        // One copy of the repeated pixel's three bytes follows the count byte.
        out.insert(out.end(), &pixels[i * 3], &pixels[i * 3 + 3]);
        i += run;
    }
    return out;
}

}
