/*
 * Inflates zlib or gzip data held in memory, whole gzip files and ".ccz" files into new[] buffers
 * the caller owns, each result capped at kMaxInflatedSize. Every memory entry point goes through
 * inflateInto, which starts its output at a hint and doubles it through growBuffer. The gzip
 * reader doubles its read chunks through growBuffer in the same way. A ".ccz" file is loaded whole
 * and its header checked; a "CCZp" body is then deciphered in place by ccDecodeEncodedPvr before a
 * single uncompress call. The keystream is static state shared by every call: changing a key part
 * marks it stale, and the next decode computes it again.
 */
#include "support/zip_support/ZipUtils.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileSystem.h"

NS_CC_BEGIN

unsigned int ZipUtils::s_uEncryptedPvrKeyParts[4] = {0, 0, 0, 0};
// Keystream that deciphers "CCZp" bodies, derived from the four key parts; it is only meaningful
// while s_bEncryptionKeyIsValid is true.
unsigned int ZipUtils::s_uEncryptionKey[ZipUtils::kEncryptionKeyWords] = {0};
// False at start and after any change to a key part, so the first decode after either computes the
// keystream again.
bool ZipUtils::s_bEncryptionKeyIsValid = false;

namespace {

// 15 window bits, plus 32: zlib and gzip headers are both recognised.
const int kAutoHeaderWindowBits = 15 + 32;
// A zero hint would never grow by doubling.
const unsigned int kMinInflateHint = 1024;

const unsigned int kGZipFirstChunk = 512u * 1024;

// Header layout as read here: signature in bytes 0 to 3, big-endian compression at 4, version at
// 6, big-endian uncompressed length at 12, body from 16.
const unsigned long kCCZHeaderSize = 16;
// A "CCZp" file is enciphered from byte 12, so its length field is deciphered along with the body
// and can be read only after prepareCCZData.
const unsigned long kCCZEncipheredOffset = 12;
const unsigned int kCCZMaxPlainVersion = 2;

// Words deciphered one by one before the sparse part starts, and its stride.
const int kDecodeDenseWords = 512;
// For a 1000-word body: words 0 to 511, then words 512, 576 and so on up to 960, which is eight
// more; all other words stay as they are.
const int kDecodeStride = 64;

const unsigned int kXXTEADelta = 0x9e3779b9;

// Owns a z_stream: open turns true only once inflateInit2 has succeeded, so an early return ends
// an initialised stream and never an uninitialised one.
struct InflateStream
{
    z_stream strm{};
    bool open = false;

    ~InflateStream()
    {
        if (open)
        {
            inflateEnd(&strm);
        }
    }

    // Clears open before inflateEnd so the destructor does not end the stream a second time, and
    // passes zlib's status back to the caller.
    int end()
    {
        open = false;
        return inflateEnd(&strm);
    }
};

struct GZipCloser
{
    void operator()(gzFile_s* file) const { gzclose(file); }
};

typedef std::unique_ptr<gzFile_s, GZipCloser> GZipHandle;

// The gzip file at the path, when it is a regular one: zlib's own open would wait for ever
// on a FIFO and read a device without end. Null after a log line otherwise.
GZipHandle openGZipFile(const char* path)
{
    struct stat info;
    std::string refusal;
    const int fd = CCFileSystem::openRegularFile(path, info, refusal);
    if (fd < 0)
    {
        // Mostly a file that is not there: the debug log's line, as getFileData's is.
        if (errno == ENOENT)
        {
            CCDebugLog("can not open gzip file %s", path);
        }
        else
        {
            CCLog("can not open gzip file %s: %s", path, refusal.c_str());
        }
        return GZipHandle();
    }
    // zlib takes the descriptor and closes it with the file.
    GZipHandle file(gzdopen(fd, "rb"));
    if (!file)
    {
        // gzdopen failed, so it did not take the descriptor and closing it is still this
        // function's job.
        close(fd);
        CCLog("can not open gzip file %s", path);
    }
    return file;
}

// A buffer of newSize bytes holding the first used bytes of the old one; null when
// the allocation fails. Never realloc: every buffer is new[]/delete[].
std::unique_ptr<unsigned char[]> growBuffer(const std::unique_ptr<unsigned char[]>& old,
                                            unsigned int used, unsigned int newSize)
{
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[newSize]);
    if (grown && used > 0)
    {
        memcpy(grown.get(), old.get(), used);
    }
    return grown;
}

unsigned int readBigEndian16(const unsigned char* p)
{
    return (static_cast<unsigned int>(p[0]) << 8) | p[1];
}

