#ifndef LANTERN_TEST_UTF8TEXT_H
#define LANTERN_TEST_UTF8TEXT_H

// UTF-8 texts that text fixtures are made of.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lantern_test {

// count consecutive characters from first, in UTF-8.
std::string utf8Characters(char32_t first, int count);
// The character in UTF-8.
std::string utf8Of(char32_t character);
// The unit repeated until the text holds at least bytes bytes.
std::string repeatedTo(const std::string& unit, size_t bytes);

// The direction controls: LRE, RLE, LRO, RLO, PDF, LRI, RLI, FSI, PDI.
extern const char32_t kDirectionControls[9];
// The controls that open an embedding, override or isolate, and the one closing each.
extern const char32_t kDirectionOpeners[7];
char32_t closerOf(char32_t opener);
// At least bytes of UTF-8: direction controls at random among Hebrew, Arabic and Latin letters,
// digits, brackets, spaces and marks, the same for the same seed.
std::string directionControlText(size_t bytes, uint32_t seed);
// count openers (cycling through those given) around a Hebrew word with a point, Latin and a
// bracketed digit, then as many of their closers.
std::string nestedOpeners(const std::u32string& openers, int count);

}

#endif
