#include "LanternAudio/CDMpegFrames.h"

#include <algorithm>

namespace LanternAudio {

namespace {

// kb/s by version class (MPEG-1; MPEG-2 and 2.5) and layer (I, II, III).
const int kKbps[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
// The furthest a free-format frame's successor is looked for: past the largest such frame.
const uint64_t kMaxFreeFrameBytes = 4096;
// Bytes of the stream scanned at a time.
const size_t kBlock = 4096;

bool syncAt(const unsigned char* p)
{
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0;
}

}

bool CDMpegFrames::Header::agreesWith(const Header& other) const
{
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate &&
           mono == other.mono && freeFormat == other.freeFormat;
}

bool CDMpegFrames::parse(const unsigned char* p, Header* header)
{
    if (!syncAt(p))
    {
        return false;
    }
    const int version = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrate = p[2] >> 4;
    const int rate = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrate == 15 || rate == 3 || (p[3] & 3) == 2)
    {
        return false;
    }
    header->version = version;
    header->layer = 4 - layerBits;
    header->sampleRate = kRates[version][rate];
    header->mono = (p[3] >> 6) == 3;
    header->freeFormat = bitrate == 0;
    header->padded = ((p[2] >> 1) & 1) != 0;
    const bool mpeg1 = version == 3;
    header->samples = header->layer == 1 ? 384 : (header->layer == 3 && !mpeg1 ? 576 : 1152);
    const uint64_t bps = static_cast<uint64_t>(kKbps[mpeg1 ? 0 : 1][header->layer - 1][bitrate]) * 1000;
    const uint64_t slot = header->layer == 1 ? 4 : 1;
    // A frame's bytes: its samples' bits over eight, in slots.
    header->bytes = (header->samples / 8 * bps / header->sampleRate / slot + (header->padded ? 1 : 0)) * slot;
    return true;
}

bool CDMpegFrames::find(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t limit, uint64_t* start)
{
    unsigned char block[kBlock + 3];
    for (uint64_t base = 0; base < limit && base < size; base += kBlock)
    {
        const size_t got = read(base, block, static_cast<size_t>(std::min<uint64_t>(sizeof(block), size - base)));
        for (size_t i = 0; i < kBlock && i + 4 <= got && base + i < limit; ++i)
        {
            Header header;
            if (syncAt(block + i) && parse(block + i, &header) && chainsAt(read, size, base + i))
            {
                *start = base + i;
                return true;
            }
        }
    }
    return false;
}

bool CDMpegFrames::chainsAt(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t at)
{
    unsigned char bytes[4];
    Header first;
    if (read(at, bytes, 4) != 4 || !parse(bytes, &first))
    {
        return false;
    }
    if (!first.freeFormat)
    {
        return chainsWith(read, size, at, first, 0);
    }
    // In free format the frames are spaced by their bitrate alone: the first successor that
    // agrees tells the spacing, as decoders take it. One look a start: trying every successor
    // would cost a window of checks for each.
    unsigned char window[kMaxFreeFrameBytes + 4];
    const size_t got = read(at, window, static_cast<size_t>(std::min<uint64_t>(sizeof(window), size - at)));
    for (size_t i = 5; i + 4 <= got; ++i)
    {
        Header next;
        if (syncAt(window + i) && parse(window + i, &next) && next.agreesWith(first))
        {
            return chainsWith(read, size, at, first, i);
        }
    }
    return false;
}

bool CDMpegFrames::chainsWith(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t at, const Header& first,
                              uint64_t freeBytes)
{
    const uint64_t slot = first.layer == 1 ? 4 : 1;
    const uint64_t unpadded = freeBytes - (first.padded ? slot : 0);
    unsigned char bytes[4];
    Header frame = first;
    uint64_t offset = at;
    for (int agreeing = 1; agreeing < 4; ++agreeing)
    {
        const uint64_t next = offset + (frame.freeFormat ? unpadded + (frame.padded ? slot : 0) : frame.bytes);
        if (next == size)
        {
            return agreeing >= 2;
        }
        Header following;
        if (next > size || read(next, bytes, 4) != 4 || !parse(bytes, &following) || !following.agreesWith(first))
        {
            return false;
        }
        frame = following;
        offset = next;
    }
    return true;
}

}
