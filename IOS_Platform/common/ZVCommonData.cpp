/*
 * Holds one process-wide set of request values, filled by initData from the bundle's property
 * list, the device facts and an optional account-server override. initData builds a complete
 * Values locally and installs it with one setValues call, so readers taking values() under the
 * same lock see either the old set or the new one, never a mix; setGameVersion and setUniqueKey
 * later patch single fields. The account-server override lives in a separate static guarded by its
 * own mutex and is read only when initData runs, so it must be set before initData to take effect.
 */
#include "ZVCommonData.h"

#include "InfoPlist.h"
#include "LinuxDevice.h"
#include "NetUtils.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCDevice.h"

ZVCommonData* ZVCommonData::sharedInstance()
{
    // A function-local static, built once on the first call even when threads race.
    static ZVCommonData s_instance;
    return &s_instance;
}

ZVCommonData::Values ZVCommonData::values() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    // Returned by value so the caller's copy stays consistent after the lock is released.
    return m_values;
}

void ZVCommonData::setValues(const Values& values)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    m_values = values;
}

ZVCommonData::Text ZVCommonData::host() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.host;
}

ZVCommonData::Text ZVCommonData::gameVersion() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.gameVersion;
}

void ZVCommonData::setGameVersion(const Text& version)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    m_values.gameVersion = version;
}

void ZVCommonData::setUniqueKey(const Text& key)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    m_values.uniqueKey = key;
}

namespace {

const char* const kDefaultSdkVersion = "1.0";
const char* const kNewDevice = "New Device";

std::mutex s_accountServerMutex;
std::string s_accountServer;

struct ModelRow
{
    const char* machine;
    const char* name;
};

const ModelRow kModels[] = {
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
    {"iPhone1,1", "iPhone 2G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4(GSM)"},
    {"iPhone3,2", "iPhone 4(GSM Rev A)"},
    {"iPhone3,3", "iPhone 4(CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5(GSM)"},
    {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
    {"iPhone5,3", "iPhone 5c(GSM)"},
    {"iPhone5,4", "iPhone 5c(Global)"},
    {"iPhone6,1", "iphone 5s(GSM)"},
    {"iPhone6,2", "iphone 5s(Global)"},
    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPad1,1", "iPad"},
    {"iPad2,1", "iPad 2(WiFi)"},
    {"iPad2,2", "iPad 2(GSM)"},
    {"iPad2,3", "iPad 2(CDMA)"},
    {"iPad2,4", "iPad 2(WiFi + New Chip)"},
    {"iPad3,1", "iPad 3(WiFi)"},
    {"iPad3,2", "iPad 3(GSM+CDMA)"},
    {"iPad3,3", "iPad 3(GSM)"},
    {"iPad3,4", "iPad 4(WiFi)"},
    {"iPad3,5", "iPad 4(GSM)"},
    {"iPad3,6", "iPad 4(GSM+CDMA)"},
    {"iPad2,5", "iPad mini (WiFi)"},
    {"iPad2,6", "iPad mini (GSM)"},
    {"iPad2,7", "ipad mini (GSM+CDMA)"},
};

std::string accountServer()
{
    std::lock_guard<std::mutex> lock(s_accountServerMutex);
    return s_accountServer;
}

}

ZVCommonData::DeviceFacts ZVCommonData::DeviceFacts::current()
{
    DeviceFacts facts;
    facts.machine = lantern::CCDevice::getModel();
    facts.systemVersion = lantern::CCDevice::getSystemVersion();
    facts.deviceIdentifier = LinuxDevice::deviceIdentifier();
    facts.preferredLanguage = LinuxDevice::preferredLanguage();
    facts.wifi = NetUtils::isWifiConnect();
    return facts;
}

void ZVCommonData::setAccountServer(const std::string& hostAndPort)
{
    std::lock_guard<std::mutex> lock(s_accountServerMutex);
    // Read only by initData, so a change takes effect at the next initData call.
    s_accountServer = hostAndPort;
}

std::string ZVCommonData::modelNameFor(const std::string& machine)
{
    // Exact, case-sensitive match against the table; the first equal row wins, and an unlisted
    // identifier or an empty string falls through to "New Device".
    for (const ModelRow& row : kModels)
    {
        if (machine == row.machine)
        {
            return row.name;
        }
    }
    return kNewDevice;
}

std::string ZVCommonData::getDevicename()
{
    return modelNameFor(lantern::CCDevice::getModel());
}

std::string ZVCommonData::getSiteByLocaleSet(const std::string& site, const std::string& language)
{
    // Any other site, and the Chinese-language settings, keep the site unchanged. Example:
    // "mobile_ios_pelk_tw" with "th" gives "mobile_ios_pelk_tl", while with "en-US" it stays,
    // since languages match only exactly.
    if (site != "mobile_ios_pelk_tw" || language == "zh-Hans" || language == "zh-Hant" || language == "zh-HK")
    {
        return site;
    }
    static const std::pair<const char*, const char*> kSites[] = {
        {"en", "mobile_ios_pelk_en"},
        {"th", "mobile_ios_pelk_tl"},
        {"vi", "mobile_ios_pelk_vn"},
        {"ru", "mobile_ios_pelk_ru"},
    };
    for (const auto& entry : kSites)
    {
        if (language == entry.first)
        {
            return entry.second;
        }
    }
    return site;
}

void ZVCommonData::initData()
{
    // Reads the shared application plist and the live device; the two-argument form uses only what
    // it is given.
    initData(InfoPlist::applicationPlist(), DeviceFacts::current());
}

void ZVCommonData::initData(const InfoPlist& plist, const DeviceFacts& device)
{
    lantern::CCLog("hostKey : %s, portKey : %s, modevalue : %s", "Platform_Host", "Platform_Port", "release");
    Values values;
    const std::string server = accountServer();
    if (!server.empty())
    {
        values.host = "http://" + server;
    }
    else if (plist.has("Platform_Host") && plist.has("Platform_Port"))
    {
        // Both keys present but holding a non-text value, an array for instance, still build a
        // host, with that part empty.
        values.host = "http://" + plist.text("Platform_Host").value_or(std::string()) + ":" +
                      plist.text("Platform_Port").value_or(std::string());
    }
    values.gameCode = plist.text("GameSet", "gameCode");
    const Text site = plist.text("GameSet", "site");
    if (site)
    {
        // Without a site in GameSet the site stays absent rather than empty.
        values.site = getSiteByLocaleSet(*site, device.preferredLanguage);
    }
    values.channel = plist.text("GameSet", "channel");
    values.appVersion = plist.text("GameSet", "appVersion");
    // Present but empty until setGameVersion supplies the real version.
    values.gameVersion = std::string();
    values.systemVersion = device.systemVersion;
    // Every system takes the road of version 6.0 and later: the device identifier.
    values.uniqueKey = device.deviceIdentifier;
    values.platform = "ios";
    values.model = modelNameFor(device.machine);
    values.networkType = device.wifi ? "WIFI" : "WWAN";
    values.appKey = plist.text("QxAppKey").value_or(std::string());
    const std::string sdkVersion = plist.text("SDK Version").value_or(std::string());
    // An absent or empty "SDK Version" both fall back to "1.0".
    values.sdkVersion = sdkVersion.empty() ? std::string(kDefaultSdkVersion) : sdkVersion;
    setValues(values);
    // Shown by its presence.
    setBtnLoginAfterInit(plist.has("Button Login"));
}
