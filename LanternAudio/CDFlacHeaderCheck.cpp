/*
 * Decides whether libsndfile may be handed a stream that may be FLAC. An Ogg stream whose first
 * page body starts with the bare or Ogg-mapped FLAC marker is refused. Data without fLaC at offset
 * 0 is accepted, and otherwise the chain of metadata blocks is walked from just after the marker.
 */
#include "LanternAudio/CDFlacHeaderCheck.h"

#include <cstring>

namespace LanternAudio {

namespace {

const unsigned char kFlacMarker[4] = {'f', 'L', 'a', 'C'};
const size_t kBlockHeaderBytes = 4;
// The first packet of a FLAC stream in Ogg, as the mapping writes it.
const unsigned char kOggFlacPacket[5] = {0x7F, 'F', 'L', 'A', 'C'};

bool bodyStartsWith(const CDOggPageReader::Page& page, const unsigned char* marker, size_t count)
{
    return page.bodySize >= count && std::memcmp(page.body, marker, count) == 0;
}

}

bool CDFlacHeaderCheck::accepts(const CDOggPageReader::ReadAt& read, uint64_t size, std::string* reason)
{
    if (firstOggPacketIsFlac(read, size))
    {
        *reason = "an Ogg FLAC stream";
        return false;
    }
    return !CDOggPageReader::markedAt(read, 0, kFlacMarker, sizeof(kFlacMarker)) ||
           blocksWithin(read, sizeof(kFlacMarker), size, reason);
}

bool CDFlacHeaderCheck::firstOggPacketIsFlac(const CDOggPageReader::ReadAt& read, uint64_t size)
{
    // Only data with an Ogg capture pattern at offset 0 is parsed as pages.
    if (!CDOggPageReader::captureAt(read, 0))
    {
        return false;
    }
    CDOggPageReader pages(read, size);
    CDOggPageReader::Page page;
    return pages.next(&page) && (bodyStartsWith(page, kFlacMarker, sizeof(kFlacMarker)) ||
                                 bodyStartsWith(page, kOggFlacPacket, sizeof(kOggFlacPacket)));
}

bool CDFlacHeaderCheck::blocksWithin(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t size,
                                     std::string* reason)
{
    uint64_t offset = start;
    unsigned char header[kBlockHeaderBytes];
    // Each block takes four bytes at least: the walk ends within the file.
    while (read(offset, header, sizeof(header)) == sizeof(header))
    {
        // The low three header bytes give the body length, big-endian: bytes 0x00 0x01 0x00 give
        // 256.
        const uint64_t length = static_cast<uint64_t>(header[1]) << 16 | static_cast<uint64_t>(header[2]) << 8 | header[3];
        offset += sizeof(header);
        if (length > size - offset)
        {
            *reason = "a FLAC metadata block of " + std::to_string(length) + " bytes past the end of the file";
            return false;
        }
        offset += length;
        // The high bit of the first byte marks the last metadata block. The walk also ends when
        // fewer than four bytes are left to read.
        if (header[0] & 0x80)
        {
            break;
        }
    }
    return true;
}

}
