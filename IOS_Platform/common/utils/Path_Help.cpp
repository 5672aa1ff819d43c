/*
 * Builds the platform layer's file paths by joining a name onto the bundle root or the Documents
 * root, both taken from the platform path service.
 */
#include "Path_Help.h"

#include "platform/linux/CCPlatformPaths.h"

using lantern::CCPlatformPaths;

std::string Path_Help::GetAppPath(const std::string& name)
{
    return GetAppRootPath() + "/" + name;
}

std::string Path_Help::GetDocPath(const std::string& name)
{
    return CCPlatformPaths::getDocumentsRoot() + "/" + name;
}

std::string Path_Help::GetAppRootPath()
{
    return CCPlatformPaths::getBundleRoot();
}

std::string Path_Help::GetDocmentPath()
{
    return CCPlatformPaths::getDocumentsRoot() + "/";
}
