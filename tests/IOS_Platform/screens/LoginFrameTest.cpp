// The login screen: the background picked by the surface size, the splash, the tap that logs
// in, the login button and the update display driven as the resource update drives it.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoginScreenFixture.h"
#include "Login_Frame.h"
#include "MainQueue.h"
#include "OverlayButton.h"
#include "ZVCommonData.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

// The full-width percent sign the percentage is written with.
const std::string kPercent = "\xEF\xBC\x85";

// Shares the login-screen fixture and adds a solid-image writer. TearDown clears the login-button
// flag on the shared common data. That flag outlives each frame, so without the reset a case that
// sets it would leave the button shown for the next case.
class LoginFrameTest : public lantern_test::LoginScreenTest
{
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
    }

    void TearDown() override
    {
        // Cleared before the base teardown. The next case's enableLoginBtn would otherwise find
        // the flag still set and show the button.
        ZVCommonData::sharedInstance()->setBtnLoginAfterInit(false);
        LoginScreenTest::TearDown();
    }

    // A solid image in the bundle's resource folder.
    void writeImage(const std::string& name, uint8_t r, uint8_t g, uint8_t b)
    {
        // An 8 x 8 opaque image of one colour. The loop appends four bytes per pixel, so 64 pixels
        // give 256 bytes.
        lantern_test::RGBAImage image;
        image.width = 8;
        image.height = 8;
        for (int i = 0; i < image.width * image.height; ++i)
        {
            image.pixels.insert(image.pixels.end(), {r, g, b, 255});
        }
        // ASSERT_TRUE in a void helper returns from the helper only. The calling case goes on with
        // the failure recorded.
        ASSERT_TRUE(lantern_test::writePng(image, m_bundle + "/" + name));
    }
};

// A surface size in pixels and the file suffix expected for it.
struct SuffixCase
{
    int width;
    int height;
    const char* suffix;
};

TEST(LoginFrameBackground, SuffixFollowsTheScreenModeInPixelsWhicheverWayItIsTurned)
{
    // A landscape surface takes the image its portrait mode names.
    const SuffixCase cases[] = {
        {640, 960, "640.png"},   {640, 1136, "1136.png"}, {1024, 768, "1024.png"}, {768, 1024, "1024.png"},
        {2048, 1536, "2048.png"}, {1536, 2048, "2048.png"}, {320, 480, "320.png"},  {960, 640, "640.png"},
        {1136, 640, "1136.png"}, {750, 1334, "320.png"},  {0, 0, "320.png"},      {480, 320, "320.png"},
    };
    for (const SuffixCase& c : cases)
    {
        // The size is streamed into the message so a failing row names its case.
        EXPECT_EQ(Login_Frame::backgroundSuffix(c.width, c.height), c.suffix) << c.width << "x" << c.height;
    }
}

TEST_F(LoginFrameTest, BackgroundIsTheBaseNameWithTheScreenSuffixAndAMissingFileKeepsIt)
{
    writeBundle();
    writeImage("Login_Bg640.png", 200, 40, 40);
    writeImage("Login_Bg1136.png", 40, 40, 200);
    writeImage("Login_Logo320.png", 40, 200, 40);
    Login_Frame frame;
    // A new frame has no background yet and keeps its image view hidden until ChangeBgFrame finds
    // a file.
    EXPECT_EQ(frame.backgroundName(), "");
    EXPECT_FALSE(frame.bgImgView()->isVisible());

    // The suffix comes from the current MainScreen. At 640 x 960 the base "Login_Bg" becomes
    // "Login_Bg640.png", which exists.
    frame.ChangeBgFrame("Login_Bg");
    EXPECT_EQ(frame.backgroundName(), "Login_Bg640.png");
    EXPECT_TRUE(frame.bgImgView()->isVisible());
    // Stretched over the whole 640 x 960 view.
    EXPECT_FLOAT_EQ(frame.bgImgView()->boundingBox().size.width, 640.0f);
    EXPECT_FLOAT_EQ(frame.bgImgView()->boundingBox().size.height, 960.0f);

    // Only the 320 image exists for this base: the 640 one is looked for and not found.
    frame.ChangeBgFrame("Login_Logo");
    // "Login_Logo640.png" was never written. The failed lookup leaves the earlier name in place.
    EXPECT_EQ(frame.backgroundName(), "Login_Bg640.png");

    // Replacing the recorded screen changes the suffix used by the next ChangeBgFrame on the same
    // frame. 640 x 1136 picks "1136.png", and 750 x 1334 falls back to "320.png".
    m_screens.screen = MainScreen(640, 1136, false, false);
    frame.ChangeBgFrame("Login_Bg");
    EXPECT_EQ(frame.backgroundName(), "Login_Bg1136.png");
    m_screens.screen = MainScreen(750, 1334, false, false);
    frame.ChangeBgFrame("Login_Logo");
    EXPECT_EQ(frame.backgroundName(), "Login_Logo320.png");
}

