#ifndef TALVOK_ZIPCRYPTO_H
#define TALVOK_ZIPCRYPTO_H

// The traditional zip encryption (three keys over CRC-32, a 12-byte header whose last byte
// checks the password). The system's minizip is built without it, so the archive class
// encrypts and decrypts entry data itself and hands minizip the raw bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class ZipCrypto
{
public:
    static const size_t kHeaderBytes = 12;

    // The password's bytes as they stand (ASCII in practice).
    explicit ZipCrypto(const std::string& password);

    void encrypt(unsigned char* data, size_t size);
    void decrypt(unsigned char* data, size_t size);
    // Eleven random bytes and the check byte, encrypted: what precedes the entry's data.
    std::array<unsigned char, kHeaderBytes> makeHeader(unsigned char check);

private:
    unsigned char keyStream() const;
    void update(unsigned char plain);

    uint32_t m_keys[3];
};

#endif