unsigned int readBigEndian32(const unsigned char* p)
{
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | p[3];
}

// Checks the ".ccz" header and deciphers a "CCZp" body in place; false when the file
// is not one this reader takes.
bool prepareCCZData(const char* filename, unsigned char* data, unsigned long size)
{
    const unsigned int compression = readBigEndian16(data + 4);
    const unsigned int version = readBigEndian16(data + 6);
    // Plain files are taken at versions 0 to kCCZMaxPlainVersion and enciphered ones only at
    // version 0; both need a compression field of 0.
    if (memcmp(data, "CCZ!", 4) == 0)
    {
        if (version > kCCZMaxPlainVersion || compression != 0)
        {
            CCLog("ccz file %s: unsupported version %u or compression %u", filename, version, compression);
            return false;
        }
        return true;
    }
    if (memcmp(data, "CCZp", 4) != 0)
    {
        CCLog("ccz file %s: unknown signature", filename);
        return false;
    }
    if (version != 0 || compression != 0)
    {
        CCLog("ccz file %s: unsupported version %u or compression %u", filename, version, compression);
        return false;
    }
    // Words are in the platform's byte order; copy them out rather than alias the bytes.
    const unsigned long wordCount = (size - kCCZEncipheredOffset) / 4;
    std::vector<unsigned int> words(wordCount);
    memcpy(words.data(), data + kCCZEncipheredOffset, wordCount * 4);
    ZipUtils::ccDecodeEncodedPvr(words.data(), static_cast<int>(wordCount));
    memcpy(data + kCCZEncipheredOffset, words.data(), wordCount * 4);
    return true;
}

}

namespace {

// Inflates into a buffer that starts at the hint and doubles up to limit. A whole stream
// that would pass the limit is refused; a prefix stops there, the rest of the stream unread.
int inflateInto(const unsigned char* in, unsigned int inLength, unsigned char** out, unsigned int* outLength,
                unsigned int hint, unsigned int limit, bool prefix)
{
    if (!out || !outLength)
    {
        return Z_STREAM_ERROR;
    }
    *out = nullptr;
    *outLength = 0;
    if (!in || inLength == 0)
    {
        CCLog("inflate: no input");
        return Z_DATA_ERROR;
    }

    // The hint is raised to at least 1024 and cut to the limit: a hint of 0 starts at 1024 bytes,
    // and a 100-byte prefix limit starts and stays at 100.
    unsigned int bufferSize = std::min(std::max(hint, kMinInflateHint), limit);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bufferSize]);
    if (!buffer)
    {
        return Z_MEM_ERROR;
    }

    InflateStream stream;
    stream.strm.next_in = const_cast<Bytef*>(in);
    stream.strm.avail_in = inLength;
    int err = inflateInit2(&stream.strm, kAutoHeaderWindowBits);
    if (err != Z_OK)
    {
        CCLog("inflate: can not start zlib: %d", err);
        return err;
    }
    stream.open = true;

    unsigned int used = 0;
    for (;;)
    {
        stream.strm.next_out = buffer.get() + used;
        stream.strm.avail_out = bufferSize - used;
        err = inflate(&stream.strm, Z_NO_FLUSH);
        // Total output over all passes: avail_out shrinks from bufferSize - used, so bufferSize -
        // avail_out includes what earlier passes wrote.
        used = bufferSize - stream.strm.avail_out;

        if (err == Z_STREAM_END)
        {
            break;
        }
        if (err == Z_NEED_DICT)
        {
            err = Z_DATA_ERROR;
        }
        // Z_BUF_ERROR only says that no progress was possible; avail_out below tells whether the
        // input or the output ran short.
        if (err != Z_OK && err != Z_BUF_ERROR)
        {
            CCLog("inflate: corrupt data (%d)", err);
            return err;
        }
        if (stream.strm.avail_out != 0)
        {
            // Output space is left, so the input ran out before the stream ended.
            CCLog("inflate: data ends before the stream does");
            return Z_DATA_ERROR;
        }
        // A prefix stops as soon as the buffer at the limit is full: with a limit of 100, the
        // first 100 bytes are returned whether or not the stream goes on.
        if (bufferSize >= limit && prefix)
        {
            break;
        }
        // The buffer is full at the limit and the stream has not ended, so the whole result would
        // pass the limit.
        if (bufferSize >= limit)
        {
            CCLog("inflate: data inflates past %u bytes", limit);
            return Z_MEM_ERROR;
        }
        // Doubles until a double would pass the limit: with a 64 MiB limit, 48 MiB grows to 64 MiB
        // and not 96. Doubling only at or under limit / 2 also keeps bufferSize * 2 from
        // overflowing.
        const unsigned int newSize = bufferSize > limit / 2 ? limit : bufferSize * 2;
        std::unique_ptr<unsigned char[]> grown = growBuffer(buffer, used, newSize);
        if (!grown)
        {
            CCLog("inflate: can not allocate %u bytes", newSize);
            return Z_MEM_ERROR;
        }
        buffer = std::move(grown);
        bufferSize = newSize;
    }

    err = stream.end();
    if (err != Z_OK)
    {
        return err;
    }
    *out = buffer.release();
    *outLength = used;
    return Z_OK;
}

}

