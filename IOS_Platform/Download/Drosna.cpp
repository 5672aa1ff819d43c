#include "Drosna.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "DrosnaDelegate.h"
#include "FramePace.h"
#include "ZipCrypto.h"
#include "ZipEntryReader.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCClientFolder.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCMappedZip.h"
#include "platform/linux/CCOpenFolders.h"

namespace {

const size_t kCopyBufferBytes = 4096;
// Entry names longer than this are refused rather than cut.
const size_t kMaxEntryNameBytes = 4096;

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<FILE, FileCloser> FilePtr;

struct CurrentEntry
{
    std::string name;
    bool isDirectory = false;
    unz_file_info64 info;
};

// The current entry's description; false when it cannot be read or its name is too long.
bool describeCurrentEntry(unzFile archive, CurrentEntry& entry)
{
    char name[kMaxEntryNameBytes + 1];
    if (unzGetCurrentFileInfo64(archive, &entry.info, name, kMaxEntryNameBytes, nullptr, 0, nullptr, 0) != UNZ_OK ||
        entry.info.size_filename > kMaxEntryNameBytes)
    {
        return false;
    }
    name[entry.info.size_filename] = '\0';
    entry.name.assign(name);
    entry.isDirectory = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
    entry.name = Drosna::SlashedName(entry.name);
    return true;
}

// The bytes of the archive file the entries read so far take, first byte to end, none
// sharing a byte with another: entries that point at the same data, or into each other's,
// unpack to far more than the file holds.
class SpanSet
{
public:
    // False when [first, end) shares a byte with a span already held.
    bool add(uint64_t first, uint64_t end)
    {
        const auto next = m_spans.lower_bound(first);
        if (next != m_spans.end() && next->first < end)
        {
            return false;
        }
        if (next != m_spans.begin() && std::prev(next)->second > first)
        {
            return false;
        }
        m_spans.emplace_hint(next, first, end);
        return true;
    }

private:
    std::map<uint64_t, uint64_t> m_spans;
};

// Entries' DOS dates as times; one patch's entries mostly share a few dates, and each
// mktime reads the time zone again.
class EntryTimes
{
public:
    std::time_t of(const unz_file_info64& info)
    {
        if (m_known && info.dosDate == m_date)
        {
            return m_time;
        }
        const tm_unz& stored = info.tmu_date;
        std::tm parts{};
        parts.tm_sec = static_cast<int>(stored.tm_sec);
        parts.tm_min = static_cast<int>(stored.tm_min);
        parts.tm_hour = static_cast<int>(stored.tm_hour);
        parts.tm_mday = static_cast<int>(stored.tm_mday);
        parts.tm_mon = static_cast<int>(stored.tm_mon);
        parts.tm_year = static_cast<int>(stored.tm_year) - 1900;
        parts.tm_isdst = -1;
        m_known = true;
        m_date = info.dosDate;
        m_time = std::mktime(&parts);
        return m_time;
    }

private:
    bool m_known = false;
    uLong m_date = 0;
    std::time_t m_time = 0;
};

// The time of the entry name of the open folder ("." for the folder itself), never of
// what a link leads to.
bool setModificationTime(const lantern::CCClientFolder& folder, const std::string& name, std::time_t when)
{
    if (when == static_cast<std::time_t>(-1))
    {
        return false;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return utimensat(folder.descriptor(), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A new private file named name in the open folder, opened for writing, when nothing stands
// there (never made through a link); -1 with errno set otherwise (EEXIST: something stands
// there), logged unless something does.
int createInPlace(const lantern::CCClientFolder& folder, const std::string& name)
{
    const int fd = openat(folder.descriptor(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          lantern::CCFileSystem::kPrivateFileMode);
    // The mode given at creation is cut by the umask; the file must end up exactly private.
    if (fd >= 0 && fchmod(fd, lantern::CCFileSystem::kPrivateFileMode) == 0)
    {
        return fd;
    }
    const int error = errno;
    if (fd >= 0)
    {
        close(fd);
        unlinkat(folder.descriptor(), name.c_str(), 0);
    }
    if (error != EEXIST)
    {
        lantern::CCLog("can not write %s/%s: %s", folder.path().c_str(), name.c_str(), std::strerror(error));
    }
    errno = error;
    return -1;
}

// Reads the open entry through; false (logged) when its data does not match its sizes or CRC.
bool readsWhole(const CurrentEntry& entry, ZipEntryReader& reader)
{
    char buffer[kCopyBufferBytes];
    int read = 0;
    while ((read = reader.read(buffer, sizeof(buffer))) > 0)
    {
    }
    if (!reader.close() || read < 0)
    {
        lantern::CCLog("zip entry damaged (sizes or CRC): %s", entry.name.c_str());
        return false;
    }
    return true;
}

// Calls visit with each entry in order, described and opened; false (logged) at the first
// that cannot be read, or that visit refuses.
template <typename Visit>
bool eachOpenedEntry(unzFile archive, const std::string& password, Visit visit)
{
    for (int moved = unzGoToFirstFile(archive); moved != UNZ_END_OF_LIST_OF_FILE; moved = unzGoToNextFile(archive))
    {
        CurrentEntry entry;
        if (moved != UNZ_OK || !describeCurrentEntry(archive, entry))
        {
            lantern::CCLog("zip refused: damaged");
            return false;
        }
        ZipEntryReader reader(archive, entry.info, password);
        if (!reader.open())
        {
            lantern::CCLog("zip entry can not be opened: %s", entry.name.c_str());
            return false;
        }
        if (!visit(entry, reader))
        {
            return false;
        }
    }
    return true;
}

int percentOf(unsigned long done, unsigned long total)
{
    if (total == 0)
    {
        return 100;
    }
    return static_cast<int>(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
}

}

Drosna::Drosna() = default;

Drosna::~Drosna()
{
    UnzipCloseFile();
    CloseZipFile2();
}

bool Drosna::UnzipOpenFile(const std::string& path)
{
    UnzipCloseFile();
    m_archive = std::make_unique<lantern::CCMappedZip>(path);
    m_unzFile = m_archive->handle();
    if (!m_unzFile)
    {
        m_archive.reset();
        return false;
    }
    unz_global_info64 info;
    if (unzGetGlobalInfo64(m_unzFile, &info) == UNZ_OK)
    {
        m_fileNums = static_cast<unsigned long>(info.number_entry);
        lantern::CCLog("%lu entries in the zip file", m_fileNums);
    }
    return true;
}

bool Drosna::UnzipOpenFile(const std::string& path, const std::string& password)
{
    const bool opened = UnzipOpenFile(path);
    m_password = password;
    return opened;
}

bool Drosna::IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
    {
        return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string Drosna::FirstComponent(const std::string& name)
{
    size_t start = 0;
    while (start < name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        if (end > start && name.compare(start, end - start, ".") != 0)
        {
            return name.substr(start, end - start);
        }
        start = end + 1;
    }
    return std::string();
}

std::string Drosna::SlashedName(const std::string& name)
{
    std::string slashed = name;
    for (char& c : slashed)
    {
        c = c == '\\' ? '/' : c;
    }
    return slashed;
}

bool Drosna::UnzipFileTo(const std::string& directory, bool overWrite, const std::function<void(int)>& process)
{
    if (!m_unzFile)
    {
        OutputErrorMessage("Failed");
        return false;
    }
    int moved = unzGoToFirstFile(m_unzFile);
    if (moved != UNZ_OK)
    {
        OutputErrorMessage("Failed");
        return false;
    }
    unsigned long count = 0;
    // Entries come folder by folder: each folder is made and opened once, through the one
    // above it, and its files written through that descriptor.
    lantern::CCOpenFolders folders(directory);
    std::string madeFolder;
    bool madeAny = false;
    const lantern::CCClientFolder* writableFolder = nullptr;
    EntryTimes times;
    while (moved == UNZ_OK)
    {
        pace(FramePace::kEntryUnits);
        CurrentEntry entry;
        if (!describeCurrentEntry(m_unzFile, entry))
        {
            OutputErrorMessage("Error occurs while getting file info");
            return false;
        }
        ZipEntryReader reader(m_unzFile, entry.info, m_password);
        if (!reader.open())
        {
            OutputErrorMessage("Error occurs");
            return false;
        }
        if (!IsSafeEntryName(entry.name))
        {
            lantern::CCLog("zip entry refused, it leaves the target folder: %s", entry.name.c_str());
            OutputErrorMessage("Error occurs");
            return false;
        }
        const std::string fullPath = directory + "/" + entry.name;
        std::error_code ignored;
        const std::string folder =
            entry.isDirectory ? entry.name : std::filesystem::path(entry.name).parent_path().string();
        if (!madeAny || folder != madeFolder)
        {
            step();
            std::string refusal;
            writableFolder = folders.at(folder, true, &refusal);
            if (!writableFolder && errno == ENOTDIR && clearEarlierFile(folders, folder))
            {
                writableFolder = folders.at(folder, true, &refusal);
            }
            madeFolder = folder;
            madeAny = true;
            if (!writableFolder && !entry.isDirectory)
            {
                lantern::CCLog("refusing to write %s: its folder: %s", fullPath.c_str(), refusal.c_str());
            }
        }
        if (!overWrite && !entry.isDirectory && std::filesystem::exists(fullPath, ignored) && !OverWrite(fullPath))
        {
            reader.close();
            moved = unzGoToNextFile(m_unzFile);
            continue;
        }
        if (!copyEntry(reader, writableFolder, fullPath, entry.isDirectory))
        {
            return false;
        }
        const std::string timed = entry.isDirectory ? "." : std::filesystem::path(fullPath).filename().string();
        if (!writableFolder || !setModificationTime(*writableFolder, timed, times.of(entry.info)))
        {
            lantern::CCLog("Failed to set attributes");
        }
        moved = unzGoToNextFile(m_unzFile);
        ++count;
        if (process)
        {
            process(percentOf(count, m_fileNums));
        }
    }
    if (moved != UNZ_END_OF_LIST_OF_FILE)
    {
        OutputErrorMessage("Error occurs");
        return false;
    }
    return true;
}

bool Drosna::clearEarlierFile(lantern::CCOpenFolders& folders, const std::string& folder)
{
    if (!m_fileReplacedByFolder)
    {
        return false;
    }
    // Only a name of the chain that is no folder keeps it from opening: found only once the
    // folder could not be made, so the common entry looks at nothing more.
    for (size_t end = folder.find('/');; end = folder.find('/', end + 1))
    {
        const std::string along = folder.substr(0, end);
        std::string holder;
        std::string name;
        lantern::CCOpenFolders::split(along, holder, name);
        const lantern::CCClientFolder* open = folders.at(holder, false);
        struct stat status;
        if (open && fstatat(open->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(status.st_mode))
        {
            step();
            open->removeFile(name);
            m_fileReplacedByFolder(along);
            return true;
        }
        if (!open || end == std::string::npos)
        {
            return false;
        }
    }
}

bool Drosna::clearEarlierFolder(const lantern::CCClientFolder& folder, const std::string& name)
{
    struct stat status;
    if (!m_fileReplacedByFolder || fstatat(folder.descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode))
    {
        return false;
    }
    step();
    return folder.removeTree(name);
}

// Copies the open entry to fullPath, a file of the open folder (none when it could not be
// opened), and closes the entry; false when the data cannot be read or written, or its CRC
// does not match. A file is written beside its name and moved onto it once whole: a damaged
// entry (or one a wrong password decrypted, its check byte passing by chance) leaves nothing
// of it and what stood there before. Written in place, a file where nothing stands goes at
// its name straight away, and is removed again when it can not be written whole. Nothing is
// synced here: the update syncs every file it unpacked at once before a journal names them.
bool Drosna::copyEntry(ZipEntryReader& reader, const lantern::CCClientFolder* folder, const std::string& fullPath,
                       bool isDirectory)
{
    if (isDirectory)
    {
        return writeEntry(reader, nullptr, fullPath);
    }
    const std::string name = std::filesystem::path(fullPath).filename().string();
    std::string written = name;
    int fd = -1;
    if (folder)
    {
        step();
        fd = m_inPlace ? createInPlace(*folder, name) : -1;
        bool taken = fd < 0 && (!m_inPlace || errno == EEXIST);
        // A folder an earlier archive left at the name goes first, looked for only where
        // something stands there.
        if (taken && clearEarlierFolder(*folder, name) && m_inPlace)
        {
            fd = createInPlace(*folder, name);
            taken = fd < 0 && errno == EEXIST;
        }
        // What stands at the name is replaced by a rename, never written through.
        if (taken)
        {
            fd = folder->openTemporary(name, written);
        }
    }
    FilePtr out(fd >= 0 ? fdopen(fd, "wb") : nullptr);
    if (!out && fd >= 0)
    {
        close(fd);
    }
    if (!out)
    {
        if (fd >= 0)
        {
            folder->removeFile(written);
        }
        OutputErrorMessage("Error occurs");
        return false;
    }
    if (!writeEntry(reader, out.release(), fullPath))
    {
        folder->removeFile(written);
        return false;
    }
    if (written == name)
    {
        return true;
    }
    step();
    if (!folder->moveFile(written, *folder, name, lantern::CCClientFolder::Sync::WithTheStep))
    {
        folder->removeFile(written);
        OutputErrorMessage("Error occurs");
        return false;
    }
    return true;
}

// Reads the open entry through into out (none: a folder's entry) and closes both; false, with
// the reason, when the data cannot be read or written, or its CRC does not match.
bool Drosna::writeEntry(ZipEntryReader& reader, FILE* file, const std::string& fullPath)
{
    FilePtr out(file);
    char buffer[kCopyBufferBytes];
    for (;;)
    {
        const int read = reader.read(buffer, sizeof(buffer));
        if (read < 0)
        {
            OutputErrorMessage("Failed to reading zip file");
            return false;
        }
        if (read == 0)
        {
            break;
        }
        pace(read * FramePace::kByteUnits);
        if (out && std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) != static_cast<size_t>(read))
        {
            lantern::CCLog("can not write %s: %s", fullPath.c_str(), std::strerror(errno));
            OutputErrorMessage("Error occurs");
            return false;
        }
    }
    const bool flushed = !out || std::fclose(out.release()) == 0;
    if (!reader.close())
    {
        lantern::CCLog("zip entry damaged (sizes or CRC): %s", fullPath.c_str());
        OutputErrorMessage("Error occurs");
        return false;
    }
    if (!flushed)
    {
        lantern::CCLog("can not write %s", fullPath.c_str());
        OutputErrorMessage("Error occurs");
        return false;
    }
    return true;
}

bool Drosna::UnzipVerify(UnzipBudget& budget, const std::string& reservedFolder)
{
    if (!m_unzFile)
    {
        return false;
    }
    if (m_fileNums > budget.entries)
    {
        lantern::CCLog("zip refused: %lu entries, %llu allowed", m_fileNums,
                       static_cast<unsigned long long>(budget.entries));
        return false;
    }
    uint64_t entries = 0;
    uint64_t declared = 0;
    if (!verifyEntries(budget, reservedFolder, &entries, &declared))
    {
        return false;
    }
    budget.entries -= entries;
    budget.bytes -= declared;
    return true;
}

bool Drosna::verifyEntries(const UnzipBudget& budget, const std::string& reservedFolder, uint64_t* entries,
                           uint64_t* declared)
{
    SpanSet spans;
    return eachOpenedEntry(m_unzFile, m_password, [&](const CurrentEntry& entry, ZipEntryReader& reader) {
        if (*entries == budget.entries)
        {
            lantern::CCLog("zip refused: too many entries");
            return false;
        }
        if (!IsSafeEntryName(entry.name))
        {
            lantern::CCLog("zip entry refused, it leaves the target folder: %s", entry.name.c_str());
            return false;
        }
        if (!reservedFolder.empty() && FirstComponent(entry.name) == reservedFolder)
        {
            lantern::CCLog("zip entry refused, it names the folder %s: %s", reservedFolder.c_str(), entry.name.c_str());
            return false;
        }
        if (entry.info.uncompressed_size > budget.bytes - *declared)
        {
            lantern::CCLog("zip refused: more unpacked bytes than an update may hold");
            return false;
        }
        // Checked before the entry's data is read, so shared data is never inflated twice.
        if (!spans.add(reader.firstByte(), reader.endByte()))
        {
            lantern::CCLog("zip refused: entries share or overlap their data");
            return false;
        }
        *declared += entry.info.uncompressed_size;
        ++*entries;
        return readsWhole(entry, reader);
    });
}

bool Drosna::UnzipCloseFile()
{
    m_password.clear();
    if (!m_unzFile)
    {
        return true;
    }
    m_unzFile = nullptr;
    m_archive.reset();
    m_fileNums = 0;
    return true;
}

bool Drosna::CreateZipFile2(const std::string& path)
{
    CloseZipFile2();
    m_zipFile = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    return m_zipFile != nullptr;
}

bool Drosna::CreateZipFile2(const std::string& path, const std::string& password)
{
    const bool created = CreateZipFile2(path);
    m_password = password;
    return created;
}

bool Drosna::addFileToZip(const std::string& file, const std::string& newname)
{
    if (!m_zipFile)
    {
        return false;
    }
    struct stat status;
    std::tm local{};
    std::string refusal;
    const int fd = lantern::CCFileSystem::openRegularFile(file, status, refusal);
    FilePtr in(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    if (!in)
    {
        if (fd >= 0)
        {
            close(fd);
        }
        return false;
    }
    if (!localtime_r(&status.st_mtime, &local))
    {
        return false;
    }
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);

    char buffer[kCopyBufferBytes];
    size_t read = 0;
    if (!m_password.empty())
    {
        // The traditional encryption checks the password against the CRC of the whole file.
        uLong crc = crc32(0L, Z_NULL, 0);
        while ((read = std::fread(buffer, 1, sizeof(buffer), in.get())) > 0)
        {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(read));
        }
        if (std::ferror(in.get()))
        {
            return false;
        }
        std::rewind(in.get());
        return writeEncrypted(in.get(), newname, info, crc, static_cast<unsigned long long>(status.st_size));
    }
    if (zipOpenNewFileInZip3_64(m_zipFile, newname.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                1) != ZIP_OK)
    {
        return false;
    }
    bool written = true;
    while (written && (read = std::fread(buffer, 1, sizeof(buffer), in.get())) > 0)
    {
        written = zipWriteInFileInZip(m_zipFile, buffer, static_cast<unsigned>(read)) == ZIP_OK;
    }
    written = written && !std::ferror(in.get());
    return zipCloseFileInZip(m_zipFile) == ZIP_OK && written;
}

// The entry as raw data minizip stores as it stands: the encryption header, then the file
// deflated here and encrypted, all flagged as encrypted.
bool Drosna::writeEncrypted(FILE* in, const std::string& newname, const zip_fileinfo& info, unsigned long crc,
                            unsigned long long size)
{
    const unsigned long kEncryptedFlag = 1;
    if (zipOpenNewFileInZip4_64(m_zipFile, newname.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                kEncryptedFlag, 1) != ZIP_OK)
    {
        return false;
    }
    ZipCrypto crypto(m_password);
    std::array<unsigned char, ZipCrypto::kHeaderBytes> header =
        crypto.makeHeader(static_cast<unsigned char>((crc >> 24) & 0xffu));
    bool written = zipWriteInFileInZip(m_zipFile, header.data(), static_cast<unsigned>(header.size())) == ZIP_OK;

    z_stream stream{};
    written = written && deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY) == Z_OK;
    const bool deflating = written;
    unsigned char input[kCopyBufferBytes];
    unsigned char output[kCopyBufferBytes];
    int flush = Z_NO_FLUSH;
    while (written && flush != Z_FINISH)
    {
        const size_t read = std::fread(input, 1, sizeof(input), in);
        flush = read < sizeof(input) ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(read);
        do
        {
            stream.next_out = output;
            stream.avail_out = sizeof(output);
            const int deflated = deflate(&stream, flush);
            const unsigned produced = static_cast<unsigned>(sizeof(output) - stream.avail_out);
            crypto.encrypt(output, produced);
            written = deflated != Z_STREAM_ERROR &&
                      (produced == 0 || zipWriteInFileInZip(m_zipFile, output, produced) == ZIP_OK);
        } while (written && stream.avail_out == 0);
    }
    written = written && !std::ferror(in);
    if (deflating)
    {
        deflateEnd(&stream);
    }
    return zipCloseFileInZipRaw64(m_zipFile, size, crc) == ZIP_OK && written;
}

bool Drosna::CloseZipFile2()
{
    m_password.clear();
    if (!m_zipFile)
    {
        return false;
    }
    const bool closed = zipClose(m_zipFile, nullptr) == ZIP_OK;
    m_zipFile = nullptr;
    return closed;
}

void Drosna::pace(int64_t units)
{
    if (m_pace)
    {
        m_pace->spend(units, m_paceCancel);
    }
}

void Drosna::step()
{
    if (m_stepObserver)
    {
        m_stepObserver();
    }
}

void Drosna::OutputErrorMessage(const std::string& message)
{
    if (m_delegate)
    {
        m_delegate->ErrorMessage(message);
    }
}

bool Drosna::OverWrite(const std::string& path)
{
    return m_delegate ? m_delegate->OverWriteOperation(path) : true;
}

std::time_t Drosna::Date1980()
{
    std::tm parts{};
    parts.tm_mday = 1;
    parts.tm_year = 80;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}