TEST_F(LoginFrameTest, SplashShowsAtLoadOnlyWhenThePropertyListAsks)
{
    writeImage("Talvok_Splash640.png", 10, 10, 90);
    writeBundle();
    {
        Login_Frame frame;
        EXPECT_EQ(frame.backgroundName(), "");
    }
    writeBundle("<key>Show Talvok Splash</key><string></string>\n");
    // Built after the rewrite, this frame shows the splash at construction with the 640 suffix,
    // with no ChangeBgFrame call.
    Login_Frame frame;
    EXPECT_EQ(frame.backgroundName(), "Talvok_Splash640.png");
}

TEST_F(LoginFrameTest, TapAnywhereLogsInEvenWithTheButtonHidden)
{
    writeBundle();
    auto frame = std::make_shared<Login_Frame>();
    overlay->present(frame);
    ASSERT_FALSE(frame->beginLoginBtn()->isVisible());
    // (5, 5) in window coordinates lies on no control. The login is seen only through the screens
    // recording "login form".
    tap(5, 5);
    EXPECT_TRUE(m_screens.saw("login form"));
}

TEST_F(LoginFrameTest, LoginButtonShowsOnlyWhenTheCommonDataAsksAndItsTapLogsIn)
{
    writeBundle();
    auto frame = std::make_shared<Login_Frame>();
    overlay->present(frame);
    // With the common-data flag still false, enableLoginBtn leaves the button hidden, and the
    // overlay has no control by its name to find.
    frame->enableLoginBtn();
    EXPECT_FALSE(frame->beginLoginBtn()->isVisible());
    CCPoint window;
    EXPECT_FALSE(overlay->findControl("beginLoginBtn", &window));

    ZVCommonData::sharedInstance()->setBtnLoginAfterInit(true);
    frame->enableLoginBtn();
    EXPECT_TRUE(frame->beginLoginBtn()->isVisible());
    tapControl("beginLoginBtn");
    EXPECT_TRUE(m_screens.saw("login form"));

    // disableLoginBtn hides the button again while the flag is still set.
    frame->disableLoginBtn();
    EXPECT_FALSE(frame->beginLoginBtn()->isVisible());
}

// What the update display shows after an operation; no text2 while nothing wrote it.
struct UpdateState
{
    // Whether Update_View is visible.
    bool viewShown;
    const char* text1;
    const char* text2;
    bool text2Shown;
    // The percentage label's text, such as "37" followed by kPercent.
    const char* label;
};

struct UpdateStep
{
    const char* operation;
    UpdateState after;
};

// Maps a step's name to the frame call. "SetDownTips " is 12 characters, so "SetDownTips
// 1.2M/3.0M" passes "1.2M/3.0M". FAIL in a void function records the failure and returns.
void apply(Login_Frame& frame, const std::string& operation)
{
    if (operation == "ShowDownLoad")
        frame.ShowDownLoad();
    else if (operation == "ShowUnZipRes")
        frame.ShowUnZipRes();
    else if (operation == "ShowUpdateUnZip")
        frame.ShowUpdateUnZip();
    else if (operation == "HideUpdateView")
        frame.HideUpdateView();
    else if (operation == "SetNumber 37")
        frame.SetNumber(37);
    else if (operation.compare(0, 12, "SetDownTips ") == 0)
        frame.SetDownTips(operation.substr(12));
    else
        FAIL() << "unknown operation " << operation;
}

