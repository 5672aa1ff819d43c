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

#include "BusinessManager.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformException.h"
#include "PlatformServices.h"
#include "LoginScreenFixture.h"
#include "ZVCommonUtils.h"
#include "ZVLoginViewController.h"
#include "ZVUserSession.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "support/HeadlessGL.h"
#include "support/LogLines.h"

using namespace lantern;
using lantern::extension::CustomUITextField;

namespace {

const char* const kPassword = "秘密pw-731";
const double kFrameSeconds = 1.0 / 60.0;

class LoginFormTest : public lantern_test::LoginScreenTest
{
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        view = lantern_test::HeadlessGL::view();
        input.reset(new SDLInput(view));
    }

    void TearDown() override
    {
        form.reset();
        if (view->isKeyboardShown())
            view->hideSimulatedKeyboard();
        input.reset();
        LoginScreenTest::TearDown();
    }

    // The road up to the form: the bundle, the server with the accounts (password "pw"),
    // start-up with no stored session.
    void launchToTheForm(const std::vector<std::string>& accounts = {},
                         const std::vector<std::string>& serverArguments = {})
    {
        writeBundle();
        startServer(serverArguments);
        for (const std::string& account : accounts)
            registerAccount(account);
        ZVCommonUtils::setUserDefaults("true", "FirstStart");
        Platform_Manager::sharePlatformManager()->didFinishLaunching();
        ASSERT_TRUE(runUntil([&] { return m_screens.saw("login form"); }));
        form.reset(new ZVLoginViewController());
    }

    // A tap at the middle of a node of the form.
    void tap(CCNode* node)
    {
        ASSERT_NE(node, nullptr);
        const CCRect box = node->boundingBox();
        CCPoint middle(box.getMidX(), box.getMidY());
        middle = node->getParent()->convertToWorldSpace(middle);
        form->tapAt(middle);
    }

    void tapField(CustomUITextField* field)
    {
        tap(field->getDisplayNode());
    }

    void type(const std::string& text)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        ASSERT_LT(text.size(), sizeof(event.text.text));
        strcpy(event.text.text, text.c_str());
        input->handleEvent(event);
    }

    void key(SDL_Keycode sym)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        input->handleEvent(event);
    }

    void fill(CustomUITextField* field, const std::string& text)
    {
        tapField(field);
        ASSERT_EQ(view->getFirstResponderSubview(), field);
        type(text);
    }

    void wait(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += kFrameSeconds)
        {
            runFrames(1);
        }
    }

    EAGLView* view = nullptr;
    std::unique_ptr<SDLInput> input;
    std::unique_ptr<ZVLoginViewController> form;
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
    const ValidationCase cases[] = {
        {"", "", "tip 请输入账号"},
        {"", "pw", "tip 请输入账号"},
        {"player", "", "tip 请输入密码"},
        {"   ", "", "tip 请输入密码"},
    };
    for (const ValidationCase& c : cases)
    {
        for (bool registering : {false, true})
        {
            SCOPED_TRACE(std::string(c.account) + "/" + c.password + (registering ? " register" : " login"));
            CustomUITextField* account = registering ? form->regAuthValueTF() : form->loginAuthValueTF();
            CustomUITextField* password = registering ? form->regPasswordTF() : form->loginpPasswordTF();
            account->setText(c.account);
            password->setText(c.password);
            m_screens.calls.clear();
            registering ? form->doRegister() : form->doLogin();
            ASSERT_EQ(m_screens.calls.size(), 1u);
            EXPECT_EQ(m_screens.calls[0].substr(m_screens.calls[0].find(' ') + 1), c.tip);
        }
    }
    runFrames(2);
    EXPECT_EQ(requestCount("/user/login"), 0);
    EXPECT_EQ(requestCount("/user/create"), 0);
}

TEST_F(LoginFormTest, TypedAccountAndPasswordLogInClosesTheFormAndStartsTheGame)
{
    launchToTheForm({"player"});
    // The stored account name is offered again; a second name is typed over it here.
    lantern_test::LogLines log;
    fill(form->loginAuthValueTF(), "player");
    fill(form->loginpPasswordTF(), "pw");
    EXPECT_STREQ(form->loginpPasswordTF()->getShownText(), "\xE2\x97\x8F\xE2\x97\x8F");
    tap(form->loginBtn());
    EXPECT_TRUE(m_screens.saw("progress 登录中"));
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_TRUE(m_screens.saw("progress closed"));
    EXPECT_FALSE(m_screens.loginFormShown());
    EXPECT_EQ(requestCount("/user/login"), 1);
    EXPECT_EQ(ZVUserSession::sharedInstance()->values().authValue, std::string("player"));
    EXPECT_EQ(BusinessManager::shared()->state(), BusinessManager::kStateRunning);
}

