/*
 * Builds small TrueType fonts in memory: a cmap range of characters mapped to consecutive glyphs,
 * box, ring or stroke outlines, composites and chains of nested composites, and optional hinting
 * programs and limits from TrueTypeExtras. fontWith gathers the tables, with glyphTables building
 * glyf and loca together. sortedTablesFont sorts the tables by tag and wraps them in the directory
 * that fontOf writes, padding the result to a given size when asked. All integers are big-endian.
 */
#include "support/TrueTypeWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace lantern_test {

namespace {

typedef std::vector<uint8_t> Bytes;

// Each directory entry holds a tag, a checksum, an offset and a length, four bytes each.
const int kTableEntryBytes = 16;

// TrueType instructions.
const uint8_t kPushByte = 0xB0;
const uint8_t kPop = 0x21;
const uint8_t kCall = 0x2B;
const uint8_t kFunctionDefinition = 0x2C;
const uint8_t kEndFunction = 0x2D;
// A composite part's flags: its offsets are words and x, y values; another part follows.
const int kPartFlags = 0x0003;
const int kMorePartsFlag = 0x0020;
// The parts are followed by the glyph's program.
const int kPartsProgramFlag = 0x0100;

// Only the low 16 bits are kept, so -1 becomes FF FF.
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

typedef std::vector<std::array<int, 3>> Contour;

// A glyph of the contours, each through its points (x, y, on the curve), with its bounding box
// and its program.
Bytes outlineGlyph(const std::vector<Contour>& contours, const Bytes& program)
{
    // All points of all contours go in one list, since the end indices, flags and coordinates run
    // over the whole glyph.
    Contour points;
    Bytes glyph;
    append16(glyph, static_cast<int>(contours.size()));
    append32(glyph, 0);  // the bounding box, below
    append32(glyph, 0);
    for (const Contour& contour : contours)
    {
        points.insert(points.end(), contour.begin(), contour.end());
        // Gives the end index of each contour in the combined list: contours of 4 and 3 points
        // give 3 and 6.
        append16(glyph, static_cast<int>(points.size()) - 1);
    }
    // Needs at least one point; the box is then written over the eight zero bytes at offsets 2 to
    // 9.
    int xMin = points[0][0], xMax = xMin, yMin = points[0][1], yMax = yMin;
    for (const auto& point : points)
    {
        xMin = std::min(xMin, point[0]);
        xMax = std::max(xMax, point[0]);
        yMin = std::min(yMin, point[1]);
        yMax = std::max(yMax, point[1]);
    }
    int at = 2;
    for (int value : {xMin, yMin, xMax, yMax})
    {
        glyph[at++] = static_cast<uint8_t>((value >> 8) & 0xFF);
        glyph[at++] = static_cast<uint8_t>(value & 0xFF);
    }
    append16(glyph, static_cast<int>(program.size()));
    glyph.insert(glyph.end(), program.begin(), program.end());
    for (const auto& point : points)
    {
        glyph.push_back(static_cast<uint8_t>(point[2]));  // two-byte deltas, on or off the curve
    }
    // All x deltas come first, then all y deltas, each taken from the previous point and the first
    // one from zero.
    for (int axis = 0; axis < 2; ++axis)
    {
        int last = 0;
        for (const auto& point : points)
        {
            append16(glyph, point[axis] - last);
            last = point[axis];
        }
    }
    // Padded to an even length because loca stores every offset halved.
    if (glyph.size() % 2)
    {
        glyph.push_back(0);
    }
    return glyph;
}

// A glyph of count parts, each the glyph part, placed where it is.
Bytes compositeGlyph(int part, int count)
{
    Bytes composite;
    for (int value : {-1, 0, 0, 700, 700})
    {
        append16(composite, value);
    }
    for (int i = 0; i < count; ++i)
    {
        // Every part except the last sets the more-parts flag, and each part refers to glyph part
        // at offset 0, 0.
        for (int value : {kPartFlags | (i + 1 < count ? kMorePartsFlag : 0), part, 0, 0})
        {
            append16(composite, value);
        }
    }
    return composite;
}

Bytes simpleGlyph(const Contour& points, const Bytes& program)
{
    return outlineGlyph({points}, program);
}

// An ideograph's strokes: rings around points of a grid over the em, on and off the curve by
// turns, each turned by the character so that no two glyphs are alike.
Bytes strokedGlyph(char32_t c, int strokes, int pointsEach, const Bytes& program)
{
    const double kPi = 3.14159265358979;
    // Strokes sit on a square grid: 5 strokes give 3 columns of 266.67 units, with stroke k at
    // column k % 3 and row k / 3, inset 100 units.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(strokes))));
    const double cell = 800.0 / columns;
    std::vector<Contour> contours;
    for (int k = 0; k < strokes; ++k)
    {
        const double x = 100 + cell * (k % columns + 0.5);
        const double y = 100 + cell * (k / columns + 0.5);
        Contour ring;
        for (int i = 0; i < pointsEach; ++i)
        {
            // Points go clockwise from a starting angle shifted by (c % 97) / 97 radians.
            const double angle = -2 * kPi * i / pointsEach + static_cast<double>(c % 97) / 97;
            // Even points lie on the curve at 0.42 of a cell, and odd ones lie off it at 0.3.
            const double radius = cell * (i % 2 ? 0.3 : 0.42);
            ring.push_back({static_cast<int>(x + radius * std::cos(angle)), static_cast<int>(y + radius * std::sin(angle)),
                            i % 2 ? 0 : 1});
        }
        contours.push_back(ring);
    }
    return outlineGlyph(contours, program);
}

Bytes glyphOf(char32_t c, char32_t first, const TrueTypeExtras& extras)
{
    const Bytes& program = extras.glyphProgram;
    // With strokes set, every character except 'O' and '~' is a stroked ideograph.
    if (extras.strokes > 0 && c != 'O' && c != '~')
    {
        return strokedGlyph(c, extras.strokes, extras.pointsPerStroke, program);
    }
    if (c == 'O')
    {
        return simpleGlyph({{50, 350, 1}, {50, 700, 0}, {400, 700, 1}, {750, 700, 0}, {750, 350, 1},
                            {750, 0, 0}, {400, 0, 1}, {50, 0, 0}},
                           program);
    }
    // The tilde is a composite of the glyph for 'A' (index 'A' - first + 1) shifted by 100, 50. It
    // is built only when first is at or below 'A'; otherwise it falls through to a box.
    if (c == '~' && first <= 'A')
    {
        Bytes composite;
        const int flags = kPartFlags | (extras.tildeLacksItsProgram ? kPartsProgramFlag : 0);
        for (int value : {-1, 0, 0, 700, 700, flags, static_cast<int>('A' - first + 1), 100, 50})
        {
            append16(composite, value);
        }
        // Sets the part-program flag and writes a program length of 0xFFFF with no program bytes
        // after it.
        if (extras.tildeLacksItsProgram)
        {
            append16(composite, 0xFFFF);
        }
        return composite;
    }
    // A box glyph whose width steps with c % 7: 'A' is 65 % 7 = 2, so it is 260 wide, from x 50 to
    // 310, between boxBottom and boxTop.
    const int width = 100 + static_cast<int>(c % 7) * 80;
    const int bottom = extras.boxBottom;
    const int top = extras.boxTop;
    return simpleGlyph({{50, bottom, 1}, {50, top, 1}, {50 + width, top, 1}, {50 + width, bottom, 1}}, program);
}

// The glyphs (.notdef first, then the characters', then the levels of parts below the last
// character's, when it is made of them) and their places.
std::pair<Bytes, Bytes> glyphTables(char32_t first, char32_t last, const TrueTypeExtras& extras)
{
    Bytes glyf;
    Bytes loca;
    // .notdef is empty: it starts and ends where the first glyph starts.
    append16(loca, 0);
    append16(loca, 0);
    // Appends a glyph and then its end offset in halves, which is also where the next glyph
    // starts.
    auto add = [&glyf, &loca](const Bytes& glyph) {
        glyf.insert(glyf.end(), glyph.begin(), glyph.end());
        append16(loca, static_cast<int>(glyf.size() / 2));
    };
    const bool nested = extras.fanOut > 0 && extras.levels > 0;
    // The index of the first glyph after the characters, since .notdef is 0 and the characters
    // take 1 to last - first + 1.
    const int firstLevel = static_cast<int>(last - first) + 2;
    for (char32_t c = first; c <= last; ++c)
    {
        const bool top = nested && c == last;
        // Trace for A to C with 3 levels: C (glyph 3) uses glyph 5, glyph 5 uses glyph 4, and
        // glyph 4 uses .notdef, each fanOut times, so C expands to fanOut cubed parts. With one
        // level, C uses .notdef directly.
        add(top ? compositeGlyph(extras.levels > 1 ? firstLevel + extras.levels - 2 : 0, extras.fanOut)
                : glyphOf(c, first, extras));
    }
    for (int level = 1; nested && level < extras.levels; ++level)
    {
        add(compositeGlyph(level > 1 ? firstLevel + level - 2 : 0, extras.fanOut));
    }
    return {glyf, loca};
}

Bytes headTable()
{
    Bytes head;
    append32(head, 0x00010000);
    append32(head, 0x00010000);
    // The whole-font checksum adjustment is left zero, as are the directory checksums in fontOf.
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
    // hmtx gets one advance and left side bearing per glyph, with an advance of 300 + (g % 7) * 80
    // and a bearing of 50; the last hhea value declares that many metrics.
    for (int g = 0; g < glyphCount; ++g)
    {
        append16(hmtx, 300 + (g % 7) * 80);
        append16(hmtx, 50);
    }
    return hhea;
}

Bytes maxpTable(int glyphCount, const TrueTypeExtras& extras)
{
    Bytes maxp;
    append32(maxp, 0x00010000);
    const unsigned programBytes = static_cast<unsigned>(extras.glyphProgram.size());
    // The floors keep the limits at no fewer than 64 points and 4 contours; 10 strokes of 12
    // points give 120 points.
    const unsigned points = std::max(64u, static_cast<unsigned>(extras.strokes * extras.pointsPerStroke));
    const unsigned contours = std::max(4u, static_cast<unsigned>(extras.strokes));
    // Counts and hinting limits go in maxp order, with the component elements floored at 2 and the
    // depth at 1.
    for (unsigned value : {static_cast<unsigned>(glyphCount), points, contours, points, contours, extras.zones, extras.twilightPoints,
                           extras.storage, extras.functionDefs, extras.instructionDefs, extras.stackElements,
                           programBytes, static_cast<unsigned>(std::max(2, extras.fanOut)),
                           static_cast<unsigned>(std::max(1, extras.levels))})
    {
        append16(maxp, static_cast<int>(value));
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
    // Two segments. The first covers first to last with a delta of (1 - first) mod 65536, so first
    // maps to glyph 1 ('A', 65, gives delta 0xFFC0); the second is the closing segment at 0xFFFF.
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
    // entries becomes the largest power of two not above count: 7 tables give 4 entries, selector
    // 2, search range 64 and range shift 48.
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
        // The length is the table's own; the padding to four bytes goes only into body.
        append32(font, static_cast<uint32_t>(table.second.size()));
        body.insert(body.end(), table.second.begin(), table.second.end());
        body.resize((body.size() + 3) / 4 * 4, 0);
    }
    font.insert(font.end(), body.begin(), body.end());
    return font;
}

// A function of the program, numbered so.
void appendFunction(Bytes& program, uint8_t number, const Bytes& body)
{
    // Pushes the number with a one-byte push, then defines the function from body up to the end
    // marker.
    program.insert(program.end(), {kPushByte, number, kFunctionDefinition});
    program.insert(program.end(), body.begin(), body.end());
    program.push_back(kEndFunction);
}

// count times the instructions.
Bytes repeated(std::initializer_list<uint8_t> instructions, size_t count)
{
    Bytes out;
    for (size_t i = 0; i < count; ++i)
    {
        out.insert(out.end(), instructions);
    }
    return out;
}

// Pushes a byte and drops it, count times over: a program doing little.
Bytes idleProgram(size_t bytes)
{
    // The length is bytes rounded down to a multiple of three: 100 gives 33 groups, or 99 bytes.
    return repeated({kPushByte, 1, kPop}, bytes / 3);
}

Bytes sortedTablesFont(std::vector<std::pair<std::string, Bytes>> tables, size_t paddedTo)
{
    std::sort(tables.begin(), tables.end());
    Bytes font = fontOf(tables);
    // The pad table is added after sorting, and its tag sorts after every other one here. With its
    // entry added, the font comes to paddedTo rounded up to four bytes, and a paddedTo of 0 never
    // pads.
    if (font.size() + kTableEntryBytes < paddedTo)
    {
        tables.push_back({"zpad", Bytes(paddedTo - font.size() - kTableEntryBytes, 0)});
        font = fontOf(tables);
    }
    return font;
}

Bytes fontWith(char32_t first, char32_t last, const TrueTypeExtras& extras, size_t paddedTo)
{
    // .notdef first, and the levels of parts below the last character's.
    const int glyphCount = static_cast<int>(last - first) + 2 + std::max(0, extras.levels - 1);
    const std::pair<Bytes, Bytes> glyphs = glyphTables(first, last, extras);
    Bytes hmtx;
    const Bytes hhea = horizontalTables(glyphCount, hmtx);
    std::vector<std::pair<std::string, Bytes>> tables = {
        {"cmap", cmapTable(first, last)}, {"glyf", glyphs.first}, {"head", headTable()},
        {"hhea", hhea},                   {"hmtx", hmtx},         {"loca", glyphs.second},
        {"maxp", maxpTable(glyphCount, extras)}};
    // The hinting tables go in only when they hold bytes, so an empty cvt, fpgm or prep is left
    // out.
    for (const auto& program : {std::make_pair("cvt ", &extras.cvt), std::make_pair("fpgm", &extras.fpgm),
                                std::make_pair("prep", &extras.prep)})
    {
        if (!program.second->empty())
        {
            tables.push_back({program.first, *program.second});
        }
    }
    return sortedTablesFont(tables, paddedTo);
}

}

