#include "platform/linux/CCFileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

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
    std::string tempPath = fullPath + ".XXXXXX";
    int fd = mkstemp(&tempPath[0]);
    if (fd < 0)
    {
        CCLog("can not write %s: %s", fullPath.c_str(), strerror(errno));
        return false;
    }
    int error = 0;
    // mkstemp's mode is cut by the umask; the file must end up exactly private.
    if (fchmod(fd, kPrivateFileMode) != 0 || !writeAll(fd, data, length) || fsync(fd) != 0)
    {
        error = errno ? errno : EIO;
    }
    if (close(fd) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && rename(tempPath.c_str(), fullPath.c_str()) != 0)
    {
        error = errno;
    }
    if (error == 0)
    {
        return true;
    }
    CCLog("can not write %s: %s", fullPath.c_str(), strerror(error));
    unlink(tempPath.c_str());
    return false;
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