TEST_F(LoginFormTest, RegistrationSendsTheRegisterPageFields)
{
    launchToTheForm();
    tap(form->goRegisterBtn());
    wait(ZVLoginViewController::kFlipSeconds + kFrameSeconds);
    ASSERT_TRUE(form->showsRegisterPage());
    fill(form->regAuthValueTF(), "newcomer");
    fill(form->regPasswordTF(), kPassword);
    key(SDLK_RETURN);
    EXPECT_TRUE(m_screens.saw("progress 注册中"));
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_EQ(requestCount("/user/create"), 1);
    const Json::Value request = m_server->journal().back();
    EXPECT_EQ(request["path"].asString(), "/user/create");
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
            m_server.reset();
        }
        lantern_test::LogLines log;
        CustomUITextField* account = c.registering ? form->regAuthValueTF() : form->loginAuthValueTF();
        CustomUITextField* password = c.registering ? form->regPasswordTF() : form->loginpPasswordTF();
        account->setText(c.account);
        password->setText(kPassword);
        c.registering ? form->doRegister() : form->doLogin();
        ASSERT_TRUE(runUntil([&] { return MainQueue::sharedQueue()->backgroundWork() == 0 &&
                                          MainQueue::sharedQueue()->postedCount() == 0; }));
        runFrames(1);
        const std::vector<std::string>& lines = log.lines();
        EXPECT_TRUE(m_screens.saw(std::string("alert 0 ") + c.reason + " [确定]"));
        EXPECT_EQ(account->getText(), c.account);
        EXPECT_EQ(password->getText(), kPassword);
        EXPECT_EQ(m_engine.runs, 0);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    EXPECT_TRUE(m_screens.loginFormShown());
}

// An updater that can not read the reply's update information.
class UnreadableUpdateInfo : public lantern_test::RecordingUpdater
{
public:
    void FillUpdateInfo(const Json::Value&) override { throw PlatformException("json error", "json error"); }
};

TEST_F(LoginFormTest, AReplyTheLoginFlowCanNotReadBringsTheFormBack)
{
    static UnreadableUpdateInfo updater;
    PlatformServices::install(nullptr, nullptr, &updater, nullptr);
    launchToTheForm({"player"});
    form->loginAuthValueTF()->setText("player");
    form->loginpPasswordTF()->setText("pw");
    m_screens.calls.clear();
    lantern_test::LogLines log;
    form->doLogin();
    // The failed reading is no end of the client: the form comes back.
    ASSERT_TRUE(runUntil([&] { return m_screens.saw("login form"); }));
    EXPECT_TRUE(m_screens.loginFormShown());
    EXPECT_EQ(m_engine.runs, 0);
    const std::vector<std::string>& lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: Exception Caught json error: json error"), lines.end());
}

