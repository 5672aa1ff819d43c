/*
 * Checks an Ogg file's Vorbis streams before they are decoded. run pulls pages from a
 * CDOggPageReader, and takePage routes each page to its stream's record by serial, cuts its body
 * into segments by the lacing values and gathers them into at most three header packets.
 * finishPacket marks a stream as Vorbis by its first packet, walks a setup packet's codebook
 * declarations with a reader that takes bits from the least significant up, and on the third
 * packet has libvorbis parse all three. The first refusal stores its reason in m_reason, which run
 * hands back; data with no capture pattern at offset 0 is accepted without a look.
 */
#include "LanternAudio/CDVorbisHeaderCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace LanternAudio {

namespace {

const size_t kPacketTypeBytes = 7;
// Each header packet opens with its type byte (1, 3 or 5) and the same six letters; startsWith
// compares all seven bytes.
const unsigned char kIdentification[kPacketTypeBytes] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
const unsigned char kComment[kPacketTypeBytes] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
const unsigned char kSetup[kPacketTypeBytes] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
// A comment header of no vendor and no comments, in place of one past its bound.
const std::vector<unsigned char> kEmptyComment = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
// The 24-bit pattern each codebook declaration opens with, compared as one value read by the
// reader.
const uint32_t kCodebookSync = 0x564342;
const int kMaxCodewordLength = 32;

bool startsWith(const std::vector<unsigned char>& packet, const unsigned char (&type)[kPacketTypeBytes])
{
    return packet.size() >= kPacketTypeBytes && std::memcmp(packet.data(), type, kPacketTypeBytes) == 0;
}

// Vorbis packs its fields from the least significant bit of each byte up.
class BitReader
{
public:
    BitReader(const unsigned char* data, size_t size) : m_data(data), m_bits(static_cast<uint64_t>(size) * 8) {}

    // Bit i of the result is the i-th bit read: byte 0b00000110 read 3 bits gives 6. A read past
    // the end returns 0, sets overrun and pins the position at the end, so callers can check
    // overrun once after several reads.
    uint32_t read(int count)
    {
        // Compared against the bits left, so position plus count can never wrap.
        if (static_cast<uint64_t>(count) > m_bits - m_position)
        {
            m_overrun = true;
            m_position = m_bits;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_position)
        {
            value |= static_cast<uint32_t>((m_data[m_position >> 3] >> (m_position & 7)) & 1) << i;
        }
        return value;
    }

    void skip(uint64_t count)
    {
        if (count > m_bits - m_position)
        {
            m_overrun = true;
            m_position = m_bits;
            return;
        }
        m_position += count;
    }

    bool overrun() const { return m_overrun; }

private:
    const unsigned char* m_data;
    uint64_t m_bits;
    uint64_t m_position = 0;
    bool m_overrun = false;
};

// The width of value in bits: 0 for 0, 3 for 5.
int bitsOf(uint32_t value)
{
    int bits = 0;
    for (; value != 0; value >>= 1)
    {
        ++bits;
    }
    return bits;
}

// base^exponent, or limit + 1 once it passes limit.
uint64_t powerUpTo(uint64_t base, uint32_t exponent, uint64_t limit)
{
    // The limit is checked before each multiply, so nothing overflows: base 3, exponent 5, limit
    // 100 runs 1, 3, 9, 27, 81, then returns 101, since 81 > 100 / 3.
    uint64_t power = 1;
    for (uint32_t i = 0; i < exponent; ++i)
    {
        if (base != 0 && power > limit / base)
        {
            return limit + 1;
        }
        power *= base;
    }
    return power;
}

// The values of a lookup of type 1: the largest r with r^dimensions <= entries.
uint64_t latticeValues(uint32_t entries, uint32_t dimensions)
{
    // pow may round either side of an exact root, so both loops correct the estimate: 81 entries
    // of 4 dimensions may floor to 2, then rise to 3, as 4^4 = 256 > 81. Zero entries gives 0.
    uint64_t r = static_cast<uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / dimensions)));
    while (r > 0 && powerUpTo(r, dimensions, entries) > entries)
    {
        --r;
    }
    while (powerUpTo(r + 1, dimensions, entries) <= entries)
    {
        ++r;
    }
    return r;
}

