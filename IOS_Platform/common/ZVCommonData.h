#ifndef TALVOK_ZVCOMMONDATA_H
#define TALVOK_ZVCOMMONDATA_H

// What every account-server request carries about the game build and the device, filled
// once at platform start. Background requests read it while the main thread or the patch
// thread write it: the values sit behind one lock and are handed out as copies. An absent
// value (nothing) makes a request fail before it is sent.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class InfoPlist;

class ZVCommonData
{
public:
    typedef std::optional<std::string> Text;

    struct Values
    {
        Text host;
        Text gameCode;
        Text site;
        Text channel;
        Text appVersion;
        Text gameVersion;
        Text uniqueKey;
        Text platform;
        Text model;
        Text systemVersion;
        Text networkType;
        Text appKey;
        Text sdkVersion;
    };

    // What initData reads of the device.
    struct DeviceFacts
    {
        std::string machine;
        std::string systemVersion;
        std::string deviceIdentifier;
        std::string preferredLanguage;
        bool wifi = false;

        static DeviceFacts current();
    };

    static ZVCommonData* sharedInstance();

    // "HOST:PORT" of the launcher's --account-server, used in place of "Platform_Host"
    // and "Platform_Port"; "" reads them again.
    static void setAccountServer(const std::string& hostAndPort);

    // Fills every value from the application's property list and the device.
    void initData();
    void initData(const InfoPlist& plist, const DeviceFacts& device);

    // The model name of a machine identifier ("x86_64" → "iPhone Simulator"), "New Device"
    // for one not in the table.
    static std::string modelNameFor(const std::string& machine);
    static std::string getDevicename();
    // The site for the preferred language: only "mobile_ios_pelk_tw" changes.
    static std::string getSiteByLocaleSet(const std::string& site, const std::string& language);

    Values values() const;
    void setValues(const Values& values);

    Text host() const;
    Text gameVersion() const;
    void setGameVersion(const Text& version);
    void setUniqueKey(const Text& key);

    bool btnLoginAfterInit() const { return m_btnLoginAfterInit.load(); }
    void setBtnLoginAfterInit(bool show) { m_btnLoginAfterInit.store(show); }

private:
    std::atomic<bool> m_btnLoginAfterInit{false};
    mutable std::mutex m_valuesMutex;
    Values m_values;
};

#endif
