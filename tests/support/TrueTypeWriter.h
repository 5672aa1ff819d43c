#ifndef LANTERN_TEST_TRUETYPEWRITER_H
#define LANTERN_TEST_TRUETYPEWRITER_H

// Writes small TrueType fonts for tests, benchmarks and fuzz seeds: the tables FreeType and
// fontconfig need (cmap, glyf, head, hhea, hmtx, loca, maxp), no hinting, no names (fontconfig
// names such a font after its file).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lantern_test {

// A font of the characters first to last (at most U+FFFF): each a box as wide as its code
// says, 'O' with curves, '~' made of 'A' moved; 1000 units to the em. A font of fewer than
// paddedTo bytes gets a table no reader looks at to reach that size, as large fonts are.
std::vector<uint8_t> trueTypeFont(char32_t first, char32_t last, size_t paddedTo = 0);

}

#endif
