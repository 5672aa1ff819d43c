#include "support/TrueTypeWriter.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace lantern_test {

namespace {

typedef std::vector<uint8_t> Bytes;

const int kTableEntryBytes = 16;

void append16(Bytes& out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void append32(Bytes& out, uint32_t value)
{
    append16(out, static_cast<int>(value >> 16));
    append16(out, static_cast<int>(value & 0xFFFF));
}

// A glyph of one contour through the points (x, y, on the curve), with its bounding box.
Bytes simpleGlyph(const std::vector<std::array<int, 3>>& points)
{
    int xMin = points[0][0], xMax = xMin, yMin = points[0][1], yMax = yMin;
    for (const auto& point : points)
    {
        xMin = std::min(xMin, point[0]);
        xMax = std::max(xMax, point[0]);
        yMin = std::min(yMin, point[1]);
        yMax = std::max(yMax, point[1]);
    }
    Bytes glyph;
    for (int value : {1, xMin, yMin, xMax, yMax, static_cast<int>(points.size()) - 1, 0})
    {
        append16(glyph, value);
    }
    for (const auto& point : points)
    {
        glyph.push_back(static_cast<uint8_t>(point[2]));  // two-byte deltas, on or off the curve
    }
    for (int axis = 0; axis < 2; ++axis)
    {
        int last = 0;
        for (const auto& point : points)
        {
            append16(glyph, point[axis] - last);
            last = point[axis];
        }
    }
    if (glyph.size() % 2)
    {
        glyph.push_back(0);
    }
    return glyph;
}

Bytes glyphOf(char32_t c, char32_t first)
{
    if (c == 'O')
    {
        return simpleGlyph({{50, 350, 1}, {50, 700, 0}, {400, 700, 1}, {750, 700, 0}, {750, 350, 1},
                            {750, 0, 0}, {400, 0, 1}, {50, 0, 0}});
    }
    if (c == '~' && first <= 'A')
    {
        Bytes composite;
        for (int value : {-1, 0, 0, 700, 700, 0x0003, static_cast<int>('A' - first + 1), 100, 50})
        {
            append16(composite, value);
        }
        return composite;
    }
    const int width = 100 + static_cast<int>(c % 7) * 80;
    return simpleGlyph({{50, 0, 1}, {50, 700, 1}, {50 + width, 700, 1}, {50 + width, 0, 1}});
}

// The glyphs (.notdef first) and their places.
std::pair<Bytes, Bytes> glyphTables(char32_t first, char32_t last)
{
    Bytes glyf;
    Bytes loca;
    // .notdef is empty: it starts and ends where the first glyph starts.
    append16(loca, 0);
    append16(loca, 0);
    for (char32_t c = first; c <= last; ++c)
    {
        const Bytes glyph = glyphOf(c, first);
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
        append16(loca, static_cast<int>(glyf.size() / 2));
    }
    return {glyf, loca};
}

Bytes headTable()
{
    Bytes head;
    append32(head, 0x00010000);
    append32(head, 0x00010000);
    append32(head, 0);
    append32(head, 0x5F0F3CF5);
    for (int value : {0x000B, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1000, 0, 8, 2, 0, 0})
    {
        append16(head, value);
    }
    return head;
}

Bytes horizontalTables(int glyphCount, Bytes& hmtx)
{
    Bytes hhea;
    append32(hhea, 0x00010000);
    for (int value : {800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0, 0, 0, 0, 0, 0, glyphCount})
    {
        append16(hhea, value);
    }
    for (int g = 0; g < glyphCount; ++g)
    {
        append16(hmtx, 300 + (g % 7) * 80);
        append16(hmtx, 50);
    }
    return hhea;
}

Bytes maxpTable(int glyphCount)
{
    Bytes maxp;
    append32(maxp, 0x00010000);
    for (int value : {glyphCount, 64, 4, 64, 4, 2, 0, 0, 0, 0, 0, 0, 2, 1})
    {
        append16(maxp, value);
    }
    return maxp;
}

// Format 4: the range, then the closing segment.
Bytes cmapTable(char32_t first, char32_t last)
{
    Bytes cmap;
    for (int value : {0, 1, 3, 1})
    {
        append16(cmap, value);
    }
    append32(cmap, 12);
    const int start = static_cast<int>(first);
    for (int value : {4, 32, 0, 4, 4, 1, 0, static_cast<int>(last), 0xFFFF, 0, start, 0xFFFF, (1 - start) & 0xFFFF, 1, 0, 0})
    {
        append16(cmap, value);
    }
    return cmap;
}

// The table directory (sorted by tag) and the tables, each on a 4-byte boundary.
Bytes fontOf(const std::vector<std::pair<std::string, Bytes>>& tables)
{
    const int count = static_cast<int>(tables.size());
    int entries = 1;
    int selector = 0;
    while (entries * 2 <= count)
    {
        entries *= 2;
        ++selector;
    }
    Bytes font;
    append32(font, 0x00010000);
    for (int value : {count, entries * kTableEntryBytes, selector, (count - entries) * kTableEntryBytes})
    {
        append16(font, value);
    }
    const size_t offset = font.size() + tables.size() * kTableEntryBytes;
    Bytes body;
    for (const auto& table : tables)
    {
        font.insert(font.end(), table.first.begin(), table.first.end());
        append32(font, 0);
        append32(font, static_cast<uint32_t>(offset + body.size()));
        append32(font, static_cast<uint32_t>(table.second.size()));
        body.insert(body.end(), table.second.begin(), table.second.end());
        body.resize((body.size() + 3) / 4 * 4, 0);
    }
    font.insert(font.end(), body.begin(), body.end());
    return font;
}

}

std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, size_t paddedTo)
{
    const int glyphCount = static_cast<int>(last - first) + 2;  // .notdef first
    const std::pair<Bytes, Bytes> glyphs = glyphTables(first, last);
    Bytes hmtx;
    const Bytes hhea = horizontalTables(glyphCount, hmtx);
    std::vector<std::pair<std::string, Bytes>> tables = {
        {"cmap", cmapTable(first, last)}, {"glyf", glyphs.first}, {"head", headTable()}, {"hhea", hhea},
        {"hmtx", hmtx},                   {"loca", glyphs.second}, {"maxp", maxpTable(glyphCount)}};
    Bytes font = fontOf(tables);
    if (font.size() + kTableEntryBytes < paddedTo)
    {
        tables.push_back({"zpad", Bytes(paddedTo - font.size() - kTableEntryBytes, 0)});
        font = fontOf(tables);
    }
    return font;
}

}
