/*
 * Drives the platform callback table, the delegate and locale selection on top of the
 * PlatformRoadTest fixture, which supplies a bundle writer, a documents path and recorders for
 * statistics, screens and the engine. Tests fill the shared singletons through fill before reading
 * answers back, and values changed on ZVCommonData or ZVUserSession show up in later callback
 * answers.
 */
#include <json/value.h>

#include <cstring>
#include <sstream>

#include "BusinessManager.h"
#include "JSONUtils.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "Platform_CallBack.h"
#include "TalvokDelegate.h"
#include "TalvokPlatFormCallbackInit.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "support/LogLines.h"

using lantern_test::PlatformRoadTest;

namespace {

class PlatformCallsTest : public PlatformRoadTest
{
protected:
    // The bundle is written before initData runs, since plist entries such as the SDK version are
    // then found in ZVCommonData; the callbacks are installed after that.
    void fill(const std::string& entries = "")
    {
        writeBundle(entries);
        ZVCommonData::sharedInstance()->initData();
        BusinessManager::Init_PlatformCallBack();
    }
};

TEST_F(PlatformCallsTest, LocaleTextOfAPreferredLanguage)
{
    // Each case is a preferred language, the locale expected and the number of replacement lines
    // logged: zh-Hant-TW becomes zh_Hant_TW after two, zh-HK becomes zh_HK after one, zh-Hans maps
    // to zh_CN with none, and en stays as is.
    struct Case
    {
        const char* language;
        const char* locale;
        int replacements;
    } cases[] = {
        {"zh-Hant-TW", "zh_Hant_TW", 2},
        {"en", "en", 0},
        {"zh-Hans", "zh_CN", 0},
        {"zh-HK", "zh_HK", 1},
    };
    for (const auto& c : cases)
    {
        // The log capture is made per case, so lines from one language are not counted for the
        // next.
        lantern_test::LogLines log;
        EXPECT_EQ(talvok_callbacks::localeForLanguage(c.language), c.locale) << c.language;
        int replaced = 0;
        bool reported = false;
        for (const std::string& line : log.lines())
        {
            replaced += line.find("After replace str: ") != std::string::npos ? 1 : 0;
            // Every case must also log its chosen locale right after the "cur language:" prefix.
            reported = reported || line.find(std::string("cur language:") + c.locale) != std::string::npos;
        }
        EXPECT_EQ(replaced, c.replacements) << c.language;
        EXPECT_TRUE(reported) << c.language;
    }
}

TEST_F(PlatformCallsTest, TableAnswersFromPlistCommonDataAndSession)
{
    fill("<key>QXAppKey</key><string>qx-key</string><key>SDK Version</key><string>2.5</string>"
         "<key>IsAppstore</key><false/>");
    ZVUserSession::sharedInstance()->setAuthValue(std::string("player"));
    ZVCommonData::sharedInstance()->setGameVersion(std::string("12"));

    // Answers come from three places: the plist entries above, the game version set on
    // ZVCommonData for getResVersion, and the fixture's documents path with a trailing slash for
    // getResPath; getGameAreas has nothing yet and gives empty text.
    struct Case
    {
        const char* name;
        Platform_CallBack::TextGetter getter;
        std::string expected;
    } cases[] = {
        {"getAppKey", Platform_CallBack::getAppKey, "qx-key"},
        {"getGameSource", Platform_CallBack::getGameSource, "mobile_ios_appstore"},
        {"getAppVersion", Platform_CallBack::getAppVersion, "3.1"},
        {"getResVersion", Platform_CallBack::getResVersion, "12"},
        // The delegate's own SDK version, not the plist's.
        {"getSDKVersion", Platform_CallBack::getSDKVersion, ""},
        {"getResPath", Platform_CallBack::getResPath, m_documents + "/"},
        {"getChannel", Platform_CallBack::getChannel, "appstore"},
        {"isAppStore", Platform_CallBack::isAppStore, "1"},
        {"getGameAreas", Platform_CallBack::getGameAreas, ""},
    };
    for (const auto& c : cases)
    {
        // A null entry means the table lacks that callback, so the loop stops before calling it.
        ASSERT_NE(c.getter, nullptr) << c.name;
        const char* first = c.getter();
        EXPECT_EQ(std::string(first), c.expected) << c.name;
        // The text stays readable after the call, until the next call of the same function.
        Platform_CallBack::getUserInfos();
        EXPECT_EQ(std::string(first), c.expected) << c.name;
    }
    // Unknown keys give empty text rather than null.
    EXPECT_STREQ(Platform_CallBack::GetPlatformInfoByStr("anything"), "");
    // The plist's SDK version reaches the common data even though getSDKVersion answered with
    // empty text.
    EXPECT_EQ(ZVCommonData::sharedInstance()->values().sdkVersion, std::optional<std::string>("2.5"));

    const std::optional<Json::Value> infoParsed = JSONUtils::buildWithString(std::string(Platform_CallBack::getUserInfos()));
    ASSERT_TRUE(infoParsed.has_value());
    const Json::Value& info = *infoParsed;
    EXPECT_EQ(info["userId"].asString(), "player");
    EXPECT_EQ(info["accountName"].asString(), "player");
    EXPECT_EQ(info["uniqueKey"].asString(), *ZVCommonData::sharedInstance()->values().uniqueKey);
    EXPECT_EQ(info["uniqueKey"].asString().size(), 36u);
}

TEST_F(PlatformCallsTest, GameCallsReachStatisticsScreensAndDelegate)
{
    fill();
    Json::Value item(Json::objectValue);
    item["itemId"] = "i1";
    item["itemName"] = "potion";
    item["itemCount"] = 3;
    // UseItem adds nothing to the events list; logEvent records its action as text, and an object
    // without an action as "0".
    Platform_CallBack::UseItem(&item);
    Json::Value event(Json::objectValue);
    event["action"] = 104;
    Platform_CallBack::logEvent(&event);
    Json::Value empty(Json::objectValue);
    Platform_CallBack::logEvent(&empty);
    EXPECT_EQ(m_statistics.events, (std::vector<std::string>{"104", "0"}));

    ZVUserSession::sharedInstance()->setAreaId(0);
    // The announce URL takes its area from the call's arguments, not from the session's area 0.
    Platform_CallBack::showAnnounce(1, 2, 30, 40, true, false, 7, 2);
    const Platform_Manager::WebView* announce = Platform_Manager::sharePlatformManager()->webView();
    ASSERT_NE(announce, nullptr);
    EXPECT_EQ(announce->url, "http://127.0.0.1:9/game/announce?gameCode=game01&site=mobile_ios_appstore"
                             "&area=7&channel=appstore&announceType=2");
    Platform_CallBack::onExit();
    EXPECT_EQ(m_engine.exits, 1);
    // A path without a slash gives empty text, and a null role name gives 0.
    EXPECT_STREQ(Platform_CallBack::pipline("no-slash"), "");
    EXPECT_EQ(Platform_CallBack::checkRoleName(nullptr), 0);
}

TEST_F(PlatformCallsTest, DelegateAnswersAndSiteTable)
{
    fill();
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->getAreaId(), "0");
    EXPECT_FALSE(delegate->isDebug());
    EXPECT_EQ(delegate->getModeValue(), "release");
    EXPECT_EQ(delegate->getCurrentHost(), "127.0.0.1");
    EXPECT_TRUE(delegate->autoLoginAfterInit());

