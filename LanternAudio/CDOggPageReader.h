#ifndef LANTERN_AUDIO_CDOGGPAGEREADER_H
#define LANTERN_AUDIO_CDOGGPAGEREADER_H

// Walks the pages of an Ogg file as libogg's sync finds them: a page counts where its
// capture pattern starts, its header and body are whole and its checksum holds; anything
// else is skipped up to the next "OggS", and a page cut short by the end of the data ends
// the walk. Reads through a window of two pages whatever the file's size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace LanternAudio {

class CDOggPageReader
{
public:
    enum Flags
    {
        kContinued = 0x01,  // the page's first segments end a packet begun before it
        kFirst = 0x02,      // the first page of a logical stream
        kLast = 0x04,
    };

    struct Page
    {
        int version = 0;
        int flags = 0;
        uint32_t serial = 0;
        uint32_t sequence = 0;
        const unsigned char* lacing = nullptr;  // segment sizes, segmentCount of them
        int segmentCount = 0;
        const unsigned char* body = nullptr;  // valid until the next call to next()
        size_t bodySize = 0;
        uint64_t offset = 0;  // where the page starts in the data
        uint64_t bytes = 0;   // the whole page, header and body
    };

    // Reads up to size bytes at offset into out and returns how many it read.
    using ReadAt = std::function<size_t(uint64_t offset, unsigned char* out, size_t size)>;

    // Readers of an open file (through pread, whatever its position) and of bytes in memory.
    static ReadAt readerOf(int fd);
    static ReadAt readerOf(const unsigned char* data, size_t size);

    // Whether the data holds the marker (at most eight bytes) at the offset.
    static bool markedAt(const ReadAt& read, uint64_t offset, const unsigned char* marker, size_t count);
    // Whether a capture pattern ("OggS") starts at the offset: where libsndfile finds one at
    // the start of a file, past any ID3 tags, it reads the file as Ogg.
    static bool captureAt(const ReadAt& read, uint64_t offset);

    // The largest page: a 27-byte header, 255 lacing values and 255 full segments.
    static const size_t kMaxPageBytes = 27 + 255 + 255 * 255;

    CDOggPageReader(ReadAt read, uint64_t size);

    // The next page, or false when the data holds no more.
    bool next(Page* page);

    // True once a read gave less than the data's size promised: the walk ended early.
    bool failed() const { return m_failed; }

    // The page checksum (CRC-32, polynomial 0x04C11DB7, no reflection), over a page whose
    // checksum field is zero.
    static uint32_t checksum(const unsigned char* data, size_t size, uint32_t crc = 0);

private:
    // Makes [offset, offset + count) readable in the window; false past the end of the data.
    bool cover(uint64_t offset, size_t count);
    const unsigned char* at(uint64_t offset) const { return m_window.data() + (offset - m_windowStart); }
    // Moves m_position to the next capture pattern after it, or to the end.
    void skipToNextCapture();
    bool pageChecksumHolds(size_t headerSize, size_t bodySize);

    ReadAt m_read;
    uint64_t m_size;
    uint64_t m_position = 0;
    std::vector<unsigned char> m_window;
    uint64_t m_windowStart = 0;
    size_t m_windowFill = 0;
    bool m_failed = false;
};

}

#endif
