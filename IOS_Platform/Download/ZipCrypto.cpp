/*
 * A password seeds three 32-bit keys; each data byte is XORed with a stream byte taken from the
 * third key, and then the plaintext byte advances all three keys. Encrypt and decrypt therefore
 * stay in step only when they are fed the same bytes in the same order. The header from makeHeader
 * must come before the data in that same object.
 */
#include "ZipCrypto.h"

#include <zlib.h>

#include <random>

namespace {

uint32_t crcStep(uint32_t crc, unsigned char byte)
{
    static const z_crc_t* const s_table = get_crc_table();
    return s_table[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

}

ZipCrypto::ZipCrypto(const std::string& password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password)
    {
        update(static_cast<unsigned char>(c));
    }
}

unsigned char ZipCrypto::keyStream() const
{
    // Only the low 16 bits of the third key, with bit 1 set, feed the stream byte.
    const uint32_t temp = (m_keys[2] | 2u) & 0xffffu;
    return static_cast<unsigned char>(((temp * (temp ^ 1u)) >> 8) & 0xffu);
}

void ZipCrypto::update(unsigned char plain)
{
    m_keys[0] = crcStep(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xffu)) * 134775813u + 1u;
    m_keys[2] = crcStep(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

void ZipCrypto::encrypt(unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char plain = data[i];
        data[i] = static_cast<unsigned char>(plain ^ keyStream());
        // The keys advance on the plaintext, so the plaintext is saved before it is overwritten.
        update(plain);
    }
}

void ZipCrypto::decrypt(unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        data[i] = static_cast<unsigned char>(data[i] ^ keyStream());
        update(data[i]);
    }
}

std::array<unsigned char, ZipCrypto::kHeaderBytes> ZipCrypto::makeHeader(unsigned char check)
{
    std::array<unsigned char, kHeaderBytes> header;
    std::random_device random;
    for (size_t i = 0; i + 1 < kHeaderBytes; ++i)
    {
        header[i] = static_cast<unsigned char>(random() & 0xffu);
    }
    header[kHeaderBytes - 1] = check;
    encrypt(header.data(), header.size());
    return header;
}
