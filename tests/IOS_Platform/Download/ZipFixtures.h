#ifndef LANTERN_TEST_ZIPFIXTURES_H
#define LANTERN_TEST_ZIPFIXTURES_H

// Zip archives written by the tests with minizip directly, for what the archive class's own
// writing side cannot make: directory entries, stored (uncompressed) data, chosen dates and
// names that leave the target folder.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lantern_test {

struct ZipEntrySpec
{
    std::string name;
    std::string data;
    int method = Z_DEFLATED;
};

// Every entry dated kZipFixtureYear-03-04 05:06:08, local time.
const int kZipFixtureYear = 2021;
bool writeZip(const std::string& path, const std::vector<ZipEntrySpec>& entries);

// Archives that lie about their entries, written over path: one entry of size zero bytes,
// deflated, that the central directory lists count times (names "e000" on), every listing
// pointing at the same data; and one entry whose headers declare declared unpacked bytes
// while its data inflates to data.
bool writeSharedEntryZip(const std::string& path, int count, size_t size);
bool writeLyingSizeZip(const std::string& path, const std::string& data, uint32_t declared);

// Archives whose directory lies about their data, and what each is: entries that share one
// entry's data (33.9 KiB that once unpacked to 2.14 GB), and sizes unlike what the data
// inflates to.
struct HostileZip
{
    const char* name;
    std::function<bool(const std::string& path)> write;
};
std::vector<HostileZip> hostileZips();

// An entry of each compression method an archive may name, as the readers meet them: stored
// and deflate, which are read, and bzip2, LZMA, deflate64, zstd, xz, PPMd and a number no
// method has, which none is; each with its compressed size equal to its unpacked size and
// above it (deflate only above: its data does not shrink).
struct ZipMethodCase
{
    const char* name;
    int method;
    bool compressedAbove;
    bool read;
};
std::vector<ZipMethodCase> zipMethodCases();
// What the entry "a" of every such archive holds: the start of a bzip2 stream, then bytes
// that do not deflate.
std::string zipMethodEntryData();
// Writes over path an archive of the one entry "a" for the case: deflated, or stored and its
// headers then naming the method, the unpacked size 4 bytes below the compressed one when
// asked.
bool writeZipOfMethod(const std::string& path, const ZipMethodCase& entry);

std::string readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::string& bytes);
// The local time of the fixture date as seconds since the epoch.
long long zipFixtureTime();
// A file's modification time in seconds, or -1.
long long modificationTime(const std::string& path);
// Sets a file's modification time; false when the system refuses.
bool setModificationTime(const std::string& path, long long seconds);

}

#endif
