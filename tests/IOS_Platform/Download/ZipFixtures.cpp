/*
 * Builds the zip archives the download tests read with minizip, then rewrites their bytes to make
 * archives whose headers disagree with their data. writeZip writes an honest archive.
 * writeSharedEntryZip, writeLyingSizeZip and writeZipOfMethod each read it back, find the central
 * directory through the end record, patch fields in place and write the bytes over the same path.
 * hostileZips and zipMethodCases list the cases the tests loop over. The time helpers let tests
 * compare a file's modification time with the date every entry carries.
 */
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
        // Months count from 0, so 2 is March, the same date zipFixtureTime builds. The even
        // seconds value survives the zip format's two-second time resolution unchanged.
        info.tmz_date.tm_mon = 2;
        info.tmz_date.tm_mday = 4;
        info.tmz_date.tm_hour = 5;
        info.tmz_date.tm_min = 6;
        info.tmz_date.tm_sec = 8;
        // Once one step fails, the && skips every later entry, but zipClose below still runs so
        // the handle is released.
        written = written &&
                  zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                      entry.method ? Z_DEFAULT_COMPRESSION : 0) == ZIP_OK &&
                  zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

namespace {

// Where the fields of the zip records sit (the end record without a comment).
const size_t kEndRecordBytes = 22;
// Byte offsets of fields within the end record, the local header and the central directory record.
// All values are little-endian.
const size_t kEndEntriesOnDisk = 8;
const size_t kEndEntries = 10;
const size_t kEndDirectorySize = 12;
const size_t kEndDirectoryOffset = 16;
const size_t kLocalMethod = 8;
const size_t kLocalUnpackedSize = 22;
const size_t kCentralMethod = 10;
const size_t kCentralUnpackedSize = 24;
const size_t kCentralNameStart = 46;

uint32_t little32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        // Going through unsigned char keeps bytes above 0x7f from sign-extending into the higher
        // bits.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Only the low width bytes are written; with width 2, a count of 69 becomes the bytes 0x45 0x00.
void putLittle(std::string& bytes, size_t at, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
    {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
    }
}

}

bool writeSharedEntryZip(const std::string& path, int count, size_t size)
{
    if (!writeZip(path, {{"e000", std::string(size, '\0')}}))
    {
        return false;
    }
    std::string bytes = readBytes(path);
    // The end record sits exactly 22 bytes from the end only because writeZip passes no archive
    // comment.
    const size_t end = bytes.size() - kEndRecordBytes;
    const size_t directory = little32(bytes, end + kEndDirectoryOffset);
    // With one entry, the directory is a single record running from its offset up to the end
    // record.
    const std::string record = bytes.substr(directory, end - directory);
    std::string listing;
    for (int i = 0; i < count; ++i)
    {
        // Each copy keeps the original local-header offset, so every listing points at the same
        // compressed data.
        std::string copy = record;
        // Names of the same length as the local header's keep minizip's check content.
        const std::string number = std::to_string(1000 + i % 1000);
        // Exactly 4 bytes replace 4, so no record changes length and the copied offsets stay
        // valid.
        copy.replace(kCentralNameStart, 4, "e" + number.substr(1), 0, 4);
        listing += copy;
    }
    // The directory still starts where it did, so only the counts and the directory size need
    // rewriting.
    std::string tail = bytes.substr(end);
    putLittle(tail, kEndEntriesOnDisk, static_cast<uint32_t>(count), 2);
    putLittle(tail, kEndEntries, static_cast<uint32_t>(count), 2);
    putLittle(tail, kEndDirectorySize, static_cast<uint32_t>(listing.size()), 4);
    return writeBytes(path, bytes.substr(0, directory) + listing + tail);
}

bool writeLyingSizeZip(const std::string& path, const std::string& data, uint32_t declared)
{
    if (!writeZip(path, {{"a", data}}))
    {
        return false;
    }
    std::string bytes = readBytes(path);
    const size_t end = bytes.size() - kEndRecordBytes;
    const size_t directory = little32(bytes, end + kEndDirectoryOffset);
    // The single entry's local header starts at offset 0. Both headers get the same lie, while the
    // CRC and data stay as written.
    putLittle(bytes, kLocalUnpackedSize, declared, 4);
    putLittle(bytes, directory + kCentralUnpackedSize, declared, 4);
    return writeBytes(path, bytes);
}

std::vector<HostileZip> hostileZips()
{
    return {
        {"two listings of one entry", [](const std::string& path) { return writeSharedEntryZip(path, 2, 10000); }},
        {"69 listings of 31,000,000 zero bytes",
         [](const std::string& path) { return writeSharedEntryZip(path, 69, 31000000); }},
        {"more declared than inflated",
         [](const std::string& path) { return writeLyingSizeZip(path, std::string(100, 'l'), 100000); }},
        {"less declared than inflated",
         [](const std::string& path) { return writeLyingSizeZip(path, std::string(100, 'l'), 50); }},
    };
}

std::vector<ZipMethodCase> zipMethodCases()
{
    const struct
    {
        const char* name;
        int method;
    } refused[] = {{"bzip2", 12}, {"LZMA", 14}, {"deflate64", 9}, {"zstd", 93}, {"xz", 95}, {"PPMd", 98},
                   {"unknown", 200}};
    std::vector<ZipMethodCase> cases = {{"stored", 0, false, true}, {"deflate", Z_DEFLATED, true, true}};
    for (const auto& method : refused)
    {
        cases.push_back({method.name, method.method, false, false});
        // Each refused method appears twice, with compressed size equal to and above the unpacked
        // size. None of these is read.
        cases.push_back({method.name, method.method, true, false});
    }
    return cases;
}

std::string zipMethodEntryData()
{
    // The result is 64 bytes: 10 fixed bytes followed by 54 xorshift bytes. A fixed seed makes
    // them identical on every run.
    std::string data = "BZh91AY&SY";
    uint32_t state = 2463534242u;
    for (int i = 0; i < 54; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data += static_cast<char>(state & 0xffu);
    }
    return data;
}

bool writeZipOfMethod(const std::string& path, const ZipMethodCase& entry)
{
    const bool deflated = entry.method == Z_DEFLATED;
    // Only deflate is really compressed. Every other method is written stored and renamed below,
    // so the stored bytes stand in as that method's data.
    if (!writeZip(path, {{"a", zipMethodEntryData(), deflated ? Z_DEFLATED : 0}}))
    {
        return false;
    }
    std::string bytes = readBytes(path);
    const size_t end = bytes.size() - kEndRecordBytes;
    const size_t directory = little32(bytes, end + kEndDirectoryOffset);
    putLittle(bytes, kLocalMethod, static_cast<uint32_t>(entry.method), 2);
    putLittle(bytes, directory + kCentralMethod, static_cast<uint32_t>(entry.method), 2);
    if (entry.compressedAbove && !deflated)
    {
        // Stored data has compressed size equal to unpacked size, so 64-4=60 makes the compressed
        // size 4 bytes above.
        const uint32_t below = static_cast<uint32_t>(zipMethodEntryData().size()) - 4;
        putLittle(bytes, kLocalUnpackedSize, below, 4);
        putLittle(bytes, directory + kCentralUnpackedSize, below, 4);
    }
    return writeBytes(path, bytes);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream converts to false if any write or the flush failed.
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
    // -1 lets mktime work out daylight saving for this local date itself.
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
    // The same time goes into both entries: access time first, modification time second.
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}
