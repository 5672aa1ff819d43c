#include "platform/linux/CCPlatformPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

NS_CC_BEGIN

namespace {

#ifndef LANTERN_DEFAULT_BUNDLE_DIR
#define LANTERN_DEFAULT_BUNDLE_DIR "demo"
#endif

const char* const kDocumentsBelowDataHome = "/lantern-client/Documents";

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path[path.size() - 1] == '/')
    {
        path.erase(path.size() - 1);
    }
    return path;
}

std::string homeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
    {
        return home;
    }
    const struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/tmp";
}

// The XDG rule: a relative $XDG_DATA_HOME is ignored.
std::string dataHome()
{
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
    {
        return withoutTrailingSlashes(dataHome);
    }
    return homeFolder() + "/.local/share";
}

}

std::mutex CCPlatformPaths::s_pathsMutex;
std::string CCPlatformPaths::s_bundleRoot;
std::string CCPlatformPaths::s_documentsRoot;

void CCPlatformPaths::setBundleRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_bundleRoot = withoutTrailingSlashes(path);
}

void CCPlatformPaths::setDocumentsRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_documentsRoot = withoutTrailingSlashes(path);
}

std::string CCPlatformPaths::getBundleRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    return s_bundleRoot.empty() ? withoutTrailingSlashes(LANTERN_DEFAULT_BUNDLE_DIR) : s_bundleRoot;
}

std::string CCPlatformPaths::getDocumentsRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    return s_documentsRoot.empty() ? dataHome() + kDocumentsBelowDataHome : s_documentsRoot;
}

void CCPlatformPaths::reset()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_bundleRoot.clear();
    s_documentsRoot.clear();
}

NS_CC_END
