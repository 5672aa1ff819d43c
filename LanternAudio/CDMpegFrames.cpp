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
// The furthest past a start its checks read: the look for a free-format successor, and three
// frames on, none longer than that.
const uint64_t kReach = 4 * (kMaxFreeFrameBytes + 4);
// Bytes of the stream read at a time: every start tried is checked from what was read, and
// the window moves on by two reaches at a time.
const size_t kWindowBytes = 3 * kReach;

bool syncAt(const unsigned char* p)
{
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0;
}

// The spacing of the free-format frame at p: where the next agreeing header of its channel
// mode stands, among the count bytes read, or 0. The first tells it, as decoders take it
// (passing over a header of another mode that the frame's data may hold): trying every
// successor would cost a window of checks for each start.
uint64_t freeSpacing(const unsigned char* p, uint64_t count, const CDMpegFrames::Header& first)
{
    const uint64_t end = std::min(count, kMaxFreeFrameBytes + 4);
    for (uint64_t i = 5; i + 4 <= end; ++i)
    {
        CDMpegFrames::Header next;
        if (syncAt(p + i) && CDMpegFrames::parse(p + i, &next) && next.agreesWith(first) &&
            next.channelMode == first.channelMode)
        {
            return i;
        }
    }
    return 0;
}

// Whether frames agreeing with the first at p follow it, in free format spaced freeBytes
// apart, among the count bytes read of the left the stream holds from p.
bool chainsWith(const unsigned char* p, uint64_t count, uint64_t left, const CDMpegFrames::Header& first,
                uint64_t freeBytes)
{
    const uint64_t slot = first.layer == 1 ? 4 : 1;
    const uint64_t unpadded = freeBytes - (first.padded ? slot : 0);
    CDMpegFrames::Header frame = first;
    uint64_t offset = 0;
    for (int agreeing = 1; agreeing < 4; ++agreeing)
    {
        const uint64_t next = offset + (frame.freeFormat ? unpadded + (frame.padded ? slot : 0) : frame.bytes);
        if (next == left)
        {
            return agreeing >= 2;
        }
        CDMpegFrames::Header following;
        if (next + 4 > count || !CDMpegFrames::parse(p + next, &following) || !following.agreesWith(first))
        {
            return false;
        }
        frame = following;
        offset = next;
    }
    return true;
}

}

bool CDMpegFrames::Header::agreesWith(const Header& other) const
{
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate &&
           mono == other.mono && freeFormat == other.freeFormat;
}

uint64_t CDMpegFrames::Header::leastBytes() const
{
    const uint64_t sideInformation = layer != 3 ? 0 : version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return 4 + (checksum ? 2 : 0) + sideInformation;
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
    header->channelMode = p[3] >> 6;
    header->mono = header->channelMode == 3;
    header->freeFormat = bitrate == 0;
    header->padded = ((p[2] >> 1) & 1) != 0;
    header->checksum = (p[1] & 1) == 0;
    const bool mpeg1 = version == 3;
    header->samples = header->layer == 1 ? 384 : (header->layer == 3 && !mpeg1 ? 576 : 1152);
    const uint64_t bps = static_cast<uint64_t>(kKbps[mpeg1 ? 0 : 1][header->layer - 1][bitrate]) * 1000;
    const uint64_t slot = header->layer == 1 ? 4 : 1;
    // A frame's bytes: its samples' bits over eight, in slots.
    header->bytes = (header->samples / 8 * bps / header->sampleRate / slot + (header->padded ? 1 : 0)) * slot;
    return true;
}

bool CDMpegFrames::find(const CDOggPageReader::ReadAt& read, uint64_t size, uint64_t limit, uint64_t* start,
                        Cramped* cramped)
{
    // Each start is checked from the window read, which is read on once a start's reach passes
    // it: the stream is read about once, whatever stands in it. On the stack, whose pages stay:
    // a heap block given back and taken again costs a page fault for each of its pages.
    unsigned char window[kWindowBytes];
    uint64_t base = 0;
    uint64_t got = 0;
    for (uint64_t at = 0; at < limit && at + 4 <= size; ++at)
    {
        if (at + std::min(kReach, size - at) > base + got)
        {
            base = at;
            const uint64_t wanted = std::min<uint64_t>(kWindowBytes, size - at);
            got = read(base, window, static_cast<size_t>(wanted));
            // A stream cut short ends where reading did.
            size = got < wanted ? base + got : size;
            if (at + 4 > size)
            {
                return false;
            }
        }
        const unsigned char* p = window + (at - base);
        Header first;
        if (!syncAt(p) || !parse(p, &first))
        {
            continue;
        }
        const uint64_t count = base + got - at;
        const uint64_t spacing = first.freeFormat ? freeSpacing(p, count, first) : 0;
        if (first.freeFormat && spacing > 0 && spacing < first.leastBytes())
        {
            if (cramped && !cramped->met)
            {
                *cramped = {true, at, spacing, first.leastBytes()};
            }
            continue;
        }
        if ((!first.freeFormat || spacing > 0) && chainsWith(p, count, size - at, first, spacing))
        {
            *start = at;
            return true;
        }
    }
    return false;
}

}
