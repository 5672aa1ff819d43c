/*
 * Walks a JPEG stream's markers the way libjpeg finds them, without decoding anything. read()
 * checks the start of image, then alternates nextMarker() and readMarker() over a shared cursor
 * until an end-of-image marker, a cut-short segment or the end of the data sets m_ended. Frame and
 * scan headers are checked against their own lengths. The first frame's marker, sides and
 * component count are kept, along with the frame count, the scan count and the first scan's
 * component count. Other segments are skipped by their length field.
 */
#include "platform/linux/CCJpegStream.h"

#include <cstring>

NS_CC_BEGIN

namespace {

const unsigned char kPrefix = 0xFF;
const unsigned char kStartOfImage = 0xD8;
const unsigned char kEndOfImage = 0xD9;
const unsigned char kStartOfScan = 0xDA;
const unsigned char kTemporary = 0x01;
const unsigned char kFirstRestart = 0xD0;
const unsigned char kLastRestart = 0xD7;
const unsigned char kFirstFrame = 0xC0;
const unsigned char kLastFrame = 0xCF;
const unsigned char kHuffmanTables = 0xC4;
const unsigned char kArithmeticConditioning = 0xCC;
const unsigned char kQuantisationTables = 0xDB;
const unsigned char kNumberOfLines = 0xDC;
const unsigned char kRestartInterval = 0xDD;
const unsigned char kFirstApplication = 0xE0;
const unsigned char kLastApplication = 0xEF;
const unsigned char kComment = 0xFE;

// A frame header's fixed part (length, precision, height, width, component count) and each
// component's bytes; a scan header's fixed part (length, component count, spectral
// selection and approximation) and each component's bytes.
const size_t kFrameHeaderBytes = 8;
// A three-component frame header is thus 8 + 3 x 3 = 17 bytes, its length field included.
const size_t kFrameComponentBytes = 3;
const size_t kScanHeaderBytes = 6;
const size_t kScanComponentBytes = 2;

// 0xC4 and 0xCC fall inside the frame range but carry tables, not a frame.
bool isFrame(unsigned char marker)
{
    return marker >= kFirstFrame && marker <= kLastFrame && marker != kHuffmanTables &&
           marker != kArithmeticConditioning;
}

// These markers carry no length field, so nothing after them is consumed.
bool isParameterless(unsigned char marker)
{
    return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

// Markers libjpeg reads as a length and what it passes over or keeps.
bool hasSegment(unsigned char marker)
{
    return marker == kHuffmanTables || marker == kArithmeticConditioning || marker == kQuantisationTables ||
           marker == kNumberOfLines || marker == kRestartInterval || marker == kComment ||
           (marker >= kFirstApplication && marker <= kLastApplication);
}

bool isProgressive(unsigned char marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// For example, bytes 0x01 0x2C give 300.
unsigned int bigEndian16(const unsigned char* bytes)
{
    return static_cast<unsigned int>(bytes[0]) << 8 | bytes[1];
}

}  // namespace

CCJpegStream::CCJpegStream(const unsigned char* data, size_t length) : m_data(data), m_length(length)
{
}

// A frame read with no scan yet leaves the first scan's count at 0, which is below any frame's
// component count and so gives true. A three-component baseline frame whose first scan holds one
// component also gives true, since 1 < 3.
bool CCJpegStream::takesAllScansFirst() const
{
    return isProgressive(m_frameMarker) || m_firstScanComponents < m_components;
}

// Anything outside the named cases, such as 0xC4, 0xC8 or 0xCC, falls to "reserved".
const char* CCJpegStream::frameKind(unsigned char marker)
{
    switch (marker)
    {
    case kBaselineFrame:
        return "baseline";
    case kExtendedFrame:
        return "extended sequential";
    case 0xC2:
        return "progressive";
    case 0xC3:
        return "lossless";
    case 0xC5:
        return "hierarchical sequential";
    case 0xC6:
        return "hierarchical progressive";
    case 0xC7:
        return "hierarchical lossless";
    case 0xC9:
        return "arithmetic-coded sequential";
    case 0xCA:
        return "arithmetic-coded progressive";
    case 0xCB:
        return "arithmetic-coded lossless";
    case 0xCD:
        return "hierarchical arithmetic-coded sequential";
    case 0xCE:
        return "hierarchical arithmetic-coded progressive";
    case 0xCF:
        return "hierarchical arithmetic-coded lossless";
    default:
        return "reserved";
    }
}

bool CCJpegStream::read()
{
    // The start of image must be the first two bytes; nothing before it is passed over.
    if (m_length < 2 || m_data[0] != kPrefix || m_data[1] != kStartOfImage)
    {
        return false;
    }
    m_at = 2;
    unsigned char marker = 0;
    // Running out of data counts as a good end; only a marker refused by readMarker returns false.
    while (!m_ended)
    {
        if (!nextMarker(marker))
        {
            m_ended = true;
            break;
        }
        if (!readMarker(marker))
        {
            return false;
        }
    }
    return true;
}

bool CCJpegStream::nextMarker(unsigned char& marker)
{
    // Any bytes up to a prefix are passed over, the prefix's fill bytes too, and a prefix
    // followed by zero is a byte of entropy-coded data.
    while (m_at < m_length)
    {
        const void* prefix = memchr(m_data + m_at, kPrefix, m_length - m_at);
        if (!prefix)
        {
            break;
        }
        // The cursor moves one past the prefix, whatever follows it.
        m_at = static_cast<size_t>(static_cast<const unsigned char*>(prefix) - m_data) + 1;
        while (m_at < m_length && m_data[m_at] == kPrefix)
        {
            ++m_at;
        }
        // In FF FF D9 the fill byte is skipped and D9 is returned. In FF 00 the search goes on
        // past the zero. A prefix that is the last byte ends the loop.
        if (m_at < m_length && m_data[m_at++] != 0)
        {
            marker = m_data[m_at - 1];
            return true;
        }
    }
    m_at = m_length;
    return false;
}

bool CCJpegStream::readMarker(unsigned char marker)
{
    if (marker == kEndOfImage)
    {
        m_ended = true;
        return true;
    }
    if (isParameterless(marker))
    {
        return true;
    }
    if (marker == kStartOfScan)
    {
        return readScanHeader();
    }
    if (isFrame(marker))
    {
        return readFrameHeader(marker);
    }
    // A second start of image (0xD8) lands here.
    if (!hasSegment(marker))
    {
        // A second start of image, or a marker libjpeg stops at.
        return false;
    }
    // A segment cut short ends the data for libjpeg too.
    if (m_at + 2 > m_length)
    {
        m_ended = true;
        return true;
    }
    // The length counts its own two bytes, so adding it to a cursor at the length field reaches
    // the next marker; a comment of length 16 moves it 16 bytes.
    const size_t length = bigEndian16(m_data + m_at);
    if (length < 2)
    {
        return false;
    }
    // A segment running past the data ends the walk rather than failing it.
    m_ended = m_at + length > m_length;
    m_at += length;
    return true;
}

size_t CCJpegStream::segmentLength(size_t least) const
{
    if (m_at + 2 > m_length)
    {
        return 0;
    }
    const size_t length = bigEndian16(m_data + m_at);
    // Both a length below the least and one reaching past the data give 0, which the header
    // readers take as a failure.
    return length >= least && m_at + length <= m_length ? length : 0;
}

bool CCJpegStream::readFrameHeader(unsigned char marker)
{
    const size_t length = segmentLength(kFrameHeaderBytes);
    if (length == 0)
    {
        return false;
    }
    // The header starts at the length field: precision sits at offset 2, height at 3, width at 5
    // and the component count at 7.
    const unsigned char* header = m_data + m_at;
    const unsigned int height = bigEndian16(header + 3);
    const unsigned int width = bigEndian16(header + 5);
    const unsigned int components = header[7];
    if (width == 0 || height == 0 || components == 0 ||
        length != kFrameHeaderBytes + kFrameComponentBytes * components)
    {
        return false;
    }
    // Only the first frame's fields are kept; any later frame is only counted.
    if (++m_frames == 1)
    {
        m_frameMarker = marker;
        m_width = width;
        m_height = height;
        m_components = components;
    }
    m_at += length;
    return true;
}

bool CCJpegStream::readScanHeader()
{
    const size_t length = segmentLength(kScanHeaderBytes);
    // A scan before any frame is refused.
    if (m_frames == 0 || length == 0)
    {
        return false;
    }
    // The scan's component count is the byte after its two-byte length.
    const unsigned int components = m_data[m_at + 2];
    if (components == 0 || length != kScanHeaderBytes + kScanComponentBytes * components)
    {
        return false;
    }
    if (++m_scans == 1)
    {
        m_firstScanComponents = components;
    }
    m_at += length;
    return true;
}

NS_CC_END