int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out, unsigned int* outLength,
                                      unsigned int outLengthHint)
{
    return inflateInto(in, inLength, out, outLength, outLengthHint, kMaxInflatedSize, false);
}

int ZipUtils::ccInflateMemoryPrefix(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                    unsigned int maxLength)
{
    unsigned int outLength = 0;
    // Hint and limit are both maxLength, capped at kMaxInflatedSize, so inflateInto allocates once
    // and never grows: a full buffer simply ends the prefix.
    const int err = inflateInto(in, inLength, out, &outLength, maxLength, std::min(maxLength, kMaxInflatedSize), true);
    if (err != Z_OK || !*out)
    {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out, unsigned int outLengthHint)
{
    if (!out)
    {
        return 0;
    }
    unsigned int outLength = 0;
    const int err = ccInflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err != Z_OK || !*out)
    {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

int ZipUtils::ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return ccInflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out)
{
    if (!out)
    {
        return -1;
    }
    *out = nullptr;
    if (!path)
    {
        return -1;
    }
    GZipHandle file(openGZipFile(path));
    if (!file)
    {
        return -1;
    }

    // total is the buffer size, offset the bytes read so far, and chunk what the next gzread asks
    // for; offset + chunk equals total before each read.
    unsigned int total = kGZipFirstChunk;
    unsigned int chunk = kGZipFirstChunk;
    unsigned int offset = 0;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[total]);
    if (!buffer)
    {
        return -1;
    }

    for (;;)
    {
        const int len = gzread(file.get(), buffer.get() + offset, chunk);
        if (len < 0)
        {
            CCLog("can not read gzip file %s", path);
            return -1;
        }
        offset += static_cast<unsigned int>(len);
        // Errors come back negative, so a short read is the end of the data; a file exactly total
        // bytes long ends on the next read, which returns 0.
        if (static_cast<unsigned int>(len) < chunk)
        {
            break;
        }
        // The buffer is full at the cap; reading one byte more tells an exact fit from a file that
        // inflates further.
        if (total >= kMaxInflatedSize)
        {
            unsigned char probe = 0;
            if (gzread(file.get(), &probe, 1) != 0)
            {
                CCLog("gzip file %s inflates past %u bytes", path, kMaxInflatedSize);
                return -1;
            }
            break;
        }
        // Each chunk twice the last, so large files need few reads.
        const unsigned int newTotal =
            chunk * 2 > kMaxInflatedSize - total ? kMaxInflatedSize : total + chunk * 2;
        // Example: a full first 512 KiB read gives total 1.5 MiB with a 1 MiB chunk, then 3.5 MiB
        // with 2 MiB, then 7.5 MiB with 4 MiB, until the last step is cut to end at
        // kMaxInflatedSize.
        chunk = newTotal - total;
        std::unique_ptr<unsigned char[]> grown = growBuffer(buffer, offset, newTotal);
        if (!grown)
        {
            CCLog("can not allocate %u bytes for gzip file %s", newTotal, path);
            return -1;
        }
        buffer = std::move(grown);
        total = newTotal;
    }

    // A truncated or corrupt member shows up here even after a short successful read.
    int zerr = Z_OK;
    gzerror(file.get(), &zerr);
    if (zerr != Z_OK)
    {
        CCLog("gzip file %s is damaged (%d)", path, zerr);
        return -1;
    }
    *out = buffer.release();
    // An empty gzip file returns 0 with a non-null buffer, which the caller still frees.
    return static_cast<int>(offset);
}

