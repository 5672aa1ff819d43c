// The search for the first MPEG frame behind bytes before it, on streams of frames made
// here: headers of every layer, with zero bodies of the size each header gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LanternAudio/CDMpegFrames.h"
#include "MpegFixtures.h"

using LanternAudio::CDMpegFrames;
using lantern_test::repeatedTo;

namespace {

using Bytes = std::vector<unsigned char>;

// A frame of the header's bytes and a zero body, of the size the header gives (or the free
// size given).
Bytes frame(unsigned char b1, unsigned char b2, unsigned char b3, size_t freeBytes = 0)
{
    Bytes bytes = {0xFF, b1, b2, b3};
    CDMpegFrames::Header header;
    EXPECT_TRUE(CDMpegFrames::parse(bytes.data(), &header));
    bytes.resize(header.freeFormat ? freeBytes : header.bytes, 0);
    return bytes;
}

Bytes times(const Bytes& bytes, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The stream with the bytes written over its own at the offset.
Bytes withinFirst(Bytes stream, const Bytes& bytes, size_t at)
{
    std::copy(bytes.begin(), bytes.end(), stream.begin() + static_cast<std::ptrdiff_t>(at));
    return stream;
}

long long found(const Bytes& stream)
{
    uint64_t at = 0;
    const auto read = LanternAudio::CDOggPageReader::readerOf(stream.data(), stream.size());
    return CDMpegFrames::find(read, stream.size(), CDMpegFrames::kLookedThrough, &at) ? static_cast<long long>(at) : -1;
}

}

TEST(MpegFrames, ParsesTheSizeAndSamplesOfAFrameOfEachLayerAndVersion)
{
    const struct
    {
        unsigned char b1, b2, b3;
        uint64_t bytes;
        int samples;
        int rate;
    } cases[] = {
        {0xFB, 0x90, 0x40, 417, 1152, 44100},  // MPEG-1 Layer III, 128 kb/s
        {0xFB, 0x92, 0x40, 418, 1152, 44100},  // padded
        {0xF3, 0x90, 0xC0, 261, 576, 22050},   // MPEG-2 Layer III, 80 kb/s, mono
        {0xE3, 0x18, 0xC0, 72, 576, 8000},     // MPEG-2.5 Layer III, 8 kb/s
        {0xFD, 0xC4, 0x00, 768, 1152, 48000},  // MPEG-1 Layer II, 256 kb/s
        {0xFF, 0x90, 0x00, 312, 384, 44100},   // MPEG-1 Layer I, 288 kb/s (78 slots of 4)
        {0xFF, 0x92, 0x00, 316, 384, 44100},   // padded by a slot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const unsigned char bytes[] = {0xFF, c.b1, c.b2, c.b3};
        CDMpegFrames::Header header;
        ASSERT_TRUE(CDMpegFrames::parse(bytes, &header));
        EXPECT_EQ(header.bytes, c.bytes);
        EXPECT_EQ(header.samples, c.samples);
        EXPECT_EQ(header.sampleRate, c.rate);
    }
    // A reserved version, layer, bitrate, rate or emphasis is no header.
    for (const Bytes& bad : {Bytes{0xFF, 0xEB, 0x90, 0x40}, Bytes{0xFF, 0xF9, 0x90, 0x40}, Bytes{0xFF, 0xFB, 0xF0, 0x40},
                             Bytes{0xFF, 0xFB, 0x9C, 0x40}, Bytes{0xFF, 0xFB, 0x90, 0x42}, Bytes{0xFE, 0xFB, 0x90, 0x40}}) {
        CDMpegFrames::Header header;
        EXPECT_FALSE(CDMpegFrames::parse(bad.data(), &header));
    }
}

TEST(MpegFrames, TheFirstFrameIsWhereFourHeadersAgreeOrTwoWholeFramesEndTheStream)
{
    const Bytes layer3 = frame(0xFB, 0x90, 0x40);
    const Bytes otherRate = frame(0xFB, 0x94, 0x40);  // 48 kHz
    const Bytes layer2 = frame(0xFD, 0xC4, 0x00);
    const Bytes layer1 = frame(0xFF, 0x92, 0x00);
    const Bytes stray = {0xFF, 0xFB, 0x90, 0x40};  // a header whose frame holds no other
    const Bytes free = times(frame(0xFB, 0x00, 0x40, 700), 4);
    const Bytes stereo = {0xFF, 0xFB, 0x00, 0x00};
    const struct
    {
        const char* name;
        Bytes stream;
        long long at;
    } cases[] = {
        {"frames from the start", times(layer3, 6), 0},
        {"behind 3 zero bytes", Bytes(3, 0) + times(layer3, 6), 3},
        {"Layer II behind 100", Bytes(100, 0) + times(layer2, 4), 100},
        {"Layer I, padded, behind 7", Bytes(7, 0) + times(layer1, 4), 7},
        {"a stray header before them", Bytes(10, 0) + stray + Bytes(20, 0) + times(layer3, 5), 34},
        {"three then another rate", times(layer3, 3) + times(otherRate, 4), 3 * 417},
        {"two whole frames end the stream", Bytes(5, 0) + times(layer3, 2), 5},
        {"one whole frame ends it", Bytes(5, 0) + layer3, -1},
        {"three, the third cut", times(layer3, 2) + Bytes(layer3.begin(), layer3.begin() + 100), -1},
        {"four, the fourth cut", times(layer3, 3) + Bytes(layer3.begin(), layer3.begin() + 100), 0},
        {"free format", Bytes(9, 0) + times(frame(0xFB, 0x00, 0x40, 700), 4), 9},
        {"free format, padded alike", times(frame(0xFB, 0x00, 0x40, 700) + frame(0xFB, 0x02, 0x40, 701), 2), 0},
        // A free-format frame's size is where the next header of its channel mode stands.
        {"free format, a stereo header inside the first of joint stereo frames", withinFirst(free, stereo, 300), 0},
        {"the same behind 9 zero bytes", Bytes(9, 0) + withinFirst(free, stereo, 300), 9},
        {"no frames", Bytes(5000, 0), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.stream), c.at);
    }
    // The last byte looked through starts the frames; one further is not looked at.
    for (const uint64_t before : {CDMpegFrames::kLookedThrough - 1, CDMpegFrames::kLookedThrough}) {
        const Bytes stream = Bytes(before, 0) + times(layer3, 4);
        uint64_t at = 0;
        const auto read = LanternAudio::CDOggPageReader::readerOf(stream.data(), stream.size());
        EXPECT_EQ(CDMpegFrames::find(read, stream.size(), CDMpegFrames::kLookedThrough, &at),
                  before < CDMpegFrames::kLookedThrough);
        EXPECT_TRUE(CDMpegFrames::find(read, stream.size(), CDMpegFrames::kNamedWithin, &at));
        EXPECT_EQ(at, before);
    }
}

