/*
 * Resolves a sound path against the application bundle's root.
 */
#include "LanternAudio/CDUtilities.h"

#include <sys/stat.h>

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
    // Without the slash, root "/app" and path "a.ogg" would join as "/appa.ogg".
    if (root.back() != '/')
    {
        root += '/';
    }
    const std::string full = root + path;
    struct stat info;
    // The joined path is taken only when it names an existing regular file; a directory or a
    // missing file gives back the relative path.
    return stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? full : path;
}

}
