// The two UI helpers of the game side's platform bridge: the turned web view and the
// holder of three texts.

#include <gtest/gtest.h>

#include "NetConnect_ios_support.h"
#include "TalvokPlatformCaller.h"
#include "platform/linux/StatusBarOrientation.h"

namespace
{

// A quarter turn is pi over two radians, at float precision.
const float kQuarterTurn = 1.57079632679f;

class NetConnectTest : public ::testing::Test
{
protected:
    // Purges the shared support object and puts the orientation back to portrait, so a web view or
    // orientation left by one test does not reach the next.
    void TearDown() override
    {
        NetConnect_ios_support::Purge();
        lantern::StatusBarOrientation::set(lantern::kStatusBarOrientationPortrait);
    }
};

// With startX 10 and adjustX 3, translateX is 10 + 3 = 13 and the rotation is a negative quarter
// turn for every orientation except landscape right. There it is 10 - 3 = 7 with a positive
// quarter turn, while translateY stays at startY 20.
TEST_F(NetConnectTest, TheViewIsMovedAndTurnedByTheStatusBarsOrientation)
{
    struct Case
    {
        int orientation;
        float translateX;
        float rotation;
    };
    // startX 10, startY 20, adjustX 3.
    const Case cases[] = {
        {lantern::kStatusBarOrientationPortrait, 13.0f, -kQuarterTurn},
        {lantern::kStatusBarOrientationPortraitUpsideDown, 13.0f, -kQuarterTurn},
        {lantern::kStatusBarOrientationLandscapeRight, 7.0f, kQuarterTurn},
        {lantern::kStatusBarOrientationLandscapeLeft, 13.0f, -kQuarterTurn},
    };
    for (const Case& c : cases)
    {
        lantern::StatusBarOrientation::set(c.orientation);
        NetConnect_ios_support::Shared()->ShowWebView("http://127.0.0.1/page", 10, 20, 3, 300, 200, true, false);
        const NetConnect_ios_support::WebView* view = NetConnect_ios_support::Shared()->webView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->url, "http://127.0.0.1/page");
        EXPECT_EQ(view->width, 300);
        EXPECT_EQ(view->height, 200);
        EXPECT_FLOAT_EQ(view->translateX, c.translateX) << c.orientation;
        EXPECT_FLOAT_EQ(view->translateY, 20.0f) << c.orientation;
        EXPECT_FLOAT_EQ(view->rotation, c.rotation) << c.orientation;
    }
}

TEST_F(NetConnectTest, ASecondViewReplacesTheFirstAndClosingForgetsIt)
{
    NetConnect_ios_support* support = NetConnect_ios_support::Shared();
    // Setting a rotation while no view is shown does not create one.
    support->setWebViewRotationToInterfaceOrientation(lantern::kStatusBarOrientationLandscapeRight);
    EXPECT_EQ(support->webView(), nullptr);

    support->ShowWebView("http://127.0.0.1/a", 0, 0, 0, 10, 10, false, false);
    // The second view replaces the first, so its URL and numbers are the ones kept.
    support->ShowWebView("http://127.0.0.1/b", 5, 6, 1, 20, 30, false, false);
    ASSERT_NE(support->webView(), nullptr);
    EXPECT_EQ(support->webView()->url, "http://127.0.0.1/b");

    // Rotation uses the current view's own numbers: startX 5 minus adjustX 1 gives 4 for landscape
    // right.
    support->setWebViewRotationToInterfaceOrientation(lantern::kStatusBarOrientationLandscapeRight);
    EXPECT_FLOAT_EQ(support->webView()->translateX, 4.0f);
    EXPECT_FLOAT_EQ(support->webView()->rotation, kQuarterTurn);

    support->CloseWebView();
    EXPECT_EQ(support->webView(), nullptr);
    // Closing again when no view exists leaves none and does not fail.
    support->CloseWebView();
    EXPECT_EQ(support->webView(), nullptr);
}

TEST(TalvokPlatformCallerTest, AFreshCallerHoldsEmptyTextsUntilSet)
{
    TalvokPlatformCaller* caller = TalvokPlatformCaller::sharedTalvokPlatFormCaller();
    EXPECT_STREQ(caller->getGameAreas(), "");
    EXPECT_STREQ(caller->getResPath(), "");
    EXPECT_STREQ(caller->getLocaleInfo(), "");

    // The on* calls that follow do not change the three texts; only the setters do.
    caller->setGameAreas("[{\"id\":1}]");
    caller->setResPath("/documents/");
    caller->setLocaleInfo("zh_CN");
    caller->onAreaSelected(1);
    caller->onPromoteCode(2);
    caller->onOpenMemberCenter();
    EXPECT_EQ(TalvokPlatformCaller::sharedTalvokPlatFormCaller(), caller);
    EXPECT_STREQ(caller->getGameAreas(), "[{\"id\":1}]");
    EXPECT_STREQ(caller->getResPath(), "/documents/");
    EXPECT_STREQ(caller->getLocaleInfo(), "zh_CN");

    // destroy drops the shared caller, so the next sharedTalvokPlatFormCaller call yields one with
    // empty texts. The second destroy then removes that new caller as well.
    TalvokPlatformCaller::destroy();
    EXPECT_STREQ(TalvokPlatformCaller::sharedTalvokPlatFormCaller()->getGameAreas(), "");
    TalvokPlatformCaller::destroy();
}

}
