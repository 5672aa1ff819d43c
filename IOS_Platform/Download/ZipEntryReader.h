#ifndef TALVOK_ZIPENTRYREADER_H
#define TALVOK_ZIPENTRYREADER_H

// Reads the data of an archive's current entry and holds it to what the central directory
// declares: its compressed and unpacked sizes and its CRC-32. The data is read raw and
// decrypted (with the password) and inflated here, since minizip checks neither a stream
// that ends before its declared size nor compressed bytes left after it.

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdint>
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

    // False when the entry is neither stored nor deflated (CCMappedZip::readsMethod), cannot
    // be opened, has sizes that cannot match, or is encrypted and the password is missing or
    // wrong.
    bool open();
    // Bytes read into buffer, 0 at the end, negative on an error (the data runs out before
    // its declared size or goes past it, or does not inflate).
    int read(char* buffer, unsigned size);
    // Closes the entry; true when all its data was read and matched its sizes and CRC.
    bool close();

    // Once open: the bytes of the archive file the entry takes, from its local header to
    // the end of its data.
    uint64_t firstByte() const { return m_firstByte; }
    uint64_t endByte() const { return m_endByte; }

private:
    bool encrypted() const { return (m_info.flag & 1u) != 0; }
    bool deflated() const { return m_info.compression_method == Z_DEFLATED; }
    int readStored(char* buffer, unsigned size);
    int readDeflated(char* buffer, unsigned size);
    // Up to size raw bytes, decrypted; 0 at the end of the entry's data, negative on an error.
    int readRaw(unsigned char* buffer, unsigned size);
    // Nothing of the entry's data is left unread.
    bool rawDataEnded();

    unzFile m_archive;
    unz_file_info64 m_info;
    std::string m_password;
    bool m_open = false;
    bool m_failed = false;
    bool m_ended = false;
    uint64_t m_firstByte = 0;
    uint64_t m_endByte = 0;
    uLong m_crc = 0;
    uint64_t m_produced = 0;

    std::unique_ptr<ZipCrypto> m_crypto;
    std::vector<unsigned char> m_raw;
    z_stream m_stream{};
    bool m_inflating = false;
};

#endif
