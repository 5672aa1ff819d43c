/*
 * Callers open, read until 0, then close, and only close reports whether the entry matched. open
 * checks the method, password and sizes, asks minizip for raw bytes, verifies the encryption
 * header and prepares inflate. Every read goes through readRaw, which decrypts, and then through a
 * stored or a deflate path. read folds the output into a running CRC and byte count, and any error
 * sticks, so later reads fail too.
 */
#include "ZipEntryReader.h"

#include <algorithm>

#include "platform/linux/CCMappedZip.h"

namespace {

const unsigned kRawBufferBytes = 16384;
const uint64_t kLocalHeaderBytes = 30;

}

ZipEntryReader::ZipEntryReader(unzFile archive, const unz_file_info64& info, const std::string& password)
    : m_archive(archive), m_info(info), m_password(password)
{
}

ZipEntryReader::~ZipEntryReader()
{
    if (m_open)
    {
        close();
    }
}

bool ZipEntryReader::open()
{
    if (!lantern::CCMappedZip::readsMethod(m_info.compression_method))
    {
        return false;
    }
    if (encrypted() && m_password.empty())
    {
        return false;
    }
    // The encryption header counts in the compressed size: a stored, encrypted entry of 100 bytes
    // must claim 112 compressed.
    const uint64_t header = encrypted() ? ZipCrypto::kHeaderBytes : 0;
    // Stored data is its own size; anything else cannot be what the entry claims.
    if (m_info.compressed_size < header || (!deflated() && m_info.compressed_size - header != m_info.uncompressed_size))
    {
        return false;
    }
    int method = 0;
    int level = 0;
    // The final 1 asks minizip for raw bytes, so it neither decrypts nor inflates them.
    if (unzOpenCurrentFile2(m_archive, &method, &level, 1) != UNZ_OK)
    {
        return false;
    }
    m_open = true;
    const uint64_t data = unzGetCurrentFileZStreamPos64(m_archive);
    // The min clamp makes a small position give 0 rather than wrap around.
    m_firstByte = data - std::min(data, kLocalHeaderBytes + m_info.size_filename);
    m_endByte = data + m_info.compressed_size;
    m_crc = crc32(0L, Z_NULL, 0);
    if (encrypted())
    {
        m_crypto = std::make_unique<ZipCrypto>(m_password);
        unsigned char check[ZipCrypto::kHeaderBytes];
        // m_open is already set, so a failure here still leaves close to release the entry.
        if (unzReadCurrentFile(m_archive, check, sizeof(check)) != static_cast<int>(sizeof(check)))
        {
            return false;
        }
        m_crypto->decrypt(check, sizeof(check));
        // With a data descriptor the check byte comes from the time, else from the CRC.
        const unsigned char expected = (m_info.flag & 8u) ? static_cast<unsigned char>((m_info.dosDate >> 8) & 0xffu)
                                                           : static_cast<unsigned char>((m_info.crc >> 24) & 0xffu);
        if (check[ZipCrypto::kHeaderBytes - 1] != expected)
        {
            return false;
        }
    }
    if (deflated())
    {
        // Negative window bits select raw deflate, with no zlib header or trailer.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
        {
            return false;
        }
        m_inflating = true;
        m_raw.resize(kRawBufferBytes);
    }
    return true;
}

int ZipEntryReader::read(char* buffer, unsigned size)
{
    if (!m_open || m_failed)
    {
        return -1;
    }
    const int read = deflated() ? readDeflated(buffer, size) : readStored(buffer, size);
    if (read < 0)
    {
        m_failed = true;
        return read;
    }
    m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(read));
    m_produced += static_cast<uint64_t>(read);
    return read;
}

int ZipEntryReader::readRaw(unsigned char* buffer, unsigned size)
{
    const int read = unzReadCurrentFile(m_archive, buffer, size);
    if (read > 0 && m_crypto)
    {
        m_crypto->decrypt(buffer, static_cast<size_t>(read));
    }
    return read;
}

bool ZipEntryReader::rawDataEnded()
{
    unsigned char extra = 0;
    // Asks for one more byte: 0 means minizip has nothing left; a byte read here is consumed, and
    // callers treat that as failure.
    return unzReadCurrentFile(m_archive, &extra, 1) == 0;
}

int ZipEntryReader::readStored(char* buffer, unsigned size)
{
    const uint64_t left = m_info.uncompressed_size - m_produced;
    if (left == 0)
    {
        m_ended = rawDataEnded();
        return m_ended ? 0 : -1;
    }
    // Capping the request at what is left keeps a stored read from passing the declared size.
    const unsigned wanted = static_cast<unsigned>(std::min<uint64_t>(size, left));
    const int read = readRaw(reinterpret_cast<unsigned char*>(buffer), wanted);
    // The data ran out before its declared size.
    return read > 0 ? read : -1;
}

int ZipEntryReader::readDeflated(char* buffer, unsigned size)
{
    if (m_ended)
    {
        return 0;
    }
    m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
    m_stream.avail_out = size;
    // Loops while no output has been written, refilling input as inflate drains it, so a call
    // before the stream's end returns at least one byte.
    while (m_stream.avail_out == size)
    {
        if (m_stream.avail_in == 0)
        {
            const int read = readRaw(m_raw.data(), kRawBufferBytes);
            if (read <= 0)
            {
                // The raw data ran out before the deflate stream ended.
                return -1;
            }
            m_stream.next_in = m_raw.data();
            m_stream.avail_in = static_cast<uInt>(read);
        }
        const int inflated = inflate(&m_stream, Z_NO_FLUSH);
        if (inflated == Z_STREAM_END)
        {
            m_ended = true;
            break;
        }
        if (inflated != Z_OK)
        {
            return -1;
        }
    }
    const unsigned produced = size - m_stream.avail_out;
    // More than the entry declares: its size lies.
    if (produced > m_info.uncompressed_size - m_produced)
    {
        return -1;
    }
    return static_cast<int>(produced);
}

bool ZipEntryReader::close()
{
    if (!m_open)
    {
        return false;
    }
    m_open = false;
    // Compressed bytes after the end of the stream are data the entry does not account for.
    const bool allRead = m_ended && (!m_inflating || (m_stream.avail_in == 0 && rawDataEnded()));
    if (m_inflating)
    {
        inflateEnd(&m_stream);
        m_inflating = false;
    }
    unzCloseCurrentFile(m_archive);
    // The CRC and count come only from read, so a caller that stopped early fails here.
    return !m_failed && allRead && m_produced == m_info.uncompressed_size && m_crc == m_info.crc;
}
