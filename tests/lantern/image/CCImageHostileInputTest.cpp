/*
 * Feeds damaged, forged, truncated and unsupported image data to CCImage::initWithImageData and
 * checks that each attempt fails and leaves the image empty. Well-formed PNG, JPEG, WebP and TIFF
 * bytes are built with the fixture helpers, then cut short, given forged header sizes, or have
 * segments injected before decoding. The TIFF cases also capture the log and require exactly one
 * line naming the reason for the refusal. expectRefused carries the shared check: a false return,
 * a null data pointer and zero sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "support/LogLines.h"

using namespace lantern;
using namespace image_test;

namespace {

// In a PNG, the 8-byte signature is followed by the IHDR chunk's 4-byte length and 4-byte type at
// byte 12. Its 13 data bytes start at 16, so the chunk CRC starts at 16 + 13 = 29.
const size_t kIhdrDataOffset = 16;
const size_t kIhdrCrcOffset = 29;

// A 4 x 4 RGBA PNG (colour type 6), which needs 64 samples. Each sample is i * 3 mod 256, so the
// pixels are not uniform.
Bytes smallPng()
{
    PngSpec spec;
    spec.colorType = 6;
    spec.width = 4;
    spec.height = 4;
    for (unsigned int i = 0; i < 4 * 4 * 4; ++i)
    {
        spec.samples.push_back(i * 3 % 256);
    }
    return pngBytes(spec);
}

// Overwrites four bytes in place, most significant first, as PNG stores integers. The caller must
// ensure offset + 4 fits.
void putBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<unsigned char>(value >> 24);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 16);
    bytes[offset + 2] = static_cast<unsigned char>(value >> 8);
    bytes[offset + 3] = static_cast<unsigned char>(value);
}

// The PNG with other sizes in its header and a header checksum that still matches.
Bytes withForgedSize(Bytes png, uint32_t width, uint32_t height)
{
    putBigEndian32(png, kIhdrDataOffset, width);
    putBigEndian32(png, kIhdrDataOffset + 4, height);
    // The CRC covers the chunk type and data, 4 + 13 = 17 bytes from offset 12, so a decoder
    // cannot reject the forged sizes on the checksum alone.
    putBigEndian32(png, kIhdrCrcOffset, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// Decoding must refuse the data and leave the image empty.
void expectRefused(Bytes data, CCImage::EImageFormat format)
{
    CCImage image;
    // An empty vector passes nullptr rather than whatever data() returns, so the zero-length
    // prefix is always tested as null data.
    EXPECT_FALSE(image.initWithImageData(data.empty() ? nullptr : data.data(), static_cast<int>(data.size()), format));
    EXPECT_EQ(nullptr, image.getData());
    EXPECT_EQ(0, image.getWidth());
    EXPECT_EQ(0, image.getHeight());
}

TEST(ImageHostileInput, EveryTruncationOfAPngIsRefused)
{
    const Bytes png = smallPng();
    // Covers every proper prefix from zero bytes up to one byte short of the whole file.
    for (size_t length = 0; length < png.size(); ++length)
    {
        SCOPED_TRACE("length " + std::to_string(length));
        expectRefused(Bytes(png.begin(), png.begin() + length), CCImage::kFmtPng);
    }
}

TEST(ImageHostileInput, PngWithBrokenPixelChecksumIsRefused)
{
    Bytes png = smallPng();
    // The file ends with the 12-byte IEND chunk (length, type and CRC, no data), so size - 13 is
    // the final CRC byte of the chunk before it.
    png[png.size() - 12 - 1] ^= 0xFF;  // last checksum byte of the pixel chunk
    expectRefused(png, CCImage::kFmtPng);
}

TEST(ImageHostileInput, PngClaimingHugeSizesIsRefusedBeforeAllocating)
{
    // All three headers carry a valid CRC: two ask for enormous sides (the second is 0x7FFFFFFF
    // square), and one has a zero width.
    expectRefused(withForgedSize(smallPng(), 100000, 100000), CCImage::kFmtPng);
    expectRefused(withForgedSize(smallPng(), 0x7FFFFFFF, 0x7FFFFFFF), CCImage::kFmtPng);
    expectRefused(withForgedSize(smallPng(), 0, 4), CCImage::kFmtPng);
}

TEST(ImageHostileInput, PngWiderThanSixteenBitsIsRefused)
{
    // The sides are kept as 16-bit values: a wider image would be recorded with the wrong width.
    PngSpec spec;
    spec.colorType = 0;
    spec.width = 70000;
    spec.height = 1;
    spec.samples.assign(70000, 0);
    expectRefused(pngBytes(spec), CCImage::kFmtPng);
}

TEST(ImageHostileInput, TruncatedJpegIsRefused)
{
    Bytes rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
    {
        rgb[i] = static_cast<unsigned char>(i * 7);
    }
    const Bytes jpeg = jpegBytes(rgb, 16, 16, 3, 90);
    // Steps by 7 bytes to keep the loop short. The line after the loop adds a cut that drops only
    // the last two bytes, where a complete stream carries its end-of-image marker.
    for (size_t length = 0; length < jpeg.size(); length += 7)
    {
        SCOPED_TRACE("length " + std::to_string(length));
        expectRefused(Bytes(jpeg.begin(), jpeg.begin() + length), CCImage::kFmtJpg);
    }
    expectRefused(Bytes(jpeg.begin(), jpeg.end() - 2), CCImage::kFmtJpg);
}

TEST(ImageHostileInput, TruncatedWebpIsRefused)
{
    Bytes rgba(8 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        rgba[i] = static_cast<unsigned char>(i * 13);
    }
    const Bytes webp = webpLosslessBytes(rgba, 8, 8);
    // Tries every fifth prefix of an 8 x 8 lossless WebP, from zero bytes up.
    for (size_t length = 0; length < webp.size(); length += 5)
    {
        SCOPED_TRACE("length " + std::to_string(length));
        expectRefused(Bytes(webp.begin(), webp.begin() + length), CCImage::kFmtWebp);
    }
}

// Returns count bytes of i * 11 wrapped to 8 bits, used as sample data that is not constant.
Bytes ramp(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<unsigned char>(i * 11);
    }
    return bytes;
}

TEST(ImageHostileInput, EveryTruncationOfATiffIsRefused)
{
    // libtiff writes its directory last; the hand-laid file has its strip last.
    TiffSpec spec;
    spec.width = 3;
    spec.height = 3;
    spec.samplesPerPixel = 4;
    spec.extraSample = 2;  // straight alpha
    spec.rowsPerStrip = 1;
    // 3 x 3 pixels of 4 samples each need exactly 36 samples.
    for (unsigned char v : ramp(36))
    {
        spec.samples.push_back(v);
    }
    const Bytes grey = ramp(16);
    for (const Bytes& tiff : {tiffBytes(spec), greyTiffBytes(4, 4, grey)})
    {
        Bytes whole = tiff;
        CCImage image;
        // The untruncated file must decode first, so the refusals below come from truncation and
        // not from a broken fixture.
        ASSERT_TRUE(image.initWithImageData(whole.data(), static_cast<int>(whole.size()), CCImage::kFmtTiff));
        for (size_t length = 0; length < tiff.size(); ++length)
        {
            SCOPED_TRACE("length " + std::to_string(length) + " of " + std::to_string(tiff.size()));
            expectRefused(Bytes(tiff.begin(), tiff.begin() + length), CCImage::kFmtTiff);
        }
    }
}

TEST(ImageHostileInput, TiffClaimingHugeOrEmptySizesIsRefused)
{
    // Sides that are huge, all ones, wider than 16 bits or zero must each be refused, while the
    // sample data stays the same small ramp.
    expectRefused(greyTiffBytes(100000, 100000, ramp(16)), CCImage::kFmtTiff);
    expectRefused(greyTiffBytes(0xFFFFFFFF, 0xFFFFFFFF, ramp(16)), CCImage::kFmtTiff);
    expectRefused(greyTiffBytes(70000, 1, Bytes(70000)), CCImage::kFmtTiff);  // wider than 16 bits
    expectRefused(greyTiffBytes(0, 4, ramp(16)), CCImage::kFmtTiff);
}

TEST(ImageHostileInput, TiffOfACompressionNotReadIsRefusedWithOneLine)
{
    for (const CodecTiff& c : otherCodecTiffs())
    {
        SCOPED_TRACE(c.name);
        lantern_test::LogLines log;
        expectRefused(c.data, CCImage::kFmtTiff);
        const std::vector<std::string>& lines = log.lines();
        // Exactly one log line per refused file: no silence and no cascade of messages.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("TIFF compression " + std::to_string(c.compression) + " is not supported"),
                  std::string::npos)
            << lines[0];
    }
}

// A 16 x 16 JPEG TIFF of one strip of 16 rows: grey, or RGB for a frame of three components.
JpegTiff stripOf(int components)
{
    // Strip height and image height are both 16, so one strip holds the whole picture.
    return jpegStrips(16, 16, 16, components == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
}

// Describes a JPEG stream with no image data whose frame header uses the given start-of-frame
// marker and sides. Other fields keep their EmptyJpeg defaults.
EmptyJpeg frameOf(unsigned char marker, unsigned int width, unsigned int height, int components = 1)
{
    EmptyJpeg frame;
    frame.frameMarker = marker;
    frame.width = width;
    frame.height = height;
    frame.components = components;
    return frame;
}

// The stream with a segment put in right after its start of image, or its frame header
// given twice.
Bytes withSegmentFirst(const Bytes& stream, const Bytes& segment)
{
    // Keeps the 2-byte start-of-image marker, places the segment after it, then appends the rest
    // of the original stream.
    Bytes out(stream.begin(), stream.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), stream.begin() + 2, stream.end());
    return out;
}

Bytes withTwoFrames(const Bytes& stream)
{
    const Bytes frameStart = {0xFF, 0xC0};
    // Finds the first baseline frame marker. The two bytes after it are the segment length,
    // big-endian and counting themselves, so at + 2 + length ends the header. The stream must
    // contain the marker.
    const auto at = std::search(stream.begin(), stream.end(), frameStart.begin(), frameStart.end());
    const long length = static_cast<long>(at[2]) << 8 | at[3];
    Bytes twice(stream.begin(), at + 2 + length);
    // Repeats from the marker onward, so the output holds the whole first frame header followed by
    // a second copy and the rest of the stream.
    twice.insert(twice.end(), at, stream.end());
    return twice;
}

TEST(ImageHostileInput, JpegStreamsATiffCanNotHoldAreRefusedWithOneLine)
{
    struct Case
    {
        std::string name;
        Bytes data;
        std::string reason;
    };
    std::vector<Case> cases;
    const struct
    {
        unsigned char marker;
        const char* kind;
    } kinds[] = {{0xC2, "progressive"},
                 {0xC3, "lossless"},
                 {0xC5, "hierarchical sequential"},
                 {0xC6, "hierarchical progressive"},
                 {0xC7, "hierarchical lossless"},
                 {0xC8, "reserved"},
                 {0xC9, "arithmetic-coded sequential"},
                 {0xCA, "arithmetic-coded progressive"},
                 {0xCB, "arithmetic-coded lossless"},
                 {0xCD, "hierarchical arithmetic-coded sequential"},
                 {0xCE, "hierarchical arithmetic-coded progressive"},
                 {0xCF, "hierarchical arithmetic-coded lossless"}};
    // Each non-baseline start-of-frame marker is put in a one-component strip and must be refused,
    // naming its mode.
    for (const auto& kind : kinds)
    {
        cases.push_back({kind.kind, sharedJpegTiffBytes(stripOf(1), emptyJpegBytes(frameOf(kind.marker, 16, 16))),
                         std::string("strip 0 holds a JPEG frame in ") + kind.kind + " mode"});
    }
    const Bytes stream = emptyJpegBytes(frameOf(0xC0, 16, 16));
    JpegTiff tile = stripOf(1);
    tile.tiled = true;
    EmptyJpeg extraScan = frameOf(0xC0, 16, 16, 3);
    // Three components with four scans, one more scan than there are components.
    extraScan.scans = {{1}, {2}, {3}, {1}};
    EmptyJpeg scanEach = frameOf(0xC0, 16, 16, 3);
    scanEach.scans = {{1}, {2}, {3}};
    // A picture of 16 x 8 in a strip of up to 16 rows.
    JpegTiff eightRows = stripOf(3);
    // Only the image height drops to 8, so the strip still allows 16 rows while the 16-row frame,
    // sent one scan per component, reaches past the 8 rows present.
    eightRows.height = 8;
    EmptyJpeg untabled = frameOf(0xC0, 16, 16);
    untabled.tables = false;
    JpegTiff tabled = stripOf(1);
    tabled.jpegTables = stream;
    JpegTiff manyStrips = stripOf(1);
    // One row per strip makes 16385 strips, one more than the 16384 the expected message gives as
    // the limit.
    manyStrips.height = 16385;
    manyStrips.partHeight = 1;
    // A scan header placed before the frame header, so the stream is out of order.
    const Bytes scanFirst = {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0};
    cases.insert(cases.end(), {
        {"a frame wider than its strip", sharedJpegTiffBytes(stripOf(1), emptyJpegBytes(frameOf(0xC0, 17, 16))),
         "strip 0 holds a JPEG frame of 17 x 16, larger than its 16 x 16"},
        {"a frame taller than its rows per strip", sharedJpegTiffBytes(stripOf(1), emptyJpegBytes(frameOf(0xC0, 16, 17))),
         "strip 0 holds a JPEG frame of 16 x 17, larger than its 16 x 16"},
        {"a frame larger than its tile", sharedJpegTiffBytes(tile, emptyJpegBytes(frameOf(0xC0, 16, 65500))),
         "tile 0 holds a JPEG frame of 16 x 65500, larger than its 16 x 16"},
        {"two frames", sharedJpegTiffBytes(stripOf(1), withTwoFrames(stream)), "strip 0 holds more than one JPEG frame"},
        {"more scans than components", sharedJpegTiffBytes(stripOf(3), emptyJpegBytes(extraScan)),
         "strip 0 holds 4 JPEG scans for a frame of 3 components"},
        {"a frame in several scans padded past its rows", sharedJpegTiffBytes(eightRows, emptyJpegBytes(scanEach)),
         "strip 0 holds a JPEG frame of 16 rows in several scans, taller than the 8 rows it holds"},
        {"tables holding a frame", sharedJpegTiffBytes(tabled, emptyJpegBytes(untabled)), "its JPEG tables hold a frame"},
        {"a stream without its start", sharedJpegTiffBytes(stripOf(1), Bytes(stream.begin() + 2, stream.end())),
         "the JPEG stream of strip 0 is damaged"},
        {"a scan before its frame", sharedJpegTiffBytes(stripOf(1), withSegmentFirst(stream, scanFirst)),
         "the JPEG stream of strip 0 is damaged"},
        {"more strips than a file's scans", sharedJpegTiffBytes(manyStrips, emptyJpegBytes(frameOf(0xC0, 16, 1))),
         "TIFF of 16385 JPEG strips: more than the 16384 scans one file may hold"},
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lantern_test::LogLines log;
        expectRefused(c.data, CCImage::kFmtTiff);
        const std::vector<std::string>& lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

TEST(ImageHostileInput, GarbageIsRefusedUnderEveryFormat)
{
    const Bytes garbage(64, 0x42);
    // A little-endian TIFF header pointing to offset 8, where the directory has a zero entry
    // count. Each format, including unknown, must refuse it and the plain garbage.
    const Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
    for (CCImage::EImageFormat format : {CCImage::kFmtJpg, CCImage::kFmtPng, CCImage::kFmtTiff, CCImage::kFmtWebp,
                                         CCImage::kFmtUnKnown})
    {
        SCOPED_TRACE("format " + std::to_string(format));
        expectRefused(garbage, format);
        expectRefused(tiff, format);
    }
}

TEST(ImageHostileInput, NullOrEmptyDataIsRefused)
{
    Bytes png = smallPng();
    CCImage image;
    // A null pointer with a positive length, a zero length and a negative length all fail on the
    // same object, which must still hold no data afterwards.
    EXPECT_FALSE(image.initWithImageData(nullptr, 100, CCImage::kFmtPng));
    EXPECT_FALSE(image.initWithImageData(png.data(), 0, CCImage::kFmtPng));
    EXPECT_FALSE(image.initWithImageData(png.data(), -5, CCImage::kFmtPng));
    EXPECT_EQ(nullptr, image.getData());
}

struct RawCase
{
    const char* name;
    int length;
    int width;
    int height;
};

TEST(ImageHostileInput, RawCopiesNeverReadPastTheData)
{
    // Each case passes the same 16-byte buffer. ShortBuffer claims one byte less, and the others
    // give sides that are zero, negative, wider than 16 bits or too large to multiply out.
    const RawCase cases[] = {
        {"ShortBuffer", 15, 2, 2},
        {"ZeroWidth", 16, 0, 2},
        {"ZeroHeight", 16, 2, 0},
        {"NegativeWidth", 16, -2, 2},
        {"WiderThanSixteenBits", 16, 70000, 1},
        {"HugeSizes", 16, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    Bytes buffer(16, 0xAB);
    for (const RawCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCImage image;
        EXPECT_FALSE(image.initWithImageData(buffer.data(), c.length, CCImage::kFmtRawData, c.width, c.height, 8));
        EXPECT_EQ(nullptr, image.getData());
    }
}

}  // namespace
