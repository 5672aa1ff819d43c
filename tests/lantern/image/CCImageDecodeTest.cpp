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

struct PixelExpectation
{
    unsigned int x, y;
    Rgba rgba;
};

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

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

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
            const Rgba& c = x < 8 ? left : right;
            rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.b)});
        }
    }
    return rgb;
}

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

TiffSpec with(TiffSpec spec, int compression, unsigned int rowsPerStrip, bool bigEndian)
{
    spec.compression = compression;
    spec.rowsPerStrip = rowsPerStrip;
    spec.bigEndian = bigEndian;
    return spec;
}

TiffSpec wide(TiffSpec spec)
{
    spec.bitsPerSample = 16;
    return spec;
}

// 8-bit indexes into a palette whose first entries are the given colours.
TiffSpec tiffPalette(unsigned int width, std::vector<Rgba> colours, std::vector<unsigned int> indexes)
{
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

std::vector<DecodeCase> decodeCases()
{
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

class ImageDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ImageDecode, DecodesToRgba8888WithTheAlphaRule)
{
    const DecodeCase& c = GetParam();
    Bytes data = c.data;
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(data.data(), static_cast<int>(data.size()), c.format));
    EXPECT_EQ(c.width, image.getWidth());
    EXPECT_EQ(c.height, image.getHeight());
    EXPECT_EQ(8, image.getBitsPerComponent());
    EXPECT_EQ(static_cast<int>(c.width * c.height), image.getDataLen());
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(c.premultiplied, image.isPremultipliedAlpha());
    ASSERT_NE(nullptr, image.getData());
    for (const PixelExpectation& p : c.pixels)
    {
        const Rgba got = pixelAt(image.getData(), image.getWidth(), p.x, p.y);
        SCOPED_TRACE("pixel " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_NEAR(p.rgba.r, got.r, c.tolerance);
        EXPECT_NEAR(p.rgba.g, got.g, c.tolerance);
        EXPECT_NEAR(p.rgba.b, got.b, c.tolerance);
        EXPECT_NEAR(p.rgba.a, got.a, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageDecode, ::testing::ValuesIn(decodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(ImageRawData, CopiesPixelsWithTheGivenSizeAndBits)
{
    unsigned char white[16];
    std::fill(std::begin(white), std::end(white), 0xFF);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(white, 16, CCImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(2, image.getWidth());
    EXPECT_EQ(2, image.getHeight());
    EXPECT_EQ(8, image.getBitsPerComponent());
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    EXPECT_NE(white, image.getData());
    EXPECT_EQ(0, memcmp(white, image.getData(), 16));
}

TEST(ImageRawData, KeepsTheBitsPerComponentItWasGiven)
{
    Bytes pixels(4 * 3 * 4, 7);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, 4, 3, 4));
    EXPECT_EQ(4, image.getBitsPerComponent());
    EXPECT_EQ(12, image.getDataLen());
}

TEST(ImageFile, DecodesAFileFoundByItsFullPath)
{
    TempFolder folder;
    const std::string path = folder.write("art/pixel.png", pngBytes(png(2, 8, 1, 1, {4, 5, 6})));
    CCImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str()));
    EXPECT_EQ(1, image.getWidth());
    const Rgba got = pixelAt(image.getData(), 1, 0, 0);
    EXPECT_EQ(4, got.r);
    EXPECT_EQ(5, got.g);
    EXPECT_EQ(6, got.b);

    CCImage threadSafe;
    ASSERT_TRUE(threadSafe.initWithImageFileThreadSafe(path.c_str(), CCImage::kFmtPng));
    EXPECT_EQ(0, memcmp(image.getData(), threadSafe.getData(), 4));
}

TEST(ImageFile, ReadsScrambledFilesThroughTheDescramblingSwitch)
{
    TempFolder folder;
    const Bytes plain = pngBytes(png(2, 8, 1, 1, {4, 5, 6}));
    const std::string plainPath = folder.write("plain.png", plain);
    ScopedDescrambling descrambling;
    // Descrambling is its own inverse: reading a plain file with it on gives the scrambled form.
    unsigned long size = 0;
    unsigned char* scrambledBytes = CCFileUtils::sharedFileUtils()->getFileData(plainPath.c_str(), "rb", &size, true);
    ASSERT_NE(nullptr, scrambledBytes);
    const Bytes scrambled(scrambledBytes, scrambledBytes + size);
    delete[] scrambledBytes;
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
    EXPECT_FALSE(image.initWithImageFile((folder.path() + "/missing.png").c_str()));
    EXPECT_FALSE(image.initWithImageFile(empty.c_str()));
    EXPECT_FALSE(image.initWithImageFile(nullptr));
    EXPECT_FALSE(image.initWithImageFileThreadSafe(nullptr));
    EXPECT_EQ(nullptr, image.getData());
    EXPECT_EQ(0, image.getWidth());
}

TEST(ImageReinit, ANewDecodeReplacesThePixelsAndAFailedOneKeepsThem)
{
    Bytes first = pngBytes(png(2, 8, 1, 1, {1, 1, 1}));
    Bytes second = pngBytes(png(6, 8, 2, 1, {9, 9, 9, 255, 9, 9, 9, 255}));
    Bytes garbage(32, 0x42);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(first.data(), static_cast<int>(first.size())));
    ASSERT_TRUE(image.initWithImageData(second.data(), static_cast<int>(second.size())));
    EXPECT_EQ(2, image.getWidth());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    EXPECT_FALSE(image.initWithImageData(garbage.data(), static_cast<int>(garbage.size())));
    EXPECT_EQ(2, image.getWidth());
    EXPECT_EQ(9, pixelAt(image.getData(), 2, 1, 0).r);
}

}  // namespace