// Past the codeword lengths of a book, as the three encodings lay them out.
bool skipLengths(BitReader& bits, uint32_t entries)
{
    // The first bit says whether the lengths are ordered.
    if (bits.read(1) == 1)
    {
        // Ordered: runs of entries of one length, each length one longer than the last.
        uint32_t entry = 0;
        // The starting length is stored minus one.
        int length = static_cast<int>(bits.read(5)) + 1;
        while (entry < entries && !bits.overrun())
        {
            if (length > kMaxCodewordLength)
            {
                return false;
            }
            // The run takes as many bits as the entries left need: 7 left gives 3 bits. A run of 0
            // still raises the length, so zero runs end at kMaxCodewordLength rather than loop.
            const uint32_t run = bits.read(bitsOf(entries - entry));
            if (run > entries - entry)
            {
                return false;
            }
            entry += run;
            ++length;
        }
        return !bits.overrun();
    }
    // Sparse books flag each entry as used before its 5-bit length; others give every entry a
    // length.
    const bool sparse = bits.read(1) == 1;
    for (uint32_t i = 0; i < entries && !bits.overrun(); ++i)
    {
        if (!sparse || bits.read(1) == 1)
        {
            bits.skip(5);
        }
    }
    return !bits.overrun();
}

// Past a book's vector lookup table, if it has one.
bool skipLookup(BitReader& bits, uint32_t entries, uint32_t dimensions)
{
    // Type 0 has no table, type 1 a lattice, type 2 one value for each entry and dimension.
    const uint32_t type = bits.read(4);
    if (type == 0)
    {
        return !bits.overrun();
    }
    if (type > 2 || (type == 1 && dimensions == 0))
    {
        return false;
    }
    bits.skip(32 + 32);  // minimum and delta
    const uint32_t valueBits = bits.read(4) + 1;
    bits.skip(1);  // sequence flag
    // Type 2 with 100 entries of 4 dimensions and 8-bit values skips 3200 bits; the product stays
    // under 2^45.
    const uint64_t values = type == 1 ? latticeValues(entries, dimensions) : static_cast<uint64_t>(entries) * dimensions;
    bits.skip(values * valueBits);
    return !bits.overrun();
}

// The codebook declarations at the head of a setup header, within the bounds; false with
// the reason otherwise.
bool codebooksWithinBounds(const std::vector<unsigned char>& packet, std::string* reason)
{
    // Only called for a packet that starts with the setup type, so it is at least seven bytes
    // long.
    BitReader bits(packet.data() + kPacketTypeBytes, packet.size() - kPacketTypeBytes);
    // The count is stored minus one: 1 to 256 books.
    const uint32_t books = bits.read(8) + 1;
    uint64_t totalEntries = 0;
    uint64_t totalValues = 0;
    for (uint32_t book = 0; book < books; ++book)
    {
        if (bits.read(24) != kCodebookSync)
        {
            *reason = "a broken Vorbis setup header";
            return false;
        }
        const uint32_t dimensions = bits.read(16);
        const uint32_t entries = bits.read(24);
        // Totals are added before any check and kept in 64 bits, so many books can not wrap them.
        totalEntries += entries;
        totalValues += static_cast<uint64_t>(entries) * dimensions;
        if (entries > CDVorbisHeaderCheck::kMaxCodebookEntries)
        {
            *reason = "a Vorbis codebook of " + std::to_string(entries) + " entries, more than " +
                      std::to_string(CDVorbisHeaderCheck::kMaxCodebookEntries);
            return false;
        }
        if (totalEntries > CDVorbisHeaderCheck::kMaxTotalEntries || totalValues > CDVorbisHeaderCheck::kMaxTotalValues)
        {
            *reason = "Vorbis codebooks of more than " + std::to_string(CDVorbisHeaderCheck::kMaxTotalEntries) +
                      " entries or " + std::to_string(CDVorbisHeaderCheck::kMaxTotalValues) + " values in all";
            return false;
        }
        // Each book must be walked to its end to find where the next sync lies.
        if (!skipLengths(bits, entries) || !skipLookup(bits, entries, dimensions))
        {
            *reason = "a broken Vorbis setup header";
            return false;
        }
    }
    // Only the codebooks are bounded here; the rest of the setup header is left for libvorbis in
    // headersTaken.
    return true;
}

}

