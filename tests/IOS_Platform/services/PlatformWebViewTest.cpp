/*
 * Checks how Platform_Manager shows and closes web views, opens web pages with the player's data,
 * and reads info texts from the bundle. The tests drive the shared manager directly or through
 * Platform_CallBack. m_screens stands for the device: tests set its screen before a view is shown
 * and read the last page it was asked to open from it. Views go into an on-screen list, while
 * webView() gives only the current one, so some tests check both to see which views the manager
 * can still reach.
 */
#include <algorithm>
#include <climits>

#include "BusinessManager.h"
#include "Platform_CallBack.h"

#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"

using namespace lantern_test;

namespace {

class PlatformWebViewTest : public PlatformRoadTest
{
protected:
    // Each test starts from the default bundle written here; the info-text test rewrites it for
    // each of its cases.
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        writeBundle();
    }

    // Each call gives the same shared instance, so views shown earlier in a test are still there
    // for later checks in that test.
    Platform_Manager* manager() { return Platform_Manager::sharePlatformManager(); }
};

struct ScaleCase
{
    const char* name;
    MainScreen screen;
    int x, y, width, height;
    float points[4];
};

TEST_F(PlatformWebViewTest, TheFrameInPixelsBecomesPointsByTheScreenScale)
{
    // The first four screens expect half the pixel values, and fractions are kept: 881 px of
    // height becomes 440.5 points. The last three expect the pixels unchanged, and that includes
    // the zero-size screen.
    const ScaleCase cases[] = {
        {"640x1136 phone, whole screen", MainScreen(640, 1136, false, false), 0, 0, 640, 1136, {0, 0, 320, 568}},
        {"640x960 phone", MainScreen(640, 960, false, false), 20, 40, 600, 881, {10, 20, 300, 440.5f}},
        {"640x960 turned", MainScreen(960, 640, true, false), 0, 0, 960, 640, {0, 0, 480, 320}},
        {"2048x1536 tablet", MainScreen(2048, 1536, true, true), 100, 100, 1000, 800, {50, 50, 500, 400}},
        {"768x1024 tablet, as points", MainScreen(768, 1024, false, true), 10, 20, 300, 400, {10, 20, 300, 400}},
        {"750x1334, another mode", MainScreen(750, 1334, false, false), 0, 0, 750, 1334, {0, 0, 750, 1334}},
        {"no size", MainScreen(0, 0, false, false), 1, 2, 3, 4, {1, 2, 3, 4}},
    };
    for (const ScaleCase& c : cases)
    {
        // The screen is set before each call because the expected points depend on the screen that
        // is current when ShowWebView runs.
        m_screens.screen = c.screen;
        manager()->ShowWebView("http://pages/a", c.x, c.y, c.width, c.height, true, false);
        const Platform_Manager::WebView* view = manager()->webView();
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_FLOAT_EQ(view->x, c.points[0]) << c.name;
        EXPECT_FLOAT_EQ(view->y, c.points[1]) << c.name;
        EXPECT_FLOAT_EQ(view->width, c.points[2]) << c.name;
        EXPECT_FLOAT_EQ(view->height, c.points[3]) << c.name;
        // The sixth and seventh arguments, true and false, come back as the vertical and
        // horizontal bar flags.
        EXPECT_TRUE(view->showVerticalBar) << c.name;
        EXPECT_FALSE(view->showHorizontalBar) << c.name;
    }
}

TEST_F(PlatformWebViewTest, ASecondWebViewLeavesTheFirstOnScreenAndCloseTakesOnlyTheCurrent)
{
    // LogLines collects the log lines written while it lives, so the show calls below can be found
    // by their "webview" lines.
    LogLines log;
    manager()->ShowWebView("http://pages/first", 0, 0, 10, 10, false, false);
    manager()->ShowWebView("http://pages/second", 0, 0, 20, 20, false, false);
    ASSERT_EQ(manager()->webViewsOnScreen().size(), 2u);
    EXPECT_EQ(manager()->webView()->url, "http://pages/second");

    // Only the newest view is taken off, and the manager is then left with no current view.
    manager()->CloseWebView();
    std::vector<Platform_Manager::WebView> left = manager()->webViewsOnScreen();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].url, "http://pages/first");
    EXPECT_EQ(manager()->webView(), nullptr);

    // The first is out of the manager's reach for good.
    manager()->CloseWebView();
    EXPECT_EQ(manager()->webViewsOnScreen().size(), 1u);

    const std::vector<std::string>& lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: webview: http://pages/first"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: webview: http://pages/second"), lines.end());
}

TEST_F(PlatformWebViewTest, InitForgetsTheWebViewWithoutClosingIt)
{
    manager()->ShowWebView("http://pages/kept", 0, 0, 10, 10, false, false);
    {
        // The scoped variable is set only around Init and is gone again before the checks.
        ScopedEnvironment offline("LANTERN_NETWORK", "off");
        manager()->Init();
    }
    EXPECT_EQ(manager()->webView(), nullptr);
    EXPECT_EQ(manager()->webViewsOnScreen().size(), 1u);
}

