#include "platform/linux/CCPlatformPaths.h"

#include "platform/linux/CCFileSystem.h"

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
    return s_documentsRoot.empty() ? CCFileSystem::userFolder("XDG_DATA_HOME", "/.local/share") + kDocumentsBelowDataHome : s_documentsRoot;
}

void CCPlatformPaths::reset()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_bundleRoot.clear();
    s_documentsRoot.clear();
}

NS_CC_END