    // Each site string maps to an auth value type; matching is case-sensitive, since "test" gives
    // 24 while "TEST" and empty text give 0.
    const std::pair<const char*, int> sites[] = {
        {"mobile_ios_kolvan", 17}, {"mobile_ios_dertam", 26}, {"mobile_ios_sullo", 27},   {"mobile_ios_fenmoor", 28},
        {"mobile_ios_tesvik", 24}, {"mobile_ios_appstore", 24}, {"test", 24},            {"TEST", 0},
        {"", 0},
    };
    for (const auto& site : sites)
    {
        // The values are copied out, changed and written back, so only the site differs between
        // cases.
        ZVCommonData::Values values = ZVCommonData::sharedInstance()->values();
        values.site = site.first;
        ZVCommonData::sharedInstance()->setValues(values);
        EXPECT_EQ(delegate->getAuthValueTypeByCurrentSite(), site.second) << site.first;
    }

    ZVCommonData::Values values = ZVCommonData::sharedInstance()->values();
    // Before sdkVersion is set to 2.0 here the token comes back as given; afterwards dealToken
    // returns JSON holding the token, user id, app id, the uniqueKey as device id and a non-empty
    // user IP.
    EXPECT_EQ(delegate->dealToken("tok", "u1", "app"), "tok");
    values.sdkVersion = "2.0";
    ZVCommonData::sharedInstance()->setValues(values);
    const std::optional<Json::Value> tokenParsed = JSONUtils::buildWithString(std::string(delegate->dealToken("tok", "u1", "app")));
    ASSERT_TRUE(tokenParsed.has_value());
    const Json::Value& token = *tokenParsed;
    EXPECT_EQ(token["token"].asString(), "tok");
    EXPECT_EQ(token["oid"].asString(), "u1");
    EXPECT_EQ(token["appid"].asString(), "app");
    EXPECT_EQ(token["deviceid"].asString(), *values.uniqueKey);
    EXPECT_FALSE(token["userip"].asString().empty());
}

}
