// The account form against the local account server: typed through SDL text and key events
// into its fields, its tips, alerts, return keys, keyboard shift and page flips, and the
// password kept out of every log and file.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "BusinessManager.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "support/FileContents.h"
#include "OverlayButton.h"
#include "OverlayTip.h"
#include "PlatformServices.h"
#include "LoginScreenFixture.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "ZVLoginViewController.h"
#include "ZVUserSession.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "support/HeadlessGL.h"
#include "support/LogLines.h"

using namespace lantern;
using lantern::extension::CustomUITextField;

namespace {

// Mixes non-ASCII and ASCII characters; log lines and files are searched for this exact text.
const char* const kPassword = "秘密pw-731";

class LoginFormTest : public lantern_test::LoginScreenTest
{
protected:
    // Launches with the server's accounts and arguments until the form can be shown, then shows
    // it; every case calls this before using form.
    void launchToTheForm(const std::vector<std::string>& accounts = {},
                         const std::vector<std::string>& serverArguments = {})
    {
        launchUntilTheForm(accounts, serverArguments);
        showForm();
    }

    void fill(const std::string& name, const std::string& text)
    {
        // The field is tapped by its control name and must become the headless view's first
        // responder; on failure the ASSERT returns from fill before typing.
        tapControl(name);
        CustomUITextField* field = fieldNamed(name);
        ASSERT_EQ(view()->getFirstResponderSubview(), field) << name;
        type(text);
    }

    CustomUITextField* fieldNamed(const std::string& name) const
    {
        // Maps the four field names to their getters; any other name falls through to the register
        // password field.
        if (name == "loginAuthValueTF")
            return form->loginAuthValueTF();
        if (name == "loginpPasswordTF")
            return form->loginpPasswordTF();
        if (name == "regAuthValueTF")
            return form->regAuthValueTF();
        return form->regPasswordTF();
    }

    // The tip the form shows, "" for none; busy ones start with "busy ".
    std::string tip() const
    {
        OverlayTip* tip = form->progressTip();
        if (!tip)
            return "";
        // A busy tip showing "登录中" gives "busy 登录中".
        return (tip->isBusy() ? "busy " : "") + tip->text();
    }

    void flipTo(bool registerPage)
    {
        // Taps a page switch only when the other page is wanted, then waits the whole flip
        // duration so the next steps see a settled page.
        if (registerPage != form->showsRegisterPage())
        {
            tapControl(registerPage ? "goRegisterBtn" : "goLoginBtn");
            wait(ZVLoginViewController::kFlipSeconds);
        }
        ASSERT_FALSE(form->isFlipping());
    }

    static EAGLView* view() { return lantern_test::HeadlessGL::view(); }
};

struct ValidationCase
{
    const char* account;
    const char* password;
    const char* tip;
};

TEST_F(LoginFormTest, EmptyFieldsShowATipAndSendNothing)
{
    launchToTheForm();
    // An account of spaces only passes the account check and stops at the missing password.
    const ValidationCase cases[] = {
        {"", "", "请输入账号"},
        {"", "pw", "请输入账号"},
        {"player", "", "请输入密码"},
        {"   ", "", "请输入密码"},
    };
    for (const ValidationCase& c : cases)
    {
        // Each case runs on both pages through doLogin and doRegister directly, with the texts set
        // rather than typed.
        for (bool registering : {false, true})
        {
            SCOPED_TRACE(std::string(c.account) + "/" + c.password + (registering ? " register" : " login"));
            CustomUITextField* account = registering ? form->regAuthValueTF() : form->loginAuthValueTF();
            CustomUITextField* password = registering ? form->regPasswordTF() : form->loginpPasswordTF();
            account->setText(c.account);
            password->setText(c.password);
            registering ? form->doRegister() : form->doLogin();
            EXPECT_EQ(tip(), c.tip);
            // The tip goes by itself after a second.
            wait(ZVViewController::kTipSeconds);
            EXPECT_EQ(tip(), "");
        }
    }
    EXPECT_EQ(requestCount("/user/login"), 0);
    // No validation failure sends a request to either endpoint.
    EXPECT_EQ(requestCount("/user/create"), 0);
}

TEST_F(LoginFormTest, TypedAccountAndPasswordLogInClosesTheFormAndStartsTheGame)
{
    launchToTheForm({"player"});
    fill("loginAuthValueTF", "player");
    fill("loginpPasswordTF", "pw");
    // Only the masked text is shown for the typed password.
    EXPECT_STREQ(form->loginpPasswordTF()->getShownText(), "\xE2\x97\x8F\xE2\x97\x8F");
    tapControl("loginBtn");
    EXPECT_EQ(tip(), "busy 登录中");
    // Runs frames until the game's engine has run, which is after the login answer arrives and the
    // form closes.
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_EQ(tip(), "");
    EXPECT_FALSE(m_screens.loginFormShown());
    EXPECT_EQ(requestCount("/user/login"), 1);
    EXPECT_EQ(ZVUserSession::sharedInstance()->values().authValue, std::string("player"));
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateRunning);
}

