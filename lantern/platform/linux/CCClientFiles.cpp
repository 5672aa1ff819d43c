#include "platform/linux/CCClientFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/CCCommon.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"

NS_CC_BEGIN

namespace {

// The path with every link, "." and ".." resolved; empty (errno set) when it does not resolve.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool isWithin(const std::string& path, const std::string& folder)
{
    if (folder == "/")
    {
        return true;
    }
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

const char* kindOf(mode_t mode)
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
    return "what stands there is not a regular file";
}

// Why nothing may be written in the folder; empty when files may, with the folder resolved.
std::string folderRefusal(const std::string& folder, std::string& resolvedFolder)
{
    resolvedFolder = resolved(folder);
    if (resolvedFolder.empty())
    {
        return std::string("its folder can not be resolved: ") + strerror(errno);
    }
    if (!CCClientFiles::isInsideClientFolders(resolvedFolder))
    {
        return "it lies outside the client's folders";
    }
    return std::string();
}

// Why the file named name in the resolved folder may not be written; empty when it may.
std::string fileRefusal(const std::string& resolvedFolder, const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    {
        return "it names no file";
    }
    const std::string target = (resolvedFolder == "/" ? "" : resolvedFolder) + "/" + name;
    struct stat info;
    if (lstat(target.c_str(), &info) != 0)
    {
        return errno == ENOENT ? std::string() : std::string(strerror(errno));
    }
    if (S_ISREG(info.st_mode))
    {
        return std::string();
    }
    if (!S_ISLNK(info.st_mode))
    {
        return kindOf(info.st_mode);
    }
    // The rename replaces the link itself; still, a link is only taken for a file of ours.
    const std::string linked = resolved(target);
    if (linked.empty() || !CCClientFiles::isInsideClientFolders(linked))
    {
        return "it is a link leading out of the client's folders";
    }
    if (stat(linked.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return "it is a link to what is not a regular file";
    }
    return std::string();
}

// Why the file may not be written; empty when it may.
std::string refusalFor(const std::string& fullPath)
{
    if (fullPath.empty() || fullPath[0] != '/')
    {
        return "it is not a full path";
    }
    const size_t slash = fullPath.rfind('/');
    std::string folder;
    const std::string refusal = folderRefusal(slash == 0 ? "/" : fullPath.substr(0, slash), folder);
    return refusal.empty() ? fileRefusal(folder, fullPath.substr(slash + 1)) : refusal;
}

bool refused(const std::string& path, const std::string& refusal)
{
    if (refusal.empty())
    {
        return false;
    }
    CCLog("refusing to write %s: %s", path.c_str(), refusal.c_str());
    return true;
}

}

bool CCClientFiles::isInsideClientFolders(const std::string& resolvedPath)
{
    const std::string roots[] = {CCPlatformPaths::getDocumentsRoot(), CCPlatformPaths::getConfigRoot(),
                                 CCPlatformPaths::getCachesRoot()};
    for (const std::string& root : roots)
    {
        // A folder that is not there yet holds nothing.
        const std::string folder = resolved(root);
        if (!folder.empty() && isWithin(resolvedPath, folder))
        {
            return true;
        }
    }
    return false;
}

bool CCClientFiles::mayWrite(const std::string& fullPath)
{
    return !refused(fullPath, refusalFor(fullPath));
}

std::string CCClientFiles::writableFolder(const std::string& folder)
{
    std::string resolvedFolder;
    return refused(folder + "/", folderRefusal(folder, resolvedFolder)) ? std::string() : resolvedFolder;
}

bool CCClientFiles::mayWriteIn(const std::string& resolvedFolder, const std::string& name)
{
    return !refused(resolvedFolder + "/" + name, fileRefusal(resolvedFolder, name));
}

bool CCClientFiles::write(const std::string& fullPath, const char* data, size_t length)
{
    return mayWrite(fullPath) && CCFileSystem::replaceFileContents(fullPath, data, length);
}

NS_CC_END
