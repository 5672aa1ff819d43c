#include "ZipEntryReader.h"

#include <cstring>

namespace {

const unsigned kRawBufferBytes = 4096;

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
    if (!encrypted())
    {
        m_open = unzOpenCurrentFile(m_archive) == UNZ_OK;
        return m_open;
    }
    if (m_password.empty() || (m_info.compression_method != 0 && m_info.compression_method != Z_DEFLATED))
    {
        return false;
    }
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(m_archive, &method, &level, 1) != UNZ_OK)
    {
        return false;
    }
    m_open = true;
    m_crypto = std::make_unique<ZipCrypto>(m_password);
    unsigned char header[ZipCrypto::kHeaderBytes];
    if (unzReadCurrentFile(m_archive, header, sizeof(header)) != static_cast<int>(sizeof(header)))
    {
        return false;
    }
    m_crypto->decrypt(header, sizeof(header));
    // With a data descriptor the check byte comes from the time, else from the CRC.
    const unsigned char check = (m_info.flag & 8u) ? static_cast<unsigned char>((m_info.dosDate >> 8) & 0xffu)
                                                   : static_cast<unsigned char>((m_info.crc >> 24) & 0xffu);
    if (header[ZipCrypto::kHeaderBytes - 1] != check)
    {
        return false;
    }
    m_crc = crc32(0L, Z_NULL, 0);
    if (m_info.compression_method == Z_DEFLATED)
    {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
        {
            return false;
        }
        m_inflating = true;
    }
    return true;
}

int ZipEntryReader::read(char* buffer, unsigned size)
{
    if (!m_open || m_failed)
    {
        return -1;
    }
    if (!encrypted())
    {
        return unzReadCurrentFile(m_archive, buffer, size);
    }
    const int read = readEncrypted(buffer, size);
    if (read < 0)
    {
        m_failed = true;
        return read;
    }
    m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(read));
    m_produced += static_cast<uint64_t>(read);
    return read;
}

bool ZipEntryReader::refill()
{
    m_raw.resize(kRawBufferBytes);
    const int read = unzReadCurrentFile(m_archive, m_raw.data(), kRawBufferBytes);
    if (read <= 0)
    {
        return false;
    }
    m_crypto->decrypt(m_raw.data(), static_cast<size_t>(read));
    m_stream.next_in = m_raw.data();
    m_stream.avail_in = static_cast<uInt>(read);
    return true;
}

int ZipEntryReader::readEncrypted(char* buffer, unsigned size)
{
    if (!m_inflating)
    {
        const int read = unzReadCurrentFile(m_archive, buffer, size);
        if (read > 0)
        {
            m_crypto->decrypt(reinterpret_cast<unsigned char*>(buffer), static_cast<size_t>(read));
        }
        m_ended = read == 0;
        return read;
    }
    if (m_ended)
    {
        return 0;
    }
    m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
    m_stream.avail_out = size;
    while (m_stream.avail_out == size)
    {
        if (m_stream.avail_in == 0 && !refill())
        {
            // The raw data ran out before the deflate stream ended.
            return -1;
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
    return static_cast<int>(size - m_stream.avail_out);
}

bool ZipEntryReader::close()
{
    if (!m_open)
    {
        return false;
    }
    m_open = false;
    if (m_inflating)
    {
        inflateEnd(&m_stream);
        m_inflating = false;
    }
    const int closed = unzCloseCurrentFile(m_archive);
    if (!encrypted())
    {
        return closed == UNZ_OK;
    }
    return !m_failed && m_ended && m_crc == m_info.crc && m_produced == m_info.uncompressed_size;
}
