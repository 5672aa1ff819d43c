/*
 * Tests the start-up path: splash delays counted in frames, Documents resources reset by comparing
 * version files, unreadable version files raised as PlatformException, an activation request sent
 * until it succeeds, when the callback table is filled, and an unknown delegate class. Tests with
 * several cases call TearDown and SetUp before each case, so every case starts from fresh folders
 * and singletons within one test.
 */
#include <filesystem>

#include "BusinessManager.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformException.h"
#include "PlatformRoadFixture.h"
#include "Platform_CallBack.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "support/FileTestFolders.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"

using lantern_test::PlatformRoadTest;

namespace {

// Property list fragments passed to writeBundle as extra dictionary entries.
const char* const kLoginLogo = "<key>Login Logo</key><true/>\n";
const char* const kLoginLogoFalse = "<key>Login Logo</key><false/>\n";
const char* const kSplash = "<key>Show Talvok Splash</key><false/>\n";

class PlatformStartupTest : public PlatformRoadTest
{
protected:
    // The frame of the first call recorded as what, or -1.
    int frameOf(const std::string& what) const
    {
        for (const std::string& call : m_screens.calls)
        {
            const size_t space = call.find(' ');
            if (call.substr(space + 1) == what)
            {
                return std::stoi(call.substr(0, space));
            }
        }
        return -1;
    }
};

// startFrame is the frame of the first statistics event. initFrame is the frame of the "background
// Login_Bg" call.
struct DelayCase
{
    const char* name;
    std::string entries;
    int startFrame;
    int initFrame;
};

TEST_F(PlatformStartupTest, SplashDelaysAreFramesOnTheClock)
{
    // Start shows as the logo background being replaced; Init as "Login_Bg".
    const DelayCase cases[] = {
        {"neither", "", 0, 0},
        {"logo false", kLoginLogoFalse, 0, 0},
        {"logo", kLoginLogo, 120, 120},
        {"splash (false counts)", kSplash, 0, 120},
        {"both", std::string(kLoginLogo) + kSplash, 120, 240},
    };
    for (const DelayCase& c : cases)
    {
        // Fresh state for each case, and the counter and recordings are cleared after SetUp.
        TearDown();
        SetUp();
        m_frame = 0;
        m_screens.calls.clear();
        m_statistics.events.clear();
        writeBundle(c.entries);
        {
            // The variable is set only inside this block, so the start-up sees no network.
            lantern_test::ScopedEnvironment offline("LANTERN_NETWORK", "off");
            Platform_Manager::sharePlatformManager()->didFinishLaunching();
            // Stays 0 if an event was reported during didFinishLaunching itself. Otherwise it
            // becomes the frame of the first event, within 300 frames.
            int startFrame = m_statistics.events.empty() ? -1 : 0;
            for (int i = 0; i < 300 && startFrame < 0; ++i)
            {
                runFrames(1);
                startFrame = m_statistics.events.empty() ? -1 : m_frame;
            }
            runUntil([&] { return frameOf("background Login_Bg") >= 0; }, 300);
            EXPECT_EQ(startFrame, c.startFrame) << c.name;
            EXPECT_EQ(frameOf("background Login_Bg"), c.initFrame) << c.name;
            // The logo background appears only when the entries contain <true/>, so the "logo
            // false" case shows none.
            EXPECT_EQ(frameOf("background Login_Logo") >= 0, std::string(c.entries).find("<true/>") != std::string::npos)
                << c.name;
        }
        // The network was off: the retry alert, and the business side never started.
        EXPECT_TRUE(m_screens.saw("alert 1 网络连接错误 [退出|重试]")) << c.name;
        EXPECT_FALSE(Platform_Manager::sharePlatformManager()->isInit()) << c.name;
        EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateNone) << c.name;
        const std::vector<std::string> started = {"1", "2"};
        // Only events "1" and "2" are reported. The event that follows the version check never
        // comes offline.
        EXPECT_EQ(m_statistics.events, started) << c.name;
    }
}

// reset true means Documents/res ends up holding only a copy of the bundle's version file.
struct VersionCase
{
    const char* name;
    const char* documents;  // null: no Documents version file
    const char* bundle;
    bool reset;
};

TEST_F(PlatformStartupTest, DocumentsResourcesFollowTheVersionTable)
{
    // The last case expects a reset with "  9\r\n" against "10x": the blanks and tail are ignored
    // and 9 is compared as a number below 10, not as text.
    const VersionCase cases[] = {
        {"no Documents version", nullptr, "8", true},
        {"Documents older", "7", "8", true},
        {"same version", "8", "8", false},
        {"Documents newer", "8", "7", false},
        {"leading blanks and a tail", "  9\r\n", "10x", true},
    };
    for (const VersionCase& c : cases)
    {
        TearDown();
        SetUp();
        writeBundle("", c.bundle);
        if (c.documents)
        {
            writeDocumentsVersion(c.documents);
            // A patch file shows whether the other Documents resources survive or are removed.
            ASSERT_TRUE(lantern_test::writeWholeFile(documentsPath("res/patched.png"), "old patch"));
        }
        bool completed = false;
        BusinessManager::shared()->UnzipRes([&] { completed = true; });
        // UnzipRes posts the completion to the main queue, so it runs only on the next frame.
        EXPECT_FALSE(completed) << c.name << ": the completion waits for a later turn";
        runFrames(1);
        EXPECT_TRUE(completed) << c.name;
        if (c.reset)
        {
            EXPECT_EQ(lantern_test::readWholeFile(documentsPath("res/version")), c.bundle) << c.name;
            // After a reset, the folder holds the version file and nothing else.
            EXPECT_EQ(lantern_test::listFolderNames(documentsPath("res")), std::vector<std::string>{"version"}) << c.name;
        }
        else
        {
            EXPECT_EQ(lantern_test::readWholeFile(documentsPath("res/version")), c.documents) << c.name;
            EXPECT_EQ(lantern_test::readWholeFile(documentsPath("res/patched.png")), "old patch") << c.name;
        }
    }
}

