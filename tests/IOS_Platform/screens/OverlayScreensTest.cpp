/*
 * Tests the alerts, action sheets, web page screen and tips that OverlayScreens shows through the
 * fixture's PlatformOverlay. Each case shows a screen, finds its buttons in window coordinates
 * with findControl, and taps them the way window input does. It then checks three things: the
 * answers that recordAnswer collected, what topModal holds afterwards, and the lines that LogLines
 * captured. The top helper casts the topmost modal view to a concrete view class. Looping cases
 * clear answers and open a fresh log per case, so each expectation sees only its own output.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OverlayButton.h"
#include "OverlayControl.h"
#include "OverlayScreens.h"
#include "OverlayTestFixture.h"
#include "OverlayTip.h"
#include "ZVActionSheet.h"
#include "ZVAlertView.h"
#include "ZVWebViewController.h"
#include "label_nodes/CCLabelTTF.h"
#include "support/LogLines.h"

USING_NS_CC;
using lantern_test::LogLines;
using lantern_test::OverlayTest;

namespace {

typedef std::vector<std::string> Lines;

const Lines kShareButtons = {"会话", "朋友圈", "收藏", "取消"};
const char* const kShareTitle = "分享到：";

// Counts whole-line matches only; the std::count result is cast to int so it compares directly
// with the int literals used in EXPECT_EQ.
int countOf(const Lines& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Every log line carries the "Lantern: " prefix, so the text must be the whole rest of a line; a
// line with extra text after it does not count.
bool logged(const Lines& lines, const std::string& text)
{
    return countOf(lines, "Lantern: " + text) > 0;
}

}

class OverlayScreensTest : public OverlayTest
{
protected:
    // Records each answer as "<tag>:<index>".
    PlatformScreens::Answer recordAnswer(int tag)
    {
        // The lambda captures this, so it must not outlive the fixture; an alert tagged 1
        // answering its second button records "1:1".
        return [this, tag](int index) { answers.push_back(std::to_string(tag) + ":" + std::to_string(index)); };
    }

    template <class View>
    View* top() const
    {
        // dynamic_cast gives nullptr both when nothing is shown and when the top view is of
        // another class, so one ASSERT_NE checks presence and kind together.
        return dynamic_cast<View*>(overlay->topModal());
    }

    OverlayScreens screens;
    Lines answers;
};

TEST_F(OverlayScreensTest, AnAlertAnswersOnceWithTheTappedButtonAndGoes)
{
    // tapped is the button title to find, and index is the answer that title must produce, which
    // is its position in buttons.
    struct Case
    {
        int tag;
        const char* message;
        Lines buttons;
        const char* tapped;
        int index;
    };
    // The same alerts are answered through different buttons, so the index follows button order;
    // for example, "C" in {"A","B","C"} answers 2.
    const std::vector<Case> cases = {
        {1, "网络连接错误", {"退出", "重试"}, "重试", 1},
        {1, "网络连接错误", {"退出", "重试"}, "退出", 0},
        {2, "账号已在别处登录", {"确定"}, "确定", 0},
        {0, "three buttons stand in a column", {"A", "B", "C"}, "C", 2},
        {0, "three buttons stand in a column", {"A", "B", "C"}, "A", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.message) + " / " + c.tapped);
        // Both answers and the log restart per case, so the single-answer and single-log-line
        // checks cover this case only.
        answers.clear();
        LogLines log;
        screens.showAlert(c.tag, c.message, c.buttons, recordAnswer(c.tag));
        ZVAlertView* alert = top<ZVAlertView>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->tag(), c.tag);
        // A tap beside the buttons (the dimmed screen) answers nothing.
        tap(5, 5);
        EXPECT_TRUE(answers.empty());
        CCPoint button;
        // findControl searches the topmost modal view and returns the button's window position, so
        // the same point can be tapped twice.
        ASSERT_TRUE(overlay->findControl(c.tapped, &button));
        tapAt(button);
        // A second tap at the same place finds the alert gone.
        tapAt(button);
        // Exactly one answer despite two taps on the button: the first dismisses the alert, so the
        // second finds nothing to answer.
        EXPECT_EQ(answers, Lines{std::to_string(c.tag) + ":" + std::to_string(c.index)});
        EXPECT_EQ(overlay->topModal(), nullptr);
        std::string joined;
        // Builds the "|"-separated title list of the log format; for example, {"退出","重试"} becomes
        // "退出|重试" inside the brackets.
        for (const std::string& button : c.buttons)
        {
            joined += (joined.empty() ? "" : "|") + button;
        }
        EXPECT_EQ(countOf(log.lines(), "Lantern: alert: " + std::string(c.message) + " [" + joined + "]"), 1);
    }
    // Only the second button tap of each case falls through to the engine, as one began and one
    // ended line, so five cases give ten lines.
    EXPECT_TRUE(engineTouches.lines.size() == 2 * cases.size()) << "each second tap reaches the engine";
}

TEST_F(OverlayScreensTest, StackedAlertsAnswerFromTheTopDown)
{
    screens.showAlert(1, "网络连接错误", {"退出", "重试"}, recordAnswer(1));
    // The second alert stacks above the first, which stays shown underneath.
    screens.showAlert(2, "账号已在别处登录", {"确定"}, recordAnswer(2));
    // Only the upper alert's buttons can be tapped.
    CCPoint window;
    // The lower alert's button is not found, because findControl only looks at the topmost modal
    // view.
    EXPECT_FALSE(overlay->findControl("重试", &window));
    tapControl("确定");
    tapControl("重试");
    // Once the upper alert answers "2:0" and goes, the lower alert becomes the top one and its
    // retry answers "1:1".
    EXPECT_EQ(answers, (Lines{"2:0", "1:1"}));

    // An answer that shows the alert again (a retry that failed) leaves it up.
    screens.showAlert(1, "网络连接错误", {"退出", "重试"}, [this](int index) {
        answers.push_back("again " + std::to_string(index));
        // Shows a new alert with the same tag from inside the answer, while the tapped alert is
        // still being dismissed.
        screens.showAlert(1, "网络连接错误", {"退出", "重试"}, recordAnswer(1));
    });
    tapControl("重试");
    // The alert shown during the answer survives the dismissal of the alert that was answered.
    ASSERT_NE(top<ZVAlertView>(), nullptr);
    tapControl("退出");
    EXPECT_EQ(answers, (Lines{"2:0", "1:1", "again 1", "1:0"}));
    EXPECT_EQ(overlay->topModal(), nullptr);
}

TEST_F(OverlayScreensTest, AnAnswerMayTakeAwayOrReplaceEveryView)
{
    // The overlay alone holds these views; the answer runs while the tap that chose it does.
    screens.showActionSheet(11, kShareTitle, kShareButtons, [this](int index) {
        answers.push_back("sheet " + std::to_string(index));
        screens.showAlert(3, "资源更新失败", {"退出", "重试"}, [this](int index) {
            answers.push_back("alert " + std::to_string(index));
            screens.presentWebPage("https://example.com/");
        });
    });
    tapControl("朋友圈");
    tapControl("重试");
    ZVWebViewController* page = top<ZVWebViewController>();
    ASSERT_NE(page, nullptr);
    tapControl("closeBtn");
    // Closing the page records no answer; only the sheet and the alert answered, both with index
    // 1.
    EXPECT_EQ(answers, (Lines{"sheet 1", "alert 1"}));
    EXPECT_EQ(overlay->topModal(), nullptr);
    // The page's load reports find it gone.
    runFrames(3);
}

TEST_F(OverlayScreensTest, AnAlertWithoutButtonsIsNotShown)
{
    // With an empty button list nothing is presented, so topModal stays null.
    screens.showAlert(0, "no way out", {}, recordAnswer(0));
    EXPECT_EQ(overlay->topModal(), nullptr);
}

TEST_F(OverlayScreensTest, TheShareSheetAnswersItsButtonOrCancelWhenTappedOutside)
{
    struct Case
    {
        const char* name;
        const char* button;  // or a tap at the top of the screen
        Lines answers;
    };
    // A tap outside the sheet answers like the cancel button: index 3, the last title in
    // kShareButtons.
    const std::vector<Case> cases = {
        {"moments", "朋友圈", {"11:1"}},
        {"chat", "会话", {"11:0"}},
        {"cancel", "取消", {"11:3"}},
        {"outside", nullptr, {"11:3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        LogLines log;
        screens.showActionSheet(11, kShareTitle, kShareButtons, recordAnswer(11));
        ASSERT_NE(top<ZVActionSheet>(), nullptr);
        // The cancel index matches the position of the last share title.
        EXPECT_EQ(top<ZVActionSheet>()->cancelButtonIndex(), 3);
        if (c.button)
        {
            tapControl(c.button);
        }
        else
        {
            // Near the top centre of the 640-pixel-wide window, well above the sheet.
            tap(320, 10);
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(overlay->topModal(), nullptr);
        // A sheet is logged in the same "alert: <title> [<buttons>]" form as an alert, once per
        // show.
        EXPECT_EQ(countOf(log.lines(), "Lantern: alert: 分享到： [会话|朋友圈|收藏|取消]"), 1);
    }
}

TEST_F(OverlayScreensTest, ATapOnTheSheetsTitleAnswersNothing)
{
    screens.showActionSheet(11, kShareTitle, kShareButtons, recordAnswer(11));
    CCPoint chat;
    ASSERT_TRUE(overlay->findControl("会话", &chat));
    // The title row lies right above the first choice.
    tap(chat.x, chat.y - 80);
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(top<ZVActionSheet>(), nullptr);
    tapControl("取消");
    EXPECT_EQ(answers, Lines{"11:3"});
}

TEST_F(OverlayScreensTest, TheWebPageScreenRecordsItsAddressAndLoadsNothing)
{
    // The query string must be kept unchanged in both the controller and its web view.
    const std::string url = "https://example.com/notice?accessToken=t&roleId=7";
    LogLines log;
    screens.presentWebPage(url);
    ZVWebViewController* page = top<ZVWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), url);
    EXPECT_EQ(page->webView()->url(), url);
    EXPECT_TRUE(page->webView()->scalesPageToFit());
    ASSERT_NE(page->progressTip(), nullptr);
    EXPECT_EQ(page->progressTip()->text(), "加载中");

    // The back button is there but disabled: a tap on it does nothing.
    OverlayControl* back = page->controlNamed("backBtn");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());
    tapControl("backBtn");
    EXPECT_EQ(top<ZVWebViewController>(), page);

    // Two frames of the main queue deliver the queued start and failure reports, and the loading
    // tip is removed.
    runFrames(2);
    EXPECT_EQ(page->progressTip(), nullptr);
    const Lines& lines = log.lines();
    EXPECT_TRUE(logged(lines, "webview: " + url));
    EXPECT_TRUE(logged(lines, "webViewDidStartLoad"));
    EXPECT_TRUE(logged(lines, "didFailLoadWithError"));
    EXPECT_FALSE(logged(lines, "webViewDidFinishLoad"));
    EXPECT_EQ(page->webView()->loads(), 1);

    tapControl("closeBtn");
    EXPECT_EQ(overlay->topModal(), nullptr);
}

TEST_F(OverlayScreensTest, AFinishedPageTakesItsTitleAndBackOnlyWhenItCanGoBack)
{
    // The page is presented directly and its load callbacks are called by hand, bypassing
    // presentWebPage.
    auto page = std::make_shared<ZVWebViewController>();
    page->setUrl("https://example.com/");
    overlay->present(page);
    page->webViewDidStartLoad();
    EXPECT_EQ(page->progressTip()->text(), "加载中");
    page->webViewDidFinishLoad();
    EXPECT_EQ(page->progressTip(), nullptr);
    // After a finished load, the title is empty and back stays disabled, because this page has
    // nothing to go back to.
    EXPECT_STREQ(page->titleNavigationItem().title->getString(), "");
    EXPECT_FALSE(page->titleNavigationItem().leftBarButtonItem->isEnabled());
    page->dismiss();
    // The page's later load reports find it gone.
    page.reset();
    runFrames(3);
}

TEST_F(OverlayScreensTest, TipsShowOnTheRootViewWhichLetsTouchesThrough)
{
    screens.showProgress("登录中");
    ASSERT_NE(screens.rootViewController().progressTip(), nullptr);
    EXPECT_TRUE(screens.rootViewController().progressTip()->isBusy());
    // The root view is not modal, so the tap passes to the engine as one began line and one ended
    // line.
    tap(100, 200);
    EXPECT_EQ(engineTouches.lines.size(), 2u);
    screens.closeProgress();
    EXPECT_EQ(screens.rootViewController().progressTip(), nullptr);
    screens.showTip("请输入账号");
    EXPECT_EQ(screens.rootViewController().progressTip()->text(), "请输入账号");
    // 61 frames of 1/60 s are just over one second, which is long enough for the tip to go by
    // itself.
    runFrames(61);
    EXPECT_EQ(screens.rootViewController().progressTip(), nullptr);

    // Alerts lie above the root view whenever it was shown.
    screens.showAlert(0, "上面", {"确定"}, recordAnswer(0));
    // The tip goes on the root view, under the alert shown before it, so the alert's button can
    // still be tapped.
    screens.showTip("下面");
    tapControl("确定");
    EXPECT_EQ(answers, Lines{"0:0"});
}
