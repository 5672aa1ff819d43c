#include "LanternAudio/CDUtilities.h"

#include <sys/stat.h>

#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"

namespace LanternAudio {

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
    {
        return path;
    }
    std::string root = lantern::CCPlatformPaths::getBundleRoot();
    if (root.empty() || path.empty())
    {
        return path;
    }
    if (root.back() != '/')
    {
        root += '/';
    }
    const std::string full = root + path;
    struct stat info;
    return stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? full : path;
}

SNDFILE* CDUtilities::openSoundFile(const std::string& path, SF_INFO* info, std::string* error)
{
    struct stat status;
    const int fd = lantern::CCFileSystem::openRegularFile(path, status, *error);
    if (fd < 0)
    {
        return nullptr;
    }
    // libsndfile takes the descriptor, closing it on failure too.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, info, SF_TRUE);
    if (!file)
    {
        *error = sf_strerror(nullptr);
    }
    return file;
}

}
