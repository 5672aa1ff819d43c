#ifndef LANTERN_CCMAPPEDZIP_H
#define LANTERN_CCMAPPEDZIP_H

// A zip archive opened by minizip through a read-only mapping of its file. minizip reads an
// archive's directory a few bytes at a time, seeking between reads: through stdio each seek
// dropped the buffer and cost system calls, and a directory whose entries claim 64 KiB of
// extra fields past the end of a 200-byte file took seconds. Through the mapping every read
// and seek is a move in memory, and only the pages read are brought in.

#include <minizip/unzip.h>

#include <cstddef>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCMappedZip
{
public:
    // Maps the regular file at path and opens it as a zip; handle() is null when it is no
    // regular file, can not be mapped or is no zip (the caller says so).
    explicit CCMappedZip(const std::string& path);
    ~CCMappedZip();
    CCMappedZip(const CCMappedZip&) = delete;
    CCMappedZip& operator=(const CCMappedZip&) = delete;

    // Whether an entry of this compression method is read as its content, with its CRC
    // checked at its close: stored and deflate only. This minizip, built without bzip2,
    // opens a bzip2 entry raw, handing back its compressed bytes as the content with no CRC
    // check, and can open no other method. Every reader of entries asks it before opening one.
    static bool readsMethod(unsigned long method);

    unzFile handle() const { return m_zip; }
    // The archive file's bytes, mapped.
    const unsigned char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    const unsigned char* m_data;
    size_t m_size;
    unzFile m_zip;
};

NS_CC_END

#endif