TEST_F(LoginFrameTest, UpdateDisplayFollowsEachOperation)
{
    writeBundle(lantern_test::kStageTexts);
    Login_Frame frame;
    // These strings live through the whole loop, so the c_str pointers stored in steps stay valid.
    const std::string zero = "0" + kPercent;
    const std::string some = "37" + kPercent;
    // Steps act in turn on one frame, so each row depends on the ones before it. ShowUpdateUnZip
    // puts the label back to 0 but keeps text2. HideUpdateView hides only the view. The final
    // ShowDownLoad hides text2 while its old text stays.
    const UpdateStep steps[] = {
        {"ShowDownLoad", {true, "正在下载更新", nullptr, false, zero.c_str()}},
        {"SetNumber 37", {true, "正在下载更新", nullptr, false, some.c_str()}},
        {"SetDownTips 1.2M/3.0M", {true, "正在下载更新", "1.2M/3.0M", true, some.c_str()}},
        {"ShowUpdateUnZip", {true, "正在解压更新", "1.2M/3.0M", true, zero.c_str()}},
        {"HideUpdateView", {false, "正在解压更新", "1.2M/3.0M", true, zero.c_str()}},
        {"ShowUnZipRes", {true, "正在解压资源", "首次解压不消耗流量", true, zero.c_str()}},
        {"ShowDownLoad", {true, "正在下载更新", "首次解压不消耗流量", false, zero.c_str()}},
    };
    ASSERT_FALSE(frame.Update_View()->isVisible());
    for (const UpdateStep& step : steps)
    {
        apply(frame, step.operation);
        // Placed after apply, the step name is attached to the expectations below but not to a
        // FAIL raised inside apply.
        SCOPED_TRACE(step.operation);
        EXPECT_EQ(frame.Update_View()->isVisible(), step.after.viewShown);
        EXPECT_STREQ(frame.Update_Text1()->getString(), step.after.text1);
        // A row with no text2 checks only its visibility.
        if (step.after.text2)
        {
            EXPECT_STREQ(frame.Update_Text2()->getString(), step.after.text2);
        }
        EXPECT_EQ(frame.Update_Text2()->isVisible(), step.after.text2Shown);
        EXPECT_STREQ(frame.Update_label()->getString(), step.after.label);
    }
}

TEST_F(LoginFrameTest, MissingStageTextsLeaveTheLabelsEmpty)
{
    // Only the first of the four stage texts is given. ShowUnZipRes takes entries 0 and 1,
    // ShowDownLoad entry 2 and ShowUpdateUnZip entry 3, so every missing entry leaves its label
    // empty.
    writeBundle("<key>Text_Set</key><array><string>正在解压资源</string></array>\n");
    Login_Frame frame;
    frame.ShowUnZipRes();
    EXPECT_STREQ(frame.Update_Text1()->getString(), "正在解压资源");
    EXPECT_STREQ(frame.Update_Text2()->getString(), "");
    frame.ShowDownLoad();
    EXPECT_STREQ(frame.Update_Text1()->getString(), "");
    frame.ShowUpdateUnZip();
    EXPECT_STREQ(frame.Update_Text1()->getString(), "");
}

TEST_F(LoginFrameTest, NumbersFromAWorkerShowOnTheNextFrameWithoutTheWorkerWaiting)
{
    writeBundle();
    Login_Frame frame;
    frame.SetNumber(-3);
    // On the test's own thread the value shows at once, and a negative value is written as given.
    EXPECT_EQ(frame.Update_label()->getString(), "-3" + kPercent);

    // No frame runs while the worker hands its numbers over.
    std::thread worker([&] {
        frame.SetNumber(55);
        frame.SetNumber(100);
    });
    worker.join();
    // Both calls returned before join, yet the label is unchanged. The worker's values are queued,
    // not applied.
    EXPECT_EQ(frame.Update_label()->getString(), "-3" + kPercent);
    MainQueue::sharedQueue()->runFrame(1.0 / 60.0);
    // One frame applies the queue, and only the last value, 100, is left showing.
    EXPECT_EQ(frame.Update_label()->getString(), "100" + kPercent);

    // The end of a run drops what is queued.
    std::thread late([&] { frame.SetNumber(7); });
    late.join();
    // reset drops the queued 7 before any frame runs it.
    MainQueue::sharedQueue()->reset();
    MainQueue::sharedQueue()->runFrame(1.0 / 60.0);
    EXPECT_EQ(frame.Update_label()->getString(), "100" + kPercent);
}

TEST_F(LoginFrameTest, SpinnerTurnsHalfATurnEveryThreeTenthsOfASecondOfTheFrameClock)
{
    writeBundle();
    Login_Frame frame;
    frame.ShowDownLoad();
    const double steps[] = {0.15, 0.15, 0.3, 0.45};
    // Half a turn per 0.3 s is 600 degrees a second. The clock reaches 0.15, 0.30, 0.60 and 1.05
    // s, giving 90, 180, 360 (read as 0) and 630 (read as 270).
    const float expected[] = {90.0f, 180.0f, 0.0f, 270.0f};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        MainQueue::sharedQueue()->runFrame(steps[i]);
        frame.view()->visit();
        EXPECT_NEAR(frame.Update_Image()->getRotation(), expected[i], 0.01f) << "step " << i;
    }
}

}
