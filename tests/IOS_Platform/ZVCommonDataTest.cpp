/*
 * Tests how ZVCommonData fills its values from an Info.plist and a set of device facts, and the
 * pieces behind that: the language rule for sites, the machine-to-model table, InfoPlist text
 * reading, LinuxDevice's locale mapping and stored identifier, and NetUtils' loopback and network
 * checks. The fixture's TearDown clears the account-server override and the shared instance's
 * values, since later tests reach the same instance.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "AccountServerProcess.h"
#include "InfoPlist.h"
#include "LinuxDevice.h"
#include "NetUtils.h"
#include "ZVCommonData.h"
#include "support/LogLines.h"
#include "support/ScopedClientFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/UnwritableTargets.h"

namespace {

// Wraps the given key and value entries in a plist document with one top-level dict.
InfoPlist plistWith(const std::string& entries)
{
    return InfoPlist::fromBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                                "</dict></plist>");
}

// Facts that differ only in machine and language, with Wi-Fi on.
ZVCommonData::DeviceFacts device(const std::string& machine, const std::string& language)
{
    ZVCommonData::DeviceFacts facts;
    facts.machine = machine;
    facts.systemVersion = "6.1.0-13-amd64";
    facts.deviceIdentifier = "0B5E3C44-1F0C-4EF2-9D43-2A1E5C7D9F10";
    facts.preferredLanguage = language;
    facts.wifi = true;
    return facts;
}

// A tw site, so the device language can change it, plus an explicit host and port.
const char* const kGameSet = "<key>GameSet</key><dict><key>gameCode</key><string>g1</string>"
                             "<key>site</key><string>mobile_ios_pelk_tw</string>"
                             "<key>channel</key><string>c1</string><key>appVersion</key><string>2.0</string></dict>"
                             "<key>Platform_Host</key><string>accounts.example</string>"
                             "<key>Platform_Port</key><integer>8080</integer>";

class ZVCommonDataTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ZVCommonData::setAccountServer("");
        ZVCommonData::sharedInstance()->setValues(ZVCommonData::Values());
    }
};

TEST_F(ZVCommonDataTest, InitDataFillsEveryValueFromThePlistAndTheDevice)
{
    ZVCommonData* data = ZVCommonData::sharedInstance();
    // Both spellings of the app key are present, so the expected appKey shows which one is read.
    data->initData(plistWith(std::string(kGameSet) + "<key>QxAppKey</key><string>qx</string>"
                                                     "<key>QXAppKey</key><string>other</string>"),
                   device("x86_64", "en"));
    const ZVCommonData::Values values = data->values();
    EXPECT_EQ(values.host, std::optional<std::string>("http://accounts.example:8080"));
    EXPECT_EQ(values.gameCode, std::optional<std::string>("g1"));
    EXPECT_EQ(values.site, std::optional<std::string>("mobile_ios_pelk_en"));
    EXPECT_EQ(values.channel, std::optional<std::string>("c1"));
    EXPECT_EQ(values.appVersion, std::optional<std::string>("2.0"));
    // No entry names a game version, yet it is expected present and empty.
    EXPECT_EQ(values.gameVersion, std::optional<std::string>(""));
    EXPECT_EQ(values.uniqueKey, std::optional<std::string>("0B5E3C44-1F0C-4EF2-9D43-2A1E5C7D9F10"));
    EXPECT_EQ(values.platform, std::optional<std::string>("ios"));
    EXPECT_EQ(values.model, std::optional<std::string>("iPhone Simulator"));
    EXPECT_EQ(values.systemVersion, std::optional<std::string>("6.1.0-13-amd64"));
    EXPECT_EQ(values.networkType, std::optional<std::string>("WIFI"));
    // "QxAppKey", not "QXAppKey".
    EXPECT_EQ(values.appKey, std::optional<std::string>("qx"));
    // No SDK Version entry here and an empty one below both give 1.0.
    EXPECT_EQ(values.sdkVersion, std::optional<std::string>("1.0"));
    EXPECT_FALSE(data->btnLoginAfterInit());

    // The override replaces the plist's host and port as a whole.
    ZVCommonData::setAccountServer("127.0.0.1:4567");
    ZVCommonData::DeviceFacts wired = device("iPhone6,2", "zh-Hant");
    wired.wifi = false;
    data->initData(plistWith(std::string(kGameSet) + "<key>SDK Version</key><string></string>"
                                                     "<key>Button Login</key><false/>"),
                   wired);
    EXPECT_EQ(data->host(), std::optional<std::string>("http://127.0.0.1:4567"));
    EXPECT_EQ(data->values().site, std::optional<std::string>("mobile_ios_pelk_tw"));
    EXPECT_EQ(data->values().model, std::optional<std::string>("iphone 5s(Global)"));
    EXPECT_EQ(data->values().networkType, std::optional<std::string>("WWAN"));
    EXPECT_EQ(data->values().appKey, std::optional<std::string>(""));
    EXPECT_EQ(data->values().sdkVersion, std::optional<std::string>("1.0"));
    // A Button Login entry of false is expected to make btnLoginAfterInit true, while no entry
    // gives false.
    EXPECT_TRUE(data->btnLoginAfterInit());

    // Missing entries stay absent, so a request fails before it is sent.
    ZVCommonData::setAccountServer("");
    // arm64 is not in the model table, so the model falls back to New Device even with no entries.
    data->initData(plistWith(""), device("arm64", "en"));
    EXPECT_FALSE(data->host().has_value());
    EXPECT_FALSE(data->values().gameCode.has_value());
    EXPECT_FALSE(data->values().site.has_value());
    EXPECT_EQ(data->values().model, std::optional<std::string>("New Device"));
}

// libplist's copying getter asserts on a text holding a zero byte: an Info.plist holding one
// once ended the client at start-up. The text reads up to the zero.
TEST(InfoPlist, TextHoldingAZeroReadsUpToIt)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes: a plain char literal would build a string ending at the
    // first zero.
    const InfoPlist plist = plistWith("<key>Platform_Host</key><string>a\0b</string>"
                                      "<key>Text_Set</key><array><string>a\0b</string></array>"s);
    EXPECT_EQ(plist.text("Platform_Host"), "a");
    EXPECT_EQ(plist.textAt("Text_Set", 0), "a");
}

TEST_F(ZVCommonDataTest, SiteFollowsThePreferredLanguageForOneSiteOnly)
{
    struct Case
    {
        const char* site;
        const char* language;
        const char* expected;
    } cases[] = {
        {"mobile_ios_pelk_tw", "en", "mobile_ios_pelk_en"},  {"mobile_ios_pelk_tw", "th", "mobile_ios_pelk_tl"},
        {"mobile_ios_pelk_tw", "vi", "mobile_ios_pelk_vn"},  {"mobile_ios_pelk_tw", "ru", "mobile_ios_pelk_ru"},
        {"mobile_ios_pelk_tw", "zh-Hant", "mobile_ios_pelk_tw"}, {"mobile_ios_pelk_tw", "zh-Hans", "mobile_ios_pelk_tw"},
        {"mobile_ios_pelk_tw", "zh-HK", "mobile_ios_pelk_tw"}, {"mobile_ios_pelk_tw", "en-GB", "mobile_ios_pelk_tw"},
        {"mobile_ios_pelk_tw", "fr", "mobile_ios_pelk_tw"},  {"mobile_ios_appstore", "en", "mobile_ios_appstore"},
    };
    // Only the tw site is rewritten, and only for the exact languages en, th, vi and ru; a
    // regional tag such as en-GB or any other language keeps tw, and other sites are never
    // changed.
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZVCommonData::getSiteByLocaleSet(c.site, c.language), c.expected) << c.site << " " << c.language;
    }
}

TEST_F(ZVCommonDataTest, ModelTableMatchesExactly)
{
    // Machine names must match in full and in case: iphone6,2 differs from iPhone6,2 only in case
    // and still gets New Device, as do the empty and unknown names.
    const std::pair<const char*, const char*> cases[] = {
        {"x86_64", "iPhone Simulator"}, {"i386", "iPhone Simulator"},  {"iPhone6,2", "iphone 5s(Global)"},
        {"iPad2,7", "ipad mini (GSM+CDMA)"}, {"iPad3,6", "iPad 4(GSM+CDMA)"}, {"iphone6,2", "New Device"},
        {"iPhone10,1", "New Device"},   {"aarch64", "New Device"},     {"", "New Device"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZVCommonData::modelNameFor(c.first), c.second) << c.first;
    }
}

TEST(LinuxDevice, PreferredLanguageOfALocale)
{
    // The codeset and modifier are dropped, Chinese maps by region, any other language keeps just
    // its code, and an empty, C or POSIX locale gives en.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh-Hans"}, {"zh_SG", "zh-Hans"}, {"zh_TW", "zh-Hant"},     {"zh_HK", "zh-HK"},
        {"zh_CN.UTF-8", "zh-Hans"}, {"en_US", "en"}, {"ru_RU.UTF-8@euro", "ru"}, {"zh", "zh"},
        {"", "en"},           {"C", "en"},          {"POSIX", "en"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(LinuxDevice::preferredLanguageFor(c.first), c.second) << c.first;
    }
}

TEST(LinuxDevice, IdentifierIsMadeOnceAndKeptPrivate)
{
    const std::string scratch = lantern_test::makeTemporaryFolder();
    const std::string folder = scratch + "/config/lantern-client";
    lantern_test::ScopedClientFolders clientFolders(scratch + "/Documents", folder);
    const std::string first = LinuxDevice::deviceIdentifier(folder);
    // 36 characters, the length of a UUID in text form.
    ASSERT_EQ(first.size(), 36u);
    // A second call reads the stored identifier instead of making a new one.
    EXPECT_EQ(LinuxDevice::deviceIdentifier(folder), first);
    struct stat info;
    ASSERT_EQ(stat((folder + "/" + LinuxDevice::kIdentifierFileName).c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A damaged file is replaced by a new identifier.
    ASSERT_TRUE(lantern_test::writeWholeFile(folder + "/" + LinuxDevice::kIdentifierFileName, "garbage"));
    const std::string replaced = LinuxDevice::deviceIdentifier(folder);
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_NE(replaced, first);
    // The replacement is kept too, as the next call shows.
    EXPECT_EQ(LinuxDevice::deviceIdentifier(folder), replaced);

    // A folder that can not be made gives no identifier.
    ASSERT_TRUE(lantern_test::writeWholeFile(folder + "/file", "x"));
    EXPECT_EQ(LinuxDevice::deviceIdentifier(folder + "/file/sub"), "");
    // folder is scratch/config/lantern-client, so two parents up is scratch itself.
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path().parent_path());
}

// The identifier is read only from a regular file (a FIFO would block, a device never end)
// and written only inside the client's folders.
TEST(LinuxDevice, TheIdentifierReplacesNoDeviceFifoLinkOrFileOutside)
{
    const std::string scratch = lantern_test::makeTemporaryFolder();
    lantern_test::ScopedClientFolders clientFolders(scratch + "/Documents", scratch + "/config");
    lantern_test::UnwritableTargets targets(scratch + "/config", scratch + "/outside", LinuxDevice::kIdentifierFileName);
    for (const lantern_test::UnwritableTargets::Target& target : targets.targets())
    {
        lantern_test::LogLines log;
        // Each refused target is expected to give no identifier and to log exactly one line.
        EXPECT_EQ(LinuxDevice::deviceIdentifier(target.folder), "") << target.what;
        EXPECT_EQ(log.lines().size(), 1u) << target.what;
    }
    // An empty change list means none of the targets was touched.
    EXPECT_EQ(targets.changes(), "");
    std::filesystem::remove_all(scratch);
}

TEST_F(ZVCommonDataTest, NetworkStateAndItsSwitch)
{
    const std::pair<const char*, bool> hosts[] = {
        {"http://127.0.0.1:80", true}, {"http://127.3.4.5:1", true}, {"http://localhost:9", true},
        {"http://[::1]:9", true},      {"http://10.0.0.1:80", false}, {"http://example.com:80", false},
        {"", false},
    };
    for (const auto& host : hosts)
    {
        EXPECT_EQ(NetUtils::isLoopbackHost(host.first), host.second) << host.first;
    }
    ZVCommonData::Values values;
    values.host = "http://127.0.0.1:9";
    ZVCommonData::sharedInstance()->setValues(values);
    // With a loopback host and no switch set, the network counts as connected.
    EXPECT_TRUE(NetUtils::isConnectedToNetwork());
    // The variable lasts for this scope; off makes the network, Wi-Fi and the C-style
    // IsWifiConnect all report no connection.
    lantern_test::ScopedEnvironment off("LANTERN_NETWORK", "off");
    EXPECT_FALSE(NetUtils::isConnectedToNetwork());
    EXPECT_FALSE(NetUtils::isWifiConnect());
    EXPECT_EQ(IsWifiConnect(), 0);
}

}
