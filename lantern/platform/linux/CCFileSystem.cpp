#include "platform/linux/CCFileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// Names tried for a temporary before giving up; each is taken only if nothing stands there.
const int kTemporaryNameAttempts = 64;
const size_t kTemporarySuffixLength = 6;
// The longest name a folder entry may have (NAME_MAX): a temporary keeps as much of its
// target's name as fits beside its suffix.
const size_t kMaxNameBytes = 255;
// Bytes read at once from a file being read whole.
const size_t kReadChunkBytes = 1 << 16;

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
        {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes it now, for the close's own result.
    int closeNow()
    {
        const int result = close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

std::atomic<unsigned long long> s_syncs{0};
std::atomic<CCFileSystem::SyncStandIn> s_syncStandIn{nullptr};

// The name with a suffix no other temporary is likely to carry.
std::string temporaryName(const std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> s_counter{0};
    unsigned char noise[kTemporarySuffixLength];
    if (getrandom(noise, sizeof(noise), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(noise)))
    {
        // Uniqueness comes from O_EXCL; the noise only spares retries.
        unsigned value = s_counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(getpid());
        for (unsigned char& byte : noise)
        {
            byte = static_cast<unsigned char>(value);
            value = value * 1103515245u + 12345u;
        }
    }
    size_t kept = std::min(name.size(), kMaxNameBytes - 1 - kTemporarySuffixLength);
    // Cut between characters, not inside one.
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
    {
        --kept;
    }
    std::string result = name.substr(0, kept) + ".";
    for (unsigned char byte : noise)
    {
        result += kLetters[byte % (sizeof(kLetters) - 1)];
    }
    return result;
}


// Why the file can not be read: to the caller's text when given, else to one log line
// unless nothing stands at the path.
void tellRefusal(const std::string& path, const std::string& why, bool missing, std::string* refusal)
{
    if (refusal)
    {
        *refusal = why;
    }
    else if (!missing)
    {
        CCLog("can not read %s: %s", path.c_str(), why.c_str());
    }
}

// Reads a regular file up to maxBytes, refusing a longer one when asked.
bool readOpenedFile(const std::string& path, size_t maxBytes, bool refuseLonger, std::string& contents,
                    std::string* refusal)
{
    contents.clear();
    struct stat info;
    std::string why;
    Descriptor file(CCFileSystem::openRegularFile(path, info, why));
    if (file.get() < 0)
    {
        tellRefusal(path, why, errno == ENOENT, refusal);
        return false;
    }
    if (refuseLonger && static_cast<unsigned long long>(info.st_size) > maxBytes)
    {
        tellRefusal(path,
                    std::to_string(info.st_size) + " bytes is more than the limit of " + std::to_string(maxBytes),
                    false, refusal);
        return false;
    }
    // A file that grows meanwhile is read only up to the limit.
    char chunk[kReadChunkBytes];
    while (contents.size() < maxBytes)
    {
        const ssize_t got = read(file.get(), chunk, std::min(sizeof(chunk), maxBytes - contents.size()));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            tellRefusal(path, strerror(errno), false, refusal);
            return false;
        }
        if (got == 0)
        {
            break;
        }
        contents.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0)
    {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}

std::string CCFileSystem::homeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
    {
        return home;
    }
    const struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/tmp";
}

std::string CCFileSystem::userFolder(const char* xdgVariable, const char* homeDefault)
{
    // The XDG rules ignore a relative value.
    const char* value = getenv(xdgVariable);
    if (!value || value[0] != '/')
    {
        return homeFolder() + homeDefault;
    }
    return withoutTrailingSlashes(value);
}

std::string CCFileSystem::withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path[path.size() - 1] == '/')
    {
        path.erase(path.size() - 1);
    }
    return path;
}

bool CCFileSystem::makeFolders(const std::string& path, mode_t mode)
{
    for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1))
    {
        std::string prefix = path.substr(0, pos);
        if (!prefix.empty() && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
        {
            CCLog("can not create folder %s: %s", prefix.c_str(), strerror(errno));
            return false;
        }
        if (pos == std::string::npos)
        {
            return true;
        }
    }
}

