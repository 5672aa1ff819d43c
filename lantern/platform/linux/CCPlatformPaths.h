#ifndef LANTERN_CCPLATFORMPATHS_H
#define LANTERN_CCPLATFORMPATHS_H

// The two folders the Linux file layer serves from: the application bundle (read-only,
// holds Info.plist and res/) and the writable Documents folder. The launcher sets them from
// --bundle and --documents, tests from their temporary folders, before the file utilities
// are first used.

#include <mutex>
#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCPlatformPaths
{
public:
    // Both are kept without a trailing "/"; an empty text restores the default.
    static void setBundleRoot(const std::string& path);
    static void setDocumentsRoot(const std::string& path);

    // Default: the demo bundle of the source tree.
    static std::string getBundleRoot();
    // Default: $XDG_DATA_HOME/lantern-client/Documents (~/.local/share when unset).
    static std::string getDocumentsRoot();

    // Back to the defaults.
    static void reset();

private:
    static std::mutex s_pathsMutex;
    static std::string s_bundleRoot;
    static std::string s_documentsRoot;
};

NS_CC_END

#endif
