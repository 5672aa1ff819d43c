#ifndef LANTERN_TEST_SAMWRITER_H
#define LANTERN_TEST_SAMWRITER_H

// Writes .sam vector-animation files for tests, benchmarks and fuzz seeds. Values are
// the raw stored ones (twentieths of a pixel, 16.16 fixed point, thousandths of a
// radian); counts are written from the lists unless overridden, so broken files are made
// by overriding a count or cutting the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lantern_test {

struct SamImage
{
    std::string name;
    int16_t width = 0;
    int16_t height = 0;
    // Placement: 16.16 values over a further 1/20; b and c are stored negated.
    int32_t a = 65536 * 20;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 65536 * 20;
    int16_t tx = 0;
    int16_t ty = 0;
};

struct SamMatrix
{
    int32_t a = 65536;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 65536;
};

struct SamColor
{
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

struct SamMove
{
    uint16_t word = 0;  // object id in the low bits; the flag bits are set from the fields
    std::optional<SamMatrix> matrix;
    std::optional<int16_t> rotation;
    bool longTranslation = false;
    int32_t tx = 0;
    int32_t ty = 0;
    std::optional<SamColor> color;
};

struct SamAddition
{
    uint16_t word = 0;
    uint8_t image = 0;
};

struct SamFrame
{
    std::vector<int16_t> removals;
    std::vector<SamAddition> additions;
    std::vector<SamMove> moves;
    std::optional<std::string> label;
};

struct SamFile
{
    uint32_t magic = 0x2E53414D;
    uint32_t version = 1;
    uint8_t frameRate = 30;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<SamImage> images;
    std::vector<SamFrame> frames;
    std::optional<int16_t> imageCount;
    std::optional<int16_t> frameCount;
};

std::vector<uint8_t> samBytes(const SamFile& file);
// Writes the file under the path (folders made); false when it can not.
bool writeSamFile(const std::string& path, const SamFile& file);

}

#endif
