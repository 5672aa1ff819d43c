/*
 * Opens a zip archive for minizip by mapping its whole file read-only and giving minizip stream
 * callbacks that read from the mapping instead of from a file. The constructor opens the path as a
 * regular file and maps it. It closes the descriptor, then calls unzOpen2_64 with this object as
 * the opaque value. Each stream minizip opens gets a Cursor of its own over the mapped bytes. The
 * destructor closes the minizip handle before unmapping, so no cursor outlives the bytes it points
 * at.
 */
#include "platform/linux/CCMappedZip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/CCFileSystem.h"

NS_CC_BEGIN

namespace {

const unsigned long kStoredMethod = 0;

// Where minizip reads in the mapping.
struct Cursor
{
    const unsigned char* data;
    size_t size;
    size_t position;
};

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int mode)
{
    // Only read-only opens are served; a request to write gets null, which minizip takes as a
    // failed open.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
    {
        return nullptr;
    }
    const CCMappedZip* zip = static_cast<const CCMappedZip*>(opaque);
    // The path minizip passes is ignored: every stream reads the same mapping from offset 0, so
    // several can be open at once.
    return new Cursor{zip->data(), zip->size(), 0};
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    Cursor* cursor = static_cast<Cursor*>(stream);
    // Reads are clipped at the end of the mapping. For example, 10 bytes asked at position 95 of
    // 100 copies 5, and a read at the end copies 0.
    const size_t count = std::min<size_t>(size, cursor->size - cursor->position);
    memcpy(buffer, cursor->data + cursor->position, count);
    cursor->position += count;
    return static_cast<uLong>(count);
}

// Writes always report no bytes written.
uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return static_cast<Cursor*>(stream)->position;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    Cursor* cursor = static_cast<Cursor*>(stream);
    ZPOS64_T base = 0;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = cursor->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = cursor->size;
        break;
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    default:
        return -1;
    }
    // Like a file, a place past the end may be sought; reading there gives nothing.
    if (offset > static_cast<ZPOS64_T>(-1) - base)
    {
        return -1;
    }
    // A position past the end is clamped to the size, so size - position in readStream never
    // underflows.
    cursor->position = static_cast<size_t>(std::min<ZPOS64_T>(base + offset, cursor->size));
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf stream)
{
    // Each cursor is freed here, once per stream opened.
    delete static_cast<Cursor*>(stream);
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf)
{
    // No error is ever reported for a stream.
    return 0;
}

}

bool CCMappedZip::readsMethod(unsigned long method)
{
    return method == kStoredMethod || method == Z_DEFLATED;
}

CCMappedZip::CCMappedZip(const std::string& path)
    : m_data(nullptr)
    , m_size(0)
    , m_zip(nullptr)
{
    // A FIFO named as an archive would hold the open for ever.
    struct stat info;
    std::string refusal;
    const int fd = CCFileSystem::openRegularFile(path, info, refusal);
    // An empty file is not mapped, since mmap refuses a zero length, so it leaves handle() null.
    if (fd < 0 || info.st_size <= 0)
    {
        if (fd >= 0)
        {
            close(fd);
        }
        return;
    }
    void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (mapped == MAP_FAILED)
    {
        return;
    }
    m_data = static_cast<const unsigned char*>(mapped);
    m_size = static_cast<size_t>(info.st_size);
    // minizip keeps the table, and this archive as its opaque value; each stream it opens
    // gets a cursor of its own.
    zlib_filefunc64_def functions = {openStream, readStream, writeStream, tellStream,
                                     seekStream, closeStream, streamError, this};
    // On failure m_zip stays null, while the mapping stays until destruction.
    m_zip = unzOpen2_64(path.c_str(), &functions);
}

CCMappedZip::~CCMappedZip()
{
    if (m_zip)
    {
        unzClose(m_zip);
    }
    if (m_data)
    {
        munmap(const_cast<unsigned char*>(m_data), m_size);
    }
}

NS_CC_END