std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, size_t paddedTo)
{
    return fontWith(first, last, TrueTypeExtras(), paddedTo);
}

std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, const TrueTypeExtras& extras)
{
    return fontWith(first, last, extras, 0);
}

TrueTypeExtras hintingRunningLong()
{
    // Each function calls the one below it 100 times: the third runs a million instructions.
    const size_t kCalls = 100;
    TrueTypeExtras extras;
    extras.functionDefs = 3;
    extras.stackElements = 8;
    // Function 0 is 100 push-and-pop pairs, function 1 calls function 0 100 times, and function 2
    // calls function 1 100 times. The glyph program's one call therefore runs function 0 ten
    // thousand times.
    appendFunction(extras.fpgm, 0, idleProgram(3 * kCalls));
    appendFunction(extras.fpgm, 1, repeated({kPushByte, 0, kCall}, kCalls));
    appendFunction(extras.fpgm, 2, repeated({kPushByte, 1, kCall}, kCalls));
    extras.glyphProgram = {kPushByte, 2, kCall};
    return extras;
}

TrueTypeExtras hintingOf(unsigned twilightPoints, unsigned storage, unsigned functionDefs, unsigned instructionDefs,
                         unsigned stackElements, size_t cvtBytes, size_t programBytes)
{
    TrueTypeExtras extras;
    extras.twilightPoints = twilightPoints;
    extras.storage = storage;
    extras.functionDefs = functionDefs;
    extras.instructionDefs = instructionDefs;
    extras.stackElements = stackElements;
    extras.cvt.assign(cvtBytes, 0);
    extras.fpgm = idleProgram(programBytes);
    // Tops the idle program up to exactly programBytes with POP, which adds 0 to 2 bytes.
    extras.fpgm.resize(programBytes, kPop);
    extras.prep = extras.fpgm;
    extras.glyphProgram = idleProgram(3);
    return extras;
}

TrueTypeExtras hintingAsking(unsigned each)
{
    // Uses the same value for all five limits and leaves cvt, fpgm and prep empty, so fontWith
    // then leaves those tables out.
    return hintingOf(each, each, each, each, each, 0, 0);
}

}
