#include "LanternAudio/CDFlacHeaderCheck.h"

#include <cstring>

namespace LanternAudio {

namespace {

const unsigned char kFlacMarker[4] = {'f', 'L', 'a', 'C'};
const size_t kId3HeaderBytes = 10;
const size_t kBlockHeaderBytes = 4;
// Tags libsndfile skips before it looks at what a file is: many more than a file carries.
const int kMaxId3Tags = 16;

bool markedAt(const CDOggPageReader::ReadAt& read, uint64_t offset, const unsigned char* marker, size_t count)
{
    unsigned char bytes[4] = {};
    return read(offset, bytes, count) == count && std::memcmp(bytes, marker, count) == 0;
}

// Where libsndfile looks past the ID3 tags at the start: each tag's ten-byte header and the
// size it gives, whose four bytes are taken seven bits each or, as a hostile tag may mean
// them, eight.
uint64_t pastTags(const CDOggPageReader::ReadAt& read, bool sevenBits)
{
    const unsigned char id3[3] = {'I', 'D', '3'};
    uint64_t offset = 0;
    for (int tag = 0; tag < kMaxId3Tags && markedAt(read, offset, id3, sizeof(id3)); ++tag)
    {
        unsigned char header[kId3HeaderBytes];
        if (read(offset, header, sizeof(header)) != sizeof(header))
        {
            break;
        }
        uint64_t size = 0;
        for (int i = 6; i < 10; ++i)
        {
            size = sevenBits ? (size << 7) | (header[i] & 0x7F) : (size << 8) | header[i];
        }
        offset += kId3HeaderBytes + size;
    }
    return offset;
}

}

bool CDFlacHeaderCheck::accepts(const CDOggPageReader::ReadAt& read, uint64_t size, std::string* reason)
{
    for (bool sevenBits : {true, false})
    {
        const uint64_t start = pastTags(read, sevenBits);
        if (markedAt(read, start, kFlacMarker, sizeof(kFlacMarker)) &&
            !blocksWithin(read, start + sizeof(kFlacMarker), size, reason))
        {
            return false;
        }
    }
    return true;
}

bool CDFlacHeaderCheck::blocksWithin(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t size,
                                     std::string* reason)
{
    uint64_t offset = start;
    unsigned char header[kBlockHeaderBytes];
    // Each block takes four bytes at least: the walk ends within the file.
    while (read(offset, header, sizeof(header)) == sizeof(header))
    {
        const uint64_t length = static_cast<uint64_t>(header[1]) << 16 | static_cast<uint64_t>(header[2]) << 8 | header[3];
        offset += sizeof(header);
        if (length > size - offset)
        {
            *reason = "a FLAC metadata block of " + std::to_string(length) + " bytes past the end of the file";
            return false;
        }
        offset += length;
        if (header[0] & 0x80)
        {
            break;
        }
    }
    return true;
}

}
