// UI script steps that drive the account form: a tap on a control by its outlet name and
// text typed into a field by its outlet name, each waiting until it can act, their events
// entering where SDL input does.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "LoginScreenFixture.h"
#include "PlatForm_Manager.h"
#include "UIScript.h"
#include "ZVCommonUtils.h"
#include "ZVLoginViewController.h"

namespace {

const char* const kLongText = "一二三四五六七八九十abcdefghij一二三四五六七八九十";

class LoginScriptStepsTest : public lantern_test::LoginScreenTest
{
protected:
    // One frame: the script's events for it, then the platform's tasks.
    size_t tick(UIScript& script)
    {
        const std::vector<SDL_Event>& events = script.eventsForTick();
        for (const SDL_Event& event : events)
            input->handleEvent(event);
        runFrames(1);
        return events.size();
    }
};

TEST_F(LoginScriptStepsTest, TypeAndTapLogInThroughTheForm)
{
    launchUntilTheForm({"player"});
    std::string error;
    std::unique_ptr<UIScript> script =
        UIScript::parse("type loginAuthValueTF player\ntype loginpPasswordTF pw\ntap loginBtn\n", &error);
    ASSERT_TRUE(script) << error;
    // No form yet: the steps wait.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tick(*script), 0u);
    showForm();
    for (int i = 0; i < 20 && !script->finished(); ++i)
        tick(*script);
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(form->loginAuthValueTF()->getText(), "player");
    EXPECT_EQ(form->loginpPasswordTF()->getText(), "pw");
    ASSERT_TRUE(runUntil([&] { return m_engine.runs > 0; }));
    EXPECT_EQ(requestCount("/user/login"), 1);
}

TEST_F(LoginScriptStepsTest, TapWaitsForAControlThatShowsAndTypeCutsLongTextBetweenCharacters)
{
    launchUntilTheForm({});
    showForm();
    std::string error;
    std::unique_ptr<UIScript> script = UIScript::parse(
        std::string("tap goRegisterBtn\ntype regAuthValueTF ") + kLongText + "\n", &error);
    ASSERT_TRUE(script) << error;
    size_t most = 0;
    for (int i = 0; i < 80 && !script->finished(); ++i)
        most = std::max(most, tick(*script));
    EXPECT_TRUE(script->finished());
    EXPECT_TRUE(form->showsRegisterPage());
    EXPECT_EQ(form->regAuthValueTF()->getText(), kLongText);
    // 70 bytes: three text events.
    EXPECT_EQ(most, 3u);
}

struct BadLine
{
    const char* text;
    const char* error;
};

TEST(LoginScriptSteps, BadStepsAreRefusedWithTheirLineAndNeverEchoTheText)
{
    const BadLine cases[] = {
        {"tap", "line 1: tap takes the outlet name of a control"},
        {"tap loginBtn regBtn", "line 1: tap takes the outlet name of a control"},
        {"wait 1\ntype", "line 2: type takes the outlet name of a text field and the text"},
        {"type loginpPasswordTF secret\xFF", "line 1: type takes UTF-8 text"},
        {"type loginpPasswordTF secret\xE4\xB8", "line 1: type takes UTF-8 text"},
    };
    for (const BadLine& c : cases)
    {
        std::string error;
        EXPECT_EQ(UIScript::parse(c.text, &error), nullptr) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}