bool CCFileSystem::makeParentFolders(const std::string& fullPath, mode_t mode)
{
    const size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        return true;
    }
    return makeFolders(fullPath.substr(0, slash), mode);
}

bool CCFileSystem::replaceFileContents(const std::string& fullPath, const char* data, size_t length)
{
    const size_t slash = fullPath.rfind('/');
    const std::string folderPath =
        slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : fullPath.substr(0, slash));
    Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
    {
        CCLog("can not write %s: %s", fullPath.c_str(), strerror(errno));
        return false;
    }
    return replaceFileAt(folder.get(), fullPath.substr(slash == std::string::npos ? 0 : slash + 1), data, length,
                         fullPath);
}

int CCFileSystem::syncFile(int fd)
{
    s_syncs.fetch_add(1, std::memory_order_relaxed);
    const SyncStandIn standIn = s_syncStandIn.load();
    return standIn ? standIn(fd) : fsync(fd);
}

int CCFileSystem::syncFileSystem(int fd)
{
    s_syncs.fetch_add(1, std::memory_order_relaxed);
    const SyncStandIn standIn = s_syncStandIn.load();
    return standIn ? standIn(fd) : syncfs(fd);
}

void CCFileSystem::setSyncStandIn(SyncStandIn standIn)
{
    s_syncStandIn.store(standIn);
}

unsigned long long CCFileSystem::syncs()
{
    return s_syncs.load(std::memory_order_relaxed);
}

int CCFileSystem::createTemporaryAt(int folder, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        temporary = temporaryName(name);
        const int fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              kPrivateFileMode);
        if (fd >= 0 || errno != EEXIST)
        {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool CCFileSystem::replaceFileAt(int folder, const std::string& name, const char* data, size_t length,
                                 const std::string& path)
{
    std::string temporary;
    Descriptor file(createTemporaryAt(folder, name, temporary));
    if (file.get() < 0)
    {
        CCLog("can not write %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    int error = 0;
    // The mode given at creation is cut by the umask; the file must end up exactly private.
    if (fchmod(file.get(), kPrivateFileMode) != 0 || !writeAll(file.get(), data, length) || syncFile(file.get()) != 0)
    {
        error = errno ? errno : EIO;
    }
    if (file.closeNow() != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    {
        error = errno;
    }
    if (error == 0)
    {
        // The rename itself is made durable with the folder's entry.
        syncFile(folder);
        return true;
    }
    CCLog("can not write %s: %s", path.c_str(), strerror(error));
    unlinkat(folder, temporary.c_str(), 0);
    return false;
}

int CCFileSystem::openRegularFile(const std::string& path, struct stat& info, std::string& refusal)
{
    // Looked at first, so that a device or a FIFO is not even opened.
    if (stat(path.c_str(), &info) != 0)
    {
        refusal = strerror(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        refusal = std::string("not a regular file, ") + kindOf(info.st_mode);
        errno = EINVAL;
        return -1;
    }
    // What was looked at may be swapped before the open: the open never waits, and what it
    // opened is looked at again.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        refusal = strerror(errno);
        return -1;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        refusal = std::string("not a regular file, ") + kindOf(info.st_mode);
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool CCFileSystem::readRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                                   std::string* refusal)
{
    return readOpenedFile(path, maxBytes, true, contents, refusal);
}

bool CCFileSystem::readFileStart(const std::string& path, size_t maxBytes, std::string& contents,
                                 std::string* refusal)
{
    return readOpenedFile(path, maxBytes, false, contents, refusal);
}

const char* CCFileSystem::kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
    {
        return "a folder stands there";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode))
    {
        return "a device stands there";
    }
    if (S_ISFIFO(mode))
    {
        return "a FIFO stands there";
    }
    if (S_ISSOCK(mode))
    {
        return "a socket stands there";
    }
    if (S_ISLNK(mode))
    {
        return "a link stands there";
    }
    return "what stands there is not a regular file";
}

bool CCFileSystem::exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool CCFileSystem::isRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

NS_CC_END
