/*
 * Checks that the image readers refuse files whose headers or chunks claim more than their bytes
 * can hold, and that they do so without allocating a block sized by that claim. Each hostile file
 * is written to a temporary folder and decoded through CCImage while the log is captured. The
 * largest allocation is reset just before each decode, so only the decode is measured. TGA files
 * go to tgaLoad directly. A decode budget scope must refuse a third large picture, and legal PNG
 * and progressive JPEG files must decode to the same pixels as their plain twins.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <zlib.h>

#include "ImageFixtures.h"
#include "platform/CCDecodeBudget.h"
#include "platform/CCImage.h"
#include "support/image_support/TGAlib.h"
#include "support/LogLines.h"
#include "support/allocations/LargestAllocation.h"

using namespace lantern;
using namespace image_test;

namespace {

const size_t kMiB = 1024 * 1024;
// What refusing a small file may cost at the most: the reader's own buffers, never a block
// sized by what the file claims.
const size_t kRefusalAllocation = 1 * kMiB;
// 0x7FFFFFFF is 2^31 - 1, the largest length a PNG chunk may declare: one byte short of 2 GiB.
const uint32_t kTwoGiB = 0x7FFFFFFF;

// The name serves three purposes: the stem of the file written, the test's suffix, and what
// PrintTo shows.
struct HostileImage
{
    const char* name;
    Bytes data;
    // A word of the log line that says why.
    const char* reason;
};

Bytes greyRamp(unsigned int width, unsigned int height, int channels)
{
    // Casting width to size_t makes the product size_t arithmetic. For example, 5 x 3 x 3 gives 45
    // bytes.
    Bytes pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Byte i holds i * 5 / channels, truncated to a byte. With 3 channels, bytes 0, 1, 2 hold
        // 0, 1, 3 and byte 44 holds 73. With 1 channel the value climbs by 5 and wraps past 255.
        pixels[i] = static_cast<unsigned char>(i * 5 / channels);
    }
    return pixels;
}

// A JPEG whose frame header claims the size, its data those of a 16 x 16 picture.
Bytes jpegClaimingSize(uint16_t width, uint16_t height)
{
    Bytes jpeg = jpegBytes(greyRamp(16, 16, 1), 16, 16, 1, 90);
    // The loop finds the first baseline frame marker, FF C0. After the marker and the 2-byte
    // length come precision, then height and width, each big-endian. The loop bound i + 8 < size
    // keeps all four writes inside the buffer. The scan data stays that of the 16 x 16 picture.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

Bytes pngClaimingSize(uint32_t width, uint32_t height)
{
    PngSpec spec;
    // Colour type 0 is greyscale, one sample per pixel. Only one row of width samples is stored,
    // and the header is then edited to claim the height.
    spec.colorType = 0;
    spec.width = width;
    spec.height = 1;
    spec.samples.assign(width, 7);
    Bytes png = pngBytes(spec);
    // The header's height and its checksum.
    const size_t heightAt = 8 + 8 + 4;
    for (int i = 0; i < 4; ++i)
    {
        png[heightAt + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The CRC covers the chunk type and data. These start at byte 12 (signature 8 + length 4) and
    // run 4 + 13 = 17 bytes.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
    {
        // The CRC follows the 13 data bytes, at 8 + 8 + 13 = 29, written big-endian like the
        // height.
        png[8 + 8 + 13 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return png;
}

// A 32 x 32 TIFF whose two JPEG tiles are 2,424,848 pixels wide (found by the fuzzer): libtiff
// worked through them for over a second under the sanitizer.
Bytes tiffOfTilesWiderThanItsPicture()
{
    JpegTiff spec;
    spec.width = 32;
    spec.height = 32;
    spec.partWidth = 2424848;
    return sharedJpegTiffBytes(spec, jpegBytes(greyRamp(16, 16, 1), 16, 16, 1, 90));
}

// A 64 x 64 TIFF of one JPEG strip whose frame header declares 60,000 x 60,000: libtiff holds
// the frame to its strip before libjpeg sizes anything by it.
Bytes tiffOfAJpegStripLargerThanItself()
{
    JpegTiff spec;
    spec.tiled = false;
    spec.width = 64;
    spec.height = 64;
    spec.partHeight = 64;
    return sharedJpegTiffBytes(spec, jpegClaimingSize(60000, 60000));
}

// Each reason is a substring that some log line must contain. The PNG chunk cases only require the
// format's name.
std::vector<HostileImage> hostileImages()
{
    return {
        {"PngTextClaimingTwoGiB", pngClaimingChunk("tEXt", kTwoGiB), "PNG"},
        {"PngCompressedTextClaimingTwoGiB", pngClaimingChunk("zTXt", kTwoGiB), "PNG"},
        {"PngInternationalTextClaimingTwoGiB", pngClaimingChunk("iTXt", kTwoGiB), "PNG"},
        {"PngColourProfileClaimingTwoGiB", pngClaimingChunk("iCCP", kTwoGiB), "PNG"},
        {"PngSuggestedPaletteClaimingTwoGiB", pngClaimingChunk("sPLT", kTwoGiB), "PNG"},
        {"PngUnknownChunkClaimingTwoGiB", pngClaimingChunk("zzZz", kTwoGiB), "PNG"},
        {"PngOf4000SquareInAFewBytes", pngClaimingSize(4000, 4000), "can not be held"},
        {"PngOf8192Square", pngClaimingSize(8192, 8192), "too large"},
        {"JpegOf4096SquareWithAThousandEmptyScans", emptyScansJpegBytes(4096, 4096, 1000), "can not be held"},
        {"JpegWithAThousandEmptyScans", emptyScansJpegBytes(256, 256, 1000), "scans"},
        {"JpegOf4096SquareInAFewBytes", jpegClaimingSize(4096, 4096), "can not be held"},
        {"JpegOf8192Square", jpegClaimingSize(8192, 8192), "too large"},
        {"TiffOfTilesWiderThanItsPicture", tiffOfTilesWiderThanItsPicture(), "larger than its picture"},
        // 64 x 64 pictures whose JBIG stream declares a plane of 512 MiB, 1 GiB, and one that
        // libjbig failed to allocate and aborted on.
        {"TiffOfAJbigPlaneOf65536Square", jbigTiffBytes(65536, 65536), "compression 34661 is not supported"},
        {"TiffOfAJbigPlaneOf131072By65536", jbigTiffBytes(131072, 65536), "compression 34661 is not supported"},
        {"TiffOfAJbigPlaneOfAlmost4GSquare", jbigTiffBytes(0xFFFFFFF0, 0xFFFFFFF0), "compression 34661 is not supported"},
        {"TiffOfAJpegStripLargerThanItself", tiffOfAJpegStripLargerThanItself(), "larger than its 64 x 64"},
        // 4096 x 1 in one strip of one row whose frame is 4096 x 65,500: 0.5 to 1.5 GB.
        {"TiffOfAGreyProgressiveFrameTallerThanItsStrip", tallJpegFrameTiffBytes({1, 0xC2, 1, false, 4096}),
         "in progressive mode"},
        {"TiffOfAnRgbProgressiveFrameTallerThanItsStrip", tallJpegFrameTiffBytes({2, 0xC2, 1, false, 4096}),
         "in progressive mode"},
        {"TiffOfAYCbCrProgressiveFrameTallerThanItsStrip", tallJpegFrameTiffBytes({6, 0xC2, 1, false, 4096}),
         "in progressive mode"},
        {"TiffOfABaselineFrameInAScanPerComponentTallerThanItsStrip", tallJpegFrameTiffBytes({2, 0xC0, 1, true, 4096}),
         "larger than its 4096 x 1"},
        {"TiffOfABaselineFrameInAScanPerComponentPaddedPastItsRow", tallJpegFrameTiffBytes({2, 0xC0, 65500, true, 4096}),
         "taller than the 1 rows it holds"},
        {"TiffOfAFrameOfTheWholePictureInAThousandScans", manyScansJpegTiffBytes(4096, 1000), "scans for a frame of 3"},
    };
}

// Without this, gtest would print each parameter's bytes in failure messages; with it, only the
// name is printed.
void PrintTo(const HostileImage& image, std::ostream* out)
{
    *out << image.name;
}

class HostileImageFiles : public ::testing::TestWithParam<HostileImage>
{
};

TEST_P(HostileImageFiles, AreRefusedWithALineNamingTheFileAndNoBlockTheySize)
{
    TempFolder folder;
    // Because the path is written before the largest allocation is reset, the file's own bytes are
    // not counted.
    const std::string path = folder.write(std::string(GetParam().name) + ".img", GetParam().data);
    lantern_test::LogLines log;
    lantern_test::resetLargestAllocation();
    CCImage image;
    // kFmtUnKnown makes the reader work out the format from the file itself, not from its name.
    EXPECT_FALSE(image.initWithImageFile(path.c_str(), CCImage::kFmtUnKnown));
    EXPECT_LT(lantern_test::largestAllocation(), kRefusalAllocation);
    EXPECT_EQ(nullptr, image.getData());

    // The two flags accumulate across all lines, so the path and the reason may appear on
    // different lines.
    bool namesFile = false;
    bool saysWhy = false;
    for (const std::string& line : log.lines())
    {
        namesFile = namesFile || line.find(path) != std::string::npos;
        saysWhy = saysWhy || line.find(GetParam().reason) != std::string::npos;
    }
    EXPECT_TRUE(namesFile);
    EXPECT_TRUE(saysWhy);
}

// Test names come from each row's name. gtest requires them to be unique and made of letters,
// digits and underscores, which every name listed is.
INSTANTIATE_TEST_SUITE_P(Rows, HostileImageFiles, ::testing::ValuesIn(hostileImages()),
                         [](const ::testing::TestParamInfo<HostileImage>& info) { return info.param.name; });

TEST(HostileTgaFiles, DeclaringAPictureTheirDataCanNotHoldAllocateNothingForIt)
{
    const struct
    {
        const char* name;
        Bytes data;
    } cases[] = {
        // 28 bytes of run-length data claiming 3,072 x 16,641 pixels: 204 MiB were allocated.
        {"run-length", tgaBytes(10, 3072, 16641, 32, 0, {0x9D, 0, 0x9D, 0, 0, 0x9D, 0x9D, 0, 0, 0})},
        {"stored", tgaBytes(2, 4096, 4096, 32, 0, Bytes(64, 7))},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(std::string(c.name) + ".tga", c.data);
        lantern_test::resetLargestAllocation();
        tImageTGA* info = tgaLoad(path.c_str());
        EXPECT_LT(lantern_test::largestAllocation(), kRefusalAllocation);
        // tgaLoad still returns a struct when it refuses; the refusal is carried in status.
        // ASSERT_NE ends the whole test, so any remaining cases are skipped.
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(TGA_ERROR_PIXEL_DATA, info->status);
        EXPECT_EQ(nullptr, info->imageData);
        tgaDestroy(info);
    }
}

TEST(DocumentBudget, APicturePastItIsRefusedBeforeItsPixelsAreAllocated)
{
    const struct
    {
        const char* name;
        Bytes picture;
    } cases[] = {
        {"webp", oneColourWebpBytes(4096, 4096)},
        {"jpeg", jpegBytes(Bytes(4096u * 4096u, 128), 4096, 4096, 1, 10)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A JPEG begins with the FF start-of-image marker; any other first byte is taken as WebP.
        const CCImage::EImageFormat format = c.picture[0] == 0xFF ? CCImage::kFmtJpg : CCImage::kFmtWebp;
        // The scope is declared inside the loop, so each format gets a scope of its own that ends
        // with its iteration.
        CCDecodeBudget::Scope document("a layout");
        // Two 4096 x 4096 decodes must succeed within the scope. The third, below, must be refused
        // before its pixels are allocated.
        for (int i = 0; i < 2; ++i)
        {
            // Each decode gets a fresh copy of the bytes.
            Bytes copy = c.picture;
            CCImage image;
            ASSERT_TRUE(image.initWithImageData(copy.data(), static_cast<int>(copy.size()), format));
        }
        Bytes copy = c.picture;
        CCImage image;
        lantern_test::resetLargestAllocation();
        EXPECT_FALSE(image.initWithImageData(copy.data(), static_cast<int>(copy.size()), format));
        EXPECT_LT(lantern_test::largestAllocation(), kRefusalAllocation);
    }
}

Bytes decodedPixels(const Bytes& data)
{
    CCImage image;
    Bytes copy = data;
    if (!image.initWithImageData(copy.data(), static_cast<int>(copy.size())))
    {
        ADD_FAILURE() << "not decoded";
        return Bytes();
    }
    // The copy takes getDataLen() * 4 bytes from getData(). On failure the function records it and
    // returns an empty vector.
    return Bytes(image.getData(), image.getData() + image.getDataLen() * 4);
}

TEST(LegalImageFiles, PngChunksPassedOverLeaveThePixelsAsTheyWere)
{
    PngSpec plain;
    // Colour type 2 is RGB, so greyRamp(5, 3, 3) supplies the 45 samples.
    plain.colorType = 2;
    plain.width = 5;
    plain.height = 3;
    for (unsigned char v : greyRamp(5, 3, 3))
    {
        plain.samples.push_back(v);
    }
    PngSpec annotated = plain;
    // A tEXt chunk holds a keyword, a NUL, then the text.
    const Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'a', ' ', 'm', 'a', 'p'};
    // zzZz begins with a lowercase letter, which marks it ancillary, so a decoder may pass over
    // it. gAMA carries 4 bytes and pHYs carries 9.
    annotated.chunks = {{"gAMA", {0, 0, 0xB1, 0x8F}}, {"tEXt", text}, {"zzZz", {1, 2, 3}}, {"pHYs", Bytes(9, 1)}};
    EXPECT_EQ(decodedPixels(pngBytes(plain)), decodedPixels(pngBytes(annotated)));
}

TEST(LegalImageFiles, ProgressiveJpegDecodesAsItsBaselineTwin)
{
    const Bytes rgb = greyRamp(40, 24, 3);
    // Both versions are encoded at quality 100 from the same 40 x 24 RGB ramp; only the
    // progressive flag differs.
    const Bytes progressive = decodedPixels(jpegBytes(rgb, 40, 24, 3, 100, true));
    const Bytes baseline = decodedPixels(jpegBytes(rgb, 40, 24, 3, 100));
    ASSERT_EQ(baseline.size(), progressive.size());
    for (size_t i = 0; i < baseline.size(); ++i)
    {
        // Each byte may differ by up to 3. ASSERT_NEAR stops at the first byte outside that and
        // reports its index.
        ASSERT_NEAR(baseline[i], progressive[i], 3) << "byte " << i;
    }
}

}
