#ifndef TALVOK_ZVCOMMONUTILS_H
#define TALVOK_ZVCOMMONUTILS_H

// Helpers the platform layer shares: the logger of caught exceptions, the standard user
// defaults, property-list lookups and the Documents resource version.

#include <exception>
#include <optional>
#include <string>

class ZVCommonUtils
{
public:
    // "ServiceException Caught <code>: <message>" or "Exception Caught <name>: <reason>".
    static void LogException(const std::exception& exception);

    // Stores and flushes.
    static void setUserDefaults(const std::string& value, const std::string& key);
    // The stored text (a number as its text), or nothing.
    static std::optional<std::string> getUserDefaultsForKey(const std::string& key);

    static std::optional<std::string> getInfoPlistVaue(const std::string& key);

    // Documents/res/version without carriage returns and line feeds into the common
    // data's game version; nothing when the file is missing.
    static void readDocVersion();

    // Both "QXAppKey" and "QXSecret" are present and not empty.
    static bool isQXSDK();
    static std::string getDeviceName();
};

#endif
