#include <gtest/gtest.h>

#include "OverlayScreens.h"
#include "platform/CCGL.h"
#include "OverlayTestFixture.h"
#include "support/GLPixels.h"

using lantern_test::OverlayTest;

namespace {

// Text is antialiased by FreeType; a few levels either way are the same picture.
const int kTextTolerance = 3;

}

class OverlayFramesTest : public OverlayTest
{
protected:
    // The overlay alone, drawn as before the game runs.
    lantern_test::RGBAImage drawFrame()
    {
        // The director's own clear colour, which the harness's preparation changes.
        glClearColor(0, 0, 0, 1);
        overlay->runFrame();
        return lantern_test::readFrame();
    }

    OverlayScreens screens;
};

TEST_F(OverlayFramesTest, TheNetworkAlertShowsItsMessageAndButtonsInChinese)
{
    screens.showAlert(1, "网络连接错误", {"退出", "重试"}, [](int) {});
    EXPECT_TRUE(lantern_test::matchesReference(drawFrame(), "screens_alert_network", kTextTolerance));
}

TEST_F(OverlayFramesTest, TheShareSheetStandsAtTheBottomWithCancelApart)
{
    screens.showActionSheet(11, "分享到：", {"会话", "朋友圈", "收藏", "取消"}, [](int) {});
    EXPECT_TRUE(lantern_test::matchesReference(drawFrame(), "screens_share_sheet", kTextTolerance));
}