TEST_F(LoginFormTest, RegistrationSendsTheRegisterPageFields)
{
    launchToTheForm();
    flipTo(true);
    fill("regAuthValueTF", "newcomer");
    fill("regPasswordTF", kPassword);
    // Return in the password field sends the register form.
    key(SDLK_RETURN);
    EXPECT_EQ(tip(), "busy 注册中");
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_EQ(requestCount("/user/create"), 1);
    // The journal's last entry is the create request; its authValue parameter is the typed
    // account.
    EXPECT_EQ(m_server->journal().back()["params"]["authValue"].asString(), "newcomer");
    EXPECT_EQ(ZVUserSession::sharedInstance()->values().authValue, std::string("newcomer"));
}

struct FailureCase
{
    const char* name;
    bool registering;
    bool stopServer;
    const char* account;
    const char* reason;
};

TEST_F(LoginFormTest, FailuresAlertTheReasonKeepTheTextsAndLogNoPassword)
{
    // Three cases reach the server and one stops it first; the alert must carry the server's or
    // the connection's reason.
    const FailureCase cases[] = {
        {"wrong password", false, false, "player", "wrong account or password"},
        {"spaces only", false, false, "   ", "wrong account or password"},
        {"account taken", true, false, "player", "account taken"},
        {"no server", false, true, "player", "connect error"},
    };
    launchToTheForm({"player"});
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.stopServer)
        {
            // Dropping the server makes the next request fail with the connect error; this case is
            // last, so the server stays stopped.
            m_server.reset();
        }
        flipTo(c.registering);
        // The log starts before typing, so the password search covers typing, request, alert and
        // answer.
        lantern_test::LogLines log;
        fill(c.registering ? "regAuthValueTF" : "loginAuthValueTF", c.account);
        fill(c.registering ? "regPasswordTF" : "loginpPasswordTF", kPassword);
        tapControl(c.registering ? "regBtn" : "loginBtn");
        // m_screens.saw matches a recorded screen call; answer(0) taps the alert's only button.
        ASSERT_TRUE(runUntil([&] { return m_screens.saw(std::string("alert 0 ") + c.reason + " [确定]"); }));
        EXPECT_EQ(tip(), "");
        ASSERT_TRUE(m_screens.answer(0));
        CustomUITextField* account = c.registering ? form->regAuthValueTF() : form->loginAuthValueTF();
        CustomUITextField* password = c.registering ? form->regPasswordTF() : form->loginpPasswordTF();
        // The form keeps both texts and stays shown, and the game does not start.
        EXPECT_EQ(account->getText(), c.account);
        EXPECT_EQ(password->getText(), kPassword);
        EXPECT_TRUE(overlay->isShown(form.get()));
        EXPECT_EQ(m_engine.runs, 0);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        // Clears the fields and recorded calls so the next case starts from an empty form.
        account->setText("");
        password->setText("");
        m_screens.calls.clear();
    }
    EXPECT_TRUE(m_screens.loginFormShown());
}

TEST_F(LoginFormTest, UpdateInformationThatCanNotBeReadShowsJsonErrorOnTheFormWithItsTexts)
{
    struct Case
    {
        const char* name;
        std::string infoText;
        bool readable;
    };
    // The first three update texts must fail to read; a deep nesting inside an object must still
    // read and let the game start.
    const std::vector<Case> cases = {
        {"not JSON", "{not json", false},
        // Beyond the JSON reader's nesting limit: its own exception once ended the client.
        {"1,100 nested arrays", std::string(1100, '[') + std::string(1100, ']'), false},
        {"no object", "[1]", false},
        {"900 levels inside an object", "{\"appVerDesc\": " + std::string(900, '[') + std::string(900, ']') + "}",
         true},
    };
    launchToTheForm();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json::Value config;
        config["accounts"][0]["authValue"] = "player";
        config["accounts"][0]["passwd"] = kPassword;
        // The server config holds one account and the case's update info text, written under
        // m_root and passed with --config.
        config["update"]["infoText"] = c.infoText;
        const std::string path = m_root + "/server.json";
        ASSERT_TRUE(lantern_test::writeWholeFile(path, config.toStyledString()));
        startServer({"--config", path});
        // The common data read the host at start-up: it moves to this server.
        ZVCommonData::Values values = ZVCommonData::sharedInstance()->values();
        values.host = m_server->host();
        ZVCommonData::sharedInstance()->setValues(values);
        m_screens.calls.clear();
        lantern_test::LogLines log;
        fill("loginAuthValueTF", "player");
        fill("loginpPasswordTF", kPassword);
        tapControl("loginBtn");
        if (c.readable)
        {
            ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
            // A readable text ends at the game start, with no alert to check.
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return m_screens.saw("alert 0 json error [确定]"); }));
        EXPECT_EQ(tip(), "");
        ASSERT_TRUE(m_screens.answer(0));
        // One frame after the answer, before checking the form.
        runFrames(1);
        EXPECT_TRUE(overlay->isShown(form.get()));
        EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
        EXPECT_EQ(form->loginpPasswordTF()->getText(), kPassword);
        EXPECT_EQ(m_engine.runs, 0);
        const std::vector<std::string>& lines = log.lines();
        // The failed read must show up as this exact exception log line.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: Exception Caught json error: json error"),
                  lines.end());
        form->loginAuthValueTF()->setText("");
        form->loginpPasswordTF()->setText("");
    }
}

