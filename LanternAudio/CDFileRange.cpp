/*
 * Presents a byte range of a descriptor to libsndfile as a whole file. setRange fixes the start
 * and length, and open passes the static callbacks with this object as their user data. Each read
 * goes through readAt, which clamps to the range and adds its start. The position the callbacks
 * move is kept apart from readAt's offsets, so reader() can read anywhere while a decoder is
 * partway through the stream.
 */
#include "LanternAudio/CDFileRange.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace LanternAudio {

CDFileRange::CDFileRange(int fd) : m_fd(fd) {}

CDFileRange::~CDFileRange()
{
    ::close(m_fd);
}

uint64_t CDFileRange::fileSize() const
{
    struct stat status;
    // A failed fstat and a size of zero or less both give 0.
    return fstat(m_fd, &status) == 0 && status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

void CDFileRange::setRange(uint64_t start, uint64_t end)
{
    m_start = start;
    // An end at or before the start gives an empty range, which reads nothing.
    m_size = end > start ? end - start : 0;
    m_position = 0;
    m_endHidden = false;
}

CDOggPageReader::ReadAt CDFileRange::reader() const
{
    return [this](uint64_t offset, unsigned char* out, size_t count) { return readAt(offset, out, count); };
}

size_t CDFileRange::readAt(uint64_t offset, void* out, size_t count) const
{
    if (offset >= m_size)
    {
        return 0;
    }
    // Clamped to the range: with 100 bytes in range, reading 50 at offset 80 asks for 20.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, m_size - offset));
    size_t done = 0;
    while (done < wanted)
    {
        // pread may return fewer bytes than asked, so the loop goes on until wanted is met; an
        // error or the end of the file stops it with what was read so far.
        const ssize_t got = pread(m_fd, static_cast<char*>(out) + done, wanted - done,
                                  static_cast<off_t>(m_start + offset + done));
        if (got <= 0)
        {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

SNDFILE* CDFileRange::open(SF_INFO* info, int* errorCode)
{
    SF_VIRTUAL_IO io = {sizeOf, seekTo, readNext, writeNone, tell};
    m_position = 0;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, info, this);
    *errorCode = file ? SF_ERR_NO_ERROR : sf_error(nullptr);
    return file;
}

sf_count_t CDFileRange::sizeOf(void* range)
{
    return static_cast<sf_count_t>(static_cast<CDFileRange*>(range)->m_size);
}

sf_count_t CDFileRange::seekTo(sf_count_t offset, int whence, void* range)
{
    CDFileRange* self = static_cast<CDFileRange*>(range);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
    {
        base = static_cast<sf_count_t>(self->m_position);
    }
    else if (whence == SEEK_END)
    {
        if (self->m_endHidden)
        {
            return -1;
        }
        base = static_cast<sf_count_t>(self->m_size);
    }
    // Past the end reads nothing, as a file does; before the start is refused.
    if (offset < -base || (offset > 0 && base > SF_COUNT_MAX - offset))
    {
        return -1;
    }
    self->m_position = static_cast<uint64_t>(base + offset);
    return base + offset;
}

sf_count_t CDFileRange::readNext(void* out, sf_count_t count, void* range)
{
    CDFileRange* self = static_cast<CDFileRange*>(range);
    if (count <= 0)
    {
        return 0;
    }
    const size_t got = self->readAt(self->m_position, out, static_cast<size_t>(count));
    self->m_position += got;
    return static_cast<sf_count_t>(got);
}

sf_count_t CDFileRange::writeNone(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t CDFileRange::tell(void* range)
{
    return static_cast<sf_count_t>(static_cast<CDFileRange*>(range)->m_position);
}

}
