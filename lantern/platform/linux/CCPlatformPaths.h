#ifndef LANTERN_CCPLATFORMPATHS_H
#define LANTERN_CCPLATFORMPATHS_H

// The folders the Linux layers serve from: the application bundle (read-only, holds
// Info.plist and res/), the writable Documents folder, the configuration folder (user
// defaults and what lives beside them) and the Caches folder. The launcher sets them from
// its command line, tests from their temporary folders, before the engine first uses them.

#include <mutex>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCPlatformPaths
{
public:
    // The client's own folder below each of the user's XDG folders.
    static const char* const kApplicationFolder;

    // All are kept without a trailing "/"; an empty text restores the default.
    static void setBundleRoot(const std::string& path);
    static void setDocumentsRoot(const std::string& path);
    static void setConfigRoot(const std::string& path);
    static void setCachesRoot(const std::string& path);

    // Default: the demo bundle of the source tree.
    static std::string getBundleRoot();
    // Default: $XDG_DATA_HOME/lantern-client/Documents (~/.local/share when unset).
    static std::string getDocumentsRoot();
    // Default: $XDG_CONFIG_HOME/lantern-client (~/.config when unset).
    static std::string getConfigRoot();
    // Default: $XDG_CACHE_HOME/lantern-client (~/.cache when unset).
    static std::string getCachesRoot();

    // Back to the defaults.
    static void reset();

private:
    static std::mutex s_pathsMutex;
    static std::string s_bundleRoot;
    static std::string s_documentsRoot;
    static std::string s_configRoot;
    static std::string s_cachesRoot;
};

NS_CC_END

#endif
