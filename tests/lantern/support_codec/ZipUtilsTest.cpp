/*
 * Tests the ZipUtils inflate functions on streams built here with zlib: whole-buffer inflation
 * with a size hint, prefix inflation, gzip files, and the ".ccz" container, both plain and
 * enciphered with a keystream. sampleData, deflateWith and zeroBomb produce the input. The
 * wrappers call the library, copy its heap buffer into a vector and delete[] it. They seed the out
 * pointer with the non-null value 1, so a failing call can be seen to reset it to null. File tests
 * write into the documents folder of the FileTestFolders fixture. Key tests set the shared PVR key
 * through ScopedCCZKey, which writes zeros back into all four parts on scope exit.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/FileTestFolders.h"
#include "support/zip_support/ZipUtils.h"

using namespace lantern;

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Varied, poorly compressible content of the given size.
Bytes sampleData(size_t size)
{
    Bytes data(size);
    // A fixed seed makes every run produce the same bytes, and taking bits from above bit 16 of
    // each step keeps the data hard to compress, so the stream stays close to the input size.
    unsigned int state = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<unsigned char>(state >> 16);
    }
    return data;
}

// windowBits 15 writes a zlib stream, 31 a gzip stream.
Bytes deflateWith(const Bytes& data, int windowBits, const Bytes& dictionary = Bytes())
{
    // Value-initialising the stream leaves zalloc, zfree and opaque null, which makes zlib use its
    // default allocator.
    z_stream strm{};
    EXPECT_EQ(Z_OK, deflateInit2(&strm, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY));
    if (!dictionary.empty())
    {
        // With a preset dictionary the stream header flags that one is needed, and inflate without
        // it returns Z_NEED_DICT; the dictionary test expects ZipUtils to report that as
        // Z_DATA_ERROR.
        EXPECT_EQ(Z_OK, deflateSetDictionary(&strm, dictionary.data(), dictionary.size()));
    }
    // deflateBound gives the worst case for this input, and 64 bytes are added as margin, so one
    // deflate call with Z_FINISH can finish the stream.
    Bytes out(deflateBound(&strm, data.size()) + 64);
    strm.next_in = const_cast<Bytef*>(data.data());
    strm.avail_in = static_cast<uInt>(data.size());
    strm.next_out = out.data();
    strm.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&strm, Z_FINISH));
    // total_out is the real stream length, so the vector is cut down to it.
    out.resize(strm.total_out);
    deflateEnd(&strm);
    return out;
}

Bytes zlibOf(const Bytes& data)
{
    return deflateWith(data, 15);
}

Bytes gzipOf(const Bytes& data)
{
    return deflateWith(data, 31);
}

// A stream of zeros, compressed piece by piece (run-length matching keeps a gigabyte
// cheap to build).
Bytes zeroBomb(size_t inflatedSize, int windowBits)
{
    z_stream strm{};
    // Z_RLE only matches runs of one repeated byte, which is all a stream of zeros needs, and it
    // keeps the build fast.
    EXPECT_EQ(Z_OK, deflateInit2(&strm, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_RLE));
    // One MiB of zeros is fed again and again instead of allocating the whole inflated size.
    const Bytes zeros(1 << 20, 0);
    Bytes out;
    unsigned char chunk[1 << 16];
    size_t left = inflatedSize;
    int flush = Z_NO_FLUSH;
    do
    {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        // The last piece goes with Z_FINISH. An inflatedSize of 0 also works: piece and left are
        // both 0 at once, so the first pass finishes the stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        strm.next_in = const_cast<Bytef*>(zeros.data());
        strm.avail_in = static_cast<uInt>(piece);
        // Output is drained in 64 KiB chunks until deflate leaves room in one, which means it has
        // no more output pending for this input.
        do
        {
            strm.next_out = chunk;
            strm.avail_out = sizeof(chunk);
            deflate(&strm, flush);
            out.insert(out.end(), chunk, chunk + (sizeof(chunk) - strm.avail_out));
        } while (strm.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&strm);
    return out;
}

// Holds the library status, the length it reported, and a copy of the inflated bytes.
struct InflateResult
{
    int status = 0;
    unsigned int length = 0;
    Bytes data;
};

InflateResult inflateWithStatus(const Bytes& in, unsigned int hint)
{
    InflateResult result;
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    result.status = ZipUtils::ccInflateMemoryWithHint(in.data(), static_cast<unsigned int>(in.size()), &out,
                                                      &result.length, hint);
    // On failure the out pointer must come back null with length 0; on success the buffer holds
    // exactly length bytes.
    if (out)
    {
        result.data.assign(out, out + result.length);
    }
    else
    {
        EXPECT_EQ(0u, result.length);
    }
    // delete[] on a null pointer does nothing, so this line is correct for both outcomes.
    delete[] out;
    return result;
}

Bytes inflateMemory(const Bytes& in)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int length = ZipUtils::ccInflateMemory(in.data(), static_cast<unsigned int>(in.size()), &out);
    // ccInflateMemory reports failure as length 0 and must then set the pointer to null.
    if (length == 0)
    {
        EXPECT_EQ(nullptr, out);
        return Bytes();
    }
    Bytes data(out, out + length);
    delete[] out;
    return data;
}

TEST(ZipUtils, InflatesZlibAndGzipStreamsFromMemory)
{
    const Bytes text = bytesOf("the quick brown fox jumps over the lazy dog, again and again and again");
    EXPECT_EQ(text, inflateMemory(zlibOf(text)));
    EXPECT_EQ(text, inflateMemory(gzipOf(text)));
}

TEST(ZipUtils, GrowsPastTheHintAndReturnsTheExactLength)
{
    struct Case
    {
        size_t size;
        unsigned int hint;
    };
    // Hints equal to the output, one below it, far below it, or 0 make the buffer grow from
    // different starting sizes. 3 MiB + 7 from a hint of 16 takes many growth steps, and the exact
    // length check shows the result is not the grown capacity.
    const Case cases[] = {
        {1, 1}, {1024, 1024}, {1025, 1024}, {300000, 0}, {3 * 1024 * 1024 + 7, 16}, {700000, ZipUtils::kDefaultInflateHint},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const Bytes data = sampleData(c.size);
        // Each size goes through both a zlib and a gzip stream, since the same call takes either
        // header.
        for (const Bytes& stream : {zlibOf(data), gzipOf(data)})
        {
            const InflateResult result = inflateWithStatus(stream, c.hint);
            EXPECT_EQ(Z_OK, result.status);
            EXPECT_EQ(c.size, result.length);
            EXPECT_TRUE(result.data == data);
        }
    }
}

TEST(ZipUtils, TruncatedStreamFailsAtOnceWithoutGrowing)
{
    const Bytes data = sampleData(200000);
    for (const Bytes& stream : {zlibOf(data), gzipOf(data)})
    {
        // The cuts fall inside the header (1, 2 and 10 bytes), mid-body, and in the trailer, where
        // the checksum is partly or wholly missing.
        for (size_t keep : {size_t(1), size_t(2), size_t(10), stream.size() / 2, stream.size() - 4, stream.size() - 1})
        {
            SCOPED_TRACE(keep);
            const Bytes cut(stream.begin(), stream.begin() + static_cast<long>(keep));
            // A status of "data error" rather than "memory error": it stopped as soon as
            // the input ran out instead of doubling up to the limit.
            const InflateResult result = inflateWithStatus(cut, 16);
            EXPECT_EQ(Z_DATA_ERROR, result.status);
            EXPECT_TRUE(result.data.empty());
            // The function without a hint also gives nothing for the same cut input.
            EXPECT_TRUE(inflateMemory(cut).empty());
        }
    }
}

Bytes inflatePrefix(const Bytes& stream, unsigned int maxLength)
{
    unsigned char* out = nullptr;
    const int length = ZipUtils::ccInflateMemoryPrefix(stream.data(), static_cast<unsigned int>(stream.size()), &out,
                                                       maxLength);
    // The unique_ptr takes the buffer, so delete[] runs whether or not it is null.
    std::unique_ptr<unsigned char[]> owned(out);
    return out ? Bytes(out, out + length) : Bytes();
}

TEST(ZipUtils, APrefixInflatesWhatItAsksForAndLeavesTheRestUnread)
{
    const Bytes data = sampleData(300000);
    for (const Bytes& stream : {zlibOf(data), gzipOf(data)})
    {
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), inflatePrefix(stream, 16));
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 200000), inflatePrefix(stream, 200000));
        // A stream shorter than the prefix gives all it holds.
        EXPECT_EQ(data, inflatePrefix(stream, 400000));
        // Cut after the prefix, it still gives the prefix; cut before, nothing.
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), inflatePrefix(Bytes(stream.begin(), stream.end() - 1000), 16));
        EXPECT_TRUE(inflatePrefix(Bytes(stream.begin(), stream.begin() + 100), 200000).empty());
    }
}

TEST(ZipUtils, CorruptedStreamsFail)
{
    const Bytes data = sampleData(50000);
    Bytes badBody = zlibOf(data);
    // Two bytes flipped mid-body break the deflate data or its check. A zlib stream ends in its
    // 4-byte Adler-32, so its last byte is part of that check. A gzip stream ends in CRC-32 then
    // length, 4 bytes each, so size - 6 lands inside the CRC.
    badBody[badBody.size() / 2] ^= 0x55;
    badBody[badBody.size() / 2 + 1] ^= 0xAA;
    Bytes badChecksum = zlibOf(data);
    badChecksum.back() ^= 1;
    Bytes badGzipCrc = gzipOf(data);
    badGzipCrc[badGzipCrc.size() - 6] ^= 1;
    // Text that was never deflated.
    const Bytes notCompressed = bytesOf("plain text that is no compressed stream at all");
    for (const Bytes& stream : {badBody, badChecksum, badGzipCrc, notCompressed})
    {
        const InflateResult result = inflateWithStatus(stream, 1024);
        // Any nonzero status is accepted, but no data may be returned.
        EXPECT_NE(Z_OK, result.status);
        EXPECT_TRUE(result.data.empty());
    }
}

TEST(ZipUtils, StreamNeedingADictionaryIsADataError)
{
    const Bytes dictionary = bytesOf("shared words shared words");
    const Bytes stream = deflateWith(bytesOf("shared words and more shared words"), 15, dictionary);
    EXPECT_EQ(Z_DATA_ERROR, inflateWithStatus(stream, 1024).status);
}

TEST(ZipUtils, MissingInputGivesNoBuffer)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // Null input and zero length both give 0 and set the out pointer to null.
    EXPECT_EQ(0, ZipUtils::ccInflateMemory(nullptr, 10, &out));
    EXPECT_EQ(nullptr, out);
    const unsigned char byte = 0x78;
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(0, ZipUtils::ccInflateMemory(&byte, 0, &out));
    EXPECT_EQ(nullptr, out);
    // With no out pointer there is nowhere to store a buffer, and the call must still just return
    // 0.
    EXPECT_EQ(0, ZipUtils::ccInflateMemory(&byte, 1, nullptr));
}

TEST(ZipUtils, InflatedSizeIsBoundedByTheLimit)
{
    for (int windowBits : {15, 31})
    {
        // Exactly kMaxInflatedSize bytes inflate, while one byte more fails with Z_MEM_ERROR and
        // no buffer, so the limit is inclusive. Hint 0 makes the buffer grow the whole way.
        const InflateResult atLimit = inflateWithStatus(zeroBomb(ZipUtils::kMaxInflatedSize, windowBits), 0);
        EXPECT_EQ(Z_OK, atLimit.status);
        EXPECT_EQ(ZipUtils::kMaxInflatedSize, atLimit.length);

        const InflateResult overLimit = inflateWithStatus(zeroBomb(ZipUtils::kMaxInflatedSize + 1, windowBits), 0);
        EXPECT_EQ(Z_MEM_ERROR, overLimit.status);
        EXPECT_TRUE(overLimit.data.empty());
    }
}

TEST(ZipUtils, CompressionBombFailsInBoundedMemory)
{
    // A gigabyte of zeros in about a megabyte: refused once the limit is reached.
    const Bytes bomb = zeroBomb(size_t(1) << 30, 15);
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // The call gives 0 and a null buffer once output would pass kMaxInflatedSize, rather than
    // holding the full gigabyte.
    EXPECT_EQ(0, ZipUtils::ccInflateMemory(bomb.data(), static_cast<unsigned int>(bomb.size()), &out));
    EXPECT_EQ(nullptr, out);
}

// ---- gzip files

class ZipUtilsFiles : public lantern_test::FileTestFolders
{
protected:
    std::string writeBytes(const std::string& name, const Bytes& bytes)
    {
        // Returns the path of the written file, which the callers hand to the readers.
        return writeDocumentsFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // Both readers take a path and an out pointer and return an int, so one helper checks either.
    int readGZip(const std::string& path, Bytes* data) { return read(&ZipUtils::ccInflateGZipFile, path, data); }
    int readCCZ(const std::string& path, Bytes* data) { return read(&ZipUtils::ccInflateCCZFile, path, data); }

private:
    // -1 (and no buffer) or the length, with the data read.
    int read(int (*reader)(const char*, unsigned char**), const std::string& path, Bytes* data)
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int length = reader(path.c_str(), &out);
        if (length < 0)
        {
            EXPECT_EQ(nullptr, out);
            return length;
        }
        data->assign(out, out + length);
        delete[] out;
        return length;
    }
};

TEST_F(ZipUtilsFiles, GZipFilesOfEverySizeReadExactly)
{
    // Around the first chunk (512 KiB) and the grown totals (1.5 MiB, 3.5 MiB).
    for (size_t size : {size_t(0), size_t(5), size_t(512 * 1024 - 1), size_t(512 * 1024), size_t(512 * 1024 + 1),
                        size_t(1536 * 1024), size_t(3584 * 1024 + 3)})
    {
        SCOPED_TRACE(size);
        const Bytes data = sampleData(size);
        const std::string path = writeBytes("data.gz", gzipOf(data));
        Bytes read;
        // The result is the inflated length; size 0 shows an empty gzip file reads as length 0,
        // not -1.
        EXPECT_EQ(static_cast<int>(size), readGZip(path, &read));
        EXPECT_TRUE(read == data);
    }
}

TEST_F(ZipUtilsFiles, DamagedOrMissingGZipFilesFail)
{
    const Bytes stream = gzipOf(sampleData(100000));
    Bytes corrupt = stream;
    // The damaged cases are two bytes flipped mid-body, one bit of the CRC flipped at size - 6,
    // and half of the stream; each must give -1.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    corrupt[corrupt.size() / 2 + 3] ^= 0xFF;
    Bytes badCrc = stream;
    badCrc[badCrc.size() - 6] ^= 1;
    const Bytes truncated(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
    for (const Bytes& bytes : {corrupt, badCrc, truncated})
    {
        Bytes read;
        EXPECT_EQ(-1, readGZip(writeBytes("bad.gz", bytes), &read));
    }
    Bytes read;
    // A path that was never written gives -1, and so does a null path.
    EXPECT_EQ(-1, readGZip(m_documents + "/missing.gz", &read));
    unsigned char* out = nullptr;
    EXPECT_EQ(-1, ZipUtils::ccInflateGZipFile(nullptr, &out));
}

TEST_F(ZipUtilsFiles, GZipBombFileFailsInBoundedMemory)
{
    Bytes read;
    // 256 MiB of zeros passes kMaxInflatedSize and is refused, while a stream of exactly the limit
    // reads in full, so the file reader keeps the same inclusive bound.
    EXPECT_EQ(-1, readGZip(writeBytes("bomb.gz", zeroBomb(size_t(256) << 20, 31)), &read));
    EXPECT_EQ(static_cast<int>(ZipUtils::kMaxInflatedSize),
              readGZip(writeBytes("limit.gz", zeroBomb(ZipUtils::kMaxInflatedSize, 31)), &read));
}

// ---- ".ccz" files

void putBigEndian16(Bytes* bytes, size_t offset, unsigned int value)
{
    (*bytes)[offset] = static_cast<unsigned char>(value >> 8);
    (*bytes)[offset + 1] = static_cast<unsigned char>(value);
}

void putBigEndian32(Bytes* bytes, size_t offset, unsigned int value)
{
    // The high 16 bits go first, so the most significant byte lands at offset.
    putBigEndian16(bytes, offset, value >> 16);
    putBigEndian16(bytes, offset + 2, value & 0xFFFF);
}

Bytes cczFile(const char* signature, unsigned int compression, unsigned int version, unsigned int length,
              const Bytes& body)
{
    // The 16-byte header holds a 4-byte signature, a 16-bit compression type at 4, a 16-bit
    // version at 6, zeros at 8 to 11, and the 32-bit big-endian inflated length at 12. The zlib
    // body follows it.
    Bytes file(16, 0);
    memcpy(file.data(), signature, 4);
    putBigEndian16(&file, 4, compression);
    putBigEndian16(&file, 6, version);
    putBigEndian32(&file, 12, length);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes plainCCZ(const Bytes& data, unsigned int version = 0)
{
    // Compression type 0 with a zlib body is the form the reader accepts.
    return cczFile("CCZ!", 0, version, static_cast<unsigned int>(data.size()), zlibOf(data));
}

// The published XXTEA block cipher, written out independently of the engine's.
std::vector<unsigned int> xxteaEncipher(std::vector<unsigned int> v, const unsigned int key[4])
{
    const unsigned int n = static_cast<unsigned int>(v.size());
    // Rounds are 6 + 52 / n, so the 1024-word keystream block gets 6 rounds.
    unsigned int rounds = 6 + 52 / n;
    unsigned int sum = 0;
    unsigned int z = v[n - 1];
    unsigned int y = 0;
    while (rounds-- > 0)
    {
        sum += 0x9e3779b9;
        const unsigned int e = (sum >> 2) & 3;
        unsigned int p = 0;
        for (; p < n - 1; ++p)
        {
            y = v[p + 1];
            // The key word is picked by the low two bits of p XOR e, so the key word used shifts
            // as sum changes.
            v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = v[p];
        }
        // The last word is mixed with the first as its neighbour, closing the ring.
        y = v[0];
        v[n - 1] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        z = v[n - 1];
    }
    return v;
}

// Enciphers the words from offset 12 as a "CCZp" writer does, with the reference keystream.
Bytes encipherCCZ(Bytes file, const unsigned int key[4])
{
    // The keystream is 1024 zero words enciphered with the key.
    const std::vector<unsigned int> keystream = xxteaEncipher(std::vector<unsigned int>(1024, 0), key);
    // Words are counted from offset 12, so the header's length field is enciphered too. Any
    // trailing 1 to 3 bytes are left plain.
    const size_t words = (file.size() - 12) / 4;
    size_t keyIndex = 0;
    // memcpy keeps native byte order and avoids unaligned word access.
    auto encipherWord = [&](size_t word) {
        unsigned int value;
        memcpy(&value, file.data() + 12 + word * 4, 4);
        value ^= keystream[keyIndex];
        keyIndex = (keyIndex + 1) % 1024;
        memcpy(file.data() + 12 + word * 4, &value, 4);
    };
    // The first 512 words are all XORed. Past them, only every 64th word is, continuing through
    // the keystream and wrapping at 1024.
    for (size_t w = 0; w < std::min<size_t>(words, 512); ++w)
    {
        encipherWord(w);
    }
    for (size_t w = 512; w < words; w += 64)
    {
        encipherWord(w);
    }
    return file;
}

class ScopedCCZKey
{
public:
    explicit ScopedCCZKey(const unsigned int key[4])
    {
        ZipUtils::ccSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    }
    // Writes zeros into all four key parts so a key does not carry into later tests.
    ~ScopedCCZKey() { ZipUtils::ccSetPvrEncryptionKey(0, 0, 0, 0); }
};

TEST_F(ZipUtilsFiles, PlainCCZFilesOfAcceptedVersionsInflate)
{
    const Bytes data = sampleData(70000);
    // Versions 0, 1 and 2 are accepted for a plain "CCZ!" file; the next test shows version 3 is
    // not.
    for (unsigned int version : {0u, 1u, 2u})
    {
        Bytes read;
        EXPECT_EQ(70000, readCCZ(writeBytes("tex.pvr.ccz", plainCCZ(data, version)), &read));
        EXPECT_TRUE(read == data);
    }
}

TEST_F(ZipUtilsFiles, CCZFilesWithBadHeadersAreRefused)
{
    const Bytes data = sampleData(5000);
    const Bytes body = zlibOf(data);
    const unsigned int size = static_cast<unsigned int>(data.size());
    const Bytes good = plainCCZ(data);
    struct Case
    {
        const char* what;
        Bytes file;
    };
    // Each case breaks one thing. The enciphered signature takes only version 0, and the stated
    // length must match the inflated size exactly, so size + 1, size - 1 and 0 all fail.
    const Case cases[] = {
        {"version 3", cczFile("CCZ!", 0, 3, size, body)},
        {"compression 1", cczFile("CCZ!", 1, 0, size, body)},
        {"enciphered version 1", cczFile("CCZp", 0, 1, size, body)},
        {"enciphered compression 1", cczFile("CCZp", 1, 0, size, body)},
        {"unknown signature", cczFile("CCZ?", 0, 0, size, body)},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 15)},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
        {"length larger than the data", cczFile("CCZ!", 0, 0, size + 1, body)},
        {"length smaller than the data", cczFile("CCZ!", 0, 0, size - 1, body)},
        {"length zero", cczFile("CCZ!", 0, 0, 0, body)},
        {"length past the limit", cczFile("CCZ!", 0, 0, 0xFFFFFFFFu, body)},
        {"truncated body", Bytes(good.begin(), good.end() - 10)},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes read;
        EXPECT_EQ(-1, readCCZ(writeBytes("bad.ccz", c.file), &read));
    }
    Bytes read;
    EXPECT_EQ(-1, readCCZ(m_documents + "/missing.ccz", &read));
}

TEST_F(ZipUtilsFiles, CCZLengthBeyondWhatItsBodyCanHoldIsRefusedBeforeAllocating)
{
    // 25 bytes that claim the largest length taken.
    const Bytes file = cczFile("CCZ!", 0, 0, ZipUtils::kMaxInflatedSize, zlibOf(bytesOf("x")));
    // This guards the premise: even at kMaxDeflateRatio inflated bytes per file byte, this file
    // could not reach the length it claims, so the reader can refuse it from the sizes alone.
    ASSERT_LT(file.size() * ZipUtils::kMaxDeflateRatio, ZipUtils::kMaxInflatedSize);
    testing::internal::CaptureStdout();
    Bytes read;
    const int length = readCCZ(writeBytes("claims.ccz", file), &read);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(-1, length);
    EXPECT_NE(log.find("more than its body can hold"), std::string::npos) << log;

    // The densest stream there is still reads.
    const Bytes zeros(4 * 1024 * 1024, 0);
    EXPECT_EQ(static_cast<int>(zeros.size()), readCCZ(writeBytes("zeros.ccz", plainCCZ(zeros)), &read));
    EXPECT_TRUE(read == zeros);
}

TEST_F(ZipUtilsFiles, EncipheredCCZReadsWithItsKeyOnly)
{
    const unsigned int key[4] = {0x12345678u, 0x9abcdef0u, 0x0badf00du, 0xcafebabeu};
    // Big enough that the sparse words past 512 are enciphered too.
    const Bytes data = sampleData(200000);
    const Bytes plain = cczFile("CCZp", 0, 0, static_cast<unsigned int>(data.size()), zlibOf(data));
    // The header is built plain, then enciphered from offset 12 over the whole file.
    const std::string path = writeBytes("tex.pvr.ccz", encipherCCZ(plain, key));
    {
        // The key is set only for this block, so it is back to zeros before the other key is
        // tried.
        ScopedCCZKey withKey(key);
        Bytes read;
        EXPECT_EQ(200000, readCCZ(path, &read));
        EXPECT_TRUE(read == data);
    }
    const unsigned int otherKey[4] = {1, 2, 3, 4};
    ScopedCCZKey withOtherKey(otherKey);
    Bytes read;
    // With the wrong key the deciphered header or stream no longer checks out, so the read gives
    // -1.
    EXPECT_EQ(-1, readCCZ(path, &read));
}

TEST_F(ZipUtilsFiles, CCZReadsThroughTheDescrambler)
{
    const Bytes data = sampleData(3000);
    const std::string path = writeBytes("tex.ccz", plainCCZ(data));
    lantern_test::ScopedDescrambleSwitch on(true);
    // The file is scrambled while the switch is on, and the read still yields the original data,
    // so readCCZ loads through the descrambler.
    lantern_test::scrambleFile(path);
    Bytes read;
    EXPECT_EQ(3000, readCCZ(path, &read));
    EXPECT_TRUE(read == data);
}

// ---- the "CCZp" keystream

TEST(ZipUtils, DecodingXorsTheDenseWordsThenEvery64thWithTheKeystream)
{
    const unsigned int key[4] = {0xdeadbeefu, 1u, 0x80000000u, 0x7fffffffu};
    ScopedCCZKey withKey(key);
    const std::vector<unsigned int> keystream = xxteaEncipher(std::vector<unsigned int>(1024, 0), key);
    // Past 512 + 512 * 64 words the sparse walk has used the whole keystream and wraps.
    const int count = 512 + 513 * 64 + 5;
    std::vector<unsigned int> words(count, 0);
    // Decoding all-zero words leaves exactly the keystream in the positions it touches and zeros
    // everywhere else.
    ZipUtils::ccDecodeEncodedPvr(words.data(), count);

    std::vector<unsigned int> expected(count, 0);
    int keyIndex = 0;
    for (int i = 0; i < 512; ++i)
    {
        expected[i] = keystream[keyIndex++];
    }
    for (int i = 512; i < count; i += 64)
    {
        expected[i] = keystream[keyIndex++ % 1024];
    }
    EXPECT_EQ(expected, words);
    // Word 512 + 512 * 64 is the 513th sparse word. The 512 dense words and the 512 sparse words
    // before it used keystream entries 0 to 1023, so this one wraps to entry 0.
    EXPECT_EQ(keystream[0], words[512 + 512 * 64]);

    // Applying it again restores the data.
    ZipUtils::ccDecodeEncodedPvr(words.data(), count);
    EXPECT_EQ(std::vector<unsigned int>(count, 0), words);
}

TEST(ZipUtils, ChangingTheKeyChangesTheKeystream)
{
    const unsigned int keyA[4] = {1, 2, 3, 4};
    const unsigned int keyB[4] = {1, 2, 3, 5};
    unsigned int a = 0;
    unsigned int b = 0;
    unsigned int again = 0;
    {
        ScopedCCZKey withKey(keyA);
        // Decoding a single word uses only keystream entry 0.
        ZipUtils::ccDecodeEncodedPvr(&a, 1);
    }
    {
        ScopedCCZKey withKey(keyB);
        ZipUtils::ccDecodeEncodedPvr(&b, 1);
    }
    {
        ScopedCCZKey withKey(keyA);
        ZipUtils::ccDecodeEncodedPvr(&again, 1);
    }
    EXPECT_NE(a, b);
    EXPECT_EQ(a, again);
    // The library's first keystream word equals the reference cipher's for the same key.
    EXPECT_EQ(xxteaEncipher(std::vector<unsigned int>(1024, 0), keyB)[0], b);
}

TEST(ZipUtils, KeyPartOutOfRangeIsIgnored)
{
    unsigned int before = 0;
    ZipUtils::ccDecodeEncodedPvr(&before, 1);
    // Indexes 4 and -1 are outside the four key parts. The word decoded before and after is the
    // same, so neither call changed the key.
    ZipUtils::ccSetPvrEncryptionKeyPart(4, 99);
    ZipUtils::ccSetPvrEncryptionKeyPart(-1, 99);
    unsigned int after = 0;
    ZipUtils::ccDecodeEncodedPvr(&after, 1);
    EXPECT_EQ(before, after);
}

}