int ZipUtils::ccInflateCCZFile(const char* filename, unsigned char** out)
{
    if (!out)
    {
        return -1;
    }
    *out = nullptr;
    if (!filename)
    {
        return -1;
    }
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileData(filename, "rb", &size, true));
    if (!data)
    {
        // Not there: getFileData has told the debug log.
        return -1;
    }
    if (size == 0)
    {
        CCLog("ccz file %s is empty", filename);
        return -1;
    }
    if (size < kCCZHeaderSize)
    {
        CCLog("ccz file %s is shorter than its header", filename);
        return -1;
    }
    if (!prepareCCZData(filename, data.get(), size))
    {
        return -1;
    }

    const unsigned int length = readBigEndian32(data.get() + 12);
    if (length == 0 || length > kMaxInflatedSize)
    {
        CCLog("ccz file %s: refused uncompressed length %u", filename, length);
        return -1;
    }
    const unsigned long bodySize = size - kCCZHeaderSize;
    // Deflate expands by at most kMaxDeflateRatio, so a 100-byte body that claims more than 103200
    // bytes is refused before any allocation.
    if (length > bodySize * kMaxDeflateRatio)
    {
        CCLog("ccz file %s: uncompressed length %u is more than its body can hold", filename, length);
        return -1;
    }
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[length]);
    if (!buffer)
    {
        CCLog("can not allocate %u bytes for ccz file %s", length, filename);
        return -1;
    }
    uLongf destLength = length;
    // uncompress wants a zlib-wrapped body and fills at most length bytes; a body that gives fewer
    // bytes, or needs more room, is refused below.
    const int err = uncompress(buffer.get(), &destLength, data.get() + kCCZHeaderSize, bodySize);
    if (err != Z_OK || destLength != length)
    {
        CCLog("ccz file %s: body does not inflate to the %u bytes of its header (%d)", filename, length, err);
        return -1;
    }
    *out = buffer.release();
    return static_cast<int>(length);
}

void ZipUtils::ccSetPvrEncryptionKeyPart(int index, unsigned int value)
{
    if (index < 0 || index > 3)
    {
        CCLog("ccz key part index %d out of range", index);
        return;
    }
    // Setting the same value keeps the keystream, so setting an unchanged full key again costs no
    // recomputation.
    if (s_uEncryptedPvrKeyParts[index] == value)
    {
        return;
    }
    s_uEncryptedPvrKeyParts[index] = value;
    s_bEncryptionKeyIsValid = false;
}

void ZipUtils::ccSetPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2,
                                     unsigned int keyPart3, unsigned int keyPart4)
{
    ccSetPvrEncryptionKeyPart(0, keyPart1);
    ccSetPvrEncryptionKeyPart(1, keyPart2);
    ccSetPvrEncryptionKeyPart(2, keyPart3);
    ccSetPvrEncryptionKeyPart(3, keyPart4);
}

// Fills s_uEncryptionKey by enciphering 1024 zero words in place as one XXTEA block under the four
// key parts, then marks it valid.
void ZipUtils::computeEncryptionKey()
{
    // The keystream is a block of zero words enciphered with XXTEA under the key.
    unsigned int* v = s_uEncryptionKey;
    const unsigned int* key = s_uEncryptedPvrKeyParts;
    const int n = kEncryptionKeyWords;
    memset(v, 0, sizeof(s_uEncryptionKey));

    // Integer division makes 6 + 52 / 1024 equal to 6 rounds.
    int rounds = 6 + 52 / n;
    unsigned int sum = 0;
    unsigned int z = v[n - 1];
    do
    {
        sum += kXXTEADelta;
        const unsigned int e = (sum >> 2) & 3;
        for (int p = 0; p < n; ++p)
        {
            const unsigned int y = v[(p + 1) % n];
            const unsigned int mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                                    ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            v[p] += mx;
            z = v[p];
        }
    } while (--rounds);
    s_bEncryptionKeyIsValid = true;
}

void ZipUtils::ccDecodeEncodedPvr(unsigned int* data, int len)
{
    if (!data || len <= 0)
    {
        return;
    }
    // Computed lazily here, so the key used is whichever one was set last before the first decode.
    if (!s_bEncryptionKeyIsValid)
    {
        computeEncryptionKey();
    }

    int keyIndex = 0;
    const int dense = std::min(len, kDecodeDenseWords);
    for (int i = 0; i < dense; ++i)
    {
        data[i] ^= s_uEncryptionKey[keyIndex];
        // keyIndex carries on from the dense part into the sparse one and wraps at
        // kEncryptionKeyWords; in the 1000-word example the sparse words use keystream words 512
        // to 519.
        keyIndex = (keyIndex + 1) % kEncryptionKeyWords;
    }
    for (int i = kDecodeDenseWords; i < len; i += kDecodeStride)
    {
        data[i] ^= s_uEncryptionKey[keyIndex];
        keyIndex = (keyIndex + 1) % kEncryptionKeyWords;
    }
}

NS_CC_END
