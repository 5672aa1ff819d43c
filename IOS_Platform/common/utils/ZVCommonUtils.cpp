/*
 * Shared static helpers that log a caught exception by its most specific type, read and write
 * strings in the standard user-defaults store, look up application property-list text, and load
 * the Documents resource version into the common data singleton. readDocVersion overwrites the
 * stored game version on every call and clears it when the file can't be read.
 */
#include "ZVCommonUtils.h"

#include <algorithm>

#include "InfoPlist.h"
#include "Path_Help.h"
#include "ServiceException.h"
#include "ZVCommonData.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCUserDefaultsStore.h"

using lantern::CCUserDefaultsStore;

void ZVCommonUtils::LogException(const std::exception& exception)
{
    // Casts are tried from the most specific type outward; an exception that matches neither falls
    // through to its what() text.
    if (const ServiceException* service = dynamic_cast<const ServiceException*>(&exception))
    {
        lantern::CCLog("ServiceException Caught %d: %s", service->errorCode(), service->errorMsg().c_str());
        return;
    }
    if (const PlatformException* platform = dynamic_cast<const PlatformException*>(&exception))
    {
        lantern::CCLog("Exception Caught %s: %s", platform->name().c_str(), platform->reason().c_str());
        return;
    }
    lantern::CCLog("Exception Caught exception: %s", exception.what());
}

void ZVCommonUtils::setUserDefaults(const std::string& value, const std::string& key)
{
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    store->setString(key, value);
    store->synchronize();
}

std::optional<std::string> ZVCommonUtils::getUserDefaultsForKey(const std::string& key)
{
    std::string value;
    if (!CCUserDefaultsStore::standardStore()->getString(key, &value))
    {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ZVCommonUtils::getInfoPlistVaue(const std::string& key)
{
    return InfoPlist::applicationPlist().text(key);
}

void ZVCommonUtils::readDocVersion()
{
    std::string text;
    // GetDocmentPath already ends in "/", so this reads "<Documents>//res/version". A missing or
    // unreadable file clears the game version instead of leaving an older one in place.
    if (!lantern::CCFileSystem::readRegularFile(Path_Help::GetDocmentPath() + "/res/version",
                                                lantern::CCFileUtils::kMaxFileDataSize, text))
    {
        ZVCommonData::sharedInstance()->setGameVersion(std::nullopt);
        return;
    }
    // Every carriage return and line feed is removed, not just trailing ones: "1.2.3\r\n" becomes
    // "1.2.3", and "1.2\n3" becomes "1.23".
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    ZVCommonData::sharedInstance()->setGameVersion(text);
}

bool ZVCommonUtils::isQXSDK()
{
    const InfoPlist& plist = InfoPlist::applicationPlist();
    // A missing key reads as an empty string, so an absent key and a blank one count alike.
    return !plist.text("QXAppKey").value_or(std::string()).empty() &&
           !plist.text("QXSecret").value_or(std::string()).empty();
}

std::string ZVCommonUtils::getDeviceName()
{
    return ZVCommonData::getDevicename();
}
