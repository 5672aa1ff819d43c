/*
 * Walks Ogg pages through one window of the data. The window is refilled from a page's start
 * whenever a needed range falls outside it, so a covered page is whole and contiguous in memory.
 * next() checks the capture pattern, reads the segment table, covers header and body, and verifies
 * the CRC before filling the Page. A bad pattern or a bad checksum sends it to skipToNextCapture,
 * which searches forward one window at a time. Page pointers point into the window and hold only
 * until the next refill.
 */
#include "LanternAudio/CDOggPageReader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace LanternAudio {

namespace {

// The fixed part of a page header; its byte 26 gives the number of lacing values that follow it.
const size_t kHeaderBytes = 27;
// The stored CRC sits little-endian in header bytes 22 to 25 and counts as zero while the CRC is
// computed.
const size_t kChecksumOffset = 22;
const unsigned char kCapture[4] = {'O', 'g', 'g', 'S'};
// The longest marker looked for: an APEv2 tag's.
const size_t kMaxMarkerBytes = 8;
// Two pages: a page that starts anywhere in the window is whole in it once the window starts there.
const size_t kWindowBytes = 2 * CDOggPageReader::kMaxPageBytes;

// Four tables, so that a word of the body is folded in at a time.
using ChecksumTables = std::array<std::array<uint32_t, 256>, 4>;

// Table 0 is the CRC of each byte value, shifted in most significant bit first. Table t is that
// byte carried through t more zero bytes: table t-1's entry shifted one byte, with its top byte
// folded back through table 0.
ChecksumTables makeChecksumTables()
{
    ChecksumTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
        {
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        }
        tables[0][i] = r;
    }
    for (uint32_t i = 0; i < 256; ++i)
    {
        for (size_t t = 1; t < tables.size(); ++t)
        {
            const uint32_t previous = tables[t - 1][i];
            tables[t][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

const ChecksumTables& checksumTables()
{
    static const ChecksumTables s_tables = makeChecksumTables();
    return s_tables;
}

uint32_t little32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}

CDOggPageReader::CDOggPageReader(ReadAt read, uint64_t size) : m_read(std::move(read)), m_size(size) {}

// Reads through pread, so the descriptor's own position never moves; the loop stops at the first
// return of zero or less and reports what it got.
CDOggPageReader::ReadAt CDOggPageReader::readerOf(int fd)
{
    return [fd](uint64_t offset, unsigned char* out, size_t size) {
        size_t done = 0;
        while (done < size)
        {
            const ssize_t got = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
            if (got <= 0)
            {
                break;
            }
            done += static_cast<size_t>(got);
        }
        return done;
    };
}

CDOggPageReader::ReadAt CDOggPageReader::readerOf(const unsigned char* data, size_t size)
{
    return [data, size](uint64_t offset, unsigned char* out, size_t count) {
        // An offset at or past the end reads nothing; otherwise at most what is left, so size 10,
        // offset 8 and count 4 read 2.
        const size_t n = offset >= size ? 0 : std::min<size_t>(count, size - static_cast<size_t>(offset));
        if (n > 0)
        {
            std::memcpy(out, data + offset, n);
        }
        return n;
    };
}

bool CDOggPageReader::markedAt(const ReadAt& read, uint64_t offset, const unsigned char* marker, size_t count)
{
    unsigned char bytes[kMaxMarkerBytes] = {};
    return count <= sizeof(bytes) && read(offset, bytes, count) == count && std::memcmp(bytes, marker, count) == 0;
}

bool CDOggPageReader::captureAt(const ReadAt& read, uint64_t offset)
{
    return markedAt(read, offset, kCapture, sizeof(kCapture));
}

uint32_t CDOggPageReader::checksum(const unsigned char* data, size_t size, uint32_t crc)
{
    const ChecksumTables& t = checksumTables();
    for (; size >= 4; size -= 4, data += 4)
    {
        // Folds four bytes, most significant first, into the CRC and resolves them at once: the
        // top byte has three bytes behind it and goes through table 3, down to the low byte
        // through table 0.
        crc ^= static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
               static_cast<uint32_t>(data[2]) << 8 | data[3];
        crc = t[3][crc >> 24] ^ t[2][(crc >> 16) & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
    }
    for (; size > 0; --size, ++data)
    {
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *data];
    }
    return crc;
}

// The window holds [m_windowStart, m_windowStart + m_windowFill). On a miss it restarts at offset
// and reads up to two pages, so any single page fits after one refill. A short read marks the walk
// failed, and the range counts as covered only if it fits what was read.
bool CDOggPageReader::cover(uint64_t offset, size_t count)
{
    // Written so that offset + count is never computed for a range that would end past m_size.
    if (offset > m_size || count > m_size - offset)
    {
        return false;
    }
    if (offset >= m_windowStart && offset + count <= m_windowStart + m_windowFill)
    {
        return true;
    }
    m_window.resize(kWindowBytes);
    m_windowStart = offset;
    // Near the end only the bytes left are asked for, so a short read comes from the reader, not
    // from the data ending.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, m_size - offset));
    m_windowFill = m_read(offset, m_window.data(), wanted);
    if (m_windowFill < wanted)
    {
        m_failed = true;
    }
    return count <= m_windowFill;
}

void CDOggPageReader::skipToNextCapture()
{
    // One byte on, so the rejected pattern at the current position is not found again.
    uint64_t from = m_position + 1;
    while (from <= m_size && m_size - from >= sizeof(kCapture))
    {
        const size_t span = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, m_size - from));
        if (!cover(from, span))
        {
            break;
        }
        const unsigned char* begin = at(from);
        const unsigned char* found = std::search(begin, begin + span, kCapture, kCapture + sizeof(kCapture));
        if (found != begin + span)
        {
            m_position = from + static_cast<uint64_t>(found - begin);
            return;
        }
        // A capture pattern may straddle the span's end: look again from its last bytes.
        from += span - (sizeof(kCapture) - 1);
    }
    // No pattern is left, or a read failed: cover at m_size fails, so next() ends the walk.
    m_position = m_size;
}

bool CDOggPageReader::pageChecksumHolds(size_t headerSize, size_t bodySize)
{
    const unsigned char* page = at(m_position);
    // Large enough for a 27-byte header with 255 lacing values. The copy lets the CRC field be
    // zeroed without touching the window.
    unsigned char header[kHeaderBytes + 255];
    std::memcpy(header, page, headerSize);
    std::memset(header + kChecksumOffset, 0, 4);
    uint32_t crc = checksum(header, headerSize);
    crc = checksum(page + headerSize, bodySize, crc);
    return crc == little32(page + kChecksumOffset);
}

bool CDOggPageReader::next(Page* page)
{
    while (cover(m_position, kHeaderBytes))
    {
        const unsigned char* header = at(m_position);
        if (std::memcmp(header, kCapture, sizeof(kCapture)) != 0)
        {
            skipToNextCapture();
            continue;
        }
        const size_t segments = header[26];
        // libogg waits for the rest of a page that starts here: cut short, it ends the data.
        if (!cover(m_position, kHeaderBytes + segments))
        {
            return false;
        }
        // Taken again because the cover above may have refilled the window, leaving header
        // pointing at stale bytes.
        const unsigned char* lacing = at(m_position) + kHeaderBytes;
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i)
        {
            // Each lacing value is a segment of 0 to 255 bytes, so the body is at most 255 * 255
            // bytes.
            bodySize += lacing[i];
        }
        const size_t headerSize = kHeaderBytes + segments;
        if (!cover(m_position, headerSize + bodySize))
        {
            return false;
        }
        if (!pageChecksumHolds(headerSize, bodySize))
        {
            // The skip starts at the byte after this page's start, so a capture pattern inside a
            // corrupt page's body is still tried.
            skipToNextCapture();
            continue;
        }
        const unsigned char* start = at(m_position);
        page->version = start[4];
        page->flags = start[5];
        page->serial = little32(start + 14);
        page->sequence = little32(start + 18);
        page->lacing = start + kHeaderBytes;
        page->segmentCount = static_cast<int>(segments);
        page->body = start + headerSize;
        page->bodySize = bodySize;
        page->offset = m_position;
        page->bytes = headerSize + bodySize;
        m_position += headerSize + bodySize;
        return true;
    }
    return false;
}

}
