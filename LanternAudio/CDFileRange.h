#ifndef LANTERN_AUDIO_CDFILERANGE_H
#define LANTERN_AUDIO_CDFILERANGE_H

// A range of an open file that libsndfile reads as the whole file, through its virtual I/O:
// the header checks read the range through the same descriptor, so what they checked is all
// a decoder can reach. Owns the descriptor; one thread at a time.

#include <sndfile.h>

#include <cstdint>

#include "LanternAudio/CDOggPageReader.h"

namespace LanternAudio {

class CDFileRange
{
public:
    // Takes the descriptor, which it closes. The range is empty until set.
    explicit CDFileRange(int fd);
    ~CDFileRange();
    CDFileRange(const CDFileRange&) = delete;
    CDFileRange& operator=(const CDFileRange&) = delete;

    // The whole file as it is now, to find the range in: it may have been written since.
    CDOggPageReader::ReadAt fileReader() const { return CDOggPageReader::readerOf(m_fd); }
    uint64_t fileSize() const;
    // Never while a file opened on the range is open. The end shows again.
    void setRange(uint64_t start, uint64_t end);
    // libsndfile is not told where the range ends (a seek from its end fails), so it takes a
    // stream of frames it would size from a guess as one of unknown length. Never while a file
    // opened on the range is open.
    void hideEnd() { m_endHidden = true; }

    uint64_t size() const { return m_size; }
    // Reads at offsets within the range, whatever the position libsndfile reads from.
    CDOggPageReader::ReadAt reader() const;

    // Opens the range for reading; null with libsndfile's error code otherwise. The range
    // outlives the file.
    SNDFILE* open(SF_INFO* info, int* errorCode);

private:
    size_t readAt(uint64_t offset, void* out, size_t count) const;

    static sf_count_t sizeOf(void* range);
    static sf_count_t seekTo(sf_count_t offset, int whence, void* range);
    static sf_count_t readNext(void* out, sf_count_t count, void* range);
    static sf_count_t writeNone(const void* data, sf_count_t count, void* range);
    static sf_count_t tell(void* range);

    int m_fd;
    uint64_t m_start = 0;
    uint64_t m_size = 0;
    uint64_t m_position = 0;  // libsndfile's, within the range
    bool m_endHidden = false;
};

}

#endif