TEST_F(PlatformStartupTest, UnreadableVersionFileIsAnInitError)
{
    // arrange breaks the version file after writeBundle has written a valid bundle.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"a folder", [this] { std::filesystem::create_directories(documentsPath("res/version")); }},
        {"not UTF-8", [this] { writeDocumentsVersion("\xFF\xFE" "7"); }},
        {"no bundle version",
         [this] {
             writeDocumentsVersion("7");
             std::filesystem::remove(m_bundle + "/res/version");
         }},
    };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        writeBundle();
        c.arrange();
        bool completed = false;
        try
        {
            BusinessManager::shared()->UnzipRes([&] { completed = true; });
            // Reached only when UnzipRes returned instead of throwing.
            ADD_FAILURE() << c.name << ": no exception";
        }
        catch (const PlatformException& e)
        {
            EXPECT_EQ(e.name(), "init error") << c.name;
            EXPECT_EQ(e.reason(), "version文件错误") << c.name;
        }
        // A frame is run so a completion posted despite the exception would show.
        runFrames(1);
        EXPECT_FALSE(completed) << c.name;
    }
}

TEST_F(PlatformStartupTest, ActivationIsSentUntilItSucceeds)
{
    writeBundle();
    // No server: the request fails and nothing is stored.
    ZVCommonData::setAccountServer("127.0.0.1:1");
    Platform_Manager::sharePlatformManager()->didFinishLaunching();
    runFrames(2);
    EXPECT_FALSE(ZVCommonUtils::getUserDefaultsForKey("FirstStart").has_value());

    for (int run = 0; run < 2; ++run)
    {
        TearDown();
        SetUp();
        writeBundle();
        if (run == 1)
        {
            // The mark the successful start left.
            ZVCommonUtils::setUserDefaults("true", "FirstStart");
        }
        startServer();
        Platform_Manager::sharePlatformManager()->didFinishLaunching();
        runFrames(2);
        // Run 0 has no mark, so it sends one /user/active request that stores the mark. Run 1
        // starts with the mark and sends none.
        EXPECT_EQ(requestCount("/user/active"), run == 0 ? 1 : 0) << run;
        EXPECT_EQ(ZVCommonUtils::getUserDefaultsForKey("FirstStart"), std::optional<std::string>("true")) << run;
    }
}

TEST_F(PlatformStartupTest, CallbackTableIsFilledOnTheTurnAfterTheVersionCheck)
{
    writeBundle();
    startServer();
    // The mark skips activation, so the journal shows only what the start-up itself requests.
    ZVCommonUtils::setUserDefaults("true", "FirstStart");
    Platform_Manager::sharePlatformManager()->didFinishLaunching();
    // Before any frame the business side is initialising, the callback table is still empty and
    // interaction stays off.
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateInitialising);
    EXPECT_EQ(Platform_CallBack::getResVersion, nullptr);
    EXPECT_TRUE(m_screens.saw("interaction off"));
    EXPECT_FALSE(m_screens.saw("interaction on"));

    runFrames(1);
    ASSERT_NE(Platform_CallBack::getResVersion, nullptr);
    // The resource version comes from the bundle's res/version, "8" by default.
    EXPECT_STREQ(Platform_CallBack::getResVersion(), "8");
    const std::vector<std::string> events = {"1", "2", "3"};
    EXPECT_EQ(m_statistics.events, events);
    // No stored session: the base delegate shows the form.
    EXPECT_TRUE(m_screens.saw("login form"));
    EXPECT_TRUE(m_screens.saw("interaction on"));
    // With no stored session, no token login is tried.
    EXPECT_EQ(requestCount("/user/tokenLogin"), 0);
}

TEST_F(PlatformStartupTest, UnknownDelegateClassStartsNoLogin)
{
    // This Platform_Type comes after the common one in the dict, and the expectations hold only
    // when the later entry is the one read.
    writeBundle("<key>Platform_Type</key><string>NoSuchDelegate</string>\n");
    startServer();
    ZVCommonUtils::setUserDefaults("true", "FirstStart");
    // Created before the launch so the log line about the unknown class is captured.
    lantern_test::LogLines log;
    Platform_Manager::sharePlatformManager()->didFinishLaunching();
    runFrames(3);
    // The callback table is still filled, but no login form is shown and the engine never runs.
    EXPECT_NE(Platform_CallBack::getResVersion, nullptr);
    EXPECT_FALSE(m_screens.saw("login form"));
    EXPECT_EQ(m_engine.runs, 0);
    bool logged = false;
    for (const std::string& line : log.lines())
    {
        logged = logged || line.find("NoSuchDelegate names no platform delegate class") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}
