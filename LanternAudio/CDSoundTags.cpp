#include "LanternAudio/CDSoundTags.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace LanternAudio {

namespace {

const unsigned char kId3v2Marker[3] = {'I', 'D', '3'};
const uint64_t kId3v2HeaderBytes = 10;
// An ID3v2.4 tag may close with a footer as long as its header, which its size leaves out.
const unsigned char kId3v2FooterFlag = 0x10;
const unsigned char kId3v2WithFooter = 4;

const unsigned char kId3v1Marker[3] = {'T', 'A', 'G'};
const uint64_t kId3v1Bytes = 128;

const unsigned char kApeMarker[8] = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
const uint64_t kApeFooterBytes = 32;
const uint32_t kApeHasHeader = 0x80000000u;

// Bytes after an Ogg stream's last page looked past for it: sector padding and the like.
// Further, the last page is not looked for and the stream's length stays unknown.
const uint64_t kMaxOggPaddingBytes = 64 * 1024;
const unsigned char kOggCapture[4] = {'O', 'g', 'g', 'S'};

// The tag headers are read through a window: a file of thousands of small tags costs a read
// for each few hundred of them.
const size_t kWindowBytes = 4096;

uint32_t little32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}

CDSoundTags::Range CDSoundTags::streamOf(const CDOggPageReader::ReadAt& read, uint64_t size)
{
    Range range;
    range.start = startOf(read, size);
    range.end = oggEndOf(read, range.start, endOf(read, range.start, size));
    return range;
}

uint64_t CDSoundTags::startOf(const CDOggPageReader::ReadAt& read, uint64_t size)
{
    unsigned char window[kWindowBytes];
    uint64_t windowStart = 0;
    size_t windowFill = 0;
    uint64_t offset = 0;
    // Each tag takes ten bytes at least: the walk ends within the file, however many it holds.
    while (size - offset >= sizeof(kId3v2Marker))
    {
        if (offset < windowStart || offset + kId3v2HeaderBytes > windowStart + windowFill)
        {
            windowStart = offset;
            windowFill = read(offset, window, static_cast<size_t>(std::min<uint64_t>(sizeof(window), size - offset)));
        }
        const unsigned char* header = window + (offset - windowStart);
        const size_t held = windowFill - static_cast<size_t>(offset - windowStart);
        if (held < sizeof(kId3v2Marker) || std::memcmp(header, kId3v2Marker, sizeof(kId3v2Marker)) != 0)
        {
            return offset;
        }
        if (held < kId3v2HeaderBytes)
        {
            return size;  // a tag header cut short by the end
        }
        // Four bytes of seven bits each.
        uint64_t length = 0;
        for (size_t i = 6; i < kId3v2HeaderBytes; ++i)
        {
            length = (length << 7) | (header[i] & 0x7F);
        }
        if (header[3] == kId3v2WithFooter && (header[5] & kId3v2FooterFlag))
        {
            length += kId3v2HeaderBytes;
        }
        if (length > size - offset - kId3v2HeaderBytes)
        {
            return size;
        }
        offset += kId3v2HeaderBytes + length;
    }
    return offset;
}

uint64_t CDSoundTags::endOf(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t size)
{
    uint64_t end = size;
    // An ID3v1 tag is last, after an APEv2 tag where a file has both.
    if (end - start >= kId3v1Bytes && CDOggPageReader::markedAt(read, end - kId3v1Bytes, kId3v1Marker, sizeof(kId3v1Marker)))
    {
        end -= kId3v1Bytes;
    }
    unsigned char footer[kApeFooterBytes];
    if (end - start < kApeFooterBytes || read(end - kApeFooterBytes, footer, sizeof(footer)) != sizeof(footer) ||
        std::memcmp(footer, kApeMarker, sizeof(kApeMarker)) != 0)
    {
        return end;
    }
    // The size counts the items and the footer; a header, when there is one, is as long as the footer.
    const uint64_t tagBytes = little32(footer + 12) + ((little32(footer + 20) & kApeHasHeader) ? kApeFooterBytes : 0);
    return tagBytes >= kApeFooterBytes && tagBytes <= end - start ? end - tagBytes : end;
}

uint64_t CDSoundTags::oggEndOf(const CDOggPageReader::ReadAt& read, uint64_t start, uint64_t end)
{
    // libsndfile finds an Ogg stream's length only in a last page that ends what it reads.
    // With bytes after that page the length is unknown, the first read of a stream of one
    // page ends up to 19 ms short, and a read after a seek back may run past its end.
    if (!CDOggPageReader::captureAt(read, start))
    {
        return end;
    }
    const uint64_t span = std::min<uint64_t>(end - start, CDOggPageReader::kMaxPageBytes + kMaxOggPaddingBytes);
    std::vector<unsigned char> tail(static_cast<size_t>(span));
    const uint64_t from = end - span;
    if (read(from, tail.data(), tail.size()) != tail.size())
    {
        return end;
    }
    const auto found = std::find_end(tail.begin(), tail.end(), kOggCapture, kOggCapture + sizeof(kOggCapture));
    // The last capture pattern starts a whole page, or the stream lost its last page: a page
    // cut short or broken is left for the decoder, which finds no end.
    if (found == tail.end())
    {
        return end;
    }
    const uint64_t page = from + static_cast<uint64_t>(found - tail.begin());
    CDOggPageReader pages(
        [&read, page](uint64_t offset, unsigned char* out, size_t size) { return read(page + offset, out, size); },
        end - page);
    CDOggPageReader::Page last;
    if (!pages.next(&last) || last.offset != 0)
    {
        return end;
    }
    return page + last.bytes;
}

}
