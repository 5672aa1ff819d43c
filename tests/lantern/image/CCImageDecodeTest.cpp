/*
 * Checks CCImage decoding by building PNG, JPEG, TIFF and WebP bytes in memory with the fixture
 * writers and passing them to initWithImageData, then comparing size, bits per component, the
 * alpha flags and sampled pixels within a per-channel tolerance. Most format cases are rows of
 * decodeCases, run through the parameterised ImageDecode test. The TIFF compression and
 * TIFF-in-JPEG tests instead compare every pixel against a colour function of (x, y) through
 * expectPicture. The last tests cover raw pixel data, loading from a path (with descrambling on),
 * files that fail to load, and how a second decode on the same CCImage replaces or keeps the first
 * one's pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include "ImageFixtures.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"

using namespace lantern;
using namespace image_test;

namespace {

// One sampled pixel: its column, row and the RGBA expected there.
struct PixelExpectation
{
    unsigned int x, y;
    Rgba rgba;
};

// One decode case: the encoded bytes, the format passed as the hint (the PNG rows show it may be
// kFmtUnKnown or even kFmtJpg), the expected size and premultiplied flag, the pixels sampled, and
// the largest difference allowed in each channel.
struct DecodeCase
{
    std::string name;
    Bytes data;
    CCImage::EImageFormat format;
    unsigned int width;
    unsigned int height;
    bool premultiplied;
    std::vector<PixelExpectation> pixels;
    int tolerance;
};

// Lets gtest print a failing parameter by its name instead of dumping its encoded bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// colorType and bitDepth take PNG's own values (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6
// RGBA). samples holds one value per sample in row order, so a 2 × 1 RGB picture needs six values.
PngSpec png(int colorType, int bitDepth, unsigned int width, unsigned int height, std::vector<unsigned int> samples)
{
    PngSpec spec;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.width = width;
    spec.height = height;
    spec.samples = std::move(samples);
    return spec;
}

// palette is packed RGB triples. trns gives one alpha per entry from the first, and when it is
// empty the palette stays opaque.
PngSpec withPalette(PngSpec spec, Bytes palette, Bytes trns = Bytes())
{
    spec.palette = std::move(palette);
    spec.trns = std::move(trns);
    return spec;
}

// 16 × 16 RGB: left half one colour, right half another.
Bytes halves(Rgba left, Rgba right)
{
    Bytes rgb;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // Columns 0 to 7 take the left colour and 8 to 15 the right. The lossy cases sample
            // (2,2) and (13,13), away from the seam, so their tolerance only has to cover
            // compression error near a flat colour.
            const Rgba& c = x < 8 ? left : right;
            rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.b)});
        }
    }
    return rgb;
}

// Three or more samples make an RGB picture, fewer a grey one with black at zero. The cases pass
// -1 as extraSample for pictures without alpha, and an EXTRASAMPLE_ constant when the last sample
// is alpha.
TiffSpec tiff(unsigned int width, unsigned int height, int samplesPerPixel, int extraSample,
              std::vector<unsigned int> samples)
{
    TiffSpec spec;
    spec.width = width;
    spec.height = height;
    spec.samplesPerPixel = samplesPerPixel;
    spec.photometric = samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    spec.extraSample = extraSample;
    spec.samples = std::move(samples);
    return spec;
}

// With rowsPerStrip 1 the 2 × 3 LZW case is written as three strips, and bigEndian picks the
// file's byte order.
TiffSpec with(TiffSpec spec, int compression, unsigned int rowsPerStrip, bool bigEndian)
{
    spec.compression = compression;
    spec.rowsPerStrip = rowsPerStrip;
    spec.bigEndian = bigEndian;
    return spec;
}

// Switches to 16 bits a sample, so samples then run from 0 to 0xFFFF.
TiffSpec wide(TiffSpec spec)
{
    spec.bitsPerSample = 16;
    return spec;
}

// 8-bit indexes into a palette whose first entries are the given colours.
TiffSpec tiffPalette(unsigned int width, std::vector<Rgba> colours, std::vector<unsigned int> indexes)
{
    // A TIFF colormap holds 256 reds, then 256 greens, then 256 blues, all 16-bit. Multiplying by
    // 257 maps 255 to 65535 and 128 to 32896. Entries past the given colours stay black.
    TiffSpec spec = tiff(width, 1, 1, -1, std::move(indexes));
    spec.photometric = PHOTOMETRIC_PALETTE;
    spec.colormap.assign(3 * 256, 0);
    for (size_t i = 0; i < colours.size(); ++i)
    {
        spec.colormap[i] = static_cast<uint16_t>(colours[i].r * 257);
        spec.colormap[256 + i] = static_cast<uint16_t>(colours[i].g * 257);
        spec.colormap[512 + i] = static_cast<uint16_t>(colours[i].b * 257);
    }
    return spec;
}

// PNG and TIFF pictures with alpha are expected premultiplied, while WebP lossless keeps straight
// alpha (its row expects {0, 0, 255, 128} with premultiplied false). Pictures without alpha come
// out with alpha 255 and premultiplied false.
std::vector<DecodeCase> decodeCases()
{
    // Worked rows: grey 200 at alpha 100 premultiplies to 200 × 100 / 255 ≈ 78.4, hence 78 with
    // tolerance 1. Palette entry 1 (green) at trns 128 becomes {0, 128, 0, 128}. In 16 bits,
    // 0x1234 narrows to 0x12 = 18 and 0xFF00 to about 254.5, so the PNG row expects 254 and the
    // TIFF row 255, each within 1.
    return {
        {"PngPalette", pngBytes(withPalette(png(3, 8, 2, 2, {0, 1, 2, 3}), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255})),
         CCImage::kFmtPng, 2, 2, false,
         {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 255, 0, 255}}, {0, 1, {0, 0, 255, 255}}, {1, 1, {255, 255, 255, 255}}}, 0},
        {"PngPalette4BitWithTransparency",
         pngBytes(withPalette(png(3, 4, 3, 1, {0, 1, 2}), {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128, 0})),
         CCImage::kFmtPng, 3, 1, true,
         {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 128, 0, 128}}, {2, 0, {0, 0, 0, 0}}}, 0},
        {"PngGrey", pngBytes(png(0, 8, 2, 1, {0, 200})), CCImage::kFmtPng, 2, 1, false,
         {{0, 0, {0, 0, 0, 255}}, {1, 0, {200, 200, 200, 255}}}, 0},
        {"PngGrey1Bit", pngBytes(png(0, 1, 9, 1, {1, 0, 1, 1, 0, 0, 0, 0, 1})), CCImage::kFmtPng, 9, 1, false,
         {{0, 0, {255, 255, 255, 255}}, {1, 0, {0, 0, 0, 255}}, {8, 0, {255, 255, 255, 255}}}, 0},
        {"PngGreyAlpha", pngBytes(png(4, 8, 2, 1, {200, 255, 200, 100})), CCImage::kFmtPng, 2, 1, true,
         {{0, 0, {200, 200, 200, 255}}, {1, 0, {78, 78, 78, 100}}}, 1},
        {"PngRgb", pngBytes(png(2, 8, 2, 1, {10, 20, 30, 250, 128, 1})), CCImage::kFmtPng, 2, 1, false,
         {{0, 0, {10, 20, 30, 255}}, {1, 0, {250, 128, 1, 255}}}, 0},
        {"PngRgba", pngBytes(png(6, 8, 3, 1, {255, 0, 0, 255, 0, 0, 255, 128, 10, 20, 30, 0})), CCImage::kFmtPng, 3, 1, true,
         {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 0, 128, 128}}, {2, 0, {0, 0, 0, 0}}}, 1},
        {"PngRgb16Bit", pngBytes(png(2, 16, 1, 2, {0xFFFF, 0x8000, 0x0000, 0x1234, 0x0101, 0xFF00})),
         CCImage::kFmtPng, 1, 2, false, {{0, 0, {255, 128, 0, 255}}, {0, 1, {18, 1, 254, 255}}}, 1},
        {"PngRgba16Bit", pngBytes(png(6, 16, 1, 1, {0xFFFF, 0x0000, 0xFFFF, 0x8080})), CCImage::kFmtPng, 1, 1, true,
         {{0, 0, {128, 0, 128, 128}}}, 1},
        {"PngRecognisedWithoutFormat", pngBytes(png(2, 8, 1, 1, {1, 2, 3})), CCImage::kFmtUnKnown, 1, 1, false,
         {{0, 0, {1, 2, 3, 255}}}, 0},
        {"PngRecognisedUnderJpegFormat", pngBytes(png(2, 8, 1, 1, {1, 2, 3})), CCImage::kFmtJpg, 1, 1, false,
         {{0, 0, {1, 2, 3, 255}}}, 0},
        {"Jpeg", jpegBytes(halves({200, 30, 40, 255}, {20, 40, 220, 255}), 16, 16, 3, 100), CCImage::kFmtJpg, 16, 16,
         false, {{2, 2, {200, 30, 40, 255}}, {13, 13, {20, 40, 220, 255}}}, 6},
        {"JpegGrey", jpegBytes(Bytes(64, 90), 8, 8, 1, 100), CCImage::kFmtJpg, 8, 8, false,
         {{3, 3, {90, 90, 90, 255}}}, 2},
        {"JpegRecognisedWithoutFormat", jpegBytes(Bytes(64 * 3, 160), 8, 8, 3, 100), CCImage::kFmtUnKnown, 8, 8,
         false, {{0, 0, {160, 160, 160, 255}}}, 2},
        {"TiffRgb", tiffBytes(tiff(2, 1, 3, -1, {10, 20, 30, 250, 128, 1})), CCImage::kFmtTiff, 2, 1, false,
         {{0, 0, {10, 20, 30, 255}}, {1, 0, {250, 128, 1, 255}}}, 0},
        {"TiffBigEndianLzwOneRowAStrip",
         tiffBytes(with(tiff(2, 3, 3, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
                        COMPRESSION_LZW, 1, true)),
         CCImage::kFmtTiff, 2, 3, false, {{0, 0, {1, 2, 3, 255}}, {1, 1, {10, 11, 12, 255}}, {1, 2, {16, 17, 18, 255}}},
         0},
        {"TiffDeflate", tiffBytes(with(tiff(1, 2, 3, -1, {200, 0, 100, 0, 50, 250}), COMPRESSION_ADOBE_DEFLATE, 0, false)),
         CCImage::kFmtTiff, 1, 2, false, {{0, 0, {200, 0, 100, 255}}, {0, 1, {0, 50, 250, 255}}}, 0},
        {"TiffRgbaStraightAlpha",
         tiffBytes(tiff(3, 1, 4, EXTRASAMPLE_UNASSALPHA, {255, 0, 0, 255, 0, 0, 255, 128, 10, 20, 30, 0})),
         CCImage::kFmtTiff, 3, 1, true, {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 0, 128, 128}}, {2, 0, {0, 0, 0, 0}}}, 1},
        {"TiffRgbaPremultipliedAlpha",
         tiffBytes(tiff(2, 1, 4, EXTRASAMPLE_ASSOCALPHA, {0, 0, 128, 128, 40, 60, 80, 100})), CCImage::kFmtTiff, 2, 1,
         true, {{0, 0, {0, 0, 128, 128}}, {1, 0, {40, 60, 80, 100}}}, 1},
        {"TiffGrey", tiffBytes(tiff(2, 1, 1, -1, {0, 200})), CCImage::kFmtTiff, 2, 1, false,
         {{0, 0, {0, 0, 0, 255}}, {1, 0, {200, 200, 200, 255}}}, 0},
        {"TiffGreyAlpha", tiffBytes(tiff(2, 1, 2, EXTRASAMPLE_UNASSALPHA, {200, 255, 200, 100})), CCImage::kFmtTiff, 2,
         1, true, {{0, 0, {200, 200, 200, 255}}, {1, 0, {78, 78, 78, 100}}}, 1},
        {"TiffGreyPremultipliedAlpha", tiffBytes(tiff(2, 1, 2, EXTRASAMPLE_ASSOCALPHA, {200, 255, 78, 100})),
         CCImage::kFmtTiff, 2, 1, true, {{0, 0, {200, 200, 200, 255}}, {1, 0, {78, 78, 78, 100}}}, 1},
        {"TiffRgba16BitStraightAlpha",
         tiffBytes(wide(tiff(1, 1, 4, EXTRASAMPLE_UNASSALPHA, {0xFFFF, 0x0000, 0xFFFF, 0x8080}))), CCImage::kFmtTiff, 1,
         1, true, {{0, 0, {128, 0, 128, 128}}}, 1},
        {"TiffRgb16Bit", tiffBytes(wide(tiff(1, 2, 3, -1, {0xFFFF, 0x8000, 0x0000, 0x1234, 0x0101, 0xFF00}))),
         CCImage::kFmtTiff, 1, 2, false, {{0, 0, {255, 128, 0, 255}}, {0, 1, {18, 1, 255, 255}}}, 1},
        {"TiffPalette", tiffBytes(tiffPalette(3, {{255, 0, 0, 255}, {0, 128, 255, 255}}, {1, 0, 1})),
         CCImage::kFmtTiff, 3, 1, false, {{0, 0, {0, 128, 255, 255}}, {1, 0, {255, 0, 0, 255}}, {2, 0, {0, 128, 255, 255}}},
         0},
        {"TiffRecognisedWithoutFormat", tiffBytes(tiff(1, 1, 3, -1, {7, 8, 9})), CCImage::kFmtUnKnown, 1, 1, false,
         {{0, 0, {7, 8, 9, 255}}}, 0},
        {"WebpLosslessKeepsStraightAlpha",
         webpLosslessBytes({255, 0, 0, 255, 0, 0, 255, 128, 0, 255, 0, 255, 9, 9, 9, 255}, 2, 2), CCImage::kFmtWebp, 2,
         2, false, {{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 0, 255, 128}}, {0, 1, {0, 255, 0, 255}}, {1, 1, {9, 9, 9, 255}}}, 0},
        {"WebpLossy", webpLossyBytes(halves({50, 150, 250, 255}, {250, 150, 50, 255}), 16, 16), CCImage::kFmtWebp, 16,
         16, false, {{2, 2, {50, 150, 250, 255}}, {13, 13, {250, 150, 50, 255}}}, 12},
    };
}

// The fixture adds nothing; each instance's parameter is one DecodeCase.
class ImageDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ImageDecode, DecodesToRgba8888WithTheAlphaRule)
{
    const DecodeCase& c = GetParam();
    // initWithImageData is given a pointer into this mutable copy, not into the const case.
    Bytes data = c.data;
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(data.data(), static_cast<int>(data.size()), c.format));
    EXPECT_EQ(c.width, image.getWidth());
    EXPECT_EQ(c.height, image.getHeight());
    EXPECT_EQ(8, image.getBitsPerComponent());
    // getDataLen equals width × height here, a count of pixels rather than bytes. The raw 4 × 3
    // test below gets 12 in the same way.
    EXPECT_EQ(static_cast<int>(c.width * c.height), image.getDataLen());
    // Every case expects hasAlpha, even opaque ones, since the decoded pixels are RGBA8888 with 8
    // bits a component.
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(c.premultiplied, image.isPremultipliedAlpha());
    ASSERT_NE(nullptr, image.getData());
    for (const PixelExpectation& p : c.pixels)
    {
        // pixelAt reads four bytes per pixel from rows of the image's width.
        const Rgba got = pixelAt(image.getData(), image.getWidth(), p.x, p.y);
        SCOPED_TRACE("pixel " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_NEAR(p.rgba.r, got.r, c.tolerance);
        EXPECT_NEAR(p.rgba.g, got.g, c.tolerance);
        EXPECT_NEAR(p.rgba.b, got.b, c.tolerance);
        EXPECT_NEAR(p.rgba.a, got.a, c.tolerance);
    }
}

// Each test is named after its case, so names must stay unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Formats, ImageDecode, ::testing::ValuesIn(decodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// A bilevel picture, '#' ink.
const char* const kInkRows[] = {"..###......", "#....####.#", ".....##....", "..........."};
// Each row string above has exactly kInkWidth characters, and there are kInkHeight rows.
const unsigned int kInkWidth = 11;
const unsigned int kInkHeight = 4;

// x must be below kInkWidth and y below kInkHeight, since the row strings are indexed without
// checks.
bool inked(unsigned int x, unsigned int y)
{
    return kInkRows[y][x] == '#';
}

// The expected pixel for the bilevel picture is opaque black for ink and opaque white otherwise,
// whatever bit depth wrote it.
Rgba ink(unsigned int x, unsigned int y)
{
    return inked(x, y) ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

// The picture with ink 1 on white 0 in one bit, or black on white in eight.
TiffSpec twoLevels(int bitsPerSample)
{
    // The same picture is written two ways. In one bit it uses MINISWHITE, so 1 is black ink. In
    // eight bits it uses MINISBLACK, so ink is 0 and paper 255. Both decode to the colours that
    // ink() returns.
    TiffSpec spec = tiff(kInkWidth, kInkHeight, 1, -1, {});
    spec.bitsPerSample = bitsPerSample;
    spec.photometric = bitsPerSample == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
    for (unsigned int y = 0; y < kInkHeight; ++y)
    {
        for (unsigned int x = 0; x < kInkWidth; ++x)
        {
            spec.samples.push_back(bitsPerSample == 1 ? (inked(x, y) ? 1 : 0) : (inked(x, y) ? 0 : 255));
        }
    }
    return spec;
}

// The picture in CCITT run lengths (modified Huffman codes, white run first), each row ending
// on a byte: libtiff's own writer of these rows loses pixels.
Bytes inkInRunLengths()
{
    // Each row's codes end on a byte boundary, which the CCITT run-length compression needs. The
    // trailing comments give the runs each row encodes, and each row's runs add up to 11.
    const Bytes rows[] = {
        {0x7B, 0x80},              // white 2, black 3, white 6
        {0x35, 0x56, 0xC7, 0x40},  // white 0, black 1, white 4, black 4, white 1, black 1
        {0xCE, 0xC0},              // white 5, black 2, white 4
        {0x40},                    // white 11
    };
    // StripTiff stores these hand-made bytes as the one strip, so libtiff's writer never encodes
    // them.
    StripTiff spec;
    spec.width = kInkWidth;
    spec.height = kInkHeight;
    spec.bitsPerSample = 1;
    spec.compression = COMPRESSION_CCITTRLE;
    spec.photometric = PHOTOMETRIC_MINISWHITE;
    for (const Bytes& row : rows)
    {
        spec.strip.insert(spec.strip.end(), row.begin(), row.end());
    }
    return stripTiffBytes(spec);
}

// For the 19 × 6 picture, red runs from 0 to 216, green from 0 to 200 and blue from 255 down to
// 75, all within a byte.
Rgba smooth(unsigned int x, unsigned int y)
{
    return {static_cast<int>(x * 12), static_cast<int>(y * 40), static_cast<int>(255 - x * 10), 255};
}

// Every pixel is written as three 8-bit RGB samples in row order. The picture is 19 wide, so its
// width is not a power of two.
TiffSpec colours(unsigned int width, unsigned int height)
{
    TiffSpec spec = tiff(width, height, 3, -1, {});
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const Rgba c = smooth(x, y);
            spec.samples.insert(spec.samples.end(), {static_cast<unsigned int>(c.r), static_cast<unsigned int>(c.g),
                                                     static_cast<unsigned int>(c.b)});
        }
    }
    return spec;
}

TiffSpec compressed(TiffSpec spec, int compression)
{
    spec.compression = compression;
    return spec;
}

// Decodes as TIFF and checks every pixel with ASSERT, so the first wrong pixel ends the check and
// the trace names it. Alpha must be exactly 255, because none of these pictures carries alpha.
void expectPicture(Bytes data, unsigned int width, unsigned int height, int tolerance,
                   Rgba (*expected)(unsigned int, unsigned int))
{
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(data.data(), static_cast<int>(data.size()), CCImage::kFmtTiff));
    ASSERT_EQ(width, image.getWidth());
    ASSERT_EQ(height, image.getHeight());
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            const Rgba want = expected(x, y);
            const Rgba got = pixelAt(image.getData(), width, x, y);
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            ASSERT_NEAR(want.r, got.r, tolerance);
            ASSERT_NEAR(want.g, got.g, tolerance);
            ASSERT_NEAR(want.b, got.b, tolerance);
            ASSERT_EQ(255, got.a);
        }
    }
}

TEST(TiffCompressions, EachOneReadLoadsItsBilevelAndColourPictures)
{
    const struct
    {
        const char* name;
        int compression;
        Bytes bilevel;
        bool colour;
        int tolerance;
    } cases[] = {
        {"none", COMPRESSION_NONE, tiffBytes(twoLevels(1)), true, 0},
        {"LZW", COMPRESSION_LZW, tiffBytes(compressed(twoLevels(1), COMPRESSION_LZW)), true, 0},
        {"PackBits", COMPRESSION_PACKBITS, tiffBytes(compressed(twoLevels(1), COMPRESSION_PACKBITS)), true, 0},
        {"Deflate", COMPRESSION_ADOBE_DEFLATE, tiffBytes(compressed(twoLevels(1), COMPRESSION_ADOBE_DEFLATE)), true, 0},
        {"Deflate, older code", COMPRESSION_DEFLATE, tiffBytes(compressed(twoLevels(1), COMPRESSION_DEFLATE)), true, 0},
        // JPEG holds no bilevel picture: two grey levels stand in for one.
        {"JPEG", COMPRESSION_JPEG, tiffBytes(compressed(twoLevels(8), COMPRESSION_JPEG)), true, 12},
        {"CCITT run lengths", COMPRESSION_CCITTRLE, inkInRunLengths(), false, 0},
        {"CCITT group 3", COMPRESSION_CCITTFAX3, tiffBytes(compressed(twoLevels(1), COMPRESSION_CCITTFAX3)), false, 0},
        {"CCITT group 4", COMPRESSION_CCITTFAX4, tiffBytes(compressed(twoLevels(1), COMPRESSION_CCITTFAX4)), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectPicture(c.bilevel, kInkWidth, kInkHeight, c.tolerance, ink);
        if (c.colour)
        {
            // The same compression again on the 19 × 6 colour picture, compared against smooth().
            expectPicture(tiffBytes(compressed(colours(19, 6), c.compression)), 19, 6, c.tolerance, smooth);
        }
    }
}

// Colours that JPEG keeps close, also subsampled: gentle slopes over up to 48 x 48 pixels.
Rgba gentle(unsigned int x, unsigned int y)
{
    // At 48 × 48, red reaches 47 × 3 + 47 = 188, green 47 × 4 + 20 = 208, and blue falls to 200 −
    // 94 − 47 = 59. No channel wraps, and neighbouring pixels differ by only a few levels.
    return {static_cast<int>(x * 3 + y), static_cast<int>(y * 4 + 20), static_cast<int>(200 - x * 2 - y), 255};
}

Rgba greyGentle(unsigned int x, unsigned int y)
{
    // At the 40 × 36 used below, the value peaks at 39 × 4 + 35 × 2 = 226.
    const int v = static_cast<int>(x * 4 + y * 2);
    return {v, v, v, 255};
}

// The rows [first, first + frameRows) of the picture as RGB or grey samples; rows past its
// height repeat its last, as writers pad a last strip.
Bytes rowsOf(Rgba (*colour)(unsigned int, unsigned int), unsigned int width, unsigned int height, unsigned int first,
             unsigned int frameRows, int channels)
{
    Bytes samples;
    for (unsigned int y = first; y < first + frameRows; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // Rows past the last repeat it. For example, height 36, first 32 and frameRows 16 give
            // rows 32 to 47, and rows 36 to 47 copy row 35. With channels 1 only red is kept,
            // which equals grey for greyGentle.
            const Rgba c = colour(x, std::min(y, height - 1));
            const int values[] = {c.r, c.g, c.b};
            samples.insert(samples.end(), values, values + channels);
        }
    }
    return samples;
}

TiffSpec gentleTiff(unsigned int width, unsigned int height, int photometric)
{
    // The pixels are handed to libtiff as plain RGB samples with JPEG compression and the given
    // photometric, so libtiff does the encoding, including any YCbCr conversion.
    TiffSpec spec = tiff(width, height, 3, -1, {});
    spec.photometric = photometric;
    spec.compression = COMPRESSION_JPEG;
    for (unsigned char v : rowsOf(gentle, width, height, 0, height, 3))
    {
        spec.samples.push_back(v);
    }
    return spec;
}

TiffSpec stripsOf(TiffSpec spec, unsigned int rowsPerStrip, unsigned int tileSide = 0)
{
    // A nonzero tileSide makes a tiled file, and the tiled cases pass rowsPerStrip 0 with it.
    spec.rowsPerStrip = rowsPerStrip;
    spec.tileSide = tileSide;
    return spec;
}

TiffSpec inPlanes(TiffSpec spec)
{
    spec.separatePlanes = true;
    return spec;
}

// A picture in strips of rowsPerStrip rows, each strip's stream from libjpeg: grey, or YCbCr
// subsampled (libjpeg's default), or RGB samples in a scan for each component. With padded,
// the last strip's frame holds the full rows per strip, as some writers make it.
Bytes handStrips(unsigned int width, unsigned int height, unsigned int rowsPerStrip, uint16_t photometric,
                 bool padded, bool restarts = false)
{
    std::vector<Bytes> streams;
    // With height 36 and 16 rows a strip, strips start at rows 0, 16 and 32. The last holds 4
    // rows, or 16 when padded.
    for (unsigned int first = 0; first < height; first += rowsPerStrip)
    {
        const unsigned int rows = padded ? rowsPerStrip : std::min(rowsPerStrip, height - first);
        if (photometric == PHOTOMETRIC_MINISBLACK)
        {
            streams.push_back(jpegBytes(rowsOf(greyGentle, width, height, first, rows, 1), width, rows, 1, 100));
            continue;
        }
        JpegLayout layout;
        // RGB photometric asks for RGB samples with one scan per component. Otherwise libjpeg's
        // default YCbCr, subsampled, is used.
        layout.rgbSamples = layout.scanPerComponent = photometric == PHOTOMETRIC_RGB;
        layout.restarts = restarts;
        streams.push_back(jpegBytes(rowsOf(gentle, width, height, first, rows, 3), width, rows, 100, layout));
    }
    // Packs the separate JPEG streams as the strips of one TIFF, laid out by jpegStrips.
    return jpegTiffBytes(jpegStrips(width, height, rowsPerStrip, photometric), streams);
}

TEST(TiffJpeg, WhatWritersMakeLoadsWithItsPixels)
{
    // Neither 40 nor 36 is a multiple of 16, so strips of 16 leave a short last strip and tiles of
    // 16 overhang the right and bottom edges.
    const unsigned int width = 40;
    const unsigned int height = 36;
    const struct
    {
        const char* name;
        Bytes data;
        Rgba (*colour)(unsigned int, unsigned int);
        int tolerance;
    } cases[] = {
        {"libtiff, strips of 8 rows", tiffBytes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_RGB), 8)), gentle, 3},
        {"libtiff, strips of 16 rows", tiffBytes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_RGB), 16)), gentle, 3},
        {"libtiff, one strip", tiffBytes(gentleTiff(width, height, PHOTOMETRIC_RGB)), gentle, 3},
        {"libtiff, YCbCr subsampled, strips of 16 rows",
         tiffBytes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_YCBCR), 16)), gentle, 6},
        {"libtiff, tiles of 16", tiffBytes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_RGB), 0, 16)), gentle, 3},
        // As ImageMagick writes with -interlace Plane: each plane's strips start at the top again.
        {"libtiff, a plane for each colour, strips of 8 rows",
         tiffBytes(inPlanes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_RGB), 8))), gentle, 3},
        {"libtiff, a plane for each colour, one strip each", tiffBytes(inPlanes(gentleTiff(width, height, PHOTOMETRIC_RGB))),
         gentle, 3},
        {"libtiff, YCbCr subsampled, tiles of 16",
         tiffBytes(stripsOf(gentleTiff(width, height, PHOTOMETRIC_YCBCR), 0, 16)), gentle, 6},
        {"grey, last strip padded to its rows per strip", handStrips(width, height, 16, PHOTOMETRIC_MINISBLACK, true),
         greyGentle, 3},
        {"YCbCr, last strip padded to its rows per strip", handStrips(width, height, 16, PHOTOMETRIC_YCBCR, true),
         gentle, 6},
        {"a scan for each component, each frame its strip's rows", handStrips(width, height, 16, PHOTOMETRIC_RGB, false),
         gentle, 3},
        {"a scan for each component, restart markers after each row of blocks",
         handStrips(width, height, 16, PHOTOMETRIC_RGB, false, true), gentle, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectPicture(c.data, width, height, c.tolerance, c.colour);
    }
}

// The largest pictures, one frame of each strip's rows shared by every strip, and one frame
// of the whole picture in a scan for each component (coefficients for all of it).
TEST(TiffJpeg, PicturesAtTheImageCapLoad)
{
    // At 4096 square, the strip layout has 4096 / 16 = 256 strips that all share one JPEG stream,
    // while the other layout is one strip of all 4096 rows.
    const unsigned int side = 4096;
    const JpegTiff strips = jpegStrips(side, side, 16, PHOTOMETRIC_YCBCR);
    const JpegTiff whole = jpegStrips(side, side, side, PHOTOMETRIC_RGB);
    JpegLayout scanEach;
    scanEach.rgbSamples = scanEach.scanPerComponent = true;
    // 4096 × 4096 × 3 = 50,331,648 bytes, all the value 90.
    const Bytes rgb(static_cast<size_t>(side) * side * 3, 90);
    const struct
    {
        const char* name;
        Bytes data;
    } cases[] = {
        {"strips of 16 rows", sharedJpegTiffBytes(strips, jpegBytes(Bytes(side * 16 * 3, 90), side, 16, 90, JpegLayout()))},
        {"one strip in a scan for each component", sharedJpegTiffBytes(whole, jpegBytes(rgb, side, side, 90, scanEach))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes data = c.data;
        CCImage image;
        ASSERT_TRUE(image.initWithImageData(data.data(), static_cast<int>(data.size()), CCImage::kFmtTiff));
        EXPECT_EQ(side, image.getWidth());
        EXPECT_EQ(side, image.getHeight());
        // The bottom-right pixel lies in the last strip, so a good value there means decoding
        // reached the end. Only red and blue are checked, within 2.
        const Rgba last = pixelAt(image.getData(), side, side - 1, side - 1);
        EXPECT_NEAR(90, last.r, 2);
        EXPECT_NEAR(90, last.b, 2);
    }
}

TEST(ImageRawData, CopiesPixelsWithTheGivenSizeAndBits)
{
    // 16 bytes is a 2 × 2 picture at four bytes a pixel.
    unsigned char white[16];
    std::fill(std::begin(white), std::end(white), 0xFF);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(white, 16, CCImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(2, image.getWidth());
    EXPECT_EQ(2, image.getHeight());
    EXPECT_EQ(8, image.getBitsPerComponent());
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    // The image keeps its own copy: a different pointer with the same bytes.
    EXPECT_NE(white, image.getData());
    EXPECT_EQ(0, memcmp(white, image.getData(), 16));
}

TEST(ImageRawData, KeepsTheBitsPerComponentItWasGiven)
{
    // 4 × 3 pixels at four bytes each is 48 bytes. The 4 bits per component are kept as given, and
    // getDataLen still counts 12 pixels.
    Bytes pixels(4 * 3 * 4, 7);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, 4, 3, 4));
    EXPECT_EQ(4, image.getBitsPerComponent());
    EXPECT_EQ(12, image.getDataLen());
}

TEST(ImageFile, DecodesAFileFoundByItsFullPath)
{
    TempFolder folder;
    // The returned path is the full one, including the art subfolder.
    const std::string path = folder.write("art/pixel.png", pngBytes(png(2, 8, 1, 1, {4, 5, 6})));
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str()));
    EXPECT_EQ(1, image.getWidth());
    const Rgba got = pixelAt(image.getData(), 1, 0, 0);
    EXPECT_EQ(4, got.r);
    EXPECT_EQ(5, got.g);
    EXPECT_EQ(6, got.b);

    CCImage threadSafe;
    // The thread-safe loader, given the format, must yield the same first pixel (four bytes) as
    // initWithImageFile.
    ASSERT_TRUE(threadSafe.initWithImageFileThreadSafe(path.c_str(), CCImage::kFmtPng));
    EXPECT_EQ(0, memcmp(image.getData(), threadSafe.getData(), 4));
}

TEST(ImageFile, ReadsScrambledFilesThroughTheDescramblingSwitch)
{
    TempFolder folder;
    const Bytes plain = pngBytes(png(2, 8, 1, 1, {4, 5, 6}));
    const std::string plainPath = folder.write("plain.png", plain);
    // Descrambling stays on until this object goes out of scope.
    ScopedDescrambling descrambling;
    // Descrambling is its own inverse: reading a plain file with it on gives the scrambled form.
    unsigned long size = 0;
    // The last argument turns descrambling on for this read. The buffer is new[]-allocated and
    // freed with delete[] below.
    unsigned char* scrambledBytes = CCFileUtils::sharedFileUtils()->getFileData(plainPath.c_str(), "rb", &size, true);
    ASSERT_NE(nullptr, scrambledBytes);
    const Bytes scrambled(scrambledBytes, scrambledBytes + size);
    delete[] scrambledBytes;
    // If scrambling left the bytes unchanged, the load below would not prove that descrambling
    // took place.
    ASSERT_NE(plain, scrambled);
    const std::string scrambledPath = folder.write("scrambled.png", scrambled);

    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(scrambledPath.c_str()));
    EXPECT_EQ(4, pixelAt(image.getData(), 1, 0, 0).r);
}

TEST(ImageFile, MissingAndEmptyFilesGiveFalse)
{
    TempFolder folder;
    const std::string empty = folder.write("empty.png", Bytes());
    CCImage image;
    // A missing path, an empty file and a null path (for both loaders) all return false, and the
    // image stays empty with null data and width 0.
    EXPECT_FALSE(image.initWithImageFile((folder.path() + "/missing.png").c_str()));
    EXPECT_FALSE(image.initWithImageFile(empty.c_str()));
    EXPECT_FALSE(image.initWithImageFile(nullptr));
    EXPECT_FALSE(image.initWithImageFileThreadSafe(nullptr));
    EXPECT_EQ(nullptr, image.getData());
    EXPECT_EQ(0, image.getWidth());
}

TEST(ImageReinit, ANewDecodeReplacesThePixelsAndAFailedOneKeepsThem)
{
    // A 1 × 1 RGB picture, then a 2 × 1 opaque RGBA one whose red is 9, then 32 bytes that no
    // decoder accepts. Every call is made without a format hint.
    Bytes first = pngBytes(png(2, 8, 1, 1, {1, 1, 1}));
    Bytes second = pngBytes(png(6, 8, 2, 1, {9, 9, 9, 255, 9, 9, 9, 255}));
    Bytes garbage(32, 0x42);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(first.data(), static_cast<int>(first.size())));
    ASSERT_TRUE(image.initWithImageData(second.data(), static_cast<int>(second.size())));
    EXPECT_EQ(2, image.getWidth());
    // The RGBA source makes the image premultiplied even though both its pixels are opaque.
    EXPECT_TRUE(image.isPremultipliedAlpha());
    // The failed decode returns false but leaves the previous picture in place: width 2 and red 9
    // at (1, 0).
    EXPECT_FALSE(image.initWithImageData(garbage.data(), static_cast<int>(garbage.size())));
    EXPECT_EQ(2, image.getWidth());
    EXPECT_EQ(9, pixelAt(image.getData(), 2, 1, 0).r);
}

}  // namespace