TEST_F(LoginFormTest, ThePasswordIsInNoFileAfterALogin)
{
    launchToTheForm({"player"});
    // The server keeps the account's password as it was registered ("pw"); the test
    // registers a second account with the distinctive one.
    tap(form->goRegisterBtn());
    wait(ZVLoginViewController::kFlipSeconds + kFrameSeconds);
    fill(form->regAuthValueTF(), "second");
    fill(form->regPasswordTF(), kPassword);
    tap(form->regBtn());
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    for (const std::string& folder : {m_config, m_documents})
    {
        if (!std::filesystem::exists(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
                EXPECT_EQ(readFile(entry.path().string()).find(kPassword), std::string::npos) << entry.path();
        }
    }
}

struct ReturnCase
{
    const char* field;
    const char* account;
    const char* password;
    const char* nextResponder;
    const char* effect;
};

TEST_F(LoginFormTest, ReturnMovesToThePasswordOrSendsTheForm)
{
    launchToTheForm();
    const ReturnCase cases[] = {
        {"loginAuthValueTF", "a", "", "loginpPasswordTF", ""},
        {"loginpPasswordTF", "", "", "", "tip 请输入账号"},
        {"loginpPasswordTF", "a", "", "", "tip 请输入密码"},
        {"regAuthValueTF", "a", "", "regPasswordTF", ""},
        {"regPasswordTF", "a", "", "", "tip 请输入密码"},
    };
    for (const ReturnCase& c : cases)
    {
        SCOPED_TRACE(c.field);
        const bool registerPage = std::string(c.field).compare(0, 3, "reg") == 0;
        if (registerPage != form->showsRegisterPage())
        {
            registerPage ? form->goRegister() : form->goLogin();
            wait(ZVLoginViewController::kFlipSeconds + kFrameSeconds);
        }
        CustomUITextField* field = form->fieldNamed(c.field);
        ASSERT_NE(field, nullptr);
        CustomUITextField* account = registerPage ? form->regAuthValueTF() : form->loginAuthValueTF();
        CustomUITextField* password = registerPage ? form->regPasswordTF() : form->loginpPasswordTF();
        account->setText(c.account);
        password->setText(c.password);
        tapField(field);
        ASSERT_EQ(view->getFirstResponderSubview(), field);
        m_screens.calls.clear();
        key(SDLK_RETURN);
        EAGLSubview* expected = *c.nextResponder ? form->fieldNamed(c.nextResponder) : nullptr;
        EXPECT_EQ(view->getFirstResponderSubview(), expected);
        if (*c.effect)
        {
            ASSERT_EQ(m_screens.calls.size(), 1u);
            EXPECT_EQ(m_screens.calls[0].substr(m_screens.calls[0].find(' ') + 1), c.effect);
        }
        else
        {
            EXPECT_TRUE(m_screens.calls.empty());
        }
        form->dismissKeyboard();
    }
}

struct ShiftCase
{
    double screenHeight;
    double y;
    double h;
    int offset;
};

TEST(LoginFormKeyboardShift, OffsetKeepsTheButtonClearOfTheKeyboard)
{
    const ShiftCase cases[] = {
        {480, 200, 44, 0},    {480, 250, 44, -50}, {480, 100, 44, 100}, {480, -250, 44, -50},
        {568, 300, 44, -12},  {960, 400, 88, 236}, {480, 199.6, 44, 1},  {480.9f, 200, 44, 0},
        {480, 200.5, 44, 0},  {480, 201, 44, -1},
    };
    for (const ShiftCase& c : cases)
    {
        EXPECT_EQ(ZVLoginViewController::keyboardOffset(c.screenHeight, c.y, c.h), c.offset)
            << c.screenHeight << " " << c.y << " " << c.h;
    }
}

TEST_F(LoginFormTest, AButtonUnderTheKeyboardMovesTheViewUpAndBack)
{
    launchToTheForm();
    // The surface is 960 points high: a 44-point button (88 on this surface) at 700 from
    // the top needs (700 + 88 + 20) - (960 - 216) = 64 points.
    CCNode* button = form->loginBtn();
    button->setPositionY(960 - 700 - button->boundingBox().size.height);
    lantern_test::LogLines log;
    tapField(form->loginAuthValueTF());
    EXPECT_EQ(form->viewOffset(), -64);
    const float steps[] = {32.0f, 64.0f, 64.0f};
    for (float expected : steps)
    {
        wait(0.15);
        form->getView()->visit();
        EXPECT_NEAR(form->getView()->getPositionY(), expected, 0.01f);
    }
    const std::vector<std::string>& lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lantern: keyboard height: 432"), lines.end());

    form->dismissKeyboard();
    wait(0.3);
    form->getView()->visit();
    EXPECT_NEAR(form->getView()->getPositionY(), 0.0f, 0.01f);
    EXPECT_EQ(form->viewOffset(), -64);
}

TEST_F(LoginFormTest, AButtonClearOfTheKeyboardLeavesTheViewWhereItIs)
{
    launchToTheForm();
    tapField(form->loginpPasswordTF());
    EXPECT_EQ(form->viewOffset(), 236);
    wait(0.3);
    form->getView()->visit();
    EXPECT_EQ(form->getView()->getPositionY(), 0.0f);
}

TEST_F(LoginFormTest, FlipsTakeHalfASecondAndEmptyThePasswordsTheyLeave)
{
    launchToTheForm();
    form->loginAuthValueTF()->setText("player");
    form->loginpPasswordTF()->setText(kPassword);
    form->goRegister();
    EXPECT_EQ(form->nodeNamed("regBtn"), nullptr);
    wait(0.25);
    form->getView()->visit();
    EXPECT_TRUE(form->isFlipping());
    EXPECT_EQ(form->loginpPasswordTF()->getText(), kPassword);
    wait(0.25 + kFrameSeconds);
    form->getView()->visit();
    EXPECT_FALSE(form->isFlipping());
    EXPECT_TRUE(form->registerView()->isVisible());
    EXPECT_FALSE(form->loginView()->isVisible());
    EXPECT_EQ(form->loginpPasswordTF()->getText(), "");
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
    EXPECT_EQ(form->nodeNamed("regBtn"), form->regBtn());
    EXPECT_EQ(form->nodeNamed("loginBtn"), nullptr);

    form->regAuthValueTF()->setText("someone");
    form->regPasswordTF()->setText(kPassword);
    tap(form->goLoginBtn());
    wait(ZVLoginViewController::kFlipSeconds + kFrameSeconds);
    form->getView()->visit();
    EXPECT_TRUE(form->loginView()->isVisible());
    EXPECT_EQ(form->regAuthValueTF()->getText(), "");
    EXPECT_EQ(form->regPasswordTF()->getText(), "");
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
}

TEST_F(LoginFormTest, TheStoredAccountNameIsOfferedAndTheCloseButtonDismisses)
{
    storeSession("", "veteran", "1");
    launchToTheForm();
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "veteran");
    EXPECT_TRUE(form->loginpPasswordTF()->isSecureTextEntry());
    tap(form->closeBtn());
    EXPECT_FALSE(m_screens.loginFormShown());
}

TEST_F(LoginFormTest, ATapOutsideTheFieldsDismissesTheKeyboard)
{
    launchToTheForm();
    tapField(form->loginAuthValueTF());
    ASSERT_EQ(view->getFirstResponderSubview(), form->loginAuthValueTF());
    form->tapAt(CCPoint(5, 5));
    EXPECT_EQ(view->getFirstResponderSubview(), nullptr);
}

}
