// The login screen and the form as the overlay's screens show them along the road: the login
// screen under the form, the form gone after a login, the login screen gone when the game
// shows, tips over both; and reviewed frames of the screen mid-download and of the form.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "LoginScreenFixture.h"
#include "Login_Frame.h"
#include "OverlayScreens.h"
#include "PlatForm_Manager.h"
#include "PlatformServices.h"
#include "ZVCommonUtils.h"
#include "ZVLoginViewController.h"
#include "platform/CCGL.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "platform/linux/EAGLView.h"
#include "OverlayTip.h"

namespace {

// Text is antialiased by FreeType; a few levels either way are the same picture.
const int kTextTolerance = 3;

class LoginScreensTest : public lantern_test::LoginScreenTest
{
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        screens.reset(new OverlayScreens());
        PlatformServices::install(screens.get(), nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        PlatformServices::install(&m_screens, nullptr, nullptr, nullptr);
        screens.reset();
        LoginScreenTest::TearDown();
    }

    // The bundle's pictures, drawn here: a vertical gradient for the login background and a
    // spinner of one bright quarter.
    void writePictures()
    {
        lantern_test::RGBAImage background;
        background.width = 64;
        background.height = 96;
        for (int y = 0; y < background.height; ++y)
        {
            for (int x = 0; x < background.width; ++x)
            {
                const uint8_t shade = static_cast<uint8_t>(40 + y * 120 / background.height);
                background.pixels.insert(background.pixels.end(), {20, static_cast<uint8_t>(shade / 2), shade, 255});
            }
        }
        ASSERT_TRUE(lantern_test::writePng(background, m_bundle + "/Login_Bg640.png"));
        lantern_test::RGBAImage spinner;
        spinner.width = 16;
        spinner.height = 16;
        for (int y = 0; y < spinner.height; ++y)
        {
            for (int x = 0; x < spinner.width; ++x)
            {
                const bool bright = x >= 8 && y < 8;
                spinner.pixels.insert(spinner.pixels.end(), {255, 255, 255, static_cast<uint8_t>(bright ? 255 : 90)});
            }
        }
        ASSERT_TRUE(lantern_test::writePng(spinner, m_bundle + "/" + Login_Frame::kSpinnerImage));
    }

    void launch(const std::vector<std::string>& accounts = {})
    {
        startServer();
        for (const std::string& account : accounts)
            registerAccount(account);
        ZVCommonUtils::setUserDefaults("true", "FirstStart");
        screens->loginScreens().loginFrame();
        Platform_Manager::sharePlatformManager()->didFinishLaunching();
        ASSERT_TRUE(runUntil([&] { return screens->loginFormShown(); }));
    }

    lantern_test::RGBAImage frame()
    {
        glClearColor(0, 0, 0, 1);
        drawFrame();
        return lantern_test::readFrame();
    }

    // What the overlay shows, bottom first.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> names;
        for (const auto& controller : overlay->shownViews())
        {
            if (dynamic_cast<Login_Frame*>(controller.get()))
                names.push_back("login screen");
            else if (dynamic_cast<ZVLoginViewController*>(controller.get()))
                names.push_back("form");
            else if (controller.get() == &screens->rootViewController())
                names.push_back("root");
            else
                names.push_back("other");
        }
        return names;
    }

    std::unique_ptr<OverlayScreens> screens;
};

typedef std::vector<std::string> Names;

TEST_F(LoginScreensTest, TheFormLiesOverTheLoginScreenUntilALoginAndTheGameViewTakesTheScreen)
{
    writeBundle();
    launch({"player"});
    EXPECT_EQ(shown(), (Names{"login screen", "root", "form"}));
    ZVLoginViewController* form = screens->loginScreens().loginForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(overlay->topModal(), form);

    form->loginAuthValueTF()->setText("player");
    form->loginpPasswordTF()->setText("pw");
    tapControl("loginBtn");
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    runFrames(1);
    EXPECT_FALSE(screens->loginFormShown());
    EXPECT_EQ(screens->loginScreens().loginForm(), nullptr);
    EXPECT_EQ(shown(), Names{"root"});
}

TEST_F(LoginScreensTest, TipsLieOverTheLoginScreenAndTheFormCanComeBack)
{
    writeBundle();
    launch();
    screens->showProgress("获取用户信息");
    EXPECT_EQ(shown(), (Names{"login screen", "root", "form"}));
    EXPECT_NE(screens->rootViewController().progressTip(), nullptr);
    screens->closeProgress();

    tapControl("closeBtn");
    runFrames(1);
    EXPECT_FALSE(screens->loginFormShown());
    EXPECT_EQ(shown(), (Names{"login screen", "root"}));
    // A tap on the login screen logs in again: the form comes back.
    tap(320, 100);
    EXPECT_TRUE(screens->loginFormShown());
    EXPECT_EQ(shown(), (Names{"login screen", "root", "form"}));
}

TEST_F(LoginScreensTest, TheLoginScreenMidDownloadShowsStageTipPercentageAndSpinner)
{
    writeBundle(lantern_test::kStageTexts);
    writePictures();
    screens->changeBgFrame("Login_Bg");
    screens->showDownLoad();
    screens->setDownTips("已下载 1.2M / 3.0M");
    screens->setNumber(42);
    // A sixth of a turn of the spinner: 0.05 s of the frame clock.
    wait(0.05);
    EXPECT_TRUE(lantern_test::matchesReference(frame(), "screens_login_update", kTextTolerance));
}

TEST_F(LoginScreensTest, TheFormShowsTheAccountAndBulletsForThePassword)
{
    writeBundle();
    writePictures();
    launch();
    screens->changeBgFrame("Login_Bg");
    tapControl("loginAuthValueTF");
    type("player");
    tapControl("loginpPasswordTF");
    type("pw-731");
    // A tap on no control puts the keyboard, and the caret, away.
    tap(320, 900);
    ASSERT_FALSE(lantern_test::HeadlessGL::view()->isKeyboardShown());
    EXPECT_TRUE(lantern_test::matchesReference(frame(), "screens_login_form", kTextTolerance));
}

}