TEST_F(PlatformWebViewTest, TheGamesCallsReachTheWebViewsAndThePage)
{
    // Init_PlatformCallBack must run before the Platform_CallBack calls below, so that they reach
    // the manager.
    BusinessManager::Init_PlatformCallBack();
    m_screens.screen = MainScreen(640, 1136, false, false);
    Platform_CallBack::ShowWebView("http://pages/event", 0, 0, 640, 1136, false, true, 0, 0);
    ASSERT_NE(manager()->webView(), nullptr);
    EXPECT_EQ(manager()->webView()->url, "http://pages/event");
    // At the 640x1136 screen, 1136 pixels give 568 points, the same halving as in the scale test.
    EXPECT_FLOAT_EQ(manager()->webView()->height, 568);
    Platform_CallBack::closeWebView();
    EXPECT_EQ(manager()->webView(), nullptr);
    EXPECT_TRUE(manager()->webViewsOnScreen().empty());

    Platform_CallBack::onOpenWebpage("http://pages/help");
    // rfind with position 0 is a prefix check: the URL must be followed at once by the access
    // token field.
    EXPECT_EQ(m_screens.last().rfind("web page http://pages/help?accessToken=", 0), 0u);
}

struct PageCase
{
    const char* url;
    const char* expected;
};

TEST_F(PlatformWebViewTest, TheWebPageGetsThePlayersDataEscapedAfterTheRightSeparator)
{
    ZVCommonData::Values common;
    common.gameCode = "game 01";
    common.site = "mobile_ios_appstore";
    common.channel = "app&store";
    ZVCommonData::sharedInstance()->setValues(common);
    ZVUserSession* session = ZVUserSession::sharedInstance();
    session->setAccessToken(std::string("t+k=n/1"));
    session->setRoleId(std::string("42"));
    session->setRoleName(std::string("勇者 #1"));
    session->setAreaId(7);

    // The expected data shows the escaping: '+' becomes %2B, '=' %3D, '/' %2F, a space %20, '#'
    // %23, '&' %26, and the role name's UTF-8 bytes are percent-encoded. The field order is fixed.
    const char* const data =
        "accessToken=t%2Bk%3Dn%2F1&roleId=42&roleName=%E5%8B%87%E8%80%85%20%231&gameCode=game%2001&area=7"
        "&site=mobile_ios_appstore&channel=app%26store";
    // A URL without a query gets '?', and one that already has a '?' gets '&', even when the '?'
    // is its last character. An empty URL still gets '?'.
    const PageCase cases[] = {
        {"http://pages/news", "http://pages/news?"},
        {"http://pages/news?lang=zh", "http://pages/news?lang=zh&"},
        {"http://pages/news?", "http://pages/news?&"},
        {"", "?"},
    };
    for (const PageCase& c : cases)
    {
        manager()->openWebpage(c.url);
        EXPECT_EQ(m_screens.last(), std::string("web page ") + c.expected + data) << c.url;
    }
}

TEST_F(PlatformWebViewTest, AnEmptySessionStillGivesEveryField)
{
    manager()->openWebpage("http://pages/news");
    // With no session values set, every field still appears, empty, and the area is 0.
    EXPECT_EQ(m_screens.last(),
              "web page http://pages/news?accessToken=&roleId=&roleName=&gameCode=&area=0&site=&channel=");
}

struct TextCase
{
    const char* name;
    const char* entries;
    int index;
    std::optional<std::string> expected;
};

TEST_F(PlatformWebViewTest, InfoTextsAreEntriesOfTheTextSet)
{
    // The text set is an array of strings under the Text_Set key, and an index picks one entry by
    // its position.
    const char* const set =
        "<key>Text_Set</key><array><string>正在检查更新</string><string>b</string><string>c</string>"
        "<string>d</string></array>";
    // Anything but a valid index into an array gives no text: indices past the end, negative ones
    // including INT_MIN, a missing key, and a value that is not an array.
    const TextCase cases[] = {
        {"first", set, 0, std::string("正在检查更新")},
        {"last", set, 3, std::string("d")},
        {"past the end", set, 4, std::nullopt},
        {"negative", set, -1, std::nullopt},
        {"most negative", set, INT_MIN, std::nullopt},
        {"no set", "", 0, std::nullopt},
        {"a set that is no array", "<key>Text_Set</key><string>a</string>", 0, std::nullopt},
    };
    for (const TextCase& c : cases)
    {
        writeBundle(c.entries);
        EXPECT_EQ(manager()->GetInfoTextByIndex(c.index), c.expected) << c.name;
    }
}

}