TEST_F(LoginFormTest, ThePasswordIsInNoFileAfterARegistration)
{
    launchToTheForm();
    flipTo(true);
    fill("regAuthValueTF", "second");
    fill("regPasswordTF", kPassword);
    tapControl("regBtn");
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    // Walks every regular file under the config and documents folders, skipping a folder that does
    // not exist.
    for (const std::string& folder : {m_config, m_documents})
    {
        if (!std::filesystem::exists(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
            {
                EXPECT_EQ(lantern_test::readWholeFile(entry.path().string()).find(kPassword), std::string::npos) << entry.path();
            }
        }
    }
}

struct ReturnCase
{
    const char* field;
    const char* account;
    // The field expected to have focus after Return; an empty string means none.
    const char* nextResponder;
    const char* tip;
};

TEST_F(LoginFormTest, ReturnMovesToThePasswordOrSendsTheForm)
{
    launchToTheForm();
    const ReturnCase cases[] = {
        {"loginAuthValueTF", "a", "loginpPasswordTF", ""},
        {"loginpPasswordTF", "", "", "请输入账号"},
        {"loginpPasswordTF", "a", "", "请输入密码"},
        {"regAuthValueTF", "a", "regPasswordTF", ""},
        {"regPasswordTF", "", "", "请输入账号"},
        {"regPasswordTF", "a", "", "请输入密码"},
    };
    for (const ReturnCase& c : cases)
    {
        SCOPED_TRACE(c.field);
        // A field name starting with "reg" belongs to the register page.
        const bool registerPage = std::string(c.field).compare(0, 3, "reg") == 0;
        flipTo(registerPage);
        // Waits out any tip from the previous case, so tip() reflects only this Return.
        wait(ZVViewController::kTipSeconds);
        (registerPage ? form->regAuthValueTF() : form->loginAuthValueTF())->setText(c.account);
        // Typing nothing focuses the field without changing its text; the password fields stay
        // empty throughout.
        fill(c.field, "");
        key(SDLK_RETURN);
        // An empty name means no field should hold focus after Return.
        EAGLSubview* expected = *c.nextResponder ? fieldNamed(c.nextResponder) : nullptr;
        EXPECT_EQ(view()->getFirstResponderSubview(), expected);
        EXPECT_EQ(tip(), c.tip);
        // Drops focus so the next case starts with no first responder.
        form->dismissKeyboard();
    }
    EXPECT_EQ(requestCount("/user/login"), 0);
}

struct ShiftCase
{
    // Each case gives screen height, the button's y and height in points, and the expected integer
    // offset.
    double screenHeight;
    double y;
    double h;
    int offset;
};

TEST(LoginFormKeyboardShift, OffsetKeepsTheButtonClearOfTheKeyboard)
{
    // Near y 200 the inputs probe rounding: 199.6 gives 1, 200.5 gives 0, and 201 gives -1.
    const ShiftCase cases[] = {
        {480, 200, 44, 0},    {480, 250, 44, -50}, {480, 100, 44, 100}, {480, -250, 44, -50},
        {568, 300, 44, -12},  {960, 400, 88, 236}, {480, 199.6, 44, 1},  {480.9f, 200, 44, 0},
        {480, 200.5, 44, 0},  {480, 201, 44, -1},
    };
    for (const ShiftCase& c : cases)
    {
        // keyboardOffset is static, so these cases need no form or fixture.
        EXPECT_EQ(ZVLoginViewController::keyboardOffset(c.screenHeight, c.y, c.h), c.offset)
            << c.screenHeight << " " << c.y << " " << c.h;
    }
}

TEST_F(LoginFormTest, OnA480PointScreenTheButtonAt200StaysAndAt250TheViewMovesUp50)
{
    launchToTheForm();
    lantern_test::LogLines log;
    // 640 x 960 pixels are 320 x 480 points; the login button lies at 200 points, 44 high.
    tapControl("loginAuthValueTF");
    // At 200 points the login button stays clear, so the view does not move.
    EXPECT_EQ(form->viewOffset(), 0);
    wait(0.3);
    // Visiting the view applies the running actions before the position is read.
    form->view()->visit();
    EXPECT_EQ(form->loginView()->getParent()->getPositionY(), 0.0f);
    form->dismissKeyboard();
    const std::vector<std::string>& lines = log.lines();
    // The simulated keyboard covers 45% of the view: 432 pixels, 216 points.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: keyboard height: 216"), lines.end());

    // 50 points (100 pixels) lower.
    form->loginBtn()->setPositionY(form->loginBtn()->getPositionY() - 100);
    // The clock is read before the tap, so each step can compute how far the 0.3 s move has gone.
    const double start = MainQueue::sharedQueue()->clock();
    tapControl("loginpPasswordTF");
    // -50 points is 100 pixels; the steps at 0.15, 0.3 and 0.45 s expect 50, 100 and 100 pixels.
    EXPECT_EQ(form->viewOffset(), -50);
    CCNode* moving = form->loginView()->getParent();
    for (int step = 0; step < 3; ++step)
    {
        wait(0.15);
        form->view()->visit();
        // Up 100 pixels over 0.3 s of the frame clock.
        const double done = std::min(1.0, (MainQueue::sharedQueue()->clock() - start) / 0.3);
        EXPECT_NEAR(moving->getPositionY(), 100.0 * done, 0.01) << "step " << step;
    }
    form->dismissKeyboard();
    wait(0.3);
    form->view()->visit();
    EXPECT_NEAR(moving->getPositionY(), 0.0f, 0.01f);
    // With the keyboard gone the view returns to 0, while the computed offset stays -50.
    EXPECT_EQ(form->viewOffset(), -50);
}

TEST_F(LoginFormTest, FlipsTakeHalfASecondAndEmptyThePasswordsTheyLeave)
{
    launchToTheForm();
    form->loginAuthValueTF()->setText("player");
    form->loginpPasswordTF()->setText(kPassword);
    tapControl("goRegisterBtn");
    wait(0.25);
    form->view()->visit();
    EXPECT_TRUE(form->isFlipping());
    // Halfway through the flip the login password is still there; it is emptied only when the flip
    // ends.
    EXPECT_EQ(form->loginpPasswordTF()->getText(), kPassword);
    wait(0.25);
    EXPECT_FALSE(form->isFlipping());
    EXPECT_TRUE(form->registerView()->isVisible());
    EXPECT_FALSE(form->loginView()->isVisible());
    EXPECT_EQ(form->loginpPasswordTF()->getText(), "");
    // Leaving the login page empties its password but keeps its account.
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
    CCPoint window;
    // Only the visible page's controls are found.
    EXPECT_TRUE(overlay->findControl("regBtn", &window));
    EXPECT_FALSE(overlay->findControl("loginBtn", &window));

    form->regAuthValueTF()->setText("someone");
    form->regPasswordTF()->setText(kPassword);
    tapControl("goLoginBtn");
    wait(ZVLoginViewController::kFlipSeconds);
    EXPECT_FALSE(form->isFlipping());
    EXPECT_TRUE(form->loginView()->isVisible());
    // Leaving the register page empties both of its fields.
    EXPECT_EQ(form->regAuthValueTF()->getText(), "");
    EXPECT_EQ(form->regPasswordTF()->getText(), "");
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
}

TEST_F(LoginFormTest, TheStoredAccountNameIsOfferedAndTheCloseButtonDismisses)
{
    // A stored session's account name is offered in the login account field.
    storeSession("", "veteran", "1");
    launchToTheForm();
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "veteran");
    EXPECT_TRUE(form->loginpPasswordTF()->isSecureTextEntry());
    EXPECT_TRUE(form->regPasswordTF()->isSecureTextEntry());
    tapControl("closeBtn");
    EXPECT_FALSE(m_screens.loginFormShown());
}

TEST_F(LoginFormTest, ATapOutsideTheFieldsDismissesTheKeyboard)
{
    launchToTheForm();
    tapControl("loginAuthValueTF");
    ASSERT_EQ(view()->getFirstResponderSubview(), form->loginAuthValueTF());
    // A tap on another field moves the keyboard to it; one on nothing dismisses it.
    tapControl("loginpPasswordTF");
    ASSERT_EQ(view()->getFirstResponderSubview(), form->loginpPasswordTF());
    // Near the window's bottom left corner, on no field.
    tap(5, 950);
    EXPECT_EQ(view()->getFirstResponderSubview(), nullptr);
    EXPECT_FALSE(view()->isKeyboardShown());
}

}
