/*
 * Gives each write a folder descriptor that was reached from one of the client's own folders, so
 * every later step works on what was checked and not on a path that may have changed. openFolder
 * resolves the part of a path that exists, finds which client folder holds it, and then walks down
 * from that folder one name at a time without following links. A folder's methods take only single
 * entry names and act through its descriptor with the *at calls. The descriptor belongs to the
 * object: moves pass it on and the destructor closes it.
 */
#include "platform/linux/CCClientFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCOpenFolders.h"
#include "platform/linux/CCPlatformPaths.h"

NS_CC_BEGIN

namespace {

// O_DIRECTORY with O_NOFOLLOW makes each open fail on a link or on anything that is not a folder,
// instead of going past it.
const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The path with every link, "." and ".." resolved; empty (errno set) when it does not resolve.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    // realpath fills a PATH_MAX buffer; on failure its errno is what openFolder's loop tests for
    // ENOENT.
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool isWithin(const std::string& path, const std::string& folder)
{
    if (folder == "/")
    {
        return true;
    }
    // The prefix must end at a separator: "/a/b/c" and "/a/b" are within "/a/b", but "/a/bc" is
    // not.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<std::string> clientRoots()
{
    return {CCPlatformPaths::getDocumentsRoot(), CCPlatformPaths::getConfigRoot(), CCPlatformPaths::getCachesRoot()};
}

// The names of a path's components, "" and "." left out.
std::vector<std::string> namesOf(const std::string& path)
{
    // "/x//./y" gives {"x", "y"}, and "" gives an empty list; ".." is kept as a name.
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
        {
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    return names;
}

bool namesOneEntry(const std::string& name)
{
    // A name may touch only one entry of the folder, so "..", separators and a zero character
    // inside the std::string are all refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The client's own folders are made from their settings, not from a name given to a writer.
void makeMissingRootsAbove(const std::string& path)
{
    for (const std::string& root : clientRoots())
    {
        // Only a client folder that holds the path and is missing gets made, built from its
        // configured path rather than from the given name.
        if (!root.empty() && isWithin(path, root) && !CCFileSystem::exists(root))
        {
            CCFileSystem::makeFolders(root);
        }
    }
}

// Opens each name below the folder in turn (making it first when asked), never through a
// link; takes the folder's descriptor and gives the last one's, or -1 with errno set.
int walkDown(int fd, const std::vector<std::string>& names, bool make)
{
    for (const std::string& name : names)
    {
        if (fd < 0)
        {
            return -1;
        }
        // EEXIST is let through; the openat that follows decides whether what already stands there
        // is a folder.
        if (make && mkdirat(fd, name.c_str(), CCFileSystem::kPrivateFolderMode) != 0 && errno != EEXIST)
        {
            // errno is saved around close so the caller reports the failing step's error; the
            // descriptor received is always closed.
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        // Each parent is closed once its child is open, so at most two descriptors are held. A
        // failed openat leaves fd at -1, which ends the next iteration or is returned.
        const int next = openat(fd, name.c_str(), kFolderFlags);
        const int error = errno;
        close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

// Sends a refusal's reason either into the caller's text or to the log, never both.
class FolderRefusal
{
public:
    explicit FolderRefusal(std::string* out) : m_out(out) {}
    // Gives an invalid folder, with why in the caller's text or else logged.
    template <typename Folder>
    Folder refuse(const std::string& path, const std::string& why) const
    {
        if (m_out)
        {
            *m_out = why;
        }
        else
        {
            CCLog("refusing to write %s/: %s", path.c_str(), why.c_str());
        }
        return Folder();
    }

private:
    std::string* m_out;
};

}

std::string CCClientFolder::clientFolderHolding(const std::string& resolvedPath)
{
    std::string holding;
    for (const std::string& root : clientRoots())
    {
        // A folder that is not there yet holds nothing; of nested ones the innermost is walked from.
        const std::string folder = resolved(root);
        // Each root is resolved again on every call. When roots are nested the longest match wins,
        // so the walk starts from the innermost one.
        if (!folder.empty() && isWithin(resolvedPath, folder) && folder.size() >= holding.size())
        {
            holding = folder;
        }
    }
    return holding;
}

CCClientFolder CCClientFolder::open(const std::string& path, std::string* refusal)
{
    return openFolder(path, false, refusal);
}

CCClientFolder CCClientFolder::make(const std::string& path, std::string* refusal)
{
    return openFolder(path, true, refusal);
}

CCClientFolder CCClientFolder::openFolder(const std::string& path, bool make, std::string* refusal)
{
    const FolderRefusal refused(refusal);
    // Trailing slashes are dropped so the last name peeled below is a real name.
    const std::string given = CCFileSystem::withoutTrailingSlashes(path);
    if (given.empty() || given[0] != '/')
    {
        return refused.refuse<CCClientFolder>(given, "it is not a full path");
    }
    if (given.find('\0') != std::string::npos)
    {
        return refused.refuse<CCClientFolder>(given, "it holds a zero character");
    }
    if (make)
    {
        makeMissingRootsAbove(given);
    }
    // The part that stands is resolved; the names below it that are missing are made.
    std::string standing = given;
    std::vector<std::string> missing;
    std::string base = resolved(standing);
    // Only when making: missing trailing names are peeled off until an existing ancestor resolves.
    // For "/D/a/b" with a and b missing, missing becomes {a, b} and standing becomes "/D".
    while (base.empty() && make && errno == ENOENT && standing != "/")
    {
        const size_t slash = standing.rfind('/');
        const std::string name = standing.substr(slash + 1);
        // realpath cannot tell where ".." above a folder that does not exist leads, so such a path
        // is refused instead of being resolved by text.
        if (name == "..")
        {
            return refused.refuse<CCClientFolder>(given, "it climbs out of a folder that is not there");
        }
        if (!name.empty() && name != ".")
        {
            missing.insert(missing.begin(), name);
        }
        standing = slash == 0 ? std::string("/") : standing.substr(0, slash);
        base = resolved(standing);
    }
    if (base.empty())
    {
        return refused.refuse<CCClientFolder>(given, std::string("it can not be resolved: ") + strerror(errno));
    }
    const std::string root = clientFolderHolding(base);
    if (root.empty())
    {
        return refused.refuse<CCClientFolder>(given, "it lies outside the client's folders");
    }
    // The root is a prefix of base, so its remainder lists the folders to open: root "/r" and base
    // "/r/a" give {a}, and base equal to root gives none.
    std::vector<std::string> names = namesOf(base.substr(root.size()));
    names.insert(names.end(), missing.begin(), missing.end());
    // walkDown takes ownership of the root's descriptor. If ::open fails and there are no names,
    // -1 comes straight back.
    const int fd = walkDown(::open(root.c_str(), kFolderFlags), names, make);
    if (fd < 0)
    {
        // A link or a file now stands where a folder was resolved (swapped meanwhile), or a
        // folder could not be made.
        return refused.refuse<CCClientFolder>(given, std::string("it can not be opened where it was resolved: ") + strerror(errno));
    }
    // The path kept for messages is the given text without its trailing slashes.
    return CCClientFolder(fd, given);
}

CCClientFolder::~CCClientFolder()
{
    if (m_fd >= 0)
    {
        close(m_fd);
    }
}

CCClientFolder::CCClientFolder(CCClientFolder&& other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    // Only one object may close the descriptor, so the source gives it up.
    other.m_fd = -1;
}

CCClientFolder& CCClientFolder::operator=(CCClientFolder&& other) noexcept
{
    if (this != &other)
    {
        // The descriptor held before the move is closed so it does not leak.
        if (m_fd >= 0)
        {
            close(m_fd);
        }
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

std::string CCClientFolder::pathOf(const std::string& name) const
{
    // At "/" this gives "/name" and not "//name".
    return (m_path == "/" ? std::string() : m_path) + "/" + name;
}

bool CCClientFolder::mayWrite(const std::string& name) const
{
    std::string why;
    struct stat info;
    if (!valid())
    {
        why = "its folder is not open";
    }
    else if (!namesOneEntry(name))
    {
        why = "it names no file";
    }
    else if (fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    {
        // ENOENT leaves why empty: a missing file may be written. AT_SYMLINK_NOFOLLOW reports a
        // link as a link, which is then refused as not regular.
        why = errno == ENOENT ? std::string() : std::string(strerror(errno));
    }
    else if (!S_ISREG(info.st_mode))
    {
        why = CCFileSystem::kindOf(info.st_mode);
    }
    if (why.empty())
    {
        return true;
    }
    CCLog("refusing to write %s: %s", pathOf(name).c_str(), why.c_str());
    return false;
}

bool CCClientFolder::replaceFile(const std::string& name, const char* data, size_t length) const
{
    return mayWrite(name) && CCFileSystem::replaceFileAt(m_fd, name, data, length, pathOf(name));
}

int CCClientFolder::openFile(const std::string& name, bool append) const
{
    if (!mayWrite(name))
    {
        return -1;
    }
    // Not waiting: what stands there may have been swapped for a FIFO since the check.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0);
    // Truncation waits until fstat has confirmed a regular file, which is why O_TRUNC is not
    // passed here.
    const int fd = openat(m_fd, name.c_str(), flags | O_NONBLOCK, CCFileSystem::kPrivateFileMode);
    struct stat info = {};
    const char* why = nullptr;
    if (fd < 0)
    {
        why = strerror(errno);
    }
    else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        // If fstat fails, info stays zeroed and kindOf receives 0.
        why = CCFileSystem::kindOf(info.st_mode);
    }
    else if ((!append && ftruncate(fd, 0) != 0) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0)
    {
        why = strerror(errno);
    }
    if (!why)
    {
        return fd;
    }
    CCLog("can not write %s: %s", pathOf(name).c_str(), why);
    if (fd >= 0)
    {
        close(fd);
    }
    return -1;
}

int CCClientFolder::openTemporary(const std::string& name, std::string& temporary) const
{
    if (!mayWrite(name))
    {
        return -1;
    }
    const int fd = CCFileSystem::createTemporaryAt(m_fd, name, temporary);
    if (fd < 0)
    {
        CCLog("can not write %s: %s", pathOf(name).c_str(), strerror(errno));
        return -1;
    }
    // The mode given at creation is cut by the umask; the file must end up exactly private.
    if (fchmod(fd, CCFileSystem::kPrivateFileMode) != 0)
    {
        CCLog("can not write %s: %s", pathOf(name).c_str(), strerror(errno));
        close(fd);
        // The temporary is unlinked so a failed attempt leaves nothing behind.
        unlinkat(m_fd, temporary.c_str(), 0);
        return -1;
    }
    return fd;
}

bool CCClientFolder::moveFile(const std::string& name, const CCClientFolder& to, const std::string& newName,
                              Sync sync) const
{
    // The target is checked with mayWrite, so a rename never replaces a folder, link or device.
    if (!valid() || !namesOneEntry(name) || !to.mayWrite(newName))
    {
        return false;
    }
    if (renameat(m_fd, name.c_str(), to.m_fd, newName.c_str()) != 0)
    {
        // ENOENT is not logged because a missing source is an expected false.
        if (errno != ENOENT)
        {
            CCLog("can not move %s to %s: %s", pathOf(name).c_str(), to.pathOf(newName).c_str(), strerror(errno));
        }
        return false;
    }
    if (sync == Sync::WithTheStep)
    {
        return true;
    }
    // The target folder is synced, and the source folder too when it is a different descriptor, so
    // both entries reach the disk.
    CCFileSystem::syncFile(to.m_fd);
    if (to.m_fd != m_fd)
    {
        CCFileSystem::syncFile(m_fd);
    }
    return true;
}

bool CCClientFolder::makeEmptyFile(const std::string& name) const
{
    if (!valid() || !namesOneEntry(name))
    {
        // errno is set because callers read errno when this returns false.
        errno = EINVAL;
        return false;
    }
    // mknodat with S_IFREG creates the file without opening it. EEXIST counts as success whatever
    // kind of entry stands there.
    return mknodat(m_fd, name.c_str(), S_IFREG | CCFileSystem::kPrivateFileMode, 0) == 0 || errno == EEXIST;
}

bool CCClientFolder::removeFile(const std::string& name) const
{
    if (!valid() || !namesOneEntry(name))
    {
        return false;
    }
    // With flags 0, unlinkat removes a file or a link but not a folder, so a folder gives false.
    return unlinkat(m_fd, name.c_str(), 0) == 0 || errno == ENOENT;
}

bool CCClientFolder::removeEmptyFolder(const std::string& name) const
{
    // AT_REMOVEDIR fails with ENOTEMPTY when anything is left inside.
    return valid() && namesOneEntry(name) && unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

bool CCClientFolder::removeTree(const std::string& name) const
{
    if (!valid() || !namesOneEntry(name))
    {
        return false;
    }
    struct stat info;
    // Checks the entry without following a link, so a link to a folder is removed as a link.
    if (fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    {
        return errno == ENOENT;
    }
    if (!S_ISDIR(info.st_mode))
    {
        return removeFile(name);
    }
    // However deep the tree, it is emptied through the same few open folders.
    CCOpenFolders below(child(name, false));
    const bool whole = below.empty("");
    // The folder is unlinked only once its contents are gone. ENOENT counts as success because the
    // folder is already gone.
    return whole && (unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

CCClientFolder CCClientFolder::child(const std::string& name, bool make) const
{
    if (!valid() || !namesOneEntry(name))
    {
        return CCClientFolder();
    }
    // walkDown closes the descriptor it is given, so it gets a duplicate and this folder's own
    // descriptor stays open.
    const int fd = walkDown(fcntl(m_fd, F_DUPFD_CLOEXEC, 0), {name}, make);
    return fd < 0 ? CCClientFolder() : CCClientFolder(fd, pathOf(name));
}

CCClientFolder CCClientFolder::parent() const
{
    if (!valid())
    {
        return CCClientFolder();
    }
    const int fd = openat(m_fd, "..", kFolderFlags);
    const size_t slash = m_path.rfind('/');
    // "/a/b" gives "/a"; "/a" and a path without a slash give "/".
    const std::string above = slash == 0 || slash == std::string::npos ? std::string("/") : m_path.substr(0, slash);
    return fd < 0 ? CCClientFolder() : CCClientFolder(fd, above);
}

NS_CC_END
