#ifndef LANTERN_TEST_TRUETYPEWRITER_H
#define LANTERN_TEST_TRUETYPEWRITER_H

// Writes small TrueType fonts for tests, benchmarks and fuzz seeds: the tables FreeType and
// fontconfig need (cmap, glyf, head, hhea, hmtx, loca, maxp), no names (fontconfig names such a
// font after its file), and no hinting unless asked for.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lantern_test {

// A font of the characters first to last (at most U+FFFF): each a box as wide as its code
// says, 'O' with curves, '~' made of 'A' moved; 1000 units to the em. A font of fewer than
// paddedTo bytes gets a table no reader looks at to reach that size, as large fonts are.
std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, size_t paddedTo = 0);

// What a font asks of FreeType's hinting and glyph loading beyond its outlines: its maxp's
// hinting fields, its hinting tables (each glyph of its own outline running glyphProgram), and
// the glyph of the last character made of fanOut parts, each made so of the level below,
// levels deep, down to the empty .notdef. With strokes, each glyph of its own outline but 'O' and
// '~' is drawn as an ideograph is: that many closed contours of pointsPerStroke points each.
// The box glyphs reach from boxBottom to boxTop (units above the baseline).
// With tildeLacksItsProgram, '~' says it has a program of 65,535 bytes and has none: FreeType
// fails its hinted loads alone.
struct TrueTypeExtras
{
    int boxBottom = 0;
    int boxTop = 700;
    unsigned zones = 2;
    unsigned twilightPoints = 0;
    unsigned storage = 0;
    unsigned functionDefs = 0;
    unsigned instructionDefs = 0;
    unsigned stackElements = 0;
    std::vector<uint8_t> cvt;
    std::vector<uint8_t> fpgm;
    std::vector<uint8_t> prep;
    std::vector<uint8_t> glyphProgram;
    int fanOut = 0;
    int levels = 0;
    int strokes = 0;
    int pointsPerStroke = 0;
    bool tildeLacksItsProgram = false;
};

std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, const TrueTypeExtras& extras);

// A maxp asking each of its hinting fields (twilight points, storage, definitions, stack) for
// this many, as a mutated font may: FreeType allocates and clears them at each size.
TrueTypeExtras hintingAsking(unsigned each);
// Hinting whose functions call each other so that every glyph's program runs until FreeType
// stops it, a million instructions on.
TrueTypeExtras hintingRunningLong();
// Hinting asking for as much as given: its maxp's fields, a cvt of cvtBytes, and an fpgm and
// prep of programBytes each, whose programs (and each glyph's) do little.
TrueTypeExtras hintingOf(unsigned twilightPoints, unsigned storage, unsigned functionDefs, unsigned instructionDefs,
                         unsigned stackElements, size_t cvtBytes, size_t programBytes);

}

#endif
