/*
 * Tests the Linux CCApplication and CCDevice. The shared application pointer follows the one
 * instance alive, the locale and language come from LANG or an override, device values come from
 * uname, message boxes and log lines go to stdout, and the time-of-day wrapper is checked.
 * IdleApplication gives empty lifecycle overrides so an application can be constructed, and
 * LocaleOverride clears the override when it goes out of scope.
 */
#include <sys/time.h>
#include <sys/utsname.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/CCCommon.h"
#include "platform/CCTime.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDevice.h"
#include "support/ScopedEnvironment.h"

using namespace lantern;

namespace {

class IdleApplication : public CCApplication
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The override lasts for one case.
class LocaleOverride
{
public:
    explicit LocaleOverride(const char* locale) { CCDevice::setLocaleOverride(locale); }
    // An empty override clears it, so the locale is read from LANG again.
    ~LocaleOverride() { CCDevice::setLocaleOverride(""); }
};

TEST(Application, TheSharedApplicationIsTheOneAlive)
{
    EXPECT_EQ(CCApplication::sharedApplication(), nullptr);
    {
        IdleApplication app;
        EXPECT_EQ(CCApplication::sharedApplication(), &app);
        EXPECT_EQ(app.getTargetPlatform(), kTargetIphone);
        // The target platform reported here is kTargetIphone, whose numeric value is 4.
        EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 4);
    }
    EXPECT_EQ(CCApplication::sharedApplication(), nullptr);
}

TEST(Application, LanguageComesFromTheLocale)
{
    struct Case
    {
        const char* lang;
        const char* locale;
        const char* code;
        ccLanguageType language;
    };
    // The encoding (".UTF-8") and the modifier ("@euro") are stripped, "zh-Hans" keeps its hyphen,
    // and the code is lower-cased ("AR_EG" gives "ar"). A language without its own constant, such
    // as nl, maps to English. "C", "POSIX", an empty value and the path-like "../fr" all give an
    // empty locale.
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh_CN", "zh", kLanguageChinese},
        {"zh-Hans", "zh-Hans", "zh", kLanguageChinese},
        {"pt_BR.UTF-8", "pt_BR", "pt", kLanguagePortuguese},
        {"de_DE@euro", "de_DE", "de", kLanguageGerman},
        {"ja", "ja", "ja", kLanguageJapanese},
        {"AR_EG", "AR_EG", "ar", kLanguageArabic},
        {"nl_NL.UTF-8", "nl_NL", "nl", kLanguageEnglish},
        {"C.UTF-8", "", "", kLanguageEnglish},
        {"POSIX", "", "", kLanguageEnglish},
        {"", "", "", kLanguageEnglish},
        {"../fr", "", "", kLanguageEnglish},
    };
    IdleApplication app;
    for (const Case& c : cases)
    {
        lantern_test::ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(CCDevice::getLocale(), c.locale) << c.lang;
        EXPECT_EQ(CCDevice::getLanguageCode(), c.code) << c.lang;
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.lang;
    }
}

TEST(Application, TheLocaleOverrideTakesThePlaceOfLang)
{
    lantern_test::ScopedEnvironment lang("LANG", "en_US.UTF-8");
    IdleApplication app;
    {
        LocaleOverride locale("ru_RU.UTF-8");
        EXPECT_EQ(CCDevice::getLocale(), "ru_RU");
        EXPECT_EQ(app.getCurrentLanguage(), kLanguageRussian);
    }
    EXPECT_EQ(CCDevice::getLocale(), "en_US");

    // A null value unsets LANG, which gives an empty locale and English.
    lantern_test::ScopedEnvironment unset("LANG", nullptr);
    EXPECT_EQ(CCDevice::getLocale(), "");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish);
}

TEST(Device, ValuesOfAPhoneOnThisMachine)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);

    // The DPI is fixed at 163, and a second call returns the same value.
    EXPECT_EQ(CCDevice::getDPI(), 163);
    EXPECT_EQ(CCDevice::getDPI(), 163);
    EXPECT_EQ(CCDevice::getModel(), names.machine);
    EXPECT_EQ(CCDevice::getSystemVersion(), names.release);
}


TEST(Alerts, AMessageBoxWithoutAWindowIsLogged)
{
    ::testing::internal::CaptureStdout();
    // Each box prints "Lantern: <title>: <message>", and a null title or message prints as empty.
    CCMessageBox("could not load the file", "Error");
    CCMessageBox("only a message", nullptr);
    CCMessageBox(nullptr, nullptr);

    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Lantern: Error: could not load the file\nLantern: : only a message\nLantern: : \n");
}

TEST(Alerts, LongLogLinesAreCut)
{
    const std::string message(20000, 'x');

    ::testing::internal::CaptureStdout();
    // A 20000-character message is cut to 16383 characters before the newline.
    CCLog("%s", message.c_str());

    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Lantern: " + std::string(16383, 'x') + "\n");
}

TEST(Device, TheEngineVersionIsTwoTwoZero)
{
    EXPECT_STREQ(lanternVersion(), "2.2.0");
}

TEST(Device, TheTimeOfDayIsTheWallClockAndANullRecordIsNoError)
{
    timeval before;
    gettimeofday(&before, nullptr);
    cc_timeval now = {0, 0};

    // Both calls return 0, including the one with a null record. The time stored in now must lie
    // within a second of the gettimeofday reading taken before it.
    EXPECT_EQ(CCTime::gettimeofdayLantern(&now, nullptr), 0);
    EXPECT_EQ(CCTime::gettimeofdayLantern(nullptr, nullptr), 0);

    EXPECT_GE(now.tv_sec, before.tv_sec);
    EXPECT_LE(now.tv_sec, before.tv_sec + 1);
    EXPECT_GE(now.tv_usec, 0);
    EXPECT_LT(now.tv_usec, 1000000);
}

}