bool CDVorbisHeaderCheck::acceptsFile(int fd, std::string* reason)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
    {
        *reason = "the file can not be read";
        return false;
    }
    // A negative size is read as 0.
    return accepts(CDOggPageReader::readerOf(fd), static_cast<uint64_t>(std::max<off_t>(status.st_size, 0)), reason);
}

bool CDVorbisHeaderCheck::acceptsBytes(const unsigned char* data, size_t size, std::string* reason)
{
    return accepts(CDOggPageReader::readerOf(data, size), size, reason);
}

bool CDVorbisHeaderCheck::accepts(CDOggPageReader::ReadAt read, uint64_t size, std::string* reason)
{
    // Data not starting with a capture pattern is not Ogg, and libsndfile gets it as it is.
    if (!CDOggPageReader::captureAt(read, 0))
    {
        return true;
    }
    // check holds a reference to pages, which lives until run returns.
    CDOggPageReader pages(std::move(read), size);
    CDVorbisHeaderCheck check(pages);
    return check.run(reason);
}

bool CDVorbisHeaderCheck::run(std::string* reason)
{
    CDOggPageReader::Page page;
    while (m_pages.next(&page))
    {
        if (!takePage(page))
        {
            *reason = m_reason;
            return false;
        }
    }
    // Tells a read that failed apart from data that simply ended.
    if (m_pages.failed())
    {
        *reason = "the file can not be read through";
        return false;
    }
    // A Vorbis stream that ran out of pages before its third header is refused; non-Vorbis streams
    // are done after their first packet.
    for (const Stream& stream : m_streams)
    {
        if (stream.vorbis && !stream.done)
        {
            *reason = "a Vorbis stream whose headers end early";
            return false;
        }
    }
    return true;
}

// Returns false so callers can return refuse(...) directly.
bool CDVorbisHeaderCheck::refuse(const std::string& reason)
{
    m_reason = reason;
    return false;
}

CDVorbisHeaderCheck::Stream* CDVorbisHeaderCheck::streamFor(const CDOggPageReader::Page& page)
{
    auto found = std::find_if(m_streams.begin(), m_streams.end(),
                              [&page](const Stream& s) { return s.serial == page.serial; });
    if (found != m_streams.end())
    {
        // A stream begun again after its headers is a new link of a chain: its headers count too.
        if (found->done && (page.flags & CDOggPageReader::kFirst))
        {
            *found = Stream();
            found->serial = page.serial;
            found->nextSequence = page.sequence;
        }
        return &*found;
    }
    // A new serial past kMaxStreams refuses, and takePage returns false on the null with m_reason
    // set.
    if (m_streams.size() >= kMaxStreams)
    {
        refuse("more than " + std::to_string(kMaxStreams) + " Ogg streams");
        return nullptr;
    }
    m_streams.emplace_back();
    m_streams.back().serial = page.serial;
    m_streams.back().nextSequence = page.sequence;
    // The pointer is used only for this page: a later emplace_back may move the records.
    return &m_streams.back();
}

