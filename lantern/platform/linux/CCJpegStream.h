#ifndef LANTERN_CCJPEGSTREAM_H
#define LANTERN_CCJPEGSTREAM_H

// What a JPEG stream will ask of libjpeg, read from its markers as libjpeg walks them (bytes
// between markers, fill bytes, stuffed bytes and restart markers passed over) without
// decoding anything: its frame's kind and sides and the scans it holds. For a reader that
// hands streams to libjpeg through a library that bounds libjpeg's work only loosely.

#include <cstddef>
#include <cstdint>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCJpegStream
{
public:
    // Baseline and extended sequential Huffman frames: the only kinds a JPEG strip or tile
    // of a TIFF may hold, and the only ones whose single-scan decode libjpeg does a row at a
    // time.
    static const unsigned char kBaselineFrame = 0xC0;
    static const unsigned char kExtendedFrame = 0xC1;

    CCJpegStream(const unsigned char* data, size_t length);

    // Reads the markers, and the scans' entropy-coded data between them, to the end of the
    // stream. False when libjpeg would refuse them: no start of image, a second one, a frame
    // or scan header cut short or empty, a scan before any frame, a segment shorter than its
    // length field, a marker libjpeg does not know.
    bool read();

    // The frame marker (0xC0 to 0xCF but for 0xC4 and 0xCC), 0 when none was met.
    unsigned char frameMarker() const { return m_frameMarker; }
    unsigned int frames() const { return m_frames; }
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    unsigned int components() const { return m_components; }
    unsigned long scans() const { return m_scans; }
    // Whether libjpeg takes in every scan before its first row, holding coefficients for the
    // whole frame: a progressive frame, or one whose first scan leaves out a component.
    bool takesAllScansFirst() const;
    // What kind of frame other than baseline or extended sequential the marker starts, in a
    // few words ("progressive", "lossless", ...).
    static const char* frameKind(unsigned char marker);

private:
    // Moves to the next marker as libjpeg finds one; false at the end of the data.
    bool nextMarker(unsigned char& marker);
    // Handles the marker just read; false (damaged) when libjpeg would refuse it.
    bool readMarker(unsigned char marker);
    // The length of the segment at the cursor, 0 when it is cut short or too short.
    size_t segmentLength(size_t least) const;
    bool readFrameHeader(unsigned char marker);
    bool readScanHeader();

    const unsigned char* m_data;
    size_t m_length;
    size_t m_at = 0;
    bool m_ended = false;
    unsigned char m_frameMarker = 0;
    unsigned int m_frames = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_components = 0;
    unsigned int m_firstScanComponents = 0;
    unsigned long m_scans = 0;
};

NS_CC_END

#endif
