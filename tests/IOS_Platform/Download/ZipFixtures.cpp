#include "ZipFixtures.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iterator>

namespace lantern_test {

bool writeZip(const std::string& path, const std::vector<ZipEntrySpec>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
    {
        return false;
    }
    bool written = true;
    for (const ZipEntrySpec& entry : entries)
    {
        zip_fileinfo info{};
        info.tmz_date.tm_year = kZipFixtureYear;
        info.tmz_date.tm_mon = 2;
        info.tmz_date.tm_mday = 4;
        info.tmz_date.tm_hour = 5;
        info.tmz_date.tm_min = 6;
        info.tmz_date.tm_sec = 8;
        written = written &&
                  zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                      entry.method ? Z_DEFAULT_COMPRESSION : 0) == ZIP_OK &&
                  zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

long long zipFixtureTime()
{
    std::tm parts{};
    parts.tm_year = kZipFixtureYear - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 4;
    parts.tm_hour = 5;
    parts.tm_min = 6;
    parts.tm_sec = 8;
    parts.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&parts));
}

long long modificationTime(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_mtime) : -1;
}

bool setModificationTime(const std::string& path, long long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}
