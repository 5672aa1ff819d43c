#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCImage.h"
#include "support/LogLines.h"

using namespace lantern;
using namespace image_test;

namespace {

bool decodes(Bytes data, CCImage::EImageFormat format = CCImage::kFmtUnKnown)
{
    CCImage image;
    return image.initWithImageData(data.data(), static_cast<int>(data.size()), format);
}

size_t linesWith(lantern_test::LogLines& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.lines())
    {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A grey progressive JPEG of one part whose scans carry nothing: each costs its set-up.
Bytes scansStream(uint32_t width, uint32_t height, int scans)
{
    return emptyScansJpegBytes(width, height, scans);
}

// A picture of grey (photometric 1) or RGB (2) in tiles of 16 x 16 or strips of the rows.
JpegTiff partsOf(uint32_t width, uint32_t height, bool tiled, uint32_t partHeight, uint16_t photometric)
{
    JpegTiff spec = jpegStrips(width, height, partHeight, photometric);
    spec.tiled = tiled;
    spec.partWidth = tiled ? partHeight : width;
    return spec;
}

// A baseline grey JPEG of a picture: one scan.
Bytes pictureStream(uint32_t width, uint32_t height)
{
    Bytes pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] = static_cast<unsigned char>(i * 7 + i / width);
    }
    return jpegBytes(pixels, width, height, 1, 90);
}

}

TEST(DecodeBudget, ImagesOfOneDocumentPastItsBytesAreRefusedWithOneLine)
{
    // 64 MiB each once decoded, in 17 bytes: the budget holds two.
    const Bytes picture = oneColourWebpBytes(4096, 4096);
    lantern_test::LogLines log;
    {
        CCDecodeBudget::Scope document("the test layout");
        EXPECT_TRUE(decodes(picture, CCImage::kFmtWebp));
        {
            // A file read for the document counts against the document.
            CCDecodeBudget::Scope subDocument("a sub-layout");
            EXPECT_TRUE(decodes(picture, CCImage::kFmtWebp));
        }
        EXPECT_FALSE(decodes(picture, CCImage::kFmtWebp));
        EXPECT_FALSE(decodes(picture, CCImage::kFmtWebp));
        // Raw pixels are not a document's picture.
        std::vector<unsigned char> pixel(4, 7);
        CCImage raw;
        EXPECT_TRUE(raw.initWithImageData(pixel.data(), 4, CCImage::kFmtRawData, 1, 1));
    }
    EXPECT_TRUE(decodes(picture, CCImage::kFmtWebp));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(linesWith(log, "the test layout"), 1u);
    EXPECT_EQ(linesWith(log, std::to_string(CCDecodeBudget::kMaxImageBytes) + " decoded bytes"), 1u);
}

TEST(DecodeBudget, JpegScansOfEveryStripAndTileOfATiffCountAgainstOneBudget)
{
    // Parts of one scan: the budget holds this many; parts of a scan for each of three
    // components (RGB samples): a third as many, and this many are past it.
    const uint32_t parts = CCDecodeBudget::kMaxScans;
    const uint32_t threeScanParts = CCDecodeBudget::kMaxScans / 3 + 1;
    JpegLayout scanEach;
    scanEach.rgbSamples = scanEach.scanPerComponent = true;
    const struct
    {
        const char* name;
        JpegTiff spec;
        Bytes stream;
        bool decodes;
    } cases[] = {
        // Rows of 16 tiles of 16 x 16.
        {"tiles at the budget", partsOf(256, parts, true, 16, 1), pictureStream(16, 16), true},
        {"strips at the budget", partsOf(16, parts, false, 1, 1), pictureStream(16, 1), true},
        // Rows of 2 tiles.
        {"tiles of three scans past the budget", partsOf(32, threeScanParts * 8, true, 16, 2),
         jpegBytes(Bytes(16 * 16 * 3, 70), 16, 16, 90, scanEach), false},
        {"strips of three scans past the budget", partsOf(16, threeScanParts * 8, false, 8, 2),
         jpegBytes(Bytes(16 * 8 * 3, 70), 16, 8, 90, scanEach), false},
        // An honest picture at the image cap.
        {"4096 x 4096 in tiles of 256 x 256", partsOf(4096, 4096, true, 256, 1), pictureStream(256, 256), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lantern_test::LogLines log;
        EXPECT_EQ(decodes(sharedJpegTiffBytes(c.spec, c.stream)), c.decodes);
        if (!c.decodes)
        {
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(linesWith(log, std::to_string(CCDecodeBudget::kMaxScans) + " JPEG scans"), 1u);
        }
    }
}

TEST(DecodeBudget, JpegScansOfOneDocumentsFilesShareItsBudget)
{
    const Bytes picture = scansStream(16, 16, 64);
    const unsigned long perDocument = CCDecodeBudget::kMaxScans / 64;
    lantern_test::LogLines log;
    {
        CCDecodeBudget::Scope document("the test map");
        for (unsigned long i = 0; i < perDocument; ++i)
        {
            ASSERT_TRUE(decodes(picture)) << i;
        }
        EXPECT_FALSE(decodes(picture));
        EXPECT_FALSE(decodes(picture));
    }
    EXPECT_TRUE(decodes(picture));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(linesWith(log, "the test map"), 1u);
}