bool CDVorbisHeaderCheck::takePage(const CDOggPageReader::Page& page)
{
    Stream* stream = streamFor(page);
    if (!stream)
    {
        return false;
    }
    // Pages after a stream's headers, its audio, pass unchecked.
    if (stream->done)
    {
        return true;
    }
    // libogg drops, skips or joins such pages in ways a header need not depend on: no encoder
    // writes them, and a stream's headers are taken only as written in order.
    const bool continued = (page.flags & CDOggPageReader::kContinued) != 0;
    // Sequences must follow on, the continued flag must match a packet left open, and a
    // beginning-of-stream page may not follow a finished packet.
    if (page.version != 0 || page.sequence != stream->nextSequence || continued != stream->inPacket ||
        (stream->packets > 0 && (page.flags & CDOggPageReader::kFirst)))
    {
        return refuse("an Ogg page out of order among a stream's headers");
    }
    stream->nextSequence = page.sequence + 1;
    size_t offset = 0;
    // Segments after the third header on the same page are not taken.
    for (int i = 0; i < page.segmentCount && !stream->done; ++i)
    {
        const size_t size = page.lacing[i];
        if (!takeSegment(*stream, page.body + offset, size))
        {
            return false;
        }
        offset += size;
        // A segment shorter than 255 bytes ends its packet.
        if (size < 255 && !finishPacket(*stream))
        {
            return false;
        }
    }
    // A page ending on a 255 lacing value leaves its packet open for the next page; a page of no
    // segments changes nothing.
    if (page.segmentCount > 0)
    {
        stream->inPacket = page.lacing[page.segmentCount - 1] == 255;
    }
    return true;
}

bool CDVorbisHeaderCheck::takeSegment(Stream& stream, const unsigned char* data, size_t size)
{
    // packets stays below 3 here, as a stream is done once it reaches 3.
    std::vector<unsigned char>& packet = stream.headers[stream.packets];
    stream.packetSize += size;
    // packet never holds more than kMaxHeaderBytes, so the subtraction can not go below zero.
    const size_t kept = std::min(size, kMaxHeaderBytes - packet.size());
    packet.insert(packet.end(), data, data + kept);
    // A first packet over the bound that is no identification header goes through, its kept bytes
    // stopping at the bound; the stream is done once it ends.
    if (stream.packetSize <= kMaxHeaderBytes || (stream.packets == 0 && !startsWith(packet, kIdentification)))
    {
        return true;
    }
    // An oversized comment header is cut at the bound and later replaced; an oversized
    // identification or setup header refuses.
    if (stream.packets == 1 && startsWith(packet, kComment))
    {
        stream.commentCut = true;
        return true;
    }
    return refuse("a Vorbis header of more than " + std::to_string(kMaxHeaderBytes) + " bytes");
}

bool CDVorbisHeaderCheck::finishPacket(Stream& stream)
{
    // Taken before packets is raised, so it names the packet just finished.
    const std::vector<unsigned char>& packet = stream.headers[stream.packets];
    ++stream.packets;
    stream.packetSize = 0;
    if (stream.packets == 1)
    {
        // The first packet decides: a non-Vorbis stream is done at once.
        stream.vorbis = startsWith(packet, kIdentification);
        stream.done = !stream.vorbis;
    }
    else if (startsWith(packet, kSetup))
    {
        std::string reason;
        if (!codebooksWithinBounds(packet, &reason))
        {
            return refuse(reason);
        }
    }
    // libvorbis takes a stream's first three packets as its headers, and no packet after.
    if (stream.packets == 3)
    {
        stream.done = true;
        if (!headersTaken(stream))
        {
            return refuse("a broken Vorbis header");
        }
    }
    if (stream.done)
    {
        for (std::vector<unsigned char>& header : stream.headers)
        {
            // Swapping with an empty vector releases the capacity, which clear would keep: up to
            // 768 KiB a stream.
            std::vector<unsigned char>().swap(header);
        }
    }
    return true;
}

bool CDVorbisHeaderCheck::headersTaken(const Stream& stream)
{
    // A fresh info and comment each call, cleared on every path after the loop.
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool taken = true;
    for (int i = 0; i < 3 && taken; ++i)
    {
        // A comment header past its bound stands in as an empty one: it names no codebook.
        std::vector<unsigned char> bytes = i == 1 && stream.commentCut ? kEmptyComment : stream.headers[i];
        ogg_packet packet = {};
        packet.packet = bytes.data();
        packet.bytes = static_cast<long>(bytes.size());
        packet.b_o_s = i == 0;
        packet.packetno = i;
        // The loop stops at the first header libvorbis rejects.
        taken = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return taken;
}

}
