/*
 * Tests ZVViewController's tip overlay, its hand-off of work to the main and background queues,
 * and its static orientation queries, all on the OverlayTest fixture, whose runFrames advances the
 * main turn. The tests show that the controller keeps a single tip place, which showTip and
 * showProgressTip both replace. A plain tip removes itself after about a second of frames. A busy
 * tip stays until closeProgressTip is called or a plain tip replaces it. Orientation answers come
 * from the Direction entry written to the Info.plist and from the orientation set on
 * StatusBarOrientation.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackgroundQueue.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "MainQueue.h"
#include "OverlayTestFixture.h"
#include "OverlayTip.h"
#include "ZVViewController.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "platform/linux/StatusBarOrientation.h"

USING_NS_CC;
using lantern_test::OverlayTest;

namespace {

// The tips on the view, whether or not the controller still knows them.
int tipsOn(ZVViewController& controller)
{
    int tips = 0;
    CCArray* children = controller.view()->getChildren();
    // The null check is part of the loop condition, so a view without a children array counts as
    // zero and count() is never called on it.
    for (unsigned int i = 0; children && i < children->count(); ++i)
    {
        tips += dynamic_cast<OverlayTip*>(children->objectAtIndex(i)) ? 1 : 0;
    }
    return tips;
}

}

TEST_F(OverlayTest, ATipGoesAfterOneSecondOfFrames)
{
    ZVViewController controller;
    controller.showTip("请输入账号");
    ASSERT_NE(controller.progressTip(), nullptr);
    EXPECT_EQ(controller.progressTip()->text(), "请输入账号");
    EXPECT_FALSE(controller.progressTip()->isBusy());
    // The tip is still up after 59 frames and gone two frames later, so its timeout falls between
    // the 59th and the 61st frame.
    runFrames(59);
    EXPECT_EQ(tipsOn(controller), 1);
    runFrames(2);
    EXPECT_EQ(controller.progressTip(), nullptr);
    EXPECT_EQ(tipsOn(controller), 0);
}

TEST_F(OverlayTest, TipsShareOnePlaceAndTheLaterTakesIt)
{
    ZVViewController controller;
    controller.showProgressTip("登录中");
    EXPECT_TRUE(controller.progressTip()->isBusy());
    controller.showProgressTip("加载中");
    EXPECT_EQ(controller.progressTip()->text(), "加载中");
    EXPECT_EQ(tipsOn(controller), 1);
    // Closing must both clear progressTip() and take the node off the view, as the two checks
    // below require.
    controller.closeProgressTip();
    EXPECT_EQ(controller.progressTip(), nullptr);
    EXPECT_EQ(tipsOn(controller), 0);
    // A second close with no tip up must leave the controller usable for the steps that follow.
    controller.closeProgressTip();

    // A busy tip shown while a short one is up outlives the short one's second.
    controller.showTip("请输入密码");
    controller.showProgressTip("登录中");
    // 120 frames are well past the plain tip's second, so a surviving busy tip shows that the
    // earlier timer no longer acts on the tip that replaced it.
    runFrames(120);
    ASSERT_NE(controller.progressTip(), nullptr);
    EXPECT_EQ(controller.progressTip()->text(), "登录中");
    EXPECT_EQ(tipsOn(controller), 1);

    // A short tip over a busy one takes it away, then goes itself.
    controller.showTip("请输入账号");
    EXPECT_EQ(tipsOn(controller), 1);
    // 61 frames match the plain tip's own timeout, and the busy tip it replaced does not come back
    // afterwards.
    runFrames(61);
    EXPECT_EQ(controller.progressTip(), nullptr);
    EXPECT_EQ(tipsOn(controller), 0);
}

TEST_F(OverlayTest, ATipTimerOutlivingItsControllerDoesNothing)
{
    {
        ZVViewController controller;
        controller.showTip("请输入账号");
    }
    // The controller is destroyed before its tip's second has passed. A timer count of zero
    // afterwards shows that the pending timer left nothing behind on the main queue.
    runFrames(61);
    EXPECT_EQ(MainQueue::sharedQueue()->timerCount(), 0u);
}

TEST_F(OverlayTest, TheBusySpinnerTurnsOnTheDirectorsClock)
{
    auto controller = std::make_shared<ZVViewController>();
    // Presenting puts the controller's view under the overlay, so the director's scheduler drives
    // the spinner action.
    overlay->present(controller);
    controller->showProgressTip("登录中");
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // An action's first step starts its clock.
    scheduler->update(0.25f);
    const float start = controller->progressTip()->spinnerRotation();
    scheduler->update(0.25f);
    // The measurement is taken from the second update onward: 90 degrees over a 0.25 s step is 360
    // degrees per second, one full turn each second of scheduler time.
    EXPECT_NEAR(controller->progressTip()->spinnerRotation() - start, 90.0f, 0.01f);
    overlay->dismiss(controller.get());
}

TEST_F(OverlayTest, WorkIsDispatchedToALaterMainTurnOrToTheBackground)
{
    std::vector<std::string> ran;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id backgroundThread;
    // The UI block must not run inside this call. ran is still empty right after it, and the block
    // runs only once a frame turns the main queue.
    ZVViewController::dispatchBlockOnUI([&ran] { ran.push_back("ui"); });
    ZVViewController::dispatchBlockAsync([&backgroundThread] { backgroundThread = std::this_thread::get_id(); });
    EXPECT_TRUE(ran.empty());
    // Waiting for the background queue to go idle both ensures the block has run and keeps this
    // read of backgroundThread from racing with its write.
    BackgroundQueue::sharedQueue()->waitUntilIdle();
    EXPECT_NE(backgroundThread, mainThread);
    runFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"ui"}));
}

TEST_F(OverlayTest, OrientationsFollowDirectionAndTheStatusBar)
{
    struct DirectionCase
    {
        const char* entry;
        int mask;
        int start;
    };
    // Only a Direction of 1, given as an integer or as a string, selects landscape right. An
    // absent key, 0, 2, a non-numeric string such as "1x", and a boolean all fall back to
    // portrait.
    const int portrait = ZVViewController::kOrientationMaskPortrait;
    const int landscape = ZVViewController::kOrientationMaskLandscapeRight;
    const std::vector<DirectionCase> directions = {
        {"", portrait, kStatusBarOrientationPortrait},
        {"<key>Direction</key><integer>1</integer>", landscape, kStatusBarOrientationLandscapeRight},
        {"<key>Direction</key><string>1</string>", landscape, kStatusBarOrientationLandscapeRight},
        {"<key>Direction</key><integer>0</integer>", portrait, kStatusBarOrientationPortrait},
        {"<key>Direction</key><integer>2</integer>", portrait, kStatusBarOrientationPortrait},
        {"<key>Direction</key><string>1x</string>", portrait, kStatusBarOrientationPortrait},
        {"<key>Direction</key><true/>", portrait, kStatusBarOrientationPortrait},
    };
    for (const DirectionCase& c : directions)
    {
        SCOPED_TRACE(c.entry);
        // Each case rewrites the plist, and the static queries are expected to follow every
        // rewrite.
        writeInfoPlist(c.entry);
        EXPECT_EQ(ZVViewController::supportedInterfaceOrientations(), c.mask);
        EXPECT_EQ(ZVViewController::startOrientation(), c.start);
    }

    struct StatusBarCase
    {
        int orientation;
        bool landscape;
        bool autorotates;
    };
    // Only the two landscape orientations count as landscape. Autorotation is refused only for
    // plain portrait; upside-down portrait is accepted.
    const std::vector<StatusBarCase> statusBars = {
        {kStatusBarOrientationPortrait, false, false},
        {kStatusBarOrientationPortraitUpsideDown, false, true},
        {kStatusBarOrientationLandscapeLeft, true, true},
        {kStatusBarOrientationLandscapeRight, true, true},
    };
    for (const StatusBarCase& c : statusBars)
    {
        SCOPED_TRACE(c.orientation);
        StatusBarOrientation::set(c.orientation);
        EXPECT_EQ(ZVViewController::isLandscape(), c.landscape);
        EXPECT_EQ(ZVViewController::shouldAutorotateToInterfaceOrientation(c.orientation), c.autorotates);
    }
    // The fixture's device is not a tablet.
    EXPECT_FALSE(ZVViewController::isIPAD());
}
