/*
 * Skips the ID3v2 tags at the start of the data twice: once reading each size as seven-bit bytes
 * and once as plain bytes.
 */
#include "LanternAudio/CDId3Tags.h"

#include <cstring>

namespace LanternAudio {

namespace {

const unsigned char kTagMarker[3] = {'I', 'D', '3'};
const size_t kTagHeaderBytes = 10;

}

std::array<uint64_t, 2> CDId3Tags::ends(const CDOggPageReader::ReadAt& read)
{
    return {end(read, true), end(read, false)};
}

uint64_t CDId3Tags::end(const CDOggPageReader::ReadAt& read, bool sevenBits)
{
    uint64_t offset = 0;
    unsigned char header[kTagHeaderBytes];
    for (int tag = 0; tag < kMaxTags && read(offset, header, sizeof(header)) == sizeof(header) &&
                      std::memcmp(header, kTagMarker, sizeof(kTagMarker)) == 0;
         ++tag)
    {
        uint64_t size = 0;
        for (size_t i = 6; i < kTagHeaderBytes; ++i)
        {
            // Size bytes 0x00 0x00 0x02 0x01 give 257 read seven bits each and 513 read as eight;
            // the tag then ends 10 bytes past that.
            size = sevenBits ? (size << 7) | (header[i] & 0x7F) : (size << 8) | header[i];
        }
        offset += kTagHeaderBytes + size;
    }
    return offset;
}

}
