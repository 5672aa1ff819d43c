/*
 * Keeps four process-wide folder overrides behind one mutex and works out a default for any left
 * empty. Setters strip trailing slashes before storing. Getters return the stored value or, when
 * it is empty, the build's bundle folder or a lantern-client folder under the matching XDG folder
 * that CCFileSystem::userFolder gives. Defaults are recomputed on each call, never stored, so
 * reset only has to empty all four.
 */
#include "platform/linux/CCPlatformPaths.h"

#include "platform/linux/CCFileSystem.h"

NS_CC_BEGIN

namespace {

#ifndef LANTERN_DEFAULT_BUNDLE_DIR
// A build may define another default bundle folder; "demo" is a relative path, resolved against
// the working directory.
#define LANTERN_DEFAULT_BUNDLE_DIR "demo"
#endif

const char* const kDocumentsFolder = "Documents";

// The client's folder below the user's XDG folder of one kind.
std::string applicationFolder(const char* xdgVariable, const char* homeDefault)
{
    // kApplicationFolder is appended to whatever userFolder returns for the variable and its home
    // fallback.
    return CCFileSystem::userFolder(xdgVariable, homeDefault) + "/" + CCPlatformPaths::kApplicationFolder;
}

}

const char* const CCPlatformPaths::kApplicationFolder = "lantern-client";

std::mutex CCPlatformPaths::s_pathsMutex;
std::string CCPlatformPaths::s_bundleRoot;
std::string CCPlatformPaths::s_documentsRoot;
std::string CCPlatformPaths::s_configRoot;
std::string CCPlatformPaths::s_cachesRoot;

void CCPlatformPaths::setBundleRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    // Stored without trailing slashes, so "/name" can be appended directly; an empty path stores
    // empty, which restores the default.
    s_bundleRoot = CCFileSystem::withoutTrailingSlashes(path);
}

void CCPlatformPaths::setDocumentsRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_documentsRoot = CCFileSystem::withoutTrailingSlashes(path);
}

void CCPlatformPaths::setConfigRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_configRoot = CCFileSystem::withoutTrailingSlashes(path);
}

void CCPlatformPaths::setCachesRoot(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_cachesRoot = CCFileSystem::withoutTrailingSlashes(path);
}

std::string CCPlatformPaths::getBundleRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    // The default is built under the same lock that guards the override.
    return s_bundleRoot.empty() ? CCFileSystem::withoutTrailingSlashes(LANTERN_DEFAULT_BUNDLE_DIR) : s_bundleRoot;
}

std::string CCPlatformPaths::getDocumentsRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    // Documents sits one level deeper than the others, inside the lantern-client folder of the
    // data folder.
    return s_documentsRoot.empty() ? applicationFolder("XDG_DATA_HOME", "/.local/share") + "/" + kDocumentsFolder
                                   : s_documentsRoot;
}

std::string CCPlatformPaths::getConfigRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    return s_configRoot.empty() ? applicationFolder("XDG_CONFIG_HOME", "/.config") : s_configRoot;
}

std::string CCPlatformPaths::getCachesRoot()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    return s_cachesRoot.empty() ? applicationFolder("XDG_CACHE_HOME", "/.cache") : s_cachesRoot;
}

void CCPlatformPaths::reset()
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_bundleRoot.clear();
    s_documentsRoot.clear();
    s_configRoot.clear();
    s_cachesRoot.clear();
}

NS_CC_END
