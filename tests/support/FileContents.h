#ifndef LANTERN_TEST_FILECONTENTS_H
#define LANTERN_TEST_FILECONTENTS_H

// Whole-file reads and writes for tests that set up or check files by path.

#include <string>

namespace lantern_test {

// A file's bytes; empty when it can not be read.
std::string readWholeFile(const std::string& path);

// Writes bytes to a file, making the folders above it; false when it can not.
bool writeWholeFile(const std::string& path, const std::string& contents);

} // namespace lantern_test

#endif
