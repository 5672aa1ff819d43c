#ifndef LANTERN_TEST_UTF8TEXT_H
#define LANTERN_TEST_UTF8TEXT_H

// UTF-8 texts that text fixtures are made of.

#include <string>

namespace lantern_test {

// count consecutive characters from first, in UTF-8.
std::string utf8Characters(char32_t first, int count);

}

#endif
