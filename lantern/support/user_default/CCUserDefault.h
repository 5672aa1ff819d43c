#ifndef LANTERN_CCUSERDEFAULT_H
#define LANTERN_CCUSERDEFAULT_H

// Typed settings (bool, integer, float, double, string under text keys) for scripts and
// game code, kept in the application's user-defaults store. A key still held by the
// legacy "UserDefault.xml" of the Caches folder moves into the store on its first
// access, so the legacy file empties itself and is finally deleted.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCUserDefault
{
public:
    // Name of the legacy file in the Caches folder.
    static const char* const kLegacyFileName;

    ~CCUserDefault();
    CCUserDefault(const CCUserDefault&) = delete;
    CCUserDefault& operator=(const CCUserDefault&) = delete;

    // Each gives the default when the key is absent; a null key is refused (logged).
    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    float getFloatForKey(const char* pKey);
    float getFloatForKey(const char* pKey, float defaultValue);
    double getDoubleForKey(const char* pKey);
    double getDoubleForKey(const char* pKey, double defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    // A legacy value under the key is dropped. The store is written by flush (or at exit).
    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes the store to disk now; false (logged) when the write fails.
    bool flush();

    static CCUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();

    // The Caches folder (CCPlatformPaths::getCachesRoot) followed by "/UserDefault.xml".
    static const std::string& getXMLFilePath();
    // Whether the legacy file can be opened for reading.
    static bool isXMLFileExist();
    // Computes the legacy path on the first call only.
    static void initXMLFilePath();

private:
    CCUserDefault();

    static CCUserDefault* m_spUserDefault;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
};

NS_CC_END

#endif
