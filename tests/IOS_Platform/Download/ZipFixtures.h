#ifndef LANTERN_TEST_ZIPFIXTURES_H
#define LANTERN_TEST_ZIPFIXTURES_H

// Zip archives written by the tests with minizip directly, for what the archive class's own
// writing side cannot make: directory entries, stored (uncompressed) data, chosen dates and
// names that leave the target folder.

#include <zlib.h>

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