namespace {

// The stream's reads, counted.
struct CountedReads
{
    uint64_t calls = 0;
    uint64_t bytes = 0;
};

LanternAudio::CDOggPageReader::ReadAt counted(const Bytes& stream, CountedReads* reads)
{
    const auto read = LanternAudio::CDOggPageReader::readerOf(stream.data(), stream.size());
    return [read, reads](uint64_t offset, unsigned char* out, size_t size) {
        const size_t got = read(offset, out, size);
        ++reads->calls;
        reads->bytes += got;
        return got;
    };
}

}

TEST(MpegFrames, AFreeFormatFrameHoldsAtLeastItsHeaderChecksumAndSideInformation)
{
    // Decoders refuse a free-format Layer III frame shorter than its header, checksum and side
    // information, and look on from the next byte: frames spaced closer are no start. Layer I
    // and II frames carry no side information.
    const struct
    {
        const char* name;
        unsigned char b1, b2, b3;
        size_t spacing;
        bool starts;
    } cases[] = {
        {"MPEG-1 stereo", 0xFB, 0x00, 0x44, 36, true},
        {"MPEG-1 stereo, a byte short", 0xFB, 0x00, 0x44, 35, false},
        {"MPEG-1 stereo, the same header every 4 bytes", 0xFB, 0x00, 0x44, 4, false},
        {"MPEG-1 stereo with a checksum", 0xFA, 0x00, 0x44, 38, true},
        {"MPEG-1 stereo with a checksum, a byte short", 0xFA, 0x00, 0x44, 37, false},
        {"MPEG-1 mono", 0xFB, 0x00, 0xC4, 21, true},
        {"MPEG-1 mono, a byte short", 0xFB, 0x00, 0xC4, 20, false},
        {"MPEG-2 stereo", 0xF3, 0x00, 0x44, 21, true},
        {"MPEG-2 stereo, a byte short", 0xF3, 0x00, 0x44, 20, false},
        {"MPEG-2 mono", 0xF3, 0x00, 0xC4, 13, true},
        {"MPEG-2 mono, a byte short", 0xF3, 0x00, 0xC4, 12, false},
        {"MPEG-2.5 mono, every 8 bytes", 0xE3, 0x00, 0xC4, 8, false},
        {"Layer II every 5 bytes", 0xFD, 0x00, 0x44, 5, true},
        {"Layer I every 5 bytes", 0xFF, 0x00, 0x44, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes unit = {0xFF, c.b1, c.b2, c.b3};
        unit.resize(c.spacing, 0);
        EXPECT_EQ(found(Bytes(4, 0) + times(unit, 100)), c.starts ? 4 : -1);
    }
}

TEST(MpegFrames, TheSearchReadsEachByteOfWhatItLooksThroughAboutOnce)
{
    // 4 MiB of headers behind 4 zero bytes, free-format ones too close to hold a frame and
    // ones of 128 kb/s whose frames hold no other: each place a header stands is tried as a
    // start, from bytes read a window at a time, and nothing much past the bound is read.
    const Bytes freeWords = repeatedTo(Bytes(4, 0), {0xFF, 0xFB, 0x00, 0x44}, 4 << 20);
    const Bytes fixedWords = repeatedTo(Bytes(4, 0), {0xFF, 0xFB, 0x90, 0x44}, 4 << 20);
    for (const Bytes* stream : {&freeWords, &fixedWords}) {
        CountedReads reads;
        uint64_t at = 0;
        EXPECT_FALSE(CDMpegFrames::find(counted(*stream, &reads), stream->size(), CDMpegFrames::kNamedWithin, &at));
        EXPECT_LE(reads.bytes, 2 * CDMpegFrames::kNamedWithin);
        EXPECT_LE(reads.calls, CDMpegFrames::kNamedWithin / 16384);
    }
}
