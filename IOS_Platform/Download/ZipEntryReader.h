#ifndef TALVOK_ZIPENTRYREADER_H
#define TALVOK_ZIPENTRYREADER_H

// Reads the data of an archive's current entry and checks it against the entry's CRC-32.
// Plain entries go through minizip; encrypted ones are read raw, decrypted with the
// password, inflated here and checked here.

#include <minizip/unzip.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "ZipCrypto.h"

class ZipEntryReader
{
public:
    ZipEntryReader(unzFile archive, const unz_file_info64& info, const std::string& password);
    // Closes the entry when still open.
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // False when the entry cannot be opened, or is encrypted and the password is missing
    // or wrong.
    bool open();
    // Bytes read into buffer, 0 at the end, negative on an error.
    int read(char* buffer, unsigned size);
    // Closes the entry; true when all its data was read and matched its CRC.
    bool close();

private:
    bool encrypted() const { return (m_info.flag & 1u) != 0; }
    int readEncrypted(char* buffer, unsigned size);
    // More raw bytes, decrypted, for the inflater; false at the end of the entry or on an error.
    bool refill();

    unzFile m_archive;
    unz_file_info64 m_info;
    std::string m_password;
    bool m_open = false;
    bool m_failed = false;

    // Encrypted entries only.
    std::unique_ptr<ZipCrypto> m_crypto;
    std::vector<unsigned char> m_raw;
    z_stream m_stream{};
    bool m_inflating = false;
    bool m_ended = false;
    uLong m_crc = 0;
    uint64_t m_produced = 0;
};

#endif
