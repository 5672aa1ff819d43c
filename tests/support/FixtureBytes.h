#ifndef LANTERN_TEST_FIXTUREBYTES_H
#define LANTERN_TEST_FIXTUREBYTES_H

// Bytes that file fixtures are made of: base64 text, zlib or gzip streams, PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace lantern_test {

std::string base64Encode(const std::vector<uint8_t>& bytes);
// zlib-wrapped or gzip-wrapped deflate of the bytes.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& bytes, bool gzip);
// An RGBA8 PNG file's bytes, rows top first.
std::vector<uint8_t> pngBytes(int width, int height, const std::vector<uint8_t>& rgba);

}

#endif
