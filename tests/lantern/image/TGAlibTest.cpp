/*
 * Tests the TGA loader by writing fixture bytes into a temporary folder, loading them with
 * tgaLoad, and comparing the record's sizes, depth, flag and pixels with expected values stored
 * bottom row first in R G B (A) order. Parameterised suites cover the accepted kinds (raw, grey
 * and run-length, with either row origin), the same kinds behind identification fields and colour
 * maps, and malformed files whose status names the fault. Further tests call the header,
 * image-data, flip and destroy routines directly, and load a file read through the descrambling
 * switch.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/CCFileUtils.h"
#include "support/image_support/TGAlib.h"

using namespace lantern;
using namespace image_test;

namespace {

// Image descriptor bit: with it, the file's first stored row is the top one. Grey8TopOrigin stores
// 7, 8, 9 in a 1 x 3 picture and expects 9, 8, 7.
const int kTopRowFirst = 0x20;

// Lets unique_ptr free each loaded record with tgaDestroy, even when an ASSERT leaves the test
// early.
struct TgaDeleter
{
    void operator()(tImageTGA* info) const { tgaDestroy(info); }
};
typedef std::unique_ptr<tImageTGA, TgaDeleter> TgaRecord;

// Every call writes the same name, so a second load in one folder replaces the first file; a null
// from tgaLoad gives an empty record.
TgaRecord loadTga(const TempFolder& folder, const Bytes& bytes)
{
    return TgaRecord(tgaLoad(folder.write("image.tga", bytes).c_str()));
}

// Buffer length is width x height x whole bytes per pixel; a 2 x 2 picture at 24 bits gives 12
// bytes.
Bytes pixelsOf(const tImageTGA* info)
{
    const size_t size = static_cast<size_t>(info->width) * info->height * (info->pixelDepth / 8);
    return Bytes(info->imageData, info->imageData + size);
}

struct TgaCase
{
    std::string name;
    Bytes file;
    int width, height, depth;
    // Expected pixel bytes, bottom row first, R G B (A) order.
    Bytes pixels;
};

// Makes gtest print a failing parameter by its name rather than dumping its bytes.
void PrintTo(const TgaCase& c, std::ostream* os)
{
    *os << c.name;
}

// A run-length packet byte with its high bit set repeats the next pixel (low seven bits + 1)
// times; a byte without that bit is followed by that many raw pixels. 0x82 gives three copies and
// 0x00 one raw pixel. In RunLengthPacketsAcrossRows, 0x83 gives four copies spanning both rows of
// a 3-wide picture, so packets may cross a row boundary.
std::vector<TgaCase> tgaCases()
{
    // Two rows of two pixels: bottom row (1, 2), top row (3, 4); stored B, G, R.
    return {
        {"Plain24BottomOrigin",
         tgaBytes(2, 2, 2, 24, 0, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), 2, 2, 24,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"Plain32TopOrigin",
         tgaBytes(2, 2, 2, 32, kTopRowFirst, {30, 20, 10, 255, 60, 50, 40, 128, 3, 2, 1, 0, 6, 5, 4, 64}), 2, 2, 32,
         {1, 2, 3, 0, 4, 5, 6, 64, 10, 20, 30, 255, 40, 50, 60, 128}},
        {"Grey8", tgaBytes(3, 3, 1, 8, 0, {7, 8, 9}), 3, 1, 8, {7, 8, 9}},
        {"Grey8TopOrigin", tgaBytes(3, 1, 3, 8, kTopRowFirst, {7, 8, 9}), 1, 3, 8, {9, 8, 7}},
        {"RunLength24BottomOrigin",
         // A run of three copies, then a raw packet of one pixel.
         tgaBytes(10, 2, 2, 24, 0, {0x82, 3, 2, 1, 0x00, 6, 5, 4}), 2, 2, 24,
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6}},
        {"RunLength32TopOrigin",
         // Raw packet of two pixels (the top row), then a run of two (the bottom row).
         tgaBytes(10, 2, 2, 32, kTopRowFirst, {0x01, 3, 2, 1, 9, 6, 5, 4, 8, 0x81, 30, 20, 10, 255}), 2, 2, 32,
         {10, 20, 30, 255, 10, 20, 30, 255, 1, 2, 3, 9, 4, 5, 6, 8}},
        {"RunLengthPacketsAcrossRows",
         tgaBytes(10, 3, 2, 24, 0, {0x83, 1, 1, 1, 0x01, 2, 2, 2, 3, 3, 3}), 3, 2, 24,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
}

// Every kind again behind what some writers put before the pixels: an identification field,
// a colour map the image type does not use, or map fields without a map.
std::vector<TgaCase> casesAfterIdAndColourMap()
{
    // The identification text, the value for byte 1, and the colour map's entry count and bits per
    // entry.
    struct Prefix
    {
        const char* name;
        std::string id;
        int mapType, entries, entryBits;
    };
    // 255 is the longest identification field a one-byte length can announce; the last entry
    // declares 300 entries while byte 1 is 0.
    const Prefix prefixes[] = {
        {"AfterAnId", "Made by an image library", 0, 0, 0},
        {"AfterAnIdOf255Bytes", std::string(255, 'x'), 0, 0, 0},
        {"AfterAnUnusedColourMap", "", 1, 3, 24},
        {"AfterAnUnusedColourMapOf15BitEntries", "", 1, 5, 15},
        {"AfterAnIdAndAnUnusedColourMap", "id", 1, 2, 32},
        {"WithMapFieldsButNoMap", "", 0, 300, 24},
    };
    std::vector<TgaCase> cases;
    // Seven kinds times six prefixes give 42 cases; joining the two names keeps each test name
    // unique.
    for (const TgaCase& base : tgaCases())
    {
        for (const Prefix& prefix : prefixes)
        {
            TgaCase c = base;
            c.name = base.name + prefix.name;
            c.file = tgaWithIdAndColourMap(base.file, prefix.id, prefix.mapType, prefix.entries, prefix.entryBits);
            cases.push_back(c);
        }
    }
    return cases;
}

class TgaLoad : public ::testing::TestWithParam<TgaCase>
{
};

// Top-origin files must also report flipped as 0, because the loader has already put the rows
// bottom first.
TEST_P(TgaLoad, LoadsBottomRowFirstAsRgb)
{
    const TgaCase& c = GetParam();
    TempFolder folder;
    TgaRecord info = loadTga(folder, c.file);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(TGA_OK, info->status);
    EXPECT_EQ(c.width, info->width);
    EXPECT_EQ(c.height, info->height);
    EXPECT_EQ(c.depth, info->pixelDepth);
    EXPECT_EQ(0, info->flipped);
    ASSERT_NE(nullptr, info->imageData);
    EXPECT_EQ(c.pixels, pixelsOf(info.get()));
}

// Test names come from the case names, so each must be a valid, unique identifier within its
// suite.
INSTANTIATE_TEST_SUITE_P(Kinds, TgaLoad, ::testing::ValuesIn(tgaCases()),
                         [](const ::testing::TestParamInfo<TgaCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Prefixed, TgaLoad, ::testing::ValuesIn(casesAfterIdAndColourMap()),
                         [](const ::testing::TestParamInfo<TgaCase>& info) { return info.param.name; });

struct RefusedCase
{
    std::string name;
    Bytes file;
    int status;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

// A 1 x 1 header with no pixels, truncated to the given length; a full header is 18 bytes, so 2,
// 16 and 17 all fall short.
Bytes withoutHeaderTail(size_t length)
{
    Bytes header = tgaBytes(2, 1, 1, 24, 0, {});
    header.resize(length);
    return header;
}

// The header claims an identification field of that length, the file holds none of it.
Bytes claimsId(Bytes tga, unsigned char length)
{
    // Byte 0 is the length of the identification field; the pixel bytes that follow the header
    // would be consumed as that field.
    tga[0] = length;
    return tga;
}

// The header claims a colour map, the file holds none of it.
Bytes claimsColourMap(Bytes tga, int entries, int entryBits)
{
    // Byte 1 marks a map as present, bytes 5 and 6 give the entry count low byte first, and byte 7
    // gives the bits per entry. 65535 entries of 32 bits declare 262,140 bytes.
    tga[1] = 1;
    tga[5] = static_cast<unsigned char>(entries & 0xFF);
    tga[6] = static_cast<unsigned char>(entries >> 8);
    tga[7] = static_cast<unsigned char>(entryBits);
    return tga;
}

// Worked sizes: PixelDataShort needs 2 x 2 x 3 = 12 bytes and has 11. HugeSizes declares 32767 x
// 32767 x 4 bytes, about 4.3 GB. 0xFF is a run of 128 for 4 pixels, and 0x05 is six raw pixels for
// two.
std::vector<RefusedCase> refusedCases()
{
    // In RunLengthCutInAPacket, 0x81 covers two pixels, then 0x01 needs six bytes and finds two.
    // In ColourMapLeavesThePixelsShort, one 16-bit entry takes 2 of the 3 pixel bytes.
    return {
        {"ColourMapped", tgaBytes(1, 2, 2, 8, 0, {0, 1, 2, 3}), TGA_ERROR_INDEXED_COLOR},
        {"UnsupportedType", tgaBytes(9, 2, 2, 8, 0, {0, 1, 2, 3}), TGA_ERROR_UNSUPPORTED_TYPE},
        {"PixelDataShort", tgaBytes(2, 2, 2, 24, 0, Bytes(11, 0)), TGA_ERROR_PIXEL_DATA},
        {"NoPixelData", tgaBytes(2, 2, 2, 24, 0, {}), TGA_ERROR_PIXEL_DATA},
        {"HeaderOfTwoBytes", withoutHeaderTail(2), TGA_ERROR_HEADER},
        {"HeaderOfSixteenBytes", withoutHeaderTail(16), TGA_ERROR_HEADER},
        {"HeaderOfSeventeenBytes", withoutHeaderTail(17), TGA_ERROR_HEADER},
        {"NegativeWidth", tgaBytes(2, -1, 2, 24, 0, Bytes(64, 0)), TGA_ERROR_HEADER},
        {"NegativeHeight", tgaBytes(10, 2, -300, 24, 0, Bytes(64, 0)), TGA_ERROR_HEADER},
        {"ZeroWidth", tgaBytes(2, 0, 2, 24, 0, {}), TGA_ERROR_HEADER},
        {"HugeSizes", tgaBytes(10, 32767, 32767, 32, 0, {0xFF, 1, 2, 3, 4}), TGA_ERROR_HEADER},
        {"DepthZero", tgaBytes(2, 2, 2, 0, 0, Bytes(64, 0)), TGA_ERROR_HEADER},
        {"DepthNotWholeBytes", tgaBytes(2, 2, 2, 15, 0, Bytes(64, 0)), TGA_ERROR_HEADER},
        {"DepthAboveThirtyTwo", tgaBytes(2, 2, 2, 64, 0, Bytes(64, 0)), TGA_ERROR_HEADER},
        {"RunPastTheLastPixel", tgaBytes(10, 2, 2, 24, 0, {0xFF, 1, 2, 3}), TGA_ERROR_PIXEL_DATA},
        {"RawPacketPastTheLastPixel", tgaBytes(10, 2, 1, 8, 0, {0x05, 1, 2, 3, 4, 5, 6}), TGA_ERROR_PIXEL_DATA},
        {"RunLengthCutInAPacket", tgaBytes(10, 2, 2, 24, 0, {0x81, 3, 2, 1, 0x01, 6, 5}), TGA_ERROR_PIXEL_DATA},
        {"RunLengthCutBeforeAPacket", tgaBytes(10, 2, 2, 24, 0, {0x81, 3, 2, 1}), TGA_ERROR_PIXEL_DATA},
        {"RunLengthWithoutPackets", tgaBytes(10, 2, 2, 24, 0, {}), TGA_ERROR_PIXEL_DATA},
        // The pixels the header's own size needs are there, but not after what it says
        // precedes them; a reader skipping it must not run past the end.
        {"IdLeavesThePixelsShort", claimsId(tgaBytes(2, 1, 1, 24, 0, {1, 2, 3}), 1), TGA_ERROR_PIXEL_DATA},
        {"IdPastTheEnd", claimsId(tgaBytes(2, 1, 1, 8, 0, {7}), 255), TGA_ERROR_PIXEL_DATA},
        {"RunLengthIdLeavesThePacketShort", claimsId(tgaBytes(10, 1, 1, 24, 0, {0x80, 1, 2, 3}), 2),
         TGA_ERROR_PIXEL_DATA},
        {"RunLengthIdPastTheEnd", claimsId(tgaBytes(10, 1, 1, 8, 0, {0x80, 7}), 255), TGA_ERROR_PIXEL_DATA},
        {"ColourMapLeavesThePixelsShort", claimsColourMap(tgaBytes(2, 1, 1, 24, 0, {1, 2, 3}), 1, 16),
         TGA_ERROR_PIXEL_DATA},
        {"ColourMapOfAQuarterMegabytePastTheEnd", claimsColourMap(tgaBytes(2, 1, 1, 32, 0, {1, 2, 3, 4}), 65535, 32),
         TGA_ERROR_PIXEL_DATA},
        {"RunLengthColourMapPastTheEnd", claimsColourMap(tgaBytes(10, 2, 2, 24, 0, {0x83, 1, 2, 3}), 65535, 32),
         TGA_ERROR_PIXEL_DATA},
    };
}

class TgaRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// Refused files still yield a record, with the fault in its status rather than a null.
TEST_P(TgaRefused, ReportsTheProblemInTheStatus)
{
    const RefusedCase& c = GetParam();
    TempFolder folder;
    TgaRecord info = loadTga(folder, c.file);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(c.status, info->status);
    // After a pixel-data error the buffer is not checked; after any other error there must be
    // none.
    if (c.status != TGA_ERROR_PIXEL_DATA)
    {
        EXPECT_EQ(nullptr, info->imageData);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TgaRefused, ::testing::ValuesIn(refusedCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// An empty file, a missing path and a null path each give no record at all.
TEST(TgaLoadFile, EmptyOrMissingFilesGiveNull)
{
    TempFolder folder;
    EXPECT_EQ(nullptr, tgaLoad(folder.write("empty.tga", Bytes()).c_str()));
    EXPECT_EQ(nullptr, tgaLoad((folder.path() + "/missing.tga").c_str()));
    EXPECT_EQ(nullptr, tgaLoad(nullptr));
}

TEST(TgaLoadFile, ReadsScrambledFilesThroughTheDescramblingSwitch)
{
    TempFolder folder;
    const std::string plainPath = folder.write("plain.tga", tgaBytes(3, 2, 1, 8, 0, {40, 50}));
    // The plain file is written before the switch is turned on; the bytes the file utilities
    // return under the switch are then saved as a second file, which must still load to pixels 40
    // and 50.
    ScopedDescrambling descrambling;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> scrambled(
        CCFileUtils::sharedFileUtils()->getFileData(plainPath.c_str(), "rb", &size, true));
    ASSERT_NE(nullptr, scrambled);
    const std::string path = folder.write("scrambled.tga", Bytes(scrambled.get(), scrambled.get() + size));
    TgaRecord info(tgaLoad(path.c_str()));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(TGA_OK, info->status);
    EXPECT_EQ((Bytes{40, 50}), pixelsOf(info.get()));
}

// 300 wide is written as two bytes. Each call shorter than 18 bytes fails, yet the fields checked
// after it are already filled: the type at 16 bytes, the sizes and depth at 17. flipped becomes 1
// only once the descriptor byte is read with all 18.
TEST(TgaHeader, ReadsAsMuchAsTheBufferHolds)
{
    Bytes header = tgaBytes(2, 300, 2, 32, kTopRowFirst, {});
    tImageTGA info = {};
    EXPECT_FALSE(tgaLoadHeader(header.data(), 2, &info));
    EXPECT_FALSE(tgaLoadHeader(header.data(), 16, &info));
    EXPECT_EQ(2, info.type);
    EXPECT_FALSE(tgaLoadHeader(header.data(), 17, &info));
    EXPECT_EQ(300, info.width);
    EXPECT_EQ(2, info.height);
    EXPECT_EQ(32, info.pixelDepth);
    EXPECT_EQ(0, info.flipped);
    EXPECT_TRUE(tgaLoadHeader(header.data(), 18, &info));
    EXPECT_EQ(1, info.flipped);
    EXPECT_FALSE(tgaLoadHeader(nullptr, 18, &info));
    EXPECT_FALSE(tgaLoadHeader(header.data(), 18, nullptr));
}

// Image data fails while imageData is null, and again at 20 bytes, short of the 18 + 3 needed.
// Stored 1, 2, 3 (B, G, R) arrive as 3, 2, 1.
TEST(TgaImageData, RefusesARecordWithoutPixelBuffer)
{
    Bytes file = tgaBytes(2, 1, 1, 24, 0, {1, 2, 3});
    tImageTGA info = {};
    ASSERT_TRUE(tgaLoadHeader(file.data(), file.size(), &info));
    EXPECT_FALSE(tgaLoadImageData(file.data(), file.size(), &info));
    unsigned char pixel[3] = {};
    info.imageData = pixel;
    EXPECT_FALSE(tgaLoadImageData(file.data(), 20, &info));
    EXPECT_TRUE(tgaLoadImageData(file.data(), file.size(), &info));
    EXPECT_EQ(3, pixel[0]);
    EXPECT_EQ(1, pixel[2]);
}

// Rows {1,2}, {3,4}, {5,6} of a 2 x 3 grey picture come out as {5,6}, {3,4}, {1,2}; the test owns
// the malloc'd buffer and frees it, and a null record is accepted.
TEST(TgaFlip, ReversesTheRowsAndClearsTheFlag)
{
    unsigned char* pixels = static_cast<unsigned char*>(malloc(3 * 2));
    const unsigned char rows[] = {1, 2, 3, 4, 5, 6};
    memcpy(pixels, rows, sizeof(rows));
    tImageTGA info = {};
    info.width = 2;
    info.height = 3;
    info.pixelDepth = 8;
    info.imageData = pixels;
    info.flipped = 1;
    tgaFlipImage(&info);
    EXPECT_EQ(0, info.flipped);
    EXPECT_EQ((Bytes{5, 6, 3, 4, 1, 2}), Bytes(pixels, pixels + 6));
    free(pixels);
    tgaFlipImage(nullptr);
}

TEST(TgaDestroy, AcceptsNull)
{
    tgaDestroy(nullptr);
}

}  // namespace
